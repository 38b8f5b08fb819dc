// The settings scene in a real window under Xvfb and openbox, made by its
// factory over the joined client configuration of a private HOME: each
// choice stored at once and shown again by a new scene, the autostart
// entry, the kiosk switch, the manual proxy checks and the stored proxy
// password, the signed-in form without proxy, the account deletion against
// the management-server fixture over TLS, the system information report
// revealed through xdg-open, and the arrangement at the width thresholds
// (with a shot of each tab and of the single column).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsControllerImpl.h"
#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFactoryImpl.h"
#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFmxSceneViewImpl.h"
#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/Media/Device/Q3XDeviceManagerIntf.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileUtils.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Logging/Q3XBugReport.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XRecordingDeviceController.h"
#include "Support/Q3XShownTexts.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::settings_scene_test {

namespace drv = ui::test;
using TLog = std::vector<std::string>;

constexpr const char* kLogin = "ann@vexlo.test";

class TRecordingStage final : public test::TTestStageController {
 public:
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    Calls.push_back("PushScene " + AName);
    Model = AModel;
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopScene() override {
    Calls.push_back("PopScene");
    return nullptr;
  }
  TLog Calls;
  IInterfacePtr Model;
};

class TManagingTokens final : public TInterfacedObject, public IQ3XTokenManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTokenManager)
  void StartManage(const IQ3XUserTokenPtr&, bool, bool, TQ3XTokenManagerUpdateCallBack) override {}
  void StopManage() override {}
  bool IsManaging() override { return true; }
};

class TOneServiceFactory final : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  explicit TOneServiceFactory(Ptr<IQ3XAsyncService> AService) : FService(std::move(AService)) {}
  Ptr<IQ3XAsyncService> CreateAsyncService() override { return FService; }

 private:
  Ptr<IQ3XAsyncService> FService;
};

class TDirectRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

class TBusRecorder final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    Channels.push_back(AChannel + (APayLoad ? " with payload" : ""));
  }
  TLog Channels;
};

// Writes the system information report into a file of the test's folder.
class TReportWriter final : public TQ3XBugReportCommon {
 public:
  explicit TReportWriter(std::string AFile) : FFile(std::move(AFile)) {}
  std::string MailSystemInfo() override {
    std::ofstream(FFile) << "system info\n";
    return FFile;
  }

 private:
  std::string FFile;
};

class TTheme final : public TInterfacedObject, public IQ3XTheme {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTheme)
  explicit TTheme(std::string AName) : FName(std::move(AName)) {}
  std::string GetName() override { return FName; }
  std::string GetColorShemePath() override { return "/themes/" + FName; }

 private:
  std::string FName;
};

class TThemes final : public TInterfacedObject, public IQ3XThemeSwitch {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThemeSwitch)
  std::string GetColorShemeParentPath() override { return "/themes"; }
  int32_t GetItemsCount() override { return int32_t(Items.size()); }
  Ptr<IQ3XTheme> GetItem(int32_t AIndex) override { return Items.at(AIndex); }
  Ptr<IQ3XTheme> GetSelected() override { return Selected; }
  void SetSelected(const Ptr<IQ3XTheme>& ATheme) override { Selected = ATheme; }
  void AddListener(const Ptr<IQ3XThemeListener>&) override { ++Listeners; }
  void RemoveListener(const Ptr<IQ3XThemeListener>&) override { --Listeners; }
  std::vector<Ptr<IQ3XTheme>> Items;
  Ptr<IQ3XTheme> Selected;
  int Listeners = 0;
};

class SettingsSceneTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Settings Test", "settings"); }
  static void TearDownTestSuite() { delete Tls; }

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
    Infos = CreateConnectInfos();
    Infos->SetQMDSAddress(Server->Url("/meet/"));
    Infos->SetLogin(kLogin);
  }
  void TearDown() override {
    Close();
    ui::Form::HideAll();
    FForm.reset();
    ProcessMainThreadQueue();
    SetBugReport(FOldReport);
    ClearClientConfig();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
    TQ3XPathManager::ConfigDir = FOldConfigDir;
  }

  // The joined configuration over the private folder, config.ini holding
  // AIniText when it is given.
  void StartConfig(const std::string& AIniText = {}) {
    if (!AIniText.empty()) Home.Write("cfg/config.ini", AIniText);
    Home.Write("cfg/.keep", "");
    ClearClientConfig();
    Ptr<IQ3XIniConfig> ini =
        MakeAs<IQ3XIniConfig, TQ3XIniConfig>(Home.File("cfg/config.ini"), Home.File("cfg/master.ini"));
    CreateClientConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Home.File("cfg/Config.xml"),
                       GetConvertDir(), CreateProxySettingsCache(), ini);
    ASSERT_TRUE(ClientConfig());
  }
  std::string IniText() { return ReadWholeFile(Home.File("cfg/config.ini")); }

  Ptr<IQ3XAsyncService> UserService() {
    return MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncUserServiceRESTFactoryImpl>(
               CreateProxySettingsCache(), MakeAs<IQ3XProxySettingsRetrieverFactory, TDirectRetrievers>())
        ->CreateAsyncService();
  }

  // The scene as its factory makes it, shown in a window of AWidth × 760.
  void Open(bool AConnected, float AWidth = 1000) {
    if (!ClientConfig()) StartConfig();
    auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    context->AddContextObject(cCtxIniConfig, IInterfacePtr(ClientConfig()));
    context->AddContextObject(cCtxConnectInfos, IInterfacePtr(Infos));
    context->AddContextObject(cCtxAudioVideoConfig, IInterfacePtr(Devices));
    if (AConnected) context->AddContextObject(cCtxTokenManager, IInterfacePtr(Make<TManagingTokens>()));
    if (Themes) context->AddContextObject("ThemeSwitch", IInterfacePtr(Themes));
    auto factory = Make<TQ3XSettingsFactory>(
        context, MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(UserService()));
    Controller = factory->CreateScene(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(AConnected)),
                                      Ptr<IQ3XStageController>(Stage));
    ASSERT_TRUE(Controller);
    View = dynamic_cast<TQ3XSettingsFmxSceneView*>(Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, int(AWidth), 760);
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    Controller->Activate();
    ASSERT_TRUE(Laid([&] { return View->Background->width() == AWidth; }));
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
  // Pumps until ADone holds and no layout pass is waiting.
  bool Laid(const std::function<bool()>& ADone = [] { return true; }) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone() && !View->LayoutPending() && !View->ProxyReportPending();
        },
        20000);
  }
  // The window itself AWidth wide, laid out and drawn.
  void Resize(int AWidth) {
    FForm->setBounds(40, 40, AWidth, 760);
    ASSERT_TRUE(Laid([&] {
      GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(FForm->gtkWindow()));
      return window && gdk_window_get_width(window) == AWidth && View->Background->width() == float(AWidth);
    }));
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  void Shot(const char* AName) {
    ASSERT_TRUE(Laid());
    ASSERT_TRUE(drv::WaitFrame(*FForm));
    ASSERT_TRUE(drv::SaveShot(*FForm, AName));
  }
  // The message box shown over the view, or null.
  ui::StyledControl* Dialog() {
    for (ui::Object* child : View->Background->children())
      if (auto* box = dynamic_cast<ui::StyledControl*>(child))
        if (box->findStyleResource<ui::Label>("DialogMsg")) return box;
    return nullptr;
  }
  std::string DialogText() {
    ui::StyledControl* box = Dialog();
    return box ? box->findStyleResource<ui::Label>("DialogMsg")->text() : std::string("<none>");
  }
  void Answer(TQ3XMessageButton AButton) {
    ui::StyledControl* box = Dialog();
    ASSERT_NE(box, nullptr);
    auto* button = drv::Find<ui::Button>(*box, "DialogButton" + std::to_string(int(AButton)));
    ASSERT_NE(button, nullptr);
    button->doClick();
    ASSERT_TRUE(drv::PumpUntil([&] {
      ProcessMainThreadQueue();
      return Dialog() == nullptr;
    }));
  }
  // Whether AControl is placed inside the current column layouts.
  bool Placed(ui::Control* AControl) {
    for (ui::Object* o = AControl->parent(); o; o = o->parent())
      if (o == View->LeftSide() || (View->RightSide() && o == View->RightSide())) return AControl->visible();
    return false;
  }
  void Type(ui::Edit* AEdit, const std::string& AText) {
    AEdit->setText(AText);
    ASSERT_TRUE(Laid());
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  // The media tab's camera preview makes the process-wide blur engine; it
  // goes after the members below.
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Home;
  test::TEnvGuard HomeEnv{"HOME", Home.Path().c_str()};
  std::string FOldProgramDir = TQ3XPathManager::ProgramFullDir;
  std::string FOldConfigDir = TQ3XPathManager::ConfigDir;
  Ptr<IQ3XBugReport> FOldReport = BugReport();
  TStringsModule Strings;
  std::unique_ptr<test::THttpFixture> Server =
      std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<test::TRecordingDeviceController> Devices = Make<test::TRecordingDeviceController>();
  Ptr<TRecordingStage> Stage = Make<TRecordingStage>();
  Ptr<TThemes> Themes;
  Ptr<IQ3XSceneController> Controller;
  TQ3XSettingsFmxSceneView* View = nullptr;
  std::unique_ptr<ui::Form> FForm;
};

// Every choice of the System and Media tabs rewrites the configuration file
// at once, and a new scene shows what was chosen; the start-at-login choice
// writes and removes the autostart entry and no configuration key.
TEST_F(SettingsSceneTest, EachChoiceIsStoredAtOnceAndShownByTheNextScene) {
  Open(false);
  const struct {
    const char* What;
    std::function<void()> Change;
  } changes[] = {
      {"mute", [&] { View->MuteNotificationsCombobox->setItemIndex(2); }},
      {"toolbar", [&] { View->ToolbarCheckBox->setChecked(true); }},
      {"audio only", [&] { View->AudioOnlyCheckBox->setChecked(true); }},
      {"wizard", [&] { View->WizardCheckbox->setChecked(!View->WizardCheckbox->isChecked()); }},
      {"language", [&] { View->LanguageComboBox->setItemIndex(1); }},
  };
  ASSERT_TRUE(View->WizardCheckbox->isChecked());  // the don't-show flag is off at first
  for (const auto& c : changes) {
    const std::string before = IniText();
    c.Change();
    EXPECT_NE(IniText(), before) << c.What;
  }
  EXPECT_EQ(ClientConfig()->GetLanguage(), 1);
  EXPECT_EQ(GetLanguage(), wlFr);
  EXPECT_TRUE(ClientConfig()->GetDontShowMeetingWizard());
  // The version line follows the language and names the system.
  EXPECT_EQ(View->VersionInf->lines().at(0), GetProgramVersion().ToString(true) + "_Linux");
  SetLanguage(wlEn);

  const std::string entry = Home.File(".config/autostart/vexlo-vexloclient.desktop");
  const std::string before = IniText();
  View->StartupCheckBox->setChecked(true);
  EXPECT_TRUE(FileExists(entry));
  View->StartupCheckBox->setChecked(false);
  EXPECT_FALSE(FileExists(entry));
  EXPECT_EQ(IniText(), before);

  Close();
  Open(false);
  EXPECT_EQ(View->MuteNotificationsCombobox->itemIndex(), 2);
  EXPECT_EQ(View->MuteNotificationsCombobox->itemText(2), "Always");
  EXPECT_TRUE(View->ToolbarCheckBox->isChecked());
  EXPECT_TRUE(View->AudioOnlyCheckBox->isChecked());
  EXPECT_FALSE(View->WizardCheckbox->isChecked());
  EXPECT_EQ(View->LanguageComboBox->itemIndex(), 1);
  EXPECT_FALSE(View->StartupCheckBox->isChecked());
}

// In French the scene shows no English text that has a translation, the
// privacy choices included, on the Media and System tabs.
TEST_F(SettingsSceneTest, FrenchShowsNoEnglishTextThatHasATranslation) {
  Open(false);
  SetLanguage(wlFr);
  ASSERT_TRUE(Laid());
  std::map<std::string, std::string> translations = test::TableTranslations(wlFr);
  std::vector<const ui::Object*> stack{View};
  while (!stack.empty()) {
    const ui::Object* o = stack.back();
    stack.pop_back();
    const std::string english = SettingsFormText(o->name(), wlEn), french = SettingsFormText(o->name(), wlFr);
    if (!english.empty() && french != english) translations[english] = french;
    for (const ui::Object* child : o->children()) stack.push_back(child);
  }
  for (ui::RadioButton* tab : {View->MediaTab, View->GeneralTab}) {
    SCOPED_TRACE(tab->name());
    tab->setChecked(true);
    ASSERT_TRUE(Laid());
    std::vector<std::string> shown;
    test::CollectShownTexts(*View, shown);
    EXPECT_EQ(test::EnglishWithTranslation(shown, translations), std::vector<std::string>{});
  }
  EXPECT_EQ(View->PrivacyWebcamCheckbox->text(), "Allumer la caméra quand vous rejoignez une réunion");
  EXPECT_EQ(View->PrivacyMicroCheckbox->text(), "Allumer le micro quand vous rejoignez une réunion");
  Shot("settings-french");
  SetLanguage(wlEn);
  ASSERT_TRUE(Laid());
  EXPECT_EQ(View->PrivacyWebcamCheckbox->text(), "Turn camera on when you join a meeting");
  EXPECT_EQ(View->PrivacyMicroCheckbox->text(), "Turn microphone on when you join a meeting");
}

TEST_F(SettingsSceneTest, KioskSwitchHidesTheStartAtLoginRow) {
  StartConfig("[Kiosk mode]\nDisableLaunchOnStartupOption=true\n");
  Open(false, 700);
  EXPECT_FALSE(Placed(View->StartupCheckBox));
  EXPECT_TRUE(Placed(View->ToolbarCheckBox));
  Close();
  StartConfig("[Kiosk mode]\nDisableLaunchOnStartupOption=false\n");
  Open(false, 700);
  EXPECT_TRUE(Placed(View->StartupCheckBox));
}

// Before sign-in: the manual proxy fields are checked as they are typed and
// stored even when invalid, the error text telling the user.
TEST_F(SettingsSceneTest, ManualProxyFieldsAreCheckedAndStoredAsTyped) {
  Open(false);
  ASSERT_TRUE(Placed(View->DisableProxyRadioButton));
  EXPECT_FALSE(View->ManualProxyRadioButton->isChecked());
  EXPECT_FALSE(Placed(View->ProxyHostTextbox));
  View->ManualProxyRadioButton->setChecked(true);
  ASSERT_TRUE(Laid());
  Ptr<IQ3XProxySettings> proxy = ClientConfig()->GetProxySettings();
  EXPECT_TRUE(proxy->GetActive());
  EXPECT_FALSE(proxy->GetUseSystemProxySettings());
  EXPECT_TRUE(Placed(View->ProxyHostTextbox));
  // The stored host is empty: the address error shows at once.
  EXPECT_EQ(View->ProxySettingsErrorLabel->text(), "The address you entered seems to be invalid.");

  const struct {
    const char* Host;
    const char* Port;
    const char* Error;
    int32_t StoredPort;
  } cases[] = {
      {"proxy", "70000", "The port you entered seems to be invalid.", 70000},
      {"a..b", "8080", "The address you entered seems to be invalid.", 8080},
      {"proxy", "80a", "The port you entered seems to be invalid.", 0},
      {"proxy", "65535", "", 65535},
  };
  for (const auto& c : cases) {
    View->ProxyHostTextbox->setText(c.Host);
    View->ProxyPortTextbox->setText(c.Port);
    // The two edits of one burst give one report.
    EXPECT_TRUE(View->ProxyReportPending());
    ASSERT_TRUE(Laid());
    EXPECT_EQ(View->ProxySettingsErrorLabel->text(), c.Error) << c.Host << ":" << c.Port;
    EXPECT_EQ(Placed(View->ProxySettingsErrorLabel), *c.Error != 0) << c.Host << ":" << c.Port;
    EXPECT_EQ(proxy->GetProxy(), c.Host);
    EXPECT_EQ(proxy->GetPort(), c.StoredPort);
  }
  Close();
  // A new scene shows the stored manual proxy.
  Open(false);
  EXPECT_TRUE(View->ManualProxyRadioButton->isChecked());
  EXPECT_EQ(View->ProxyHostTextbox->text(), "proxy");
  EXPECT_EQ(View->ProxyPortTextbox->text(), "65535");
  EXPECT_EQ(View->ProxySettingsErrorLabel->text(), "");
}

// A manual proxy typed in the scene carries the next pre-login request made
// as the program makes them (the retriever reads the configuration's proxy
// settings); a user name with a line break adds no line to the proxy's
// request.
TEST_F(SettingsSceneTest, ManualProxyCarriesTheNextPreLoginRequest) {
  test::TProxyPeer proxy(test::TProxyPeer::TKind::TinyproxyBasic, "bob", "s3cret-pw", "", {Server->Port()});
  ASSERT_TRUE(proxy.Ok());
  Server->Route("GET", "/meet/services/json/users/me",
                {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, R"({"email":"via"})")});
  Open(false);
  View->ManualProxyRadioButton->setChecked(true);
  ASSERT_TRUE(Laid());
  Type(View->ProxyHostTextbox, "127.0.0.1");
  Type(View->ProxyPortTextbox, std::to_string(proxy.Port()));
  Type(View->ProxyUserEdit, "bob");
  Type(View->ProxyPwdEdit, "s3cret-pw");
  EXPECT_EQ(View->ProxySettingsErrorLabel->text(), "");
  const std::string tunnel = "CONNECT localhost:" + std::to_string(Server->Port());
  auto request = [&] {
    const Ptr<IQ3XAsyncService> service =
        MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncUserServiceRESTFactoryImpl>(
            CreateProxySettingsCache(), CreateProxySettingsRetrieverFactory(
                                            ClientConfig()->GetProxySettings(), CreateProxySettingsCache()))
            ->CreateAsyncService();
    const Ptr<IQ3XAsyncUserServiceREST> user = Query<IQ3XAsyncUserServiceREST>(service);
    user->Setup(Infos, nullptr, KAsyncRESTServerURI);
    bool answered = false;
    user->GetMyInformation(nullptr, nullptr)->Start(closure::IQ3XObserver([&](const IInterfacePtr&) {
      answered = true;
    }));
    EXPECT_TRUE(drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return answered;
        },
        20000));
  };
  request();
  EXPECT_TRUE(drv::PumpUntil([&] { return proxy.AccessLog().find(tunnel) != std::string::npos; }, 10000))
      << proxy.AccessLog();
  Type(View->ProxyUserEdit, "bob\r\nX-Injected: 1");
  request();
  drv::Pump(200);
  EXPECT_EQ(proxy.AccessLog().find("Injected"), std::string::npos) << proxy.AccessLog();
}

// The stored proxy password never comes back into the field, an edit of
// another field leaves it as stored, and only a typed one replaces it.
TEST_F(SettingsSceneTest, StoredProxyPasswordStaysInTheStore) {
  StartConfig();
  Ptr<IQ3XProxySettings> proxy = ClientConfig()->GetProxySettings();
  proxy->SetActive(true);
  proxy->SetProxy("proxy.test");
  proxy->SetPort(3128);
  proxy->SetLogin("bob");
  proxy->SetPassword(TQ3XSecureString("st0red-Pw"));
  Open(false);
  EXPECT_TRUE(View->ManualProxyRadioButton->isChecked());
  EXPECT_EQ(View->ProxyUserEdit->text(), "bob");
  EXPECT_EQ(View->ProxyPwdEdit->text(), "");
  Type(View->ProxyUserEdit, "bob2");
  EXPECT_EQ(proxy->GetLogin(), "bob2");
  EXPECT_TRUE(proxy->GetPassword() == "st0red-Pw");
  // Closing reports the fields once more, still without the password.
  View->OkButton->doClick();
  EXPECT_TRUE(proxy->GetPassword() == "st0red-Pw");
  EXPECT_EQ(Stage->Calls, (TLog{"PopScene"}));
  Close();
  Open(false);
  EXPECT_EQ(View->ProxyPwdEdit->text(), "");
  Type(View->ProxyPwdEdit, "n3w-Pw");
  EXPECT_TRUE(proxy->GetPassword() == "n3w-Pw");
}

// After sign-in: no proxy panel nor Network tab, and closing writes no
// proxy; the device panels are attached while the scene is active.
TEST_F(SettingsSceneTest, SignedInSceneOffersNoProxyAndPairsTheDevicePanels) {
  StartConfig();
  Ptr<IQ3XProxySettings> proxy = ClientConfig()->GetProxySettings();
  proxy->SetActive(true);
  proxy->SetProxy("proxy.test");
  proxy->SetPort(3128);
  ClientConfig()->TrySave();
  const std::string before = IniText();
  Open(true);
  EXPECT_FALSE(View->ProxyLayout->visible());
  EXPECT_FALSE(View->ProxyTab->visible());
  EXPECT_EQ(View->CurrentTabIndex(), 1);
  View->ActivateTab(0);
  ASSERT_TRUE(Laid());
  EXPECT_FALSE(Placed(View->ManualProxyRadioButton));
  View->OkButton->doClick();
  EXPECT_EQ(IniText(), before);
  EXPECT_EQ(proxy->GetProxy(), "proxy.test");
  EXPECT_EQ(Devices->Calls, (TLog{"AttachViews", "Meters on"}));
  EXPECT_EQ(dynamic_cast<TQ3XSettingsFmxSceneView*>(Devices->Recording.get()), View);
  Controller->Activate();
  Controller->Deactivate();
  Controller->Deactivate();
  EXPECT_EQ(Devices->Calls, (TLog{"AttachViews", "Meters on", "Meters off", "ReleaseViews"}));
  // The camera preview's double click flips the expert mode.
  const bool debug = VideoDebugMode();
  View->WebcamOutputPanel->onDblClick(View->WebcamOutputPanel);
  EXPECT_NE(VideoDebugMode(), debug);
  SetVideoDebugMode(debug);
  Ptr<IQ3XSettingsController> settings = Query<IQ3XSettingsController>(Controller);
  settings->showVirtualBackgroundSetting();
  EXPECT_EQ(Stage->Calls.back(), "PushScene settingsBackGroundScene");
  EXPECT_TRUE(Query<IQ3XBoolean>(Stage->Model)->GetValue());
}

// The Media tab's rows answer the device controller: sorted lists and
// choices from code stay quiet; the user's volume wheel (within the
// bounds), speaker, camera switch and test are reported; a camera message
// takes the preview's place; the background button opens its scene.
TEST_F(SettingsSceneTest, MediaRowsAnswerTheDeviceController) {
  Open(false);
  View->ActivateTab(1);
  ASSERT_TRUE(Laid());
  Devices->Take();
  EXPECT_EQ(View->MicroNames(), (TLog{"default_Mic A", "Mic A", "Mic B"}));
  EXPECT_EQ(View->GetSelectedDeviceName(View->MicroComboBox), "Mic A");
  EXPECT_TRUE(View->PrivacyMicroCheckbox->isChecked());
  View->SetRecordingVolume("Mic A", 97);
  View->SetPlaybackVolume("Alpha", 3);
  bool handled = false;
  View->MicroTrackBar->onMouseWheel(View->MicroTrackBar, 0, 120, handled);
  View->SpeakerTrackBar->onMouseWheel(View->SpeakerTrackBar, 0, -120, handled);
  View->SpeakerComboBox->setItemIndex(1);
  View->PrivacyWebcamCheckbox->setChecked(true);
  View->TestMicroButton->doClick();
  View->TestRecording(2);
  EXPECT_FALSE(View->MicroComboBox->enabled());
  View->TestMicroButton->doClick();
  View->TestEnd();
  EXPECT_EQ(Devices->Take(), (TLog{"RecordingVolumeChanged Mic A 100", "PlaybackVolumeChanged Alpha 0",
                                   "SelectPlaybackDevice Beta", "SetWantToSendVideo true",
                                   "StartRecordingTest Mic A", "StopRecordingTest"}));
  View->SetRecordingVolumeMeter("Mic A", 100);
  EXPECT_FLOAT_EQ(View->MicroTrackBar->coverWidth(), 0.00000666f);
  View->DisplayWebcamMsg("No camera", elError);
  ASSERT_TRUE(Laid());
  EXPECT_FALSE(View->WebcamOutputLayout->visible());
  View->ButtonVirtualBackground->doClick();
  EXPECT_EQ(Stage->Calls.back(), "PushScene settingsBackGroundScene");
}

// The password goes as typed, blanks included, in its credential form;
// 200 tells the user and, once the message is closed, logs out; 401 shows
// the failure. Neither the password nor its credential reaches the log.
TEST_F(SettingsSceneTest, AccountDeletionSendsTheCredentialOfThePasswordAsTyped) {
  const struct {
    int Status;
    const char* Shown;
    TLog Bus;
  } cases[] = {
      {200, "Account deleted.", {"Force.Logout", "User.Account.Deleted"}},
      {401, "Account deletion failed.", {}},
  };
  const std::string credential(HashPasswordScryptSha1(kLogin, TQ3XSecureString(" pw ")));
  ASSERT_EQ(credential.rfind("scryptsha1:", 0), 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Status);
    test::TLogCapture log;
    Server->Route("POST", "/meet/services/json/users/me/delete",
                  {test::THttpAnswer(c.Status, c.Status == 200 ? "OK" : "Unauthorized",
                                     {{"Content-Type", "application/json"}}, "{}")});
    auto bus = Make<TBusRecorder>();
    Ptr<IQ3XBus> appBus = TGDIComponentManager::Resolve<IQ3XBus>();
    appBus->Subscribe(Ptr<IQ3XBusReceiver>(bus), kForceLogoutChannel, false);
    appBus->Subscribe(Ptr<IQ3XBusReceiver>(bus), kUserAccountDeletedChannel, false);
    Open(true, 700);
    EXPECT_TRUE(Placed(View->DelUserBtn));
    Type(View->PwdEdit, "   ");
    EXPECT_FALSE(View->DelUserBtn->enabled());
    View->DelUserBtn->doClick();
    EXPECT_EQ(Dialog(), nullptr);
    Type(View->PwdEdit, " pw ");
    EXPECT_TRUE(View->DelUserBtn->enabled());
    View->DelUserBtn->doClick();
    EXPECT_EQ(View->PwdEdit->text(), "");
    EXPECT_EQ(DialogText(), std::string("Do you want to delete your account ") + kLogin + " ?");
    const size_t before = Server->Requests().size();
    Answer(sdButtonYes);
    ASSERT_TRUE(drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return Dialog() != nullptr;
        },
        20000));
    ASSERT_EQ(Server->Requests().size(), before + 1);
    EXPECT_EQ(Server->Requests().back().Body, R"({"password":")" + credential + R"("})");
    EXPECT_EQ(DialogText(), c.Shown);
    EXPECT_TRUE(bus->Channels.empty());
    Answer(sdButtonOK);
    EXPECT_EQ(bus->Channels, c.Bus);
    appBus->UnSubscribe(Ptr<IQ3XBusReceiver>(bus));
    for (const std::string& line : log->Texts()) {
      EXPECT_EQ(line.find(" pw "), std::string::npos) << line;
      EXPECT_EQ(line.find(credential.substr(11)), std::string::npos) << line;
    }
    Close();
  }
}

// The report is written, the button says so, and Yes opens the report's
// folder with the desktop's opener (a stand-in that writes its arguments).
TEST_F(SettingsSceneTest, SystemInfoReportIsRevealedInItsFolder) {
  const std::string args = Home.File("xdg-open.args");
  Home.Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + args + "'\n");
  std::filesystem::permissions(Home.File("bin/xdg-open"), std::filesystem::perms::owner_all);
  const std::string opener = DesktopOpenerPath();
  SetDesktopOpenerPath(Home.File("bin/xdg-open"));
  const std::string report = Home.File("reports/system info.txt");
  Home.Write("reports/.keep", "");
  SetBugReport(MakeAs<IQ3XBugReport, TReportWriter>(report));
  Open(false, 700);
  View->SystemInfoButton->doClick();
  EXPECT_EQ(View->SystemInfoButton->text(), "System info sent");
  EXPECT_EQ(DialogText(), "Do you want to reveal this log file in file explorer?");
  Answer(sdButtonYes);
  ASSERT_TRUE(drv::PumpUntil([&] { return FileExists(args) && !ReadWholeFile(args).empty(); }, 20000));
  EXPECT_EQ(ReadWholeFile(args), Home.File("reports") + "\n");
  SetDesktopOpenerPath(opener);
}

// Over the program's own device objects (the test's PulseAudio daemon with
// its null sinks and sine source, and a synthetic camera) the Media tab
// lists the daemon's devices and shows the camera's picture; once the scene
// is gone the camera has no preview left.
TEST_F(SettingsSceneTest, MediaTabShowsTheProgramsDevicesAndTheLivePreview) {
  ASSERT_TRUE(test::TestPulseAudio().Running());
  test::TTempDir cameras;
  test::TEnvGuard list{"VEXLO_CAMERA_LIST",
                       cameras.Write("cameras.txt", "camera cam0 Synthetic\ncap 640x480@30\n").c_str()};
  InitializeVideoRendererUnit();
  ReleaseVoiceEngine();
  SetVoiceEngineApplicationContext(nullptr);
  // A speaker whose name looks like markup.
  int rc = 1;
  const std::string markup = test::RunCommand(
      "pactl load-module module-null-sink sink_name=markup "
      "sink_properties=device.description=" +
          test::ShellQuote("\"<b>x</b>\""),
      &rc);
  ASSERT_EQ(rc, 0);
  auto context = Make<TQ3XApplicationContext>();
  const Ptr<IQ3XApplicationContext> ctx(context);
  FillClientApplicationContext(ctx, std::nullopt);
  InitClientApplicationContextAudio(ctx);
  Controller =
      Make<TQ3XSettingsFactory>(ctx, MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(UserService()))
          ->CreateScene(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)),
                        Ptr<IQ3XStageController>(Stage));
  ASSERT_TRUE(Controller);
  View = dynamic_cast<TQ3XSettingsFmxSceneView*>(Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
  FForm = std::make_unique<ui::Form>();
  FForm->setBounds(40, 40, 1000, 760);
  View->GetFmxScene()->setParent(FForm.get());
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  Controller->Activate();
  View->ActivateTab(1);
  ASSERT_TRUE(Laid([&] { return View->Background->width() == 1000; }));
  EXPECT_GE(View->SpeakerNames().size(), 2u);
  // The markup-like name is listed as the text it is.
  bool listed = false;
  for (int i = 0; i < View->SpeakerComboBox->count(); ++i)
    listed = listed || View->SpeakerComboBox->itemText(i) == "<b>x</b>";
  EXPECT_TRUE(listed);
  test::RunCommand("pactl unload-module " + markup);
  EXPECT_FALSE(View->MicroNames().empty());
  EXPECT_EQ(View->GetSelectedDeviceName(View->WebcamComboBox), "Synthetic");
  Ptr<IQ3XDeviceVideo> camera =
      Query<IQ3XDeviceManager>(context->GetContextObjectIntf(cCtxDeviceManager))->GetVideoDevice("Synthetic");
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(drv::PumpUntil([&] { return camera->GetVideoRenderer() != nullptr; }, 10000));
  std::set<ui::AlphaColor> row;
  ui::Bitmap shot;
  ASSERT_TRUE(drv::PumpUntil(
      [&] {
        row.clear();
        if (!drv::WaitFrame(*FForm) || !drv::SaveShot(*FForm, "settings-live-preview", &shot)) return false;
        const ui::PointF origin = View->FMXScene->localToScreen({0, 0});
        const ui::PointF at = View->WebcamOutputPanel->localToScreen({0, 0});
        const int y = int(at.y - origin.y + View->WebcamOutputPanel->height() / 2);
        for (int x = int(at.x - origin.x); x < int(at.x - origin.x + View->WebcamOutputPanel->width());
             x += 4)
          if (x >= 0 && x < 1000 && y >= 0 && y < 760) row.insert(shot.pixel(x, y));
        return row.size() > 40;
      },
      15000))
      << row.size() << " colours along the preview's middle row";
  Close();
  EXPECT_EQ(camera->GetVideoRenderer(), nullptr);
  ReleaseClientApplicationContextAudio(ctx);
  FinalizeIntf(context->GetContextObjectIntf(cCtxQMDSComMgr));
  FinalizeIntf(context->GetContextObjectIntf(cCtxPassiveRemoteRoom));
  context->Clear();
  SetConnectInfos(nullptr);
  TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
  ReleaseVoiceEngine();
}

// Below 800 one column without tabs holds every panel; from 800 on the
// tabs choose the panels and the right column takes the messages; above
// 1200 the scene is centred at 1200. The Theme tab shows only with themes.
TEST_F(SettingsSceneTest, WidthsChooseTheArrangement) {
  Themes = Make<TThemes>();
  Themes->Items = {Make<TTheme>("Dark"), Make<TTheme>("Light")};
  Open(false, 799);
  const struct {
    int Width;
    bool Compact;
    ui::Align Scene;
  } cases[] = {{799, true, ui::Align::Client},
               {800, false, ui::Align::Client},
               {1200, false, ui::Align::Client},
               {1201, false, ui::Align::HorzCenter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    Resize(c.Width);
    EXPECT_EQ(View->IsCompactLayout(), c.Compact);
    EXPECT_EQ(View->TabsetPanel->visible(), !c.Compact);
    EXPECT_EQ(View->RightSide() != nullptr, !c.Compact);
    EXPECT_EQ(View->SceneLayout->align(), c.Scene);
    if (c.Scene == ui::Align::HorzCenter) {
      EXPECT_EQ(View->SceneLayout->width(), 1200);
    }
    // One column: every panel; tabs: the Network tab's only.
    EXPECT_TRUE(Placed(View->ProxyLabel));
    EXPECT_EQ(Placed(View->AudioLabel), c.Compact);
    EXPECT_EQ(Placed(View->GeneralLabel), c.Compact);
    if (c.Width == 799) Shot("settings-compact");
  }
  EXPECT_TRUE(View->ThemeTab->visible());
  EXPECT_EQ(View->ThemeComboBox->itemText(0), "Vexlo standard");
  EXPECT_EQ(View->ThemeComboBox->itemIndex(), 0);
  const char* shots[] = {"settings-network", "settings-media", "settings-system", "settings-theme"};
  for (int tab = 0; tab < 4; ++tab) {
    View->ActivateTab(tab);
    ASSERT_TRUE(Laid());
    EXPECT_EQ(View->CurrentTabIndex(), tab);
    Shot(shots[tab]);
  }
  EXPECT_TRUE(Placed(View->ThemeComboBox));
  View->ThemeComboBox->setItemIndex(2);
  EXPECT_EQ(Themes->Selected, Themes->Items[1]);
  // The media tab: the camera preview goes into the right column.
  View->ActivateTab(1);
  ASSERT_TRUE(Laid());
  EXPECT_TRUE(Placed(View->WebcamOutputLayout));
  EXPECT_EQ(View->WebcamOutputLayout->parent(), View->RightSide());
  // Several causes before the next idle moment give one pass.
  const int passes = View->LayoutPassCount();
  View->SetManualProxySettingsError("x");
  View->ShowManualProxySettings(false);
  View->RequestLayout();
  ASSERT_TRUE(Laid());
  EXPECT_EQ(View->LayoutPassCount() - passes, 1);
  Close();
  EXPECT_EQ(Themes->Listeners, 0);

  // Without themes: no Theme tab.
  Themes = Make<TThemes>();
  Open(false, 900);
  EXPECT_FALSE(View->ThemeTab->visible());
  EXPECT_EQ(Themes->Listeners, 0);
}

}  // namespace q3x::settings_scene_test
