// The top-level window of a stage: a reference-counted form whose fixed
// control tree hosts the scene containers of its stage controller. Keys go
// to a focused control that asks for exclusive access before the form's own
// handling; drops go to the nearest control marked as a drag-drop black
// hole; the focused control is kept above an on-screen keyboard; the
// caption follows the name of the shared application the window shows.
//
// The window is created hidden and lives by its reference count; closing it
// hides it. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "Client/Src/Q3XMainFormManager.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIDragDrop.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XGeometry.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XInterfacedForm.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowAttributes.h"
#include "UI/Q3XWindowedFmxStageView.h"
#include "UI/Q3XWindowedStageFactory.h"

namespace q3x {

// The on-screen keyboard events of a form: AKeyboardVisible tells which,
// ABounds is the keyboard's rectangle.
using TVirtualKeyboardEvent =
    std::function<void(TObject* ASender, bool AKeyboardVisible, const TRect& ABounds)>;

// Left and Top of a stage window, each rounded to the nearest integer with
// ties to even.
void StageWindowSetPosition(ui::Form& AForm, float X, float Y);
// Moves Left and Top there (rounded as above) with two integer animations
// of 0.2 s, type in, linear; ALeft and ATop are the form's animations, made
// on the first call and restarted on the later ones.
void StageWindowAnimatePosition(ui::Form& AForm, ui::IntAnimation*& ALeft, ui::IntAnimation*& ATop, float X,
                                float Y);
// The stage controller a window holds weakly in ARef; nil once it is gone.
Ptr<IQ3XStageController> StageWindowLiveController(const Ptr<IQ3XWeakRef>& ARef);

class TQ3XWindowedFmxStageViewer : public TInterfacedForm,
                                   public virtual IQ3XWindowedFmxStageView,
                                   public virtual IQ3XWindowedStageFormAccessor,
                                   public virtual IQ3XBusReceiver,
                                   public virtual IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(TInterfacedForm, IQ3XWindowedFmxStageView, IQ3XWindowedStageFormAccessor, IQ3XBusReceiver,
                 IQ3XFinalizable)
  // Create<TQ3XWindowedFmxStageViewer>(AScaleX, AScaleY, ABrivelElementID):
  // the outer size is the design size times the scale, truncated; the
  // window joins the bus channel "Gui.SharingNameChanged".
  TQ3XWindowedFmxStageViewer(float AScaleX, float AScaleY, const std::string& ABrivelElementID);
  ~TQ3XWindowedFmxStageViewer() override;

  // -- stage view
  // The size of the scene area.
  float GetWidth() override;
  float GetHeight() override;
  // Shows (hides) the window, then tells a live stage controller.
  void Show() override;
  void Hide() override;
  void Enable() override {}
  void Disable() override {}
  void AskAsyncClose() override {}
  // Runs the form's close sequence (its close event included): the window is hidden.
  void Close() override;
  void SetCaption(const std::string& ACaption) override { setCaption(ACaption); }
  void SetPosition(float X, float Y) override { StageWindowSetPosition(*this, X, Y); }
  void AnimatePosition(float X, float Y) override;
  void SetOnClose(TNotifyEvent AEvent) override;
  ui::Control* GetFmxRoot() override { return FMXSceneContainer; }
  // Must not be nil (assertion "na"); held weakly.
  void SetStageController(const Ptr<IQ3XStageController>& AStageController) override;
  void StayOnTop(bool AEnable) override;

  // -- stage controllers, held weakly: nil once the controller is gone
  Ptr<IQ3XStageController> GetStageController();
  // Must not be nil (assertion "ssmc").
  void SetSubStageController(const Ptr<IQ3XStageController>& ASubStageMainController);
  Ptr<IQ3XStageController> GetSubStageController();
  void SetClosable(bool AClosable) { FClosable = AClosable; }
  bool Closable() const { return FClosable; }
  float ScaleX() const { return FScaleX; }
  float ScaleY() const { return FScaleY; }

  // -- form accessor
  ui::Form* GetNativeWindow() override { return this; }
  Ptr<IQ3XMainFormManager> GetMainformManager() override { return FMainFormManager; }
  void SetMainFormManager(const Ptr<IQ3XMainFormManager>& AMainFormManager) override {
    FMainFormManager = AMainFormManager;
  }
  // Binds both on-screen keyboard events to VirtualKeyboardEvent.
  void SetupVirtualKeyboard() override;
  ui::Layout* GetNotificationContainer() override { return nullptr; }
  // Stores the window position; the main window does it.
  virtual void SavePosition() {}

  // -- bus and finalization
  // A "Gui.SharingNameChanged" payload for this window's element (exact
  // comparison) renames the window; everything else is ignored.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // Leaves the bus.
  void Finalize() override;

  // -- form behaviour
  // Keys go to a focused control with exclusive keyboard access, skipping
  // the form's own key processing; otherwise the form handles them.
  void keyDown(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift) override;
  void keyUp(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift) override;
  // The drop target at APoint (client coordinates): the nearest drag-drop
  // black hole at or above the control under the point (or owning a control
  // there, when a stage shows the black hole's controls without it), else
  // that control; null when no control is there. AAt receives the point in
  // the target's coordinates.
  virtual ui::Control* FindTarget(ui::PointF APoint, ui::PointF* AAt = nullptr);
  // Makes the black holes of the window drop targets and their descendants
  // none (done on creation, on Show and while a drag moves over the window).
  void UpdateDropTargets();
  // The on-screen keyboard was shown or hidden.
  void VirtualKeyboardEvent(TObject* ASender, bool AKeyboardVisible, const TRect& ABounds);

  // The on-screen keyboard events; X11 has no on-screen keyboard, so
  // nothing raises them there.
  TVirtualKeyboardEvent OnVirtualKeyboardShown, OnVirtualKeyboardHidden;

  // The control tree.
  ui::StyledControl* FakeBkgColorRectangle = nullptr;
  ui::ScrollBox* VertScrollBox = nullptr;
  ui::Layout* VertScrollBoxLayout = nullptr;
  ui::Layout* FMXSceneContainer = nullptr;

 protected:
  // After the form's resize, before its onResize: the scroll layout takes
  // the client height.
  virtual void Resize();
  // Repaints the scroll box (50 ms after the on-screen keyboard went).
  virtual void RepaintScrollBox();
  const std::string& BrivelElementID() const { return FBrivelElementID; }

 private:
  // Runs Resize, then the form's onResize (left to the window's owner).
  void resized() override;
  void FakeBkgColorRectangleStyleLookup(ui::Control* ASender);
  // False when no control under APoint took the drop.
  bool DeliverRootDrop(const ui::DragData& AData, ui::PointF APoint);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWeakRef> FSubStageMainController;
  TNotifyEvent FOnClose;
  bool FClosable = false;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  float FScaleX, FScaleY;
  std::string FBrivelElementID;
  ui::IntAnimation* FLeftAnimation = nullptr;
  ui::IntAnimation* FTopAnimation = nullptr;
};

// The same window with an entry of its own in the taskbar (detached video tiles).
class TQ3XWindowedFmxStageViewerTaskbar : public TQ3XWindowedFmxStageViewer,
                                          public virtual IQ3XShowInTaskbar {
 public:
  Q3X_IMPLEMENTS(TQ3XWindowedFmxStageViewer, IQ3XShowInTaskbar)
  using TQ3XWindowedFmxStageViewer::TQ3XWindowedFmxStageViewer;
};

}  // namespace q3x
