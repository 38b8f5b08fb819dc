// A window's side menu: it slides the menu panel in from one edge of the
// main panel's parent and out again, with two 0.2 s linear animations of
// the menu's "Position.X". Beside the main panel the main panel gives way
// frame by frame (it shrinks while the menu opens); in overlay mode the menu
// lies over the main panel, which keeps its size, and the observers hear
// every frame. The observers hear the settled states (open, closed) and a
// change of the overlay mode, with the manager as the subject.
//
// Geometry, W the width of the main panel's parent and M the menu's width:
// closed at X = W (right menu) or -M (left menu), open at W - M or 0. Main
// thread only; the animations run on the view layer's animation clock.
#pragma once

#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/UI/Q3XUIObject.h"
#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

namespace ui {
class Animation;
class FloatAnimation;
}  // namespace ui

// The length of each slide, in seconds.
inline constexpr double kMainMenuSlideSeconds = 0.2;

class TQ3XMainMenuManager : public TInterfacedObject, public IQ3XMainMenuManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainMenuManager)
  // ANotifier tells the observers (required, assertion "FNotifier <> nil");
  // AAlign Right puts the menu on the right edge, any other value is the
  // left edge and the menu's docked alignment.
  TQ3XMainMenuManager(const Ptr<IQ3XObserversNotifier>& ANotifier, ui::Align AAlign);
  ~TQ3XMainMenuManager() override;

  void Show() override;
  void Hide() override;
  void ShowHide() override;
  // Both required; the menu panel gets the two animations and leaves its
  // docking for the closed position.
  void SetPanels(ui::Control* AMainPanel, ui::Control* AMenuPanel) override;
  TQ3XMainMenuState GetMenuState() override { return FMenuState; }
  void SetOverlayMode(bool AValue) override;
  bool GetOverlayMode() override { return FOverlayMode; }
  float GetWidth() override;
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  ui::Align Align() const { return FMenuAlign; }

  // For the tests and the benchmark.
  ui::FloatAnimation* OpenAnimation() const;
  ui::FloatAnimation* CloseAnimation() const;
  // One frame of either slide as the animation clock runs it.
  void AnimationProcess(ui::Animation* ASender);

 private:
  bool RightMenu() const { return FMenuAlign == ui::Align::Right; }
  bool HasPanels() const;
  float ParentWidth() const;
  float ParentHeight() const;
  float ClosedX() const;
  float OpenX() const;
  ui::FloatAnimation* NewSlide(ui::Control* AMenuPanel);
  // Stops a slide where it is, without its finish handler.
  static void Halt(ui::FloatAnimation* AAnimation);
  // The menu in front of the main panel, the other controls of the parent
  // keeping their order in front of both.
  void RaiseMenu();
  void OpenFinished();
  void CloseFinished();
  void Notify();
  void DropAnimations();

  ui::WeakRef<ui::Control> FMainPanel;
  ui::WeakRef<ui::Control> FMenuPanel;
  TQ3XMainMenuState FMenuState = TQ3XMainMenuState::mClose;
  ui::WeakRef<ui::FloatAnimation> FOpenAnimation;
  ui::WeakRef<ui::FloatAnimation> FCloseAnimation;
  Ptr<IQ3XObserversNotifier> FNotifier;
  ui::Align FMenuAlign;
  bool FOverlayMode = false;
  // The main panel's width while a slide runs; -1 when none is cached.
  float FCachedWidth = -1;
};

}  // namespace q3x
