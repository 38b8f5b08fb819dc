// The workspace scenes. The workspace helper against a scripted workspace
// service and meeting connection service: the infos scene opened on its tab
// with its model, the meeting joined, left or kept as the connection
// stands, answers dropped once the helper is finalized; the workspace
// list's order and search. The workspace list scene on a real stage under
// a private X server, fed by a periodic operation the test answers: the
// rows (order, members, unread badge, cut names, other users' text shown
// as it is), typing in the search box through XTest, the 200-row cap with
// its closing row, the scroll guard, and a join through a click that opens
// the workspace and connects to its meeting, or does nothing once the
// scene is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceHelperImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceInfosFilterImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceFakes.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XPushFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XFormStageView.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XPushTunnel.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "WebServices/Async/Q3XQMDSComMgrFactory.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::workspace_test {

namespace drv = ui::test;

// Records each push with its scene model.
class TPushRecordingStage : public test::TTestStageController {
 public:
  // The bool is ignored and no controller comes back, so the helper under test must cope with a
  // null result. The infos scene itself is never built here: name and model are the whole
  // evidence.
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    Pushed.push_back(AName);
    Models.push_back(As<IQ3XSceneModelList>(AModel));
    // Counted in shared memory as well as in Pushed, because a test reads the count after it has
    // let go of the stage, when the vectors may be gone.
    ++*Pushes;
    return nullptr;
  }
  std::vector<std::string> Pushed;
  std::vector<Ptr<IQ3XSceneModelList>> Models;
  // Outlives the stage.
  std::shared_ptr<int> Pushes = std::make_shared<int>(0);
};

// Stands in for the cache that CreateClientConfig takes as a parameter. It drops what it is given,
// so no proxy setting is kept from one test to the next.
class TNullProxyCache final : public TInterfacedObject, public IQ3XProxySettingsCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

// The helper gets real connect infos and fakes for the rest. The tests read the fakes' logs:
// Workspaces for what was asked, Meetings for what was done to the connection, Stage for what was
// opened.
class WorkspaceHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    Stage = Make<TPushRecordingStage>();
    MainStage = Make<TPushRecordingStage>();
    // Two stages of the same type go in, and their order matters: scenes are pushed on the first,
    // while the last is handed on inside the scene model. Swapped, the code would still compile.
    Helper = Make<TQ3XWorkspaceHelper>(
        Ptr<IQ3XStageController>(Stage),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationListStub>(), ConnectInfos,
        Ptr<IQ3XMeetingConnectionService>(Meetings), Ptr<IQ3XAsyncWorkspaceRESTService>(Workspaces),
        Ptr<IQ3XStageController>(MainStage));
  }
  // The client configuration is global. It is cleared here if the test made one, so that the next
  // test does not find an audio-only setting left behind.
  void TearDown() override {
    if (FOwnConfig) ClearClientConfig();
  }

  // A client configuration of its own in a private folder, audio only or
  // not.
  void ConfigureAudioOnly(bool AAudioOnly) {
    // Created on the first call, reused afterwards: the four cases of the audio-only test make one
    // configuration and change its setting four times.
    if (!FOwnConfig) {
      Ptr<IQ3XIniConfig> ini =
          MakeAs<IQ3XIniConfig, TQ3XIniConfig>(Dir.File("config.ini"), Dir.File("master.ini"));
      CreateClientConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Dir.File("Config.xml"),
                         GetConvertDir(), Make<TNullProxyCache>(), ini);
      FOwnConfig = true;
    }
    // Set through the global accessor, the place the helper is expected to take it from. The
    // setting has to be in place before the meeting answer is delivered.
    ClientConfig()->GetAudioVideoSettings()->SetAudioOnly(AAudioOnly);
  }

  // Joins the workspace "w/1 ?" and answers with AAnswer.
  void JoinAndAnswer(const IInterfacePtr& AAnswer) {
    // The uid holds a slash, a space and a question mark, so a helper that escaped or cut it would
    // show in the Calls log of the workspace service.
    Helper->JoinWorkspaceMeeting(WorkspaceOf("w/1 ?", "Alpha"));
    // Guards the back() below. A fatal failure leaves this function but not the test that called
    // it, so the caller's own expectations still run.
    ASSERT_FALSE(Workspaces->Operations.empty());
    // Operations of earlier joins stay in the list, so the last one belongs to the join just made.
    // Callers check the outcome right after this call without pumping a main loop.
    Workspaces->Operations.back()->Deliver(AAnswer);
  }

  // The operation list of the helper without the async layer's logging:
  // it starts each operation and unlinks them all.
  class TQ3XAsyncServiceOperationListStub : public TInterfacedObject, public IQ3XAsyncServiceOperationList {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceOperationList)
    void Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
               const Ptr<IQ3XObserver>& ACallback) override {
      // What Start returns is what must be unlinked later, so that is kept rather than AOperation.
      FOps.push_back(AOperation->Start(ACallback));
    }
    // The list is emptied after unlinking, so a second call finds nothing to do.
    void Unlink() override {
      for (const auto& op : FOps) op->Unlink();
      FOps.clear();
    }

   private:
    // Finished operations are not taken out; they stay referenced until Unlink or the end of the
    // list.
    std::vector<Ptr<IQ3XAsyncServiceOperation>> FOps;
  };

  // Declared first and so destroyed last: the folder outlives the members below, which are
  // released in reverse order.
  test::TTempDir Dir;
  bool FOwnConfig = false;
  Ptr<IQ3XConnectInfos> ConnectInfos = CreateConnectInfos();
  // The fixture's references keep the stages alive. Tests reset them to see how the helper behaves
  // once a stage is gone, which works as long as the helper itself does not own them.
  Ptr<TPushRecordingStage> Stage, MainStage;
  Ptr<TFakeMeetingService> Meetings = Make<TFakeMeetingService>();
  Ptr<TFakeWorkspaceService> Workspaces = Make<TFakeWorkspaceService>();
  // Declared last and so released first, before the fakes and stages it was built with.
  Ptr<TQ3XWorkspaceHelper> Helper;
};

// One set of checks runs over the three view methods through member pointers. They are expected to
// differ in nothing but the tab number.
TEST_F(WorkspaceHelperTest, OpensTheInfosSceneOnTheTabOfEachViewWithItsModel) {
  // The helper hands its connect infos to the workspace service while it is being built; no test
  // step does it. Both sides are brought to the same base type, since the address of an object can
  // differ between its interfaces.
  EXPECT_EQ(Workspaces->SetUpWith.get(), static_cast<IQ3XBaseConnectInfos*>(ConnectInfos.get()));
  const Ptr<IWorkspace> w = WorkspaceOf("w-1", "Alpha");
  struct TCase {
    void (TQ3XWorkspaceHelper::*View)(const Ptr<IWorkspace>&);
    int32_t Tab;
  };
  // The plain view and the details view both open tab 0, the discussions tab 1.
  const TCase cases[] = {{&TQ3XWorkspaceHelper::ViewWorkspace, 0},
                         {&TQ3XWorkspaceHelper::ViewWorkspaceDiscussions, 1},
                         {&TQ3XWorkspaceHelper::ViewWorkspaceDetails, 0}};
  for (const TCase& c : cases) {
    (Helper.get()->*c.View)(w);
    ASSERT_EQ(Stage->Pushed.back(), "workspaceInfosScene");
    const Ptr<IQ3XSceneModelList> m = Stage->Models.back();
    // Compared as IInterfacePtr on both sides, the type the model returns, so that equal addresses
    // mean the same object.
    EXPECT_EQ(m->GetSceneModel("ConnectInfos").get(), IInterfacePtr(ConnectInfos).get());
    // The helper puts itself in the model, so the infos scene works with the same helper, and the
    // same connection state, as the scene that opened it.
    EXPECT_EQ(As<IQ3XWorkspaceHelper>(m->GetSceneModel("cWorkspaceHelper")).get(),
              static_cast<IQ3XWorkspaceHelper*>(Helper.get()));
    EXPECT_EQ(As<IWorkspace>(m->GetSceneModel("WorkspaceSummary")).get(), w.get());
    EXPECT_EQ(As<IQ3XInteger>(m->GetSceneModel("WorkspaceInfosTab"))->GetValue(), c.Tab);
    EXPECT_TRUE(As<IQ3XBoolean>(m->GetSceneModel("PrevPossible"))->GetValue());
    EXPECT_EQ(As<IQ3XStageController>(m->GetSceneModel("MainStageController")).get(),
              static_cast<IQ3XStageController*>(MainStage.get()));
  }
  // The main stage travels in the three models above but gets no scene itself.
  EXPECT_TRUE(MainStage->Pushed.empty());
  // Without its main stage the model has no entry for it; without its
  // stage nothing is pushed.
  Stage->Models.clear();
  // Drops the last reference the test holds. If the helper held one too, the model of the next
  // push would still have its entry and the check below would fail.
  MainStage.reset();
  Helper->ViewWorkspace(w);
  // Models was cleared above, so its single entry is the push made without the main stage. The
  // shared counter was not cleared and still holds the three earlier pushes.
  ASSERT_EQ(Stage->Models.size(), 1u);
  EXPECT_EQ(Stage->Models.back()->GetSceneModel("MainStageController"), nullptr);
  // A copy of the pointer to the counter, taken while the stage can still be reached;
  // Stage->Pushes is no longer available after the reset.
  auto pushes = Stage->Pushes;
  Stage.reset();
  Helper->ViewWorkspace(w);
  // Three pushes in the loop and one without the main stage make 4. The view after Stage was reset
  // must not add a fifth.
  EXPECT_EQ(*pushes, 4);
}

TEST_F(WorkspaceHelperTest, JoinsWithTheMeetingOfTheAnswerAndAnEmptyPin) {
  JoinAndAnswer(MeetingOf("m-1"));
  // At this level the uid is passed on as it stands. Escaping it for the URL is the service's
  // work, checked further down against the HTTP server.
  EXPECT_EQ(Workspaces->Calls, (TLog{"GetWorkspaceMeeting w/1 ?"}));
  ASSERT_EQ(Meetings->Log, (TLog{"AsyncConnect m-1"}));
  // Apart from the PIN, which must be empty, the values below are those MeetingOf fills in by
  // default. They show that the helper carries the answer's fields over to the connection infos.
  const auto& infos = Meetings->Connected.back();
  EXPECT_EQ(infos->GetPinCode(), "");
  EXPECT_EQ(infos->GetMeetingId(), 42);
  EXPECT_EQ(infos->GetMeetingName(), "Weekly");
  EXPECT_EQ(infos->GetMeetingCreator(), "ann@example.test");
  EXPECT_TRUE(infos->GetLoggedUserIsOrganizer());
  EXPECT_EQ(infos->GetServerAddress(), "media.example.test");
  EXPECT_EQ(infos->GetServerRelayAddress(), "relay.example.test");
  EXPECT_FALSE(infos->GetIsCall());
}

// The result is the OR of the two flags: a meeting can force audio only on a client that allows
// video, but it cannot lift the client's own setting.
TEST_F(WorkspaceHelperTest, AudioOnlyComesFromTheSettingOrTheMeeting) {
  struct TCase {
    bool Setting, Meeting, Expected;
  };
  // The whole truth table, so a helper that looked at just one of the two flags fails in at least
  // one case.
  for (const TCase c : {TCase{false, false, false}, TCase{false, true, true}, TCase{true, false, true},
                        TCase{true, true, true}}) {
    SCOPED_TRACE(std::to_string(c.Setting) + " " + std::to_string(c.Meeting));
    ConfigureAudioOnly(c.Setting);
    // Connected grows over the loop. Emptied here, it can be checked for exactly one connection,
    // this case's.
    Meetings->Connected.clear();
    JoinAndAnswer(MeetingOf("m-1", c.Meeting));
    ASSERT_EQ(Meetings->Connected.size(), 1u);
    EXPECT_EQ(Meetings->Connected[0]->GetAudioOnly(), c.Expected);
  }
}

// A join ends in one of three ways: connect directly, stop the old meeting first, or leave
// everything as it is. Ids are compared exactly, so "M-1" counts as another meeting than "m-1" and
// is left before the join.
TEST_F(WorkspaceHelperTest, TheConnectionDecidesWhetherToLeaveAndJoin) {
  struct TCase {
    const char* Name;
    bool Connected, Connecting;
    const char* Current;
    // The whole log of the meeting service in order: StopMeeting has to come before Disconnect,
    // and both before AsyncConnect. An empty log means the connection was not touched.
    TLog Expected;
    bool ErrorLogged;
  };
  const TCase cases[] = {
      {"nothing connected", false, false, "", {"AsyncConnect m-1"}, false},
      {"in this meeting", true, false, "m-1", {}, false},
      {"connecting to this meeting", false, true, "m-1", {}, false},
      {"same id in another case",
       true,
       false,
       "M-1",
       {"StopMeeting", "Disconnect", "AsyncConnect m-1"},
       false},
      {"in another meeting", true, false, "m-2", {"StopMeeting", "Disconnect", "AsyncConnect m-1"}, false},
      // A connection being set up is neither stopped nor replaced.
      {"connecting to another", false, true, "m-2", {}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new capture for each case, so the error expected in the last one cannot be confused with
    // lines from another.
    test::TLogCapture log;
    Meetings->IsConnected = c.Connected;
    Meetings->IsConnecting = c.Connecting;
    Meetings->UniqueMeetingId = c.Current;
    // Cleared after the connection state is set and before the join, so that the log holds the
    // join's effects alone.
    Meetings->Log.clear();
    JoinAndAnswer(MeetingOf("m-1"));
    EXPECT_EQ(Meetings->Log, c.Expected);
    // Level, text and category must match on one and the same line. Other lines are allowed, as a
    // join may log more than this.
    bool logged = false;
    for (const test::TLoggedLine& l : log->Lines())
      logged |= l.Level == lvError &&
                l.Text == "TQ3XWorkspaceHelper.OnWorkspaceMeetingInitiated disconnection failed" &&
                l.Category == "TQ3XWorkspaceHelper";
    EXPECT_EQ(logged, c.ErrorLogged);
  }
}

// Leaving follows the same rule as a join: a connected meeting is stopped and then disconnected,
// one still being set up is left alone with an error in the log.
TEST_F(WorkspaceHelperTest, LeavingStopsAndDisconnectsOnlyAConnectedMeeting) {
  Meetings->IsConnected = true;
  Helper->LeaveWorkspaceMeeting();
  EXPECT_EQ(Meetings->Log, (TLog{"StopMeeting", "Disconnect"}));
  Meetings->Log.clear();
  // The test does not reset IsConnected itself. The empty log rests on the first leave having
  // ended the connection in the fake.
  Helper->LeaveWorkspaceMeeting();
  EXPECT_TRUE(Meetings->Log.empty());
  // Capturing starts after the two plain leaves, so the comparison below covers just the leave
  // during connecting and asks for exactly one line.
  test::TLogCapture log;
  Meetings->IsConnecting = true;
  Helper->LeaveWorkspaceMeeting();
  EXPECT_TRUE(Meetings->Log.empty());
  // The message names OnWorkspaceMeetingInitiated on this path too, so its text does not tell a
  // refused leave from a refused join.
  EXPECT_EQ(log->Texts(), (TLog{"TQ3XWorkspaceHelper.OnWorkspaceMeetingInitiated disconnection failed"}));
}

TEST_F(WorkspaceHelperTest, AFailedOrLateAnswerChangesNothing) {
  // An error arrives through the same observer as a meeting does, as an object of another type.
  // The helper has to look at what it got before it connects; a null answer is treated the same
  // way.
  JoinAndAnswer(IInterfacePtr(Make<TQ3XWebServiceErrorImpl>("boom", "TestException", false, false, -1)));
  JoinAndAnswer(nullptr);
  EXPECT_TRUE(Meetings->Log.empty());
  // Joining through the helper opens no scene by itself, whatever the answer. The list scene shows
  // the infos scene as a separate step.
  EXPECT_TRUE(Stage->Pushed.empty());
  // Finalized while the answer is under way: the answer is dropped.
  Helper->JoinWorkspaceMeeting(WorkspaceOf("w-2", "Beta"));
  // Finalize has to unlink the operation under way; that is checked on the operation itself. The
  // answer is delivered all the same, to show that nothing follows from it.
  Helper->Finalize();
  EXPECT_FALSE(Workspaces->Operations.back()->Linked());
  Workspaces->Operations.back()->Deliver(MeetingOf("m-9"));
  EXPECT_TRUE(Meetings->Log.empty());
}

// ---------------------------------------------------------------------------
// Order and search of the workspace list
// ---------------------------------------------------------------------------

TEST(WorkspaceInfosFilterTest, SortsByNameIgnoringTheCaseOfAToZ) {
  // Given in an order that differs from the expected one, with capitals and small letters mixed: a
  // plain byte order would put "Zed" before "alph" and "beta".
  auto list = WorkspacesFromJson(WorkspaceJson("1", "beta") + "," + WorkspaceJson("2", "Alpha") + "," +
                                 WorkspaceJson("3", "alph") + "," + WorkspaceJson("4", "\xc3\x89t\xc3\xa9") +
                                 "," + WorkspaceJson("5", "Zed"))
                  ->GetItems();
  // The flag is the direction: true sorts from A to Z, false turns the comparison round, as the
  // check with the second filter shows.
  auto filter = Make<TQ3XWorkspaceInfosFilter>(true);
  const Ptr<IQ3XInterfaceList> sorted = filter->Sort(list);
  std::vector<std::string> names;
  for (int32_t i = 0; i < sorted->GetCount(); ++i) names.push_back(As<IWorkspace>(sorted->Get(i))->GetName());
  // A shorter name that starts the other comes first; letters beyond ASCII
  // keep their code order (after Z).
  EXPECT_EQ(names, (std::vector<std::string>{"alph", "Alpha", "beta", "Zed", "\xc3\x89t\xc3\xa9"}));
  // "alph" comes before "Alpha" when ascending, so the descending filter has to return a positive
  // number for the same pair.
  EXPECT_GT(Make<TQ3XWorkspaceInfosFilter>(false)->Compare(sorted->Get(0), sorted->Get(1)), 0);
  // Names that differ in case alone compare as equal. The uids "a" and "b" do not break the tie,
  // so Compare leaves the order of two such rows open.
  EXPECT_EQ(filter->Compare(WorkspaceOf("a", "ALPHA"), WorkspaceOf("b", "alpha")), 0);
}

// The text is trimmed at both ends, then looked for anywhere in the name and, failing that, in the
// topic. An empty text, or one of blanks alone, matches everything.
TEST(WorkspaceInfosFilterTest, MatchesTheTrimmedTextInTheNameElseTheTopic) {
  auto filter = Make<TQ3XWorkspaceInfosFilter>(true);
  const Ptr<IWorkspace> alpha = WorkspaceOf("1", "Alpha");
  const Ptr<IWorkspace> beta = WorkspaceOf("2", "beta", "alpha project");
  const Ptr<IWorkspace> gamma = WorkspaceOf("3", "Gamma", "\xc3\x84LPHA");
  struct TCase {
    const char* Filter;
    bool Alpha, Beta, Gamma;
  };
  // "  ALPHA " finds the first by name and the second by topic. Case is ignored for ASCII letters
  // alone, so the lower-case umlaut does not find its capital in the third topic. Blanks inside
  // the text count: two of them do not match the single one in "alpha project".
  const TCase cases[] = {{"", true, true, true},
                         {" \t ", true, true, true},
                         {"  ALPHA ", true, true, false},
                         {"\nProject\r", false, true, false},
                         {"gam", false, false, true},
                         {"\xc3\xa4lpha", false, false, false},
                         {"alpha  project", false, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Filter);
    EXPECT_EQ(filter->MatchFilter(alpha, c.Filter), c.Alpha);
    EXPECT_EQ(filter->MatchFilter(beta, c.Filter), c.Beta);
    EXPECT_EQ(filter->MatchFilter(gamma, c.Filter), c.Gamma);
  }
}

// ---------------------------------------------------------------------------
// The workspace list scene
// ---------------------------------------------------------------------------
// The periodic list of the user's workspaces, answered by the test.
class TFakePeriodic : public TInterfacedObject, public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>& AInfos) override { SetUpWith = AInfos; }
  // Registers and nothing more: the bool is ignored and no answer is sent on adding, so a scene
  // waits until the test calls Deliver.
  void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool) override { Observers.push_back(AObserver); }
  void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) override {
    // Compared by object identity, since the pointer passed in may have been obtained through
    // another interface than the stored one.
    std::erase_if(Observers, [&](const Ptr<IQ3XObserver>& o) { return SameObject(o, AObserver); });
  }
  // Counts the request without answering it, which lets a test look at the scene while it is still
  // waiting.
  void Refresh() override { ++Refreshes; }
  void Deliver(const IInterfacePtr& AAnswer) {
    // Runs over a copy of the list: an observer may add or remove observers while it handles the
    // answer, and that would invalidate the iterators of the original. The copy also keeps the
    // observers referenced until the round is over.
    for (const Ptr<IQ3XObserver>& o : std::vector<Ptr<IQ3XObserver>>(Observers)) o->Update(AAnswer);
  }
  std::vector<Ptr<IQ3XObserver>> Observers;
  Ptr<IQ3XBaseConnectInfos> SetUpWith;
  int Refreshes = 0;
};

class TWorkspaceServiceFactory : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  explicit TWorkspaceServiceFactory(Ptr<TFakeWorkspaceService> AService) : FService(std::move(AService)) {}
  // Hands out the same fake whenever asked, so the test sees the calls and operations of whoever
  // created a service through this factory.
  Ptr<IQ3XAsyncService> CreateAsyncService() override { return Ptr<IQ3XAsyncService>(FService); }

 private:
  Ptr<TFakeWorkspaceService> FService;
};

// The main stage: records the wizard's opening.
class TMainStage : public test::TTestStageController {
 public:
  // The wizard is opened by going back to the first scene and pushing on top of it, so this
  // override is the one that records, not PushScene.
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                             bool) override {
    Pushed.push_back(AName);
    Models.push_back(As<IQ3XSceneModelList>(AModel));
    return nullptr;
  }
  std::vector<std::string> Pushed;
  std::vector<Ptr<IQ3XSceneModelList>> Models;
};

// Stands for the infos scene: records each model it is pushed with.
class TInfosSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TInfosSceneFactory(scene_test::TEventLog ALog) : FLog(std::move(ALog)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>&) override {
    // Recorded when the scene is created, so the size of Models tells how often the infos scene
    // was opened, and an empty list that it never was.
    Models.push_back(As<IQ3XSceneModelList>(AModel));
    return MakeAs<IQ3XSceneController, scene_test::TFakeScene>(
        kWorkspaceInfosSceneName, FLog, Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TInfosStandInView>()));
  }
  std::vector<Ptr<IQ3XSceneModelList>> Models;

 private:
  scene_test::TEventLog FLog;
};

// A stage on a form with the workspace list and the infos stand-in. The
// list and the workspace service are the test's fakes, or the given ones
// (a server's) with the connect infos they are signed in with.
class TWorkspaceStage {
 public:
  // A null argument selects the test's own object. The defaults are usable here because member
  // initializers run before the body of the constructor.
  TWorkspaceStage(Ptr<IQ3XAsyncServicePeriodicOperation> AMyWorkspaces = nullptr,
                  Ptr<IQ3XAsyncServiceFactory> AWorkspaceServices = nullptr,
                  Ptr<IQ3XConnectInfos> AConnectInfos = nullptr) {
    if (!AMyWorkspaces) AMyWorkspaces = Ptr<IQ3XAsyncServicePeriodicOperation>(Periodic);
    if (!AWorkspaceServices)
      AWorkspaceServices = MakeAs<IQ3XAsyncServiceFactory, TWorkspaceServiceFactory>(Workspaces);
    // Replaces the infos made by the member initializer. Push puts this member in the scene's
    // model, so it has to be the one the given services are signed in with.
    if (AConnectInfos) ConnectInfos = AConnectInfos;
    Form = std::make_unique<ui::Form>();
    Form->setBounds(40, 40, 520, 640);
    Ptr<IQ3XFmxStageView> view = Make<test::TFormStageView>(*Form);
    auto registry = Make<TQ3XGenericSceneFactory>();
    // The meeting service is the fake in either setup, so no test opens a real media connection,
    // even with a server behind the list.
    registry->RegisterFactory(kWorkspaceListSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XWorkspaceListSceneFactory>(
                                  AMyWorkspaces, MakeAs<IQ3XWindowedStageFactory, TNoWindowedStages>(),
                                  Ptr<IQ3XMeetingConnectionService>(Meetings), AWorkspaceServices));
    registry->RegisterFactory(kWorkspaceInfosSceneName, Ptr<IQ3XSceneFactory>(Infos));
    // Scenes are found by the names registered above. The animator makes no transition, so a scene
    // change does not have to be waited out as an animation.
    Stage = Make<TQ3XStageController>(
        view, Make<TQ3XSceneStack>(), registry,
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
        false);
    Stage->SetObserver(MakeAs<IQ3XObserver, scene_test::TRecordingStageObserver>(Events));
  }
  // The scenes go first, then the stage, while the form their views sit on still exists. Form is
  // the first member and therefore destroyed after the others.
  ~TWorkspaceStage() {
    Stage->FlushAllScenes();
    Stage->Finalize();
    Stage.reset();
    ui::Form::HideAll();
  }

  TQ3XWorkspaceListFmxSceneView* Push() {
    auto models = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    models->AddSceneModel("ConnectInfos", ConnectInfos);
    // The "StageController" entry is the recording main stage, not the stage that shows the list.
    // The infos scene lands on Stage, the wizard on MainStage.
    models->AddSceneModel("StageController", Ptr<IQ3XStageController>(MainStage));
    Scene = Stage->PushScene(kWorkspaceListSceneName, models, false);
    // A borrowed pointer: the scene owns the view. It is null when no scene came back or its view
    // has another type, and callers assert on that before going on.
    View = Scene ? dynamic_cast<TQ3XWorkspaceListFmxSceneView*>(Scene->GetSceneView().get()) : nullptr;
    if (!View) return nullptr;
    if (!Form->visible()) drv::ShowAndFocus(*Form);
    // Controls have no size until GTK has laid them out, and a click needs a position on the
    // screen. The search box having a width is taken as the sign that layout is done.
    drv::PumpUntil([this] { return View->SearchBox->absoluteRect().width > 0; });
    drv::WaitFrame(*Form);
    return View;
  }
  // Answers the periodic operation with the listing of AItems and waits
  // until the rows are laid out.
  void Answer(const std::string& AItems) {
    // Reaches the scene through the fake operation. On a stage built with a server's list nothing
    // observes that fake, so the server tests wait for their rows instead of calling this.
    Periodic->Deliver(WorkspacesFromJson(AItems));
    drv::PumpUntil([this] {
      // An empty listing yields no row to measure, so a count of 0 ends the wait as well.
      return View->WorkspaceListBox->count() == 0 ||
             View->WorkspaceListBox->item(0)->absoluteRect().width > 0;
    });
    drv::WaitFrame(*Form);
  }

  std::unique_ptr<ui::Form> Form;
  Ptr<TFakePeriodic> Periodic = Make<TFakePeriodic>();
  Ptr<TFakeMeetingService> Meetings = Make<TFakeMeetingService>();
  Ptr<TFakeWorkspaceService> Workspaces = Make<TFakeWorkspaceService>();
  scene_test::TEventLog Events = std::make_shared<std::vector<std::string>>();
  Ptr<TInfosSceneFactory> Infos = Make<TInfosSceneFactory>(Events);
  Ptr<TMainStage> MainStage = Make<TMainStage>();
  Ptr<IQ3XConnectInfos> ConnectInfos = CreateConnectInfos();
  Ptr<TQ3XStageController> Stage;
  // The test's own reference to the scene. It keeps scene and view alive after the stage has let
  // them go, so a test about their end must reset it first.
  Ptr<IQ3XSceneController> Scene;
  TQ3XWorkspaceListFmxSceneView* View = nullptr;
};

// The three workspaces of most tests.
std::string ThreeWorkspaces() {
  // After the topic come the members online, all members and the unread count. The rows are listed
  // out of name order, so the scene has to sort them, and "alpha" occurs in one name and in
  // another row's topic for the search tests.
  return WorkspaceJson("w-b", "beta", "alpha project", 2, 5, 9) + "," +
         WorkspaceJson("w-a", "Alpha", "", 0, 3, 0) + "," + WorkspaceJson("w-c", "Gamma team", "", 1, 1, 10);
}

std::string PartText(ui::ListBoxItem* AItem, const std::string& APart) {
  auto* label = AItem ? AItem->findStyleResource<ui::Label>(APart) : nullptr;
  return label ? label->text() : std::string("<none>");
}

std::vector<std::string> Names(ui::ListBox& AList) {
  std::vector<std::string> names;
  for (int i = 0; i < AList.count(); ++i) names.push_back(PartText(AList.item(i), "name_label"));
  return names;
}

class WorkspaceListSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    // A real X session and a running GTK application come before any form. If one is missing, the
    // fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    // The expected texts, such as "Online members", are the English ones, so the language is fixed
    // before a scene takes its strings.
    SetLanguage(wlEn);
  }
  void TearDown() override { SetLanguage(wlEn); }

  static void ClickPart(ui::ListBoxItem* AItem, const std::string& APart) {
    auto* part = AItem->findStyleResource<ui::Control>(APart);
    // Returns from this function alone; the test goes on and fails later, at whatever it expected
    // the click to do.
    ASSERT_NE(part, nullptr) << APart;
    // A real pointer click at the part's place on the screen, so the part has to be visible and
    // sensitive. The short pump lets its handler run before the caller looks.
    drv::Click(*part);
    drv::Pump(50);
  }

  TStringsModule FStrings;
};

TEST_F(WorkspaceListSceneTest, RowsShowNameMembersAndUnreadBadgeSortedByName) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  // Entering the scene is expected to add one observer and ask for one refresh. Until an answer
  // comes the indicator shows, yet a new workspace can already be created.
  EXPECT_EQ(s.Periodic->Observers.size(), 1u);
  EXPECT_EQ(s.Periodic->Refreshes, 1);
  EXPECT_TRUE(v->WaitAniIndicator->visible());
  EXPECT_TRUE(v->NewWorkspaceButton->visible());
  s.Answer(ThreeWorkspaces());
  EXPECT_FALSE(v->WaitAniIndicator->visible());
  EXPECT_TRUE(v->ContentPanel->visible());
  ui::ListBox& list = *v->WorkspaceListBox;
  ASSERT_EQ(Names(list), (std::vector<std::string>{"Alpha", "beta", "Gamma team"}));
  // Row 1 is "beta" after sorting, served with 2 members online out of 5.
  EXPECT_EQ(PartText(list.item(1), "members_label"), "2/5 Online members");
  EXPECT_EQ(list.item(0)->height(), 60);
  // Unread 0, 9 and 10.
  struct TBadge {
    bool Visible;
    std::string Text;
  };
  // In sorted order: Alpha has 0 unread, beta 9, Gamma team 10. From 10 on the badge reads "+9",
  // and at 0 it is hidden although its label still holds "0".
  const TBadge badges[] = {{false, "0"}, {true, "9"}, {true, "+9"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* circle = list.item(i)->findStyleResource<ui::Circle>("CountCircle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->visible(), badges[i].Visible);
    EXPECT_EQ(PartText(list.item(i), "Count"), badges[i].Text);
  }
  EXPECT_TRUE(drv::SaveShot(*s.Form, "workspace-list"));
}

TEST_F(WorkspaceListSceneTest, LongNamesAreCutAndOtherUsersTextStaysPlain) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  const std::string forty(40, 'b');
  // 45 characters, one "a" and 44 "x". The name beside it has exactly 40, the longest that is
  // shown whole.
  const std::string fortyFive = "a" + std::string(44, 'x');
  s.Answer(WorkspaceJson("1", fortyFive) + "," + WorkspaceJson("2", forty) + "," +
           WorkspaceJson("3", "<b>x</b> & y", "", 1, 2));
  ui::ListBox& list = *v->WorkspaceListBox;
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(PartText(list.item(0), "name_label"), "<b>x</b> & y");
  // The first 37 characters and three dots make 40 again. The rows follow name order: "<" sorts
  // before "a", and "a" before "b".
  EXPECT_EQ(PartText(list.item(1), "name_label"), fortyFive.substr(0, 37) + "...");
  EXPECT_EQ(PartText(list.item(2), "name_label"), forty);
  // The label shows the characters, not markup: its layout has them all.
  auto* label = list.item(0)->findStyleResource<ui::Label>("name_label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().size(), std::string("<b>x</b> & y").size());
}

TEST_F(WorkspaceListSceneTest, TypingFiltersByNameOrTopicAndClearingShowsAll) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  s.Answer(ThreeWorkspaces());
  v->SearchBox->setFocus();
  // Typed keys go to whichever control has the focus, so typing has to wait until the search box
  // has it.
  ASSERT_TRUE(drv::PumpUntil([&] { return v->SearchBox->isFocused(); }, 2000));
  // Blanks and capitals are typed as a user might: the filter trims and ignores case. "Alpha"
  // matches by name, "beta" by its topic.
  drv::Type("  ALPHA ");
  ASSERT_TRUE(drv::PumpUntil([&] { return Names(*v->WorkspaceListBox).size() == 2; }));
  EXPECT_EQ(Names(*v->WorkspaceListBox), (std::vector<std::string>{"Alpha", "beta"}));
  drv::WaitFrame(*s.Form);
  EXPECT_TRUE(drv::SaveShot(*s.Form, "workspace-list-search"));
  // Select all, then delete: the box is emptied in a single edit, blanks included, and the whole
  // list must come back without a new answer from the service.
  drv::Key(GDK_KEY_a, ui::ssCtrl);
  drv::Key(GDK_KEY_BackSpace);
  ASSERT_TRUE(drv::PumpUntil([&] { return v->WorkspaceListBox->count() == 3; }));
  EXPECT_EQ(v->SearchBox->text(), "");
}

TEST_F(WorkspaceListSceneTest, AnEmptyListOrAnErrorEndsTheWaiting) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  s.Answer("");
  EXPECT_TRUE(v->NoWorkspaceLabel->visible());
  EXPECT_EQ(v->NoWorkspaceLabel->text(), "You don't have any Workspaces");
  EXPECT_EQ(v->WorkspaceListBox->count(), 0);
  // The same observer gets a second answer: the rows replace the label, so the empty state is not
  // final.
  s.Answer(ThreeWorkspaces());
  EXPECT_FALSE(v->NoWorkspaceLabel->visible());
  // Waiting again (a row was opened); an error shows the list kept.
  v->SetState(TQ3XWorkspaceListSceneState::clsWaiting);
  // Sent to the observers directly, since Answer builds a listing. The error ends the waiting and
  // leaves the three rows of the last good answer.
  s.Periodic->Deliver(
      IInterfacePtr(Make<TQ3XWebServiceErrorImpl>("down", "TestException", false, false, -1)));
  EXPECT_FALSE(v->WaitAniIndicator->visible());
  EXPECT_TRUE(v->ContentPanel->visible());
  EXPECT_EQ(v->WorkspaceListBox->count(), 3);
}

TEST_F(WorkspaceListSceneTest, TwoHundredRowsThenAClosingRowThatIgnoresClicks) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  std::string items;
  // 250 workspaces named W1000 to W1249. With four digits throughout, text order and number order
  // agree.
  for (int i = 0; i < 250; ++i)
    items += (i ? "," : "") + WorkspaceJson("w" + std::to_string(i), "W" + std::to_string(1000 + i));
  s.Answer(items);
  ui::ListBox& list = *v->WorkspaceListBox;
  // 200 workspaces and the closing row; the other 50 are left out.
  ASSERT_EQ(list.count(), 201);
  ui::ListBoxItem* last = list.item(200);
  EXPECT_EQ(PartText(last, "name_label"), "Too many applications");
  // Its parts route nothing: no callback is bound to them.
  for (const char* part : {"Background", "join_meeting_button", "chat_workspace_button"}) {
    auto* c = last->findStyleResource<ui::Control>(part);
    ASSERT_NE(c, nullptr) << part;
    // The handlers are looked at rather than clicked: 200 rows of 60 lie above this one, far
    // outside a form 640 high.
    EXPECT_FALSE(c->onClick) << part;
  }
  EXPECT_TRUE(s.Infos->Models.empty());
}

TEST_F(WorkspaceListSceneTest, AClickRightAfterAScrollDoesNothing) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  std::string items;
  // Names W10 to W39 keep their order when sorted, so row 3 is the workspace "w3". Thirty rows of
  // 60 are taller than the form, which gives the list something to scroll.
  for (int i = 0; i < 30; ++i)
    items += (i ? "," : "") + WorkspaceJson("w" + std::to_string(i), "W" + std::to_string(10 + i));
  s.Answer(items);
  ui::ListBox& list = *v->WorkspaceListBox;
  // The bar's range is known once the rows are laid out. Before that, a value of 60 could lie
  // beyond its maximum.
  ASSERT_TRUE(drv::PumpUntil([&] { return list.barMaximum() > 100; }));
  list.setBarValue(60);
  drv::WaitFrame(*s.Form);
  // This click comes within the guard time after the scroll and must open nothing. The clock is
  // the real one in this test, so the longer pump that follows is enough to end the guard.
  ClickPart(list.item(3), "Background");
  EXPECT_TRUE(s.Infos->Models.empty());
  // Once the guard is over the same click opens the workspace.
  drv::Pump(350);
  ClickPart(list.item(3), "Background");
  ASSERT_TRUE(drv::PumpUntil([&] { return !s.Infos->Models.empty(); }));
  EXPECT_EQ(As<IWorkspace>(s.Infos->Models[0]->GetSceneModel("WorkspaceSummary"))->GetWorkspaceUID(), "w3");
}

TEST_F(WorkspaceListSceneTest, JoinOpensTheWorkspaceThenConnectsToItsMeeting) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  s.Answer(ThreeWorkspaces());
  // Row 0 is Alpha, "w-a", after sorting. The click does two things in turn: it opens the infos
  // scene on tab 0 and asks the service for the workspace's meeting.
  ClickPart(v->WorkspaceListBox->item(0), "join_meeting_button");
  ASSERT_TRUE(drv::PumpUntil([&] { return !s.Infos->Models.empty(); }));
  const Ptr<IQ3XSceneModelList> m = s.Infos->Models[0];
  EXPECT_EQ(As<IQ3XInteger>(m->GetSceneModel("WorkspaceInfosTab"))->GetValue(), 0);
  EXPECT_EQ(As<IWorkspace>(m->GetSceneModel("WorkspaceSummary"))->GetName(), "Alpha");
  EXPECT_NE(As<IQ3XWorkspaceHelper>(m->GetSceneModel("cWorkspaceHelper")), nullptr);
  EXPECT_EQ(m->GetSceneModel("ConnectInfos").get(), IInterfacePtr(s.ConnectInfos).get());
  EXPECT_TRUE(As<IQ3XBoolean>(m->GetSceneModel("PrevPossible"))->GetValue());
  EXPECT_EQ(As<IQ3XStageController>(m->GetSceneModel("MainStageController")).get(),
            static_cast<IQ3XStageController*>(s.MainStage.get()));
  EXPECT_EQ(s.Stage->GetLastSceneName(), "workspaceInfosScene");
  // The request is already made when the infos scene is up, but nothing is connected until its
  // answer is delivered below.
  ASSERT_EQ(s.Workspaces->Calls, (TLog{"GetWorkspaceMeeting w-a"}));
  s.Workspaces->Operations.back()->Deliver(MeetingOf("m-a"));
  ASSERT_EQ(s.Meetings->Log, (TLog{"AsyncConnect m-a"}));
  EXPECT_EQ(s.Meetings->Connected[0]->GetPinCode(), "");
}

TEST_F(WorkspaceListSceneTest, TheOtherPartsOpenDiscussionsAndTheWizard) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  s.Answer(ThreeWorkspaces());
  ClickPart(v->WorkspaceListBox->item(1), "chat_workspace_button");
  ASSERT_TRUE(drv::PumpUntil([&] { return !s.Infos->Models.empty(); }));
  EXPECT_EQ(As<IQ3XInteger>(s.Infos->Models[0]->GetSceneModel("WorkspaceInfosTab"))->GetValue(), 1);
  // Opening the discussions must not ask for the meeting; that belongs to the join button.
  EXPECT_TRUE(s.Workspaces->Calls.empty());
  // The new-workspace button's handler.
  As<IQ3XWorkspaceListController>(s.Scene)->CreateWorkspace();
  ASSERT_EQ(s.MainStage->Pushed.size(), 1u);
  EXPECT_EQ(s.MainStage->Pushed[0], "workspaceGeneralEdition");
  const Ptr<IQ3XSceneModelList> m = s.MainStage->Models[0];
  EXPECT_NE(m->GetSceneModel("ConnectInfos"), nullptr);
  // An empty list of attendees, not a missing one: the wizard finds the entry in its model even
  // when there is nobody in it yet.
  EXPECT_EQ(As<IQ3XInterfaceList>(m->GetSceneModel("AttendeesList"))->GetCount(), 0);
  EXPECT_NE(As<IQ3XWorkspaceHelper>(m->GetSceneModel("cWorkspaceHelper")), nullptr);
  // With no workspace in the model, the wizard has no existing one to start from.
  EXPECT_EQ(m->GetSceneModel("WorkspaceInfos"), nullptr);
}

TEST_F(WorkspaceListSceneTest, BackOnTheListTheNewWorkspaceButtonOpensTheWizard) {
  TWorkspaceStage s;
  TQ3XWorkspaceListFmxSceneView* v = s.Push();
  ASSERT_NE(v, nullptr);
  s.Answer(ThreeWorkspaces());
  ClickPart(v->WorkspaceListBox->item(1), "Background");
  ASSERT_TRUE(drv::PumpUntil([&] { return s.Stage->GetLastSceneName() == kWorkspaceInfosSceneName; }));
  s.Stage->PopScene();
  ASSERT_TRUE(drv::PumpUntil([&] { return s.Stage->GetLastSceneName() == kWorkspaceListSceneName; }));
  // The view from before is used again: v still points to it after the scene is popped back to,
  // and it observes the list as before.
  s.Answer(ThreeWorkspaces());
  ASSERT_TRUE(drv::PumpUntil([&] { return v->NewWorkspaceButton->absoluteRect().width > 0; }));
  drv::WaitFrame(*s.Form);
  // The view left the stage in a disabled container: back on it, its
  // controls take input again.
  EXPECT_TRUE(gtk_widget_is_sensitive(GTK_WIDGET(v->NewWorkspaceButton->gtkWidget())));
  // A real click, where the test above calls the controller: an insensitive button would ignore
  // this one and the wait below would run out.
  drv::Click(*v->NewWorkspaceButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return !s.MainStage->Pushed.empty(); }));
  EXPECT_EQ(s.MainStage->Pushed, (std::vector<std::string>{"workspaceGeneralEdition"}));
  // And so do its rows.
  ClickPart(v->WorkspaceListBox->item(0), "chat_workspace_button");
  // The second opening. The first came from the click on the row's background before the way back.
  ASSERT_TRUE(drv::PumpUntil([&] { return s.Infos->Models.size() == 2; }));
  EXPECT_EQ(As<IWorkspace>(s.Infos->Models[1]->GetSceneModel("WorkspaceSummary"))->GetName(), "Alpha");
}

TEST_F(WorkspaceListSceneTest, ALateMeetingAnswerAfterTheSceneWentDoesNothing) {
  test::TLogCapture log;
  // Empties itself when the view is destroyed, so the test can ask about the view without keeping
  // it alive.
  ui::WeakRef<TQ3XWorkspaceListFmxSceneView> view;
  // Declared outside the block, so the meeting service and the pending operation outlive the stage
  // and the late answer can still be delivered.
  Ptr<TFakeMeetingService> meetings;
  Ptr<TManualOperation> pending;
  {
    TWorkspaceStage s;
    TQ3XWorkspaceListFmxSceneView* v = s.Push();
    ASSERT_NE(v, nullptr);
    view = v;
    s.Answer(ThreeWorkspaces());
    ClickPart(v->WorkspaceListBox->item(2), "join_meeting_button");
    ASSERT_TRUE(drv::PumpUntil([&] { return !s.Workspaces->Operations.empty(); }));
    meetings = s.Meetings;
    pending = s.Workspaces->Operations.back();
    // The test gives up its own references first. Otherwise the scene would outlive the flush, and
    // View would be left pointing at a destroyed object.
    s.Scene.reset();
    s.View = nullptr;
    s.Stage->FlushAllScenes();
    EXPECT_TRUE(s.Periodic->Observers.empty());
  }
  // The view may be released from the main loop rather than during the flush, hence the pumping
  // before its end is checked.
  drv::PumpUntil([&] { return !view; });
  EXPECT_FALSE(view);
  // The operation is still at hand, but the scene that asked is gone. The empty log shows that the
  // answer reaches no connection.
  pending->Deliver(MeetingOf("m-c"));
  EXPECT_TRUE(meetings->Log.empty());
  // The capture covers the whole test, so the end of the scene's objects is included: none of it
  // may log a line about FFinalizeCalledCount.
  for (const test::TLoggedLine& l : log->Lines())
    EXPECT_EQ(l.Text.find("FFinalizeCalledCount"), std::string::npos) << l.Text;
}

// ---------------------------------------------------------------------------
// The workspace list scene against the management server's stand-ins
// ---------------------------------------------------------------------------
// The scene fed by the communication manager's own list of the user's
// workspaces and its workspace service, against the HTTP fixture over TLS
// with the push channel on the push fixture. The clock stands still, so
// the manager polls nothing by itself: every list request is the scene's
// or the push channel's.
const std::string KWorkspacesPath = "/meet/services/json/workspaces";

test::THttpAnswer JsonAnswer(const std::string& ABody) {
  return test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, ABody);
}

std::string ListingJson(const std::string& AItems) {
  return "{\"nextCursor\":\"\",\"items\":[" + AItems + "]}";
}

// Alpha's uid holds a slash, a space and a question mark.
std::string ServedWorkspaces() {
  // The same names, topics and counts as ThreeWorkspaces, so the rows look alike. The uid is what
  // differs: it has to be escaped to travel as one path segment.
  return WorkspaceJson("w-b", "beta", "alpha project", 2, 5, 9) + "," +
         WorkspaceJson("w/1 ?", "Alpha", "", 0, 3, 0) + "," +
         WorkspaceJson("w-c", "Gamma team", "", 1, 1, 10);
}

class WorkspaceListServerTest : public WorkspaceListSceneTest {
 protected:
  // Made once and shared by the tests of the suite, each of which starts its own servers with the
  // same chain and key.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Workspaces Test", "workspaces"); }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }

  void SetUp() override {
    WorkspaceListSceneTest::SetUp();
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Push = std::make_unique<test::TPushFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    // The manager is given the tunnel's port below, not that of the push fixture, so the push
    // channel runs through the tunnel.
    Tunnel = std::make_unique<test::TPushTunnel>(Push->Port());
    ASSERT_NE(Tunnel->Port(), 0);
    // The manager's other lists are not served: they fail and are logged.
    Server->SetLenient(true);
    // In place before the manager signs in, because it asks for the list as soon as it enters push
    // mode.
    Server->Route("GET", KWorkspacesPath, {JsonAnswer(ListingJson(ServedWorkspaces()))});
    Mgr = SignedInWorkspaceComMgr(MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>(),
                                  Server->Url("/meet/"), Tunnel->Port(), Infos);
    ASSERT_TRUE(Mgr);
    // Push mode, with the list asked once on entering it.
    ASSERT_TRUE(drv::PumpUntil([&] { return Mgr->IsWebSocketEnable() && ListRequests() >= 1; }, 20000));
  }
  void TearDown() override {
    // TearDown runs after a failed SetUp too, when there may be no manager yet. It is finalized
    // here, while the servers, members destroyed after this call, are still up.
    if (Mgr) FinalizeIntf(Mgr);
    Mgr = nullptr;
    WorkspaceListSceneTest::TearDown();
  }

  std::unique_ptr<TWorkspaceStage> MakeStage() {
    // List, workspace service and connect infos all come from the manager's side. The meeting
    // service stays the stage's fake, which is where a join is observed.
    return std::make_unique<TWorkspaceStage>(Mgr->GetPeriodicOp_GetMyWorkspaces(),
                                             Mgr->GetAsyncWorkspaceServiceFactory(), Infos);
  }
  size_t ListRequests() const {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Server->Requests())
      n += r.Method == "GET" && r.Target.substr(0, r.Target.find('?')) == KWorkspacesPath;
    return n;
  }
  // The requests for a workspace's meeting, as "METHOD target".
  std::vector<std::string> MeetingRequests() const {
    std::vector<std::string> asked;
    for (const test::THttpRecordedRequest& r : Server->Requests())
      if (r.Target.ends_with("/meeting")) asked.push_back(r.Method + " " + r.Target);
    // Targets are kept as the server recorded them, still escaped, since the escaping is what the
    // join test compares.
    return asked;
  }
  static bool RowsShown(TWorkspaceStage& AStage, int ACount) {
    ui::ListBox& list = *AStage.View->WorkspaceListBox;
    // Waits for the exact number of rows, so it can tell a refreshed list from the old one. ACount
    // has to be at least 1, as the first row is measured. Callers assert on the result.
    return drv::PumpUntil([&] { return list.count() == ACount && list.item(0)->absoluteRect().width > 0; },
                          20000);
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  // Holds the clock still for as long as the test lives. Declared before the servers and the
  // manager, it is in place first and released after them.
  test::TSimulatedTime Time;
  std::unique_ptr<test::THttpFixture> Server;
  std::unique_ptr<test::TPushFixture> Push;
  std::unique_ptr<test::TPushTunnel> Tunnel;
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<IQ3XQMDSComMgr> Mgr;
};

TEST_F(WorkspaceListServerTest, TheServedListShowsAndAJoinAsksForTheMeetingOfTheUidAsOneSegment) {
  // The slash becomes %2F, the space %20 and the question mark %3F. Left as they are, the slash
  // would split the uid into two segments and the question mark would start the query.
  const std::string meetingTarget = KWorkspacesPath + "/w%2F1%20%3F/meeting";
  Server->Route("GET", meetingTarget, {JsonAnswer(MeetingJson("m-a"))});
  const auto s = MakeStage();
  TQ3XWorkspaceListFmxSceneView* v = s->Push();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(RowsShown(*s, 3));
  ui::ListBox& list = *v->WorkspaceListBox;
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "beta", "Gamma team"}));
  EXPECT_EQ(PartText(list.item(1), "members_label"), "2/5 Online members");
  EXPECT_EQ(PartText(list.item(1), "Count"), "9");
  EXPECT_EQ(PartText(list.item(2), "Count"), "+9");
  drv::WaitFrame(*s->Form);
  EXPECT_TRUE(drv::SaveShot(*s->Form, "workspace-list-served"));
  // A click within 300 ms of the list's last scroll is taken for the end of
  // the scroll gesture and ignored. The list may move its viewport as late
  // rows are laid out (a loaded machine lays them out late), and this test's
  // clock stands still: the test waits until the button (which moves with
  // the viewport) keeps its place over two painted frames, then gives the
  // user's moment of stillness explicitly.
  auto* join = list.item(0)->findStyleResource<ui::Control>("join_meeting_button");
  ASSERT_NE(join, nullptr);
  const auto place = [&] { return join->absoluteRect(); };
  // Taken from the steady clock: the simulated one stands still, and a deadline on it would never
  // pass.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Compares the place before and after two frames and starts over from the new place if it moved.
  // It ends with the first pair that agrees.
  for (auto last = place();;) {
    drv::WaitFrame(*s->Form);
    drv::WaitFrame(*s->Form);
    const auto now = place();
    if (now == last) break;
    last = now;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the list never stood still";
  }
  const auto clicked = place();
  // Moves the simulated clock on by the full guard time. Waiting in real time would not help,
  // since the guard is measured on a clock that stands still.
  Time->Advance(ListBoxClickGuardMs);
  ClickPart(list.item(0), "join_meeting_button");
  // The message tells a lost click (no request) from a slow answer, and a
  // button that moved after the click from one that did not.
  ASSERT_TRUE(drv::PumpUntil([&] { return !s->Meetings->Log.empty(); }, 20000))
      << "meeting requests: " << testing::PrintToString(MeetingRequests())
      << "; the button moved since the click: " << (place() == clicked ? "no" : "yes");
  EXPECT_EQ(s->Meetings->Log, (TLog{"AsyncConnect m-a"}));
  EXPECT_EQ(s->Meetings->Connected[0]->GetPinCode(), "");
  EXPECT_EQ(s->Meetings->Connected[0]->GetMeetingName(), "Weekly");
  EXPECT_EQ(s->Stage->GetLastSceneName(), "workspaceInfosScene");
  // Exactly one request for a meeting, so a single click did not ask twice, and its target carries
  // the uid as one escaped segment.
  EXPECT_EQ(MeetingRequests(), (std::vector<std::string>{"GET " + meetingTarget}));
}

TEST_F(WorkspaceListServerTest, AnUpdateWorkspacesEventRefreshesTheListBeforeTheNextPoll) {
  const auto s = MakeStage();
  TQ3XWorkspaceListFmxSceneView* v = s->Push();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(RowsShown(*s, 3));
  // The rows may come from the answer to the push mode's first request
  // while the scene's own request on entering is not yet at the server:
  // wait for both, so that neither is taken for the event's.
  ASSERT_TRUE(drv::PumpUntil([&] { return ListRequests() >= 2; }, 20000));
  // The number of requests before the event, against which the last check counts.
  const size_t asked = ListRequests();
  // The new listing has to be in place before the event is pushed, or the refresh could still be
  // answered with the three old rows.
  Server->Route("GET", KWorkspacesPath,
                {JsonAnswer(ListingJson(ServedWorkspaces() + "," + WorkspaceJson("w-d", "Delta")))});
  Push->Push("UPDATE_WORKSPACES");
  ASSERT_TRUE(RowsShown(*s, 4));
  // The row served last, "Delta", takes its place between "beta" and "Gamma team": a refreshed
  // list is sorted like the first one.
  EXPECT_EQ(Names(*v->WorkspaceListBox), (std::vector<std::string>{"Alpha", "beta", "Delta", "Gamma team"}));
  // One request more, the event's: the clock never moved.
  EXPECT_EQ(ListRequests(), asked + 1);
}

}  // namespace q3x::workspace_test
