// The workspace wizard in a real window under a private X server, its
// services those of the communication manager against the management
// server's stand-in over TLS (SOAP contact list, JSON workspace, member and
// directory routes): the default name, two contacts added by clicks and one
// made moderator, the create before the members; a refused members update
// that keeps the page and is then repeated alone on the created workspace;
// editing with one member removed under its encoded address, the user's
// own address in other letters, and the removed member not coming back
// after a refused save; the directory search with pasted lines, an
// unchanged filter and other people's names as text; the tabbed and the
// side-by-side layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericAttendeesSelectionControllerImpl.h"
#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceAttendeesSelectionFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceListSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestLogHook.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::workspace_edition_test {

namespace drv = ui::test;
using S = TQ3XGenericAttendeesSelectionSceneState;

// Prefix shared by the routes below and by the filter in JsonCalls. Deeper paths are made by
// appending to it, so "/w-9/members" becomes "/meet/services/json/workspaces/w-9/members".
const std::string KWorkspaces = "/meet/services/json/workspaces";

// Any status but 200 gets the reason phrase "Internal Server Error", so the helper fits the two
// statuses used here, 200 and 500.
test::THttpAnswer Json(const std::string& ABody, int AStatus = 200) {
  return test::THttpAnswer(AStatus, AStatus == 200 ? "OK" : "Internal Server Error",
                           {{"Content-Type", "application/json"}}, ABody);
}

// The code 7 and the message come back on the members page as one text, for example "7: Member is
// busy". AMessage goes into the JSON unescaped, so it must hold no quotes or backslashes.
test::THttpAnswer Refusal(const std::string& AMessage) {
  return Json(R"({"exception":{"code":7,"message":")" + AMessage + R"("}})", 500);
}

// The values go into the XML unescaped, so they must be free of markup characters. The user id is
// 5 for whoever is built here, which is why the tests tell contacts apart by e-mail address.
std::string ContactXml(const std::string& AEmail, const std::string& AFirst, const std::string& ALast) {
  return "<ContactInfos><userType>REGISTERED</userType><email>" + AEmail + "</email><firstName>" + AFirst +
         "</firstName><lastName>" + ALast +
         "</lastName><userId>5</userId><source>PERSONAL</source></ContactInfos>";
}

// Satisfies the helper model of a wizard pushed directly by OpenWizard. Its methods do nothing, so
// no test may expect a workspace view or a meeting to open through it.
class TNoHelper final : public TInterfacedObject, public IQ3XWorkspaceHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWorkspaceHelper)
  void Initialize(const Ptr<IQ3XStageController>&, const Ptr<IQ3XStageController>&) override {}
  void JoinWorkspaceMeeting(const Ptr<IWorkspace>&) override {}
  void LeaveWorkspaceMeeting() override {}
  void ViewWorkspace(const Ptr<IWorkspace>&) override {}
  void ViewWorkspaceDiscussions(const Ptr<IWorkspace>&) override {}
  void ViewWorkspaceDetails(const Ptr<IWorkspace>&) override {}
};

// Swallows notifications on behalf of the warning notifier given to the members page factory.
// Errors are therefore checked on the page's own label and not through toasts.
class TToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};

// Builds an attendee the workspace already has, with empty names, so the address is what
// identifies it. A plain member has an empty role set, not a role of its own.
IQ3XAttendeeInfosPtr Member(const std::string& AEmail, bool AModerator) {
  return MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(
      TQ3XUserInfosUtil().CreateUserInfos(EQ3XUserType::REGISTERED, AEmail, "", ""), true, false,
      AModerator ? TQ3XSetOfTQ3XRoleType{TQ3XRoleType::MODERATOR} : TQ3XSetOfTQ3XRoleType{});
}

// A missing row or style part gives an empty string, so the comparison in the test fails with a
// readable message instead of dereferencing null.
std::string LabelText(ui::ListBoxItem* AItem, const std::string& APart) {
  auto* label = AItem ? AItem->findStyleResource<ui::Label>(APart) : nullptr;
  return label ? label->text() : std::string();
}

class WorkspaceEditionScenesTest : public testing::Test {
 protected:
  // The certificates are made once and shared by the tests of the suite. Whether that worked is
  // asserted in SetUp, before a server is started with them.
  static void SetUpTestSuite() {
    Tls = new test::TLoopbackTlsCA("Vexlo Workspace Wizard Test", "workspace-wizard");
  }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }

  // The order matters: the server needs the certificate files, the manager needs the server's
  // address, and the features replace an entry in the context that was handed to the manager's
  // sign-in.
  void SetUp() override {
    ASSERT_TRUE(Session.Start());
    ASSERT_TRUE(Tls->CA.Ok());
    Server = std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    // The manager's own lists are not served: they fail and are logged.
    Server->SetLenient(true);
    // Eight identical answers are supplied, so reading the contact list again, as when the members
    // page is opened a second time, still yields Bob and Carl.
    test::RouteSoap(
        *Server, "ContactService", "getMyContactList",
        std::vector<test::THttpAnswer>(
            8, test::SoapAnswer("getMyContactList", ContactXml("bob@example.org", "Bob", "Stone") +
                                                        ContactXml("carl@example.org", "Carl", "Moss"))));
    Mgr = workspace_test::SignedInWorkspaceComMgr(Context, Server->Url("/meet/"), 1, Infos);
    ASSERT_TRUE(Mgr);
    // Infos is the same object that OpenWizard later passes to the scenes. The address decides
    // which attendee is the user, and the first test expects "Workspace of Ann Lee" as the default
    // name.
    Infos->SetEmail("ann@example.org");
    Infos->SetFirstName("Ann");
    Infos->SetLastName("Lee");
    Infos->SetFullname("Ann Lee");
    const auto features = Make<TQ3XUserFeaturesManager>(false);
    IQ3XStrStrMapPtr map = NewUStrUStrMap();
    map->AddOrSetValue("WorkspacesEnabled", "true");
    map->AddOrSetValue("DirectoryContactSearch", "true");
    features->SetFeatures(map);
    // The entry under this key is taken out first so that the context ends up with the features
    // set here, which switch on workspaces and the directory search.
    Context->RemoveContextObject(cCtxFeaturesManager);
    Context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
  }
  // The scenes go before the manager because they were built with its service factories. Mgr is
  // still null when an assertion in SetUp stopped early, hence the check.
  void TearDown() override {
    Close();
    if (Mgr) FinalizeIntf(Mgr);
    Mgr = nullptr;
  }
  // Can be called repeatedly, and also before anything was opened: the stage is checked for null
  // and resetting an empty pointer does nothing. The last test relies on this by calling it at the
  // start of each round.
  void Close() {
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    // Work still queued for the main thread is run while the form exists; the form is hidden and
    // destroyed only after that.
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    FForm.reset();
  }

  // The wizard's first page on a stage whose first scene stays below it;
  // with AFromList, opened by the workspace list's "Add a Workspace".
  TQ3XWorkspaceEditionGeneralFmxSceneView* OpenWizard(const Ptr<IWorkspace>& AWorkspace, int AWidth = 1000,
                                                      bool AFromList = false) {
    // Replaces the form that an earlier stage was built on, so Close must run before the wizard is
    // opened a second time within one test.
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, AWidth, 680);
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory(kWorkspaceGeneralEditionSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XWorkspaceEditionGeneralSceneFactory>());
    registry->RegisterFactory(
        kWorkspaceEditionInviteSceneName,
        MakeAs<IQ3XSceneFactory, TQ3XWorkspaceAttendeesSelectionFactoryImpl>(
            Context, Mgr->GetAsyncContactServiceFactory(), Mgr->GetAsyncUserServiceFactory(),
            Mgr->GetAsyncWorkspaceServiceFactory(), Mgr->GetAsyncMessageServiceFactory(),
            MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(
                MakeAs<IQ3XUINotificationManager, TToasts>()),
            Mgr->GetAsyncContactRESTServiceFactory()));
    // Registered for both ways of opening, but the list scene itself is pushed only with
    // AFromList.
    registry->RegisterFactory(kWorkspaceListSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XWorkspaceListSceneFactory>(
                                  Mgr->GetPeriodicOp_GetMyWorkspaces(),
                                  MakeAs<IQ3XWindowedStageFactory, workspace_test::TNoWindowedStages>(),
                                  MakeAs<IQ3XMeetingConnectionService, workspace_test::TFakeMeetingService>(),
                                  Mgr->GetAsyncWorkspaceServiceFactory()));
    meeting_edition_fakes::RegisterStandInPages(*registry, {"belowScene"});
    Stage = meeting_edition_fakes::NewFormStage(*FForm, registry);
    // This scene marks the end of the wizard: tests wait until the last scene's name is
    // "belowScene" to know that a save succeeded and the pages are gone.
    Stage->PushScene("belowScene", nullptr, false);
    if (AFromList) {
      // The list receives just the connection infos and the stage. The fixture's Attendees and the
      // empty helper are not passed on this path, so the wizard opens with what the list supplies.
      auto listModel = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
      listModel->AddSceneModel(kConnectInfosModelName, Infos);
      listModel->AddSceneModel(kStageControllerModelName, Ptr<IQ3XStageController>(Stage));
      const Ptr<IQ3XSceneController> list = Stage->PushScene(kWorkspaceListSceneName, listModel, false);
      auto* listView =
          list ? dynamic_cast<TQ3XWorkspaceListFmxSceneView*>(list->GetSceneView().get()) : nullptr;
      if (!listView || !drv::ShowAndFocus(*FForm)) return nullptr;
      // Being visible is not enough: before the first layout the button has no width and a click
      // would have no area to land on.
      if (!Until([&] {
            return listView->NewWorkspaceButton->visible() &&
                   listView->NewWorkspaceButton->absoluteRect().width > 0;
          }))
        return nullptr;
      drv::WaitFrame(*FForm);
      drv::Click(*listView->NewWorkspaceButton);
      TQ3XWorkspaceEditionGeneralFmxSceneView* first = nullptr;
      // The result of the wait is ignored on purpose of the return value: on a timeout first is
      // still null, and the caller's assertion on it reports the failure.
      Until([&] {
        const Ptr<IQ3XSceneController> page = Stage->GetLastScene();
        first = page ? dynamic_cast<TQ3XWorkspaceEditionGeneralFmxSceneView*>(page->GetSceneView().get())
                     : nullptr;
        return first != nullptr;
      });
      return first;
    }
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel(kConnectInfosModelName, Infos);
    model->AddSceneModel(kAttendeesListModelName, Attendees);
    model->AddSceneModel(kWorkspaceHelperModelName, MakeAs<IQ3XWorkspaceHelper, TNoHelper>());
    // Leaving this model out means a new workspace. A workspace without an id is also created with
    // POST, while one with an id such as "w-1" is changed with PATCH.
    if (AWorkspace) model->AddSceneModel(kWorkspaceInfosModelName, AWorkspace);
    Stage->PushScene(kWorkspaceGeneralEditionSceneName, model, false);
    if (!drv::ShowAndFocus(*FForm)) return nullptr;
    const Ptr<IQ3XSceneController> page = Stage->GetLastScene();
    return page ? dynamic_cast<TQ3XWorkspaceEditionGeneralFmxSceneView*>(page->GetSceneView().get())
                : nullptr;
  }
  // Next on the first page; the members page once its contacts are shown.
  TQ3XGenericAttendeesSelectionFmxSceneView* Next(TQ3XWorkspaceEditionGeneralFmxSceneView* AFirst) {
    // AFirst must not be null. The click leaves the first page, so callers continue with the
    // returned view.
    drv::Click(*AFirst->nextButton);
    TQ3XGenericAttendeesSelectionFmxSceneView* v = nullptr;
    // Three things must hold together: the members page is the last scene, its state is active,
    // and the contacts have arrived. Clicking earlier could meet a list that is still empty.
    if (!Until([&] {
          // Assigned anew at each poll. While another kind of scene is last, the cast gives null
          // and v becomes null with it.
          Invite = dynamic_cast<TQ3XGenericAttendeesSelectionController*>(Stage->GetLastScene().get());
          v = Invite ? dynamic_cast<TQ3XGenericAttendeesSelectionFmxSceneView*>(Invite->GetSceneView().get())
                     : nullptr;
          return v && v->GetState() == S::meassActive && v->ContactListBox->count() > 0;
        })) {
      // On a timeout the assertion lines captured in the log become test failures, so the cause
      // appears next to the null result.
      for (const std::string& line : Log->Texts())
        if (line.starts_with("[ASSERT]")) ADD_FAILURE() << line;
      return nullptr;
    }
    drv::WaitFrame(*FForm);
    return v;
  }
  // Pumps the window and runs the main thread queue before each check, since results handed over
  // through that queue would otherwise never reach the scenes. Returns false when the time runs
  // out, 20 seconds by default.
  bool Until(const std::function<bool()>& ADone, int ATimeoutMs = 20000) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        ATimeoutMs);
  }
  // The workspace requests that change something, as "METHOD target", in
  // order (the list's reading is left out).
  std::vector<std::string> JsonCalls() {
    // The prefix test takes in member paths below a workspace as well, while the SOAP calls and
    // the directory search fall outside it.
    std::vector<std::string> r;
    for (const test::THttpRecordedRequest& q : Server->Requests())
      if (q.Target.starts_with(KWorkspaces) && q.Method != "GET") r.push_back(q.Method + " " + q.Target);
    return r;
  }
  // Here the target must match exactly, so asking for the bodies posted to KWorkspaces does not
  // return those posted to "/w-9/members".
  std::vector<std::string> Bodies(const std::string& AMethod, const std::string& ATarget) {
    std::vector<std::string> r;
    for (const test::THttpRecordedRequest& q : Server->Requests())
      if (q.Method == AMethod && q.Target == ATarget) r.push_back(q.Body);
    return r;
  }
  static ui::ListBoxItem* Row(ui::ListBox* AList, const std::string& AEmail) {
    for (int i = 0; i < AList->count(); ++i)
      if (const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(AList->item(i))))
        if (u->GetEmail() == AEmail) return AList->item(i);
    // Attendee rows do not carry the user infos directly as contact rows do. They hold a model
    // list with the infos under AttendeeUserInfosKey, so a second pass looks there.
    for (int i = 0; i < AList->count(); ++i)
      if (const Ptr<IQ3XSceneModelList> m =
              Query<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(AList->item(i))))
        if (const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(m->GetSceneModel(AttendeeUserInfosKey)))
          if (u->GetEmail() == AEmail) return AList->item(i);
    return nullptr;
  }
  static std::vector<std::string> AttendeeEmails(ui::ListBox* AList) {
    std::vector<std::string> r;
    for (int i = 0; i < AList->count(); ++i)
      if (const Ptr<IQ3XSceneModelList> m =
              Query<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(AList->item(i))))
        if (const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(m->GetSceneModel(AttendeeUserInfosKey)))
          r.push_back(u->GetEmail());
    std::sort(r.begin(), r.end());
    return r;
  }
  // Clicks a row once the list has not moved for the click guard's time.
  bool ClickRow(ui::ListBox* AList, const std::string& AEmail, const char* APart = nullptr) {
    ui::ListBoxItem* row = nullptr;
    // The row is looked up again at each poll, because it may not exist yet or may not have been
    // laid out.
    if (!Until([&] {
          row = Row(AList, AEmail);
          return row && row->absoluteRect().width > 0;
        }))
      return false;
    drv::Pump(350);
    ui::Control* target = row;
    // With APart the click goes to a control inside the row's style, such as "ModeratorCheck" or
    // "DeleteButton", instead of the row itself. A part that is not found makes the call return
    // false.
    if (APart) target = row->findStyleResource<ui::Control>(APart);
    if (!target) return false;
    drv::Click(*target);
    return true;
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  meeting_edition_fakes::TSceneTestSession Session;
  test::TLogCapture Log;
  test::TDeviceInfosSetup DeviceInfos;
  // Members are destroyed in reverse order of declaration, so the form, the stage and the manager
  // are released while the server still exists.
  std::unique_ptr<test::THttpFixture> Server;
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<IQ3XQMDSComMgr> Mgr;
  // Existing members have to be added before OpenWizard is called. Left empty, it describes a
  // workspace without members so far.
  Ptr<IQ3XInterfaceList> Attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  std::unique_ptr<ui::Form> FForm;
  Ptr<TQ3XStageController> Stage;
  // Not owned. Next sets it, and it may be used only while that members page is still on the
  // stage.
  TQ3XGenericAttendeesSelectionController* Invite = nullptr;
};

TEST_F(WorkspaceEditionScenesTest, ANewWorkspaceIsCreatedThenItsMembersWithTheUserAsModerator) {
  // The "w-9" in this answer has to return in the path of the member requests, which shows that
  // the wizard uses the id given by the server.
  Server->Route("POST", KWorkspaces, {Json(R"({"uid":"w-9","name":"Workspace of Ann Lee"})")});
  Server->Route("POST", KWorkspaces + "/w-9/members", {Json("{}")});
  // The wizard is opened from the list here, so reading the workspaces gets a proper, empty
  // answer.
  Server->Route("GET", KWorkspaces, {Json(R"({"nextCursor":"","items":[]})")});
  TQ3XWorkspaceEditionGeneralFmxSceneView* first = OpenWizard(nullptr, 1000, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->DefaultName(), "Workspace of Ann Lee");
  EXPECT_EQ(first->subjectEdit->maxLength(), 100);
  EXPECT_EQ(first->TopicEdit->maxLength(), 500);
  // The surrounding spaces are deliberate: the topic must be sent unchanged, whereas the next test
  // shows the name being trimmed.
  first->TopicEdit->setText("  kept as typed ");
  drv::WaitFrame(*FForm);
  EXPECT_TRUE(drv::SaveShot(*FForm, "workspace-edition-general"));

  TQ3XGenericAttendeesSelectionFmxSceneView* v = Next(first);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->titleLabel->text(), "Workspace");
  // The user is an attendee from the start, without any click.
  EXPECT_EQ(AttendeeEmails(v->AttendeeListBox), std::vector<std::string>{"ann@example.org"});
  EXPECT_EQ(v->AttendeesTitle->text(), "1 attendee selected");
  ASSERT_TRUE(ClickRow(v->ContactListBox, "bob@example.org"));
  // Each addition is awaited before the next click, as the attendee list changes with it.
  ASSERT_TRUE(Until([&] { return AttendeeEmails(v->AttendeeListBox).size() == 2; }));
  ASSERT_TRUE(ClickRow(v->ContactListBox, "carl@example.org"));
  ASSERT_TRUE(Until([&] { return AttendeeEmails(v->AttendeeListBox).size() == 3; }));
  ASSERT_TRUE(ClickRow(v->AttendeeListBox, "carl@example.org", "ModeratorCheck"));
  // A fresh object with empty names is used for the question, so the match must come from the
  // user's data and not from object identity.
  const IQ3XUserInfosPtr carl =
      TQ3XUserInfosUtil().CreateUserInfos(EQ3XUserType::REGISTERED, "carl@example.org", "", "");
  ASSERT_TRUE(Until([&] { return Invite->IsModerator(carl); }));
  EXPECT_EQ(v->AttendeesTitle->text(), "3 attendees selected");
  drv::WaitFrame(*FForm);
  EXPECT_TRUE(drv::SaveShot(*FForm, "workspace-edition-invite-wide"));

  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  const std::vector<std::string> calls = JsonCalls();
  // One create and three member posts make four. The create has to come first because the member
  // path contains the id it returns.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "POST " + KWorkspaces);
  const std::string created = Bodies("POST", KWorkspaces).at(0);
  EXPECT_NE(created.find("\"Workspace of Ann Lee\""), std::string::npos) << created;
  EXPECT_NE(created.find("\"  kept as typed \""), std::string::npos) << created;
  std::vector<std::string> members;
  for (const std::string& body : Bodies("POST", KWorkspaces + "/w-9/members")) {
    const size_t at = body.find("\"email\":\"");
    ASSERT_NE(at, std::string::npos) << body;
    const std::string email = body.substr(at + 9, body.find('"', at + 9) - at - 9);
    members.push_back(email + (body.find("\"isModerator\":true") != std::string::npos ? " M" : ""));
  }
  // The order of the member posts is left open, so they are sorted. Ann carries the " M" although
  // nobody ticked her box; Carl has it from the click.
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members,
            (std::vector<std::string>{"ann@example.org M", "bob@example.org", "carl@example.org M"}));
}

TEST_F(WorkspaceEditionScenesTest, ARefusedMembersUpdateKeepsThePageAndFinishRepeatsOnlyIt) {
  Server->Route("POST", KWorkspaces, {Json(R"({"uid":"w-9","name":"Team"})")});
  // The answers are taken in turn: the first save is refused and the repeated one succeeds.
  Server->Route("POST", KWorkspaces + "/w-9/members", {Refusal("Members store unavailable"), Json("{}")});
  // The test keeps its own reference to the workspace, so it can read the name and the id that the
  // wizard writes into it.
  const Ptr<IWorkspace> workspace = MakeAs<IWorkspace, TWorkspace>();
  TQ3XWorkspaceEditionGeneralFmxSceneView* first = OpenWizard(workspace);
  ASSERT_NE(first, nullptr);
  first->subjectEdit->setText("  Team  ");
  TQ3XGenericAttendeesSelectionFmxSceneView* v = Next(first);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(workspace->GetName(), "Team");
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return v->GetState() == S::meassError; }));
  EXPECT_EQ(v->errorLabel->text(), "7: Members store unavailable");
  EXPECT_EQ(Stage->GetLastScene().get(), static_cast<IQ3XSceneController*>(Invite));
  // The created workspace keeps its id: no later save creates another.
  EXPECT_EQ(workspace->GetWorkspaceUID(), "w-9");

  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  // The create appears once and the members post twice. Ann is the only attendee, so each save
  // sends a single member request.
  EXPECT_EQ(JsonCalls(),
            (std::vector<std::string>{"POST " + KWorkspaces, "POST " + KWorkspaces + "/w-9/members",
                                      "POST " + KWorkspaces + "/w-9/members"}));
}

TEST_F(WorkspaceEditionScenesTest, EditingRemovesAMemberUnderItsEncodedAddressAndARefusalDoesNotBringItBack) {
  const std::string member = "o#b@example.org";
  // The # must travel as %23, because a plain one would start the URL's fragment and cut the path
  // after "o". The @ stays as it is in a path.
  const std::string target = KWorkspaces + "/w-1/members/o%23b@example.org";
  Server->Route("PATCH", KWorkspaces + "/w-1", {Json(R"({"uid":"w-1","name":"Alpha"})")});
  Server->Route("DELETE", target, {Refusal("Member is busy")});
  // The user's own entry spelled in capitals: no second self is posted.
  for (const IQ3XAttendeeInfosPtr& m :
       {Member("ANN@EXAMPLE.ORG", true), Member(member, false), Member("bob@example.org", false)})
    Attendees->Add(m);
  TQ3XWorkspaceEditionGeneralFmxSceneView* first =
      OpenWizard(workspace_test::WorkspaceOf("w-1", "Alpha", "the topic"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->subjectEdit->text(), "Alpha");
  EXPECT_EQ(first->TopicEdit->text(), "the topic");
  EXPECT_EQ(first->LogoPanel->styleName(), "discussion_modify_panelstyle");
  TQ3XGenericAttendeesSelectionFmxSceneView* v = Next(first);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(AttendeeEmails(v->AttendeeListBox),
            (std::vector<std::string>{"ANN@EXAMPLE.ORG", "bob@example.org", member}));
  ASSERT_TRUE(ClickRow(v->AttendeeListBox, member, "DeleteButton"));
  ASSERT_TRUE(Until([&] { return AttendeeEmails(v->AttendeeListBox).size() == 2; }));
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return v->GetState() == S::meassError; }));
  EXPECT_EQ(v->errorLabel->text(), "7: Member is busy");
  // The workspace is updated before its members. No POST follows for Ann, whose capitals still
  // match the signed-in address, nor for Bob, who is unchanged.
  EXPECT_EQ(JsonCalls(), (std::vector<std::string>{"PATCH " + KWorkspaces + "/w-1", "DELETE " + target}));

  // Previous and Next: the removed member is no attendee again.
  drv::Click(*v->previousBtn);
  TQ3XWorkspaceEditionGeneralFmxSceneView* again = nullptr;
  // The first page is fetched from the stage again instead of reusing first, since going back may
  // have built another view.
  ASSERT_TRUE(Until([&] {
    const Ptr<IQ3XSceneController> page = Stage->GetLastScene();
    again =
        page ? dynamic_cast<TQ3XWorkspaceEditionGeneralFmxSceneView*>(page->GetSceneView().get()) : nullptr;
    return again != nullptr;
  }));
  v = Next(again);
  ASSERT_NE(v, nullptr);
  // The server refused the removal, yet the page keeps the user's choice: two attendees remain, as
  // before the failed save.
  EXPECT_EQ(AttendeeEmails(v->AttendeeListBox),
            (std::vector<std::string>{"ANN@EXAMPLE.ORG", "bob@example.org"}));
}

TEST_F(WorkspaceEditionScenesTest, TheDirectorySearchTakesPastedLinesAndShowsNamesAsText) {
  // The first name contains markup on purpose. The row must show it literally, as "<b>x</b> Dir".
  Server->Route(
      "GET", "/meet/services/json/contacts/search",
      {Json(R"({"items":[{"firstName":"<b>x</b>","lastName":"Dir","email":"x@dir.example.org"}]})")});
  TQ3XGenericAttendeesSelectionFmxSceneView* v = Next(OpenWizard(nullptr));
  ASSERT_NE(v, nullptr);
  auto searches = [&] {
    std::vector<std::string> r;
    for (const test::THttpRecordedRequest& q : Server->Requests())
      if (q.Target.starts_with("/meet/services/json/contacts/search")) r.push_back(q.Target);
    return r;
  };
  v->searchBox->setText("a@x.org\nb@x.org\nc@x.org");
  // Line breaks would not fit a single-line filter, so each becomes " , " and the three pasted
  // addresses stay separate.
  EXPECT_EQ(v->searchBox->text(), "a@x.org , b@x.org , c@x.org");
  // Typing does not search at once; it starts the timer, and the request is awaited below.
  EXPECT_TRUE(v->DirectoryTimerRunning());
  ASSERT_TRUE(Until([&] { return searches().size() == 1; }));
  EXPECT_EQ(searches()[0],
            "/meet/services/json/contacts/search?search=a%40x.org%20%2C%20b%40x.org%20%2C%20c%40x.org"
            "&count=100");
  ASSERT_TRUE(Until([&] { return Row(v->ContactListBox, "x@dir.example.org") != nullptr; }));
  EXPECT_EQ(LabelText(Row(v->ContactListBox, "x@dir.example.org"), "ContactName"), "<b>x</b> Dir");
  EXPECT_TRUE(v->searchBox->enabled());
  // The same filter again: no search, and the box is usable.
  v->SearchBoxDirectoryTimerTimer();
  EXPECT_TRUE(v->searchBox->enabled());
  // Gives an unwanted second search time to reach the server before the requests are counted
  // again.
  drv::Pump(100);
  ProcessMainThreadQueue();
  EXPECT_EQ(searches().size(), 1u);
}

TEST_F(WorkspaceEditionScenesTest, BelowSevenHundredEightyThePanesAreTabs) {
  struct TCase {
    int Width;
    bool Narrow;
    const char* Shot;
  };
  // The two widths lie on either side of the limit: 779 still gives tabs and 780 is the first
  // width with both panes side by side.
  for (const TCase c : {TCase{779, true, "workspace-edition-invite-779"},
                        TCase{780, false, "workspace-edition-invite-780"}}) {
    SCOPED_TRACE(c.Width);
    Close();
    TQ3XWorkspaceEditionGeneralFmxSceneView* first = OpenWizard(nullptr, c.Width);
    ASSERT_NE(first, nullptr);
    TQ3XGenericAttendeesSelectionFmxSceneView* v = Next(first);
    ASSERT_NE(v, nullptr);
    // The layout follows the window's size with a delay, so the checks wait until the page has
    // really taken the requested width.
    ASSERT_TRUE(Until([&] { return v->Background->width() == float(c.Width); }));
    EXPECT_EQ(v->IsNarrow(), c.Narrow);
    EXPECT_EQ(v->SelectionTypesPanel->visible(), c.Narrow);
    // As a tab the attendee pane fills the whole area; side by side it is docked to the right of
    // the contacts.
    EXPECT_EQ(v->AttendeesLayout->align(), c.Narrow ? ui::Align::Client : ui::Align::Right);
    EXPECT_TRUE(v->ContactsLayout->visible());
    EXPECT_EQ(v->AttendeesLayout->visible(), !c.Narrow);
    EXPECT_EQ(v->HeaderLayout->visible(), !c.Narrow);
    drv::WaitFrame(*FForm);
    EXPECT_TRUE(drv::SaveShot(*FForm, c.Shot));
    if (c.Narrow) {
      // The contacts tab is shown first. Checking the other button must swap the panes, never
      // leaving both visible in the narrow layout.
      v->ButtonSelectionTypesAttendees->setChecked(true);
      EXPECT_FALSE(v->ContactsLayout->visible());
      EXPECT_TRUE(v->AttendeesLayout->visible());
    }
  }
}

}  // namespace q3x::workspace_edition_test
