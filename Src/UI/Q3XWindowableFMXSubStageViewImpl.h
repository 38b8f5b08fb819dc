// A video tile's stage view that can leave the meeting window: the tile's
// root control is docked in the area a stage view gives it, or moved into
// a stage window of its own, with a bar of buttons drawn over it (detach,
// podium; attach while detached). Gathering all windows and entering full
// screen bring a detached tile back.
#pragma once

#include <string>

#include "Client/Src/Q3XFullScreenManager.h"
#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XWindowableFmxSubStageView.h"

namespace q3x {

namespace ui {
class Control;
class Layout;
class Object;
class SpeedButton;
}  // namespace ui

// The height of the button bar: 33 for a tile of 165 or more, else a
// fifth of the tile's height but at least 25.
float SubStageBarHeight(float ATileHeight);

class TQ3XWindowableFMXSubStageView : public TFinalizableInterfacedObject,
                                      public IQ3XWindowableFmxSubStageView,
                                      public IQ3XFullScreenListener,
                                      public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XWindowableFmxSubStageView, IQ3XFullScreenListener,
                 IQ3XBusReceiver)
  // Assertions "stvnn" (embedded view) and "fwsv" (window). Without a bus
  // the view neither hears the gather request nor announces its moves.
  TQ3XWindowableFMXSubStageView(const Ptr<IQ3XFmxStageView>& ASubStageView,
                                const Ptr<IQ3XWindowedFmxStageView>& AWindowedStageView,
                                const Ptr<IQ3XBus>& ABus);
  ~TQ3XWindowableFMXSubStageView() override;
  void AfterConstruction() override;

  // -- stage view
  float GetWidth() override;
  float GetHeight() override;
  void Show() override;
  void Hide() override;
  void Enable() override;
  void Disable() override;
  void Close() override;
  void SetCaption(const std::string& ACaption) override;
  void SetPosition(float X, float Y) override;
  // Places at once, as SetPosition.
  void AnimatePosition(float X, float Y) override { SetPosition(X, Y); }
  // Replaces the attach-on-close handler of the window.
  void SetOnClose(TNotifyEvent AEvent) override;
  ui::Control* GetFmxRoot() override;
  void SetStageController(const Ptr<IQ3XStageController>& AStageController) override;
  void AskAsyncClose() override;
  void StayOnTop(bool AEnable) override;

  // -- windowable
  void SetWindowed(bool AWindowed) override;
  bool IsWindowed() override { return FWindowed; }
  void SetOnWindowedChange(TNotifyEvent AEvent) override { FWindowedChangeEvent = std::move(AEvent); }
  void SetOnPodiumEvent(TNotifyEvent AEvent) override { FPodiumEvent = std::move(AEvent); }
  void SetPodiumState(bool AOnPodium) override;
  void SetButtonsAtTop() override;
  void ShowButtons() override;
  void HideButtons() override;
  void SetIsToolbar(bool AIsToolbar) override;

  // -- full screen: entering attaches the tile and hides the bar
  void EnterFullScreenMode(int32_t APosX, int32_t APosY, int32_t AWidth, int32_t AHeight) override;
  void EnterFullScreenMode() override;
  void QuitFullScreenMode() override;
  // "Gui.UserGatherAllWindows" attaches the tile.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  void SetFullScreenManager(const Ptr<IQ3XFullScreenManager>& Value);
  // Leaves the full-screen manager and the bus; a tile still detached is
  // attached and announced, so the meeting view's count of detached tiles
  // comes back to 0.
  void Finalize() override;

  // The bar and its buttons (for tests: the attach button exists once a
  // tile was detached).
  ui::Layout* Bar() const { return FLayout; }
  const Ptr<IQ3XWindowedFmxStageView>& Window() const { return FWindowedStageView; }
  ui::SpeedButton* UndockButton() const { return FUndockButton; }
  ui::SpeedButton* DockButton() const { return FDockButton; }
  ui::SpeedButton* PodiumButton() const { return FPodiumButton; }

 private:
  ui::SpeedButton* MakeButton(const char* AStyle, ui::Align AAlign,
                              void (TQ3XWindowableFMXSubStageView::*AClick)());
  void ShowUndockButton();
  void ShowDockButton();
  void ShowPodiumButton();
  void CheckLayoutVisibility();
  void LayoutBar();
  // The user's actions.
  void UndockClick();
  void DockClick();
  void PodiumClick();
  // Attaches and, when that moved the tile, sends "Gui.UserAttachWindow".
  void AttachAnnounced();
  void Announce(const char* AChannel);

  bool FIsToolbar = false;
  bool FWindowed = false;
  Ptr<IQ3XFmxStageView> FSubStageView;
  Ptr<IQ3XWindowedFmxStageView> FWindowedStageView;
  ui::Object* FPreviousParentFmxRoot = nullptr;
  ui::Layout* FLayout = nullptr;
  bool FLayoutAtTop = false;
  bool FLayoutVisibilityOn = true;
  ui::SpeedButton* FUndockButton = nullptr;
  ui::SpeedButton* FDockButton = nullptr;
  ui::SpeedButton* FPodiumButton = nullptr;
  TNotifyEvent FWindowedChangeEvent;
  TNotifyEvent FPodiumEvent;
  Ptr<IQ3XFullScreenManager> FFullScreenManager;
  Ptr<IQ3XBus> FBus;
};

}  // namespace q3x
