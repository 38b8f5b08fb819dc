// Doubles of the meeting window's view tests: a controller that records
// what the view asks of it, the side menu, the multi-monitor manager, the
// operating-system tools and the toasts, each counting its calls.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Common/Q3XVisualNotification.h"
#include "Packages/UI/Q3XFullScreenMultipleMonitorManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"

namespace q3x::test {

// Stands in for the collaborators of the meeting view, so that a test can hand them to the view,
// act on it and then read the public fields for what was asked. Most questions get a fixed answer,
// while requests leave a trace as a text, a counter or a list entry, in call order. Rooms come
// from a second double that a test puts into the controller's Rooms field. The menu manager and
// the system tools also keep the observers they are given, and the tools can notify theirs from
// another thread. The fields have no lock, so a test reads them once the calls that write them are
// over.
class TRecordingInMeetingController : public TQ3XWeakInterfacedObject, public IQ3XInMeetingController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XInMeetingController, IQ3XSceneController)
  void Initialize() override { Add("Initialize"); }
  void Activate() override { Add("Activate"); }
  void Deactivate() override { Add("Deactivate"); }
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return "inMeetingScene"; }
  void Disconnect() override {
    Add("Disconnect");
    // Counts apart from Calls, because the recorded text does not say which thread asked; a test
    // that wants the disconnect on the main thread expects zero here.
    if (!IsMainThread()) ++DisconnectsOffMain;
  }
  void Share() override { Add("Share"); }
  void SendOrStopAudio() override { Add("SendOrStopAudio"); }
  void SendOrStopVideo() override { Add("SendOrStopVideo"); }
  void SwitchVideo() override { Add("SwitchVideo"); }
  void ShowInfosScene() override { Add("ShowInfosScene"); }
  void ShowAttendees() override { Add("ShowAttendees"); }
  void AskShare() override { Add("AskShare"); }
  void AskSendAudioVideo() override { Add("AskSendAudioVideo"); }
  void InviteAttendee() override { Add("InviteAttendee"); }
  void ShowChatScene() override { Add("ShowChatScene"); }
  void ShowQosScene() override { Add("ShowQosScene"); }
  void ShowSettingsScene() override { Add("ShowSettingsScene"); }
  void CloseSecondStage() override { Add("CloseSecondStage"); }
  void DialogClose() override { Add("DialogClose"); }
  bool IsInComm() override { return false; }
  bool IsOrganizer() override { return true; }
  // Null until a test assigns Rooms, so the view first meets a controller without passive rooms.
  Ptr<IQ3XPassiveRemoteRoom> GetPassiveRemoteRoom() override { return Rooms; }
  void PassiveRemoteRoomClick(int32_t AIndex) override {
    Add("PassiveRemoteRoomClick " + std::to_string(AIndex));
  }
  void StartRecord() override { Add("StartRecord"); }
  void StopRecord() override { Add("StopRecord"); }
  void ResumeRecord() override { Add("ResumeRecord"); }
  void PauseRecord() override { Add("PauseRecord"); }
  TQ3XUserConnectionType UserConnectionType() override { return UserConnectByClassicAuth; }
  void EnableOrDisableBlurring() override { Add("EnableOrDisableBlurring"); }
  bool GetWantToBlurring() override { return false; }
  bool GetSpeakerValue() override { return Speaker; }
  void SwitchSpeakerValue() override {
    // Records first and flips second, so one call turns GetSpeakerValue from false to true and the
    // next one back again.
    Add("SwitchSpeakerValue");
    Speaker = !Speaker;
  }
  void RaiseHand(bool AValue) override { Add(AValue ? "RaiseHand true" : "RaiseHand false"); }

  // Compares whole texts, arguments included: after a click on room 1,
  // Count("PassiveRemoteRoomClick 1") gives 1 but Count("PassiveRemoteRoomClick") gives 0.
  int Count(const std::string& ACall) const {
    return static_cast<int>(std::count(Calls.begin(), Calls.end(), ACall));
  }
  std::vector<std::string> Calls;
  int DisconnectsOffMain = 0;
  bool Speaker = false;
  Ptr<IQ3XPassiveRemoteRoom> Rooms;

 private:
  void Add(const std::string& ACall) { Calls.push_back(ACall); }
};

// Two configured rooms; the local user moderates.
class TTwoRooms final : public TInterfacedObject, public IQ3XPassiveRemoteRoom {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPassiveRemoteRoom)
  bool CanModerate() override { return true; }
  int32_t GetItemsCount() override { return 2; }
  // An index other than 0 gets the second room's answer, here as in GetTitle and GetState; only
  // IsAvailable tells an index outside 0 and 1 apart.
  std::string GetLogin(int32_t AIndex) override { return AIndex == 0 ? "room-a" : "room-b"; }
  // No login is ever found, not even "room-a", so a room can be reached by its index alone.
  int32_t GetLoginIndex(const std::string&) override { return -1; }
  std::string GetTitle(int32_t AIndex) override { return AIndex == 0 ? "Room A" : "Room B"; }
  bool IsAvailable(int32_t AIndex) override { return AIndex == 0 || AIndex == 1; }
  EPassiveRemoteRoomState GetState(int32_t AIndex) override { return AIndex == 0 ? State0 : State1; }
  void Invite(int32_t, const TProcessMessagesCallback&) override {}
  void Remove(int32_t, const TProcessMessagesCallback&) override {}
  void RemoveAll(const TProcessMessagesCallback&) override {}
  void InsertListener(int32_t, const Ptr<IQ3XPassiveRemoteRoomListener>&) override {}
  void AddListener(const Ptr<IQ3XPassiveRemoteRoomListener>&) override {}
  void FreeListener(int32_t) override {}
  void RemoveListener(const Ptr<IQ3XPassiveRemoteRoomListener>&) override {}
  // A test sets the two states directly. The listener methods keep nobody, so a change is seen
  // only when GetState is asked again.
  EPassiveRemoteRoomState State0 = EPassiveRemoteRoomState::disconnected;
  EPassiveRemoteRoomState State1 = EPassiveRemoteRoomState::disconnected;
};

class TCountingMenuManager final : public TInterfacedObject, public IQ3XMainMenuManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainMenuManager)
  void Show() override {}
  void Hide() override {}
  void ShowHide() override {}
  void SetPanels(ui::Control*, ui::Control*) override { ++Panels; }
  TQ3XMainMenuState GetMenuState() override { return TQ3XMainMenuState::mClose; }
  void SetOverlayMode(bool) override {}
  bool GetOverlayMode() override { return false; }
  float GetWidth() override { return 420; }
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override { Observers.push_back(AObserver); }
  // Removes every equal entry, so an observer registered twice is gone after one call; an unknown
  // one changes nothing.
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override { std::erase(Observers, AObserver); }
  int Panels = 0;
  std::vector<Ptr<IQ3XObserver>> Observers;
};

class TCountingMonitorManager final : public TInterfacedObject, public IQ3XFullScreenMultipleMonitorManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFullScreenMultipleMonitorManager)
  void EnableFullScreen() override { Calls.push_back("EnableFullScreen"); }
  // The count becomes part of the text, which keeps this overload apart from the one without
  // argument: "EnableFullScreen 2" against "EnableFullScreen".
  void EnableFullScreen(int32_t ACount) override {
    Calls.push_back("EnableFullScreen " + std::to_string(ACount));
  }
  void DisableFullScreen() override { Calls.push_back("DisableFullScreen"); }
  // Stays false even after EnableFullScreen, so a test judges full screen by Calls and not by this
  // answer.
  bool IsFullScreen() override { return false; }
  int32_t GetNbOfMonitor() override { return 1; }
  std::vector<std::string> Calls;
};

// The system's tools, counting what the view asks; system events are
// registered with the real tools (the sleep watcher over logind) when
// AReal is set, and else kept to be fired by hand.
class TCountingOSTools final : public TInterfacedObject, public IQ3XOSTools {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOSTools)
  explicit TCountingOSTools(Ptr<IQ3XOSTools> AReal = nullptr) : FReal(std::move(AReal)) {}
  std::string PlatformName() override { return "Linux"; }
  std::string GetSystemId() override { return "host"; }
  // The observer is counted and listed before the real tools hear of it, so it can be fired by
  // hand as well as by a real system event.
  void RegisterSysEvents(const Ptr<IQ3XObserver>& AObserver) override {
    ++Registered;
    Observers.push_back(AObserver);
    if (FReal) FReal->RegisterSysEvents(AObserver);
  }
  void UnRegisterSysEvents(const Ptr<IQ3XObserver>& AObserver) override {
    // Counts the call even if the observer was not registered, so a surplus unregistration shows
    // as Unregistered being larger than Registered.
    ++Unregistered;
    std::erase(Observers, AObserver);
    if (FReal) FReal->UnRegisterSysEvents(AObserver);
  }
  void EnableKeepScreenOn() override { ++KeepOn; }
  void DisableKeepScreenOn() override { ++KeepOff; }
  bool IsCapsLockOn() override { return false; }
  bool TouchScreenEnabled() override { return false; }
  void GetStandardOutputs(uint64_t&, uint64_t&) override {}
  uint64_t GetStandardInput() override { return 0; }
  // Tells the observers registered now, on a thread of its own (as the
  // system's notification may come), and waits for it.
  void FireFromAnotherThread(TQ3XSystemEventType AType) {
    // Works on a copy, because an observer may unregister itself inside Update, which would
    // otherwise change the vector under the loop. The copied pointers also keep the observers
    // alive until all are told.
    std::vector<Ptr<IQ3XObserver>> observers = Observers;
    // Capturing by reference holds because join ends the thread before the locals go. The caller
    // is blocked meanwhile, so an observer must not wait in Update for work of the calling thread.
    std::thread([&] {
      for (const auto& o : observers) o->Update(MakeAs<IInterface, TQ3XSystemEventParam>(AType));
    }).join();
  }
  std::vector<Ptr<IQ3XObserver>> Observers;
  int Registered = 0, Unregistered = 0, KeepOn = 0, KeepOff = 0;

 private:
  Ptr<IQ3XOSTools> FReal;
};

class TCountingToasts final : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string& AMessage, const std::string&, TQ3XVisualNotificationType, bool,
            const Ptr<IQ3XThreadPoolTask>&, const Ptr<IQ3XThreadPoolTask>&) override {
    // Keeps the message alone; type, flag and both tasks are dropped, so a toast's tasks never run
    // here.
    Shown.push_back(AMessage);
  }
  std::vector<std::string> Shown;
};

}  // namespace q3x::test
