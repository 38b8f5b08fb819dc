// The join-request scenes in a window under Xvfb, with a scripted attendee
// service, a simulated clock and the real bus.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Client/Src/Q3XUIModalityManager.h"
#include "Client/Src/UI/Scene/JoinRequest/Impl/Q3XJoinRequestScenesImpl.h"
#include "Client/Src/UI/Scene/Main/Q3XMainSceneControllerFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XAnonymousRequestStorage.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/RESTActivities.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::join_request_scenes_test {

namespace drv = ui::test;
using namespace rest_activities;
using EStatus = EQ3XWaitingForMeetingParticipationStatus;

// --- fakes ---------------------------------------------------------------------------

class TPoppingStage final : public test::TTestStageController {
 public:
  // Counts the call and hands back no scene. The tests read Pops to tell a scene that left once
  // from one that left twice or not at all.
  Ptr<IQ3XSceneController> PopScene() override {
    ++Pops;
    return nullptr;
  }
  int Pops = 0;
};

// Answers through the main-thread queue once started, or when AHeld is set
// once the test releases the answers held there.
class TQueuedOperation final : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  TQueuedOperation(IInterfacePtr AAnswer, std::vector<std::function<void()>>* AHeld)
      : FAnswer(std::move(AAnswer)), FHeld(AHeld) {}
  // The delivery is never run inside Start. It goes to the main-thread queue or to the held list,
  // so the caller gets its operation back before the observer hears anything.
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    // A local copy lets the lambda capture the answer itself instead of this, so a delivery that
    // is still waiting does not depend on the operation object being alive.
    IInterfacePtr answer = FAnswer;
    std::function<void()> deliver = [AObserver, answer] { AObserver->Update(answer); };
    if (FHeld)
      FHeld->push_back(std::move(deliver));
    else
      ForceQueue(std::move(deliver));
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  // Does nothing, so an unlinked operation still delivers its answer. The late-answer tests rely
  // on this: whatever ignores the answer must be in the controller, not in this fake.
  void Unlink() override {}

 private:
  IInterfacePtr FAnswer;
  // Not owned; points at TScript::Held, or is null for an answer that is queued at once. The
  // choice is fixed when the operation is created, so changing Hold later does not affect it.
  std::vector<std::function<void()>>* FHeld;
};

// Builds a failed answer. It is delivered through the same Update call as a good one, so the
// observer has to tell them apart by the interface the object offers.
IInterfacePtr WsError(const std::string& AMessage, int32_t ACode = -1) {
  return IInterfacePtr(Ptr<IQ3XWebServiceError>(
      Make<TQ3XWebServiceErrorImpl>(AMessage, "TestException", false, false, ACode)));
}

// Answer to GetWaitingRequestStatus, the poll of a guest. Its counterpart for a signed-in user is
// TMyStatus, which carries a different enum.
class TWaitingStatus final : public TInterfacedObject, public IQ3XWaitingRequestStatusResult {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWaitingRequestStatusResult)
  explicit TWaitingStatus(WaitingUserStatus AStatus) : FStatus(AStatus) {}
  WaitingUserStatus GetStatus() override { return FStatus; }

 private:
  WaitingUserStatus FStatus;
};

class TMyStatus final : public TInterfacedObject, public IQ3XMyStatusResult {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMyStatusResult)
  explicit TMyStatus(UserMeetingStatus AStatus) : FStatus(AStatus) {}
  UserMeetingStatus GetStatus() override { return FStatus; }

 private:
  UserMeetingStatus FStatus;
};

// Waiting and Mine return the plain interface pointer so that guest answers, signed-in answers and
// errors can stand in one Answers list.
IInterfacePtr Waiting(WaitingUserStatus AStatus) {
  return IInterfacePtr(MakeAs<IQ3XWaitingRequestStatusResult, TWaitingStatus>(AStatus));
}
IInterfacePtr Mine(UserMeetingStatus AStatus) {
  return IInterfacePtr(MakeAs<IQ3XMyStatusResult, TMyStatus>(AStatus));
}

// Fixed tokens that the guest join test looks for later: S1 has to turn up in the password and the
// meeting's token, and 900 as the refresh token's delay.
class TTokenResult final : public TInterfacedObject, public IQ3XUserTokenResult {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserTokenResult)
  std::string GetSessionToken() override { return "S1"; }
  int32_t GetSessionTokenExpiryDelay() override { return 300; }
  std::string GetRefreshToken() override { return "F1"; }
  int32_t GetRefreshTokenExpiryDelay() override { return 900; }
};

// Answer to a guest's join request. R1 is the request UID that the test then expects as login,
// email and stored request UID.
class TJoinResult final : public TInterfacedObject, public IQ3XAnonymousJoinMeetingResult {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnonymousJoinMeetingResult)
  std::string GetRequestUID() override { return "R1"; }
  Ptr<IQ3XUserTokenResult> GetUserToken() override { return MakeAs<IQ3XUserTokenResult, TTokenResult>(); }
};

// The calls made (with the simulated second they came at) and the answers
// given in turn, the last one again once the list is used up.
struct TScript {
  // Also serves as the position in Answers, so a test that cleared it would start again from the
  // first answer.
  std::vector<std::string> Calls;
  std::vector<IInterfacePtr> Answers;
  // Clock value taken in MakeScene. The seconds written into Calls count from here.
  int64_t Start = 0;
  // Answers wait here until Release when Hold is set.
  bool Hold = false;
  std::vector<std::function<void()>> Held;
  void Release() {
    // The list is emptied before its deliveries are queued, so a second Release cannot deliver the
    // same answer again. Nothing runs yet at this point; the caller has to drain the main-thread
    // queue afterwards.
    for (auto& deliver : std::exchange(Held, {})) ForceQueue(std::move(deliver));
  }
  // Common path of the scripted service calls: it records the call, picks the answer and wraps it
  // in an operation that delivers once started.
  Ptr<IQ3XAsyncServiceOperation> Next(const std::string& ACall) {
    // The clock counts units of 100 ns, so 10000000 make a second, and the division drops
    // fractions: a call at 5.9 s is written as "5s". The call must be recorded before the answer
    // is picked, because the index below needs a size of at least 1.
    Calls.push_back(std::to_string((ClockNow() - Start) / 10000000) + "s " + ACall);
    // With two answers, call 1 takes index min(1,2)-1 = 0, call 2 takes index 1, and call 3 takes
    // min(3,2)-1 = 1 again. An empty list gives an error answer, so a test that scripts nothing
    // still gets a reply.
    IInterfacePtr a = Answers.empty() ? WsError("none") : Answers[std::min(Calls.size(), Answers.size()) - 1];
    return MakeAs<IQ3XAsyncServiceOperation, TQueuedOperation>(a, Hold ? &Held : nullptr);
  }
};

// Only the two join calls and the two status polls are scripted. The other requests return no
// operation and leave no trace in Calls.
class TAttendeeService final : public TInterfacedObject, public IQ3XAsyncMeetingAttendeeService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingAttendeeService)
  explicit TAttendeeService(TScript* AScript) : FScript(AScript) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  Ptr<IQ3XAsyncServiceOperation> GetInfos(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetMeetingUID(const std::string&, const std::string&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> PostJoinMeeting(const std::string& AUID) override {
    return FScript->Next("PostJoinMeeting " + AUID);
  }
  Ptr<IQ3XAsyncServiceOperation> PostAnonymousJoinMeeting(const std::string& AUID,
                                                          const std::string& AName) override {
    return FScript->Next("PostAnonymousJoinMeeting " + AUID + " " + AName);
  }
  Ptr<IQ3XAsyncServiceOperation> PatchWaitingUserStatus(const std::string&, WaitingUserStatus,
                                                        const std::string&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> DeleteAttendees(const std::string&,
                                                 const std::vector<std::string>&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> PatchAttendeesStatus(const std::string&, UserMeetingStatus,
                                                      const std::vector<std::string>&) override {
    return nullptr;
  }
  Ptr<IQ3XAsyncServiceOperation> GetWaitingList(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetMyStatus(const std::string& AUID) override {
    return FScript->Next("GetMyStatus " + AUID);
  }
  Ptr<IQ3XAsyncServiceOperation> GetWaitingRequestStatus(const std::string& AUID) override {
    return FScript->Next("GetWaitingRequestStatus " + AUID);
  }
  Ptr<IQ3XAsyncServiceOperation> GetUserMe() override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetUserMeFeatures() override { return nullptr; }

 private:
  // Not owned. The script is a fixture member declared before Controller, so it is destroyed after
  // the fixture's own reference to the controller that uses this service.
  TScript* FScript;
};

class TToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string& AScene, const IInterfacePtr& AModel, int ALifeTime) override {
    // Stays empty when the model offers no IQ3XProperties. The toast is then still recorded, with
    // nothing between the two bars, and a comparison with the expected text fails visibly.
    std::string message;
    if (const Ptr<IQ3XProperties> p = Query<IQ3XProperties>(AModel))
      message = p->GetParam(RawByteString(std::string("Message"))).ToString();
    // Scene, message and lifetime are joined into one string so that a test checks all three, and
    // the number of toasts, with a single comparison.
    Shown.push_back(AScene + "|" + message + "|" + std::to_string(ALifeTime));
  }
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  std::vector<std::string> Shown;
};

class TWriter final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool) override { Lines.push_back(AValue); }
  // The prefix keeps an error from passing for normal output: "error not-connected-to-meeting"
  // does not equal the line the rejection tests expect.
  void WriteError(const std::string& AValue, bool) override { Lines.push_back("error " + AValue); }
  std::vector<std::string> Lines;
};

// Each prompt played, with the simulated second it started at.
class TPlayer final : public TInterfacedObject, public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayer)
  explicit TPlayer(int64_t AStart) : FStart(AStart) {}
  void Play(const std::string& AFileName, bool, int32_t) override {
    // Stamped with the time of the Play call, which lets a test prove that one prompt waited for
    // another and not merely that both were played.
    Played.push_back(std::to_string((ClockNow() - FStart) / 10000000) + "s " + AFileName);
  }
  void Stop() override {}
  std::vector<std::string> Played;

 private:
  int64_t FStart;
};

// The push channel, up or down.
class TPushComMgr final : public main_scene_test::TComMgr {
 public:
  // Reads the flag on each call, so a test can take the channel down in the middle of a scene.
  bool IsWebSocketEnable() override { return Up; }
  bool Up = false;
};

// An activity event of the push channel: a meeting activity of AType for
// AMeeting, or a message activity when AMessage.
IInterfacePtr Event(const std::string& AMeeting, const std::string& AType, bool AMessage = false) {
  // For a message activity AMeeting and AType are left out of the data. Such an event therefore
  // differs from an approval in kind as well as in content.
  const std::string data = AMessage
                               ? R"({"type":"NEW","conversationId":7,"messageId":1,"conversationName":"c",)"
                                 R"("sender":{"email":"e@x","fullName":"E"},"message":"hi"})"
                               : R"({"type":")" + AType + R"(","id":1,"uniqueId":")" + AMeeting +
                                     R"(","subject":"S","creator":{"email":"a@x","fullName":"A"},)"
                                     R"("startDate":"2025-03-07T09:00:00.000Z"})";
  // The parentheses around the choice of type are needed because + binds tighter than ?:. The data
  // object closes itself, and the final brace added after it closes the activity.
  return IInterfacePtr(TActivity::Deserialize(
      std::string(R"({"activityUID":"a1","entityUID":"e1","type":")") + (AMessage ? "MESSAGE" : "MEETING") +
      R"(","creationDatetime":"2025-03-07T09:00:00.000Z",)"
      R"("readDatetime":null,"data":)" +
      data + "}"));
}
const char* const KApproved = "ATTENDEE_REQUEST_APPROVED";
const char* const KRejected = "ATTENDEE_REQUEST_REJECTED";

// --- fixture -------------------------------------------------------------------------

// 14:02:30 on 7 March 2025 when the scene starts; the wall clock follows
// the simulated one.
const TDateTime KStartWall = EncodeDateTime(2025, 3, 7, 14, 2, 30, 0);

class WaitingSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body but still run TearDown, which is why
    // TearDown must cope with a Controller that was never made.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    // Set before any scene is built, because the tests compare label texts with their English
    // wording.
    SetLanguage(wlEn);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(0, 0, 700, 760);
    Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    Writer = Make<TWriter>();
    // Registered under the context ID so that the controller finds the writer through the
    // application context, while the test keeps its own typed pointer to read Lines.
    Context->AddContextObject(cCtxOutputWriter, IInterfacePtr(Ptr<IQ3XOutputWriter>(Writer)));
    Modalities = MakeAs<IQ3XUIModalityManager, TQ3XUIModalityManager>();
    Context->AddContextObject(cCtxModalityManager, IInterfacePtr(Modalities));
  }
  void TearDown() override {
    // Null if no scene was made, and already finalized in tests that shut the scene down
    // themselves; both cases are passed over.
    if (Controller && !Controller->IsFinalized()) Controller->Finalize();
    Controller = nullptr;
    // Runs deliveries that are still queued while the fixture's members exist, so that none is
    // left over for the next test.
    Drain();
  }

  // A waiting scene for meeting M1 starting AStartInSeconds after the
  // scene's start, a guest's when AGuest.
  void MakeScene(bool AGuest, int AStartInSeconds = 150) {
    Script.Start = ClockNow();
    // A local copy for the LocalNow lambda below, which captures it by value and so keeps the
    // start of its own scene even if MakeScene is called again.
    const int64_t start = ClockNow();
    auto listing = Make<TQ3XMeetingListingInfosImpl>();
    listing->SetSubject("Weekly <b>review</b>");
    listing->SetCreatorEmail("host@example.org");
    // 150 seconds after 14:02:30 is 14:05:00, shown as 02:05 PM. A negative value puts the start
    // in the past: -60 gives 14:01:30, a meeting that has already begun when the scene opens.
    listing->SetStartDate(MSecsToDateTime(DateTimeToMSecs(KStartWall) + AStartInSeconds * 1000LL));
    // The kind of connect infos is what makes the scene a guest's or a signed-in user's. The
    // meeting and request UIDs below are set for both, though a guest is polled by R1 and a
    // signed-in user by M1.
    Ptr<IQ3XMeetingConnectInfos> mci = AGuest ? TQ3XJsonMeetingConnectInfos::CreateAnonymous("https://a")
                                              : TQ3XJsonMeetingConnectInfos::Create("https://a", "M1");
    mci->SetMeetingUID("M1");
    mci->SetRequestUID("R1");
    Infos = Make<TQ3XWaitingForMeetingParticipationSceneInfos>(
        CreateConnectInfos(), mci, Ptr<IQ3XMeetingListingInfos>(listing),
        [this](const Ptr<IQ3XSceneController>&) {
          // Keeps the second of each completion in a list, so that a repeated completion shows as
          // an extra entry instead of overwriting the first.
          Completions.push_back((ClockNow() - Script.Start) / 10000000);
        });
    View = TInterfacedFrame::Create<TQ3XWaitingForMeetingParticipationFmxSceneView>();
    Player = Make<TPlayer>(start);
    TQ3XWaitingForMeetingParticipationArgs a;
    a.StageController = Ptr<IQ3XStageController>(Stage);
    a.View = Ptr<IQ3XWaitingForMeetingParticipationView>(View);
    a.SceneInfos = Ptr<IQ3XWaitingForMeetingParticipationSceneInfos>(Infos);
    a.PendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
    a.MeetingAttendeeService = MakeAs<IQ3XAsyncMeetingAttendeeService, TAttendeeService>(&Script);
    a.Bus = Bus;
    a.NotificationManager = Ptr<IQ3XUINotificationManager>(Toasts);
    a.PropertiesFactory = MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>();
    a.QMDSComMgr = Ptr<IQ3XQMDSComMgr>(ComMgr);
    a.WavePlayer = Ptr<IQ3XSimpleWavePlayer>(Player);
    a.ApplicationContext = Context;
    a.SoundsFolder = "/prompts/";
    a.LocalNow = [start] {
      // Turns 100 ns units into milliseconds: after 5 simulated seconds 50000000 / 10000 = 5000
      // ms, which gives 14:02:35. The countdown thus moves only as the test moves the clock.
      return MSecsToDateTime(DateTimeToMSecs(KStartWall) + (ClockNow() - start) / 10000);
    };
    Controller = Make<TQ3XWaitingForMeetingParticipationController>(a);
    // View and controller are tied together before Initialize, so the view already has its
    // controller when the scene is set up and shown.
    View->SetController(Ptr<IQ3XWaitingForMeetingParticipationController>(Controller));
    Controller->Initialize();
    View->setParent(FForm.get());
    View->setAlign(ui::Align::Client);
    FForm->show();
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  static void Drain() {
    // Repeats until a pass finds nothing, since a delivered answer may itself queue further work.
    while (ProcessMainThreadQueue() > 0) {
    }
  }
  // Moves the clock on by whole seconds, running what each second queued.
  void Seconds(test::TSimulatedTime& ATime, int ACount) {
    for (int i = 0; i < ACount; ++i) {
      // One second at a time with a drain after each, so an answer asked for at 5 s is handled
      // before the clock reaches 6 s. The stamps in Calls, Played and Completions depend on this.
      ATime->Advance(1000);
      Drain();
    }
  }
  void Push(const IInterfacePtr& AEvent) {
    // Sent on the bus channel itself, not through ComMgr, so an event can be delivered even while
    // the fake reports the push channel as down.
    Bus->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, AEvent);
    Drain();
  }
  std::string Text(const std::string& AName) { return drv::Find<ui::Label>(*View, AName)->text(); }
  bool Shown(const std::string& AName) { return drv::Find<ui::Control>(*View, AName)->visible(); }

  TStringsModule FStrings;
  std::unique_ptr<ui::Form> FForm;
  Ptr<IQ3XApplicationContext> Context;
  Ptr<TWriter> Writer;
  Ptr<IQ3XUIModalityManager> Modalities;
  Ptr<TPoppingStage> Stage = Make<TPoppingStage>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TToasts> Toasts = Make<TToasts>();
  Ptr<TPushComMgr> ComMgr = Make<TPushComMgr>();
  // Must stay above Controller: members are destroyed in reverse order, and the attendee service
  // holds a bare pointer to the script.
  TScript Script;
  Ptr<TPlayer> Player;
  Ptr<TQ3XWaitingForMeetingParticipationSceneInfos> Infos;
  TQ3XWaitingForMeetingParticipationFmxSceneView* View = nullptr;
  Ptr<TQ3XWaitingForMeetingParticipationController> Controller;
  std::vector<int64_t> Completions;
};

TEST_F(WaitingSceneTest, AGuestIsPolledAndAnEarlyApprovalCountsDownToOneCompletion) {
  test::TSimulatedTime time;
  // Polls come every 5 seconds, so the guest is still pending at 5 s and approved at 10 s, with
  // 140 s to go until the meeting starts.
  Script.Answers = {Waiting(WaitingUserStatus::PENDING), Waiting(WaitingUserStatus::APPROVED)};
  MakeScene(true);
  EXPECT_EQ(Text("titleLbl"), "Please wait");
  // The tags appear as typed: the subject is shown as text and not read as markup.
  EXPECT_EQ(Text("Subject"), "Weekly <b>review</b>");
  EXPECT_EQ(Text("Creator"), "host@example.org");
  EXPECT_EQ(Text("Date"), "Mar 7, 2025 02:05 PM");
  EXPECT_TRUE(Shown("AnonymousLayout"));
  EXPECT_FALSE(Shown("RegisteredLayout"));
  EXPECT_FALSE(Shown("WaitingMsgLabel"));

  Seconds(time, 10);
  EXPECT_EQ(Script.Calls,
            (std::vector<std::string>{"5s GetWaitingRequestStatus R1", "10s GetWaitingRequestStatus R1"}));
  EXPECT_EQ(Controller->GetStatus(), EStatus::approved);
  EXPECT_EQ(Toasts->Shown,
            std::vector<std::string>{
                "informationNotificationScene|Your request to attend the meeting has been accepted|12500"});
  // The first countdown tick, one second after the approval: 139 s left.
  Seconds(time, 1);
  // The label texts are checked only after this tick. 150 - 11 = 139 seconds remain, which is 2
  // min 19.
  EXPECT_EQ(Text("AnonymousLabel"), "Participation request accepted.");
  EXPECT_TRUE(Shown("WaitingMsgLabel"));
  EXPECT_EQ(Text("WaitingMsgLabel"), "The meeting has not started yet, you will join it in 2 min 19.");
  // A pushed approval racing the poll changes nothing.
  Push(Event("M1", KApproved));
  EXPECT_EQ(Toasts->Shown.size(), 1u);
  // Runs to 151 s, one second past the start of the meeting, so a second completion on the next
  // tick would be caught too.
  Seconds(time, 140);
  EXPECT_EQ(Completions, std::vector<int64_t>{150});
  EXPECT_EQ(Script.Calls.size(), 2u) << "no poll after the approval";
  EXPECT_TRUE(Writer->Lines.empty());
}

TEST(WaitingRemainingTimeTest, WordsTheTimeLeft) {
  TStringsModule strings;
  ASSERT_TRUE(strings.DataModuleCreate());
  SetLanguage(wlEn);
  // Covers the edges of the wording: 149 is 2 * 60 + 29, a full minute drops its seconds, anything
  // below a minute drops the minutes, and zero still gives a text.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {149, "2 min 29"}, {150, "2 min 30"}, {120, "2 min"}, {59, "59 sec"}, {45, "45 sec"}, {0, "0 sec"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(WaitingRemainingTimeText(seconds), text) << seconds;
}

TEST_F(WaitingSceneTest, ARejectionEndsThePollingOnceAndLeavesTheScene) {
  test::TSimulatedTime time;
  Script.Answers = {Waiting(WaitingUserStatus::REJECTED)};
  MakeScene(true);
  Seconds(time, 5);
  EXPECT_EQ(Controller->GetStatus(), EStatus::rejected);
  EXPECT_EQ(Writer->Lines, std::vector<std::string>{"not-connected-to-meeting"});
  EXPECT_EQ(Toasts->Shown,
            std::vector<std::string>{
                "informationNotificationScene|Your request to join the meeting has been declined|12500"});
  EXPECT_EQ(Stage->Pops, 1);
  // Once rejected, the scene must ignore pushed events of both kinds. A late approval may neither
  // undo the rejection nor complete the scene.
  Push(Event("M1", KRejected));
  Push(Event("M1", KApproved));
  // Long enough for the polls at 10, 15, 20 and 25 s, had the rejection not stopped them.
  Seconds(time, 20);
  EXPECT_EQ(Script.Calls.size(), 1u);
  EXPECT_EQ(Writer->Lines.size(), 1u);
  EXPECT_EQ(Toasts->Shown.size(), 1u);
  EXPECT_EQ(Stage->Pops, 1);
  EXPECT_TRUE(Completions.empty());
}

TEST_F(WaitingSceneTest, ASignedInUserWaitsForThePushChannelAndIsPolledWhenItIsDown) {
  test::TSimulatedTime time;
  // While the push channel is up a signed-in user is not polled: the 12 seconds below pass the
  // marks at 5 and 10 s without a call.
  ComMgr->Up = true;
  Script.Answers = {Mine(UserMeetingStatus::WAITING)};
  MakeScene(false, -60);
  EXPECT_EQ(Text("titleLbl"), "Your request has been sent");
  EXPECT_TRUE(Shown("RegisteredLayout"));
  EXPECT_FALSE(Shown("AnonymousLayout"));
  Seconds(time, 12);
  EXPECT_TRUE(Script.Calls.empty());
  // Events of another meeting, another kind or another type.
  Push(Event("M2", KApproved));
  // Differs only in case, so meeting UIDs have to be compared exactly.
  Push(Event("m1", KApproved));
  Push(Event("M1", "ATTENDEE_REQUEST"));
  Push(Event("M1", KApproved, true));
  // An event that would otherwise match, sent on a different channel; only the activity channel
  // counts.
  Bus->Send("another.channel", Event("M1", KApproved));
  Drain();
  EXPECT_EQ(Controller->GetStatus(), EStatus::none);

  // The channel goes down at 12 s and the poll comes at 15 s, not 17. The 5-second rhythm runs on
  // from the scene's start, and the channel's state is looked at when each poll is due.
  ComMgr->Up = false;
  Seconds(time, 3);
  EXPECT_EQ(Script.Calls, std::vector<std::string>{"15s GetMyStatus M1"});
  EXPECT_EQ(Controller->GetStatus(), EStatus::none) << "WAITING keeps waiting";
  // The meeting has begun: the approval completes at once, and only once.
  Push(Event("M1", KApproved));
  Push(Event("M1", KApproved));
  EXPECT_EQ(Completions, std::vector<int64_t>{15});
  EXPECT_TRUE(Toasts->Shown.empty()) << "no toast for a signed-in user";
  // Passes the marks at 20 and 25 s with the channel still down, which shows that it was the
  // approval that ended the polling.
  Seconds(time, 10);
  EXPECT_EQ(Script.Calls.size(), 1u);
}

TEST_F(WaitingSceneTest, MyStatusNoneCountsAsARejection) {
  test::TSimulatedTime time;
  // ComMgr starts with the channel down, so this signed-in user is polled at 5 s without further
  // setup. NONE is treated like a refusal, unlike WAITING, which keeps the scene open.
  Script.Answers = {Mine(UserMeetingStatus::NONE)};
  MakeScene(false);
  Seconds(time, 5);
  EXPECT_EQ(Controller->GetStatus(), EStatus::rejected);
  EXPECT_EQ(Writer->Lines, std::vector<std::string>{"not-connected-to-meeting"});
  EXPECT_EQ(Stage->Pops, 1);
}

TEST_F(WaitingSceneTest, APollErrorShowsAsTextAndClearsWithTheNextAnswer) {
  test::TSimulatedTime time;
  // An error does not end the polling: the next request goes out at 10 s, and its PENDING answer
  // clears the message although the status has not changed.
  Script.Answers = {WsError("<b>busy</b>"), Waiting(WaitingUserStatus::PENDING)};
  MakeScene(true);
  EXPECT_FALSE(Shown("bottomLayout"));
  Seconds(time, 5);
  EXPECT_TRUE(Shown("bottomLayout"));
  // Searches for the message rather than comparing the whole label, and expects its tags to be
  // shown literally.
  EXPECT_NE(Text("Errorlabel").find("<b>busy</b>"), std::string::npos) << Text("Errorlabel");
  Seconds(time, 5);
  EXPECT_FALSE(Shown("bottomLayout"));
  EXPECT_EQ(Text("Errorlabel"), "");
}

TEST_F(WaitingSceneTest, ALateAnswerAfterTheSceneLeftChangesNothing) {
  test::TSimulatedTime time;
  // A rejection is the telling answer here: if it were handled it would write a line, show a
  // toast, set the status and pop the scene again, and each of these is checked.
  Script.Answers = {Waiting(WaitingUserStatus::REJECTED)};
  // Held, so that no turn of the main loop can deliver it before the close.
  Script.Hold = true;
  MakeScene(true);
  time->Advance(5000);  // the poll starts; its answer is held
  ASSERT_EQ(Script.Calls.size(), 1u);
  // Close accounts for the single pop. The answer is released only after Finalize, when the
  // controller must no longer act on it.
  Controller->Close();
  Controller->Finalize();
  Script.Release();
  Drain();
  EXPECT_EQ(Controller->GetStatus(), EStatus::none);
  EXPECT_TRUE(Writer->Lines.empty());
  EXPECT_TRUE(Toasts->Shown.empty());
  EXPECT_EQ(Stage->Pops, 1) << "the close, and no pop of a rejection";
  Push(Event("M1", KApproved));
  EXPECT_TRUE(Completions.empty());
}

TEST_F(WaitingSceneTest, PromptsPlayOnlyWithTheAuditionModalityOneAfterTheOther) {
  // Both rounds run in one fixture and share its form, bus and script, while MakeScene gives each
  // round its own view, player and controller.
  for (bool audition : {false, true}) {
    SCOPED_TRACE(audition ? "audition" : "vision only");
    test::TSimulatedTime time;
    Modalities->SetUIModality(audition
                                  ? TQ3XUIModalities{TQ3XUIModality::uimVision, TQ3XUIModality::uimAudition}
                                  : TQ3XUIModalities{TQ3XUIModality::uimVision});
    Script.Answers = {Waiting(WaitingUserStatus::PENDING)};
    // The meeting has already begun, so the approval pushed at 1 s completes the scene at once.
    // The second prompt must be played even so.
    MakeScene(true, -10);
    Controller->Activate();
    Seconds(time, 1);
    Push(Event("M1", KApproved));
    Seconds(time, 8);
    // The approval arrives at 1 s but its prompt starts only at 6 s, since it waits for the first
    // one to end. Nine simulated seconds are enough to see both.
    EXPECT_EQ(Player->Played, audition
                                  ? (std::vector<std::string>{"0s /prompts/sipin_en_waiting_confirmation.wav",
                                                              "6s /prompts/sipin_en_request_approved.wav"})
                                  : std::vector<std::string>{});
    // The first scene is shut down before the next is built on the same bus, so that the second
    // round's events are not also handled by the old controller.
    Controller->Finalize();
    Controller = nullptr;
    Completions.clear();
  }
}

TEST_F(WaitingSceneTest, CloseThisWindowPopsTheScene) {
  test::TSimulatedTime time;
  MakeScene(false);
  drv::Click(*drv::Find<ui::Button>(*View, "CloseButton"));
  // The click takes effect through the main loop, so the test pumps until the pop is seen instead
  // of checking straight after the click. The simulated clock is not moved, so no poll comes in
  // between.
  EXPECT_TRUE(drv::PumpUntil([&] {
    Drain();
    return Stage->Pops == 1;
  }));
}

// --- the join request ------------------------------------------------------------------

class TTokenManager final : public main_scene_test::TTokens {
 public:
  // Keeps the callback without calling it. The test decides when the token manager is ready and
  // can look at the state before and after.
  void StartManage(const IQ3XUserTokenPtr& AUserToken, bool, bool AIsAnonymous,
                   TQ3XTokenManagerUpdateCallBack ACallBack) override {
    Token = AUserToken;
    Anonymous = AIsAnonymous;
    CallBack = std::move(ACallBack);
  }
  IQ3XUserTokenPtr Token;
  bool Anonymous = false;
  TQ3XTokenManagerUpdateCallBack CallBack;
};

class TRouting final : public main_scene_test::TRouter {
 public:
  void RoutAskToWaitingForMeetingParticipation(
      const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
      const Ptr<IQ3XAskForMeetingParticipationSceneInfos>&) override {
    // Counts the moves to the waiting scene, the last step of a successful request.
    ++Waits;
  }
  int Waits = 0;
};

class TStorage final : public TInterfacedObject, public IQ3XAnonymousRequestStorage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnonymousRequestStorage)
  Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos(const std::string&, const std::string&) override {
    return nullptr;
  }
  void AddMeetingConnectInfos(const std::string& AAddress,
                              const Ptr<IQ3XMeetingConnectInfos>& Value) override {
    // The UIDs are read at the moment of storing, so the entry ends in R1 only if the controller
    // has set the request UID on the meeting before adding it.
    Added.push_back(AAddress + " " + Value->GetMeetingUID() + " " + Value->GetRequestUID());
  }
  std::vector<std::string> Added;
};

class AskSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(0, 0, 700, 760);
    // Routing and storage provider are set through free functions and not passed to the
    // controller, so they have to be in place before a scene is made and must be reset afterwards.
    SetSceneRouting(Ptr<IQ3XSceneRouting>(Routing));
    SetAnonymousRequestStorageProvider(
        [this](const Ptr<IQ3XApplicationContext>&) { return Ptr<IQ3XAnonymousRequestStorage>(Storage); });
  }
  void TearDown() override {
    if (Controller && !Controller->IsFinalized()) Controller->Finalize();
    Controller = nullptr;
    SetSceneRouting(nullptr);
    // The provider's lambda captures this fixture and must not stay installed once the fixture is
    // gone.
    SetAnonymousRequestStorageProvider(nullptr);
    while (ProcessMainThreadQueue() > 0) {
    }
  }
  void MakeScene(bool AGuest, bool AAutoSend) {
    Script.Start = ClockNow();
    // Answers are held in each of these tests, so the state between sending and answering can be
    // checked. A test must call Release and then Drain to let the reply through.
    Script.Hold = true;
    ConnectInfos = CreateConnectInfos();
    ConnectInfos->SetQMDSAddress("https://a/meet/");
    Meeting = AGuest ? TQ3XJsonMeetingConnectInfos::CreateAnonymous("https://a/meet/")
                     : TQ3XJsonMeetingConnectInfos::Create("https://a/meet/", "M1");
    Meeting->SetMeetingUID("M1");
    // The name holds a two-byte UTF-8 letter, which must reach the service call and the connect
    // infos unchanged.
    Meeting->SetFullname("Zo\xC3\xAB");
    auto infos = MakeAs<IQ3XAskForMeetingParticipationSceneInfos, TQ3XAskForMeetingParticipationSceneInfos>(
        ConnectInfos, AAutoSend, Meeting, MakeAs<IQ3XMeetingListingInfos, TQ3XMeetingListingInfosImpl>(),
        nullptr);
    View = TInterfacedFrame::Create<TQ3XAskForMeetingParticipationFmxSceneView>();
    Controller = Make<TQ3XAskForMeetingParticipationController>(
        Ptr<IQ3XStageController>(Stage), Ptr<IQ3XAskForMeetingParticipationView>(View), infos,
        MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>(),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        MakeAs<IQ3XAsyncMeetingAttendeeService, TAttendeeService>(&Script),
        MakeAs<IQ3XBus, TQ3XBusSimpleImpl>(), Ptr<IQ3XTokenManager>(Tokens));
    View->SetController(Ptr<IQ3XAskForMeetingParticipationController>(Controller));
    // With AAutoSend the request goes out without a click and is already in Calls, stamped 0s,
    // when MakeScene returns.
    Controller->Initialize();
    View->setParent(FForm.get());
    View->setAlign(ui::Align::Client);
    FForm->show();
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  static void Drain() {
    while (ProcessMainThreadQueue() > 0) {
    }
  }
  bool Shown(const std::string& AName) { return drv::Find<ui::Control>(*View, AName)->visible(); }

  TStringsModule FStrings;
  std::unique_ptr<ui::Form> FForm;
  Ptr<TPoppingStage> Stage = Make<TPoppingStage>();
  Ptr<TRouting> Routing = Make<TRouting>();
  Ptr<TStorage> Storage = Make<TStorage>();
  Ptr<TTokenManager> Tokens = Make<TTokenManager>();
  TScript Script;
  Ptr<IQ3XConnectInfos> ConnectInfos;
  Ptr<IQ3XMeetingConnectInfos> Meeting;
  TQ3XAskForMeetingParticipationFmxSceneView* View = nullptr;
  Ptr<TQ3XAskForMeetingParticipationController> Controller;
};

TEST_F(AskSceneTest, AGuestAutoSendShowsOnlyTheBusyIndicatorAndHandsOverAfterTheTokenManager) {
  // Starts before the scene is made, so what is logged while building and sending is checked as
  // well.
  test::TLogCapture log;
  Script.Answers = {IInterfacePtr(MakeAs<IQ3XAnonymousJoinMeetingResult, TJoinResult>())};
  MakeScene(true, true);
  EXPECT_TRUE(Shown("WaitingAni"));
  EXPECT_FALSE(Shown("VertScrollBox"));
  EXPECT_EQ(Script.Calls, std::vector<std::string>{"0s PostAnonymousJoinMeeting M1 Zo\xC3\xAB"});
  Script.Release();
  Drain();
  // A guest has no account, so the request UID stands in as login and email, and the password is
  // made of a fixed prefix and the session token from the answer.
  EXPECT_EQ(ConnectInfos->GetLogin(), "R1");
  EXPECT_EQ(ConnectInfos->GetEmail(), "R1");
  EXPECT_EQ(ConnectInfos->GetFullname(), "Zo\xC3\xAB");
  EXPECT_EQ(static_cast<std::string>(ConnectInfos->GetPassword()), "jwt_unauthenticated:S1");
  EXPECT_EQ(Meeting->GetRequestUID(), "R1");
  ASSERT_TRUE(Meeting->GetUserToken());
  EXPECT_EQ(Meeting->GetUserToken()->GetSessionToken(), "S1");
  EXPECT_EQ(Meeting->GetUserToken()->GetRefreshTokenExpiryDelay(), 900);
  EXPECT_EQ(Storage->Added, std::vector<std::string>{"https://a/meet/ M1 R1"});
  EXPECT_TRUE(Tokens->Anonymous);
  EXPECT_EQ(Routing->Waits, 0) << "not before the token manager's callback";
  ASSERT_TRUE(Tokens->CallBack);
  // Stands for the token manager reporting that it is ready. Only this call lets the controller
  // move on to the waiting scene.
  Tokens->CallBack();
  EXPECT_EQ(Routing->Waits, 1);
  // The session token is now part of the password, so neither it nor the password's prefix may
  // appear in any captured log line.
  for (const std::string& line : log->Texts()) {
    EXPECT_EQ(line.find("S1"), std::string::npos) << line;
    EXPECT_EQ(line.find("jwt_unauthenticated:"), std::string::npos) << line;
  }
}

TEST_F(AskSceneTest, ASignedInUserSendsWithTheButtonAndMaySendAgainAfterAnError) {
  Script.Answers = {WsError("<i>refused</i>"),
                    IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>())};
  MakeScene(false, false);
  EXPECT_TRUE(Shown("MeetingInfosPanel"));
  EXPECT_TRUE(Script.Calls.empty());
  drv::Click(*drv::Find<ui::Button>(*View, "SendButton"));
  // The wait is needed before Release: the click is handled by the main loop, and releasing before
  // the request was made would find nothing held.
  ASSERT_TRUE(drv::PumpUntil([&] { return !Script.Calls.empty(); }));
  Script.Release();
  Drain();
  EXPECT_EQ(Script.Calls, std::vector<std::string>{"0s PostJoinMeeting M1"});
  EXPECT_TRUE(Shown("bottomLayout"));
  EXPECT_NE(drv::Find<ui::Label>(*View, "Errorlabel")->text().find("<i>refused</i>"), std::string::npos);
  // Called directly instead of through the button. That it leads to a second call shows that the
  // error has ended the first request and a new one may be sent.
  Controller->SendRequest();
  Script.Release();
  Drain();
  EXPECT_EQ(Script.Calls.size(), 2u);
  EXPECT_FALSE(Shown("bottomLayout"));
  EXPECT_EQ(Routing->Waits, 1);
  // A signed-in user's success brings no new token, so the token manager is not started and the
  // hand-over follows straight from the answer.
  EXPECT_TRUE(Tokens->CallBack == nullptr);
}

TEST_F(AskSceneTest, ALateAnswerAfterCancelChangesNothing) {
  Script.Answers = {IInterfacePtr(MakeAs<IQ3XAnonymousJoinMeetingResult, TJoinResult>())};
  MakeScene(true, true);
  // The request is already on its way and its answer held. Cancel pops the scene once, and the
  // join result released later must not reach the storage, the connect infos, the token manager or
  // the routing.
  Controller->Cancel();
  EXPECT_EQ(Stage->Pops, 1);
  Controller->Finalize();
  Script.Release();
  Drain();
  EXPECT_TRUE(Storage->Added.empty());
  EXPECT_EQ(ConnectInfos->GetLogin(), "");
  EXPECT_TRUE(Tokens->CallBack == nullptr);
  EXPECT_EQ(Routing->Waits, 0);
}

}  // namespace q3x::join_request_scenes_test
