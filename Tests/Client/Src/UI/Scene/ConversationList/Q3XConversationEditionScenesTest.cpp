// A discussion group's name and topic and the choice of its participants,
// in a real window under a private X server and openbox, typed into through
// XTest, their services real clients of the management server's SOAP
// stand-in: the default name as a prompt, the trimmed name and the untrimmed
// topic in the same record, the field limits, an existing group; creating a
// group, greeting it and opening it, the faults of the greeting and of an
// update, the read-only look, the batch actions and the directory switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationAttendeesSelectionControllerImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationAttendeesSelectionFactoryImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralControllerImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XTestLogHook.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncConversationServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMessageServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::conversation_edition_scenes_test {

namespace drv = ui::test;
namespace fakes = meeting_edition_fakes;
using S = TQ3XAttendeesSelectionSceneState;

// Opens nothing itself: it notes the conversations to open and asks the
// server for contact with each member without a user id but the user, as
// the program's helper does.
class TRecordingConversationHelper final : public TInterfacedObject, public IQ3XConversationHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationHelper)
  TRecordingConversationHelper(Ptr<IQ3XAsyncContactService> AContacts, std::string AMyEmail)
      : FContacts(std::move(AContacts)), FMyEmail(std::move(AMyEmail)) {}
  // The ids are kept in call order, so a test can compare the whole list: one id proves a single
  // opening, an empty list none.
  void ViewConversation(int64_t AConversationId) override { Viewed.push_back(AConversationId); }
  void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>& AList) override {
    for (int32_t i = 0; AList && i < AList->GetCount(); ++i) {
      const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(AList->Get(i));
      if (u && u->GetUserId() == 0 && AsciiLowerCopy(u->GetEmail()) != FMyEmail)
        FOperations->Start(FContacts->RequestContact(u->GetEmail()), nullptr);
    }
  }
  std::vector<int64_t> Viewed;

 private:
  Ptr<IQ3XAsyncContactService> FContacts;
  // Must be given in lower case, because the comparison lowers the other address and not this one.
  std::string FMyEmail;
  // Owned by the helper, so the list the requests are started in lives as long as the helper does
  // and does not depend on a scene.
  Ptr<IQ3XAsyncServiceOperationList> FOperations =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
};

// Every web-service error is the scene's to show.
class TShownInScene final : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  bool HandleError(const Ptr<IQ3XWebServiceError>&) override { return false; }
};

// A user id of 0 stands for somebody the server does not know yet; TRecordingConversationHelper
// turns exactly these people into contact requests. Type and names matter only to tests that look
// at the rows or at who may be added.
IQ3XUserInfosPtr NewPerson(const std::string& AEmail, uint32_t AUserId,
                           EQ3XUserType AType = EQ3XUserType::REGISTERED, const std::string& AFirst = "",
                           const std::string& ALast = "") {
  TQ3XUserInfosUtil util;
  IQ3XUserInfosPtr user = util.CreateUserInfos(AType, AEmail, AFirst, ALast);
  // In the letter case given (the record's constructor lower-cases it).
  user->SetEmail(AEmail);
  user->SetUserId(AUserId);
  return user;
}

// The order given is kept, which the tests rely on when they compare the members' e-mails sent to
// the server.
Ptr<IQ3XInterfaceList> ListOf(const std::vector<IQ3XUserInfosPtr>& APeople) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const IQ3XUserInfosPtr& p : APeople) list->Add(p);
  return list;
}

// E-mails come out in list order and in their stored letter case, so comparisons made with the
// result are sensitive to both. A null list gives an empty vector.
std::vector<std::string> Emails(const Ptr<IQ3XInterfaceList>& AList) {
  std::vector<std::string> r;
  for (int32_t i = 0; AList && i < AList->GetCount(); ++i)
    r.push_back(As<IQ3XUserInfos>(AList->Get(i))->GetEmail());
  return r;
}

// A new group of the user (id -1), as the general edition makes it.
IQ3XConversationFullInfosPtr NewGroup(const std::string& AName, const std::string& ATopic = "") {
  // No id is set here, and a record without one is what makes the participants scene create a
  // group instead of updating it. Ann is both creator and sole moderator, matching the e-mail
  // SetUp gives the signed-in user.
  auto record = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>();
  record->SetConversationName(AName);
  record->SetTopic(ATopic);
  record->SetCreatorEmail("ann@example.org");
  record->SetModeratorsEmails({"ann@example.org"});
  return record;
}

// Differs from NewGroup in carrying an id of its own, so that saving leads to updateConversation.
// The members are not set; a test that needs them in the record adds them itself.
IQ3XConversationFullInfosPtr ExistingGroup(int64_t AId, const std::string& AName, const std::string& ATopic) {
  return MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>(
      AId, AName, TDateTime{}, "ann@example.org", std::vector<std::string>{"ann@example.org"}, ATopic);
}

// SetUp signs the user in, OpenGeneral or OpenParticipants builds a window with one scene under
// test, and Close takes both down. A test may go through several such rounds against the same
// server; it then calls Close and moves From forward before it opens the next one, so that earlier
// requests are not counted again.
class ConversationEditionScenesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Comes first because nothing else makes sense without a session. A fatal failure here makes
    // googletest skip the test body, though TearDown still runs and must cope with a missing
    // stage.
    ASSERT_TRUE(Session.Start());
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    // The full name reappears in the default group name, "Discussion group of Ann Lee", and the
    // e-mail set next becomes the creator and first moderator of a new group.
    Infos->SetFullname("Ann Lee");
    Infos->SetEmail("ann@example.org");
    // Answers for contact requests and an empty contact list are routed up front, so a test routes
    // just the conversation and message operations it is about.
    test::RouteSoap(Server, "ContactService", "requestContact",
                    std::vector<test::THttpAnswer>(20, test::SoapAnswer("requestContact", "true")));
    ServeContacts("");
  }
  // The scenes go first, while the pool their services run on still exists; then the pool is
  // ended, and the connection details are cleared last, when no worker can still be using them.
  void TearDown() override {
    Close();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }

  // Works without an open stage too, as in the first round of a loop or in a TearDown after a test
  // has closed by itself. General and Page are plain pointers to scenes of the stage and are not
  // reset here, so they must not be used again until the next opening has set them.
  void Close() {
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    // Runs what workers have queued for the main thread after the stage is gone but before the
    // form is destroyed. Without it, leftovers of one round would run in the middle of the next.
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    FForm.reset();
  }
  // AXml is the inner content of the answer; an empty string means a user without contacts. The
  // answer is supplied eight times, since a test may open the scene more than once.
  void ServeContacts(const std::string& AXml) {
    test::RouteSoap(Server, "ContactService", "getMyContactList",
                    std::vector<test::THttpAnswer>(8, test::SoapAnswer("getMyContactList", AXml)));
  }
  template <class TFacade, class TWsFactory>
  Ptr<IQ3XAsyncServiceFactory> Services() {
    // All service factories of a test share the one pool, so ending that pool in TearDown covers
    // the calls of all of them.
    return MakeAs<IQ3XAsyncServiceFactory, fakes::TWebServices<TFacade, TWsFactory>>(Pool);
  }

  // A window with a stage whose first scene stays below the scenes of the
  // test; the participants scene is the real one unless stood in for.
  void OpenStage(bool AStandInParticipants, const std::map<std::string, std::string>& ASwitches = {}) {
    FForm = std::make_unique<ui::Form>();
    // The first test depends on this width: beyond the 800 of the edition's form area, 1000 leaves
    // 200 to share between the left and right margins.
    FForm->setBounds(40, 40, 1000, 640);
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory(kConversationGeneralEditionSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XConversationEditionGeneralSceneFactory>());
    if (AStandInParticipants) {
      fakes::RegisterStandInPages(*registry, {kConversationEditionInviteSceneName});
    } else {
      registry->RegisterFactory(
          kConversationEditionInviteSceneName,
          MakeAs<IQ3XSceneFactory, TQ3XConversationAttendeesSelectionFactoryImpl>(
              fakes::FeaturesContext(ASwitches),
              Services<TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl>(),
              Services<TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl>(),
              Services<TQ3XAsyncConversationService, TQ3XConversationWebServiceFactoryImpl>(),
              Services<TQ3XAsyncMessageService, TQ3XMessageWebServiceFactoryImpl>(),
              MakeAs<IQ3XWebServiceWarningNotifier, TShownInScene>(),
              Services<TQ3XAsyncContactRESTService, TQ3XContactRESTWebServiceFactoryImpl>()));
    }
    fakes::RegisterStandInPages(*registry, {"belowScene"});
    Stage = fakes::NewFormStage(*FForm, registry);
    // Gives the tests a visible sign that a scene has closed: once the scene above it is popped,
    // the last scene's name is "belowScene", and that is what they wait for.
    Stage->PushScene("belowScene", nullptr, false);
    // The helper gets a contact service of its own, set up with the same sign-in. Its requests
    // therefore do not hang on the services of the participants scene, which closes about the time
    // they are sent.
    const Ptr<IQ3XAsyncContactService> contacts = Query<IQ3XAsyncContactService>(
        Services<TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl>()->CreateAsyncService());
    contacts->SetUp(Ptr<IQ3XBaseConnectInfos>(Infos));
    // A new helper for each stage, so Viewed starts empty in every round and the tests can compare
    // it with the one id they expect.
    Helper = Make<TRecordingConversationHelper>(contacts, "ann@example.org");
  }

  // The scenes work on the very objects put in here, not on copies made by the fixture, so a test
  // can check its own list and record after the scene has changed them. Without a record the
  // "ConversationInfos" entry is left out, and the general edition then makes a new one.
  Ptr<IQ3XSceneModelList> Model(const Ptr<IQ3XInterfaceList>& AAttendees,
                                const IQ3XConversationFullInfosPtr& ARecord) {
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", Infos);
    model->AddSceneModel("AttendeesList", AAttendees);
    model->AddSceneModel(kConversationHelperModelName, IQ3XConversationHelperPtr(Helper));
    if (ARecord) model->AddSceneModel("ConversationInfos", ARecord);
    return model;
  }

  // The general edition of ARecord (nil: a new group), its view shown.
  TQ3XConversationEditionGeneralFmxSceneView* OpenGeneral(const IQ3XConversationFullInfosPtr& ARecord) {
    OpenStage(true);
    Stage->PushScene(kConversationGeneralEditionSceneName, Model(Attendees, ARecord), false);
    // A window that does not get the focus would receive no typed text, so the test is given a
    // null view and stops at its own assertion.
    if (!drv::ShowAndFocus(*FForm)) return nullptr;
    General = dynamic_cast<TConversationEditionGeneralController*>(Stage->GetLastScene().get());
    return General ? dynamic_cast<TQ3XConversationEditionGeneralFmxSceneView*>(General->GetSceneView().get())
                   : nullptr;
  }

  // The participants scene over the list and record, once its contacts
  // are shown (or its read-only look is).
  TQ3XAttendeesSelectionFmxSceneView* OpenParticipants(
      const Ptr<IQ3XInterfaceList>& AAttendees, const IQ3XConversationFullInfosPtr& ARecord,
      bool AReadOnly = false, const std::map<std::string, std::string>& ASwitches = {}) {
    // From must already stand behind the requests of earlier rounds, because the wait below looks
    // for a contact list request since From and would otherwise be met by an old one.
    OpenStage(false, ASwitches);
    const Ptr<IQ3XSceneModelList> model = Model(AAttendees, ARecord);
    // The entry is added only for the read-only look; in the other case it is missing altogether,
    // not present with the value false.
    if (AReadOnly) model->AddSceneModel("IsAttendeeViewReadOnly", MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
    Stage->PushScene(kConversationEditionInviteSceneName, model, false);
    if (!drv::ShowAndFocus(*FForm)) return nullptr;
    Page = dynamic_cast<TQ3XConversationAttendeesSelectionController*>(Stage->GetLastScene().get());
    auto* v = Page ? dynamic_cast<TQ3XAttendeesSelectionFmxSceneView*>(Page->GetSceneView().get()) : nullptr;
    if (!v) {
      ADD_FAILURE() << "no participants scene on the stage: " << Stage->GetLastSceneName();
      return nullptr;
    }
    // Both conditions are needed: the state alone could be read before loading has begun, and the
    // request alone is seen by the server before its answer has reached the scene.
    if (!Until([&] { return v->GetState() != S::meassWaiting && Requests("getMyContactList").size() > 0; })) {
      ADD_FAILURE() << "the scene keeps waiting";
      return nullptr;
    }
    return v;
  }

  // Workers hand their results over through the main thread queue, so it is emptied before each
  // check; waiting on the window's events alone would not let those results arrive. The condition
  // may be evaluated many times and should have no side effects. False means that the time ran
  // out.
  bool Until(const std::function<bool()>& ADone, int ATimeoutMs = 20000) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        ATimeoutMs);
  }
  // The requests since From.
  std::vector<test::THttpRecordedRequest> Recent() {
    // A copy of the server's record, so requests that arrive meanwhile do not disturb the caller's
    // loop. With From at 12 and 15 requests recorded, the last three are returned; a From beyond
    // the end is cut back to the size and gives an empty result.
    std::vector<test::THttpRecordedRequest> all = Server.Requests();
    return {all.begin() + long(std::min(From, all.size())), all.end()};
  }
  // Matches come in the order the server recorded them, so a test can tell a first attempt from a
  // second. An operation that was not called gives an empty vector, which the negative checks rely
  // on.
  std::vector<test::TSoapRequestView> Requests(const std::string& AOperation) {
    std::vector<test::TSoapRequestView> r;
    for (const test::THttpRecordedRequest& q : Recent())
      if (test::TSoapRequestView v = test::ParseSoapRequest(q.Body); v.Operation == AOperation)
        r.push_back(v);
    return r;
  }
  // The raw text of the first match, for checks on nested elements such as the list of members'
  // e-mails. With no match the string is empty, so a search in it fails and the test with it.
  std::string Body(const std::string& AOperation) {
    for (const test::THttpRecordedRequest& q : Recent())
      if (test::ParseSoapRequest(q.Body).Operation == AOperation) return q.Body;
    return {};
  }
  // The model the participants stand-in was pushed with.
  Ptr<IQ3XSceneModelList> PushedModel() {
    auto* page = dynamic_cast<fakes::TStandInPage*>(Stage->GetLastScene().get());
    return page ? Query<IQ3XSceneModelList>(page->Model) : nullptr;
  }
  // The scene's own error lines.
  std::vector<std::string> ErrorLines() {
    // Filtered by category as well as by level, so an error logged elsewhere for the same failed
    // call does not change the count.
    std::vector<std::string> r;
    for (const test::TLoggedLine& l : Log->Lines())
      if (l.Level == lvError && l.Category.find("ConversationAttendeesSelection") != std::string::npos)
        r.push_back(l.Text);
    return r;
  }
  // A row without a label of that style name is skipped, so the result can be shorter than the
  // list and its positions need not be row numbers.
  static std::vector<std::string> RowTexts(ui::ListBox* AList, const std::string& APart) {
    std::vector<std::string> r;
    for (int i = 0; i < AList->count(); ++i)
      if (auto* l = AList->item(i)->findStyleResource<ui::Label>(APart)) r.push_back(l->text());
    return r;
  }
  // Keys go to whatever has the focus, so typing must wait until the click has given it to this
  // field. Text already there is not cleared. The assertion leaves just this helper on failure,
  // not the calling test, but the test is still marked as failed.
  void ClickAndType(ui::Edit* AEdit, const std::string& AText) {
    drv::Click(*AEdit);
    ASSERT_TRUE(Until([&] { return AEdit->isFocused(); }));
    drv::Type(AText);
  }

  // Declared first and therefore destroyed last, after the form, the server and the stage that are
  // used during the session.
  fakes::TSceneTestSession Session;
  std::unique_ptr<ui::Form> FForm;
  test::TLogCapture Log;
  test::TDeviceInfosSetup DeviceInfos;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  // Outlives the single stages of a test; it is ended explicitly in TearDown, after Close.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "ConversationEditionTest");
  Ptr<TQ3XStageController> Stage;
  Ptr<TRecordingConversationHelper> Helper;
  // Handed to the scenes by reference. It starts empty, and the participants scene puts the user
  // into it.
  Ptr<IQ3XInterfaceList> Attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Set by OpenGeneral, as Page is by OpenParticipants; both point at scenes that the stage owns
  // and stay null if the scene is of another type.
  TConversationEditionGeneralController* General = nullptr;
  TQ3XConversationAttendeesSelectionController* Page = nullptr;
  // Index of the first request that counts in the server's full record. It stays 0 in tests of one
  // round.
  size_t From = 0;
};

TEST_F(ConversationEditionScenesTest, ANewGroupTakesTheDefaultNameAndKeepsOneRecordThroughBackAndNext) {
  TQ3XConversationEditionGeneralFmxSceneView* v = OpenGeneral(nullptr);
  ASSERT_NE(v, nullptr);
  // The default name is only a prompt.
  EXPECT_EQ(v->DefaultName(), "Discussion group of Ann Lee");
  EXPECT_EQ(v->subjectEdit->text(), "");
  EXPECT_EQ(v->LogoPanel->styleName(), kConversationNewLogoStyle);
  EXPECT_FALSE(v->ErrorPanel->visible());
  // The form area stays 800 wide, centred in the 1000 of the window.
  EXPECT_EQ(v->ConstraintedLayout->width(), kConversationEditionMaxWidth);
  EXPECT_EQ(v->ConstraintedLayout->margins().left, v->ConstraintedLayout->margins().right);
  // Equal margins alone would also hold for two zeros, with the form area stuck to the left edge.
  EXPECT_GT(v->ConstraintedLayout->margins().left, 0);
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "conversation-general-new"));

  drv::Click(*v->nextButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kConversationEditionInviteSceneName; }));
  Ptr<IQ3XSceneModelList> model = PushedModel();
  ASSERT_NE(model, nullptr);
  const IQ3XConversationFullInfosPtr record =
      Query<IQ3XConversationFullInfos>(model->GetSceneModel("ConversationInfos"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetConversationName(), "Discussion group of Ann Lee");
  EXPECT_EQ(record->GetConversationId(), -1);
  EXPECT_EQ(record->GetCreatorEmail(), "ann@example.org");
  EXPECT_EQ(record->GetModeratorsEmails(), std::vector<std::string>{"ann@example.org"});
  // Identity is checked and not mere content, because the participants scene changes this list in
  // place and the test has to see those changes.
  EXPECT_TRUE(SameObject(model->GetSceneModel("AttendeesList"), Attendees));
  EXPECT_TRUE(
      SameObject(model->GetSceneModel(kConversationHelperModelName), IQ3XConversationHelperPtr(Helper)));
  EXPECT_TRUE(SameObject(model->GetSceneModel("ConnectInfos"), Infos));

  // Back, a name and a topic typed with blanks around them, and on again.
  Stage->PopScene();
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kConversationGeneralEditionSceneName; }));
  // Emptied first, so the field holds nothing but the typed text, whatever coming back from the
  // next scene left in it.
  v->subjectEdit->setText("");
  ClickAndType(v->subjectEdit, "  Team  ");
  ClickAndType(v->TopicEdit, "  about x  ");
  EXPECT_EQ(v->TopicEdit->text(), "  about x  ");
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "conversation-general-typed"));
  drv::Click(*v->nextButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kConversationEditionInviteSceneName; }));
  model = PushedModel();
  ASSERT_NE(model, nullptr);
  // Going on a second time must fill the first record again. A fresh record would lose anything
  // the participants scene had stored in the old one, such as its moderators.
  EXPECT_TRUE(SameObject(model->GetSceneModel("ConversationInfos"), record));
  // Of "  Team  " the four blanks are gone, while the topic keeps its own on both sides.
  EXPECT_EQ(record->GetConversationName(), "Team");
  EXPECT_EQ(record->GetTopic(), "  about x  ");
}

TEST_F(ConversationEditionScenesTest, TheFieldsStopAtTheirLimitsAndAnEmptyNameWithoutPromptIsRefused) {
  TQ3XConversationEditionGeneralFmxSceneView* v = OpenGeneral(nullptr);
  ASSERT_NE(v, nullptr);
  ClickAndType(v->subjectEdit, std::string(101, 'n'));
  ASSERT_TRUE(Until([&] { return v->subjectEdit->text().size() >= 100; }));
  // The wait above ends at the hundredth letter. The extra moment lets the 101st key arrive, so
  // the check would notice a field that takes it.
  drv::Pump(50);
  EXPECT_EQ(v->subjectEdit->text(), std::string(100, 'n'));
  // The topic filled up to one short of its limit, then two more typed.
  v->TopicEdit->setText(std::string(499, 't'));
  // 499 letters plus two typed make 501; the first is accepted and the second refused, leaving
  // 500. Setting most of the text directly saves typing hundreds of keys.
  ClickAndType(v->TopicEdit, "tt");
  ASSERT_TRUE(Until([&] { return v->TopicEdit->text().size() >= 500; }));
  drv::Pump(50);
  EXPECT_EQ(v->TopicEdit->text(), std::string(500, 't'));

  // Without a prompt to fall back on, the name stays empty and the scene
  // says why.
  v->SetDefaultName("   ");
  // A single blank trims to nothing, and the prompt made of blanks does too, so neither can supply
  // a name.
  v->subjectEdit->setText(" ");
  drv::Click(*v->nextButton);
  ASSERT_TRUE(Until([&] { return v->ErrorPanel->visible(); }));
  EXPECT_EQ(v->Errorlabel->text(), "Name is missing");
  EXPECT_EQ(Stage->GetLastSceneName(), kConversationGeneralEditionSceneName);
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "conversation-general-error"));
  // A name clears the error on the way on.
  v->subjectEdit->setText("Team");
  drv::Click(*v->nextButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kConversationEditionInviteSceneName; }));
  EXPECT_FALSE(v->ErrorPanel->visible());
}

TEST_F(ConversationEditionScenesTest, AnExistingGroupShowsItsNameTopicAndLogoAndPreviousLeaves) {
  // The id is 2^32 + 1, which does not fit in 32 bits. Name and topic contain markup and leading
  // blanks, and the fields must show them character for character.
  const IQ3XConversationFullInfosPtr record = ExistingGroup(4294967297, "Team <b>x</b>", "  <img src=x>");
  TQ3XConversationEditionGeneralFmxSceneView* v = OpenGeneral(record);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->subjectEdit->text(), "Team <b>x</b>");
  EXPECT_EQ(v->TopicEdit->text(), "  <img src=x>");
  EXPECT_EQ(v->LogoPanel->styleName(), kConversationModifyLogoStyle);
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "conversation-general-existing"));
  drv::Click(*v->previousBtn);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  EXPECT_EQ(record->GetConversationName(), "Team <b>x</b>");
}

TEST_F(ConversationEditionScenesTest, AnEmptyListHoldsOnlyTheUserAndCannotBeSaved) {
  const IQ3XConversationFullInfosPtr record = NewGroup("Team");
  TQ3XAttendeesSelectionFmxSceneView* v = OpenParticipants(Attendees, record);
  ASSERT_NE(v, nullptr);
  // The list was empty when passed in: the scene itself adds the user, which is why one entry is
  // still not enough to save.
  EXPECT_EQ(Emails(Attendees), std::vector<std::string>{"ann@example.org"});
  EXPECT_EQ(v->titleLabel->text(), "Discussion group");
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return v->GetState() == S::meassError; }));
  EXPECT_EQ(v->errorLabel->text(), "Select at least one other person");
  // Gives a request sent by mistake the time to reach the server before its absence is checked.
  drv::Pump(100);
  ProcessMainThreadQueue();
  EXPECT_TRUE(Requests("createConversation").empty());
  EXPECT_EQ(Stage->GetLastSceneName(), kConversationEditionInviteSceneName);
}

TEST_F(ConversationEditionScenesTest, CreatingSendsTheGroupGreetsItOpensItAndAsksNewPeopleForContact) {
  struct TCase {
    std::string Name, Topic, SentName, SentTopic;
  };
  // Eight characters plus 112 make 120, so the first 100 that are sent consist of the eight and 92
  // letters. The percent sign must come through unchanged both in the request and in the greeting
  // built from the name.
  const std::string longName = "50% off " + std::string(112, 'n');
  const TCase cases[] = {
      {"50% off", std::string(600, 't'), "50% off", std::string(500, 't')},
      {longName, " a topic ", longName.substr(0, 100), " a topic "},
  };
  test::RouteSoap(Server, "ConversationService", "createConversation",
                  {test::SoapAnswer("createConversation", "4294967297"),
                   test::SoapAnswer("createConversation", "4294967297")});
  test::RouteSoap(Server, "MessageService", "sendMessage",
                  {test::SoapAnswer("sendMessage", ""), test::SoapAnswer("sendMessage", "")});
  size_t round = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Close();
    // Read after Close, so what the previous round sent up to then lies before From and is not
    // counted in this one.
    From = Server.Requests().size();
    const IQ3XConversationFullInfosPtr record = NewGroup(c.Name, c.Topic);
    // Bob is known to the server, Dora is not, the user stands in another
    // letter case.
    const Ptr<IQ3XInterfaceList> people =
        ListOf({NewPerson("ANN@example.org", 0), NewPerson("bob@example.org", 5),
                NewPerson("dora@example.org", 0, EQ3XUserType::REGISTERED, "<b>x</b>", "Dee")});
    TQ3XAttendeesSelectionFmxSceneView* v = OpenParticipants(people, record);
    ASSERT_NE(v, nullptr);
    if (round++ == 0) {
      ASSERT_TRUE(Until([&] { return v->AttendeeListBox->count() == 3; }));
      bool shown = false;
      // The rows are searched without assuming their order. First and last name are joined by a
      // blank, and the markup in the first name stays plain text.
      for (const std::string& t : RowTexts(v->AttendeeListBox, "ContactName")) shown |= t == "<b>x</b> Dee";
      EXPECT_TRUE(shown) << testing::PrintToString(RowTexts(v->AttendeeListBox, "ContactName"));
      drv::Pump(100);
      EXPECT_TRUE(drv::SaveShot(*FForm, "conversation-participants"));
    }
    drv::Click(*v->saveButton);
    // The scene leaves after the group has been created and greeted, so both requests can be
    // examined from here on without further waiting.
    ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
    const std::string body = Body("createConversation");
    EXPECT_NE(body.find("<conversationName>" + c.SentName + "</conversationName>"), std::string::npos)
        << body;
    EXPECT_NE(body.find("<topic>" + c.SentTopic + "</topic>"), std::string::npos);
    // The members are sent in list order and in the letter case they were given, the user
    // included.
    EXPECT_NE(body.find("<membersEmails><string>ANN@example.org</string><string>bob@example.org</string>"
                        "<string>dora@example.org</string></membersEmails>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<creatorEmail>ann@example.org</creatorEmail>"), std::string::npos);
    const std::vector<test::TSoapRequestView> sent = Requests("sendMessage");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Arg("arg0"), "4294967297");
    // The message text travels in base64 and is decoded before it is compared. It names the group
    // as sent, so the long name appears in it cut to 100 characters.
    std::string text;
    ASSERT_TRUE(DecodeBase64(sent[0].Arg("arg1"), text));
    EXPECT_EQ(text, "Welcome to my discussion group: " + c.SentName);
    EXPECT_EQ(Helper->Viewed, std::vector<int64_t>{4294967297});
    // The contact request runs on its own after the scene has closed and has to be waited for. The
    // short pause that follows would reveal a second one, for Bob or for the user's own address in
    // capitals.
    ASSERT_TRUE(Until([&] { return !Requests("requestContact").empty(); }));
    drv::Pump(50);
    ProcessMainThreadQueue();
    const std::vector<test::TSoapRequestView> asked = Requests("requestContact");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Arg("arg0"), "dora@example.org");
    EXPECT_TRUE(ErrorLines().empty());
  }
}

TEST_F(ConversationEditionScenesTest, AFailedGreetingStillOpensTheGroupWithOneErrorLine) {
  test::RouteSoap(Server, "ConversationService", "createConversation",
                  {test::SoapAnswer("createConversation", "4294967297")});
  test::RouteSoap(Server, "MessageService", "sendMessage", {test::SoapFault("Message store down")});
  TQ3XAttendeesSelectionFmxSceneView* v = OpenParticipants(
      ListOf({NewPerson("ann@example.org", 7), NewPerson("bob@example.org", 5)}), NewGroup("Team"));
  ASSERT_NE(v, nullptr);
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  // The group exists on the server by the time the greeting fails, so the scene closes and opens
  // it as usual; the failure shows up in the log alone.
  EXPECT_EQ(Helper->Viewed, std::vector<int64_t>{4294967297});
  EXPECT_EQ(Requests("sendMessage").size(), 1u);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Message store down"});
}

TEST_F(ConversationEditionScenesTest, AFailedUpdateShowsWhyAndKeepsTheSceneAndTheChanges) {
  // The two answers are used in order: the first save meets the fault, the second succeeds.
  test::RouteSoap(Server, "ConversationService", "updateConversation",
                  {test::SoapFault("Conversation store down"), test::SoapAnswer("updateConversation", "")});
  const IQ3XConversationFullInfosPtr record = ExistingGroup(77, "Team", "");
  const Ptr<IQ3XInterfaceList> members =
      ListOf({NewPerson("ann@example.org", 7), NewPerson("bob@example.org", 5)});
  // The record and the model share this one list, so a member added in the scene is at once a
  // member of the record.
  record->SetConversationMembers(members);
  TQ3XAttendeesSelectionFmxSceneView* v = OpenParticipants(members, record);
  ASSERT_NE(v, nullptr);
  // Cy is added through the controller without clicking through the contact list. With the user id
  // 0, Cy would get a contact request if an update sent any, which gives the last check of this
  // test its meaning.
  Page->AddAttendee(NewPerson("cy@example.org", 0), false);
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return v->GetState() == S::meassError; }));
  EXPECT_EQ(v->errorLabel->text(), "Conversation store down");
  EXPECT_EQ(Stage->GetLastSceneName(), kConversationEditionInviteSceneName);
  EXPECT_EQ(Emails(members),
            (std::vector<std::string>{"ann@example.org", "bob@example.org", "cy@example.org"}));
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "conversation-participants-update-error"));
  // Saved again: updated and closed, neither opened nor greeted.
  drv::Click(*v->saveButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  const std::vector<test::TSoapRequestView> updates = Requests("updateConversation");
  ASSERT_EQ(updates.size(), 2u);
  // The successful update is the last request made, and it must still carry the member added
  // before the failed one.
  EXPECT_NE(Recent().back().Body.find("<string>cy@example.org</string>"), std::string::npos);
  EXPECT_TRUE(Helper->Viewed.empty());
  EXPECT_TRUE(Requests("sendMessage").empty());
  EXPECT_TRUE(Requests("requestContact").empty());
}

TEST_F(ConversationEditionScenesTest, AReadOnlyLookDisablesEveryMemberAndSavesNothing) {
  const IQ3XConversationFullInfosPtr record = ExistingGroup(77, "Team", "");
  const Ptr<IQ3XInterfaceList> members = ListOf(
      {NewPerson("ann@example.org", 7), NewPerson("bob@example.org", 5), NewPerson("cy@example.org", 6)});
  TQ3XAttendeesSelectionFmxSceneView* v = OpenParticipants(members, record, true);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetState(), S::meassConsult);
  ASSERT_TRUE(Until([&] { return v->AttendeeListBox->count() == 3; }));
  // The wait for three rows comes first; over an empty list this loop would check nothing and
  // pass.
  for (int i = 0; i < v->AttendeeListBox->count(); ++i)
    EXPECT_FALSE(v->AttendeeListBox->item(i)->enabled()) << i;
  EXPECT_FALSE(Page->Saveable());
  EXPECT_FALSE(v->saveButton->enabled());
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "conversation-participants-read-only"));
  drv::Click(*v->saveButton);
  // Called directly as well, because a disabled button stops just the click: Save has to refuse on
  // its own.
  Page->Save();
  drv::Pump(100);
  ProcessMainThreadQueue();
  EXPECT_TRUE(Requests("updateConversation").empty());
  EXPECT_EQ(Stage->GetLastSceneName(), kConversationEditionInviteSceneName);
}

TEST_F(ConversationEditionScenesTest, MemberAndModeratorActionsFollowTheirRules) {
  const IQ3XConversationFullInfosPtr record = NewGroup("Team");
  const Ptr<IQ3XInterfaceList> members = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  TQ3XAttendeesSelectionFmxSceneView* v = OpenParticipants(members, record);
  ASSERT_NE(v, nullptr);
  // Taken from the list and not made anew, since the scene has put the user there while opening.
  const IQ3XUserInfosPtr me = As<IQ3XUserInfos>(members->Get(0));
  const IQ3XUserInfosPtr bob = NewPerson("bob@example.org", 5), cy = NewPerson("cy@example.org", 6);
  // Each case starts from Ann, Bob and Cy with the moderators given.
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    std::vector<std::string> Members, Moderators;
    // Cases that leave this out start with Ann as the sole moderator.
    std::vector<std::string> StartModerators = {"ann@example.org"};
  };
  const std::vector<TCase> cases = {
      {"adding skips the unauthenticated, the directory's people and the user",
       [&] {
         // Of the six, one is added. The guest and the directory entry fall out by type, Ann is
         // the user, dan goes in, DAN is then the same person in capitals, and CY is a member
         // already.
         Page->Perform(ListOf({NewPerson("guest@example.org", 0, EQ3XUserType::UNAUTHENTICATED),
                               NewPerson("dir@example.org", 0, EQ3XUserType::DIRECTORY),
                               NewPerson("Ann@Example.org", 0), NewPerson("dan@example.org", 0),
                               NewPerson("DAN@example.org", 0), NewPerson("CY@example.org", 0)}),
                       EAttendeeAction::AddAttendee, false);
       },
       {"ann@example.org", "bob@example.org", "cy@example.org", "dan@example.org"},
       {"ann@example.org"}},
      {"the user is never removed, in any letter case",
       [&] {
         // Tried both by the single removal and by the batch action, as each must protect the
         // user.
         Page->RemoveAttendee(NewPerson("ANN@EXAMPLE.ORG", 0), false);
         Page->Perform(ListOf({NewPerson("Ann@example.org", 0)}), EAttendeeAction::RemoveAttendee, false);
       },
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"ann@example.org"}},
      {"a removed moderator loses the right; members go in any letter case",
       [&] {
         Page->Perform(ListOf({NewPerson("BOB@example.org", 0), cy}), EAttendeeAction::RemoveAttendee, true);
       },
       {"ann@example.org"},
       {"ann@example.org"},
       {"ann@example.org", "cy@example.org"}},
      {"toggling where one is no moderator gives everyone the right",
       [&] {
         // Bob is the one without the right, so he is appended behind Ann and Cy; those two keep
         // their places, which is why the expected order differs from that of the members.
         Page->Perform(ListOf({me, bob, cy}), EAttendeeAction::AddOrRemoveModeratorRight, false);
       },
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"ann@example.org", "cy@example.org", "bob@example.org"},
       {"ann@example.org", "cy@example.org"}},
      {"toggling where all others moderate takes the right from them, not from the user",
       [&] {
         // Ann is in the list passed in and still keeps her right, or the group could end up with
         // no moderator at all.
         Page->Perform(ListOf({me, bob, cy}), EAttendeeAction::AddOrRemoveModeratorRight, true);
       },
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"ann@example.org"},
       {"ann@example.org", "bob@example.org", "cy@example.org"}},
      {"moderators' e-mails are compared exactly",
       [&] {
         Page->AddModerator(NewPerson("Bob@example.org", 5), false);
         EXPECT_FALSE(Page->IsModerator(NewPerson("BOB@example.org", 5)));
         EXPECT_TRUE(Page->IsAttendee(NewPerson("BOB@example.org", 5)));
         Page->RemoveModerator(NewPerson("bob@example.org", 5), false);
       },
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"ann@example.org", "Bob@example.org"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same list object is emptied and refilled, because the scene holds on to it. It is
    // changed here without the controller, so UpdateList has to bring the rows into line before
    // the case acts.
    members->Clear();
    for (const IQ3XUserInfosPtr& u : {me, bob, cy}) members->Add(u);
    record->SetModeratorsEmails(c.StartModerators);
    Page->UpdateList();
    c.Act();
    EXPECT_EQ(Emails(members), c.Members);
    EXPECT_EQ(record->GetModeratorsEmails(), c.Moderators);
    ASSERT_TRUE(Until([&] { return v->AttendeeListBox->count() == int(c.Members.size()); }));
  }
  for (const std::string& line : Log->Texts()) EXPECT_FALSE(line.starts_with("[ASSERT]")) << line;
}

TEST_F(ConversationEditionScenesTest, TheDirectoryIsSearchedOnlyWithItsSwitch) {
  Server.Route("GET", "/meet/services/json/contacts/search",
               {test::THttpAnswer{200,
                                  "OK",
                                  {{"Content-Type", "application/json"}},
                                  R"({"count":0,"maxResult":100,"filter":"bob","items":[]})"}});
  // Off comes first, so no search has been recorded at all when its absence is checked. In that
  // round the switch is missing from the settings, not set to "false".
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    Close();
    From = Server.Requests().size();
    std::map<std::string, std::string> switches;
    if (on) switches["DirectoryContactSearch"] = "true";
    TQ3XAttendeesSelectionFmxSceneView* v =
        OpenParticipants(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>(), NewGroup("Team"), false, switches);
    ASSERT_NE(v, nullptr);
    // Counted after the scene has finished loading, so with the switch off any further request,
    // not just a directory search, makes the last check fail.
    const size_t before = Recent().size();
    // Long enough to be searched for.
    Page->GetContactList("bob", TContactType::eContactEmail);
    const auto searched = [&] {
      for (const test::THttpRecordedRequest& q : Recent())
        if (q.Target.find("contacts/search") != std::string::npos) return true;
      return false;
    };
    if (on) {
      ASSERT_TRUE(Until(searched));
      continue;
    }
    // An absence cannot be waited for; the pause gives a wrongly started search time to reach the
    // server.
    drv::Pump(200);
    ProcessMainThreadQueue();
    EXPECT_FALSE(searched());
    EXPECT_EQ(Recent().size(), before);
  }
}

// The scene left while the group is being created: the stage goes down at
// once, and the answer that comes afterwards changes nothing.
TEST_F(ConversationEditionScenesTest, LeavingWhileTheGroupIsCreatedDropsTheAnswer) {
  // Shared between the test and the server's handler, which runs beside it, hence atomic: the
  // handler reports through asked, the test lets it go through release.
  std::atomic<bool> release{false}, asked{false};
  Server.RouteIf("POST", "/meet/services/ConversationService",
                 [&](const test::THttpRecordedRequest& R) {
                   if (test::ParseSoapRequest(R.Body).Operation != "createConversation") return false;
                   asked = true;
                   // Holds back the answer for up to 2000 times 5 ms, about ten seconds, so the
                   // handler ends by itself even if release is not set. Other operations have
                   // already returned false above and are not delayed.
                   for (int i = 0; i < 2000 && !release; ++i)
                     std::this_thread::sleep_for(std::chrono::milliseconds(5));
                   return true;
                 },
                 {test::SoapAnswer("createConversation", "4294967297")});
  TQ3XAttendeesSelectionFmxSceneView* v = OpenParticipants(
      ListOf({NewPerson("ann@example.org", 7), NewPerson("bob@example.org", 0)}), NewGroup("Team"));
  ASSERT_NE(v, nullptr);
  drv::Click(*v->saveButton);
  // Closing earlier could overtake the request, and the test would then no longer cover a scene
  // left in the middle of a creation.
  ASSERT_TRUE(Until([&] { return asked.load(); }));
  Close();
  release = true;
  ASSERT_TRUE(Until([&] { return Requests("createConversation").size() == 1; }));
  // Time for the released answer to come back and for anything it queued to run. Had it been taken
  // up, a greeting or an opened conversation would show now; the helper is still held by the
  // fixture, so Viewed can be read after Close.
  drv::Pump(200);
  ProcessMainThreadQueue();
  EXPECT_TRUE(Requests("sendMessage").empty());
  EXPECT_TRUE(Helper->Viewed.empty());
  for (const std::string& line : Log->Texts()) EXPECT_FALSE(line.starts_with("[ASSERT]")) << line;
}

}  // namespace q3x::conversation_edition_scenes_test
