// The view of the web view scene: a header with the title and the close
// button, an address bar in debug mode, an empty strip on the left and the
// browser, made half a second after the view.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Web/Q3XWebView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

inline constexpr uint32_t kWebViewCreationDelayMs = 500;

class TQ3XWebFmxSceneView : public TFinalizableInterfacedFrame, public IQ3XWebView, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XNavigable, IQ3XWebView, IQ3XSceneView, IQ3XFmxSceneView)
  // Asserts the application bus ("b"). AHttpOrigins: the origins the
  // browser may load over plain http.
  TQ3XWebFmxSceneView(bool ADebug, std::vector<std::string> AHttpOrigins = {});
  ~TQ3XWebFmxSceneView() override;

  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void Finalize() override;

  void Navigate(const Ptr<IQ3XString>& AURI) override;
  void SetOnCloseButton(std::function<void()> AProc) override { FOnCloseButton = std::move(AProc); }
  void SetTitle(const Ptr<IQ3XString>& ATitle) override;
  void SetMargin(double AMargin) override;
  void HideHeader() override;
  void InitializeWebView() override;
  Ptr<IQ3XWebBrowser> GetWebBrowser() override { return FWebBrowser; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Layout* lytScene;
  ui::Panel* MenuPanel;
  ui::Layout* headerLayout;
  ui::Label* titleLbl;
  ui::Button* CloseButton;
  ui::Layout* MarginLayout;
  ui::Layout* NavigateLayout;
  ui::Edit* NavigateEdit;
  ui::Button* NavigateButton;

 private:
  void BuildForm();
  void CloseButtonClick();
  void NavigateButtonClick();

  Ptr<IQ3XWebBrowser> FWebBrowser;
  Ptr<IQ3XBus> FBus;
  bool FDebug;
  std::vector<std::string> FHttpOrigins;
  std::function<void()> FOnCloseButton;
  std::unique_ptr<TQ3XUITimer> FCreationTimer;
};

}  // namespace q3x
