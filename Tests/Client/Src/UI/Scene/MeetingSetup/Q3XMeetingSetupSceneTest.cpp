// The meeting setup scene in a real window under Xvfb and openbox, made by
// its factory over the joined client configuration of a private HOME, with
// a device controller that notes what the view reports: the guest's name
// (required, trimmed, stored and offered again), the signed-in form, the
// meeting link's nickname, the device rows (order, default items, choices,
// volumes without echo, tests, camera message), the layout thresholds and
// the attach and release of the devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFmxSceneViewImpl.h"
#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/Media/Device/Q3XDeviceManagerIntf.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XRecordingDeviceController.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::meeting_setup_scene_test {

namespace drv = ui::test;
using TLog = std::vector<std::string>;

class MeetingSetupSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    TQ3XPathManager::ConfigDir = Home.File(".config/vexloclient");
    Home.Write(".config/vexloclient/.keep", "");
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    Home.Write("cfg/.keep", "");
    ClearClientConfig();
    Ptr<IQ3XIniConfig> ini =
        MakeAs<IQ3XIniConfig, TQ3XIniConfig>(Home.File("cfg/config.ini"), Home.File("cfg/master.ini"));
    CreateClientConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Home.File("cfg/Config.xml"),
                       GetConvertDir(), CreateProxySettingsCache(), ini);
    ASSERT_TRUE(ClientConfig());
  }
  void TearDown() override {
    Close();
    if (TQ3XApplicationParams* params = GetApplicationParams()) params->Empty();
    ui::Form::HideAll();
    ProcessMainThreadQueue();
    ClearClientConfig();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
    TQ3XPathManager::ConfigDir = FOldConfigDir;
  }

  // The scene for a guest or a signed-in join, as its factory makes it,
  // shown in a window of AWidth x AHeight and activated.
  void Open(bool AGuest, int AWidth = 1024, int AHeight = 707) {
    Infos = MakeAs<IQ3XMeetingConnectInfos, TQ3XJsonMeetingConnectInfos>();
    Infos->SetIsAnonymous(AGuest);
    auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    context->AddContextObject(cCtxIniConfig, IInterfacePtr(ClientConfig()));
    context->AddContextObject(cCtxOSUITools, IInterfacePtr(MakeAs<IQ3XOSUITools, TQ3XOSUITools>()));
    context->AddContextObject(cCtxAudioVideoConfig, IInterfacePtr(Devices));
    auto model = MakeAs<IQ3XMeetingSetupSceneInfos, TQ3XMeetingSetupSceneInfos>(
        CreateConnectInfos(), Infos, nullptr, [this](const Ptr<IQ3XMeetingSetupController>& AController) {
          Confirmed.push_back(AController->GetConfirmFullname());
        });
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, AWidth, AHeight);
    Controller = Make<TQ3XMeetingSetupFactory>(context)->CreateScene(IInterfacePtr(model),
                                                                     Ptr<IQ3XStageController>(Stage));
    ASSERT_TRUE(Controller);
    View = dynamic_cast<TQ3XMeetingSetupFmxSceneView*>(
        Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    Controller->Activate();
    ASSERT_TRUE(drv::PumpUntil([&] { return View->Background->width() == float(AWidth); }));
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  void Close() {
    if (!Controller) return;
    Controller->Deactivate();
    FinalizeIntf(Controller);
    Controller = nullptr;
    View = nullptr;
    if (FForm) FForm->hide();
    FForm.reset();
    ProcessMainThreadQueue();
  }
  Ptr<IQ3XMeetingSetupController> SetupScene() { return Query<IQ3XMeetingSetupController>(Controller); }
  // Types AName into the name field and presses the join button.
  void Join(const std::string& AName) {
    View->nicknameEdit->setText(AName);
    View->OkButton->doClick();
    EXPECT_FALSE(View->OkButton->enabled()) << "off until the answer";
    // The confirmation waits for the main thread's queue.
    ASSERT_TRUE(drv::PumpUntil([&] {
      ProcessMainThreadQueue();
      return View->OkButton->enabled() || !Confirmed.empty();
    }));
  }
  // The joined configuration keeps the interface options in config.ini.
  std::string StoredConfig() {
    const std::string file = Home.File("cfg/config.ini");
    return std::filesystem::exists(file) ? ReadWholeFile(file) : std::string();
  }

  test::TTempDir Home;
  test::TEnvGuard HomeEnv{"HOME", Home.Path().c_str()};
  std::string FOldProgramDir = TQ3XPathManager::ProgramFullDir;
  std::string FOldConfigDir = TQ3XPathManager::ConfigDir;
  TStringsModule Strings;
  Ptr<test::TRecordingDeviceController> Devices = Make<test::TRecordingDeviceController>();
  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  Ptr<IQ3XMeetingConnectInfos> Infos;
  TLog Confirmed;
  Ptr<IQ3XSceneController> Controller;
  TQ3XMeetingSetupFmxSceneView* View = nullptr;
  std::unique_ptr<ui::Form> FForm;
};

// Blanks only are refused with the message and the button comes back; a
// name between blanks goes to the join trimmed, is stored, and the next
// guest join offers it.
TEST_F(MeetingSetupSceneTest, GuestNameIsRequiredTrimmedStoredAndOfferedNextTime) {
  Open(true);
  EXPECT_TRUE(View->pseudoLayout->visible());
  EXPECT_FALSE(View->wizardLayout->visible());
  EXPECT_EQ(View->nicknameEdit->maxLength(), 100);
  Join("   ");
  EXPECT_TRUE(Confirmed.empty());
  EXPECT_EQ(View->Errorlabel->text(), "You must enter your fullname.");
  EXPECT_TRUE(View->OkButton->enabled());
  EXPECT_EQ(ClientConfig()->GetMeetingSetupFullname(), "");

  Join("  Ann  ");
  EXPECT_EQ(Confirmed, TLog{"Ann"});
  EXPECT_EQ(Infos->GetFullname(), "Ann");
  EXPECT_EQ(View->Errorlabel->text(), "");
  EXPECT_NE(StoredConfig().find("Ann"), std::string::npos);
  EXPECT_EQ(ClientConfig()->GetMeetingSetupFullname(), "Ann");
  Close();

  Open(true);
  EXPECT_EQ(View->nicknameEdit->text(), "Ann");
  // A name the user typed is not overwritten by the stored one.
  View->nicknameEdit->setText("Bea");
  View->ShowPseudo(true, "Ann");
  EXPECT_EQ(View->nicknameEdit->text(), "Bea");
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-setup-guest"));
}

// A signed-in user joins with an empty name and nothing is stored; the
// stored "don't show" starts ticked and its change is only kept by the
// controller for the opener.
TEST_F(MeetingSetupSceneTest, SignedInJoinNeedsNoNameAndKeepsTheWizardChoiceForTheOpener) {
  ClientConfig()->SetDontShowMeetingWizard(true);
  ClientConfig()->TrySave();
  const std::string stored = StoredConfig();
  Open(false);
  EXPECT_FALSE(View->pseudoLayout->visible());
  EXPECT_TRUE(View->wizardLayout->visible());
  EXPECT_TRUE(View->CheckBoxWizard->isChecked());
  EXPECT_FALSE(SetupScene()->GetShowMeetingWizard());
  View->CheckBoxWizard->setChecked(false);
  EXPECT_TRUE(SetupScene()->GetShowMeetingWizard());
  Join("");
  EXPECT_EQ(Confirmed, TLog{""});
  EXPECT_EQ(Infos->GetFullname(), "");
  EXPECT_EQ(StoredConfig(), stored);
}

// The meeting link's nickname confirms during the scene's creation.
TEST_F(MeetingSetupSceneTest, LinkNicknameConfirmsWithoutTheUser) {
  GetApplicationParams()->FillIn("", "", "", TQ3XSecureString(), "", "", "", "", " Zoé ", wlEn);
  Open(true);
  EXPECT_EQ(Confirmed, TLog{"Zoé"});
  EXPECT_EQ(Infos->GetFullname(), "Zoé");
  EXPECT_EQ(ClientConfig()->GetMeetingSetupFullname(), "Zoé");
}

// A link's nickname is held to the name box's length, cut between
// characters.
TEST_F(MeetingSetupSceneTest, ALinksLongNicknameIsCutToTheNameBoxsLength) {
  std::string name;
  for (int i = 0; i < 300; ++i) name += "\xC3\xA9";
  GetApplicationParams()->FillIn("", "", "", TQ3XSecureString(), "", "", "", "", " " + name, wlEn);
  Open(true);
  const std::string kept = name.substr(0, 200);
  EXPECT_EQ(Confirmed, TLog{kept});
  EXPECT_EQ(ClientConfig()->GetMeetingSetupFullname(), kept);
}

// The lists arrive unsorted; default devices come first with their
// description, a name is shown as text; choices from code do not call the
// controller back, the user's do.
TEST_F(MeetingSetupSceneTest, DeviceRowsListSortedAndReportOnlyTheUsersChoices) {
  Devices->Microphones = {"Mic B", "default_Mic A", "<b>x</b>", "DEFAULT: Headset", "Mic A"};
  Devices->Speakers = {"Beta", "Alpha"};
  Open(false);
  EXPECT_EQ(Devices->Take(), (TLog{"AttachViews", "Meters on"}));
  EXPECT_EQ(View->MicroNames(), (TLog{"DEFAULT: Headset", "default_Mic A", "<b>x</b>", "Mic A", "Mic B"}));
  struct TItem {
    int Index;
    std::string Text, Description, Label;
  };
  for (const TItem& c :
       std::vector<TItem>{{0, "Use system default device (Headset)", "Use system default device", "Headset"},
                          {1, "Use system default device (Mic A)", "Use system default device", "Mic A"},
                          {2, "<b>x</b>", "", "<b>x</b>"},
                          {4, "Mic B", "", "Mic B"}}) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(View->MicroComboBox->itemText(c.Index), c.Text);
    const TQ3XDeviceItemText item = View->DeviceItemText(View->MicroComboBox, c.Index);
    EXPECT_EQ(item.Description, c.Description);
    EXPECT_EQ(item.Label, c.Label);
  }
  EXPECT_EQ(View->GetSelectedDeviceName(View->MicroComboBox), "Mic A");
  EXPECT_EQ(View->GetSelectedDeviceName(View->SpeakerComboBox), "Alpha");
  EXPECT_EQ(View->GetSelectedDeviceName(View->WebcamComboBox), "Camera One");
  EXPECT_TRUE(View->chkMicro->isChecked());
  EXPECT_FALSE(View->chkCamera->isChecked());

  View->SpeakerComboBox->setItemIndex(1);
  View->MicroComboBox->setItemIndex(0);
  View->chkCamera->setChecked(true);
  EXPECT_EQ(Devices->Take(), (TLog{"SelectPlaybackDevice Beta", "SelectRecordingDevice DEFAULT: Headset",
                                   "SetWantToSendVideo true"}));

  // A volume from the device moves the slider and goes nowhere; the wheel
  // is the user's and reports the new volume.
  View->SetRecordingVolume("DEFAULT: Headset", 40);
  View->SetPlaybackVolume("Beta", 70);
  View->SetRecordingVolume("Mic B", 10);
  EXPECT_EQ(View->MicroTrackBar->value(), 40);
  EXPECT_EQ(View->SpeakerTrackBar->value(), 70);
  EXPECT_TRUE(Devices->Take().empty());
  bool handled = false;
  View->MicroTrackBar->onMouseWheel(View->MicroTrackBar, 0, 120, handled);
  View->SpeakerTrackBar->onMouseWheel(View->SpeakerTrackBar, 0, -120, handled);
  EXPECT_EQ(Devices->Take(),
            (TLog{"RecordingVolumeChanged DEFAULT: Headset 45", "PlaybackVolumeChanged Beta 65"}));

  // The camera message takes the preview's place until another camera is chosen.
  View->DisplayWebcamMsg("The camera is busy.", elError);
  EXPECT_FALSE(View->WebcamOutputLayout->visible());
  EXPECT_TRUE(View->WebcamMsgLabel->visible());
  View->WebcamComboBox->setItemIndex(-1);
  View->WebcamComboBox->setItemIndex(0);
  EXPECT_TRUE(View->WebcamOutputLayout->visible());
  EXPECT_EQ(Devices->Take(), TLog{"SelectWebcamDevice Camera One"});

  Controller->Deactivate();
  EXPECT_EQ(Devices->Take(), (TLog{"Meters off", "ReleaseViews"}));
}

// The microphone test follows the controller's calls: the button asks to
// start, stop the recording, stop the playback; the choice that is in use
// is locked meanwhile. The speaker sample plays and stops.
TEST_F(MeetingSetupSceneTest, TestButtonsFollowTheStatesTheControllerReports) {
  Open(false);
  Devices->Take();
  View->TestMicroButton->doClick();
  View->TestRecording(4);
  EXPECT_EQ(View->RecordingTestState(), srtsRecording);
  EXPECT_FALSE(View->MicroComboBox->enabled());
  EXPECT_TRUE(View->SpeakerComboBox->enabled());
  EXPECT_EQ(View->TestMicroButton->text(), "4");
  View->TestMicroButton->doClick();
  View->TestPlaying(3);
  EXPECT_EQ(View->RecordingTestState(), srtsPlaying);
  EXPECT_FALSE(View->SpeakerComboBox->enabled());
  View->TestMicroButton->doClick();
  View->TestEnd();
  EXPECT_EQ(View->RecordingTestState(), srtsIdle);
  EXPECT_TRUE(View->MicroComboBox->enabled());
  EXPECT_TRUE(View->SpeakerComboBox->enabled());
  View->TestSpeakerButton->doClick();
  View->TestPlaybackPlaying();
  EXPECT_FALSE(View->SpeakerComboBox->enabled());
  View->TestSpeakerButton->doClick();
  View->TestPlaybackEnd();
  EXPECT_TRUE(View->SpeakerComboBox->enabled());
  EXPECT_EQ(Devices->Take(), (TLog{"StartRecordingTest Mic A", "StopRecordingTest",
                                   "StopRecordingPlaybackTest", "PlaySample Alpha", "StopSample Alpha"}));
  // The preview's double click flips the expert mode.
  const bool debug = VideoDebugMode();
  View->WebcamOutputPanel->onDblClick(View->WebcamOutputPanel);
  EXPECT_NE(VideoDebugMode(), debug);
  SetVideoDebugMode(debug);
}

// The column keeps 400 on a wide frame and the frame's width less 20 on a
// narrow one; the scroll box is 640 high from 660 on, else 40 less than
// its layout; the preview is 16:9 at the row's height.
TEST_F(MeetingSetupSceneTest, ColumnAndPreviewFollowTheFrame) {
  Open(true, 1024, 707);
  EXPECT_EQ(View->CenterLayout->width(), 400);
  EXPECT_FLOAT_EQ(View->WebcamOutputPanel->width(), 1.77f * 225);
  Close();
  Open(true, 360, 707);
  EXPECT_EQ(View->CenterLayout->width(), 340);
  View->VertLayout->setAlign(ui::Align::None);
  View->VertLayout->setHeight(659);
  View->VertLayoutResize();
  EXPECT_EQ(View->VertScrollBox->height(), 619);
  View->VertLayout->setHeight(700);
  View->VertLayoutResize();
  EXPECT_EQ(View->VertScrollBox->height(), 640);
}

// The scene over the program's own device objects: the test's PulseAudio
// daemon (null sinks and a sine source) and a synthetic camera. The lists
// are the daemon's, a speaker chosen by the user becomes the configured
// one, the preview shows the camera's picture, and once the scene is gone
// the camera is read no more.
class MeetingSetupRealDevicesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::TestPulseAudio().Running());
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    InitializeVideoRendererUnit();
    ReleaseVoiceEngine();
    SetVoiceEngineApplicationContext(nullptr);
    FillClientApplicationContext(Ptr<IQ3XApplicationContext>(Context), std::nullopt);
    InitClientApplicationContextAudio(Ptr<IQ3XApplicationContext>(Context));
  }
  void TearDown() override {
    if (Controller) {
      Controller->Deactivate();
      FinalizeIntf(Controller);
      Controller = nullptr;
    }
    if (FForm) FForm->hide();
    FForm.reset();
    ProcessMainThreadQueue();
    ReleaseClientApplicationContextAudio(Ptr<IQ3XApplicationContext>(Context));
    FinalizeIntf(Context->GetContextObjectIntf(cCtxQMDSComMgr));
    FinalizeIntf(Context->GetContextObjectIntf(cCtxPassiveRemoteRoom));
    Context->Clear();
    ClearClientConfig();
    SetConnectInfos(nullptr);
    TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
    ReleaseVoiceEngine();
  }
  Ptr<IQ3XDeviceManager> Manager() {
    return Query<IQ3XDeviceManager>(Context->GetContextObjectIntf(cCtxDeviceManager));
  }

  // The camera preview's blur filter makes the process-wide blur engine;
  // it goes after the members below.
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Dir;
  test::TEnvGuard Cameras{"VEXLO_CAMERA_LIST",
                          Dir.Write("cameras.txt", "camera cam0 Synthetic\ncap 640x480@30\n").c_str()};
  TStringsModule Strings;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  Ptr<IQ3XSceneController> Controller;
  std::unique_ptr<ui::Form> FForm;
};

TEST_F(MeetingSetupRealDevicesTest, ListsComeFromTheDaemonAndThePreviewShowsTheCamera) {
  auto infos = MakeAs<IQ3XMeetingConnectInfos, TQ3XJsonMeetingConnectInfos>();
  infos->SetIsAnonymous(true);
  auto model = MakeAs<IQ3XMeetingSetupSceneInfos, TQ3XMeetingSetupSceneInfos>(CreateConnectInfos(), infos,
                                                                              nullptr, nullptr);
  FForm = std::make_unique<ui::Form>();
  FForm->setBounds(40, 40, 1024, 707);
  Controller = Make<TQ3XMeetingSetupFactory>(Ptr<IQ3XApplicationContext>(Context))
                   ->CreateScene(IInterfacePtr(model), Ptr<IQ3XStageController>(Stage));
  ASSERT_TRUE(Controller);
  auto* view =
      dynamic_cast<TQ3XMeetingSetupFmxSceneView*>(Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
  ASSERT_NE(view, nullptr);
  view->GetFmxScene()->setParent(FForm.get());
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  Controller->Activate();

  // The daemon's sinks are the speakers; what the device layer lists is
  // shown, default entries first.
  const std::vector<std::string>& speakers = view->SpeakerNames();
  ASSERT_GE(speakers.size(), 2u);
  bool others = false;
  for (const std::string& name : speakers) {
    if (!IsDefaultDeviceName(name)) others = true;
    EXPECT_FALSE(others && IsDefaultDeviceName(name)) << name;
  }
  EXPECT_FALSE(view->MicroNames().empty());
  const std::string chosen = view->GetSelectedDeviceName(view->SpeakerComboBox);
  int other = -1;
  for (int i = 0; i < int(speakers.size()); ++i)
    if (speakers[size_t(i)] != chosen && !IsDefaultDeviceName(speakers[size_t(i)])) other = i;
  ASSERT_GE(other, 0);
  view->SpeakerComboBox->setItemIndex(other);
  EXPECT_EQ(ClientConfig()->GetAudioVideoSettings()->GetSpeakerDevice(), speakers[size_t(other)]);

  // The synthetic camera's pattern in the preview panel.
  EXPECT_EQ(view->GetSelectedDeviceName(view->WebcamComboBox), "Synthetic");
  Ptr<IQ3XDeviceVideo> camera = Manager()->GetVideoDevice("Synthetic");
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(drv::PumpUntil([&] { return camera->GetVideoRenderer() != nullptr; }, 10000));
  ui::Bitmap shot;
  std::set<ui::AlphaColor> row;
  ASSERT_TRUE(drv::PumpUntil(
      [&] {
        row.clear();
        if (!drv::WaitFrame(*FForm) || !drv::SaveShot(*FForm, "meeting-setup-live-preview", &shot))
          return false;
        // The preview is the column's first row, below the top padding.
        const int y = 20 + 225 / 2;
        for (int x = 0; x < 1024; x += 4) row.insert(shot.pixel(x, y));
        return row.size() > 40;
      },
      15000))
      << row.size() << " colours along the preview's middle row";

  // Gone: the camera has no preview left and no view is driven.
  Controller->Deactivate();
  FinalizeIntf(Controller);
  Controller = nullptr;
  EXPECT_EQ(camera->GetVideoRenderer(), nullptr);
}

}  // namespace q3x::meeting_setup_scene_test
