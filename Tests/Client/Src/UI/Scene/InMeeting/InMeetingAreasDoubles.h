// Doubles of the meeting window's area tests: a side menu that records what
// the view asks of it and tells its observers a state on demand, and the
// main window's full screen as the window manager reports it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"

namespace q3x::test {

class TRecordingSideMenu final : public TInterfacedObject, public IQ3XMainMenuManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainMenuManager)
  // The menu panel shows and hides at once.
  void Show() override {
    Calls.push_back("Show");
    State = TQ3XMainMenuState::mOpen;
    if (ui::Control* menu = FMenu.get()) menu->setVisible(true);
  }
  void Hide() override {
    Calls.push_back("Hide");
    State = TQ3XMainMenuState::mClose;
    if (ui::Control* menu = FMenu.get()) menu->setVisible(false);
  }
  void ShowHide() override { Calls.push_back("ShowHide"); }
  void SetPanels(ui::Control*, ui::Control* AMenuPanel) override { FMenu = AMenuPanel; }
  TQ3XMainMenuState GetMenuState() override { return State; }
  void SetOverlayMode(bool AValue) override { Overlay = AValue; }
  bool GetOverlayMode() override { return Overlay; }
  float GetWidth() override { return 420; }
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override { Observers.push_back(AObserver); }
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override { std::erase(Observers, AObserver); }
  // Tells the observers AState, with the manager as the subject.
  void Notify(TQ3XMainMenuState AState) {
    State = AState;
    const std::vector<Ptr<IQ3XObserver>> observers = Observers;
    for (const auto& o : observers) o->Update(IInterfacePtr(static_cast<IQ3XMainMenuManager*>(this)));
  }
  std::vector<std::string> Calls;
  TQ3XMainMenuState State = TQ3XMainMenuState::mClose;
  bool Overlay = false;
  std::vector<Ptr<IQ3XObserver>> Observers;

 private:
  ui::WeakRef<ui::Control> FMenu;
};

// The main form's full screen, read back from the window manager.
class TWindowManagerFullScreen final : public TInterfacedObject, public IQ3XMainFormManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainFormManager)
  void Minimize(bool) override {}
  void Fullscreen(bool AEnable) override { ui::App::mainForm()->setFullScreen(AEnable); }
  bool FullScreenEnabled() override {
    for (const std::string& s : ui::test::NetWmState(*ui::App::mainForm()))
      if (s == "_NET_WM_STATE_FULLSCREEN") return true;
    return false;
  }
  void Hide(bool) override {}
  void Reduce(TQ3XMainFormReduceState) override {}
  TQ3XMainFormReduceState GetReduceState() override { return TQ3XMainFormReduceState::rsNone; }
  void StayOnTop(bool) override {}
  void ToggleMinimize() override {}
  void ToggleHide() override {}
};

}  // namespace q3x::test
