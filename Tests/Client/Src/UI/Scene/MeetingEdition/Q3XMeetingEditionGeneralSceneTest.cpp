// The general page of the meeting wizard in a real window under a private
// X server and openbox, its meeting service a real client of the
// management server's SOAP stand-in: the default record fetched when a
// meeting is created, Next with the default subject, the subject length
// checked before any request, the duration's cap and split, the recurrence
// presets and the record's own rule, the local zone stamped into the record
// sent (two zones, each in a child process of its own), a fault shown and
// tried again, and leaving from the first page without a request. Shots at
// 359 and 360 wide, each label above its row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Common/Q3XTimezoneIANASolver.h"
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
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::meeting_general_scene_test {

namespace drv = ui::test;

// 2 July 2026 is a Thursday; the SOAP layer hands the start as local time.
std::string DefaultRecordXml(int ADuration = 125, const std::string& ARule = "") {
  return "<creatorEmail>ann@example.org</creatorEmail><duration>" + std::to_string(ADuration) +
         "</duration><startDate>2026-07-02T09:30:00Z</startDate><attendeesEmails><string>ann@example.org</"
         "string></attendeesEmails>" +
         (ARule.empty() ? "" : "<recurrence>" + ARule + "</recurrence>") + "<iCalendarUid>i</iCalendarUid>";
}

class TRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

// A new meeting service reaching the stand-in for every scene.
class TMeetingServices final : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  explicit TMeetingServices(Ptr<IQ3XThreadPool> APool) : FPool(std::move(APool)) {}
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TQ3XMeetingWebServiceFactoryImpl>(
                MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>(),
                MakeAs<IQ3XProxySettingsRetrieverFactory, TRetrievers>()),
            CreateProxySettingsCache(), GetMainAsyncCallSender());
    return MakeAs<IQ3XAsyncService, TQ3XAsyncMeetingService>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, FPool));
  }

 private:
  Ptr<IQ3XThreadPool> FPool;
};

using meeting_edition_fakes::TStandInPage;

class MeetingEditionGeneralSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    Infos->SetFullname("Ann Lee");
    Infos->SetEmail("ann@example.org");
  }
  void TearDown() override {
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    Wizard.reset();
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    FForm.reset();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }

  // The wizard opened for a new meeting as the meeting list does, on a
  // stage whose first scene stays below it; the general page's view once
  // the default record is shown.
  TQ3XMeetingEditionGeneralFmxSceneView* Open(int AWidth = 640) {
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, AWidth, 600);
    auto registry = Make<TQ3XGenericSceneFactory>();
    const Ptr<IQ3XApplicationContext> context = meeting_edition_fakes::FeaturesContext({});
    const Ptr<IQ3XAsyncServiceFactory> services = MakeAs<IQ3XAsyncServiceFactory, TMeetingServices>(Pool);
    registry->RegisterFactory(kMeetingEditionSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionFactoryImpl>(context, services));
    registry->RegisterFactory(
        kMeetingEditionGeneralSceneName,
        MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionGeneralFactoryImpl>(context, services));
    registry->RegisterFactory(kMeetingRecurrenceSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XMeetingRecurrenceFactoryImpl>());
    meeting_edition_fakes::RegisterStandInPages(
        *registry, {"belowScene", kMeetingEditionModeSceneName, kMeetingEditionInviteSceneName});
    Stage = meeting_edition_fakes::NewFormStage(*FForm, registry);
    Stage->PushScene("belowScene", nullptr, false);
    Wizard = Stage->PopToFirstAndPush(kMeetingEditionSceneName, Infos, true);
    auto* wizard = dynamic_cast<TQ3XMeetingEditionController*>(Wizard.get());
    if (!wizard || !drv::ShowAndFocus(*FForm)) return nullptr;
    SubStage = wizard->SubStage();
    General = dynamic_cast<TQ3XMeetingEditionGeneralController*>(SubStage->GetLastScene().get());
    auto* v = General ? dynamic_cast<TQ3XMeetingEditionGeneralFmxSceneView*>(General->GetSceneView().get())
                      : nullptr;
    if (!v) {
      ADD_FAILURE() << "no general page on the wizard's stage: " << SubStage->GetLastSceneName();
      return nullptr;
    }
    if (!Until([&] { return v->State() == TQ3XMeetingEditionGeneralSceneState::megssActive; })) {
      ADD_FAILURE() << "the page stays in state " << int(v->State()) << " (" << v->Errorlabel->text()
                    << ") after " << Server.Requests().size() << " requests";
      for (const std::string& line : Log->Texts())
        if (line.starts_with("[ASSERT]")) ADD_FAILURE() << line;
      return nullptr;
    }
    Until([&] { return v->NextButton->absoluteRect().width > 0; });
    return v;
  }
  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  // The bodies of the requests of one operation, in order.
  std::vector<std::string> Requests(const std::string& AOperation) {
    std::vector<std::string> bodies;
    for (const test::THttpRecordedRequest& r : Server.Requests())
      if (test::ParseSoapRequest(r.Body).Operation == AOperation) bodies.push_back(r.Body);
    return bodies;
  }
  void Serve(const std::vector<test::THttpAnswer>& AValidations, int ADuration = 125,
             const std::string& ARule = "") {
    test::RouteSoap(Server, "MeetingService", "getMyDefaultMeetingInfos",
                    {test::SoapAnswer("getMyDefaultMeetingInfos", DefaultRecordXml(ADuration, ARule))});
    test::RouteSoap(Server, "MeetingService", "validateMeetingInfos", AValidations);
  }
  void SetSubject(TQ3XMeetingEditionGeneralFmxSceneView* AView, const std::string& AText) {
    AView->subjectTextbox->setText(AText);
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  std::unique_ptr<ui::Form> FForm;
  test::TLogCapture Log;
  test::TDeviceInfosSetup DeviceInfos;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "MeetingGeneralTest");
  Ptr<TQ3XStageController> Stage;
  Ptr<IQ3XSceneController> Wizard;
  Ptr<IQ3XStageController> SubStage;
  TQ3XMeetingEditionGeneralController* General = nullptr;
};

TEST_F(MeetingEditionGeneralSceneTest, ANewMeetingTakesTheDefaultsAndNextValidatesIt) {
  Serve({test::SoapAnswer("validateMeetingInfos", "7")});
  TQ3XMeetingEditionGeneralFmxSceneView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Requests("getMyDefaultMeetingInfos").size(), 1u);
  // 125 minutes: 2 h 5; no rule: five items, "Does not repeat" chosen.
  EXPECT_EQ(v->DurationHoursSpinBox->value(), 2);
  EXPECT_EQ(v->DurationMinutesSpinBox->value(), 5);
  EXPECT_EQ(v->RecurComboBox->count(), 5);
  EXPECT_EQ(v->RecurComboBox->itemIndex(), 0);
  EXPECT_EQ(v->DefaultSubject(), "Meeting of Ann Lee");
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-edition-general"));

  // A subject of blanks: Next puts the default subject in and validates.
  SetSubject(v, "   ");
  drv::Click(*v->NextButton);
  ASSERT_TRUE(Until([&] { return SubStage->GetLastSceneName() == kMeetingEditionInviteSceneName; }));
  EXPECT_EQ(v->subjectTextbox->text(), "Meeting of Ann Lee");
  const std::vector<std::string> sent = Requests("validateMeetingInfos");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("<subject>Meeting of Ann Lee</subject>"), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("<duration>125</duration>"), std::string::npos) << sent[0];
  // The next page has the record, the seats and the way back.
  auto* next = dynamic_cast<TStandInPage*>(SubStage->GetLastScene().get());
  ASSERT_NE(next, nullptr);
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(next->Model);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(SameObject(model->GetSceneModel(kMeetingEditingInfosModelName), General->MeetingInfos()));
  const Ptr<IQ3XInteger> seats = Query<IQ3XInteger>(model->GetSceneModel("AvailableSeats"));
  ASSERT_NE(seats, nullptr);
  EXPECT_EQ(seats->GetValue(), 7);
  const Ptr<IQ3XBoolean> prev = Query<IQ3XBoolean>(model->GetSceneModel("PrevPossible"));
  ASSERT_NE(prev, nullptr);
  EXPECT_TRUE(prev->GetValue());
  EXPECT_EQ(SubStage->GetPageset()->GetSelectedKey(), kMeetingEditionInviteSceneName);
}

TEST_F(MeetingEditionGeneralSceneTest, TheSubjectLengthIsCheckedBeforeAnyRequest) {
  Serve({test::SoapFault("Meeting store unavailable"), test::SoapAnswer("validateMeetingInfos", "3")});
  TQ3XMeetingEditionGeneralFmxSceneView* v = Open();
  ASSERT_NE(v, nullptr);
  SetSubject(v, std::string(101, 'x'));
  drv::Click(*v->NextButton);
  ASSERT_TRUE(Until([&] { return v->State() == TQ3XMeetingEditionGeneralSceneState::megssError; }));
  EXPECT_EQ(v->Errorlabel->text(), "The subject is too long");
  drv::Pump(200);
  EXPECT_TRUE(Requests("validateMeetingInfos").empty());
  EXPECT_EQ(SubStage->GetLastSceneName(), kMeetingEditionGeneralSceneName);

  // 100 pass; the fault shows as the server gave it, and Next tries again.
  SetSubject(v, std::string(100, 'y'));
  drv::Click(*v->NextButton);
  ASSERT_TRUE(Until([&] {
    return Requests("validateMeetingInfos").size() == 1 &&
           v->State() == TQ3XMeetingEditionGeneralSceneState::megssError;
  }));
  EXPECT_EQ(v->Errorlabel->text(), "Meeting store unavailable");
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-edition-general-fault"));
  drv::Click(*v->NextButton);
  ASSERT_TRUE(Until([&] { return SubStage->GetLastSceneName() == kMeetingEditionInviteSceneName; }));
  EXPECT_EQ(Requests("validateMeetingInfos").size(), 2u);
}

TEST_F(MeetingEditionGeneralSceneTest, TheDurationIsCappedAndThePresetsWriteTheirRules) {
  Serve({test::SoapAnswer("validateMeetingInfos", "3")});
  TQ3XMeetingEditionGeneralFmxSceneView* v = Open();
  ASSERT_NE(v, nullptr);
  v->DurationHoursSpinBox->setValue(1666);
  v->DurationMinutesSpinBox->setValue(39);
  EXPECT_EQ(v->DurationMinutesSpinBox->value(), 39);
  v->DurationMinutesSpinBox->setValue(40);
  EXPECT_EQ(v->DurationHoursSpinBox->value(), 1666);
  EXPECT_EQ(v->DurationMinutesSpinBox->value(), 39);
  EXPECT_EQ(v->GetMeetingInfos()->GetDuration(), 99999);

  // The start is a Thursday: the weekly preset is Thursday's.
  const std::pair<int, const char*> presets[] = {
      {1, "FREQ=DAILY"}, {2, "FREQ=WEEKLY;BYDAY=TH"}, {3, "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"}, {0, ""}};
  for (const auto& [index, rule] : presets) {
    v->RecurComboBox->setItemIndex(index);
    EXPECT_EQ(General->MeetingInfos()->GetRecurrence(), rule);
  }
  EXPECT_EQ(TComboboxHelper::ItemGet(*v->RecurComboBox, 2), "Repeat every week, Thursday");

  // "Custom..." opens the recurrence editor on the wizard's stage; leaving
  // it unchanged keeps the rule and refills the list from the record.
  General->MeetingInfos()->SetRecurrence("FREQ=DAILY");
  v->SetMeetingInfos(General->MeetingInfos());
  ASSERT_EQ(v->RecurComboBox->count(), 6);
  EXPECT_EQ(v->RecurComboBox->itemIndex(), 4);
  EXPECT_EQ(TComboboxHelper::ItemGet(*v->RecurComboBox, 4), "Repeat every day");
  v->RecurComboBox->setItemIndex(5);
  ASSERT_TRUE(Until([&] { return SubStage->GetLastSceneName() == kMeetingRecurrenceSceneName; }));
  EXPECT_EQ(SubStage->GetPageset()->GetSelectedKey(), kMeetingEditionGeneralSceneName);
  SubStage->PopScene();
  ASSERT_TRUE(Until([&] { return SubStage->GetLastSceneName() == kMeetingEditionGeneralSceneName; }));
  EXPECT_EQ(General->MeetingInfos()->GetRecurrence(), "FREQ=DAILY");
  ASSERT_TRUE(Until([&] { return v->RecurComboBox->count() == 6 && v->RecurComboBox->itemIndex() == 4; }));
}

TEST_F(MeetingEditionGeneralSceneTest, CloseFromTheFirstPageSendsNothing) {
  Serve({test::SoapAnswer("validateMeetingInfos", "3")});
  TQ3XMeetingEditionGeneralFmxSceneView* v = Open();
  ASSERT_NE(v, nullptr);
  SetSubject(v, "Weekly sync");
  const size_t before = Server.Requests().size();
  auto* view = dynamic_cast<TQ3XMeetingEditionFmxSceneView*>(Wizard->GetSceneView().get());
  ASSERT_NE(view, nullptr);
  drv::Click(*view->CloseButton);
  ASSERT_TRUE(Until([&] { return Stage->GetLastSceneName() == "belowScene"; }));
  drv::Pump(200);
  EXPECT_EQ(Server.Requests().size(), before);
  EXPECT_EQ(Stage->GetStackCount(), 1);
}

TEST_F(MeetingEditionGeneralSceneTest, TheRowsFormACentredColumnFrom360Wide) {
  Serve({test::SoapAnswer("validateMeetingInfos", "3")});
  for (const int width : {359, 360}) {
    SCOPED_TRACE(width);
    // The wizard's content panel keeps 20 on each side.
    TQ3XMeetingEditionGeneralFmxSceneView* v = Open(width + 40);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Until([&] { return int(v->EditionPanel->width()) > 0; }));
    const float panel = v->EditionPanel->width();
    if (panel < 360) {
      EXPECT_EQ(v->RowsLayout->width(), panel);
      EXPECT_EQ(v->RowsLayout->position().x, 0);
    } else {
      EXPECT_EQ(v->RowsLayout->width(), 360);
      EXPECT_EQ(v->RowsLayout->position().x, (panel - 360) / 2);
    }
    // Each label stands above its row, the rows in order down the column.
    const std::pair<ui::Control*, ui::Control*> rows[] = {{v->subjectLabel, v->subjectTextbox},
                                                          {v->startLabel, v->startLayout},
                                                          {v->durationLabel, v->durationLayout},
                                                          {v->recurLabel, v->RecurComboBox}};
    float above = 0;
    for (const auto& [label, control] : rows) {
      SCOPED_TRACE(label->name());
      const ui::RectF l = label->absoluteRect(), r = control->absoluteRect();
      EXPECT_LE(l.bottom(), r.y);
      EXPECT_GE(l.y, above);
      above = r.bottom();
    }
    drv::Pump(100);
    EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-edition-general-" + std::to_string(width)));
    Stage->FlushAllScenes();
    Stage->Finalize();
    Stage.reset();
    Wizard.reset();
    ui::Form::HideAll();
    FForm.reset();
  }
}

// The record sent carries the local zone, whatever zone it had: the child
// runs in the zone of its TZ.
TEST_F(MeetingEditionGeneralSceneTest, TheRecordSentCarriesTheLocalZone) {
  if (getenv("VEXLO_GENERAL_PAGE_ZONE")) {
    Serve({test::SoapAnswer("validateMeetingInfos", "3")});
    TQ3XMeetingEditionGeneralFmxSceneView* v = Open();
    ASSERT_NE(v, nullptr);
    General->MeetingInfos()->SetTimeZone("Asia/Tokyo");
    SetSubject(v, "Zone");
    drv::Click(*v->NextButton);
    ASSERT_TRUE(Until([&] { return Requests("validateMeetingInfos").size() == 1; }));
    const std::string zone = GetTimezoneIANASolver()->ID();
    ASSERT_FALSE(zone.empty());
    EXPECT_EQ(General->MeetingInfos()->GetTimeZone(), zone);
    EXPECT_NE(Requests("validateMeetingInfos")[0].find("<timeZone>" + zone + "</timeZone>"),
              std::string::npos)
        << Requests("validateMeetingInfos")[0];
    bool logged = false;
    for (const std::string& line : Log->Texts())
      logged = logged || line.find("Selected timezone :  " + zone) != std::string::npos;
    EXPECT_TRUE(logged);
    return;
  }
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const char* zone : {"Europe/Paris", "America/New_York"}) {
    SCOPED_TRACE(zone);
    test::TChildProcess child;
    ASSERT_TRUE(
        child.Start({exe, "--gtest_filter=MeetingEditionGeneralSceneTest.TheRecordSentCarriesTheLocalZone"},
                    {std::string("TZ=") + zone, std::string("VEXLO_GENERAL_PAGE_ZONE=1")}));
    EXPECT_EQ(child.Wait(), 0);
  }
}

}  // namespace q3x::meeting_general_scene_test
