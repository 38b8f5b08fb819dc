// The controller of the web view scene: applies the web parameters, loads
// their URL once its own browser is ready, runs the parameters' script
// after each completed load of that URL's origin and closes the scene.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Web/Q3XWebView.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TWebController : public TQ3XFinalizableWeakInterfacedObject,
                       public IQ3XBusReceiver,
                       public IQ3XWebController,
                       public IQ3XSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XBusReceiver, IQ3XNavigable, IQ3XWebController,
                 IQ3XSceneController)
  // Asserts the parameters ("w"), the bus ("b"), the stage controller ("c")
  // and the view ("v"); subscribes to the four browser channels on the main
  // thread.
  TWebController(const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XWebView>& AView,
                 const Ptr<IQ3XWebParam>& AWebParam);
  ~TWebController() override;

  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kWebViewSceneName; }
  void Finalize() override;

  void Navigate(const Ptr<IQ3XString>& AURI) override;
  // The parameters the scene was pushed with.
  Ptr<IQ3XWebParam> GetWebParam() const { return FWebParam; }
  void SetMargin(double AMargin) override;
  void ShowWebView(bool AValue) override;

  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

 private:
  bool CanUseWebBrowser();
  void RunScript();
  void Close();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWebView> FView;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XWebParam> FWebParam;
};

}  // namespace q3x
