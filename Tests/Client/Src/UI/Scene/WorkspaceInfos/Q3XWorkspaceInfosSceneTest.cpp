// The workspace page under a private X server. The member rows on a bare
// list: the two-column rule by list height and row count, a guest without
// e-mail, other users' text shown as it is. The infos scene with its
// members tab on a real stage, against the communication manager and the
// management server's stand-in over TLS: the counted lists, a new answer on
// the next refresh only while the scene is active, no request once it is
// gone; the join button following the meeting connection, clicked through
// XTest; the moderators' options; deletion asked first and kept on a
// refusal; the whole conversation id for the discussions; the recording
// page's address with its id as one segment.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/Impl/Q3XGenericItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XContactInfosFilter.h"
#include "Client/Src/UI/Scene/Q3XMessageListSceneContract.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XFmxWorkspaceMemberItemStylerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceHelperImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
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
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "WebServices/Async/Q3XQMDSComMgrFactory.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::workspace_infos_test {

namespace drv = ui::test;
using workspace_test::TFakeMeetingService;
using workspace_test::TLog;

std::string LabelText(ui::ListBoxItem* AItem, const std::string& APart) {
  auto* label = AItem ? AItem->findStyleResource<ui::Label>(APart) : nullptr;
  return label ? label->text() : std::string("<none>");
}

// One member of a members answer.
std::string MemberJson(const std::string& AFirst, const std::string& AEmail, bool AConnected, bool AModerator,
                       const std::string& AUserType = "REGISTERED") {
  // The values are pasted into the JSON unescaped, so a quote or backslash in a name or e-mail
  // would break the answer; < and & pass as they are. The last name is fixed, so first name "Ann"
  // is shown as "Ann Lee".
  return R"({"isModerator":)" + std::string(AModerator ? "true" : "false") + R"(,"isConnected":)" +
         (AConnected ? "true" : "false") + R"(,"usertype":")" + AUserType + R"(","firstName":")" + AFirst +
         R"(","lastName":"Lee","email":")" + AEmail +
         R"(","onlinestatus":"ONLINE","contactInfosSource":"PERSONAL"})";
}

// Parses the items through the same type that reads a members answer, so the row tests work on
// real member objects without a server. AItems is a comma-separated run of objects; an empty
// string gives an empty array.
Ptr<IQ3XInterfaceList> MembersOf(const std::string& AItems) {
  return TWorkspaceMembers::Deserialize(R"({"nextCursor":"","items":[)" + AItems + "]}")->GetItems();
}

class WorkspaceInfosUITest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    // The tests compare captions such as "Join", "Leave" and "Connected members (1)" word for
    // word, so the language is fixed here, after the strings module has been created.
    SetLanguage(wlEn);
  }
  TStringsModule FStrings;
};

// ---------------------------------------------------------------------------
// The member rows
// ---------------------------------------------------------------------------
class WorkspaceMemberRowsTest : public WorkspaceInfosUITest {
 protected:
  // ACount members on a list of AHeight, drawn by the member rows.
  ui::ListBox* Fill(float AHeight, int ACount, const Ptr<IQ3XInterfaceList>& AMembers = nullptr) {
    // Assigning the new form destroys the one of an earlier call, so rows and lists kept from a
    // previous Fill must not be used afterwards. The list gets the form as its owner and is not
    // deleted by the test itself.
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, 420, 500);
    FList = new ui::ListBox(FForm.get());
    FList->setParent(&FForm->root());
    FList->setBounds({0, 0, 400, AHeight});
    std::string items;
    // Numbering from 10 keeps the names at two digits, so text order and number order agree: 12
    // rows run from M10 to M21.
    for (int i = 0; i < ACount; ++i)
      items += (i ? "," : "") +
               MemberJson("M" + std::to_string(10 + i), "m" + std::to_string(i) + "@x.test", false, false);
    // A list passed in wins over the generated one, and ACount then has no effect on the rows.
    const Ptr<IQ3XInterfaceList> members = AMembers ? AMembers : MembersOf(items);
    FHelper->UpdateAttendeeList(FList, members, members, nullptr);
    drv::ShowAndFocus(*FForm);
    // Waits until the first row has a width, because row geometry means nothing before layout. An
    // empty list has no row to wait for and ends the wait at once.
    drv::PumpUntil([&] { return FList->count() == 0 || FList->item(0)->absoluteRect().width > 0; });
    return FList;
  }
  void TearDown() override {
    FForm.reset();
    ui::Form::HideAll();
  }

  // Must stay declared before FHelper, whose initialiser passes FStyler on; members are
  // initialised in the order of their declaration.
  IQ3XGenericItemStylerPtr FStyler = MakeAs<IQ3XGenericItemStyler, TQ3XFmxWorkspaceMemberItemStyler>();
  IQ3XGenericItemListFmxSceneHelperPtr FHelper =
      MakeAs<IQ3XGenericItemListFmxSceneHelper, TQ3XGenericItemListFmxSceneHelper>(
          MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
          MakeAs<IQ3XFmxSceneItemFactory, TQ3XGenericFmxSceneItemFactory<IQ3XSceneModelList>>(FStyler),
          MakeAs<IQ3XSceneModelInfosFilter, TQ3XContactInfosFilter>(
              MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>()));
  std::unique_ptr<ui::Form> FForm;
  ui::ListBox* FList = nullptr;
};

TEST_F(WorkspaceMemberRowsTest, LowListsWithMoreRowsThanFitGoTwoColumns) {
  struct TCase {
    float Height;
    int Count;
    bool TwoColumns;
  };
  // Two columns when the list is lower than 140 and Count x 56 exceeds 140.
  const TCase cases[] = {{139, 3, true}, {139, 2, false}, {140, 3, false},
                         {60, 3, true},  {100, 1, false}, {300, 12, false}};
  // Three rows count as 168, over 140, so a height of 139 gives two columns while 140 does not.
  // Two rows count as 112 and stay in one column even at 139. Twelve rows count as 672, but a list
  // 300 high is not low enough.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Height) + " x " + std::to_string(c.Count));
    ui::ListBox* list = Fill(c.Height, c.Count);
    ASSERT_EQ(list->count(), c.Count);
    // The list is 400 wide, so a column is 400 / 2 - 8 = 192. In one column the item width is
    // expected to be 0.
    EXPECT_FLOAT_EQ(list->itemWidth(), c.TwoColumns ? 400.f / 2 - 8 : 0.f);
    // Every row follows, the first ones styled too.
    for (int i = 0; i < list->count(); ++i) {
      // The e-mail is dropped in the narrow rows and shown in the full-width ones. Checking each
      // row catches a mode applied to just some of them.
      auto* email = list->item(i)->findStyleResource<ui::Label>("Email");
      ASSERT_NE(email, nullptr);
      EXPECT_EQ(email->visible(), !c.TwoColumns) << i;
    }
    // The real row height is 60, not the 56 used by the column rule; a change to one does not
    // carry over to the other.
    EXPECT_EQ(list->item(0)->height(), 60);
    EXPECT_EQ(list->item(0)->styleLookup(), "contact_selected_withmoderator_listboxitemstyle_border");
  }
}

TEST_F(WorkspaceMemberRowsTest, AGuestHasNoEmailAndOtherUsersTextStaysLiteral) {
  const Ptr<IQ3XInterfaceList> members =
      MembersOf(MemberJson("<i>x</i> & y", "mod@x.test", true, true) + "," +
                MemberJson("Guest", "guest@x.test", false, false, "UNAUTHENTICATED"));
  // The count of 0 is ignored here because the members are passed in.
  ui::ListBox* list = Fill(400, 0, members);
  ASSERT_EQ(list->count(), 2);
  ui::ListBoxItem* moderator = nullptr;
  ui::ListBoxItem* guest = nullptr;
  // Sorts the rows by their text and not by position, so the test does not depend on the order of
  // the list. If both rows fell on the same side, one pointer would stay null and the checks below
  // would stop the test.
  for (int i = 0; i < list->count(); ++i)
    (LabelText(list->item(i), "ContactName").starts_with("<i>") ? moderator : guest) = list->item(i);
  ASSERT_NE(moderator, nullptr);
  ASSERT_NE(guest, nullptr);
  // The tags and the ampersand have to come out as typed, followed by the last name. Rendering or
  // escaping the markup would change this text.
  ASSERT_EQ(LabelText(moderator, "ContactName"), "<i>x</i> & y Lee");
  EXPECT_EQ(LabelText(moderator, "Email"), "mod@x.test");
  EXPECT_EQ(LabelText(guest, "Email"), "");
  auto* modCheck = moderator->findStyleResource<ui::CheckBox>("ModeratorCheck");
  auto* guestCheck = guest->findStyleResource<ui::CheckBox>("ModeratorCheck");
  ASSERT_NE(modCheck, nullptr);
  ASSERT_NE(guestCheck, nullptr);
  // The moderator's box is ticked and enabled, while the guest's is disabled.
  EXPECT_TRUE(modCheck->isChecked());
  EXPECT_TRUE(modCheck->enabled());
  EXPECT_FALSE(guestCheck->enabled());
  // Read-only rows: the box reports nothing and no delete button shows.
  EXPECT_FALSE(modCheck->onChange);
  // A style without a delete button is accepted too; if the button exists it has to be hidden.
  if (auto* remove = moderator->findStyleResource<ui::Control>("DeleteButton"))
    EXPECT_FALSE(remove->visible());
}

// ---------------------------------------------------------------------------
// The infos scene against the management server's stand-in
// ---------------------------------------------------------------------------
const std::string KWorkspaces = "/meet/services/json/workspaces";
const std::string KUid = "w-1";
// This is 2^32 + 2, so an id cut to 32 bits anywhere on the way would arrive as 2 and fail the
// comparison in the discussions test.
constexpr int64_t KConversationId = 4294967298;

// Wraps a body as a successful JSON answer; refusals are written out in full by the test that
// needs them.
test::THttpAnswer JsonAnswer(const std::string& ABody) {
  return test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, ABody);
}

// Builds the same envelope that MembersOf parses, but as raw text for the server to send.
std::string MembersPage(const std::string& AItems) { return R"({"nextCursor":"","items":[)" + AItems + "]}"; }

// One connected moderator, two offline members of whom one is a guest.
std::string ThreeMembers() {
  // These three give the counts that the tests wait for: one row in the connected list and two in
  // the offline list.
  return MemberJson("Ann", "ann@x.test", true, true) + "," + MemberJson("Bob", "bob@x.test", false, false) +
         "," + MemberJson("Guest", "guest@x.test", false, false, "UNAUTHENTICATED");
}

// The meeting connection service that tells its observers.
class TObservedMeetingService : public TFakeMeetingService {
 public:
  // Observers are kept in the order they register, without a check for duplicates: one registered
  // twice is told twice.
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override { Observers.push_back(AObserver); }
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override {
    // Compares by object identity through SameObject and removes each matching entry, including
    // duplicates.
    std::erase_if(Observers, [&](const Ptr<IQ3XObserver>& o) { return SameObject(o, AObserver); });
  }
  void Notify(bool AConnected, bool AConnecting, const std::string& AUid) {
    // The state is set before anybody is told, so an observer that reads the service from within
    // Update sees the new values.
    IsConnected = AConnected;
    IsConnecting = AConnecting;
    UniqueMeetingId = AUid;
    // Walks over a copy, because an observer may register or unregister during its Update and
    // change the vector. The copied pointers also keep the observers alive until the loop ends.
    for (const Ptr<IQ3XObserver>& o : std::vector<Ptr<IQ3XObserver>>(Observers))
      o->Update(IInterfacePtr(static_cast<IQ3XMeetingConnectionService*>(this)));
  }
  std::vector<Ptr<IQ3XObserver>> Observers;
};

// The main stage: records what is opened on it.
class TMainStage : public test::TTestStageController {
 public:
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                             bool) override {
    // The name and the model go in together, so the same index in both vectors describes one push.
    // No scene is created, hence the null result.
    Pushed.push_back(AName);
    Models.push_back(Query<IQ3XSceneModelList>(AModel));
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                         bool) override {
    // Both ways of opening a scene end in the same record, so a test sees what was opened but not
    // which of the two calls was used.
    return PopToFirstAndPush(AName, AModel, true);
  }
  std::vector<std::string> Pushed;
  std::vector<Ptr<IQ3XSceneModelList>> Models;
};

// Stands for a scene that is not the test's: records each model.
class TStandInFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TStandInFactory(std::string AName, scene_test::TEventLog ALog)
      : FName(std::move(AName)), FLog(std::move(ALog)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>&) override {
    // One entry is added per scene created, so the size of Models tells how often the stage asked
    // for this scene.
    Models.push_back(Query<IQ3XSceneModelList>(AModel));
    return MakeAs<IQ3XSceneController, scene_test::TFakeScene>(
        FName, FLog, Ptr<IQ3XSceneView>(TInterfacedFrame::Create<workspace_test::TInfosStandInView>()));
  }
  std::vector<Ptr<IQ3XSceneModelList>> Models;

 private:
  std::string FName;
  scene_test::TEventLog FLog;
};

class WorkspaceInfosServerTest : public WorkspaceInfosUITest {
 protected:
  static void SetUpTestSuite() {
    // One certificate authority serves the whole suite; each SetUp starts its own server from the
    // same chain and key.
    Tls = new test::TLoopbackTlsCA("Vexlo Workspace Page Test", "workspace-page");
  }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }

  void SetUp() override {
    WorkspaceInfosUITest::SetUp();
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    // The manager's other lists are not served: they fail and are logged.
    Server->SetLenient(true);
    // The default routes are in place before the manager signs in below. A test may route the same
    // path again later, and the new answer then takes over.
    Server->Route("GET", KWorkspaces + "/" + KUid + "/members", {JsonAnswer(MembersPage(ThreeMembers()))});
    AnswerLoggedUser(false);
    // The push channel goes to a port where nothing listens: the manager
    // stays in its polling mode.
    Mgr = workspace_test::SignedInWorkspaceComMgr(Context, Server->Url("/meet/"), 1, Infos);
    ASSERT_TRUE(Mgr);
    // Has to follow the sign-in and come before BuildStage: the scene factories are handed this
    // context, and BuildStage also takes service factories straight from Mgr.
    Context->AddContextObject(cCtxQMDSComMgr, IInterfacePtr(Mgr));
    BuildStage();
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped half-way, so each part is checked before it is
    // finalised. The order goes from users to what they use: scenes and stage, then the helper,
    // the form, and the manager last.
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
      Stage.reset();
    }
    // Drops the test's own reference to the page. View is a plain pointer into that page, so it is
    // cleared along with it.
    Scene.reset();
    View = nullptr;
    if (Helper) FinalizeIntf(Helper);
    Helper = nullptr;
    ui::Form::HideAll();
    if (Form) Form->Finalize();
    Form.reset();
    if (Mgr) FinalizeIntf(Mgr);
    Mgr = nullptr;
    // The context holds a reference of its own to the manager, which is given up here.
    Context->RemoveContextObject(cCtxQMDSComMgr);
  }

  // Can be called again within a test to change the user's role. SetUp starts with a plain member,
  // and the tests of the options switch to a moderator before the page asks.
  void AnswerLoggedUser(bool AModerator) {
    Server->Route("GET", KWorkspaces + "/" + KUid + "/logged-user",
                  {JsonAnswer(MemberJson("Alice", "alice@example.org", true, AModerator))});
  }

  void BuildStage() {
    // A stage window of the program's kind: the options menu floats over it.
    Form = Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    Form->setBounds(40, 40, 720, 760);
    // The stage and the transition animator have to work on the same window, so both get this one
    // view.
    Ptr<IQ3XFmxStageView> view(Form);
    auto registry = Make<TQ3XGenericSceneFactory>();
    // Passed for each argument of the details factory but the last, which takes the context under
    // its own type.
    const IInterfacePtr any(Context);
    registry->RegisterFactory(
        kWorkspaceInfosSceneName,
        MakeAs<IQ3XSceneFactory, TQ3XWorkspaceInfosSceneFactory>(
            Ptr<IQ3XMeetingConnectionService>(Meetings),
            MakeAs<IQ3XWindowedStageFactory, workspace_test::TNoWindowedStages>(),
            Mgr->GetAsyncMeetingServiceFactory(), Mgr->GetAsyncUserServiceFactory(), Context));
    registry->RegisterFactory(kWorkspaceDetailsSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XWorkspaceInfosDetailSceneFactory>(
                                  any, any, any, any, any, any, any, any, any, any, any, Context));
    registry->RegisterFactory(kWorkspaceMessageListSceneName, Ptr<IQ3XSceneFactory>(Messages));
    registry->RegisterFactory(kWorkspaceListSceneName, Ptr<IQ3XSceneFactory>(List));
    // Uses the animator without transition, so no animation has to run out when scenes change.
    Stage = Make<TQ3XStageController>(
        view, Make<TQ3XSceneStack>(), registry,
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
        false);
    // Created after the stage because it takes it as an argument. It also receives the main stage,
    // which the deletion test later looks for in the model of the workspace list.
    Helper = MakeAs<IQ3XWorkspaceHelper, TQ3XWorkspaceHelper>(
        Ptr<IQ3XStageController>(Stage),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), Infos,
        Ptr<IQ3XMeetingConnectionService>(Meetings),
        As<IQ3XAsyncWorkspaceRESTService>(Mgr->GetAsyncWorkspaceServiceFactory()->CreateAsyncService()),
        Ptr<IQ3XStageController>(MainStage));
  }

  Ptr<IWorkspace> Workspace() {
    // The name and topic carry markup and an ampersand so that the tests can check they are shown
    // literally. The meeting id "m-1" is the one the join button compares with the connection.
    return TWorkspace::Deserialize(R"({"uid":")" + KUid +
                                   R"(","name":"Team <b>one</b>","topic":"<i>x</i> & more",)"
                                   R"("uniqueMeetingId":"m-1","conversationId":)" +
                                   std::to_string(KConversationId) + "}");
  }

  // The infos scene on ATab (none: the model has no tab).
  TQ3XWorkspaceInfosFmxSceneView* Push(int ATab = -1) {
    auto models = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    models->AddSceneModel("ConnectInfos", Infos);
    models->AddSceneModel("WorkspaceSummary", Workspace());
    models->AddSceneModel("cWorkspaceHelper", Helper);
    models->AddSceneModel("MainStageController", Ptr<IQ3XStageController>(MainStage));
    // A negative tab leaves the key out of the model altogether, which is how the default tab gets
    // tested.
    if (ATab >= 0) models->AddSceneModel("WorkspaceInfosTab", MakeAs<IQ3XInteger, TQ3XInteger>(ATab));
    Scene = Stage->PushScene(kWorkspaceInfosSceneName, models, false);
    // A null result means that the push failed or produced another kind of view; the callers
    // assert on it before going on.
    View = Scene ? dynamic_cast<TQ3XWorkspaceInfosFmxSceneView*>(Scene->GetSceneView().get()) : nullptr;
    if (!View) return nullptr;
    if (!Form->visible()) drv::ShowAndFocus(*Form);
    // Clicks are aimed at the place a control has on screen, so the button needs a real size and
    // the window a drawn frame before a test may click.
    drv::PumpUntil([this] { return View->JoinMeetingButton->absoluteRect().width > 0; });
    drv::WaitFrame(*Form);
    return View;
  }
  TQ3XWorkspaceInfosController* Controller() {
    // Gives null when no scene is held or when it is of another type, which the helpers below rely
    // on.
    return dynamic_cast<TQ3XWorkspaceInfosController*>(Scene.get());
  }
  // The members scene in the Details tab.
  // The members scene in the Details tab, and its view.
  Ptr<IQ3XSceneController> MembersScene() {
    auto* c = Controller();
    // The details tab has a stage of its own inside the page, with a separate stack; its last
    // scene is the members scene, or null while the tab is empty.
    return c ? c->DetailsStage()->GetLastScene() : nullptr;
  }
  TQ3XWorkspaceInfosDetailFmxSceneView* Details() {
    // Looked up afresh on each call, since the members scene goes away when the page is covered. A
    // pointer from an earlier call lasts no longer than that scene.
    const Ptr<IQ3XSceneController> scene = MembersScene();
    return scene ? dynamic_cast<TQ3XWorkspaceInfosDetailFmxSceneView*>(scene->GetSceneView().get()) : nullptr;
  }
  size_t MembersRequests() const {
    size_t n = 0;
    // The query string is cut off before comparing, so requests with different parameters count
    // alike. Without a '?' find returns npos and substr keeps the whole target.
    for (const test::THttpRecordedRequest& r : Server->Requests())
      n += r.Method == "GET" &&
           r.Target.substr(0, r.Target.find('?')) == KWorkspaces + "/" + KUid + "/members";
    return n;
  }
  // Server answers take real time even though the clock is simulated, so the tests wait for a
  // visible result under this limit. The return value is false if it did not come.
  bool Until(const std::function<bool()>& ADone) { return drv::PumpUntil(ADone, 20000); }
  // Opens the options menu of a moderator's page.
  bool OpenMenu() {
    // The button appears only after the server has answered that the user is a moderator, so
    // opening the menu too early would click on nothing.
    if (!Until([&] { return View->MoreButton->visible(); })) return false;
    drv::WaitFrame(*Form);
    drv::Click(*View->MoreButton);
    // The opened flag alone is not enough: the entries also need a size before the next click can
    // be aimed at one.
    if (!Until([&] { return View->PopupMenu()->IsOpened() && View->DeleteButton->absoluteRect().width > 0; }))
      return false;
    return drv::WaitFrame(*Form);
  }
  ui::Button* DialogButton(const std::string& ACaption) {
    auto* m =
        Controller() ? dynamic_cast<TQ3XSceneDialogManager*>(Controller()->DialogManager().get()) : nullptr;
    // Null means that there is no dialog, or none with this caption. The tests use both senses:
    // they wait for a button to appear and then for it to go.
    if (!m || !m->Dialog()) return nullptr;
    auto* layout = m->Dialog()->findStyleResource<ui::Control>("DialogButtons");
    for (ui::Object* o : layout ? layout->children() : std::vector<ui::Object*>{})
      if (auto* b = dynamic_cast<ui::Button*>(o); b && b->text() == ACaption) return b;
    return nullptr;
  }
  std::string DialogText() {
    auto* m =
        Controller() ? dynamic_cast<TQ3XSceneDialogManager*>(Controller()->DialogManager().get()) : nullptr;
    auto* label = m && m->Dialog() ? m->Dialog()->findStyleResource<ui::Label>("DialogMsg") : nullptr;
    // An empty text stands for no open dialog, so a comparison with an expected message fails
    // cleanly instead of crashing.
    return label ? label->text() : std::string();
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  // Declared ahead of the server, context and connection data, so it is constructed before them
  // and destroyed after them.
  test::TSimulatedTime Time;
  std::unique_ptr<test::THttpFixture> Server;
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<IQ3XQMDSComMgr> Mgr;
  Ptr<TObservedMeetingService> Meetings = Make<TObservedMeetingService>();
  // Has to come before Messages and List, whose initialisers take this log.
  scene_test::TEventLog Events = std::make_shared<std::vector<std::string>>();
  Ptr<TStandInFactory> Messages = Make<TStandInFactory>(kWorkspaceMessageListSceneName, Events);
  Ptr<TStandInFactory> List = Make<TStandInFactory>(kWorkspaceListSceneName, Events);
  Ptr<TMainStage> MainStage = Make<TMainStage>();
  Ptr<TQ3XWindowedFmxStageViewer> Form;
  Ptr<TQ3XStageController> Stage;
  Ptr<IQ3XWorkspaceHelper> Helper;
  Ptr<IQ3XSceneController> Scene;
  // Not owning: it points into the view held by Scene and is valid no longer than that scene.
  TQ3XWorkspaceInfosFmxSceneView* View = nullptr;
};

std::vector<std::string> Names(ui::ListBox& AList) {
  std::vector<std::string> names;
  // Keeps the order of the rows, so an expected list of names also fixes the sorting.
  for (int i = 0; i < AList.count(); ++i) names.push_back(LabelText(AList.item(i), "ContactName"));
  return names;
}

TEST_F(WorkspaceInfosServerTest, DetailsCountTheMembersAndFollowTheRefreshOnlyWhileActive) {
  TQ3XWorkspaceInfosFmxSceneView* v = Push();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->WorkspaceTitle->text(), "Team <b>one</b>");
  // Push() gave no tab, so this checks that Details is the default.
  EXPECT_TRUE(v->DetailsTab->isChecked());
  EXPECT_TRUE(v->DetailsLayout->visible());
  EXPECT_FALSE(v->FilesTab->visible());
  TQ3XWorkspaceInfosDetailFmxSceneView* d = nullptr;
  // Waits for the sum of both lists, so that the titles and names below are read only after the
  // whole answer has been shown.
  ASSERT_TRUE(Until([&] {
    d = Details();
    return d && d->ConnectedAttendeeListBox->count() + d->DisconnectedAttendeeListBox->count() == 3;
  }));
  EXPECT_EQ(d->ConnectedAttendeesTitle->text(), "Connected members (1)");
  EXPECT_EQ(d->DisconnectedAttendeesTitle->text(), "Offline members (2)");
  EXPECT_EQ(Names(*d->ConnectedAttendeeListBox), (std::vector<std::string>{"Ann Lee"}));
  EXPECT_EQ(d->TopicLabel->text(), "<i>x</i> & more");
  ui::ListBox& offline = *d->DisconnectedAttendeeListBox;
  for (int i = 0; i < offline.count(); ++i)
    if (LabelText(offline.item(i), "ContactName") == "Guest")
      EXPECT_EQ(LabelText(offline.item(i), "Email"), "");
  drv::WaitFrame(*Form);
  EXPECT_TRUE(drv::SaveShot(*Form, "workspace-page-details"));

  // A new answer reaches the lists on the next refresh.
  Server->Route(
      "GET", KWorkspaces + "/" + KUid + "/members",
      {JsonAnswer(MembersPage(ThreeMembers() + "," + MemberJson("Dan", "dan@x.test", true, false)))});
  // Counted before the clock moves, so that the later comparison proves a new request and not just
  // a redraw.
  const size_t asked = MembersRequests();
  Time->Advance(6000);
  ASSERT_TRUE(Until([&] { return d->ConnectedAttendeeListBox->count() == 2; }));
  EXPECT_GT(MembersRequests(), asked);
  EXPECT_EQ(d->ConnectedAttendeesTitle->text(), "Connected members (2)");

  // The members scene inactive: nobody observes its request, the lists
  // stay.
  const Ptr<IQ3XSceneController> members = MembersScene();
  ASSERT_NE(members, nullptr);
  // From here the server answers with one connected member again, while the page shows two. If the
  // inactive scene still took answers, the count would drop to 1.
  members->Deactivate();
  Server->Route("GET", KWorkspaces + "/" + KUid + "/members", {JsonAnswer(MembersPage(ThreeMembers()))});
  // Goes round twice with events pumped in between, so that a refresh started or re-armed in the
  // first round would show up in the second.
  Time->Advance(6000);
  drv::Pump(300);
  Time->Advance(6000);
  drv::Pump(300);
  EXPECT_EQ(d->ConnectedAttendeeListBox->count(), 2);
  EXPECT_EQ(d->ConnectedAttendeesTitle->text(), "Connected members (2)");
  // Active again, it asks at once and shows the answer.
  members->Activate();
  // The clock is not moved after Activate, so the drop from 2 to 1 comes from the activation
  // itself and not from a timer falling due.
  ASSERT_TRUE(Until([&] { return d->ConnectedAttendeeListBox->count() == 1; }));
}

TEST_F(WorkspaceInfosServerTest, LeavingThePageStopsTheMembersRequest) {
  TQ3XWorkspaceInfosFmxSceneView* v = Push();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Until([&] { return Details() && Details()->ConnectedAttendeeListBox->count() == 1; }));
  // Covered by another scene, the page empties its tabs: the members scene
  // goes, and its request with it.
  Stage->PushScene(kWorkspaceListSceneName, nullptr, false);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kWorkspaceListSceneName; }));
  EXPECT_EQ(Controller()->DetailsStage()->GetStackCount(), 0);
  // Counted only once the tab's stack is empty; a request sent while the page was being covered
  // must not be taken for a later refresh.
  size_t before = MembersRequests();
  Time->Advance(6000);
  drv::Pump(300);
  Time->Advance(6000);
  drv::Pump(300);
  EXPECT_EQ(MembersRequests(), before);
  // Back on the page, a click on the tab fills it again; the page gone,
  // nothing is asked any more.
  Stage->PopScene();
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kWorkspaceInfosSceneName; }));
  drv::WaitFrame(*Form);
  // Details was the selected tab when the page was covered, so the test goes to the other tab
  // first and then back, which makes a real change of tab.
  drv::Click(*v->DiscussionsTab);
  drv::Click(*v->DetailsTab);
  ASSERT_TRUE(Until([&] { return MembersRequests() > before; }));
  Stage->FlushAllScenes();
  ASSERT_EQ(Stage->GetStackCount(), 0);
  // The test's own references would keep the controller alive after the flush, so they are dropped
  // before the silence is measured.
  Scene.reset();
  View = nullptr;
  // Lets requests already under way reach the server before the base count is taken.
  drv::Pump(300);
  before = MembersRequests();
  Time->Advance(6000);
  drv::Pump(300);
  Time->Advance(6000);
  drv::Pump(300);
  EXPECT_EQ(MembersRequests(), before);
}

TEST_F(WorkspaceInfosServerTest, TheJoinButtonFollowsTheMeetingConnectionAndClicksGoThroughTheHelper) {
  // The workspace's meeting is served here because joining asks the server for it before
  // connecting.
  Server->Route("GET", KWorkspaces + "/" + KUid + "/meeting",
                {JsonAnswer(workspace_test::MeetingJson("m-1"))});
  TQ3XWorkspaceInfosFmxSceneView* v = Push();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->JoinMeetingButton->text(), "Join");
  drv::Click(*v->JoinMeetingButton);
  ASSERT_TRUE(Until([&] { return !Meetings->Log.empty(); }));
  // The connection uses the id of the served meeting, and exactly one attempt is logged.
  EXPECT_EQ(Meetings->Log, (TLog{"AsyncConnect m-1"}));
  struct TStep {
    bool Connected, Connecting;
    const char* Uid;
    const char* Text;
  };
  // Connecting keeps the button; another meeting, or the same id in
  // another case, is not this one.
  const TStep steps[] = {{false, true, "m-1", "Join"},
                         {true, false, "m-1", "Leave"},
                         {false, true, "m-1", "Leave"},
                         {true, false, "M-1", "Join"},
                         {true, false, "m-1", "Leave"}};
  // The order of the steps matters, since each builds on the state left by the one before. The
  // same values, connecting to "m-1", leave "Join" in the first step but "Leave" in the third.
  for (const TStep& s : steps) {
    // The text is read right after Notify with no events pumped, so the button has to change
    // within the notification itself.
    Meetings->Notify(s.Connected, s.Connecting, s.Uid);
    EXPECT_EQ(v->JoinMeetingButton->text(), s.Text) << s.Uid << s.Connected << s.Connecting;
  }
  // Removes the earlier connect entry, so that the log then holds just what leaving does.
  Meetings->Log.clear();
  drv::Click(*v->JoinMeetingButton);
  ASSERT_TRUE(Until([&] { return Meetings->Log.size() >= 2; }));
  // The order is part of the check: the meeting is stopped before the connection is closed.
  EXPECT_EQ(Meetings->Log, (TLog{"StopMeeting", "Disconnect"}));
  Meetings->Notify(false, false, "");
  EXPECT_EQ(v->JoinMeetingButton->text(), "Join");
}

TEST_F(WorkspaceInfosServerTest, OptionsShowOnlyForAModerator) {
  TQ3XWorkspaceInfosFmxSceneView* v = Push();
  ASSERT_NE(v, nullptr);
  // Counts the questions about the user's role by the end of the path.
  auto askedLoggedUser = [&] {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Server->Requests()) n += r.Target.ends_with("/logged-user");
    return n;
  };
  ASSERT_TRUE(Until([&] { return askedLoggedUser() == 1; }));
  // The server records a request before the page has handled the answer. Pumping on gives a
  // wrongly shown button the time to appear.
  drv::Pump(300);
  EXPECT_FALSE(v->MoreButton->visible());
  // Back on the scene it asks again; a moderator gets the options.
  AnswerLoggedUser(true);
  Stage->PushScene(kWorkspaceListSceneName, nullptr, false);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kWorkspaceListSceneName; }));
  Stage->PopScene();
  ASSERT_TRUE(Until([&] { return v->MoreButton->visible(); }));
  // Exactly two: one for the first showing and one for the return, so the role is not asked for in
  // between.
  EXPECT_EQ(askedLoggedUser(), 2u);
  ASSERT_TRUE(OpenMenu());
  EXPECT_TRUE(drv::SaveShot(*Form, "workspace-page-menu"));
  // The menu opens under the button, right-aligned with it.
  const ui::RectF more = v->MoreButton->absoluteRect();
  const ui::RectF menu = v->MoreLayout->absoluteRect();
  // Both edges are compared with a tolerance of 2, which leaves room for borders and rounding.
  EXPECT_NEAR(menu.right(), more.right(), 2);
  EXPECT_NEAR(menu.y, more.bottom(), 2);
}

TEST_F(WorkspaceInfosServerTest, ManageOpensTheEditionWithTheMembers) {
  AnswerLoggedUser(true);
  TQ3XWorkspaceInfosFmxSceneView* v = Push();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(OpenMenu());
  drv::Click(*v->ManageButton);
  ASSERT_TRUE(Until([&] { return !v->PopupMenu()->IsOpened(); }));
  ASSERT_TRUE(Until([&] { return !MainStage->Pushed.empty(); }));
  EXPECT_EQ(MainStage->Pushed, (std::vector<std::string>{"workspaceGeneralEdition"}));
  // The first model belongs to the first pushed name, checked just above.
  const Ptr<IQ3XSceneModelList> m = MainStage->Models[0];
  EXPECT_EQ(As<IWorkspace>(m->GetSceneModel("WorkspaceInfos"))->GetWorkspaceUID(), KUid);
  // The edition gets one list with all three members, although the page shows them split into one
  // connected and two offline.
  EXPECT_EQ(As<IQ3XInterfaceList>(m->GetSceneModel("AttendeesList"))->GetCount(), 3);
  EXPECT_NE(m->GetSceneModel("cWorkspaceHelper"), nullptr);
  EXPECT_NE(m->GetSceneModel("ConnectInfos"), nullptr);
}

TEST_F(WorkspaceInfosServerTest, DeleteAsksFirstAndLeavesOnlyOnSuccess) {
  const std::string target = KWorkspaces + "/" + KUid;
  // The answers are handed out in order: the first DELETE is refused and the second accepted. A
  // request sent on "No" would use up the refusal and upset the steps after it.
  Server->Route("DELETE", target,
                {{500, "Internal Server Error", {}, R"({"exception":{"code":7,"message":"Still in use"}})"},
                 JsonAnswer("")});
  auto deletions = [&] {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Server->Requests()) n += r.Method == "DELETE";
    return n;
  };
  AnswerLoggedUser(true);
  TQ3XWorkspaceInfosFmxSceneView* v = Push();
  ASSERT_NE(v, nullptr);
  // No: nothing is sent.
  ASSERT_TRUE(OpenMenu());
  drv::Click(*v->DeleteButton);
  ASSERT_TRUE(Until([&] { return DialogButton("No") != nullptr; }));
  // The name appears in the question with its tags as typed, as it does in the page title.
  EXPECT_EQ(DialogText(), "Do you really want to delete the workspace Team <b>one</b>?");
  drv::Click(*DialogButton("No"));
  ASSERT_TRUE(Until([&] { return DialogButton("No") == nullptr; }));
  // The dialog is already closed; pumping on lets a request that was sent by mistake reach the
  // server before the count.
  drv::Pump(200);
  EXPECT_EQ(deletions(), 0u);
  // Yes, refused: the server's message, the page stays.
  ASSERT_TRUE(OpenMenu());
  drv::Click(*v->DeleteButton);
  ASSERT_TRUE(Until([&] { return DialogButton("Yes") != nullptr; }));
  drv::Click(*DialogButton("Yes"));
  ASSERT_TRUE(Until([&] { return DialogButton("OK") != nullptr; }));
  // The server's code and message, as the REST layer words them.
  EXPECT_EQ(DialogText(), "7: Still in use");
  EXPECT_EQ(deletions(), 1u);
  // The refusal must not move the user away: the page is still the last scene behind the message.
  EXPECT_EQ(Stage->GetLastSceneName(), kWorkspaceInfosSceneName);
  drv::Click(*DialogButton("OK"));
  ASSERT_TRUE(Until([&] { return DialogButton("OK") == nullptr; }));
  // Yes, taken: back on the list with the main stage.
  ASSERT_TRUE(OpenMenu());
  drv::Click(*v->DeleteButton);
  ASSERT_TRUE(Until([&] { return DialogButton("Yes") != nullptr; }));
  drv::Click(*DialogButton("Yes"));
  // The deletion succeeded this time, so the page gives way to the workspace list.
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kWorkspaceListSceneName; }));
  EXPECT_EQ(deletions(), 2u);
  ASSERT_EQ(List->Models.size(), 1u);
  // Both sides are brought to the same interface type before the pointers are compared, because
  // one object may have different addresses under its different bases.
  EXPECT_EQ(As<IQ3XStageController>(List->Models[0]->GetSceneModel("StageController")).get(),
            static_cast<IQ3XStageController*>(MainStage.get()));
}

TEST_F(WorkspaceInfosServerTest, DiscussionsGetTheWholeConversationIdOnce) {
  TQ3XWorkspaceInfosFmxSceneView* v = Push(1);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Until([&] { return Messages->Models.size() == 1; }));
  EXPECT_TRUE(v->DiscussionsTab->isChecked());
  EXPECT_TRUE(v->DiscussionsLayout->visible());
  EXPECT_FALSE(v->DetailsLayout->visible());
  int64_t id = 0;
  ASSERT_TRUE(ConversationIdOf(Messages->Models[0], id));
  // Compared as a 64-bit value from the model; with just the low 32 bits it would read 2.
  EXPECT_EQ(id, KConversationId);
  EXPECT_FALSE(As<IQ3XBoolean>(Messages->Models[0]->GetSceneModel("PrevPossible"))->GetValue());
  drv::WaitFrame(*Form);
  EXPECT_TRUE(drv::SaveShot(*Form, "workspace-page-discussions"));
  // A second click pushes nothing more; the Details tab fills its own.
  drv::Click(*v->DiscussionsTab);
  drv::Click(*v->DetailsTab);
  ASSERT_TRUE(Until([&] { return Details() != nullptr; }));
  EXPECT_TRUE(v->DetailsLayout->visible());
  EXPECT_FALSE(v->DiscussionsLayout->visible());
  drv::Click(*v->DiscussionsTab);
  drv::Pump(200);
  // Still one scene after clicking the open tab and after leaving it and coming back: the
  // discussions are filled once and then kept.
  EXPECT_EQ(Messages->Models.size(), 1u);
}

TEST_F(WorkspaceInfosServerTest, TheFilesTabOpensDetails) {
  TQ3XWorkspaceInfosFmxSceneView* v = Push(2);
  ASSERT_NE(v, nullptr);
  // The request for tab 2 ends on Details, and the files layout stays hidden.
  EXPECT_TRUE(v->DetailsTab->isChecked());
  EXPECT_TRUE(v->DetailsLayout->visible());
  EXPECT_FALSE(v->FilesLayout->visible());
  ASSERT_TRUE(Until([&] { return Details() != nullptr; }));
  // No message list was created, so falling back to Details does not pass through the discussions.
  EXPECT_TRUE(Messages->Models.empty());
}

// xdg-open is a stub on PATH that writes down its argument.
TEST_F(WorkspaceInfosServerTest, ViewRecordingOpensTheAttachmentsPageWithTheIdAsOneSegment) {
  test::TTempDir dir;
  const std::string record = dir.File("opened.txt");
  {
    // The inner block closes the stream before the script is run. Until then its text may still
    // sit in the buffer, and Linux refuses to execute a file that is open for writing.
    std::ofstream stub(dir.File("xdg-open"));
    // printf '%s' writes the argument without a line break, so the file holds exactly the address
    // that was passed.
    stub << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << "'\n";
  }
  // Without the execute bit the search along PATH would pass over the stub.
  ASSERT_EQ(::chmod(dir.File("xdg-open").c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv. The copy
  // is also what PATH is set back to at the end.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.Path().string() + ":" + saved).c_str(), 1);
  TQ3XWorkspaceInfosFmxSceneView* v = Push();
  ASSERT_NE(v, nullptr);
  auto history = Make<TQ3XMeetingHistoryInfosImpl>();
  // Both special characters matter: a raw slash would split the id into two path segments, and a
  // raw # would start the fragment early. Encoded, "a/b#c" becomes a%2Fb%23c.
  history->SetUniqueId("a/b#c");
  Controller()->ViewRecording(Ptr<IQ3XMeetingHistoryInfos>(history));
  std::string opened;
  // The stub runs as a separate process, so its file may not exist yet or may still be empty. Both
  // read as an empty text and the wait goes on; on a timeout the comparison below reports it.
  Until([&] {
    std::ifstream in(record);
    opened.assign(std::istreambuf_iterator<char>(in), {});
    return !opened.empty();
  });
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(opened, Server->Url("/meet/meeting/a%2Fb%23c#attachments"));
}

}  // namespace q3x::workspace_infos_test
