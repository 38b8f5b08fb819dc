// Recording stand-ins of everything the main scene's controller is built
// with, and a fixture that builds one controller over them.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Client/Src/UI/Scene/Main/Impl/Q3XMainSceneControllerImpl.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x::main_scene_test {

using TLog = std::vector<std::string>;

// A scene named by its name, as a stage notification carries it.
class TNamedScene : public TInterfacedObject, public IQ3XSceneController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneController)
  explicit TNamedScene(std::string AName) : FName(std::move(AName)) {}
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  // A caller that asks for the view gets null, so only the name tells one of these scenes from
  // another.
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return FName; }

 private:
  std::string FName;
};

// A sub-stage: keeps the names of its scenes and logs what it is asked,
// "<debug name>: PopAllAndPush(contactListScene)".
class TStage : public test::TTestStageController, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(test::TTestStageController, IQ3XFinalizable)
  TStage(std::string AName, TLog* ALog) : FName(std::move(AName)), FLog(ALog) {}
  // The model and the flag are dropped, and LastModel keeps what an earlier call left there. The
  // null answer means that a caller gets no controller back from a push. The observer is not told
  // either: a test that wants the controller to hear of a push calls Notify itself.
  Ptr<IQ3XSceneController> PushScene(const std::string& AScene, const IInterfacePtr&, bool) override {
    Scenes.push_back(AScene);
    FLog->push_back(FName + ": PushScene(" + AScene + ")");
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopScene() override {
    // Calling pop_back on an empty vector is undefined, so a pop on an empty stage changes
    // nothing; it is still logged, since the request itself is what a test checks.
    if (!Scenes.empty()) Scenes.pop_back();
    FLog->push_back(FName + ": PopScene");
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string& AScene, const IInterfacePtr& AModel,
                                         bool) override {
    // Whatever was there is replaced, so a stage holding two scenes ends with just the new one.
    Scenes = {AScene};
    LastModel = AModel;
    FLog->push_back(FName + ": PopAllAndPush(" + AScene + ")");
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& AScene, const IInterfacePtr& AModel,
                                             bool) override {
    // At most the bottom scene is kept: {a, b, c} with d pushed becomes {a, d}, and an empty stage
    // becomes {d}. Without the min, resizing an empty list to 1 would put a nameless scene under
    // the new one.
    Scenes.resize(std::min<size_t>(Scenes.size(), 1));
    Scenes.push_back(AScene);
    LastModel = AModel;
    FLog->push_back(FName + ": PopToFirstAndPush(" + AScene + ")");
    return nullptr;
  }
  void FlushAllScenes() override {
    Scenes.clear();
    FLog->push_back(FName + ": FlushAllScenes");
  }
  // An empty stage answers an empty name, because back() on an empty vector is undefined.
  std::string GetLastSceneName() override { return Scenes.empty() ? std::string() : Scenes.back(); }
  // The controller a test gave the top scene's name, if any.
  Ptr<IQ3XSceneController> GetLastScene() override {
    // The lookup goes by name, and no push fills the map, so a scene that was pushed without an
    // entry in Controllers answers null even though it is on top.
    auto it = Controllers.find(GetLastSceneName());
    return it == Controllers.end() ? nullptr : it->second;
  }
  void SetObserver(const Ptr<IQ3XObserver>& AObserver) override { Observer = AObserver; }
  void Finalize() override {
    // The stage holds a counted reference to its observer. Dropping it here ends that hold, and a
    // later Notify then reaches nobody.
    Observer.reset();
    FLog->push_back(FName + ": Finalize");
  }
  // Tells the observer of a push or a pop of AScene, as a stage does.
  void Notify(const char* AKind, const Ptr<IQ3XSceneController>& AScene) {
    // The kind is a key of the bag and not a value: Notify("PushScene", scene) sends the sender,
    // the scene and an entry "PushScene" set to true. Scenes is left as it was, so a test can
    // announce a pop of a scene that is not on top, or of one that was not pushed at all.
    auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
    bag->SetParam(RawByteString(kStageNotifySenderStageController),
                  TQ3XVariant(IInterfacePtr(Ptr<IQ3XStageController>(this))));
    bag->SetParam(RawByteString(kStageNotifySceneController), TQ3XVariant(IInterfacePtr(AScene)));
    bag->SetParam(RawByteString(AKind), TQ3XVariant(true));
    // The call is direct, so whatever the observer does in response has happened by the time
    // Notify returns, and a test can check it on its next line.
    if (Observer) Observer->Update(IInterfacePtr(bag));
  }
  // The bottom scene comes first and the top one last.
  std::vector<std::string> Scenes;
  std::map<std::string, Ptr<IQ3XSceneController>> Controllers;
  // There is one slot: a second SetObserver replaces the first observer.
  Ptr<IQ3XObserver> Observer;
  // The model of the last PopAllAndPush or PopToFirstAndPush.
  IInterfacePtr LastModel;

 private:
  std::string FName;
  // Borrowed, not owned: the log is shared with the other stages and the view, so that one list
  // shows the order of calls across all of them. It must outlive the stage, whose Finalize still
  // writes to it.
  TLog* FLog;
};

// The view: logs its calls; every scene but the three of the home and the
// meeting makes it hide the menu.
class TView : public TInterfacedObject, public IQ3XMainSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainSceneView, IQ3XSceneView)
  explicit TView(TLog* ALog) : FLog(ALog) {}
  void SetUserName(const std::string&, const std::string&) override {}
  // The tab set last is read back, so a controller that decides by the selected tab sees its own
  // earlier choice.
  TQ3XMainSceneViewTabs GetSelectedTab() override { return Tab; }
  void SetSelectedTab(TQ3XMainSceneViewTabs ATab) override { Tab = ATab; }
  void UpdateNewPendingContactsCount(int32_t ACount) override { Counts["contacts"].push_back(ACount); }
  void UpdateNewMeetingsCount(int32_t ACount) override {
    // Of the badge updates, only this one also goes to the shared log, which places it in order
    // among the stage and view calls. The others can be checked by value but not by order.
    FLog->push_back("view: counts");
    Counts["meetings"].push_back(ACount);
  }
  void UpdateNewMessagesCount(int32_t ACount) override { Counts["messages"].push_back(ACount); }
  void UpdateNewActivitiesCount(int32_t ACount) override { Counts["activities"].push_back(ACount); }
  void UpdateNewWorkspacesInfosCount(int32_t ACount) override { Counts["workspaces"].push_back(ACount); }
  void UpdateMyOnlineStatus(UserOnlineStatusType AStatus) override { Statuses.push_back(AStatus); }
  // Every value each badge was given, by badge: "meetings", "messages",
  // "contacts", "activities", "workspaces".
  std::map<std::string, std::vector<int32_t>> Counts;
  std::vector<UserOnlineStatusType> Statuses;
  void ShowMenu() override { FLog->push_back("view: ShowMenu"); }
  // Not logged, unlike ShowMenu: a test that compares the whole log will see no trace of this
  // call.
  void HideMenu() override {}
  // The answer depends on the name alone, not on whether the menu is open: "settingsScene" gives
  // true, "inMeetingScene" gives false. The controller's count of remembered scenes follows from
  // it, so changing this list changes the counts that the tests expect. The call itself is not
  // logged.
  bool HideMenuIfNeeded(const std::string& AScene) override {
    return AScene != "shortCutScene" && AScene != "inMeetingScene" && AScene != "meetingDisconnectionScene";
  }
  bool IsMenuOpened() override { return false; }
  void MainMenuStateChange(TQ3XMainMenuState) override { FLog->push_back("view: MainMenuStateChange"); }
  void SetUseInMeetingStyle(bool AValue) override { InMeetingStyle = AValue; }
  void UpdateVisibleStatusOfMenu() override { FLog->push_back("view: UpdateVisibleStatusOfMenu"); }
  TQ3XMainSceneViewTabs Tab = TQ3XMainSceneViewTabs::msvtOnlineStatus;
  bool InMeetingStyle = false;

 private:
  TLog* FLog;
};

// A periodic operation that keeps its observers.
class TPeriodic : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  // Only a set-up with connection infos is counted; the overload taking strings leaves SetUps
  // alone.
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override { ++SetUps; }
  // Duplicates are kept, and the flag is ignored. Nothing in this class calls an observer, so a
  // test that wants a refresh answered goes through Observers and updates them itself.
  void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool) override { Observers.push_back(AObserver); }
  // Removes each equal entry, so an observer added twice is gone after one removal.
  void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) override { std::erase(Observers, AObserver); }
  void Refresh() override {}
  std::vector<Ptr<IQ3XObserver>> Observers;
  int SetUps = 0;
};

// The communication manager: its periodic operations, no service
// factories, and the user events started and stopped.
class TComMgr : public TInterfacedObject, public IQ3XQMDSComMgr {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQMDSComMgr)
  void StartVersionRefresh() override {}
  void StopVersionRefresh() override {}
  // Only the number of calls is kept. Starts and Stops belong to the manager that the scenes of a
  // rig share, so they add up over those scenes: with two scenes initialized in turn, Starts is 2,
  // and a Stops still at 0 shows that the older one closed nothing.
  void StartUserEventsRefresh(const Ptr<IQ3XBaseConnectInfos>&) override { ++Starts; }
  void StopUserEventsRefresh() override { ++Stops; }
  void SetOnlineStatus(UserOnlineStatusType AStatus) override { Statuses.push_back(AStatus); }
  Ptr<IQ3XAsyncServicePeriodicOperation> StartConversationRefresh(int64_t) override { return nullptr; }
  void StopConversationRefresh() override {}
  Ptr<IQ3XAsyncServicePeriodicOperation> StartWorkspaceMembersRefresh(const std::string&) override {
    return nullptr;
  }
  void StopWorkspaceMembersRefresh() override {}
  bool IsWebSocketEnable() override { return false; }
#define Q3X_MAIN_TEST_FACTORY(Getter) \
  Ptr<IQ3XAsyncServiceFactory> Getter() override { return nullptr; }
  // Generates one override for each getter in the list, so a getter added to that list needs no
  // edit here. The helper macro is undefined right after use to keep its name out of the files
  // that include this header.
  Q3X_QMDS_FACTORY_GETTERS(Q3X_MAIN_TEST_FACTORY)
#undef Q3X_MAIN_TEST_FACTORY
#define Q3X_MAIN_TEST_PERIODIC(Getter)                       \
  Ptr<IQ3XAsyncServicePeriodicOperation> Getter() override { \
    auto& p = Periodic[#Getter];                             \
    if (!p) p = Make<TPeriodic>();                           \
    return Ptr<IQ3XAsyncServicePeriodicOperation>(p);        \
  }
  Q3X_QMDS_PERIODIC_GETTERS(Q3X_MAIN_TEST_PERIODIC)
#undef Q3X_MAIN_TEST_PERIODIC
  // Observers left on any operation.
  size_t ObserversLeft() const {
    // Only operations whose getter was called exist in the map; the rest have no observers to
    // count. An observer added twice to one operation counts as two.
    size_t n = 0;
    for (const auto& [name, p] : Periodic) n += p->Observers.size();
    return n;
  }
  // Keyed by the getter's name as text. An operation is made on the first call of its getter and
  // the same object is answered from then on, so observers from several scenes gather on it, and a
  // test can reach the very object that a controller was built with.
  std::map<std::string, Ptr<TPeriodic>> Periodic;
  int Starts = 0, Stops = 0;
  std::vector<UserOnlineStatusType> Statuses;
};

// A cadencer that keeps its event until it is told to terminate.
class TCadencer : public TInterfacedObject, public IQ3XCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencer)
  void Start(const Ptr<IQ3XCadencerEvent>& AEvent, int32_t AInterval) override {
    // No timer runs. The test plays the tick by calling Event->CadencerEvent(), which makes a
    // period such as 600000 testable without waiting. A second Start replaces both the event and
    // the interval.
    Event = AEvent;
    Interval = AInterval;
  }
  // Releases the event, which also makes IsActive answer false. Interval keeps its last value and
  // so says nothing about whether the cadencer is running.
  void AskToTerminate() override { Event.reset(); }
  bool IsActive() override { return Event != nullptr; }
  Ptr<IQ3XCadencerEvent> Event;
  int32_t Interval = 0;
};

// A bus without threads or a queue: it records subscriptions and messages, and delivers within
// Send, on the caller's thread. The main-thread flag changes only the text kept in Channels, not
// the delivery.
class TBus : public TInterfacedObject, public IQ3XBus {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBus)
  void Subscribe(const Ptr<IQ3XBusReceiver>& AReceiver, std::string_view AChannel, bool AMain) override {
    // A history in order of subscription: UnSubscribe does not shorten it, so it can be compared
    // even after the receivers have gone.
    Channels.push_back(std::string(AChannel) + (AMain ? " (main thread)" : ""));
    Subscriptions.emplace_back(std::string(AChannel), AReceiver);
    // A receiver is listed once however many channels it takes: one receiver on seven channels
    // gives seven entries in Channels and one here.
    if (std::find(Receivers.begin(), Receivers.end(), AReceiver) == Receivers.end())
      Receivers.push_back(AReceiver);
  }
  void UnSubscribe(const Ptr<IQ3XBusReceiver>& AReceiver) override {
    // There is no channel to name: the receiver loses all its subscriptions at once. An empty
    // Receivers therefore means that nobody is subscribed any more.
    std::erase(Receivers, AReceiver);
    std::erase_if(Subscriptions, [&](const auto& s) { return s.second == AReceiver; });
  }
  // Recorded, then handed at once to the channel's receivers.
  void Send(std::string_view AChannel, const IInterfacePtr& APayLoad) override {
    // Recorded before delivery, so that a message sent by a receiver while it handles this one is
    // listed after it.
    Sent.emplace_back(std::string(AChannel), APayLoad);
    // The loop runs over a copy because a receiver may subscribe or unsubscribe while it handles
    // the message, which would invalidate iterators into the live list. The copy also keeps the
    // receivers alive until the loop ends. As a result, a receiver that is removed during a Send
    // still gets that message.
    const auto subscriptions = Subscriptions;
    for (const auto& [channel, receiver] : subscriptions)
      if (channel == AChannel) receiver->BusMessageReceived(APayLoad, channel);
  }
  std::vector<std::pair<std::string, Ptr<IQ3XBusReceiver>>> Subscriptions;
  std::vector<std::pair<std::string, IInterfacePtr>> Sent;
  std::string GetClassname() override { return "TBus"; }
  std::vector<std::string> Channels;
  std::vector<Ptr<IQ3XBusReceiver>> Receivers;
};

// Counts the updates asked for and answers empty names, so no test depends on a real measurement.
class TPops : public TInterfacedObject, public IQ3XPopsEvaluator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPopsEvaluator)
  std::string GetPreferredPop() override { return {}; }
  void UpdatePops() override { ++Updates; }
  void WaitForUpdatePopsCompletion() override {}
  std::string GetReachablePop(const std::string&) override { return {}; }
  int Updates = 0;
};

// Token management reduced to a flag and a count. StartManage does not raise the flag: a test that
// needs a manager at work sets Managing itself, and StopManage then clears it.
class TTokens : public TInterfacedObject, public IQ3XTokenManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTokenManager)
  void StartManage(const IQ3XUserTokenPtr&, bool, bool, TQ3XTokenManagerUpdateCallBack) override {}
  void StopManage() override {
    Managing = false;
    ++Stops;
  }
  bool IsManaging() override { return Managing; }
  bool Managing = false;
  int Stops = 0;
};

// An operation that is never run: the test answers its observer.
class TOperation : public TInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceOperation)
  explicit TOperation(std::string AName) : Name(std::move(AName)) {}
  // Answers itself and ignores the observer, so starting it directly gives no answer; answers come
  // through the list below, which keeps the observer beside the operation.
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>&) override { return this; }
  void Unlink() override {}
  std::string Name;
};

// Keeps what was started, for the test to answer.
class TOperations : public TInterfacedObject, public IQ3XAsyncServiceOperationList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceOperationList)
  void Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation, const Ptr<IQ3XObserver>& ACallback) override {
    // Nothing is run. The pair waits, in order of starting, until the test answers it or Unlink
    // drops it.
    Started.emplace_back(AOperation, ACallback);
  }
  void Unlink() override { Started.clear(); }
  // Answers the operation started last and forgets it.
  void AnswerLast(const IInterfacePtr& AAnswer) {
    // At least one operation must be waiting, since back() on an empty vector is undefined. The
    // pair is copied out, which keeps the observer alive once its entry is popped.
    auto [op, observer] = Started.back();
    Started.pop_back();
    // Called after the pop because the observer may start another operation from here. With {A, B}
    // waiting, if the answer to B starts C, the list ends as {A, C}; popping afterwards would drop
    // C and leave the answered B.
    observer->Update(AAnswer);
  }
  std::vector<std::pair<Ptr<IQ3XAsyncServiceOperation>, Ptr<IQ3XObserver>>> Started;
};

class TMeetingService : public TInterfacedObject, public IQ3XAsyncMeetingService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingService, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
// Each method of the list becomes an override that hands its own name and arguments to Recorded;
// the other macro parameters are unused. ARGS comes with its parentheses, so it completes the
// make_tuple call. make_tuple stores plain values, so a const std::string& arrives as std::string,
// which is the type that Recorded compares with.
#define Q3X_MAIN_TEST_MEETING(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override { return Recorded(#METHOD, std::make_tuple ARGS); }
  Q3X_ASYNC_MEETING_SERVICE(Q3X_MAIN_TEST_MEETING)
#undef Q3X_MAIN_TEST_MEETING
  // The calls asked for, "GetMeetingFullInfos(5)", "RejectCall(1, a@b)":
  // only those two answer with an operation.
  std::vector<std::string> Calls;

 private:
  template <typename... A>
  Ptr<IQ3XAsyncServiceOperation> Recorded(const char* AName, const std::tuple<A...>& AArgs) {
    // The argument types are tested at compile time because the code inside would not compile for
    // other tuples. Methods that share a signature are then told apart by name at run time. The
    // match is exact: if the id of a method became an int32_t, its calls would fall through to
    // null and go unrecorded.
    if constexpr (std::is_same_v<std::tuple<A...>, std::tuple<int64_t>>) {
      if (std::string_view(AName) == "GetMeetingFullInfos") {
        Calls.push_back("GetMeetingFullInfos(" + std::to_string(std::get<0>(AArgs)) + ")");
        // The operation carries the same text as the recorded call, so a test can tell from an
        // operation's Name which call it belongs to.
        return MakeAs<IQ3XAsyncServiceOperation, TOperation>(Calls.back());
      }
    } else if constexpr (std::is_same_v<std::tuple<A...>, std::tuple<int64_t, std::string>>) {
      if (std::string_view(AName) == "RejectCall") {
        Calls.push_back("RejectCall(" + std::to_string(std::get<0>(AArgs)) + ", " + std::get<1>(AArgs) + ")");
        return MakeAs<IQ3XAsyncServiceOperation, TOperation>(Calls.back());
      }
    }
    // Reached by the methods that are not recorded: they leave no entry in Calls, so an empty
    // Calls does not prove that the service was left alone.
    return nullptr;
  }
};

// Satisfies the controller's constructor and nothing more: the generated methods answer null and
// record nothing.
class TActivitiesService : public TInterfacedObject, public IQ3XAsyncActivitiesService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncActivitiesService, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
#define Q3X_MAIN_TEST_ACTIVITIES(Name, Params, Captures, Answer, Call) \
  Ptr<IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) override { return nullptr; }
  Q3X_ASYNC_ACTIVITIES_METHODS(Q3X_MAIN_TEST_ACTIVITIES)
#undef Q3X_MAIN_TEST_ACTIVITIES
};

// Keeps what the controller asks to be flushed or cancelled; the updates it receives as an
// observer are ignored.
class TNotifier : public TInterfacedObject, public IQ3XMeetingNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingNotifier, IQ3XNotifier, IQ3XObserver)
  void Update(const IInterfacePtr&) override {}
  void FlushAllNotifications() override { ++Flushes; }
  void CancelNotification(const std::string& AUniqueMeetingId) override {
    Cancelled.push_back(AUniqueMeetingId);
  }
  int Flushes = 0;
  std::vector<std::string> Cancelled;
};

// Records only the switching of the delay, as a history, so a test can check the order of on and
// off as well as the last value. Notifications pushed to it are dropped.
class TDelayedToasts : public TInterfacedObject, public IQ3XDelayedUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDelayedUINotificationManager, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  void SetDelayed(bool AValue) override { Delayed.push_back(AValue); }
  std::vector<bool> Delayed;
};

// An away detector that answers what the test sets.
class TAwayDetector : public TInterfacedObject, public IQ3XUserAwayDetector {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserAwayDetector)
  bool IsUserAway() override { return Away; }
  bool Away = false;
};

// A router that records the two routes of the main scene and keeps their
// continuations for the test to run.
class TRouter : public TInterfacedObject, public IQ3XSceneRouting {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneRouting)
  void RoutServerSelection(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                           const Ptr<IQ3XVersionInfos>&) override {}
  void RoutWaitingForUserActivation(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                                    const std::string&, const TQ3XSecureString&) override {}
  void RoutWaitingForUserActivationRetro(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                                         const std::string&, const TQ3XSecureString&) override {}
  void RoutConnectByPIN(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                        const Ptr<IQ3XMeetingConnectInfos>&, const Ptr<IQ3XMeetingListingInfos>&,
                        TQ3XRoutProc) override {}
  void RoutMainToMeeting(const Ptr<IQ3XStageController>& AStage, const Ptr<IQ3XConnectInfos>&,
                         const Ptr<IQ3XMeetingConnectInfos>& AMeeting, const std::string& APINCode,
                         TQ3XRoutExceptProc AExceptProc, TQ3XRoutProc AProc) override {
    // The meeting is read at once and must not be null. An empty PIN code still leaves its place
    // in the text, as in "MainToMeeting(address, uid, )".
    Routes.push_back("MainToMeeting(" + AMeeting->GetQMDSAddress() + ", " + AMeeting->GetMeetingUID() + ", " +
                     APINCode + ")");
    Stage = AStage;
    // Neither continuation runs here, so a test can look at the controller while the route is
    // pending and then choose success or failure. There is one slot for each: a second route
    // overwrites the continuations of the first.
    Except = std::move(AExceptProc);
    Proc = std::move(AProc);
  }
  void RoutMainToMeetingSetup(const Ptr<IQ3XStageController>& AStage, const Ptr<IQ3XConnectInfos>&,
                              const Ptr<IQ3XMeetingConnectInfos>& AMeeting, TQ3XRoutProc AProc) override {
    Routes.push_back("MainToMeetingSetup(" + AMeeting->GetQMDSAddress() + ", " + AMeeting->GetMeetingUID() +
                     ")");
    Stage = AStage;
    // This route has no failure continuation, and Except is not cleared: after an earlier
    // RoutMainToMeeting it still holds the one from that route.
    Proc = std::move(AProc);
  }
  void RoutAskToWaitingForMeetingParticipation(
      const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
      const Ptr<IQ3XAskForMeetingParticipationSceneInfos>&) override {}
  std::vector<std::string> Routes;
  Ptr<IQ3XStageController> Stage;
  TQ3XRoutExceptProc Except;
  TQ3XRoutProc Proc;
};

// The shared objects of a session (outer stage, communication manager,
// connection service, bus), and controllers built over new scene objects.
struct TMainSceneRig {
  // What belongs to one scene alone, as opposed to the session objects of the rig. Assigning {} to
  // it drops the test's own references together, which is how a test checks that nothing else
  // keeps the controller alive.
  struct TScene {
    Ptr<TQ3XMainSceneController> Controller;
    Ptr<TStage> Main, Menu;
    Ptr<TView> View;
    // Made for each scene even if the rig supplies its own cadencers; in that case these are not
    // handed to the controller and stay inactive.
    Ptr<TCadencer> Away, Pops;
    Ptr<TNotifier> Notifier;
  };
  TMainSceneRig() {
    // The member initializers have already run, so Connection exists here. The same connector is
    // kept under its concrete type as well, because tests read its Listeners().
    auto connector =
        Make<TQ3XMeetingConnectorPlaceholder>(nullptr, nullptr, Ptr<IQ3XFmxSceneDialogManager>(nullptr));
    Connector = connector;
    Connection->SetMeetingConnector(Ptr<IQ3XMeetingConnector>(connector));
  }
  // AOuter: the main stage holding the scene (nil: Outer).
  TScene NewScene(const Ptr<IQ3XMainMenuManager>& AMenu, const Ptr<IQ3XStageController>& AOuter = nullptr) {
    TScene s;
    s.Main = Make<TStage>("main", &Log);
    s.Menu = Make<TStage>("menu", &Log);
    s.View = Make<TView>(&Log);
    s.Away = Make<TCadencer>();
    s.Pops = Make<TCadencer>();
    s.Notifier = Make<TNotifier>();
    // The periodic operations, the bus and the other session objects are the same for each scene
    // of a rig, so a second scene meets whatever the first left on them. Tests rely on this to
    // compare an old and a new session.
    s.Controller = Make<TQ3XMainSceneController>(
        AOuter ? AOuter : Ptr<IQ3XStageController>(Outer), Ptr<IQ3XStageController>(s.Main),
        Ptr<IQ3XStageController>(s.Menu), Ptr<IQ3XMainSceneView>(s.View),
        ComMgr->GetPeriodicOp_GetMyMeetingsToAttend(), ComMgr->GetPeriodicOp_GetMyPendingReceivedContact(),
        ComMgr->GetPeriodicOp_GetMyLastMessages(), ComMgr->GetPeriodicOp_GetMyUnreadActivities(),
        Ptr<IQ3XMeetingConnectionService>(Connection), ConnectInfos, Ptr<IQ3XMeetingNotifier>(s.Notifier),
        AwayCadencer ? AwayCadencer : Ptr<IQ3XCadencer>(s.Away),
        Detector ? Ptr<IQ3XUserAwayDetector>(Detector) : MakeAs<IQ3XUserAwayDetector, TQ3XUserAwayDetector>(),
        Ptr<IQ3XDelayedUINotificationManager>(Toasts), Ptr<IQ3XQMDSComMgr>(ComMgr),
        PopsCadencer ? PopsCadencer : Ptr<IQ3XCadencer>(s.Pops), Ptr<IQ3XPopsEvaluator>(Pops),
        Ptr<IQ3XTokenManager>(Tokens), Ptr<IQ3XAsyncMeetingService>(MeetingService),
        Operations ? Ptr<IQ3XAsyncServiceOperationList>(Operations)
                   : MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        Ptr<IQ3XBus>(Bus), MakeAs<IQ3XAsyncActivitiesService, TActivitiesService>(),
        Help ? Help : MakeAs<IQ3XHelpService, TQ3XHelpService>());
    // Set after construction, and null is accepted: tests pass it to check the controller without
    // a menu.
    s.Controller->SetMainMenuManager(AMenu);
    return s;
  }

  // Declared first on purpose: members are destroyed in reverse order, so the log outlives Outer,
  // which holds a raw pointer to it. Scenes point to it too, so they must not log once the rig is
  // gone, and a copied rig would have an Outer that writes to the log of the first one.
  TLog Log;
  // The main stage that holds "mainScene".
  Ptr<TStage> Outer = Make<TStage>("outer", &Log);
  Ptr<TTokens> Tokens = Make<TTokens>();
  Ptr<TComMgr> ComMgr = Make<TComMgr>();
  Ptr<TQ3XMeetingConnectionServicePlaceholder> Connection = Make<TQ3XMeetingConnectionServicePlaceholder>();
  Ptr<TQ3XMeetingConnectorPlaceholder> Connector;
  Ptr<IQ3XConnectInfos> ConnectInfos = CreateConnectInfos();
  Ptr<TBus> Bus = Make<TBus>();
  Ptr<TPops> Pops = Make<TPops>();
  Ptr<TDelayedToasts> Toasts = Make<TDelayedToasts>();
  Ptr<TMeetingService> MeetingService = Make<TMeetingService>();
  // When set, the scenes are built with these instead of their defaults
  // (the always-present detector, recording cadencers, a real operation
  // list, a help service of their own).
  Ptr<TAwayDetector> Detector;
  // Read when NewScene runs, so they must be set before it; a later change does not reach a scene
  // already built. Unlike the default cadencers, which are new for each scene, one set here is
  // shared by the scenes built after it.
  Ptr<IQ3XCadencer> AwayCadencer, PopsCadencer;
  // Set this to answer service calls by hand through AnswerLast; otherwise each scene gets a real
  // list of its own.
  Ptr<TOperations> Operations;
  Ptr<IQ3XHelpService> Help;
};

}  // namespace q3x::main_scene_test
