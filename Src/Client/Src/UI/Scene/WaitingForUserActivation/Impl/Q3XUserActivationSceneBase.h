// What the two account activation scenes (the one-time code, the legacy
// e-mail confirmation) share: the controller's scene plumbing (the stage,
// the view, the scene model, the version infos, the push channel that
// reports the activation, the pending calls, the support link) and the
// factory's way of making a scene.
#pragma once

#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

// Whether a bus message announces the activation of AEmail's account: sent
// to "UserActivation" exactly, for the address in any ASCII letter case.
bool IsUserActivationFor(const IInterfacePtr& APayLoad, const std::string& ASourceChannel,
                         const std::string& AEmail);

// The controller of an activation scene with the contract TController, the
// view TView and the scene model TInfos.
template <class TController, class TView, class TInfos>
class TQ3XUserActivationSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                          public TController,
                                          public IQ3XBusReceiver {
 public:
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FView); }
  void SupportButtonClickAction() override {
    const std::string address = FVersionInfos->GetSupportPath();
    if (!address.empty()) MakeAs<IQ3XHelpService, TQ3XHelpService>()->OpenURL(address);
  }
  Ptr<TInfos> GetSceneInfos() override { return FSceneInfos; }

  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override {
    if (IsUserActivationFor(APayLoad, ASourceChannel, FSceneInfos->GetSignupEmail())) UserActivated();
  }

  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
    // Answers still on their way find the scene gone: nothing is pushed on a
    // stage the user has left.
    FPendingOperations->Unlink();
    FinalizeIntf(FView);
    Deactivate();
  }

 protected:
  // The push channel reported the account's activation.
  virtual void UserActivated() = 0;
  // Listens to the push channel (asserted, "bus").
  void SubscribeToActivation() {
    Q3X_ASSERT(FBus, "bus");
    FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), "UserActivation", true);
  }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<TView> FView;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<TInfos> FSceneInfos;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
};

// The scene model of a scene to make as TInfos (asserted, "s"; the stage
// "na") and the application's version infos (asserted, "vi").
template <class TInfos>
Ptr<TInfos> ActivationSceneInfos(const IInterfacePtr& ASceneModel,
                                 const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                 Ptr<IQ3XVersionInfos>& AVersionInfos) {
  Q3X_ASSERT(AStageController, "na");
  Ptr<TInfos> infos = Query<TInfos>(ASceneModel);
  Q3X_ASSERT(infos, "s");
  AVersionInfos = Query<IQ3XVersionInfos>(AApplicationContext->GetContextObjectIntf(cCtxVersionInfos));
  Q3X_ASSERT(AVersionInfos, "vi");
  return infos;
}

// The view AFrame gets its controller, which starts.
template <class TFrame, class TController>
Ptr<IQ3XSceneController> StartActivationScene(TFrame* AFrame, const Ptr<TController>& AController) {
  AFrame->SetController(AController);
  AController->Initialize();
  return Ptr<IQ3XSceneController>(AController);
}

}  // namespace q3x
