#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"

namespace q3x {

TQ3XMainMenuManager::TQ3XMainMenuManager(const Ptr<IQ3XObserversNotifier>& ANotifier, ui::Align AAlign)
    : FNotifier(ANotifier), FAlign(AAlign) {
  if (!FNotifier) FNotifier = MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>();
}

void TQ3XMainMenuManager::Enter(TQ3XMainMenuState AState) {
  FState = AState;
  // An observer may drop the last other reference to the manager.
  Ptr<IQ3XMainMenuManager> self(this);
  FNotifier->NotifyObservers(IInterfacePtr(self));
}

void TQ3XMainMenuManager::Place() {
  if (!FMenuPanel) return;
  const bool open = FState == TQ3XMainMenuState::mOpen || FState == TQ3XMainMenuState::mOpening;
  if (open && FOverlay && FMainPanel) {
    // Over the main panel: out of the alignment, at the menu's side.
    ui::Control* parent = FMenuPanel->parentControl();
    const float w = FMenuPanel->width();
    const float h = parent ? parent->height() : FMenuPanel->height();
    const float x = FAlign == ui::Align::Right && parent ? parent->width() - w : 0;
    FMenuPanel->setAlign(ui::Align::None);
    FMenuPanel->setBounds({x, 0, w, h});
  } else {
    FMenuPanel->setAlign(FAlign);
  }
  FMenuPanel->setVisible(open);
  if (open) FMenuPanel->bringToFront();
}

void TQ3XMainMenuManager::Show() {
  if (FState == TQ3XMainMenuState::mOpen || FState == TQ3XMainMenuState::mOpening) return;
  Enter(TQ3XMainMenuState::mOpening);
  Place();
  Enter(TQ3XMainMenuState::mOpen);
}

void TQ3XMainMenuManager::Hide() {
  if (FState == TQ3XMainMenuState::mClose || FState == TQ3XMainMenuState::mClosing) return;
  Enter(TQ3XMainMenuState::mClosing);
  FState = TQ3XMainMenuState::mClose;
  Place();
  Enter(TQ3XMainMenuState::mClose);
}

void TQ3XMainMenuManager::ShowHide() {
  if (FState == TQ3XMainMenuState::mOpen || FState == TQ3XMainMenuState::mOpening)
    Hide();
  else
    Show();
}

void TQ3XMainMenuManager::SetPanels(ui::Control* AMainPanel, ui::Control* AMenuPanel) {
  FMainPanel = AMainPanel;
  FMenuPanel = AMenuPanel;
  FState = TQ3XMainMenuState::mClose;
}

void TQ3XMainMenuManager::SetOverlayMode(bool AValue) {
  if (FOverlay == AValue) return;
  FOverlay = AValue;
  Place();
}

float TQ3XMainMenuManager::GetWidth() { return FMenuPanel ? FMenuPanel->width() : 0; }

void TQ3XMainMenuManager::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FNotifier->RegisterObserver(AObserver);
}

void TQ3XMainMenuManager::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FNotifier->UnregisterObserver(AObserver);
}

}  // namespace q3x
