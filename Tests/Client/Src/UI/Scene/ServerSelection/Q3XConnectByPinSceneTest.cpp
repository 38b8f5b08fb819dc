// The connect-by-PIN scene and the meeting disconnection scene on real views
// under Xvfb, with scripted web services, a recording wave player and the
// placeholder meeting connection service; timed steps on the simulated
// clock.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectByPinSceneImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XMeetingDisconnectionSceneImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"
#include "WebServices/impl/RESTMeetingAttendeeImpl.h"

namespace q3x::connect_by_pin_test {

namespace drv = ui::test;

// --- fakes ---------------------------------------------------------------------------

struct TStageCall {
  // Op names the stage method that was called, Scene is empty for the pops, and Model holds the
  // model's text when it was a string.
  std::string Op, Scene, Model;
};

// Stands in for both stages of the scene. A request is written down and no scene is made, so a
// test reads Calls to see which scene change was asked for, in which order and with which model.
class TRecordingStage final : public test::TTestStageController {
 public:
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    return Record("push", AName, AModel);
  }
  Ptr<IQ3XSceneController> PopScene() override { return Record("pop", "", nullptr); }
  Ptr<IQ3XSceneController> PopToFirst() override { return Record("popToFirst", "", nullptr); }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                         bool) override {
    return Record("popAllAndPush", AName, AModel);
  }
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                             bool) override {
    return Record("popToFirstAndPush", AName, AModel);
  }
  std::vector<TStageCall> Calls;

 private:
  Ptr<IQ3XSceneController> Record(const std::string& AOp, const std::string& AScene,
                                  const IInterfacePtr& AModel) {
    // The pops hand in a null model and a push may carry one that is not a string, so the text is
    // tested before it is read. Both are recorded with an empty Model.
    Ptr<IQ3XString> text = Query<IQ3XString>(AModel);
    Calls.push_back({AOp, AScene, text ? text->GetValue() : std::string()});
    return nullptr;
  }
};

// Answers through the main-thread queue once started.
class TScriptedOperation final : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  explicit TScriptedOperation(IInterfacePtr AAnswer) : FAnswer(std::move(AAnswer)) {}
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    // The closure takes its own reference to the answer and does not touch this object, so the
    // operation may be released before the queue runs.
    IInterfacePtr answer = FAnswer;
    // Queueing keeps the observer from being called inside Start, while the caller is still
    // storing the returned operation. Nothing arrives until the main-thread queue is run, which is
    // why the tests call Drain.
    ForceQueue([AObserver, answer] { AObserver->Update(answer); });
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  // Does not withdraw an answer: one that Start has already queued still reaches its observer.
  void Unlink() override {}

 private:
  IInterfacePtr FAnswer;
};

// The message is "refused" whatever the code, so when a test sees different error labels for 1002
// and 1008, the scene must have chosen them by the code.
IInterfacePtr WsError(int32_t ACode) {
  return IInterfacePtr(Ptr<IQ3XWebServiceError>(
      Make<TQ3XWebServiceErrorImpl>("refused", "TestException", false, false, ACode)));
}

// A successful lookup of one fixed meeting. Only the state varies, and the UID given here comes
// back in the expected "GetInfos 3fa2" and "AsyncConnect(3fa2, 4)".
class TUIDResult final : public TInterfacedObject, public IQ3XExtendedMeetingUIDResult {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExtendedMeetingUIDResult)
  explicit TUIDResult(MeetingState AState) : FState(AState) {}
  std::string GetUID() override { return "3fa2"; }
  std::string GetSubject() override { return "Weekly"; }
  TDateTime GetStartDateTime() override { return TDateTime(46000.5); }
  std::string GetCreatorEmail() override { return "host@private.example"; }
  MeetingState GetState() override { return FState; }

 private:
  MeetingState FState;
};

// The meeting lookups asked and the answers given in turn (the last one
// again once the list is used up).
struct TLookupScript {
  std::vector<std::string> Calls;
  std::vector<IInterfacePtr> Answers;
  Ptr<IQ3XAsyncServiceOperation> Next(const std::string& ACall) {
    // The call is recorded before the answer is picked, because the index below is taken from the
    // number of calls including this one.
    Calls.push_back(ACall);
    // With three answers, calls one to three get indexes 0, 1 and 2, and a fourth gets min(4, 3) -
    // 1 = 2, the last one again. An empty list gives an error with code -1, so an unscripted
    // lookup fails instead of reading outside the vector.
    IInterfacePtr a = Answers.empty() ? WsError(-1) : Answers[std::min(Calls.size(), Answers.size()) - 1];
    return MakeAs<IQ3XAsyncServiceOperation, TScriptedOperation>(a);
  }
};

// The lookups for the meeting's UID, its infos and the user's features share one script, so their
// answers must be listed in the order in which the scene asks. The other requests are not recorded
// and return no operation.
class TFakeAttendeeService final : public TInterfacedObject, public IQ3XAsyncMeetingAttendeeService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingAttendeeService)
  explicit TFakeAttendeeService(TLookupScript* AScript) : FScript(AScript) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  Ptr<IQ3XAsyncServiceOperation> GetInfos(const std::string& AUID) override {
    return FScript->Next("GetInfos " + AUID);
  }
  Ptr<IQ3XAsyncServiceOperation> GetMeetingUID(const std::string& AID, const std::string& APin) override {
    return FScript->Next("GetMeetingUID " + AID + " " + APin);
  }
  Ptr<IQ3XAsyncServiceOperation> PostJoinMeeting(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> PostAnonymousJoinMeeting(const std::string&, const std::string&) override {
    return nullptr;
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
  Ptr<IQ3XAsyncServiceOperation> GetMyStatus(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetWaitingRequestStatus(const std::string&) override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetUserMe() override { return nullptr; }
  Ptr<IQ3XAsyncServiceOperation> GetUserMeFeatures() override { return FScript->Next("GetUserMeFeatures"); }

 private:
  // Not owned. The script belongs to the fixture and has to outlive this service; a test may
  // refill it in place at any time, since it is read only when a lookup is made.
  TLookupScript* FScript;
};

// Each playback with the simulated time it started at (ms from the start).
class TRecordingPlayer final : public TInterfacedObject, public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayer)
  explicit TRecordingPlayer(int64_t AStart) : FStart(AStart) {}
  void Play(const std::string& AFileName, bool, int32_t) override {
    // Keeps the bare prompt name: 9 is the length of "sipin_en_", and the next statement cuts a
    // four-character extension, so a path ending in "sipin_en_welcome.wav" becomes "welcome". The
    // file name must contain that marker.
    const std::string word = AFileName.substr(AFileName.rfind("sipin_en_") + 9);
    // The clock counts ten million units to the second, and the division drops the rest, so a
    // prompt started 3.9 s after FStart is also listed as "3s".
    Played.push_back(std::to_string((ClockNow() - FStart) / 10000000) + "s " +
                     word.substr(0, word.size() - 4));
  }
  // Stops leave no trace, so Played tells when prompts began and not how long they lasted.
  void Stop() override {}
  std::vector<std::string> Played;

 private:
  int64_t FStart;
};

class TRecordingWriter final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool) override { Lines.push_back(AValue); }
  // The prefix keeps an error from matching a test that expects the same words as normal output.
  void WriteError(const std::string& AValue, bool) override { Lines.push_back("error " + AValue); }
  std::vector<std::string> Lines;
};

class TNoPops final : public TInterfacedObject, public IQ3XPopsEvaluator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPopsEvaluator)
  std::string GetPreferredPop() override { return {}; }
  void UpdatePops() override {}
  void WaitForUpdatePopsCompletion() override {}
  std::string GetReachablePop(const std::string&) override { return {}; }
};

// --- fixture -------------------------------------------------------------------------

class ConnectByPinSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp makes GoogleTest skip the test body but still run TearDown,
    // which therefore has to cope with members that were never filled.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    // The tests compare English label texts, and the recording player looks for the English prompt
    // files, so the language is fixed before a scene is made.
    SetLanguage(wlEn);
    // A launch link's record that nothing filled: in the headless mode the
    // scene takes the language of a filled one.
    detail::FinalizeApplicationParams();
    // Comes after the record of the test before has been dropped, so that no launch values are
    // carried from one test to the next.
    detail::InitializeApplicationParams();
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(0, 0, 700, 760);
    Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    Writer = Make<TRecordingWriter>();
    // The scene is not handed the writer or the modality manager directly. It gets the context, so
    // both must be registered there before the controller is made.
    Context->AddContextObject(cCtxOutputWriter, IInterfacePtr(Ptr<IQ3XOutputWriter>(Writer)));
    Modalities = MakeAs<IQ3XUIModalityManager, TQ3XUIModalityManager>();
    Context->AddContextObject(cCtxModalityManager, IInterfacePtr(Modalities));
    Service = Make<TQ3XMeetingConnectionServicePlaceholder>();
    Connector = Make<TQ3XMeetingConnectorPlaceholder>(nullptr, nullptr, nullptr);
    // Ties the two together: the scene is given only the service, while the tests raise connection
    // events on the connector.
    Service->SetMeetingConnector(Ptr<IQ3XMeetingConnector>(Connector));
  }
  void TearDown() override {
    // There is no controller when SetUp failed, and none in the disconnection tests, which use
    // this fixture without calling MakeScene.
    if (Controller) Controller->Finalize();
    Controller = nullptr;
    // View is a plain pointer that keeps nothing alive, so it is cleared along with the controller
    // that held the view.
    View = nullptr;
  }

  // A scene in or outside the headless mode, its view shown in the window.
  void MakeScene(bool ASilent) {
    // The view and the controller each take the mode separately; both must get the same ASilent.
    View = TInterfacedFrame::Create<TQ3XConnectByPinFmxSceneView>(MakeAs<IQ3XOSTools, test::TFakeOSTools>(),
                                                                  ASilent);
    // Sets the zero of the recorded times. A test that checks them creates its simulated time
    // before calling MakeScene, so that this reading already comes from the simulated clock.
    Player = Make<TRecordingPlayer>(ClockNow());
    TQ3XConnectByPinControllerArgs a;
    a.ApplicationContext = Context;
    a.StageController = Ptr<IQ3XStageController>(HostStage);
    a.ConnectByPinView = Ptr<IQ3XConnectByPinView>(View);
    // The two stages have separate recorders, so a test can tell a scene change in the main window
    // from one on the stage that hosts the scene.
    a.MainStageController = Ptr<IQ3XStageController>(MainStage);
    a.ConnectInfos = CreateConnectInfos();
    a.ConnectInfos->SetQMDSAddress("https://localhost:8443/meet/");
    a.PendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
    a.HelpService = MakeAs<IQ3XHelpService, TQ3XHelpService>();
    a.MeetingConnectionService = Ptr<IQ3XMeetingConnectionService>(Service);
    a.MeetingAttendeeService = MakeAs<IQ3XAsyncMeetingAttendeeService, TFakeAttendeeService>(&Script);
    a.PopsEvaluator = MakeAs<IQ3XPopsEvaluator, TNoPops>();
    a.VersionInfos = MakeAs<IQ3XVersionInfos, TQ3XVersionInfosImpl>(
        TQ3XProtocolVersion(), "", "", "", false, "", "", "", "Vexlo Test", true, true, "", "", false, 6);
    a.UserFeaturesManager = MakeAs<IQ3XUserFeaturesManager, TQ3XUserFeaturesManager>(false);
    a.SilentMode = ASilent;
    a.WavePlayer = Ptr<IQ3XSimpleWavePlayer>(Player);
    // Kept so that a test can read the login and password which the scene writes into this same
    // object while joining.
    ConnectInfos = a.ConnectInfos;
    Controller = Make<TQ3XConnectByPinController>(a);
    // The controller received its view in the arguments, and the view can only learn of its
    // controller once that exists. The link is closed before Initialize so that the view has a
    // controller from the start.
    View->SetController(Ptr<IQ3XConnectByPinController>(Controller));
    Controller->Initialize();
    View->setParent(FForm.get());
    View->setAlign(ui::Align::Client);
    FForm->show();
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  // Runs what the answers queued.
  static void Drain() {
    // One pass may not be enough: an answer that is delivered can start the next lookup, which
    // queues another answer. The loop ends when a pass has run nothing.
    while (ProcessMainThreadQueue() > 0) {
    }
  }
  void Keys(const std::string& AKeys) {
    // The keys go straight to the controller, and the queue is run only after the last one. In
    // "123#4242#" the final # starts the lookup, and its answer is handled in the Drain that
    // follows.
    for (char c : AKeys) Controller->EnterKey(static_cast<char32_t>(c));
    Drain();
  }
  std::string Fields() {
    // The ID's three parts and then the PIN: ten ID digits read "123|456|7890|4242", and "|||"
    // means that the four fields are empty.
    return View->Field(0)->text() + "|" + View->Field(1)->text() + "|" + View->Field(2)->text() + "|" +
           View->Field(3)->text();
  }
  std::string Error() { return drv::Find<ui::Label>(*View, "Errorlabel")->text(); }

  TStringsModule FStrings;
  std::unique_ptr<ui::Form> FForm;
  Ptr<IQ3XApplicationContext> Context;
  Ptr<TRecordingWriter> Writer;
  Ptr<IQ3XUIModalityManager> Modalities;
  Ptr<TQ3XMeetingConnectionServicePlaceholder> Service;
  Ptr<TQ3XMeetingConnectorPlaceholder> Connector;
  Ptr<TRecordingStage> HostStage = Make<TRecordingStage>();
  Ptr<TRecordingStage> MainStage = Make<TRecordingStage>();
  // Declared before Controller, so it is destroyed after it; the controller's attendee service
  // points into this script.
  TLookupScript Script;
  Ptr<TRecordingPlayer> Player;
  Ptr<IQ3XConnectInfos> ConnectInfos;
  TQ3XConnectByPinFmxSceneView* View = nullptr;
  Ptr<TQ3XConnectByPinController> Controller;
};

// Ends the main thread's 5 s wait at the end of the keypad dialogue from
// another thread, AWaits times.
std::thread EndWaits(test::TSimulatedTime& ATime, int AWaits) {
  return std::thread([&ATime, AWaits] {
    for (int i = 0; i < AWaits; ++i) {
      // Waits until the main thread is really blocked on the clock. A jump made earlier would be
      // spent before the wait began, and the main thread cannot move the clock itself while it
      // waits.
      ATime->AwaitWaiters(1);
      ATime->Jump(5000);
    }
  });
}

// --- the keypad dialogue -------------------------------------------------------------

TEST_F(ConnectByPinSceneTest, TheFirstPromptsFollowTheTableAndComeAgainUntilTheFirstKey) {
  test::TSimulatedTime time;
  MakeScene(true);
  EXPECT_EQ(Writer->Lines, std::vector<std::string>{"ready_for_pin_code_process"});
  // Prompts are played only while audition is among the modalities, so this has to come before
  // StartAudition.
  Modalities->SetUIModality({TQ3XUIModality::uimVision, TQ3XUIModality::uimAudition});
  Controller->StartAudition();
  // Covers two rounds. The second starts at 17 s and repeats the same 3 s gap, which puts its ID
  // prompt at 20 s; a third would not start before 34 s.
  time->Advance(21000);
  EXPECT_EQ(Player->Played, (std::vector<std::string>{"0s welcome", "3s enter_meeting_id", "17s welcome",
                                                      "20s enter_meeting_id"}));
  Keys("1");
  // Long enough for several more rounds, so an unchanged count of 4 shows that the repetition has
  // stopped and that the key brought no prompt of its own.
  time->Advance(60000);
  EXPECT_EQ(Player->Played.size(), 4u) << "the first key ends the repetition";
}

TEST_F(ConnectByPinSceneTest, KeypadDigitsFillTheFieldsAndHashJoins) {
  test::TSimulatedTime time;
  MakeScene(true);
  Modalities->SetUIModality({TQ3XUIModality::uimVision, TQ3XUIModality::uimAudition});
  // The first # ends the ID and moves to the PIN, which brings the PIN prompt at 0 s as the clock
  // has not moved. No lookup is made until the second #.
  Keys("1234567890#4242");
  EXPECT_EQ(Fields(), "123|456|7890|4242");
  EXPECT_TRUE(View->KeypadOnPin());
  EXPECT_EQ(Player->Played, std::vector<std::string>{"0s enter_pin_code"});
  EXPECT_TRUE(Script.Calls.empty());
  Keys("#");
  EXPECT_EQ(Script.Calls, std::vector<std::string>{"GetMeetingUID 1234567890 4242"});
}

TEST_F(ConnectByPinSceneTest, ThreeRefusalsPromptAgainThenEndTheDialogueOnce) {
  test::TSimulatedTime time;
  MakeScene(true);
  // One answer is enough for the three attempts, since the script repeats its last one.
  Script.Answers = {WsError(1002)};
  Modalities->SetUIModality({TQ3XUIModality::uimVision, TQ3XUIModality::uimAudition});
  Controller->SetTimeOut(180);
  for (int attempt = 0; attempt < 2; ++attempt) {
    Keys("123#4242#");
    // Lets the prompts that follow a refusal play out before the next attempt starts.
    time->Advance(20000);
    EXPECT_EQ(Fields(), "|||") << "a refusal clears the fields";
  }
  // Must be running before the third attempt is typed, because Keys itself does not return until
  // the final 5 s wait is over.
  std::thread ender = EndWaits(time, 1);
  Keys("123#4242#");
  // Joined before the clock is advanced again, so that two threads never move it at once; the
  // thread also uses time by reference and must end before it.
  ender.join();
  time->Advance(200000);
  std::vector<std::string> words;
  // Drops the time in front, so "3s wrong" becomes "wrong" and only the order of the prompts is
  // compared.
  for (const std::string& p : Player->Played) words.push_back(p.substr(p.find(' ') + 1));
  // The first refusal plays "wrong" and "retry" and asks for the ID again, the second adds
  // "last_attempt", and the third skips the retry and says goodbye.
  EXPECT_EQ(words,
            (std::vector<std::string>{"enter_pin_code", "wrong", "retry", "enter_meeting_id",
                                      "enter_pin_code", "wrong", "retry", "last_attempt", "enter_meeting_id",
                                      "enter_pin_code", "wrong", "unable_to_connect", "goodbye"}));
  EXPECT_EQ(Writer->Lines,
            (std::vector<std::string>{"ready_for_pin_code_process", "not-connected-to-meeting"}))
      << "the time-out no longer ends the dialogue a second time";
  EXPECT_EQ(Controller->RetryCount(), 3);
  // Ending the dialogue also takes audition out of the modalities, so later prompts stay quiet.
  EXPECT_FALSE(Modalities->GetModalities().Contains(TQ3XUIModality::uimAudition));
}

TEST_F(ConnectByPinSceneTest, TooEarlyOrNotStartedEndsTheDialogueAtOnce) {
  // A meeting can be too early in two ways: the lookup is refused with code 1008, or it succeeds
  // with a meeting that is still scheduled. Both must end the headless dialogue on the first
  // attempt, without a retry.
  struct TCase {
    const char* Name;
    IInterfacePtr Answer;
  } cases[] = {{"code 1008", WsError(1008)},
               {"scheduled",
                IInterfacePtr(MakeAs<IQ3XExtendedMeetingUIDResult, TUIDResult>(MeetingState::SCHEDULED))}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TSimulatedTime time;
    MakeScene(true);
    // Removes the "ready_for_pin_code_process" line written while the scene was made, leaving just
    // what the dialogue's end writes.
    Writer->Lines.clear();
    Script.Answers = {c.Answer};
    Modalities->SetUIModality({TQ3XUIModality::uimVision, TQ3XUIModality::uimAudition});
    std::thread ender = EndWaits(time, 1);
    Keys("123#4242#");
    ender.join();
    time->Advance(20000);
    std::vector<std::string> words;
    for (const std::string& p : Player->Played) words.push_back(p.substr(p.find(' ') + 1));
    EXPECT_EQ(words, (std::vector<std::string>{"enter_pin_code", "meeting_not_started", "unable_to_connect",
                                               "goodbye"}));
    EXPECT_EQ(Writer->Lines, std::vector<std::string>{"not-connected-to-meeting"});
    EXPECT_EQ(Error(), "Too early, the attendee request cannot be created yet");
    // The window is shared by the turns of this loop, so the old view leaves it before its
    // controller is finalized and the next scene moves in.
    View->setParent(nullptr);
    Controller->Finalize();
    Controller = nullptr;
    // Clearing the calls also starts the answers from the first one again, as the index is derived
    // from the number of calls.
    Script = {};
  }
}

TEST_F(ConnectByPinSceneTest, EndlessKeysWithoutHashKeepTheFieldsBounded) {
  test::TSimulatedTime time;
  MakeScene(true);
  Keys(std::string(10000, '7'));
  EXPECT_EQ(View->GetMeetingID(), std::string(kMaxMeetingIdDigits, '7'));
  // The PIN must come out as nothing but eights: had the surplus sevens spilled over from the full
  // ID, they would show up here.
  Keys("#" + std::string(10000, '8'));
  EXPECT_EQ(View->GetPinText(), std::string(kMaxPinDigits, '8'));
  // Keys that are neither digits nor # are ignored, even when the field is already full.
  Keys("*A\r\n");
  EXPECT_EQ(View->GetPinText(), std::string(kMaxPinDigits, '8'));
}

// No modality is set here, which is the point: neither a direct PlaySound nor the opening dialogue
// may reach the player. The 5 s cover both opening prompts, at 0 s and 3 s.
TEST_F(ConnectByPinSceneTest, PromptsStayQuietWithoutAudition) {
  test::TSimulatedTime time;
  MakeScene(true);
  Controller->PlaySound(psWelcome, true);
  Controller->StartAudition();
  time->Advance(5000);
  EXPECT_TRUE(Player->Played.empty());
}

// --- the form ------------------------------------------------------------------------

TEST_F(ConnectByPinSceneTest, TheFormRefusesEmptyValuesAndShowsTheLookupsErrors) {
  struct TCase {
    const char* Id;
    const char* Pin;
    IInterfacePtr Answer;
    const char* Text;
    // Tells whether the values get as far as a lookup. Empty ones are refused before the service
    // is asked, and with both missing the meeting ID is reported first.
    bool Asked;
  } cases[] = {
      {"", "4242", nullptr, "You must enter your Meeting Id.", false},
      {"", "", nullptr, "You must enter your Meeting Id.", false},
      {"123", "", nullptr, "You must enter your Pin code.", false},
      {"123", "4242", WsError(1008), "Too early, the attendee request cannot be created yet", true},
      {"123", "4242", WsError(1002), "Invalid meeting ID / PIN code", true},
  };
  MakeScene(false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Id) + "/" + c.Pin);
    Script = {};
    if (c.Answer) Script.Answers = {c.Answer};
    Controller->JoinMeeting(c.Id, c.Pin);
    Drain();
    EXPECT_EQ(Error(), c.Text);
    EXPECT_EQ(Script.Calls.size(), c.Asked ? 1u : 0u);
    EXPECT_TRUE(drv::Find<ui::Control>(*View, "bottomLayout")->visible());
  }
  // The values were passed to JoinMeeting directly and nothing was typed, so empty fields are the
  // right result.
  EXPECT_EQ(Fields(), "|||") << "outside the headless mode the fields stay as typed";
  EXPECT_TRUE(drv::SaveShot(*FForm, "connect-by-pin-error"));
}

TEST_F(ConnectByPinSceneTest, TypedAndPastedIdsSplitAndKeepDigitsOnly) {
  MakeScene(false);
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  Controller->Activate();
  // The focus moves by itself when a part is full, but only as events are processed. Each group of
  // keys waits for it, or its digits would land in the field before.
  ASSERT_TRUE(drv::PumpUntil([&] { return View->Field(0)->isFocused(); }));
  drv::Type("123");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->Field(1)->isFocused(); }));
  drv::Type("456");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->Field(2)->isFocused(); }));
  drv::Type("7890");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->Field(3)->isFocused(); }));
  drv::Type("4242");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->GetPinText() == "4242"; }));
  EXPECT_EQ(Fields(), "123|456|7890|4242");
  EXPECT_TRUE(drv::Find<ui::Control>(*View, "ButtonLogin")->enabled());
  EXPECT_TRUE(drv::SaveShot(*FForm, "connect-by-pin-typed"));

  // A pasted ID is spread 3/3/rest; what is not a digit never stays.
  View->SetMeetingID("");
  // Eleven digits are put into the first field at once; after the key press below they must be
  // split as 123, 456 and 78901, with the focus in the PIN field.
  View->Field(0)->setText("12345678901");
  View->Field(0)->setFocus();
  drv::Key(GDK_KEY_End);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->Field(3)->isFocused(); }));
  EXPECT_EQ(View->Field(0)->text() + "|" + View->Field(1)->text() + "|" + View->Field(2)->text(),
            "123|456|78901");
  View->SetMeetingID("");
  // The digits 12 and 1 are kept and the letters, signs and line end between and after them are
  // dropped, giving "121". No key press is needed for this filter.
  View->Field(0)->setText("12&pinCode=1\r\n");
  EXPECT_EQ(View->Field(0)->text(), "121");
  View->SetPinCode("  ");
  EXPECT_EQ(View->GetPinText(), "") << "an empty PIN empties the field";
  View->SetPinCode("99\r\n");
  EXPECT_EQ(View->GetPinText(), "99");
}

TEST_F(ConnectByPinSceneTest, AFoundMeetingIsRoutedAndJoinedAsTheGuest) {
  // The router completes the guest's request and calls back.
  class TRouting final : public TInterfacedObject, public IQ3XSceneRouting {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneRouting)
    void RoutServerSelection(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                             const Ptr<IQ3XVersionInfos>&) override {}
    void RoutWaitingForUserActivation(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                                      const std::string&, const TQ3XSecureString&) override {}
    void RoutWaitingForUserActivationRetro(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                                           const std::string&, const TQ3XSecureString&) override {}
    void RoutConnectByPIN(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                          const Ptr<IQ3XMeetingConnectInfos>& AMeeting,
                          const Ptr<IQ3XMeetingListingInfos>& AListing, TQ3XRoutProc AProc) override {
      Seen = AMeeting->GetMeetingUID() + " " + AListing->GetSubject() + " " + AListing->GetCreatorEmail();
      AMeeting->SetFullname("Ann");
      AMeeting->SetRequestUID("REQ1");
      AMeeting->SetUserToken(MakeAs<IQ3XUserToken, TQ3XUserToken>("", 0, Token, 0, ""));
      // Continues the join from inside this call, so the request UID and the token must be set
      // before it: the scene takes its login and password from them.
      AProc();
    }
    void RoutMainToMeeting(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                           const Ptr<IQ3XMeetingConnectInfos>&, const std::string&, TQ3XRoutExceptProc,
                           TQ3XRoutProc) override {}
    void RoutMainToMeetingSetup(const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
                                const Ptr<IQ3XMeetingConnectInfos>&, TQ3XRoutProc) override {}
    void RoutAskToWaitingForMeetingParticipation(
        const Ptr<IQ3XStageController>&, const Ptr<IQ3XConnectInfos>&,
        const Ptr<IQ3XAskForMeetingParticipationSceneInfos>&) override {}
    std::string Seen, Token;
  };
  // A bare token gets a prefix before it becomes the password, while one that already carries an
  // unauthenticated prefix is taken over unchanged.
  struct TCase {
    const char* Token;
    const char* Password;
  } cases[] = {{"T1", "jwt_unauthenticated:T1"}, {"tok_unauthenticated:T2", "tok_unauthenticated:T2"}};
  MakeScene(false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Token);
    auto routing = Make<TRouting>();
    routing->Token = c.Token;
    SetSceneRouting(Ptr<IQ3XSceneRouting>(routing));
    auto features = MakeAs<IQ3XUserMeFeaturesResult, TQ3XJSonUserMeFeaturesResult>();
    auto attendee = Make<TQ3XJSonMeetingAttendeeInfosResult>();
    attendee->SetSubject("Weekly");
    Script = {};
    // In the order of the lookups: the UID, then the meeting's infos, then the user's features.
    Script.Answers = {
        IInterfacePtr(MakeAs<IQ3XExtendedMeetingUIDResult, TUIDResult>(MeetingState::SCHEDULED)),
        IInterfacePtr(Ptr<IQ3XMeetingAttendeeInfos>(attendee)), IInterfacePtr(features)};
    Controller->JoinMeeting("1234567890", "4242");
    ASSERT_TRUE(drv::PumpUntil([&] {
      Drain();
      return Script.Calls.size() == 3 && !Service->Calls().empty() &&
             Service->Calls().back().starts_with("AsyncConnect");
    }));
    // The router is set globally, so it is taken out again before anything else could be routed to
    // it.
    SetSceneRouting(nullptr);
    EXPECT_EQ(routing->Seen, "3fa2 Weekly host@private.example")
        << "outside the headless mode a scheduled meeting is joined";
    EXPECT_EQ(Script.Calls, (std::vector<std::string>{"GetMeetingUID 1234567890 4242", "GetInfos 3fa2",
                                                      "GetUserMeFeatures"}));
    EXPECT_EQ(ConnectInfos->GetLogin(), "REQ1");
    EXPECT_EQ(std::string(ConnectInfos->GetPassword()), c.Password);
    EXPECT_TRUE(ConnectInfos->GetIsAnonymous());
    EXPECT_EQ(Service->Calls().back(), "AsyncConnect(3fa2, 4)");
    EXPECT_EQ(Service->LastPinCode(), "4242");
  }
}

TEST_F(ConnectByPinSceneTest, TheConnectorsEventsChangeTheMainStage) {
  MakeScene(false);
  // Comes first because it supplies the two IDs from which the unwanted disconnection builds its
  // model: "981" and "3fa2" become "981/3fa2".
  Connector->RaiseConnected("3fa2", "localhost", "981");
  Connector->RaiseDisconnected(TQ3XDisconnectionKind::UnWantedDisconnection);
  Connector->RaiseDisconnected(TQ3XDisconnectionKind::NormalDisconnection);
  ASSERT_EQ(MainStage->Calls.size(), 3u);
  EXPECT_EQ(MainStage->Calls[0].Op + " " + MainStage->Calls[0].Scene, "popToFirstAndPush mainPINScene");
  EXPECT_EQ(Context->UserConnectionType(), UserConnectByPinCode);
  EXPECT_EQ(MainStage->Calls[1].Scene, "meetingDisconnectionScene");
  EXPECT_EQ(MainStage->Calls[1].Model, "981/3fa2");
  EXPECT_EQ(MainStage->Calls[2].Op, "popToFirst");
}

// --- the disconnection scene ---------------------------------------------------------

class TMeetingsOp final : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  // Holds a single observer, through which a test plays the server by calling Update with a list
  // or an error.
  void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool) override { Observer = AObserver; }
  void RemoveObserver(const Ptr<IQ3XObserver>&) override { Observer = nullptr; }
  void Refresh() override { ++Refreshes; }
  Ptr<IQ3XObserver> Observer;
  int Refreshes = 0;
};

class MeetingDisconnectionSceneTest : public ConnectByPinSceneTest {
 protected:
  void MakeDisconnection(TQ3XUserConnectionType AType, const std::string& AModel = "981/3fa2") {
    // Set before the scene is made, since it decides between the signed-in user, who watches the
    // meeting list, and the guest, who does not.
    Context->SetUserConnectionType(AType);
    auto factory =
        Make<TQ3XMeetingDisonnectionFactoryImpl>(Ptr<IQ3XAsyncServicePeriodicOperation>(Meetings),
                                                 Ptr<IQ3XMeetingConnectionService>(Service), Context);
    Scene =
        factory->CreateScene(IInterfacePtr(Make<TQ3XString>(AModel)), Ptr<IQ3XStageController>(MainStage));
    Disconnection = dynamic_cast<TQ3XMeetingDisconnectionFmxSceneView*>(
        Query<IQ3XMeetingDisconnectionView>(Scene->GetSceneView()).get());
    Disconnection->setParent(FForm.get());
    Disconnection->setAlign(ui::Align::Client);
    FForm->show();
  }
  void TearDown() override {
    // The scene is finalized while the window and services of the base fixture still exist.
    if (Scene) FinalizeIntf(Scene);
    ConnectByPinSceneTest::TearDown();
  }
  int Retries() {
    int n = 0;
    for (const std::string& c : Service->Calls()) n += c == "Retry";
    return n;
  }
  Ptr<TMeetingsOp> Meetings = Make<TMeetingsOp>();
  Ptr<IQ3XSceneController> Scene;
  TQ3XMeetingDisconnectionFmxSceneView* Disconnection = nullptr;
};

TEST_F(MeetingDisconnectionSceneTest, TheModelGivesTheUniqueId) {
  // The text is split at the first slash, so "1/2/3" keeps "2/3" as its second half; without a
  // slash the first half is empty and the whole text is the second.
  EXPECT_EQ(SplitDisconnectionModel("981/3fa2"), std::make_pair(std::string("981"), std::string("3fa2")));
  EXPECT_EQ(SplitDisconnectionModel("3fa2"), std::make_pair(std::string(), std::string("3fa2")));
  EXPECT_EQ(SplitDisconnectionModel("1/2/3").second, "2/3");
  // Takes the present and the end in clock units: 25,000,000 units are 2.5 s and show as 2. An end
  // already past gives 0 and never a negative number.
  EXPECT_EQ(RemainingSeconds(0, 25'000'000), 2);
  EXPECT_EQ(RemainingSeconds(30, 20), 0);
  EXPECT_EQ(RemainingSeconds(0, 61 * 10'000'000LL), 1) << "the seconds field only";
}

TEST_F(MeetingDisconnectionSceneTest, CountdownsGrowToFifteenWithARetryEach) {
  test::TSimulatedTime time;
  MakeDisconnection(UserConnectByClassicAuth);
  Scene->Activate();
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_EQ(Disconnection->CountDownText(), "2");
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-disconnection-countdown"));
  // A countdown from 2 passes through 2, 1 and 0, so the retry comes with the third tick, at 3 s.
  time->Advance(2000);
  EXPECT_EQ(Retries(), 0) << "not before the third tick";
  time->Advance(1000);
  EXPECT_EQ(Retries(), 1);
  EXPECT_EQ(Disconnection->GetState(), mdsStartReconnectProcess);
  // Failed attempts lengthen the countdown up to 15, where it stays. Each one retries a second
  // after its length, for example at 6 s for the countdown from 5.
  for (int expected : {5, 10, 15, 15}) {
    SCOPED_TRACE(expected);
    Service->NotifyObservers();  // the attempt failed
    EXPECT_EQ(Disconnection->GetState(), mdsStartWaiting);
    EXPECT_EQ(Disconnection->CountDownText(), std::to_string(expected));
    const int before = Retries();
    time->Advance(expected * 1000);
    EXPECT_EQ(Retries(), before);
    time->Advance(1000);
    EXPECT_EQ(Retries(), before + 1);
  }
}

TEST_F(MeetingDisconnectionSceneTest, CallsGoneMeetingsAndClicksLeaveTheScene) {
  {
    SCOPED_TRACE("a call leaves at once");
    Service->SetMeetingInfos(0, "", "", {}, "", "", true, false);
    MakeDisconnection(UserConnectByClassicAuth);
    Scene->Activate();
    ASSERT_EQ(MainStage->Calls.size(), 1u);
    EXPECT_EQ(MainStage->Calls[0].Op + " " + MainStage->Calls[0].Scene, "popAllAndPush shortCutScene");
    EXPECT_FALSE(Disconnection->CountDownRunning());
    FinalizeIntf(Scene);
    // The service is shared by the blocks of this test, so the call flag is put back before the
    // next scene reads it.
    Service->SetMeetingInfos(0, "", "", {}, "", "", false, false);
  }
  {
    SCOPED_TRACE("a meeting gone from the refreshed list");
    MainStage->Calls.clear();
    MakeDisconnection(UserConnectByClassicAuth);
    Scene->Activate();
    ASSERT_TRUE(Meetings->Observer);
    auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    auto same = Make<TQ3XMeetingListingInfosImpl>();
    // Matches the second half of the model "981/3fa2", so the first update must leave the scene
    // where it is; the empty list after it makes the scene go.
    same->SetUniqueMeetingId("3fa2");
    list->Add(IInterfacePtr(Ptr<IQ3XMeetingListingInfos>(same)));
    Meetings->Observer->Update(IInterfacePtr(list));
    EXPECT_TRUE(MainStage->Calls.empty());
    Meetings->Observer->Update(IInterfacePtr(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()));
    ASSERT_EQ(MainStage->Calls.size(), 1u);
    EXPECT_EQ(MainStage->Calls[0].Scene, "shortCutScene");
    Meetings->Observer->Update(WsError(-1));
    // Counted over the whole test so far, because the blocks share one Meetings object.
    EXPECT_EQ(Meetings->Refreshes, 1);
    FinalizeIntf(Scene);
  }
  {
    SCOPED_TRACE("a guest's Cancel pops after the click");
    MainStage->Calls.clear();
    MakeDisconnection(UserConnectByPinCode, "3fa2");
    Scene->Activate();
    // Also relies on the scene of the block before having removed its observer when it was
    // finalized, as Meetings is the same object.
    EXPECT_FALSE(Meetings->Observer) << "a guest watches no meeting list";
    ASSERT_TRUE(drv::WaitFrame(*FForm));
    auto* cancel = drv::Find<ui::Button>(*Disconnection, "ButtonBackToShortCut");
    cancel->doClick();
    EXPECT_TRUE(MainStage->Calls.empty()) << "not inside the click";
    // The pop is queued, so the scene is not taken down while its own button's click handler is
    // still running.
    Drain();
    ASSERT_EQ(MainStage->Calls.size(), 1u);
    EXPECT_EQ(MainStage->Calls[0].Op, "pop");
    // The recording stage has not really popped anything, so the same scene can go on to be
    // tested.
    auto* connect = drv::Find<ui::Button>(*Disconnection, "ButtonManualConnect");
    connect->doClick();
    EXPECT_FALSE(connect->enabled()) << "one manual attempt";
    // The same notice sends a signed-in user back to a countdown; for the guest it must not change
    // the state.
    Service->NotifyObservers();
    EXPECT_EQ(Disconnection->GetState(), mdsStartReconnectProcess) << "a guest stays in the attempt";
    EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-disconnection-reconnecting"));
  }
}

}  // namespace q3x::connect_by_pin_test
