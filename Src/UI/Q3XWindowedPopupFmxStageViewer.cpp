/*
 * Builds and runs a small popup window that hosts a stage's scene inside a styled frame. The
 * constructor lays out the controls at design size, then scales the outer bounds and freezes them
 * as the maximum. Show and Hide switch both the form and the frame inside it, then notify the
 * stage controller if it is still alive. The frame's close button and Close take the same path:
 * hide at once, then run the close handler from the main-thread queue.
 */
#include "UI/Q3XWindowedPopupFmxStageViewer.h"

#include <cmath>

#include "Packages/DI/DIComponentManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x {

TQ3XWindowedPopupFmxStageViewer::TQ3XWindowedPopupFmxStageViewer(float AScaleX, float AScaleY)
    : TInterfacedForm(nullptr) {
  // The design: 370 × 125, a transparent tool window without border icons,
  // the styled frame with its slide-in animation and the scene container.
  setName("TQ3XWindowedPopupFmxStageViewer");
  setBounds(left(), top(), 370, 125);
  setBorderStyle(ui::FormBorderStyle::ToolWindow);
  setTransparency(true);

  Window = new ui::StyledControl(this);
  Window->setName("Window");
  Window->setParent(&root());
  Window->setAlign(ui::Align::Client);
  Window->setVisible(false);
  Window->onApplyStyleLookup = [this](ui::Control* ASender) { WindowApplyStyleLookup(ASender); };

  ShowAnimation = new ui::FloatAnimation(this);
  ShowAnimation->setName("ShowAnimation");
  ShowAnimation->setParent(Window);
  ShowAnimation->setPropertyName("Position.X");
  // At the design width of 370 the frame starts with 60 units in view, then moves left to 1.
  ShowAnimation->setStartValue(310);
  ShowAnimation->setStopValue(1);
  ShowAnimation->setDuration(2);
  ShowAnimation->setAnimationType(ui::AnimationType::Out);
  ShowAnimation->setInterpolation(ui::Interpolation::Exponential);
  ShowAnimation->setTrigger("IsVisible=true");

  FMXSceneContainer = new ui::StyledControl(this);
  FMXSceneContainer->setName("FMXSceneContainer");
  FMXSceneContainer->setParent(Window);
  FMXSceneContainer->setAlign(ui::Align::Client);
  FMXSceneContainer->setClipChildren(true);
  FMXSceneContainer->setStyleLookup("transparent_background_panelstyle");
  Window->setStyleLookup("popup_windowstyle");

  // Must be resolved before the first MainFormIsMinimized call below, which answers false without
  // it.
  FOSUITools = TGDIComponentManager::Resolve<IQ3XOSUITools>();
  // The layer draws at scale 1: the outer size follows the scale, the
  // contents do not (the control logs that).
  Window->setScale(AScaleX);
  if (AScaleY != AScaleX) Window->setScale(AScaleY);
  // Fractions are dropped: at scale 1.25, 370 × 125 gives 462.5 × 156.25 and so 462 × 156.
  setBounds(left(), top(), static_cast<int>(std::trunc(width() * AScaleX)),
            static_cast<int>(std::trunc(height() * AScaleY)));
  // The design shows the window; it waits for Show unless the main window
  // is minimized.
  if (!MainFormIsMinimized())
    hide();
  else
    show();
  // The toast cannot be enlarged.
  ui::SizeConstraints limits = constraints();
  // Read after the scaling above, so the limits are the scaled size, not the design size.
  limits.maxHeight = height();
  limits.maxWidth = width();
  setConstraints(limits);
}

bool TQ3XWindowedPopupFmxStageViewer::MainFormIsMinimized() {
  return FOSUITools && FOSUITools->MainFormIsMinimized();
}

void TQ3XWindowedPopupFmxStageViewer::Show() {
  // Read once, so that the form style and the on-top call below follow the same answer.
  const bool minimized = MainFormIsMinimized();
  if (!minimized) setFormStyle(ui::FormStyle::Popup);
  show();
  if (minimized && FOSUITools) FOSUITools->SetOnTop(gtkWindow());
  // Becoming visible starts the slide-in.
  Window->setVisible(true);
  if (Ptr<IQ3XStageController> controller = LiveStageController()) controller->Showing();
}

void TQ3XWindowedPopupFmxStageViewer::Hide() {
  hide();
  // Invisible again, so that the next Show slides in anew.
  Window->setVisible(false);
  if (Ptr<IQ3XStageController> controller = LiveStageController()) controller->Hidden();
}

void TQ3XWindowedPopupFmxStageViewer::Close() {
  IInterfacePtr keepAlive(static_cast<IInterface*>(this));
  // The controller hears Hidden here, before the close handler runs.
  Hide();
  // The captured reference keeps the window alive even if the owner drops its own in the handler.
  // Clearing it comes last because it may destroy the window.
  ForceQueue([this, keepAlive]() mutable {
    if (FOnClose) FOnClose(this);
    keepAlive = nullptr;
  });
}

void TQ3XWindowedPopupFmxStageViewer::SetCaption(const std::string& ACaption) {
  setCaption(ACaption);
  // The frame shows a copy of the caption held in its style data, so it is refilled after each
  // change.
  WindowApplyStyleLookup(Window);
}

void TQ3XWindowedPopupFmxStageViewer::SetPosition(float X, float Y) { StageWindowSetPosition(*this, X, Y); }

void TQ3XWindowedPopupFmxStageViewer::AnimatePosition(float X, float Y) {
  StageWindowAnimatePosition(*this, FLeftAnimation, FTopAnimation, X, Y);
}

void TQ3XWindowedPopupFmxStageViewer::SetStageController(const Ptr<IQ3XStageController>& AStageController) {
  // A weak link: the window does not keep its controller alive, and notifications are skipped once
  // it is gone.
  FStageController = AStageController ? WeakRef(AStageController) : nullptr;
  Q3X_ASSERT(AStageController != nullptr, "na");
}

Ptr<IQ3XStageController> TQ3XWindowedPopupFmxStageViewer::LiveStageController() {
  return StageWindowLiveController(FStageController);
}

void TQ3XWindowedPopupFmxStageViewer::WindowApplyStyleLookup(ui::Control*) {
  Window->stylesData["CloseButton"] =
      ui::NotifyHandler([this](ui::Control* ASender) { WindowCloseClick(ASender); });
  Window->stylesData["Caption"] = caption();
}

void TQ3XWindowedPopupFmxStageViewer::WindowCloseClick(ui::Control*) { Close(); }

}  // namespace q3x
