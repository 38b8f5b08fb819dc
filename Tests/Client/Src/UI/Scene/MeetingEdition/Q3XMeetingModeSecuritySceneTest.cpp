// The mode and security pages of the meeting wizard in real windows under a
// private X server and openbox, their meeting service a real client of the
// management server's SOAP stand-in: the feature switches of the mode
// buttons, the security level of each choice of rows, the rows the server
// and the user's features allow, the page-set protocol on a stage of their
// own, the stand-alone steps that validate and push the next page, and the
// whole wizard sending a fusion meeting with browser access. Shots of each
// page and level.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XPageSetImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::meeting_mode_security_test {

namespace drv = ui::test;
namespace fakes = meeting_edition_fakes;

using TMeetingServices = fakes::TWebServices<TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl>;
using fakes::TStandInPage;
using TSwitches = std::map<std::string, std::string>;

// Answers the request for the user's default meeting. The wizard test starts from it, and its
// duration and start match the values that NewRecord sets.
std::string DefaultRecordXml() {
  return "<creatorEmail>ann@example.org</creatorEmail><duration>60</duration><startDate>2026-07-02T09:30:00Z"
         "</startDate><attendeesEmails><string>ann@example.org</string></attendeesEmails><iCalendarUid>i"
         "</iCalendarUid>";
}

// The type is OPENED whatever the options are, so a record that comes back from the security page
// as SECURED was changed by that page.
IQ3XMeetingEditingInfosPtr NewRecord(const std::string& ASubject, ArrayOfMeetingOption AOptions = {},
                                     MeetingMode AMode = MeetingMode::MEETING, bool AStarted = false) {
  auto record = Make<TQ3XMeetingEditingInfos>();
  record->SetSubject(ASubject);
  record->SetMeetingOptions(AOptions);
  record->SetMeetingMode(AMode);
  record->SetStarted(AStarted);
  record->SetMeetingType(MeetingType::OPENED);
  // What the server's validation needs of a record.
  record->SetCreatorEmail("ann@example.org");
  record->SetDuration(60);
  record->SetStartDate(EncodeDateTime(2026, 7, 2, 9, 30, 0, 0));
  // The list is empty rather than null, so a reader of the attendees gets an object to work with.
  record->SetAttendees(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  return IQ3XMeetingEditingInfosPtr(record);
}

// The members are public because StandAloneStep, a function outside the class, drives the fixture
// through a reference. A test serves its answers, builds a registry, calls NewStage and then
// pushes a page; tests with several cases call Close between them.
class MeetingModeSecuritySceneTest : public testing::Test {
 public:
  void SetUp() override {
    // When the session does not start the test body is skipped, while TearDown still runs with a
    // null Stage.
    ASSERT_TRUE(Session.Start());
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    Infos->SetFullname("Ann Lee");
    Infos->SetEmail("ann@example.org");
  }
  void TearDown() override {
    // The pages use services that run on Pool, so they have to go before its threads end.
    Close();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }
  void Close() {
    // The check makes a repeated call harmless, which matters for the tests that close after each
    // case and are closed once more by TearDown.
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    // Calls queued for the main thread are run before the form is destroyed, since the stage and
    // its pages were built on that form.
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    FForm.reset();
  }

  // The user's switches, the server's PIN-code offer and the pages of the
  // wizard: the real general, mode and security pages, stand-ins for the
  // others.
  // AStandIns take the place of real pages (the first registration wins).
  Ptr<TQ3XGenericSceneFactory> Registry(const TSwitches& ASwitches, bool APinCodes = true,
                                        std::initializer_list<std::string> AStandIns = {}) {
    const Ptr<IQ3XApplicationContext> context = fakes::FeaturesContext(ASwitches);
    // APinCodes is the one value that differs between tests; without it the security page offers
    // none of its rows, whatever the user's features are.
    context->AddContextObject("VersionInfos", IInterfacePtr(MakeAs<IQ3XVersionInfos, TQ3XVersionInfosImpl>(
                                                  TQ3XProtocolVersion{}, "", "", "", false, "", "", "",
                                                  "meet", APinCodes, false, "", "", false, 6)));
    // The real pages share one meeting service factory, and with it the threads of Pool.
    const Ptr<IQ3XAsyncServiceFactory> services = MakeAs<IQ3XAsyncServiceFactory, TMeetingServices>(Pool);
    auto registry = Make<TQ3XGenericSceneFactory>();
    fakes::RegisterStandInPages(*registry, AStandIns);
    registry->RegisterFactory(kMeetingEditionSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionFactoryImpl>(context, services));
    registry->RegisterFactory(
        kMeetingEditionGeneralSceneName,
        MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionGeneralFactoryImpl>(context, services));
    registry->RegisterFactory(kMeetingEditionModeSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionModeFactoryImpl>(context, services));
    registry->RegisterFactory(
        kMeetingEditionSecuritySceneName,
        MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionSecurityFactoryImpl>(context, services));
    fakes::RegisterStandInPages(*registry, {"belowScene", kMeetingEditionInviteSceneName});
    return registry;
  }

  // A stage on a new form above a stand-in scene, with a page set when
  // APageset is given.
  void NewStage(const Ptr<TQ3XGenericSceneFactory>& ARegistry, const Ptr<IQ3XPageSet>& APageset = nullptr,
                int AWidth = 640) {
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, AWidth, 600);
    Stage = fakes::NewFormStage(*FForm, ARegistry);
    // Pages that close leave this scene on top, which is the sign the page-set test waits for.
    Stage->PushScene("belowScene", nullptr, false);
    // The page set is in place before a wizard page is pushed, so that a page finds it when it is
    // first shown and can lay itself out for it.
    if (APageset) Stage->SetPageset(APageset);
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  }

  // There are no seats in this model: the pages under test get that number from the server's
  // validation and add it themselves for the page that follows.
  IInterfacePtr PageModel(const IQ3XMeetingEditingInfosPtr& ARecord) {
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", Infos);
    model->AddSceneModel(kMeetingEditingInfosModelName, ARecord);
    return model;
  }

  // The page AScene pushed with the record; its controller and view once
  // the record is shown.
  template <class TController, class TView>
  std::pair<TController*, TView*> Push(const std::string& AScene, const IQ3XMeetingEditingInfosPtr& ARecord) {
    Stage->PushScene(AScene, PageModel(ARecord), false);
    // A wrong scene or view gives null here, and the failure names what is on the stage. Callers
    // get a null pair and must test it.
    auto* c = dynamic_cast<TController*>(Stage->GetLastScene().get());
    auto* v = c ? dynamic_cast<TView*>(c->GetSceneView().get()) : nullptr;
    if (!v) {
      ADD_FAILURE() << "no page " << AScene << " on the stage: " << Stage->GetLastSceneName();
      return {nullptr, nullptr};
    }
    // State 1 means that the record is shown. It is compared as a number so that one template
    // serves both views. The width check makes sure the buttons are laid out, since a click on an
    // unplaced button would miss.
    if (!Until([&] { return int(v->State()) == 1 && v->NextButton->absoluteRect().width > 0; })) {
      ADD_FAILURE() << AScene << " stays in state " << int(v->State());
      return {nullptr, nullptr};
    }
    return {c, v};
  }
  std::pair<TQ3XMeetingEditionModeController*, TQ3XMeetingEditionModeView*> PushMode(
      const IQ3XMeetingEditingInfosPtr& ARecord) {
    return Push<TQ3XMeetingEditionModeController, TQ3XMeetingEditionModeView>(kMeetingEditionModeSceneName,
                                                                              ARecord);
  }
  std::pair<TQ3XMeetingEditionSecurityController*, TQ3XMeetingEditionSecurityView*> PushSecurity(
      const IQ3XMeetingEditingInfosPtr& ARecord) {
    return Push<TQ3XMeetingEditionSecurityController, TQ3XMeetingEditionSecurityView>(
        kMeetingEditionSecuritySceneName, ARecord);
  }

  bool Until(const std::function<bool()>& ADone) {
    // Runs the main-thread queue before each check, so that answers fetched by the Pool threads
    // reach the page. It gives up with false after 20 seconds.
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  std::vector<std::string> Requests(const std::string& AOperation) {
    // The bodies are kept whole because the wizard test searches them for words and compares where
    // these stand. They add up over the test, across pages.
    std::vector<std::string> bodies;
    for (const test::THttpRecordedRequest& r : Server.Requests())
      if (test::ParseSoapRequest(r.Body).Operation == AOperation) bodies.push_back(r.Body);
    return bodies;
  }
  void ServeValidations(const std::vector<test::THttpAnswer>& AAnswers) {
    // The default meeting is served as well, because the general page at the start of the wizard
    // needs it.
    test::RouteSoap(Server, "MeetingService", "getMyDefaultMeetingInfos",
                    {test::SoapAnswer("getMyDefaultMeetingInfos", DefaultRecordXml())});
    // The answers are used in the order given, as with a fault followed by a success. One answer
    // is enough for several validations: the wizard test passes one and sends three.
    test::RouteSoap(Server, "MeetingService", "validateMeetingInfos", AAnswers);
  }
  void Shot(const std::string& AName) {
    // Gives the window time to repaint, so that the picture shows the current state.
    drv::Pump(100);
    EXPECT_TRUE(drv::SaveShot(*FForm, AName));
  }

  // Being declared first makes the X session the last member to be destroyed, after the form and
  // the stage that need it.
  fakes::TSceneTestSession Session;
  test::TLogCapture Log;
  test::TDeviceInfosSetup DeviceInfos;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "MeetingModeSecurityTest");
  std::unique_ptr<ui::Form> FForm;
  Ptr<TQ3XStageController> Stage;
};

// Only the exact text "true" offers fusion and conference; the other
// buttons keep the disabled style. Each description carries its number and
// has its parenthesised part on a line of its own.
TEST_F(MeetingModeSecuritySceneTest, OnlyTheExactTrueOffersFusionAndConference) {
  ServeValidations({test::SoapAnswer("validateMeetingInfos", "5")});
  // The values "True" and "1" are refused just like an empty text, because the comparison is
  // exact.
  const std::pair<const char*, bool> cases[] = {{"true", true}, {"True", false}, {"1", false}, {"", false}};
  for (const auto& [value, offered] : cases) {
    SCOPED_TRACE(std::string("switch value '") + value + "'");
    NewStage(Registry({{"AdvancedCollaboration", value}, {"Webinar", value}}));
    auto* const v = PushMode(NewRecord("Sync")).second;
    ASSERT_NE(v, nullptr);
    // A mode that is not offered is both disabled and drawn in another style, so the two are
    // checked together.
    const char* style = offered ? "meeting_mode_radiobuttonstyle" : "disabled_meeting_mode_radiobuttonstyle";
    for (ui::RadioButton* r : {v->FusionModeRadioButton, v->WebinarModeRadioButton}) {
      EXPECT_EQ(r->enabled(), offered) << r->name();
      EXPECT_EQ(r->styleName(), style) << r->name();
    }
    EXPECT_TRUE(v->MeetingModeRadiobutton->enabled());
    // The classic meeting does not depend on the switches and is the mode chosen for this record
    // in each case.
    EXPECT_TRUE(v->MeetingModeRadiobutton->isChecked());
    EXPECT_EQ(v->ShownMode(), MeetingMode::MEETING);
    for (const auto& icon : v->Icons()) EXPECT_NE(icon, nullptr);
    // The empty value needs a word of its own, as the shot's name would otherwise end in a bare
    // dash.
    Shot(std::string("meeting-edition-mode-switch-") + (*value ? value : "empty"));
    if (offered) {
      // Choosing a mode shows its own title, icon and description.
      drv::Click(*v->FusionModeRadioButton);
      ASSERT_TRUE(Until([&] { return v->ShownMode() == MeetingMode::FUSION; }));
      // The layouts are indexed by mode: 0 is the meeting, 1 fusion and 2 the conference.
      EXPECT_TRUE(v->FModeLayout[1]->visible());
      EXPECT_FALSE(v->FModeLayout[0]->visible());
      // The choice reaches the record when it is asked for through GetMeetingInfos, which returns
      // it with the selected mode.
      EXPECT_EQ(v->GetMeetingInfos()->GetMeetingMode(), MeetingMode::FUSION);
      Shot("meeting-edition-mode-fusion");
    }
    // The next case builds a new form, and the old stage must be off the current one before that.
    Close();
  }
  // The line break stands before the parenthesis and the space in front of it stays, so the texts
  // have to match to the character.
  EXPECT_EQ(MeetingModeDescription(MeetingMode::MEETING),
            "Organize a classic videoconference with ease \n(well-fitted for up to 20 participants)");
  EXPECT_EQ(MeetingModeDescription(MeetingMode::FUSION),
            "Organize several independent discussion groups within your team \n(up to 30 participants)");
  EXPECT_EQ(MeetingModeDescription(MeetingMode::CONFERENCE),
            "Organize a conference or presentation in front of a large audience \n(up to 100 participants)");
}

TEST_F(MeetingModeSecuritySceneTest, AStartedMeetingShowsItsModeLocked) {
  ServeValidations({test::SoapAnswer("validateMeetingInfos", "5")});
  // Both features are switched on, so that a locked page can be due to nothing but the started
  // meeting.
  NewStage(Registry({{"AdvancedCollaboration", "true"}, {"Webinar", "true"}}));
  auto* const v = PushMode(NewRecord("Running", {}, MeetingMode::CONFERENCE, true)).second;
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->WebinarModeRadioButton->isChecked());
  EXPECT_EQ(v->ShownMode(), MeetingMode::CONFERENCE);
  EXPECT_TRUE(v->FModeLayout[2]->visible());
  EXPECT_EQ(v->DescLabels[2]->text(), MeetingModeDescription(MeetingMode::CONFERENCE));
  // Locked means disabled, not hidden: the checks above still find the conference button chosen
  // and its description on show.
  EXPECT_FALSE(v->ModePanel->enabled());
  EXPECT_FALSE(v->ModeSelectLayout->enabled());
  Shot("meeting-edition-mode-started");
}

// The level follows the rows: none is high; any gateway also checks access
// without account, which is the standard level; the intermediate level
// comes only from a record that holds gateways without PIN codes.
TEST_F(MeetingModeSecuritySceneTest, TheSecurityLevelFollowsTheRows) {
  ServeValidations({test::SoapAnswer("validateMeetingInfos", "5")});
  // With all four features on and PIN codes offered by default, each row can be used and the level
  // depends on the choices alone.
  NewStage(Registry({{"UnauthenticatedUser", "true"},
                     {"Gateway_WebRTC", "true"},
                     {"Gateway_PSTN_IN", "true"},
                     {"Gateway_H323_SIP_IN", "true"}}));
  const IQ3XMeetingEditingInfosPtr record = NewRecord("Board");
  auto* const v = PushSecurity(record).second;
  ASSERT_NE(v, nullptr);
  // Checks the level together with everything drawn from it. The gauges are given from left to
  // right, and the three icons share one style.
  const auto expectLevel = [&](MeetingSecurityLevel ALevel, const char* AHeader, const char* AGauges[3],
                               const char* AIcon, const char* AFeatures) {
    EXPECT_EQ(v->Level(), ALevel);
    EXPECT_EQ(v->InfoMeetingHeaderText->text(), AHeader);
    EXPECT_EQ(v->SecurityLevelLeftPanel->styleName(), AGauges[0]);
    EXPECT_EQ(v->SecurityLevelCenterPanel->styleName(), AGauges[1]);
    EXPECT_EQ(v->SecurityLevelRightPanel->styleName(), AGauges[2]);
    for (ui::Panel* icon : {v->HightSecurityIconPanel, v->EndToEndEncryptionIconPanel, v->FeaturesIconPanel})
      EXPECT_EQ(icon->styleName(), AIcon) << icon->name();
    EXPECT_EQ(v->FeaturesLabel->text(), AFeatures);
  };
  // The gauge fills with the level: three parts for high, two for intermediate and just the left
  // one for standard, each level in its own style.
  const char* high[] = {"security_level_high_panelstyle", "security_level_high_panelstyle",
                        "security_level_high_panelstyle"};
  const char* low[] = {"security_level_low_panelstyle", "security_level_none_panelstyle",
                       "security_level_none_panelstyle"};
  const char* medium[] = {"security_level_medium_panelstyle", "security_level_medium_panelstyle",
                          "security_level_none_panelstyle"};
  expectLevel(MeetingSecurityLevel::HIGH_LVL, "High level security", high, "check_circle_panelStyle",
              "Full collaboration features");
  Shot("meeting-edition-security-high");

  drv::Click(*v->AllowBrowserCheckBox);
  ASSERT_TRUE(Until([&] { return v->AllowBrowserCheckBox->isChecked(); }));
  // This box was not clicked. Browser access brings access without account along, and that is what
  // drops the level straight from high to standard.
  EXPECT_TRUE(v->AllowNoAccountCheckBox->isChecked());
  expectLevel(MeetingSecurityLevel::LOW_LVL, "Standard security level", low, "x_circle_panelStyle",
              "Limited collaboration features");
  Shot("meeting-edition-security-standard");

  // Access without account stays while phone access does.
  drv::Click(*v->AllowBrowserCheckBox);
  // Browser access was cleared just before, so phone access is now the one gateway that holds the
  // no-account box.
  drv::Click(*v->AllowPhoneCheckBox);
  ASSERT_TRUE(
      Until([&] { return v->AllowPhoneCheckBox->isChecked() && !v->AllowBrowserCheckBox->isChecked(); }));
  drv::Click(*v->AllowNoAccountCheckBox);
  // The click must have no lasting effect. There is no change to wait for, so the test gives the
  // page a fixed time before it looks.
  drv::Pump(200);
  EXPECT_TRUE(v->AllowNoAccountCheckBox->isChecked());
  EXPECT_EQ(v->Level(), MeetingSecurityLevel::LOW_LVL);
  // Clearing the last gateway lets it go.
  drv::Click(*v->AllowPhoneCheckBox);
  // Clearing the last gateway does not clear the no-account box; it makes it free to be cleared,
  // and the next click does that. Only then is the level high again.
  ASSERT_TRUE(Until([&] { return !v->AllowPhoneCheckBox->isChecked(); }));
  drv::Click(*v->AllowNoAccountCheckBox);
  ASSERT_TRUE(Until([&] { return !v->AllowNoAccountCheckBox->isChecked(); }));
  EXPECT_EQ(v->Level(), MeetingSecurityLevel::HIGH_LVL);

  // Handed back the record is secured, with no option.
  IQ3XMeetingEditingInfosPtr back = v->GetMeetingInfos();
  // The record went in as OPENED. Passing through the page makes it SECURED even though no option
  // is left.
  EXPECT_EQ(back->GetMeetingType(), MeetingType::SECURED);
  EXPECT_TRUE(back->GetMeetingOptions().empty());

  // A record with gateways but no PIN code: the intermediate level; its
  // options come back in the fixed order.
  v->SetMeetingInfos(NewRecord("Board", {MeetingOption::PSTN, MeetingOption::WEB_RTC}));
  // The options are set without a click, so the coupling that checks the no-account box does not
  // run. This is how the intermediate level comes about.
  drv::Pump(50);
  EXPECT_TRUE(v->AllowBrowserCheckBox->isChecked());
  EXPECT_TRUE(v->AllowPhoneCheckBox->isChecked());
  EXPECT_FALSE(v->AllowNoAccountCheckBox->isChecked());
  expectLevel(MeetingSecurityLevel::MEDIUM_LVL, "Intermediate security level", medium, "x_circle_panelStyle",
              "Limited collaboration features");
  Shot("meeting-edition-security-intermediate");
  back = v->GetMeetingInfos();
  // The record was given PSTN before WEB_RTC and returns them the other way round, so the result
  // follows the page's order and not the order received.
  EXPECT_EQ(back->GetMeetingOptions(), (ArrayOfMeetingOption{MeetingOption::WEB_RTC, MeetingOption::PSTN}));
  // All four options are given mixed up. They come back as PIN code, browser, phone and meeting
  // room.
  v->SetMeetingInfos(NewRecord("Board", {MeetingOption::SIP_H323, MeetingOption::PSTN,
                                         MeetingOption::PIN_CODE, MeetingOption::WEB_RTC}));
  EXPECT_EQ(v->GetMeetingInfos()->GetMeetingOptions(),
            (ArrayOfMeetingOption{MeetingOption::PIN_CODE, MeetingOption::WEB_RTC, MeetingOption::PSTN,
                                  MeetingOption::SIP_H323}));
}

// A row is offered only when the server offers PIN codes and the user has
// its feature at "true".
TEST_F(MeetingModeSecuritySceneTest, TheRowsFollowTheServerAndTheUsersFeatures) {
  ServeValidations({test::SoapAnswer("validateMeetingInfos", "5")});
  // These are the features of the four rows in the order no account, browser, phone and meeting
  // room, the same order as in Rows below.
  const TSwitches all = {{"UnauthenticatedUser", "true"},
                         {"Gateway_WebRTC", "true"},
                         {"Gateway_PSTN_IN", "true"},
                         {"Gateway_H323_SIP_IN", "true"}};
  struct TCase {
    const char* Name;
    TSwitches Switches;
    bool PinCodes;
    // Whether each row is expected to be enabled. In the phone-only case the browser row stays off
    // because "True" is not "true", and the no-account row because its feature is missing.
    std::array<bool, 4> Rows;
  } cases[] = {
      {"pin-codes-off", all, false, {false, false, false, false}},
      {"all", all, true, {true, true, true, true}},
      {"phone-only",
       {{"Gateway_PSTN_IN", "true"}, {"Gateway_WebRTC", "True"}},
       true,
       {false, false, true, false}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    NewStage(Registry(t.Switches, t.PinCodes));
    auto* const v = PushSecurity(NewRecord("Rows")).second;
    ASSERT_NE(v, nullptr);
    const ui::Layout* rows[] = {v->AllowNoAccountLayout, v->AllowBrowserLayout, v->AllowPhoneLayout,
                                v->AllowMeetingRoomLayout};
    // The rows are compared one by one, and the name in the message tells which of them is wrong.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i]->enabled(), t.Rows[i]) << rows[i]->name();
    Shot(std::string("meeting-edition-security-rows-") + t.Name);
    Close();
  }
}

// Without a page set each page validates the record itself and pushes the
// next page; the subject is checked first, a fault keeps the record.
template <class TView>
void StandAloneStep(MeetingModeSecuritySceneTest& T, const std::string& APage, const std::string& ANext) {
  // The fault comes first and the success second, so the same page can be seen staying after one
  // Next and moving on after the other.
  T.ServeValidations(
      {test::SoapFault("Meeting store unavailable"), test::SoapAnswer("validateMeetingInfos", "9")});
  T.NewStage(T.Registry({{"AdvancedCollaboration", "true"}, {"UnauthenticatedUser", "true"}}, true, {ANext}));
  // One character more than the limit of 100.
  const IQ3XMeetingEditingInfosPtr record = NewRecord(std::string(101, 'x'));
  T.Stage->PushScene(APage, T.PageModel(record), false);
  // This reference keeps the controller alive while the plain pointers to its view and buttons are
  // in use below.
  const Ptr<IQ3XSceneController> scene = T.Stage->GetLastScene();
  ASSERT_EQ(T.Stage->GetLastSceneName(), APage);
  auto* view = dynamic_cast<TView*>(scene->GetSceneView().get());
  ASSERT_NE(view, nullptr);
  ui::Button* nextButton = view->NextButton;
  ui::Label* error = view->Errorlabel;
  ui::Panel* waiting = view->WaitingPanel;
  // The page is ready once the button has a size and the waiting panel is gone; a click before
  // that could be lost.
  ASSERT_TRUE(T.Until([&] { return nextButton->absoluteRect().width > 0 && !waiting->visible(); }));

  drv::Click(*nextButton);
  ASSERT_TRUE(T.Until([&] { return error->text() == "The subject is too long"; }));
  // The subject is refused by the page itself. The pause would let a request sent in spite of that
  // reach the server before the check.
  drv::Pump(200);
  EXPECT_TRUE(T.Requests("validateMeetingInfos").empty());

  // The page holds this very record, so changing it here changes what the next click validates.
  // 100 characters is the longest subject accepted.
  record->SetSubject(std::string(100, 'y'));
  // Next's handler as the button calls it: the page waits at once.
  view->NextButtonClick(nextButton);
  // Checked right after the handler returns, before any event is handled: the buttons must be gone
  // at once, so that Next cannot be pressed twice during one validation.
  EXPECT_TRUE(waiting->visible());
  EXPECT_FALSE(view->ButtonsLayout->visible());
  T.Shot("meeting-edition-waiting-" + APage);
  ASSERT_TRUE(T.Until([&] { return error->text() == "Meeting store unavailable"; }));
  EXPECT_EQ(T.Requests("validateMeetingInfos").size(), 1u);
  // After a fault the page stays on the stage with its message, ready for another try.
  EXPECT_EQ(T.Stage->GetLastSceneName(), APage);
  T.Shot("meeting-edition-fault-" + APage);

  // The second validation succeeds with 9, the number expected further down as the seats on the
  // next page.
  drv::Click(*nextButton);
  ASSERT_TRUE(T.Until([&] { return T.Stage->GetLastSceneName() == ANext; }));
  auto* pushed = dynamic_cast<TStandInPage*>(T.Stage->GetLastScene().get());
  ASSERT_NE(pushed, nullptr);
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(pushed->Model);
  ASSERT_NE(model, nullptr);
  // Identity is compared here: the next page must go on with the same record and user, not with
  // equal ones.
  EXPECT_TRUE(SameObject(model->GetSceneModel(kMeetingEditingInfosModelName), record));
  EXPECT_TRUE(SameObject(model->GetSceneModel("ConnectInfos"), T.Infos));
  const Ptr<IQ3XInteger> seats = Query<IQ3XInteger>(model->GetSceneModel("AvailableSeats"));
  ASSERT_NE(seats, nullptr);
  EXPECT_EQ(seats->GetValue(), 9);
  const Ptr<IQ3XBoolean> prev = Query<IQ3XBoolean>(model->GetSceneModel("PrevPossible"));
  ASSERT_NE(prev, nullptr);
  // The next page is told that it can go back, as there is a page below it on the stage.
  EXPECT_TRUE(prev->GetValue());
}

TEST_F(MeetingModeSecuritySceneTest, TheStandAloneModeStepPushesTheSecurityPage) {
  StandAloneStep<TQ3XMeetingEditionModeView>(*this, kMeetingEditionModeSceneName,
                                             kMeetingEditionSecuritySceneName);
}

TEST_F(MeetingModeSecuritySceneTest, TheStandAloneSecurityStepPushesTheInvitePage) {
  StandAloneStep<TQ3XMeetingEditionSecurityView>(*this, kMeetingEditionSecuritySceneName,
                                                 kMeetingEditionInviteSceneName);
}

// On a stage with a page set: the mode page lays itself out for a disabled
// security page, a push request with a subject too long puts the selection
// back without a request, and Previous from the first page pops the page.
TEST_F(MeetingModeSecuritySceneTest, OnAPageSetTheModePageFollowsTheSecurityItem) {
  ServeValidations({test::SoapAnswer("validateMeetingInfos", "4")});
  const Ptr<IQ3XPageSet> pageset = MakeAs<IQ3XPageSet, TQ3XPageSet>();
  pageset->BeginItemsChange();
  // The order matters, because the test later reaches the items by position: 1 is the security
  // page and 2 the invite page.
  for (const auto& [key, enabled] : {std::pair<const char*, bool>{kMeetingEditionModeSceneName, true},
                                     {kMeetingEditionSecuritySceneName, false},
                                     {kMeetingEditionInviteSceneName, true}})
    pageset->AddItem(MakeAs<IQ3XPageSetItem, TQ3XPageSetItem>(pageset, key, enabled));
  pageset->EndItemsChange();
  // The selection is set before the page exists, so the mode page starts as the selected one.
  pageset->SetSelectedKey(kMeetingEditionModeSceneName);
  NewStage(Registry({{"AdvancedCollaboration", "true"}}), pageset);
  const IQ3XMeetingEditingInfosPtr record = NewRecord(std::string(101, 'x'));
  auto* const v = PushMode(record).second;
  ASSERT_NE(v, nullptr);
  // Being shown counts as the first layout, and it is landscape because the security item is
  // disabled.
  EXPECT_EQ(v->LandscapeCalls(), 1);
  EXPECT_TRUE(v->LastLandscape());
  const Ptr<IQ3XPageSetItem> security = pageset->GetItem(1);
  security->SetEnabled(true);
  // The layout follows the item at once, without handling events: enabling gives call 2 without
  // landscape, disabling gives call 3 with it.
  EXPECT_EQ(v->LandscapeCalls(), 2);
  EXPECT_FALSE(v->LastLandscape());
  security->SetEnabled(false);
  EXPECT_EQ(v->LandscapeCalls(), 3);
  EXPECT_TRUE(v->LastLandscape());
  pageset->GetItem(2)->SetEnabled(false);
  pageset->GetItem(2)->SetEnabled(true);
  // Switching the invite item off and on leaves the count at 3, so the page reacts to the security
  // item alone.
  EXPECT_EQ(v->LandscapeCalls(), 3);

  // Its own name is no request; 101 characters put the selection back.
  pageset->BroadcastPushScene(pageset, kMeetingEditionModeSceneName);
  EXPECT_EQ(v->State(), TQ3XMeetingEditionModeSceneState::megssActive);
  // The selection is moved ahead of the request, so that the check below can tell a page that puts
  // it back from one that never touched it.
  pageset->SetSelectedKey(kMeetingEditionInviteSceneName);
  pageset->BroadcastPushScene(pageset, kMeetingEditionInviteSceneName);
  // Read straight after the request: the subject is refused before anything is sent, so the
  // selection is already back on the mode page.
  EXPECT_EQ(pageset->GetSelectedKey(), kMeetingEditionModeSceneName);
  EXPECT_EQ(v->Errorlabel->text(), "The subject is too long");
  drv::Pump(200);
  EXPECT_TRUE(Requests("validateMeetingInfos").empty());

  // 100 characters validate; the page asked for is pushed and selected.
  record->SetSubject(std::string(100, 'y'));
  // The selection is still on the mode page here. It moves to the invite page by itself once that
  // page has been pushed, as checked below.
  pageset->BroadcastPushScene(pageset, kMeetingEditionInviteSceneName);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kMeetingEditionInviteSceneName; }))
      << Requests("validateMeetingInfos").size() << " state " << int(v->State()) << " "
      << v->Errorlabel->text();
  EXPECT_EQ(Requests("validateMeetingInfos").size(), 1u);
  EXPECT_EQ(pageset->GetSelectedKey(), kMeetingEditionInviteSceneName);
  Stage->PopScene();
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == kMeetingEditionModeSceneName; }));

  // The first enabled page has no previous one: Previous pops it.
  pageset->SetSelectedKey(kMeetingEditionModeSceneName);
  // The page has just come back to the top, so its button needs a size again before it can be
  // clicked.
  ASSERT_TRUE(Until([&] { return v->NextButton->absoluteRect().width > 0 && v->PrevButton->visible(); }));
  drv::Click(*v->PrevButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
}

// The whole wizard: the general page's defaults, fusion on the mode page,
// browser access on the security page; the record the server receives last
// is a secured fusion meeting with PIN codes and WebRTC, in that order.
TEST_F(MeetingModeSecuritySceneTest, TheWizardSendsAFusionMeetingWithBrowserAccess) {
  ServeValidations({test::SoapAnswer("validateMeetingInfos", "12")});
  // The server offers PIN codes by default in Registry. Phone access is left out, and the request
  // is later checked to hold no trace of it.
  NewStage(Registry({{"AdvancedCollaboration", "true"},
                     {"PinCode", "true"},
                     {"Gateway_WebRTC", "true"},
                     {"UnauthenticatedUser", "true"}}));
  // The wizard gets the signed-in user and no record; it starts from the default meeting that the
  // server answers with.
  const Ptr<IQ3XSceneController> wizard = Stage->PushScene(kMeetingEditionSceneName, Infos, true);
  auto* w = dynamic_cast<TQ3XMeetingEditionController*>(wizard.get());
  ASSERT_NE(w, nullptr);
  // The wizard's pages are on a stage of their own, so the names are read from there; on the outer
  // stage the wizard stays the last scene.
  const Ptr<IQ3XStageController> sub = w->SubStage();
  const auto page = [&](const char* AName) {
    // Gives null when the page does not appear in time, so each use is followed by a check.
    return Until([&] { return sub->GetLastSceneName() == AName; }) ? sub->GetLastScene() : nullptr;
  };
  const auto shown = [&](auto* AView) {
    return Until([&] { return int(AView->State()) == 1 && AView->NextButton->absoluteRect().width > 0; });
  };
  const Ptr<IQ3XSceneController> general = page(kMeetingEditionGeneralSceneName);
  ASSERT_NE(general, nullptr);
  auto* gv = dynamic_cast<TQ3XMeetingEditionGeneralFmxSceneView*>(general->GetSceneView().get());
  ASSERT_TRUE(gv && shown(gv));
  // The general page goes on with its defaults unchanged; this Next sends the first of the three
  // validations.
  drv::Click(*gv->NextButton);

  const Ptr<IQ3XSceneController> mode = page(kMeetingEditionModeSceneName);
  ASSERT_NE(mode, nullptr);
  auto* mv = dynamic_cast<TQ3XMeetingEditionModeView*>(mode->GetSceneView().get());
  ASSERT_TRUE(mv && shown(mv));
  EXPECT_GE(mv->LandscapeCalls(), 1);
  // The security page is enabled in this wizard, so the mode page does not use the landscape
  // layout it takes when that page is disabled.
  EXPECT_FALSE(mv->LastLandscape());
  Shot("meeting-edition-wizard-mode");
  drv::Click(*mv->FusionModeRadioButton);
  // The choice has to be in place before Next is clicked, or the old mode could be sent.
  ASSERT_TRUE(Until([&] { return mv->FusionModeRadioButton->isChecked(); }));
  drv::Click(*mv->NextButton);

  const Ptr<IQ3XSceneController> security = page(kMeetingEditionSecuritySceneName);
  ASSERT_NE(security, nullptr);
  auto* sv = dynamic_cast<TQ3XMeetingEditionSecurityView*>(security->GetSceneView().get());
  ASSERT_TRUE(sv && shown(sv));
  // Inside the wizard the security page does without its own header.
  EXPECT_FALSE(sv->HeaderLayout->visible());
  drv::Click(*sv->AllowBrowserCheckBox);
  ASSERT_TRUE(Until([&] { return sv->AllowBrowserCheckBox->isChecked(); }));
  Shot("meeting-edition-wizard-security");
  drv::Click(*sv->NextButton);

  const Ptr<IQ3XSceneController> invite = page(kMeetingEditionInviteSceneName);
  ASSERT_NE(invite, nullptr);
  const std::vector<std::string> sent = Requests("validateMeetingInfos");
  // One validation for each Next: general, mode and security. The last one carries the choices of
  // all three pages.
  ASSERT_EQ(sent.size(), 3u);
  const std::string& last = sent.back();
  EXPECT_NE(last.find("FUSION"), std::string::npos) << last;
  EXPECT_NE(last.find("SECURED"), std::string::npos) << last;
  // The options are compared by their position in the request body, because the order in which
  // they are sent is part of what is checked.
  const size_t pin = last.find("PIN_CODE"), webrtc = last.find("WEB_RTC");
  ASSERT_NE(pin, std::string::npos) << last;
  ASSERT_NE(webrtc, std::string::npos) << last;
  EXPECT_LT(pin, webrtc);
  EXPECT_EQ(last.find("PSTN"), std::string::npos) << last;
  const Ptr<IQ3XSceneModelList> model =
      Query<IQ3XSceneModelList>(dynamic_cast<TStandInPage*>(invite.get())->Model);
  ASSERT_NE(model, nullptr);
  // The record handed to the invite page is checked as well as the request, so that the two cannot
  // differ in mode, type or options.
  const IQ3XMeetingEditingInfosPtr record =
      Query<IQ3XMeetingEditingInfos>(model->GetSceneModel(kMeetingEditingInfosModelName));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetMeetingMode(), MeetingMode::FUSION);
  EXPECT_EQ(record->GetMeetingType(), MeetingType::SECURED);
  EXPECT_EQ(record->GetMeetingOptions(),
            (ArrayOfMeetingOption{MeetingOption::PIN_CODE, MeetingOption::WEB_RTC}));
}

}  // namespace q3x::meeting_mode_security_test
