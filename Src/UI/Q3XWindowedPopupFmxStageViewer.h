// The popup window of a stage: a small transparent tool window whose styled
// frame (caption and close button) slides in from the right each time it
// appears. Closing hides it at once and tells the owner on a later turn of
// the main loop, so that the owner may release it from its handler. Main
// thread only.
#pragma once

#include <string>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XInterfacedForm.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowAttributes.h"
#include "UI/Q3XWindowedFmxStageView.h"

namespace q3x {

class TQ3XWindowedPopupFmxStageViewer : public TInterfacedForm,
                                        public virtual IQ3XWindowedFmxStageView,
                                        public virtual IQ3XNoMinimize {
 public:
  Q3X_IMPLEMENTS(TInterfacedForm, IQ3XWindowedFmxStageView, IQ3XNoMinimize)
  // Create<TQ3XWindowedPopupFmxStageViewer>(AScaleX, AScaleY): the OS UI
  // tools come from the root container; while the main window is
  // minimized the popup is shown at once and stays a normal window.
  TQ3XWindowedPopupFmxStageViewer(float AScaleX, float AScaleY);

  // The outer size of the window.
  float GetWidth() override { return static_cast<float>(width()); }
  float GetHeight() override { return static_cast<float>(height()); }
  void Show() override;
  void Hide() override;
  void Enable() override {}
  void Disable() override {}
  void AskAsyncClose() override {}
  void StayOnTop(bool) override {}
  // Hides now; the close handler runs on a later turn of the main loop,
  // the window kept alive until then.
  void Close() override;
  // Also shows the new caption in the styled frame at once.
  void SetCaption(const std::string& ACaption) override;
  void SetPosition(float X, float Y) override;
  void AnimatePosition(float X, float Y) override;
  void SetOnClose(TNotifyEvent AEvent) override { FOnClose = std::move(AEvent); }
  ui::Control* GetFmxRoot() override { return FMXSceneContainer; }
  // Must not be nil (assertion "na"); held weakly.
  void SetStageController(const Ptr<IQ3XStageController>& AStageController) override;

  // Feeds the style's close button and caption.
  void WindowApplyStyleLookup(ui::Control* ASender);
  void WindowCloseClick(ui::Control* ASender);

  // The control tree.
  ui::StyledControl* Window;
  ui::FloatAnimation* ShowAnimation;
  ui::StyledControl* FMXSceneContainer;

 private:
  Ptr<IQ3XStageController> LiveStageController();
  bool MainFormIsMinimized();

  TNotifyEvent FOnClose;
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XOSUITools> FOSUITools;
  ui::IntAnimation* FLeftAnimation = nullptr;
  ui::IntAnimation* FTopAnimation = nullptr;
};

}  // namespace q3x
