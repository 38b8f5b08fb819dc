// The meeting invite page in a real window under a private X server and
// openbox, its services real clients of the management server's SOAP and
// JSON stand-ins: the contact list shown, a typed phone number stored in
// gateway form, Finish creating the meeting and asking only new people for
// contact, the question about many attendees, the seats, a call handing
// over to the outgoing-call screen, the warning errors that close the page,
// a directory search as one encoded value, contact names shown as text,
// and quitting while the question is open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/Scene/Q3XBase32.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/impl/Q3XAsyncContactRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::meeting_invite_scene_test {

namespace drv = ui::test;
using S = TQ3XAttendeesSelectionSceneState;

// The toasts shown, by their "Message".
class TToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string& AScene, const IInterfacePtr& AModel, int ALifeTime) override {
    std::string message;
    // A model without properties still gets an entry, with an empty middle part, so an unexpected
    // toast shows up in Shown instead of vanishing.
    if (const Ptr<IQ3XProperties> p = Query<IQ3XProperties>(AModel))
      message = p->GetParam(RawByteString(std::string("Message"))).ToString();
    // The three parts are joined by bars so that a test can compare a whole toast at once, as in
    // "informationNotificationScene|Mail server down|7000".
    Shown.push_back(AScene + "|" + message + "|" + std::to_string(ALifeTime));
  }
  // Pushed data is not recorded; a message sent this way would not appear in Shown.
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  std::vector<std::string> Shown;
};

// Counts the notifications the page sends after a save. It needs the weak base class because Open
// puts it into the page's model through WeakRef, while the fixture keeps the owning reference.
class TNotifiable final : public TQ3XWeakInterfacedObject, public IQ3XNotifiable {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XNotifiable)
  void DoNotify() override { ++Count; }
  int Count = 0;
};

// A UserId of 0 marks someone without an account id. Finish sends such a person a contact request
// unless they are the creator, while a person with an id such as 9 is not asked.
struct TPerson {
  std::string Email;
  uint32_t UserId;
};

// The type is REGISTERED even when AUserId is 0, so it is the id and not the type that separates
// new people from known ones in these tests. The names stay empty.
IQ3XUserInfosPtr NewPerson(const std::string& AEmail, uint32_t AUserId) {
  TQ3XUserInfosUtil util;
  IQ3XUserInfosPtr user = util.CreateUserInfos(EQ3XUserType::REGISTERED, AEmail, "", "");
  user->SetUserId(AUserId);
  return user;
}

// A record with the people in order; ann, the signed-in user, is the creator.
IQ3XMeetingEditingInfosPtr NewRecord(const std::vector<TPerson>& APeople,
                                     MeetingMode AMode = MeetingMode::MEETING, bool ACall = false) {
  auto record = MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>();
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // The order of APeople is kept in the record, and the tests rely on it when they compare Emails
  // with a list or look at its last entry.
  for (const TPerson& p : APeople) list->Add(NewPerson(p.Email, p.UserId));
  record->SetAttendees(list);
  // This matches the email that SetUp gives the signed-in user. A test that needs another creator
  // sets it again on the returned record.
  record->SetCreatorEmail("ann@example.org");
  record->SetSubject("Weekly");
  record->SetMeetingMode(AMode);
  // The flag changes what the page offers: with it the call button takes the place of the save
  // button and the title becomes "Call scheduling".
  record->SetCall(ACall);
  return record;
}

// AFirst and ALast are XML text already.
std::string ContactXml(const std::string& AEmail, const std::string& AFirst, const std::string& ALast) {
  // The parts are joined without escaping, so a name that holds markup has to be passed escaped:
  // "&lt;b&gt;" in the argument reaches the page as "<b>". The user id is 5 for each contact.
  return "<ContactInfos><userType>REGISTERED</userType><email>" + AEmail + "</email><firstName>" + AFirst +
         "</firstName><lastName>" + ALast +
         "</lastName><userId>5</userId><source>PERSONAL</source></ContactInfos>";
}

std::vector<std::string> Emails(const Ptr<IQ3XInterfaceList>& AList) {
  std::vector<std::string> r;
  // The list is tested before its count, so a null list gives an empty result.
  for (int32_t i = 0; AList && i < AList->GetCount(); ++i)
    r.push_back(As<IQ3XUserInfos>(AList->Get(i))->GetEmail());
  return r;
}

// Each test serves its answers first, then calls Open, and drives the page through its controller
// or by clicks. The page's services run on Pool threads and their results come back through the
// main-thread queue, so a test has to wait with Until for anything that depends on an answer.
class MeetingInviteSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs; Close copes with that
    // because it checks Stage first.
    ASSERT_TRUE(Session.Start());
    // Signing in needs the server's address, so it comes before any page is built. The directory
    // search route of a later test lies under the same "/meet/" path.
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    Infos->SetFullname("Ann Lee");
    Infos->SetEmail("ann@example.org");
    // Saving may send one contact request for each new attendee, so answers are prepared here and
    // the tests need not serve them one by one.
    test::RouteSoap(Server, "ContactService", "requestContact",
                    std::vector<test::THttpAnswer>(40, test::SoapAnswer("requestContact", "true")));
  }
  void TearDown() override {
    // The page goes first because its services work on Pool; the threads end after that, and the
    // signed-in user is cleared last so that none is left for the next test.
    Close();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }

  // Leaves the page and its stage and closes the window.
  void Close() {
    // Stage is null when Open was not reached or Close already ran, so a second call does no harm.
    // The loop over the question cases depends on this, as TearDown calls Close again.
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    // Page is a plain pointer into a scene that the stage held, so it must not outlive the stage.
    Page = nullptr;
    // Calls still waiting for the main thread are run while the form exists. The form is destroyed
    // last because the stage was built on it.
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    FForm.reset();
  }
  void ServeContacts(const std::string& AXml) {
    // Four answers are prepared because one test opens the page four times. An empty AXml stands
    // for a user without contacts.
    test::RouteSoap(Server, "ContactService", "getMyContactList",
                    std::vector<test::THttpAnswer>(4, test::SoapAnswer("getMyContactList", AXml)));
  }

  // The page pushed with its model on a stage without a page set, whose
  // first scene stays below it; its view once the contacts are shown.
  TQ3XAttendeesSelectionFmxSceneView* Open(const IQ3XMeetingEditingInfosPtr& ARecord, int32_t ASeats,
                                           const std::map<std::string, std::string>& ASwitches = {},
                                           int AWidth = 1000) {
    // Assigning here destroys a form left from an earlier Open, so a test that opens the page
    // again calls Close first to take the old stage off it.
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, AWidth, 640);
    auto registry = Make<TQ3XGenericSceneFactory>();
    const Ptr<IQ3XApplicationContext> context = meeting_edition_fakes::FeaturesContext(ASwitches);
    // The services are real clients that share Pool, and the warning notifier is given Toasts,
    // which is how a test sees a warning that outlives the page.
    registry->RegisterFactory(
        kMeetingEditionInviteSceneName,
        MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionAttendeesFactoryImpl>(
            context,
            MakeAs<IQ3XAsyncServiceFactory, meeting_edition_fakes::TWebServices<
                                                TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl>>(
                Pool),
            MakeAs<IQ3XAsyncServiceFactory, meeting_edition_fakes::TWebServices<
                                                TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl>>(
                Pool),
            MakeAs<IQ3XAsyncServiceFactory,
                   meeting_edition_fakes::TWebServices<TQ3XAsyncContactRESTService,
                                                       TQ3XContactRESTWebServiceFactoryImpl>>(Pool),
            MakeAs<IQ3XAsyncServiceFactory, meeting_edition_fakes::TWebServices<
                                                TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl>>(
                Pool),
            MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(
                Ptr<IQ3XUINotificationManager>(Toasts))));
    meeting_edition_fakes::RegisterStandInPages(*registry, {"belowScene", kWaitingForCalleesSceneName});
    Stage = meeting_edition_fakes::NewFormStage(*FForm, registry);
    // With this scene at the bottom, a page that closes leaves "belowScene" as the last scene
    // name, and the tests wait for exactly that.
    Stage->PushScene("belowScene", nullptr, false);
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", Infos);
    model->AddSceneModel(kMeetingEditingInfosModelName, ARecord);
    // The number counts further people and not those already in the record: with 4 attendees and
    // 10 seats the page still offers 10 more.
    model->AddSceneModel("AvailableSeats", MakeAs<IQ3XInteger, TQ3XInteger>(ASeats));
    model->AddSceneModel("PrevPossible", MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
    // The model gets a weak reference, so the object lives only as long as the fixture's
    // Notifiable member holds it.
    model->AddSceneModel("UpdateNotifiable", WeakRef(Ptr<IQ3XNotifiable>(Notifiable)));
    Stage->PushScene(kMeetingEditionInviteSceneName, model, false);
    if (!drv::ShowAndFocus(*FForm)) return nullptr;
    // Both casts give null for an unexpected scene. The failure below then names the scene that is
    // on the stage instead of letting the test use a bad pointer.
    Page = dynamic_cast<TQ3XMeetingEditionAttendeesController*>(Stage->GetLastScene().get());
    auto* v = Page ? dynamic_cast<TQ3XAttendeesSelectionFmxSceneView*>(Page->GetSceneView().get()) : nullptr;
    if (!v) {
      ADD_FAILURE() << "no invite page on the stage: " << Stage->GetLastSceneName();
      return nullptr;
    }
    // The wait ends on any state other than waiting, an error included, so a test that needs a
    // working page checks for the active state itself.
    if (!Until([&] { return v->GetState() != S::meassWaiting; })) {
      ADD_FAILURE() << "the page keeps waiting after " << Server.Requests().size() << " requests";
      // Assertions logged while the page was waiting are added to the failure, since they may
      // explain why it never got ready.
      for (const std::string& line : Log->Texts())
        if (line.starts_with("[ASSERT]")) ADD_FAILURE() << line;
      return nullptr;
    }
    return v;
  }
  bool Until(const std::function<bool()>& ADone, int ATimeoutMs = 20000) {
    // The main-thread queue is run before each check; without that the results from the Pool
    // threads would not reach the page while the test waits. The result is false when the time
    // runs out, which is why the calls stand inside ASSERT_TRUE or an if.
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        ATimeoutMs);
  }
  // The requests of one SOAP operation, parsed, in order.
  std::vector<test::TSoapRequestView> Requests(const std::string& AOperation) {
    // The server's record covers the whole test, not the current page, so a test that opens
    // several pages compares with a count taken beforehand.
    std::vector<test::TSoapRequestView> r;
    for (const test::THttpRecordedRequest& q : Server.Requests())
      if (test::TSoapRequestView v = test::ParseSoapRequest(q.Body); v.Operation == AOperation)
        r.push_back(v);
    return r;
  }
  TQ3XSceneDialogManager* Dialogs(TQ3XAttendeesSelectionFmxSceneView* AView) {
    return dynamic_cast<TQ3XSceneDialogManager*>(AView->DialogManager().get());
  }
  // The button of the open question with the caption.
  ui::Button* DialogButton(TQ3XAttendeesSelectionFmxSceneView* AView, const std::string& ACaption) {
    // Null is also the answer when no question is open. The tests use this in both directions:
    // they wait for a button to appear and, after a click, for it to be gone.
    TQ3XSceneDialogManager* m = Dialogs(AView);
    if (!m || !m->Dialog()) return nullptr;
    auto* layout = m->Dialog()->findStyleResource<ui::Control>("DialogButtons");
    // A dialog whose style has no button layout is treated as one without buttons.
    for (ui::Object* o : layout ? layout->children() : std::vector<ui::Object*>{})
      if (auto* b = dynamic_cast<ui::Button*>(o); b && b->text() == ACaption) return b;
    return nullptr;
  }
  // The texts of a label part of every row of a list.
  static std::vector<std::string> RowTexts(ui::ListBox* AList, const std::string& APart) {
    std::vector<std::string> r;
    // A row without the part is skipped, so the result can be shorter than the list and its
    // positions need not match the row numbers.
    for (int i = 0; i < AList->count(); ++i)
      if (auto* l = AList->item(i)->findStyleResource<ui::Label>(APart)) r.push_back(l->text());
    return r;
  }

  // Members are destroyed in reverse order, so being declared first keeps the X session alive
  // until the form and everything else that draws is gone.
  meeting_edition_fakes::TSceneTestSession Session;
  std::unique_ptr<ui::Form> FForm;
  test::TLogCapture Log;
  test::TDeviceInfosSetup DeviceInfos;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  // With two threads, two requests can run side by side, and no test may rely on the order in
  // which they arrive.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "MeetingInviteTest");
  Ptr<TToasts> Toasts = Make<TToasts>();
  Ptr<TNotifiable> Notifiable = Make<TNotifiable>();
  Ptr<TQ3XStageController> Stage;
  // Set by Open and cleared by Close; the stage's scene owns the controller.
  TQ3XMeetingEditionAttendeesController* Page = nullptr;
};

TEST_F(MeetingInviteSceneTest, FinishCreatesTheMeetingAndAsksOnlyNewPeopleForContact) {
  ServeContacts(ContactXml("bob@example.org", "Bob", "Stone") +
                ContactXml("carl@example.org", "Carl", "Moss"));
  test::RouteSoap(Server, "MeetingService", "createMeeting", {test::SoapAnswer("createMeeting", "42")});
  // Ann (signed in), Bob (registered), Dora (the record's creator in
  // another case, no user id) and Eve (no user id).
  const IQ3XMeetingEditingInfosPtr record = NewRecord(
      {{"ann@example.org", 7}, {"bob@example.org", 9}, {"Dora@Example.org", 0}, {"eve@example.org", 0}});
  record->SetCreatorEmail("dora@example.org");
  record->SetOrganizersEmails({"ANN@example.org"});
  TQ3XAttendeesSelectionFmxSceneView* v = Open(record, 10);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetState(), S::meassActive);
  EXPECT_EQ(v->titleLabel->text(), "Organize a meeting");
  EXPECT_EQ(v->ContactListBox->count(), 2);
  EXPECT_EQ(v->SeatsLabel->text(), "You can invite 10 more person(s).");

  // A typed phone number: stored with the part before the suffix encoded,
  // the same typed text again keeps one attendee.
  const std::string phone = "+33 1 23" + GatewaySuffixes().Phone;
  // Both calls pass the number as typed, although the first one stores it encoded, so the second
  // must encode before it looks for a duplicate.
  Page->AddAttendee(NewPerson(phone, 0), false);
  Page->AddAttendee(NewPerson(phone, 0), false);
  // Only the number itself is encoded; the gateway suffix stays readable at the end.
  const std::string stored = TQ3XBase32::Encode("+33 1 23") + GatewaySuffixes().Phone;
  EXPECT_EQ(Emails(record->GetAttendees()).back(), stored);
  // Four people came with the record and the number counts once, so 5 and not 6. The seats below
  // fall from 10 to 9 for the same reason.
  EXPECT_EQ(record->GetAttendees()->GetCount(), 5);
  EXPECT_TRUE(Page->IsAttendee(NewPerson(phone, 0)));
  EXPECT_EQ(v->SeatsLabel->text(), "You can invite 9 more person(s).");
  EXPECT_EQ(v->AttendeeListBox->count(), 5);

  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-invite-wide"));
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  const std::vector<test::TSoapRequestView> created = Requests("createMeeting");
  ASSERT_EQ(created.size(), 1u);
  // Exactly one createMeeting was asserted above, so the value left by the loop belongs to that
  // request.
  bool sentPhone = false;
  for (const test::THttpRecordedRequest& q : Server.Requests())
    if (q.Body.find("createMeeting") != std::string::npos)
      sentPhone = q.Body.find(stored) != std::string::npos;
  EXPECT_TRUE(sentPhone) << "the encoded phone number is not in the request";
  // Eve and the phone number, not Ann (marked as registered), Bob, nor
  // the creator.
  ASSERT_TRUE(Until([&] { return Requests("requestContact").size() == 2; }));
  std::vector<std::string> asked;
  for (const test::TSoapRequestView& r : Requests("requestContact")) asked.push_back(r.Arg("arg0"));
  // Each request is a call of its own: they may reach the server in either
  // order.
  std::sort(asked.begin(), asked.end());
  // Where the encoded number sorts relative to Eve's address depends on the encoding, so the
  // expected list is sorted in the same way as the received one.
  std::vector<std::string> expected{"eve@example.org", stored};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(Notifiable->Count, 1);
  // The wait above stops as soon as two requests are there. The extra time lets a wrong third one
  // arrive before they are counted again.
  drv::Pump(50);
  ProcessMainThreadQueue();
  EXPECT_EQ(Requests("requestContact").size(), 2u);
}

TEST_F(MeetingInviteSceneTest, MoreThanTwentyInMeetingModeAskFirstAndYesIsForgottenAfterTheSave) {
  struct TCase {
    // The number includes Ann, who is the first of the people.
    int Attendees;
    MeetingMode Mode;
    bool Asks;
  };
  ServeContacts("");
  // One answer for each case that does not ask, then a failure and a
  // success for the one that does.
  test::RouteSoap(Server, "MeetingService", "createMeeting",
                  {test::SoapAnswer("createMeeting", "8"), test::SoapAnswer("createMeeting", "8"),
                   test::SoapAnswer("createMeeting", "8"), test::SoapFault("Meeting store unavailable"),
                   test::SoapAnswer("createMeeting", "8")});
  // The limit itself does not ask: 20 attendees are saved at once and 21 raise the question, and
  // then just in the MEETING mode. The asking case has to come last, as the answers above are
  // queued in this order.
  for (const TCase c : {TCase{20, MeetingMode::MEETING, false}, TCase{21, MeetingMode::CONFERENCE, false},
                        TCase{21, MeetingMode::FUSION, false}, TCase{21, MeetingMode::MEETING, true}}) {
    SCOPED_TRACE(testing::Message() << c.Attendees << " attendees, mode " << int(c.Mode));
    Close();
    // Earlier cases have already sent createMeeting requests, so each case counts from here.
    const size_t before = Requests("createMeeting").size();
    std::vector<TPerson> people{{"ann@example.org", 7}};
    // Starting at 1 leaves room for Ann: 21 attendees are Ann and p1 to p20. Their id of 3 keeps
    // contact requests out of this test.
    for (int i = 1; i < c.Attendees; ++i) people.push_back({"p" + std::to_string(i) + "@example.org", 3});
    TQ3XAttendeesSelectionFmxSceneView* v = Open(NewRecord(people, c.Mode), 5);
    ASSERT_NE(v, nullptr);
    drv::Click(*v->saveButton);
    if (!c.Asks) {
      ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
      // Saved without a question: the page is gone.
      EXPECT_EQ(Requests("createMeeting").size(), before + 1);
      continue;
    }
    ASSERT_TRUE(Until([&] { return DialogButton(v, "No") != nullptr; }));
    EXPECT_EQ(
        Dialogs(v)->Dialog()->findStyleResource<ui::Label>("DialogMsg")->text(),
        "For more than 20 connected attendees, prefer the Conference mode. Do you want to continue anyway ?");
    drv::Pump(100);
    EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-invite-question"));
    drv::Click(*DialogButton(v, "No"));
    ASSERT_TRUE(Until([&] { return DialogButton(v, "No") == nullptr; }));
    // No must not save. The pause gives a request sent by mistake time to reach the server before
    // the count is compared.
    drv::Pump(50);
    EXPECT_EQ(Requests("createMeeting").size(), before);
    EXPECT_EQ(v->GetState(), S::meassActive);
    // Yes saves; the save fails, the page shows why and asks again.
    drv::Click(*v->saveButton);
    ASSERT_TRUE(Until([&] { return DialogButton(v, "Yes") != nullptr; }));
    drv::Click(*DialogButton(v, "Yes"));
    // This save gets the fault, the fourth of the queued answers.
    ASSERT_TRUE(Until([&] { return v->GetState() == S::meassError; }));
    EXPECT_EQ(v->errorLabel->text(), "Meeting store unavailable");
    EXPECT_EQ(Stage->GetLastSceneName(), kMeetingEditionInviteSceneName);
    drv::Click(*v->saveButton);
    ASSERT_TRUE(Until([&] { return DialogButton(v, "Yes") != nullptr; }));
    // The question is open for the second time and the count still stands at the failed save, so
    // the earlier Yes was not reused.
    EXPECT_EQ(Requests("createMeeting").size(), before + 1);
    drv::Click(*DialogButton(v, "Yes"));
    ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
    EXPECT_EQ(Requests("createMeeting").size(), before + 2);
  }
}

TEST_F(MeetingInviteSceneTest, SeatsBoundTheAttendeesAndAWarningErrorClosesThePage) {
  ServeContacts(ContactXml("bob@example.org", "Bob", "Stone"));
  // The exception name is what sets this fault apart: the page treats it as a warning and closes,
  // while the plain fault in the question test keeps the page open with an error.
  test::RouteSoap(Server, "MeetingService", "updateMeeting",
                  {test::SoapFault("Mail server down", "EmailSendingFailedException")});
  const IQ3XMeetingEditingInfosPtr record = NewRecord({{"ann@example.org", 7}, {"old@example.org", 4}});
  // A meeting id makes the save an update, so updateMeeting is requested here and not
  // createMeeting. The setter is called on the class, hence the cast.
  Ptr<TQ3XMeetingEditingInfos>(dynamic_cast<TQ3XMeetingEditingInfos*>(record.get()))->SetMeetingId(77);
  TQ3XAttendeesSelectionFmxSceneView* v = Open(record, 2);
  ASSERT_NE(v, nullptr);
  Page->AddAttendee(NewPerson("c1@example.org", 0), false);
  Page->AddAttendee(NewPerson("c2@example.org", 0), false);
  // Both seats are taken by c1 and c2, so this third person is ignored without an error.
  Page->AddAttendee(NewPerson("c3@example.org", 0), false);
  EXPECT_EQ(Emails(record->GetAttendees()), (std::vector<std::string>{"ann@example.org", "old@example.org",
                                                                      "c1@example.org", "c2@example.org"}));
  EXPECT_EQ(v->SeatsLabel->text(), "You can invite 0 more person(s).");
  EXPECT_FALSE(v->ContactListBox->enabled());
  // Removing someone already in the record frees one more seat.
  Page->RemoveAttendee(NewPerson("old@example.org", 4), false);
  Page->AddAttendee(NewPerson("c3@example.org", 0), false);
  EXPECT_EQ(Emails(record->GetAttendees()).back(), "c3@example.org");
  EXPECT_EQ(Page->SeatsLeft(), 0);

  // The update's mail could not be sent: a toast, and the page is left.
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  EXPECT_EQ(Requests("updateMeeting").size(), 1u);
  EXPECT_EQ(Toasts->Shown, (std::vector<std::string>{"informationNotificationScene|Mail server down|7000"}));
  // A save that ends in a warning does not count as done: nobody is notified, and the new people
  // get no contact request although their user id is 0.
  EXPECT_EQ(Notifiable->Count, 0);
  EXPECT_TRUE(Requests("requestContact").empty());
}

TEST_F(MeetingInviteSceneTest, ACallNeedsTwoAttendeesAndHandsOverToTheCallScreen) {
  ServeContacts("");
  test::RouteSoap(Server, "MeetingService", "makeCall", {test::SoapAnswer("makeCall", "555")});
  const IQ3XMeetingEditingInfosPtr record = NewRecord({{"ann@example.org", 7}}, MeetingMode::MEETING, true);
  TQ3XAttendeesSelectionFmxSceneView* v = Open(record, 5);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->titleLabel->text(), "Call scheduling");
  EXPECT_TRUE(v->callButton->visible());
  EXPECT_FALSE(v->saveButton->visible());
  // Ann alone is not enough for a call. Adding Bob below changes both the answer and the button at
  // once, without waiting for the server.
  EXPECT_FALSE(Page->Saveable());
  EXPECT_FALSE(v->callButton->enabled());
  Page->AddAttendee(NewPerson("bob@example.org", 9), false);
  EXPECT_TRUE(Page->Saveable());
  EXPECT_TRUE(v->callButton->enabled());
  drv::Click(*v->callButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kWaitingForCalleesSceneName; }));
  EXPECT_EQ(Requests("makeCall").size(), 1u);
  EXPECT_TRUE(Requests("createMeeting").empty());
  auto* screen = dynamic_cast<meeting_edition_fakes::TStandInPage*>(Stage->GetLastScene().get());
  ASSERT_NE(screen, nullptr);
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(screen->Model);
  ASSERT_NE(model, nullptr);
  // These compare identity, not content: the next screen must get the very objects the page worked
  // on. The meeting id is a new value, taken from the answer 555.
  EXPECT_TRUE(SameObject(model->GetSceneModel("ConnectInfos"), Infos));
  EXPECT_TRUE(SameObject(model->GetSceneModel("AttendeesList"), record->GetAttendees()));
  EXPECT_TRUE(SameObject(model->GetSceneModel("MeetingInfos"), record));
  const Ptr<IQ3XInteger> id = Query<IQ3XInteger>(model->GetSceneModel("MeetingID"));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->GetValue(), 555);
}

TEST_F(MeetingInviteSceneTest, ADirectorySearchSendsTheTextAsOneValueAndNamesStayText) {
  // The first name arrives as "<b>x</b>" once the XML is read, so a list that interpreted markup
  // would show a different text.
  ServeContacts(ContactXml("bob@example.org", "&lt;b&gt;x&lt;/b&gt;", "Stone"));
  Server.Route(
      "GET", "/meet/services/json/contacts/search",
      {test::THttpAnswer{200,
                         "OK",
                         {{"Content-Type", "application/json"}},
                         R"({"count":1,"maxResult":100,"filter":"a b&count=9","items":[)"
                         R"({"firstName":"<i>y</i>","lastName":"Dir","email":"dir@example.org"}]})"}});
  // The switch turns the directory search on; the server route alone would not make the page ask.
  TQ3XAttendeesSelectionFmxSceneView* v =
      Open(NewRecord({{"ann@example.org", 7}}), 5, {{"DirectoryContactSearch", "true"}});
  ASSERT_NE(v, nullptr);
  // A click on the contact's row adds it; its name is shown as it is, in
  // both lists.
  ASSERT_EQ(RowTexts(v->ContactListBox, "ContactName"), std::vector<std::string>{"<b>x</b> Stone"});
  auto* row = dynamic_cast<ui::StyledControl*>(
      v->ContactListBox->item(0)->findStyleResource<ui::Control>("Background"));
  ASSERT_NE(row, nullptr);
  // The row has no size until the list is laid out, and a click before that would miss it.
  ASSERT_TRUE(Until([&] { return row->absoluteRect().width > 0; }));
  drv::Pump(350);  // past the click guard of the list's first layout
  drv::Click(*row);
  ASSERT_TRUE(Until([&] { return v->AttendeeListBox->count() == 2; }));
  // The position of the new attendee in the list is not assumed, so each row is compared.
  bool shown = false;
  for (const std::string& t : RowTexts(v->AttendeeListBox, "ContactName")) shown |= t == "<b>x</b> Stone";
  EXPECT_TRUE(shown) << "attendee names: "
                     << testing::PrintToString(RowTexts(v->AttendeeListBox, "ContactName"));
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-invite-names"));
  // The text contains a space, an ampersand and an equals sign. Sent unescaped it would end at "a
  // b" and add a second count parameter; escaped it is "a%20b%26count%3D9", followed by the page's
  // own count=100.
  Page->GetContactList("a b&count=9", TContactType::eContactEmail);
  ASSERT_TRUE(Until([&] {
    return !Server.Requests().empty() && Server.Requests().back().Target.find("search") != std::string::npos;
  }));
  const std::string target = Server.Requests().back().Target;
  EXPECT_NE(target.find("search=a%20b%26count%3D9&count=100"), std::string::npos) << target;
  // The directory's people come after the user's contacts.
  const auto listed = [&] {
    // Seeing the request does not mean the answer has been shown, so the list is polled until the
    // directory's person appears.
    for (const std::string& t : RowTexts(v->ContactListBox, "ContactName"))
      if (t == "<i>y</i> Dir") return true;
    return false;
  };
  ASSERT_TRUE(Until(listed)) << testing::PrintToString(RowTexts(v->ContactListBox, "ContactName"));
  // Other types search no directory.
  const size_t sent = Server.Requests().size();
  Page->GetContactList("a b c", TContactType::eContactTel);
  drv::Pump(100);
  ProcessMainThreadQueue();
  EXPECT_EQ(Server.Requests().size(), sent);
}

// Quitting the program while the question is open: the child process that
// shows it ends in order, with status 0.
TEST_F(MeetingInviteSceneTest, QuittingWithTheQuestionOpenEndsInOrder) {
  ServeContacts("");
  std::vector<TPerson> people{{"ann@example.org", 7}};
  // Ann and p1 to p20 make 21 attendees, the smallest number that raises the question.
  for (int i = 1; i < 21; ++i) people.push_back({"p" + std::to_string(i) + "@example.org", 3});
  TQ3XAttendeesSelectionFmxSceneView* v = Open(NewRecord(people), 5);
  ASSERT_NE(v, nullptr);
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return DialogButton(v, "Yes") != nullptr; }));
  // Leaving the stage with the box open finalizes the page and its box; no
  // answer comes afterwards.
  Stage->PopToFirst();
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  // Gives a late answer from the closed question time to show itself, either as a save request or
  // as a logged assertion.
  drv::Pump(100);
  ProcessMainThreadQueue();
  EXPECT_TRUE(Requests("createMeeting").empty());
  for (const std::string& line : Log->Texts()) EXPECT_FALSE(line.starts_with("[ASSERT]")) << line;
}

}  // namespace q3x::meeting_invite_scene_test
