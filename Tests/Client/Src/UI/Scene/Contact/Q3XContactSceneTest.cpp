// The contact scene under a private X server, over real SOAP services
// against the management server's stand-in: the state taken from the
// meeting in progress, deletion asked first (and a late answer after the
// scene left changing nothing), the calls with their buttons off for 5 s on
// the simulated clock, the invitation into the organized meeting, the
// private conversation, and the status glyph of pseudo-contacts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Main/Q3XMainSceneControllerFakes.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceFakes.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/impl/Q3XGdprSceneDialogManagerImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncConversationServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMessageServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceExImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::contact_scene_test {

namespace drv = ui::test;
using S = TQ3XContactSceneState;
template <class TFacade, class TWsFactory>
using TWebServices = meeting_edition_fakes::TWebServices<TFacade, TWsFactory>;

// The meeting in progress as the test sets it.
class TMeetings : public workspace_test::TFakeMeetingService {
 public:
  bool GetIsOrganizer() override { return Organizer; }
  bool GetIsCall() override { return Call; }
  int64_t GetMeetingId() override { return MeetingId; }
  bool Organizer = false, Call = false;
  int64_t MeetingId = 0;
};

// The communication manager: the user services of the dialog manager.
class TComMgr : public main_scene_test::TComMgr {
 public:
  explicit TComMgr(Ptr<IQ3XAsyncServiceFactory> AUsers) : FUsers(std::move(AUsers)) {}
  Ptr<IQ3XAsyncServiceFactory> GetAsyncUserServiceFactory() override { return FUsers; }

 private:
  Ptr<IQ3XAsyncServiceFactory> FUsers;
};

// The main window's stage: records what the instant calls open on it.
class TMainStage : public test::TTestStageController {
 public:
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr&, bool) override {
    Pushed.push_back(AName);
    return nullptr;
  }
  std::vector<std::string> Pushed;
};

class TToasts : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr& AModel, int) override {
    const Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AModel);
    Shown.push_back(bag ? bag->GetParam(RawByteString(std::string_view("Message"))).ToString() : "-");
  }
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  std::vector<std::string> Shown;
};

class TDisplayer : public TInterfacedObject, public IQ3XMessageListDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMessageListDisplayer)
  void SetMainSceneController(const Ptr<IQ3XMainSceneController>&) override {}
  void ShowMessageList(int64_t AConversationId) override { Shown.push_back(AConversationId); }
  std::vector<int64_t> Shown;
};

Ptr<IQ3XContactInfos> Contact(const std::string& AEmail, const std::string& AFirst, const std::string& ALast,
                              UserOnlineStatusType AStatus = UserOnlineStatusType::ONLINE,
                              bool APersonal = true) {
  auto base =
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, AFirst, ALast, "", "");
  base->SetEmail(AEmail);
  return MakeAs<IQ3XContactInfos, TQ3XContactInfos>(base, 5u, AStatus, nullptr, ContactInfosSource::PERSONAL,
                                                    APersonal, false, false);
}

// A meeting's full infos with the attendees' addresses.
std::string FullInfosXml(const std::vector<std::string>& AEmails) {
  std::string attendees;
  for (const std::string& e : AEmails)
    attendees += "<MeetingUserInfos><userType>REGISTERED</userType><email>" + e +
                 "</email><userId>3</userId>"
                 "</MeetingUserInfos>";
  return "<creatorEmail>ann@example.org</creatorEmail><duration>60</duration><meetingId>812</meetingId>"
         "<startDate>2026-07-01T10:00:00+02:00</startDate><subject>Board</subject>"
         "<attendees>" +
         attendees + "</attendees><uniqueId>u812</uniqueId>";
}

std::string DefaultInfosXml() {
  return "<creatorEmail>ann@example.org</creatorEmail><duration>15</duration>"
         "<startDate>2026-07-01T08:00:00Z</startDate><subject>New</subject>"
         "<attendeesEmails><string>ann@example.org</string></attendeesEmails>";
}

class ContactSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Session.Start());
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    Infos->SetEmail("ann@example.org");
    Infos->SetFirstName("Ann");
    Infos->SetLastName("Lee");
    Infos->SetFullname("Ann Lee");
  }
  void TearDown() override {
    Close();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }
  void Close() {
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    Scene.reset();
    View = nullptr;
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    FForm.reset();
  }

  // The scene pushed for AContact above a stand-in of the contact list; its
  // view once the state is decided.
  TQ3XContactFmxSceneView* Open(const Ptr<IQ3XContactInfos>& AContact,
                                const std::string& AMessages = "true") {
    Close();
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, 420, 640);
    Context = meeting_edition_fakes::FeaturesContext({{"Messages", AMessages}});
    Context->AddContextObject(
        cCtxQMDSComMgr,
        IInterfacePtr(Make<TComMgr>(
            MakeAs<IQ3XAsyncServiceFactory,
                   TWebServices<TQ3XAsyncUserServiceEx, TQ3XUserWebServiceFactoryImpl>>(Pool))));
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory(
        kContactSceneName,
        MakeAs<IQ3XSceneFactory, TQ3XContactSceneFactory>(
            Context,
            MakeAs<IQ3XAsyncServiceFactory,
                   TWebServices<TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl>>(Pool),
            MakeAs<IQ3XAsyncServiceFactory,
                   TWebServices<TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl>>(Pool),
            MakeAs<IQ3XAsyncServiceFactory,
                   TWebServices<TQ3XAsyncMessageService, TQ3XMessageWebServiceFactoryImpl>>(Pool),
            Ptr<IQ3XMeetingConnectionService>(Meetings), Ptr<IQ3XAsyncServicePeriodicOperation>(MyMeetings),
            MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(
                Ptr<IQ3XUINotificationManager>(Toasts)),
            Ptr<IQ3XUINotificationManager>(Toasts), Ptr<IQ3XMessageListDisplayer>(Displayer),
            MakeAs<IQ3XAsyncServiceFactory,
                   TWebServices<TQ3XAsyncConversationService, TQ3XConversationWebServiceFactoryImpl>>(Pool)));
    meeting_edition_fakes::RegisterStandInPages(*registry, {"contactListScene"});
    Stage = meeting_edition_fakes::NewFormStage(*FForm, registry);
    Stage->PushScene("contactListScene", nullptr, false);
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", Infos);
    model->AddSceneModel("UserInfos", AContact);
    model->AddSceneModel("MainStageController", Ptr<IQ3XStageController>(MainStage));
    Scene = Stage->PushScene(kContactSceneName, model, false);
    View = Scene ? dynamic_cast<TQ3XContactFmxSceneView*>(Scene->GetSceneView().get()) : nullptr;
    if (!View || !drv::ShowAndFocus(*FForm)) {
      ADD_FAILURE() << "no contact scene on the stage: " << Stage->GetLastSceneName();
      return nullptr;
    }
    if (!Until([&] { return View->State() != S::cssWaiting; })) {
      ADD_FAILURE() << "the scene keeps waiting after " << Server.Requests().size() << " requests";
      return nullptr;
    }
    drv::WaitFrame(*FForm);
    return View;
  }
  bool Until(const std::function<bool()>& ADone, int ATimeoutMs = 20000) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        ATimeoutMs);
  }
  std::vector<test::TSoapRequestView> Requests(const std::string& AOperation) {
    std::vector<test::TSoapRequestView> r;
    for (const test::THttpRecordedRequest& q : Server.Requests())
      if (test::TSoapRequestView v = test::ParseSoapRequest(q.Body); v.Operation == AOperation)
        r.push_back(v);
    return r;
  }
  bool ScenePopped() { return Stage->GetLastSceneName() == "contactListScene"; }
  ui::Button* DialogButton(const std::string& ACaption) {
    auto* m = View ? dynamic_cast<TQ3XSceneDialogManager*>(View->DialogManager().get()) : nullptr;
    if (!m || !m->Dialog()) return nullptr;
    auto* layout = m->Dialog()->findStyleResource<ui::Control>("DialogButtons");
    for (ui::Object* o : layout ? layout->children() : std::vector<ui::Object*>{})
      if (auto* b = dynamic_cast<ui::Button*>(o); b && b->text() == ACaption) return b;
    return nullptr;
  }
  // Clicks ACaption of the delete confirmation.
  bool Confirm(const std::string& ACaption) {
    drv::Click(*View->deleteBtn);
    if (!Until([&] { return DialogButton(ACaption) != nullptr; })) return false;
    drv::WaitFrame(*FForm);
    drv::Click(*DialogButton(ACaption));
    return true;
  }
  // The organizer of the running meeting 812.
  void OrganizeMeeting(bool ACall = false) {
    Meetings->Organizer = true;
    Meetings->IsConnected = true;
    Meetings->Call = ACall;
    Meetings->MeetingId = 812;
  }

  meeting_edition_fakes::TSceneTestSession Session;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "ContactSceneTest");
  Ptr<IQ3XApplicationContext> Context;
  Ptr<TMeetings> Meetings = Make<TMeetings>();
  Ptr<main_scene_test::TPeriodic> MyMeetings = Make<main_scene_test::TPeriodic>();
  Ptr<TToasts> Toasts = Make<TToasts>();
  Ptr<TDisplayer> Displayer = Make<TDisplayer>();
  Ptr<TMainStage> MainStage = Make<TMainStage>();
  std::unique_ptr<ui::Form> FForm;
  Ptr<TQ3XStageController> Stage;
  Ptr<IQ3XSceneController> Scene;
  TQ3XContactFmxSceneView* View = nullptr;
};

TEST_F(ContactSceneTest, TheStateFollowsTheMeetingInProgress) {
  struct TCase {
    const char* Name;
    bool Organizer, Connected, Call;
    // The attendees of the meeting's answer; none: no request is expected.
    std::vector<std::string> Attendees;
    bool Asks;
    S State;
  };
  const TCase cases[] = {
      {"no-meeting", false, false, false, {}, false, S::cssShowingInfosAdhoc},
      {"attendee-only", false, true, false, {}, false, S::cssShowingInfosAdhoc},
      {"organizer-of-a-call", true, true, true, {}, false, S::cssShowingInfosAdhoc},
      {"contact-in-other-case",
       true,
       true,
       false,
       {"ann@example.org", "Bob@Example.ORG"},
       true,
       S::cssShowingInfosNoInvite},
      {"contact-missing",
       true,
       true,
       false,
       {"ann@example.org", "carl@example.org"},
       true,
       S::cssShowingInfosCurrent},
      {"no-attendees", true, true, false, {}, true, S::cssShowingInfosCurrent},
  };
  std::vector<test::THttpAnswer> answers;
  for (const TCase& c : cases)
    if (c.Asks) answers.push_back(test::SoapAnswer("getMeetingFullInfos", FullInfosXml(c.Attendees)));
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos", answers);
  size_t asked = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Meetings->Organizer = c.Organizer;
    Meetings->IsConnected = c.Connected;
    Meetings->Call = c.Call;
    Meetings->MeetingId = 812;
    TQ3XContactFmxSceneView* v = Open(Contact("bob@example.org", "Bob", "Stone"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->State(), c.State);
    asked += c.Asks;
    const std::vector<test::TSoapRequestView> requests = Requests("getMeetingFullInfos");
    ASSERT_EQ(requests.size(), asked);
    if (c.Asks) EXPECT_EQ(requests.back().Arg("arg0"), "812");
    EXPECT_EQ(v->inviteBtn->visible(), c.State == S::cssShowingInfosCurrent);
    if (c.State == S::cssShowingInfosCurrent)
      EXPECT_EQ(v->inviteBtn->text(), "Invite to the current meeting");
    EXPECT_EQ(v->contactNameLbl->text(), "Bob Stone");
    EXPECT_EQ(v->contactEmailLbl->text(), "bob@example.org");
    EXPECT_TRUE(v->messageBtn->visible());
    EXPECT_TRUE(v->deleteBtn->visible());
    // The actions read from top to bottom in their fixed order.
    float above = -1;
    for (ui::StyledButton* b : {v->inviteBtn, v->callBtn, v->AudioCallBtn, v->messageBtn, v->deleteBtn}) {
      if (!b->visible()) continue;
      EXPECT_GT(b->absoluteRect().y, above) << b->name();
      above = b->absoluteRect().y;
    }
    EXPECT_TRUE(drv::SaveShot(*FForm, std::string("contact-scene-") + c.Name));
  }
}

TEST_F(ContactSceneTest, DeletionIsAskedFirstAndAServerErrorShowsItsTextLiterally) {
  test::RouteSoap(
      Server, "ContactService", "deleteContact",
      {test::SoapFault("&lt;b&gt;Contact&lt;/b&gt; %s is locked"), test::SoapAnswer("deleteContact", "")});
  // A contact not from the personal list cannot be deleted.
  TQ3XContactFmxSceneView* v =
      Open(Contact("sub@example.org", "Sub", "Scriber", UserOnlineStatusType::ONLINE, false));
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->deleteBtn->visible());

  v = Open(Contact("bob@example.org", "Bob", "Stone"));
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Confirm("No"));
  drv::Pump(50);
  ProcessMainThreadQueue();
  EXPECT_TRUE(Requests("deleteContact").empty());
  EXPECT_FALSE(ScenePopped());

  ASSERT_TRUE(Confirm("Yes"));
  ASSERT_TRUE(Until([&] { return View->State() == S::cssError; }));
  EXPECT_EQ(View->errorlabel->text(), "<b>Contact</b> %s is locked");
  EXPECT_TRUE(View->errorPanel->visible());
  EXPECT_FALSE(ScenePopped());

  // A second try goes through: the server is asked with the address and
  // the scene goes back to the list.
  View->SetState(S::cssShowingInfosAdhoc);
  drv::WaitFrame(*FForm);
  ASSERT_TRUE(Confirm("Yes"));
  ASSERT_TRUE(Until([&] { return ScenePopped(); }));
  const std::vector<test::TSoapRequestView> deleted = Requests("deleteContact");
  ASSERT_EQ(deleted.size(), 2u);
  EXPECT_EQ(deleted.back().Arg("arg0"), "bob@example.org");
}

TEST_F(ContactSceneTest, ALateDeletionAnswerAfterTheSceneLeftChangesNothing) {
  test::THttpAnswer late = test::SoapFault("too late");
  late.DelayMs = 300;
  test::RouteSoap(Server, "ContactService", "deleteContact", {late});
  TQ3XContactFmxSceneView* v = Open(Contact("bob@example.org", "Bob", "Stone"));
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Confirm("Yes"));
  ASSERT_TRUE(Until([&] { return Requests("deleteContact").size() == 1; }));
  Scene->Deactivate();
  // The answer arrives and is dropped: no error shown, still one request.
  drv::Pump(600);
  ProcessMainThreadQueue();
  EXPECT_NE(v->State(), S::cssError);
  EXPECT_EQ(v->errorlabel->text(), "");
  EXPECT_FALSE(ScenePopped());
}

TEST_F(ContactSceneTest, EachCallButtonComesBackFiveSecondsAfterItsClick) {
  test::RouteSoap(
      Server, "MeetingService", "getMyDefaultMeetingInfos",
      std::vector<test::THttpAnswer>(2, test::SoapAnswer("getMyDefaultMeetingInfos", DefaultInfosXml())));
  test::RouteSoap(Server, "MeetingService", "makeCall",
                  {test::SoapAnswer("makeCall", "555"), test::SoapAnswer("makeCall", "556")});
  TQ3XContactFmxSceneView* v = Open(Contact("bob@example.org", "Bob", "Stone"));
  ASSERT_NE(v, nullptr);
  test::TSimulatedTime time;
  drv::Click(*v->callBtn);
  EXPECT_FALSE(v->callBtn->enabled());
  ASSERT_TRUE(Until([&] { return MainStage->Pushed.size() == 1; }));
  EXPECT_EQ(MainStage->Pushed[0], "waitingForCalleesScene");
  const std::vector<test::TSoapRequestView> calls = Requests("makeCall");
  ASSERT_EQ(calls.size(), 1u);
  bool withContact = false;
  for (const test::THttpRecordedRequest& q : Server.Requests())
    if (q.Body.find("makeCall") != std::string::npos)
      withContact = q.Body.find("bob@example.org") != std::string::npos;
  EXPECT_TRUE(withContact);
  time->Advance(4000);
  ProcessMainThreadQueue();
  EXPECT_FALSE(v->callBtn->enabled());
  // The audio call within the 5 s: both buttons come back, each on time.
  drv::Click(*v->AudioCallBtn);
  EXPECT_FALSE(v->AudioCallBtn->enabled());
  time->Advance(1000);
  ProcessMainThreadQueue();
  EXPECT_TRUE(v->callBtn->enabled());
  EXPECT_FALSE(v->AudioCallBtn->enabled());
  time->Advance(4000);
  ProcessMainThreadQueue();
  EXPECT_TRUE(v->AudioCallBtn->enabled());
  ASSERT_TRUE(Until([&] { return MainStage->Pushed.size() == 2; }));
}

TEST_F(ContactSceneTest, TheInvitationAddsTheContactToTheMeetingAndLeavesTheScene) {
  OrganizeMeeting();
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos",
                  std::vector<test::THttpAnswer>(
                      4, test::SoapAnswer("getMeetingFullInfos", FullInfosXml({"ann@example.org"}))));
  test::RouteSoap(Server, "MeetingService", "updateMeeting",
                  {test::SoapFault("Meeting is full"), test::SoapAnswer("updateMeeting", "")});
  TQ3XContactFmxSceneView* v = Open(Contact("bob@example.org", "Bob", "Stone"));
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->State(), S::cssShowingInfosCurrent);
  drv::Click(*v->inviteBtn);
  EXPECT_FALSE(v->inviteBtn->enabled());
  ASSERT_TRUE(Until([&] { return v->State() == S::cssError; }));
  EXPECT_EQ(v->errorlabel->text(), "Meeting is full");
  EXPECT_FALSE(ScenePopped());

  v = Open(Contact("bob@example.org", "Bob", "Stone"));
  ASSERT_NE(v, nullptr);
  drv::Click(*v->inviteBtn);
  ASSERT_TRUE(Until([&] { return ScenePopped(); }));
  const std::vector<test::TSoapRequestView> updates = Requests("updateMeeting");
  ASSERT_EQ(updates.size(), 2u);
  const std::string body = Server.Requests().back().Body;
  EXPECT_NE(body.find("bob@example.org"), std::string::npos) << body;
  EXPECT_EQ(Toasts->Shown, (std::vector<std::string>{"Bob Stone has/have been invited"}));
}

TEST_F(ContactSceneTest, AMessageOpensThePrivateConversationOfTheUserAndTheContact) {
  test::RouteSoap(Server, "ConversationService", "getPrivateConversationAndMessages",
                  {test::SoapAnswer("getPrivateConversationAndMessages",
                                    "<conversationId>4294967298</conversationId><messages></messages>")});
  TQ3XContactFmxSceneView* v = Open(Contact("bob@example.org", "Bob", "Stone"));
  ASSERT_NE(v, nullptr);
  drv::Click(*v->messageBtn);
  ASSERT_TRUE(Until([&] { return !Displayer->Shown.empty(); }));
  EXPECT_EQ(Displayer->Shown, (std::vector<int64_t>{4294967298}));
  bool inOrder = false;
  for (const test::THttpRecordedRequest& q : Server.Requests())
    if (q.Body.find("getPrivateConversationAndMessages") != std::string::npos)
      inOrder = q.Body.find("<string>ann@example.org</string><string>bob@example.org</string>") !=
                std::string::npos;
  EXPECT_TRUE(inOrder);

  // Messaging is on only for the exact text "true".
  for (const char* off : {"false", "True", ""}) {
    SCOPED_TRACE(off);
    v = Open(Contact("bob@example.org", "Bob", "Stone"), off);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->messageBtn->visible());
  }
}

TEST_F(ContactSceneTest, PseudoContactsAndStatusesGetTheirGlyphAndBrush) {
  struct TCase {
    const char* Name;
    const char* LastName;
    UserOnlineStatusType Status;
    const char* Path;
    const char* Brush;
    bool EmailAndMessage;
  };
  const TCase cases[] = {
      {"phone", "Phone", UserOnlineStatusType::ONLINE, "phone_light_pathstyle", "onlineStatus_online_brush",
       false},
      {"room-sip", "Room SIP", UserOnlineStatusType::UNKNOWN, "roomip_pathstyle",
       "onlineStatus_unknown_brush", false},
      {"room-h323", "Room H.323", UserOnlineStatusType::BUSY, "roomip_pathstyle", "onlineStatus_busy_brush",
       false},
      {"offline", "Stone", UserOnlineStatusType::OFFLINE, "user_pathstyle", "onlineStatus_hidden_brush",
       true},
      {"unknown", "Stone", UserOnlineStatusType::UNKNOWN, "question_pathstyle", "onlineStatus_unknown_brush",
       true},
      {"force-away", "Stone", UserOnlineStatusType::FORCE_AWAY, "user_pathstyle", "onlineStatus_away_brush",
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQ3XContactFmxSceneView* v = Open(Contact("x@example.org", "X", c.LastName, c.Status));
    ASSERT_NE(v, nullptr);
    auto* online = v->UserStatusPanel->findStyleResource<ui::Control>("onlinestatus");
    ASSERT_NE(online, nullptr);
    auto* glyph = dynamic_cast<ui::Path*>(online->findByName("glyph"));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->dataStyleLookup(), c.Path);
    EXPECT_EQ(glyph->fillColor(), *fmx_helper_detail::BrushResource(c.Brush));
    EXPECT_EQ(v->contactEmailLbl->text(), c.EmailAndMessage ? "x@example.org" : "");
    EXPECT_EQ(v->messageBtn->visible(), c.EmailAndMessage);
    EXPECT_TRUE(drv::SaveShot(*FForm, std::string("contact-glyph-") + c.Name));
  }
}

}  // namespace q3x::contact_scene_test
