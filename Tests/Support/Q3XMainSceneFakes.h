// Recording stand-ins of the main scene's controller and of the main menu
// manager, for the tests of the scenes that call them.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x::test {

// Every operation is recorded by name ("ShowMyMeetings", ...) and does
// nothing else.
class TRecordingMainSceneController : public TQ3XWeakInterfacedObject, public IQ3XMainSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMainSceneController, IQ3XSceneController)
  void Initialize() override { Calls.push_back("Initialize"); }
  void Activate() override { Calls.push_back("Activate"); }
  void Deactivate() override { Calls.push_back("Deactivate"); }
  // Stage showing and hiding leave no entry in Calls, so a test that compares the whole list need
  // not allow for them.
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return "mainScene"; }
  // The argument is dropped here as in the other recorders that leave it unnamed: a test can tell
  // that the call came and in what order, not what it was given.
  void ConnectToMeeting(const std::string&) override { Calls.push_back("ConnectToMeeting"); }
  void AsyncConnectToMeeting(const std::string&) override { Calls.push_back("AsyncConnectToMeeting"); }
  void RejectCall(uint32_t) override { Calls.push_back("RejectCall"); }
  void LogOut() override { Calls.push_back("LogOut"); }
  void ShowSettings() override { Calls.push_back("ShowSettings"); }
  void ShowMyMeetings() override { Calls.push_back("ShowMyMeetings"); }
  void ShowMeetingInfos(uint32_t) override { Calls.push_back("ShowMeetingInfos"); }
  void ShowMeetingInfosInStage(uint32_t, const Ptr<IQ3XStageController>&) override {
    Calls.push_back("ShowMeetingInfosInStage");
  }
  void ShowMyContacts() override { Calls.push_back("ShowMyContacts"); }
  void ShowOrHideMyContacts() override { Calls.push_back("ShowOrHideMyContacts"); }
  void ShowMyMessages() override { Calls.push_back("ShowMyMessages"); }
  // The id goes to a list of its own, so the two lists don't share indexes: LogOut and then
  // ShowConversation(7) leave two entries in Calls and the 7 at index 0 of ConversationIds.
  void ShowConversation(int64_t AId) override {
    Calls.push_back("ShowConversation");
    ConversationIds.push_back(AId);
  }
  // Only the name is kept here; ConversationIds does not grow.
  void ShowConversationInStage(uint32_t, const Ptr<IQ3XStageController>&) override {
    Calls.push_back("ShowConversationInStage");
  }
  void ShowMyWorkspaces() override { Calls.push_back("ShowMyWorkspaces"); }
  void ShowMyOnlineStatus() override { Calls.push_back("ShowMyOnlineStatus"); }
  void ShowMyActivity() override { Calls.push_back("ShowMyActivity"); }
  Ptr<IQ3XConnectInfos> GetMyConnectInfos() override { return nullptr; }
  UserOnlineStatusType GetMyOnlineStatus() override { return OnlineStatus; }
  // The new status is what GetMyOnlineStatus gives from then on; the change is not put in Calls
  // and no listener hears of it.
  void SetMyOnlineStatus(UserOnlineStatusType AStatus) override { OnlineStatus = AStatus; }
  void ShowRecording(const std::string&) override {}
  void ShowRecordingInWebView(const std::string&) override {}
  void ReadTranscription(const std::string&) override {}
  void ReadTranscriptionInWebView(const std::string&) override {}
  // The answer is false whatever the action, so a caller takes its path for an action not
  // executed.
  bool ExecuteAction(const std::string&) override { return false; }
  void InsertListener(int32_t, const Ptr<IQ3XOnlineStatusListener>&) override {}
  void AddListener(const Ptr<IQ3XOnlineStatusListener>&) override {}
  void FreeListener(int32_t) override {}
  void RemoveListener(const Ptr<IQ3XOnlineStatusListener>&) override {}

  std::vector<std::string> Calls;
  // The ids given to ShowConversation, in order.
  std::vector<int64_t> ConversationIds;
  UserOnlineStatusType OnlineStatus = UserOnlineStatusType::ONLINE;
};

// A menu that takes each state at once, records "Show", "Hide" and
// "ShowHide", and tells its observers of each change.
class TRecordingMenuManager : public TInterfacedObject, public IQ3XMainMenuManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainMenuManager)
  void Show() override {
    // Recorded before the state changes, so an observer that reads Calls while it is being told
    // already finds this entry.
    Calls.push_back("Show");
    Set(TQ3XMainMenuState::mOpen);
  }
  void Hide() override {
    Calls.push_back("Hide");
    Set(TQ3XMainMenuState::mClose);
  }
  void ShowHide() override {
    Calls.push_back("ShowHide");
    // Any state but mOpen turns to mOpen: from the initial mClose, one call opens and a second
    // closes again.
    Set(State == TQ3XMainMenuState::mOpen ? TQ3XMainMenuState::mClose : TQ3XMainMenuState::mOpen);
  }
  void SetPanels(ui::Control*, ui::Control*) override {}
  TQ3XMainMenuState GetMenuState() override { return State; }
  void SetOverlayMode(bool AValue) override { Overlay = AValue; }
  bool GetOverlayMode() override { return Overlay; }
  // The width is the same in every state, closed included.
  float GetWidth() override { return 412; }
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override { Observers.push_back(AObserver); }
  // Erases every equal entry: an observer registered twice is told twice of each change, yet one
  // call here removes it altogether.
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override { std::erase(Observers, AObserver); }
  // Tests can call this directly to change the state with no entry in Calls. Setting the present
  // state again still tells the observers.
  void Set(TQ3XMainMenuState AState) {
    State = AState;
    // The loop runs over a copy, since an observer may register or unregister in its Update, which
    // would invalidate iterators into Observers. One removed during the round is still told in it;
    // one added waits for the next.
    for (const Ptr<IQ3XObserver>& o : std::vector<Ptr<IQ3XObserver>>(Observers))
      o->Update(IInterfacePtr(Ptr<IQ3XMainMenuManager>(this)));
  }

  TQ3XMainMenuState State = TQ3XMainMenuState::mClose;
  bool Overlay = false;
  std::vector<std::string> Calls;
  std::vector<Ptr<IQ3XObserver>> Observers;
};

}  // namespace q3x::test
