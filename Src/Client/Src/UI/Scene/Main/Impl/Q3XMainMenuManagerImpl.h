// The main window's side menu: it brings the menu panel in at the side of
// the main panel (or over it in overlay mode) and takes it away again. Each
// move passes through its opening or closing state before it settles, and
// the observers hear every state with the manager as the subject. Main
// thread only.
#pragma once

#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

class TQ3XMainMenuManager : public TInterfacedObject, public IQ3XMainMenuManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainMenuManager)
  // ANotifier tells the observers (a weak notifier keeps no observer
  // alive); AAlign is the side of the menu.
  TQ3XMainMenuManager(const Ptr<IQ3XObserversNotifier>& ANotifier, ui::Align AAlign);

  void Show() override;
  void Hide() override;
  void ShowHide() override;
  void SetPanels(ui::Control* AMainPanel, ui::Control* AMenuPanel) override;
  TQ3XMainMenuState GetMenuState() override { return FState; }
  void SetOverlayMode(bool AValue) override;
  bool GetOverlayMode() override { return FOverlay; }
  float GetWidth() override;
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override;
  ui::Align Align() const { return FAlign; }

 private:
  void Enter(TQ3XMainMenuState AState);
  void Place();

  Ptr<IQ3XObserversNotifier> FNotifier;
  ui::Align FAlign;
  ui::Control* FMainPanel = nullptr;
  ui::Control* FMenuPanel = nullptr;
  TQ3XMainMenuState FState = TQ3XMainMenuState::mClose;
  bool FOverlay = false;
};

}  // namespace q3x
