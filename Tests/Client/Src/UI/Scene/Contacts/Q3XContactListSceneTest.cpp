// The contact list scene made by its factory in a real window under Xvfb,
// its lists fed by periodic lists of the test and its services held until
// the test answers: the request button's count, the empty list's text,
// local filtering and the delayed directory search typed through XTest,
// the push events that refresh, the list not observed while the menu is
// closed, the message shortcut reaching the displayer with the whole id,
// calls that still start after the scene was covered, and names that look
// like markup shown as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Contacts/Q3XContactSceneTestBase.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XHeldServiceCall.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XShownTexts.h"
#include "Support/Q3XXSession.h"
#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/Q3XAsyncConversationService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"
#include "WebServices/impl/RESTContactsImpl.h"

namespace q3x::contact_list_test {

namespace drv = ui::test;
using meeting_list_test::TOneServiceFactory;
using meeting_list_test::TTestPeriodicList;
using test::THeldServiceCall;

// Every call is held under its name: "Search abc 100".
struct TCalls {
  // The call object is kept here and handed to the scene as well, so the scene waits on the very
  // object that a test later answers. Nothing completes until then.
  Ptr<IQ3XAsyncServiceOperation> Hold(const std::string& AName) {
    auto call = Make<THeldServiceCall>(AName);
    Held.push_back(call);
    return Ptr<IQ3XAsyncServiceOperation>(call);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& c : Held) n.push_back(c->Name);
    return n;
  }
  // The whole name has to match, so "Search ab 100" does not count a held "Search abc 100".
  // Answered calls stay in the list and still count.
  int Count(const std::string& AName) const {
    int n = 0;
    for (const auto& c : Held) n += c->Name == AName;
    return n;
  }
  // Walks from the newest call back, so a test that starts the same call twice answers the second
  // one. It gives null when no call has that name; a test that dereferences the result at once
  // relies on the call having been started.
  Ptr<THeldServiceCall> Last(const std::string& AName) {
    for (auto it = Held.rbegin(); it != Held.rend(); ++it)
      if ((*it)->Name == AName) return *it;
    return nullptr;
  }
  // One list for all three services, in the order the calls were started. The tests only add to
  // it, so counts run over the whole test.
  std::vector<Ptr<THeldServiceCall>> Held;
};

class TRestService : public TInterfacedObject, public IQ3XAsyncContactRESTService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncContactRESTService, IQ3XAsyncService)
  explicit TRestService(TCalls* ACalls) : C(ACalls) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  Ptr<IQ3XAsyncServiceOperation> Search(const std::string& AFilter, int32_t ACount) override {
    // The filter and the count are part of the name, so searches for different texts can be told
    // apart: "abc" with 100 becomes "Search abc 100".
    return C->Hold("Search " + AFilter + " " + std::to_string(ACount));
  }
  Ptr<IQ3XAsyncServiceOperation> AddContact(const std::string& AEmail) override {
    return C->Hold("AddContact " + AEmail);
  }

 private:
  // Borrowed from the fixture, which has to outlive the service.
  TCalls* C;
};

// The conversation and meeting services: each call held under its method's
// name (the private conversation with its e-mails).
class TConversationService : public TInterfacedObject, public IQ3XAsyncConversationService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncConversationService, IQ3XAsyncService)
  explicit TConversationService(TCalls* ACalls) : C(ACalls) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
// The service's method list is expanded with this macro, which writes one override per method.
// ARGS comes with its own parentheses, so "std::make_tuple ARGS" is a complete call; PARAMS
// likewise completes the signature.
#define Q3X_CONTACT_LIST_TEST_CONVERSATION(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override { return Named(#METHOD, std::make_tuple ARGS); }
  Q3X_ASYNC_CONVERSATION_SERVICE(Q3X_CONTACT_LIST_TEST_CONVERSATION)
#undef Q3X_CONTACT_LIST_TEST_CONVERSATION

 private:
  // A template because each method packs different arguments, and the tuple's type alone decides
  // whether they go into the name.
  template <typename T>
  Ptr<IQ3XAsyncServiceOperation> Named(const char* AName, const T& AArgs) {
    std::string name = AName;
    if constexpr (std::is_same_v<T, std::tuple<std::vector<std::string>>>)
      for (const std::string& e : std::get<0>(AArgs)) name += " " + e;
    return C->Hold(name);
  }
  TCalls* C;
};

class TMeetingService : public TInterfacedObject, public IQ3XAsyncMeetingService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingService, IQ3XAsyncService)
  explicit TMeetingService(TCalls* ACalls) : C(ACalls) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
// The same expansion as for conversations, but the arguments are ignored: a meeting call is known
// by its method name alone, such as "GetMyDefaultMeetingInfos".
#define Q3X_CONTACT_LIST_TEST_MEETING(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override { return C->Hold(#METHOD); }
  Q3X_ASYNC_MEETING_SERVICE(Q3X_CONTACT_LIST_TEST_MEETING)
#undef Q3X_CONTACT_LIST_TEST_MEETING

 private:
  TCalls* C;
};

class TFeatures : public TInterfacedObject, public virtual IQ3XUserFeaturesManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserFeaturesManager)
  bool IsFeatureOn(const std::string& AFeature, bool ADefault) override {
    // The condition groups as (first or second) ? true : ADefault. The two named features are on
    // even when the caller's default is false; any other feature keeps that default.
    return AFeature == "DirectoryContactSearch" || AFeature == "InviteContact" ? true : ADefault;
  }
  void SetFeatures(const IQ3XStrStrMapPtr&) override {}
  std::string GetFeatureOption(const std::string&) override { return {}; }
  TQ3XStrList FeatureOptionsAsList(const std::string&) override { return {}; }
  TQ3XStrList FeaturesOptionsUpTo(const TQ3XStrList&, const std::string&) override { return {}; }
  std::string FeatureOptionDisplayName(const std::string& AOption) override { return AOption; }
  TQ3XStrList AllowedVideoResolutionList() override { return {}; }
  int32_t CheckVideoQualityAllowed(int32_t AQuality) override { return AQuality; }
};

class TDisplayer : public TInterfacedObject, public IQ3XMessageListDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMessageListDisplayer)
  void SetMainSceneController(const Ptr<IQ3XMainSceneController>&) override {}
  // Ids are kept with 64 bits, so an id cut short on its way here shows up as a different number.
  void ShowMessageList(int64_t AId) override { Shown.push_back(AId); }
  std::vector<int64_t> Shown;
};

class TToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};

// Reports every error as not handled, which leaves the scene to show it; the message shortcut's
// test then finds the server's text in the scene's own error label.
class TWarnings final : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  bool HandleError(const Ptr<IQ3XWebServiceError>&) override { return false; }
};

// Records the scenes pushed on it.
class TStage : public test::TTestStageController {
 public:
  // No scene is made and null is returned, so the list under test stays in place after a push. The
  // method's name goes into the record because the two ways of opening a scene must not be
  // confused.
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    Pushed.push_back("PushScene " + AName);
    Model = AModel;
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                             bool) override {
    Pushed.push_back("PopToFirstAndPush " + AName);
    Model = AModel;
    return nullptr;
  }
  std::vector<std::string> Pushed;
  // Holds the model of the latest push only, while Pushed keeps every name.
  IInterfacePtr Model;
};

// A directory search's answer.
class TFoundList : public TInterfacedObject, public rest_contacts::IContactList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, rest_contacts::IContactList)
  TFoundList(std::string AFilter, Ptr<IQ3XInterfaceList> AItems)
      : FFilter(std::move(AFilter)), FItems(std::move(AItems)) {}
  std::string GetFilter() override { return FFilter; }
  // The same 100 that the scene asks for in its search calls; setting another value has no effect.
  int32_t GetMaxResult() override { return 100; }
  int32_t GetCount() override { return FItems->GetCount(); }
  Ptr<IQ3XInterfaceList> GetItems() override { return FItems; }
  void SetFilter(const std::string& AValue) override { FFilter = AValue; }
  void SetMaxResult(int32_t) override {}

 private:
  std::string FFilter;
  Ptr<IQ3XInterfaceList> FItems;
};

IQ3XContactInfosPtr Contact(const std::string& AEmail, const std::string& AFirst, const std::string& ALast) {
  return MakeAs<IQ3XContactInfos, TQ3XContactInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, AFirst, ALast, "", ""),
      3, UserOnlineStatusType::ONLINE, nullptr, ContactInfosSource{}, true, false, false);
}

// Keeps the order of the items. An empty vector gives an empty list and not null, which is how the
// tests deliver "nobody".
Ptr<IQ3XInterfaceList> List(const std::vector<IInterfacePtr>& AItems) {
  auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const auto& i : AItems) l->Add(i);
  return l;
}

class ContactListSceneTest : public test::TContactSceneTest {
 protected:
  ContactListSceneTest() : TContactSceneTest(460, 520) {}
  // The base class comes first: it loads the strings and makes the form that the view is put on.
  // The scene is made and shown here but not activated, so each test can still set the menu's
  // state or note a count before it calls Activate.
  void SetUp() override {
    TContactSceneTest::SetUp();
    // A failed ASSERT in the base's SetUp returns from that function only. Without this check the
    // lines below would go on and use a form that may not exist.
    if (HasFatalFailure()) return;
    Infos->SetEmail("me@x.org");
    // The features manager and the bus are put into the context before the factory receives it, so
    // they are there whenever the scene looks them up.
    Context->AddContextObject(cCtxFeaturesManager,
                              IInterfacePtr(MakeAs<IQ3XUserFeaturesManager, TFeatures>()));
    Context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
    // The contact list is observed only while the menu is open, so with another state here the
    // lists delivered by most tests would not reach the scene.
    Menu->State = TQ3XMainMenuState::mOpen;
    auto factory = MakeAs<IQ3XSceneFactory, TQ3XContactListSceneFactory>(
        Ptr<IQ3XAsyncServicePeriodicOperation>(Contacts), Ptr<IQ3XAsyncServicePeriodicOperation>(Pending),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(
            IInterfacePtr(MakeAs<IQ3XAsyncConversationService, TConversationService>(&Calls))),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(
            IInterfacePtr(MakeAs<IQ3XAsyncContactRESTService, TRestService>(&Calls))),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(
            IInterfacePtr(MakeAs<IQ3XAsyncMeetingService, TMeetingService>(&Calls))),
        MakeAs<IQ3XWebServiceWarningNotifier, TWarnings>(), MakeAs<IQ3XUINotificationManager, TToasts>(),
        MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionServicePlaceholder>(),
        Ptr<IQ3XAsyncServicePeriodicOperation>(Make<TTestPeriodicList>()),
        Ptr<IQ3XMessageListDisplayer>(Displayer), Ptr<IQ3XMainMenuManager>(Menu), Context);
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    // Two recording stages are in play: the one in this model under "StageController" is
    // MainStage, the one passed to CreateScene is Stage. The tests can so tell where a push went:
    // the contact and request scenes go to Stage, the add contact scene to MainStage.
    model->AddSceneModel("ConnectInfos", Infos);
    model->AddSceneModel("StageController", Ptr<IQ3XStageController>(MainStage));
    Controller = factory->CreateScene(model, Ptr<IQ3XStageController>(Stage));
    View = ShowView<TQ3XContactListFmxSceneView>();
    ASSERT_NE(View, nullptr);
  }
  // The texts of the rows shown, in order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < View->ContactListBox->count(); ++i) {
      auto* label = View->ContactListBox->item(i)->findStyleResource<ui::Label>("ContactName");
      rows.push_back(label ? label->text() : "<none>");
    }
    return rows;
  }
  // Sends a contact activity over the bus as a push event would arrive. The main thread's queue is
  // emptied before returning, so work that the handler posted there is done when the caller checks
  // its counts.
  void Push(const std::string& AContactType) {
    Bus->Send(
        cBusChannel_QMDSComMgr_Websocket_ANALYSE_ACTIVITY,
        IInterfacePtr(activity_json::Activity("A1", "E1", "CONTACT", activity_json::Contact(AContactType))));
    ProcessMainThreadQueue();
  }

  // Declared before the other members and therefore destroyed after them, as the services keep a
  // plain pointer to it.
  TCalls Calls;
  Ptr<TTestPeriodicList> Contacts = Make<TTestPeriodicList>();
  Ptr<TTestPeriodicList> Pending = Make<TTestPeriodicList>();
  Ptr<TDisplayer> Displayer = Make<TDisplayer>();
  Ptr<test::TRecordingMenuManager> Menu = Make<test::TRecordingMenuManager>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<TStage> Stage = Make<TStage>();
  Ptr<TStage> MainStage = Make<TStage>();
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  // Borrowed from the controller's view. It must not be used once TearDown has finalized the
  // controller.
  TQ3XContactListFmxSceneView* View = nullptr;
};

TEST_F(ContactListSceneTest, RequestCountAndEmptyList) {
  Controller->Activate();
  // Activation asks both lists for a refresh by itself. Nothing has been delivered yet, so the
  // counts are exactly one.
  EXPECT_EQ(Contacts->Refreshes, 1);
  EXPECT_EQ(Pending->Refreshes, 1);
  // An empty request list comes first to show that zero hides the button; the three requests after
  // it must bring it back with their number.
  Pending->Deliver(List({}));
  EXPECT_FALSE(View->ContactRequestButton->visible());
  Pending->Deliver(
      List({Contact("a@x.org", "A", ""), Contact("b@x.org", "B", ""), Contact("c@x.org", "C", "")}));
  EXPECT_TRUE(View->ContactRequestButton->visible());
  EXPECT_EQ(View->ContactRequestButton->text(), "You have 3 contact request(s)");
  Contacts->Deliver(List({}));
  EXPECT_TRUE(View->NoContactLabel->visible());
  EXPECT_EQ(View->ContactListBox->count(), 0);
  drv::WaitFrame(*FForm);
  drv::SaveShot(*FForm, "contact-list-empty");
  // Calls the handler directly with the button as its sender, without a pointer event.
  View->ContactRequestButton->onClick(View->ContactRequestButton);
  EXPECT_EQ(Stage->Pushed, (std::vector<std::string>{"PushScene contactRequestScene"}));
  EXPECT_TRUE(Supports<IQ3XConnectInfos>(Stage->Model));
}

// In each translated language the scene shows no English text that has a
// translation, in the form's own texts and in those of the table.
TEST_F(ContactListSceneTest, TranslatedLanguagesShowNoEnglishTextThatHasATranslation) {
  Controller->Activate();
  // Two requests and no contacts put both the button's counted text and the empty list's label on
  // the screen, so the language check below has them to look at.
  Pending->Deliver(List({Contact("a@x.org", "A", ""), Contact("b@x.org", "B", "")}));
  Contacts->Deliver(List({}));
  ASSERT_TRUE(View->NoContactLabel->visible());
  // The form's own texts in each language, English first.
  struct TFormTexts {
    TQ3XLanguages Language;
    std::map<std::string, std::string> Texts;
    const char* NoContact;
  };
  // French has no pair for "Contacts": the word is spelled the same in both languages, so seeing
  // it would prove nothing.
  const TFormTexts formTexts[] = {
      {wlFr,
       {{"You don't have any contacts", "Vous n'avez aucun contact"},
        {"Add a contact", "Ajouter un contact"},
        {"Search", "Rechercher"}},
       "Vous n'avez aucun contact"},
      {wlDe,
       {{"Contacts", "Kontakte"},
        {"You don't have any contacts", "Sie haben keine Kontakte"},
        {"Add a contact", "Kontakt hinzufügen"},
        {"Search", "Suchen"}},
       "Sie haben keine Kontakte"},
      {wlEs,
       {{"Contacts", "Contactos"},
        {"You don't have any contacts", "No tiene ningún contacto"},
        {"Add a contact", "Añadir un contacto"},
        {"Search", "Buscar"}},
       "No tiene ningún contacto"},
  };
  for (const TFormTexts& form : formTexts) {
    const TQ3XLanguages language = form.Language;
    SCOPED_TRACE(static_cast<int>(language));
    // The language changes under a living scene, which is not made again. The queue is processed
    // before any text is read, so updates posted to the main thread have been applied.
    SetLanguage(language);
    ProcessMainThreadQueue();
    std::map<std::string, std::string> translations = test::TableTranslations(language);
    // The form's own pairs are laid over those of the table; where both have the same English
    // text, the form's translation wins.
    for (const auto& [english, translated] : form.Texts) translations[english] = translated;
    std::vector<std::string> shown;
    test::CollectShownTexts(*View, shown);
    // Compared with an empty list instead of testing for emptiness, so a failure prints the texts
    // left in English.
    EXPECT_EQ(test::EnglishWithTranslation(shown, translations), std::vector<std::string>{});
    EXPECT_EQ(View->NoContactLabel->text(), form.NoContact);
    if (language == wlFr) {
      // The number has to survive the change of language: the two requests were delivered before
      // it and are not delivered again.
      EXPECT_EQ(View->ContactRequestButton->text(), "Vous avez 2 demande(s) de contact");
      drv::WaitFrame(*FForm);
      drv::SaveShot(*FForm, "contact-list-empty-french");
    }
  }
  // The way back counts too: after three translations the label must still find its English text.
  SetLanguage(wlEn);
  ProcessMainThreadQueue();
  EXPECT_EQ(View->NoContactLabel->text(), "You don't have any contacts");
}

TEST_F(ContactListSceneTest, LocalFilterThenOneDelayedDirectorySearch) {
  Controller->Activate();
  Contacts->Deliver(List({Contact("ab@x.org", "Abby", "<b>x</b>"), Contact("zed@x.org", "Zed", "Zulu")}));
  ASSERT_EQ(Rows().size(), 2u);
  drv::Click(*View->SearchBox);
  drv::Type("ab");
  // Keys sent through XTest arrive by way of the X server, so the events have to be pumped until
  // the filter has caught up with the typing.
  ASSERT_TRUE(drv::PumpUntil([&] { return Rows().size() == 1; }));
  // The name stays text: no markup of it reaches the label.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Abby <b>x</b>"}));
  EXPECT_EQ(Calls.Count("Search ab 100"), 0);
  drv::Type("c");
  // One directory search for the whole text is expected after a delay, hence the longer limit of
  // 5000 for this wait.
  ASSERT_TRUE(drv::PumpUntil([&] { return Calls.Count("Search abc 100") == 1; }, 5000));
  // Keeps pumping after the first search was seen. A check made at once would miss a second search
  // still waiting for its delay.
  drv::Pump(700);
  EXPECT_EQ(Calls.Count("Search abc 100"), 1);
  // Counts are not negative, so a sum of zero means that neither shorter text was ever sent to the
  // directory.
  EXPECT_EQ(Calls.Count("Search ab 100") + Calls.Count("Search a 100"), 0);
  // The directory's answer: its users listed with the matching contacts.
  auto person = Make<rest_contacts::TContact>();
  // Directory users come as another type than contacts, so the markup check is repeated for them.
  person->SetFirstName("<i>Abc</i>");
  person->SetLastName("Dir");
  person->SetEmail("abc@dir.org");
  Calls.Last("Search abc 100")->Answer(IInterfacePtr(Make<TFoundList>("abc", List({IInterfacePtr(person)}))));
  const std::vector<std::string> rows = Rows();
  // Looks for the row anywhere in the list; its place among the matching contacts is not fixed by
  // this test.
  EXPECT_NE(std::find(rows.begin(), rows.end(), "<i>Abc</i> Dir"), rows.end())
      << testing::PrintToString(rows);
  drv::WaitFrame(*FForm);
  drv::SaveShot(*FForm, "contact-list-directory");
}

// The answer for "abc" comes after the user typed on: it lists nobody; the
// answer for the text shown does.
TEST_F(ContactListSceneTest, ADirectoryAnswerForAnOlderTextIsDropped) {
  Controller->Activate();
  Contacts->Deliver(List({Contact("ab@x.org", "Abby", "A")}));
  drv::Click(*View->SearchBox);
  drv::Type("abc");
  // The search for "abc" must have started before "d" is typed; otherwise only the longer text
  // might be searched and there would be no older answer to drop. After the second wait both calls
  // are open.
  ASSERT_TRUE(drv::PumpUntil([&] { return Calls.Count("Search abc 100") == 1; }, 5000));
  drv::Type("d");
  ASSERT_TRUE(drv::PumpUntil([&] { return Calls.Count("Search abcd 100") == 1; }, 5000));
  // An answer with a single user whose row reads AName followed by " Dir", so each answer can be
  // recognised by its own name in the list.
  const auto found = [](const std::string& AFilter, const std::string& AName) {
    auto person = Make<rest_contacts::TContact>();
    person->SetFirstName(AName);
    person->SetLastName("Dir");
    person->SetEmail(AName + "@dir.org");
    return IInterfacePtr(Make<TFoundList>(AFilter, List({IInterfacePtr(person)})));
  };
  Calls.Last("Search abc 100")->Answer(found("abc", "Late"));
  std::vector<std::string> rows = Rows();
  EXPECT_EQ(std::find(rows.begin(), rows.end(), "Late Dir"), rows.end()) << testing::PrintToString(rows);
  // The counterpart to the dropped answer: without it the test would also pass if no directory
  // answer were ever listed.
  Calls.Last("Search abcd 100")->Answer(found("abcd", "Now"));
  rows = Rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Now Dir"), rows.end()) << testing::PrintToString(rows);
}

TEST_F(ContactListSceneTest, OnlyAcceptedAndDeniedAnswersRefresh) {
  Controller->Activate();
  // Taken after activation, whose own refresh would otherwise be counted with those of the events.
  const int before = Contacts->Refreshes;
  struct TCase {
    const char* Type;
    int Refreshes;
  };
  // Each type is paired with the refreshes it must cause. The acceptance that refreshes is
  // ANSWER_ACCEPTED, whereas the denial is REQUEST_DENIED; their counterparts ANSWER_DENIED and
  // REQUEST_ACCEPTED cause none.
  const TCase cases[] = {{"REQUEST", 0},
                         {"ANSWER_ACCEPTED", 1},
                         {"ANSWER_DENIED", 0},
                         {"REQUEST_ACCEPTED", 0},
                         {"REQUEST_DENIED", 1}};
  // A running total, since one scene receives all the events: over the five cases it stands at
  // before plus 0, 1, 1, 1 and 2.
  int expected = before;
  for (const TCase& c : cases) {
    Push(c.Type);
    expected += c.Refreshes;
    EXPECT_EQ(Contacts->Refreshes, expected) << c.Type;
  }
  // Other kinds of activity change nothing.
  Bus->Send(cBusChannel_QMDSComMgr_Websocket_ANALYSE_ACTIVITY,
            IInterfacePtr(activity_json::Activity("A2", "E2", "RECORDING", activity_json::Recording())));
  ProcessMainThreadQueue();
  EXPECT_EQ(Contacts->Refreshes, expected);
}

TEST_F(ContactListSceneTest, ClosedMenuStopsObservingTheList) {
  // Set before activation, so the scene has to read the menu's state when it starts and cannot
  // rely on a later change.
  Menu->State = TQ3XMainMenuState::mClose;
  Controller->Activate();
  EXPECT_TRUE(Contacts->Observers.empty());
  const int before = Contacts->Refreshes;
  // A menu that is still opening is not enough; observing begins with mOpen.
  Menu->Set(TQ3XMainMenuState::mOpening);
  EXPECT_TRUE(Contacts->Observers.empty());
  Menu->Set(TQ3XMainMenuState::mOpen);
  EXPECT_EQ(Contacts->Observers.size(), 1u);
  // Opening refreshes as well as observes, since the list may have changed while nobody listened.
  EXPECT_EQ(Contacts->Refreshes, before + 1);
  Menu->Set(TQ3XMainMenuState::mClose);
  EXPECT_TRUE(Contacts->Observers.empty());
  // Leaving the scene must also end its observing of the menu and of the request list.
  Controller->Deactivate();
  EXPECT_TRUE(Menu->Observers.empty());
  EXPECT_TRUE(Pending->Observers.empty());
}

TEST_F(ContactListSceneTest, MessageShortcutOpensTheWholeConversationId) {
  Controller->Activate();
  const auto bob = Contact("Bob@X.org", "Bob", "B");
  // The second argument picks the action on the row. In these tests 0 opens the contact scene, 1
  // the messages, 2 and 3 ask for the default meeting, and 4 adds a directory user.
  View->ClickOnItem(bob, 1);
  const auto call = Calls.Last("GetPrivateConversationAndMessages me@x.org bob@x.org");
  ASSERT_TRUE(call) << testing::PrintToString(Calls.Names());
  // 4294967297 is 2^32 + 1. Cut to 32 bits anywhere on the way it would arrive as 1, and the
  // comparison would fail.
  call->Answer(IInterfacePtr(MakeAs<IQ3XConversationMessages, TQ3XConversationMessages>(4294967297)));
  EXPECT_EQ(Displayer->Shown, (std::vector<int64_t>{4294967297}));
  // A failed call shows the server's message.
  View->ClickOnItem(bob, 1);
  Calls.Last("GetPrivateConversationAndMessages me@x.org bob@x.org")
      ->Answer(IInterfacePtr(
          MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>("No such user", "X", false, false, 0)));
  EXPECT_TRUE(View->errorPanel->visible());
  EXPECT_EQ(View->errorlabel->text(), "No such user");
}

TEST_F(ContactListSceneTest, CallsStillStartAfterTheSceneWasCovered) {
  Controller->Activate();
  const auto bob = Contact("bob@x.org", "Bob", "B");
  View->ClickOnItem(bob, 0);
  EXPECT_EQ(Stage->Pushed, (std::vector<std::string>{"PushScene contactScene"}));
  // This scene gets a list of named models, unlike the request scene, which is pushed with the
  // connect infos alone.
  const auto model = Query<IQ3XSceneModelList>(Stage->Model);
  ASSERT_TRUE(model);
  // The contact scene must receive the very object that was clicked and not a copy with the same
  // values.
  EXPECT_TRUE(SameObject(model->GetSceneModel("UserInfos"), bob));
  EXPECT_TRUE(Supports<IQ3XStageController>(model->GetSceneModel("MainStageController")));
  // The contact scene covers the list, then the list comes back.
  Controller->Deactivate();
  // Activation has to undo what deactivation ended. If covering the scene had shut its calls down
  // for good, the clicks below would start none.
  Controller->Activate();
  View->ClickOnItem(bob, 2);
  EXPECT_EQ(Calls.Count("GetMyDefaultMeetingInfos"), 1);
  View->ClickOnItem(bob, 3);
  // The first meeting call is still unanswered here, so this also shows that a second shortcut
  // does not wait for it.
  EXPECT_EQ(Calls.Count("GetMyDefaultMeetingInfos"), 2);
}

TEST_F(ContactListSceneTest, AddingADirectoryUser) {
  Controller->Activate();
  const int before = Contacts->Refreshes;
  // A directory user is a plain user infos object and not a contact, the kind of row that a
  // directory search brings.
  const auto dir = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::DIRECTORY, "new@dir.org", "N", "D", "", ""),
      0, UserOnlineStatusType::OFFLINE, nullptr, nullptr);
  View->ClickOnItem(dir, 4);
  // An answer of false means nobody was added, so the list is left alone; only the true answer
  // further down causes one refresh.
  Calls.Last("AddContact new@dir.org")->Answer(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  EXPECT_EQ(Contacts->Refreshes, before);
  View->ClickOnItem(dir, 4);
  Calls.Last("AddContact new@dir.org")->Answer(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  EXPECT_EQ(Contacts->Refreshes, before + 1);
  View->AddContactButton->onClick(View->AddContactButton);
  // The add contact scene goes to the main stage and replaces what lies above its first scene,
  // where the request scene is pushed on the list's own stage.
  EXPECT_EQ(MainStage->Pushed, (std::vector<std::string>{"PopToFirstAndPush addContactScene"}));
  EXPECT_TRUE(Supports<IQ3XConnectInfos>(MainStage->Model));
}

}  // namespace q3x::contact_list_test
