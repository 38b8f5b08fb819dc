/*
 * Slides the menu by animating its X and fits the main panel to it in AnimationProcess, which both
 * slides call as they run. SetPanels must come first: it creates the two slides, and Show and Hide
 * do nothing without them. Show and Hide undock the panels, set the state to opening or closing
 * and start a slide; OpenFinished or CloseFinished then settles the state, docks the main panel
 * again and tells the observers. Panels and slides are held weakly, so Show, Hide and the handlers
 * test them first.
 */
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"

#include <cmath>
#include <vector>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XMainMenuManager::TQ3XMainMenuManager(const Ptr<IQ3XObserversNotifier>& ANotifier, ui::Align AAlign)
    : FMenuAlign(AAlign) {
  FNotifier = ANotifier;
  Q3X_ASSERT(FNotifier != nullptr, "FNotifier <> nil");
}

TQ3XMainMenuManager::~TQ3XMainMenuManager() { DropAnimations(); }

// The slides stay with the menu panel that owns them; what they would call
// goes with the manager.
void TQ3XMainMenuManager::DropAnimations() {
  // The handlers capture a raw this, and the slides can outlive the manager, so both handlers are
  // cleared before the stop: a stop that raised onFinish would otherwise run OpenFinished or
  // CloseFinished during destruction or a change of panels.
  for (ui::FloatAnimation* a : {FOpenAnimation.get(), FCloseAnimation.get()}) {
    if (!a) continue;
    a->onProcess = nullptr;
    a->onFinish = nullptr;
    a->stopAtCurrent();
  }
  FOpenAnimation = nullptr;
  FCloseAnimation = nullptr;
}

ui::FloatAnimation* TQ3XMainMenuManager::OpenAnimation() const { return FOpenAnimation.get(); }
ui::FloatAnimation* TQ3XMainMenuManager::CloseAnimation() const { return FCloseAnimation.get(); }

bool TQ3XMainMenuManager::HasPanels() const {
  return FMainPanel && FMenuPanel && FOpenAnimation && FCloseAnimation;
}

float TQ3XMainMenuManager::ParentWidth() const {
  ui::Control* parent = FMainPanel ? FMainPanel->parentControl() : nullptr;
  return parent ? parent->width() : 0;
}

float TQ3XMainMenuManager::ParentHeight() const {
  ui::Control* parent = FMainPanel ? FMainPanel->parentControl() : nullptr;
  return parent ? parent->height() : 0;
}

// Needs FMenuPanel set, as does OpenX. With a parent 1000 wide and a menu 200 wide, a right menu
// goes from 1000 to 800 and a left one from -200 to 0.
float TQ3XMainMenuManager::ClosedX() const { return RightMenu() ? ParentWidth() : -FMenuPanel->width(); }

float TQ3XMainMenuManager::OpenX() const { return RightMenu() ? ParentWidth() - FMenuPanel->width() : 0; }

ui::FloatAnimation* TQ3XMainMenuManager::NewSlide(ui::Control* AMenuPanel) {
  auto* a = new ui::FloatAnimation(AMenuPanel);
  a->setParent(AMenuPanel);
  a->setPropertyName("Position.X");
  a->setDuration(kMainMenuSlideSeconds);
  a->setDelay(0);
  a->setAutoReverse(false);
  a->setLoop(false);
  a->setInterpolation(ui::Interpolation::Linear);
  // A start takes the panel's present X as its origin, so callers set only the stop value.
  a->setStartFromCurrent(true);
  a->onProcess = [this](ui::Animation* ASender) { AnimationProcess(ASender); };
  return a;
}

void TQ3XMainMenuManager::SetPanels(ui::Control* AMainPanel, ui::Control* AMenuPanel) {
  Q3X_ASSERT(AMainPanel != nullptr);
  Q3X_ASSERT(AMenuPanel != nullptr);
  DropAnimations();
  FMainPanel = AMainPanel;
  FMenuPanel = AMenuPanel;
  FCachedWidth = -1;
  ui::FloatAnimation* open = NewSlide(AMenuPanel);
  FOpenAnimation = open;
  AMenuPanel->setAlign(ui::Align::None);
  AMenuPanel->setX(ClosedX());
  open->setStopValue(OpenX());
  open->onFinish = [this](ui::Animation*) { OpenFinished(); };
  ui::FloatAnimation* close = NewSlide(AMenuPanel);
  FCloseAnimation = close;
  close->setStopValue(ClosedX());
  close->onFinish = [this](ui::Animation*) { CloseFinished(); };
}

void TQ3XMainMenuManager::Halt(ui::FloatAnimation* AAnimation) {
  if (!AAnimation || !AAnimation->running()) return;
  // The handler is taken off during the stop and put back after it, so the halted slide neither
  // settles the state nor loses its handler for the next run.
  ui::Animation::AnimationEvent finish = std::move(AAnimation->onFinish);
  AAnimation->onFinish = nullptr;
  AAnimation->stopAtCurrent();
  AAnimation->onFinish = std::move(finish);
}

void TQ3XMainMenuManager::RaiseMenu() {
  ui::Control* parent = FMenuPanel->parentControl();
  if (!parent || FMainPanel->parentControl() != parent) return;
  const std::vector<ui::Object*>& children = parent->children();
  // Collected first and moved later, because bringToFront reorders the list being walked. Children
  // later in the list are in front: [menu, A, main, B] gathers A and B, and raising menu, A and B
  // in turn leaves [main, menu, A, B].
  std::vector<ui::Control*> above;
  bool menuSeen = false, mainAbove = false;
  for (ui::Object* o : children) {
    if (o == FMenuPanel.get()) {
      menuSeen = true;
    } else if (menuSeen) {
      if (o == FMainPanel.get())
        mainAbove = true;
      else if (auto* c = dynamic_cast<ui::Control*>(o))
        above.push_back(c);
    }
  }
  if (!mainAbove) return;
  FMenuPanel->bringToFront();
  for (ui::Control* c : above) c->bringToFront();
}

void TQ3XMainMenuManager::Show() {
  if (!HasPanels()) return;
  if (FMenuState != TQ3XMainMenuState::mClose && FMenuState != TQ3XMainMenuState::mClosing) return;
  ui::Control* menu = FMenuPanel.get();
  // 1. A menu half-way out comes back from fully closed.
  Halt(FCloseAnimation.get());
  FMenuState = TQ3XMainMenuState::mOpening;
  // 2.
  FMainPanel->setAlign(ui::Align::None);
  // Docking must be off on both panels while the slide sets the menu's X and AnimationProcess the
  // main panel's bounds.
  menu->setAlign(ui::Align::None);
  // 3.
  const ui::Bounds m = menu->margins();
  menu->setHeight(ParentHeight() - m.top - m.bottom);
  // 4.
  menu->setX(ClosedX());
  // Computed anew for each opening, as the parent or the menu may have been resized since
  // SetPanels.
  FOpenAnimation->setStopValue(OpenX());
  // 5.
  RaiseMenu();
  menu->setVisible(true);
  FOpenAnimation->start();
}

void TQ3XMainMenuManager::Hide() {
  if (!HasPanels()) return;
  if (FMenuState != TQ3XMainMenuState::mOpen && FMenuState != TQ3XMainMenuState::mOpening) return;
  // 1. A menu half-way in goes back from where it is.
  Halt(FOpenAnimation.get());
  FMenuState = TQ3XMainMenuState::mClosing;
  // 2.
  FMainPanel->setAlign(ui::Align::None);
  FMenuPanel->setAlign(ui::Align::None);
  // 3.
  FCloseAnimation->setStopValue(ClosedX());
  FCloseAnimation->start();
}

void TQ3XMainMenuManager::ShowHide() {
  if (FMenuState == TQ3XMainMenuState::mOpen || FMenuState == TQ3XMainMenuState::mOpening)
    Hide();
  else
    Show();
}

void TQ3XMainMenuManager::AnimationProcess(ui::Animation* ASender) {
  if (!FMainPanel || !FMenuPanel) return;
  ui::Control* main = FMainPanel.get();
  const float menuX = FMenuPanel->position().x;
  // 1.
  if (FCachedWidth == -1) FCachedWidth = main->width();
  // 2.
  if (FOverlayMode) {
    Notify();
    return;
  }
  // 3.
  if (RightMenu()) {
    main->setWidth(menuX);
    return;
  }
  // 4. The main panel starts where the menu ends and gives way by the part
  // of the menu that shows.
  const float m = FMenuPanel->width();
  main->setX(menuX + m);
  // Opening counts down from the full width, closing counts up from the width left beside the open
  // menu. From a settled state, with parent 1000, menu 200 and menuX -50, opening gives 1000 -
  // |-200 + 50| = 850 and closing gives 800 + 50 = 850; in both the main panel starts at 150.
  if (ASender == FOpenAnimation.get())
    main->setWidth(FCachedWidth - std::fabs(ClosedX() - menuX));
  else
    main->setWidth(FCachedWidth + std::fabs(menuX));
}

void TQ3XMainMenuManager::OpenFinished() {
  FMenuState = TQ3XMainMenuState::mOpen;
  // An overlay menu stays undocked, since docking it would take room from the main panel, which is
  // set to Client next.
  if (FMenuPanel && !FOverlayMode) FMenuPanel->setAlign(FMenuAlign);
  if (FMainPanel) FMainPanel->setAlign(ui::Align::Client);
  Notify();
  FCachedWidth = -1;
}

void TQ3XMainMenuManager::CloseFinished() {
  FCachedWidth = -1;
  FMenuState = TQ3XMainMenuState::mClose;
  if (FMainPanel) FMainPanel->setAlign(ui::Align::Client);
  if (FMenuPanel) {
    FMenuPanel->setAlign(ui::Align::None);
    FMenuPanel->setVisible(false);
  }
  Notify();
}

// The geometry is applied even when the value is unchanged, while observers hear only a real
// change. Without panels the mode is still stored and announced.
void TQ3XMainMenuManager::SetOverlayMode(bool AValue) {
  if (FMenuPanel && FMainPanel) {
    if (AValue) {
      if (RightMenu()) {
        FMenuPanel->setAlign(ui::Align::None);
        FMenuPanel->setX(ParentWidth() - FMenuPanel->width());
      }
      FMenuPanel->setHeight(ParentHeight());
    } else {
      FMenuPanel->setAlign(FMenuAlign);
    }
  }
  if (AValue == FOverlayMode) return;
  FOverlayMode = AValue;
  Notify();
}

void TQ3XMainMenuManager::Notify() {
  // An observer may drop the last other reference to the manager.
  const Ptr<IQ3XMainMenuManager> self(this);
  FNotifier->NotifyObservers(IInterfacePtr(self));
}

float TQ3XMainMenuManager::GetWidth() { return FMenuPanel ? FMenuPanel->width() : 0; }

void TQ3XMainMenuManager::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FNotifier->RegisterObserver(AObserver);
}

void TQ3XMainMenuManager::UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  FNotifier->UnregisterObserver(AObserver);
}

}  // namespace q3x
