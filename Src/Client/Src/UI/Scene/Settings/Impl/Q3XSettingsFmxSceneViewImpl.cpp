#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFmxSceneViewImpl.h"

#include <glib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsPageFrame.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileUtils.h"
#include "Packages/Logging/Q3XBugReport.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/impl/Q3XDeviceInfosImpl.h"

namespace q3x {

namespace {

// Layout numbers the passes use.
constexpr float kRowHeight = 50;
constexpr float kMemoRowHeight = 70;
constexpr float kSeparatorHeight = 45;
constexpr float kLabelWidth = 250;
constexpr float kButtonPlaceholderWidth = 32;
constexpr float kLabeledRowWidth = 10000;
constexpr float kCompanionSpacing = 20;
constexpr float kScrollBarRoom = 20;
constexpr const char* kBuiltInThemeName = "Vexlo standard";

// The form's captions by UI language (English, French, Arabic, Greek,
// Chinese, German, Spanish, Czech, Hungarian); an empty text falls back on
// English.
const TQ3XFormText kSettingsFormTexts[] = {
    {"titleLabel", {"Settings", "Paramètres", "", "", "", "Einstellungen", "Ajustes", "", ""}},
    {"ProxyTab", {"Network", "Réseau", "", "", "", "Netzwerk", "Red", "", ""}},
    {"MediaTab", {"Media", "Média", "", "", "", "Medien", "Medios", "", ""}},
    {"GeneralTab", {"System", "Système", "", "", "", "System", "Sistema", "", ""}},
    {"ThemeTab", {"Theme", "Thème", "", "", "", "Design", "Tema", "", ""}},
    {"OkButton", {"Close", "Fermer", "", "", "", "Schließen", "Cerrar", "", ""}},
    {"ProxyLabel", {"Proxy", "Proxy", "", "", "", "Proxy", "Proxy", "", ""}},
    {"AutoProxyRadioButton", {"Use system proxy configuration", "", "", "", "", "", "", "", ""}},
    {"DisableProxyRadioButton", {"Disable proxy", "Désactiver le proxy", "", "", "", "", "", "", ""}},
    {"ManualProxyRadioButton",
     {"Manually configure proxy", "Configurer le proxy manuellement", "", "", "", "", "", "", ""}},
    {"ProxySettingsLabel", {"Proxy settings", "Paramètres du proxy", "", "", "", "", "", "", ""}},
    {"ProxyScriptCheckBox", {"Use an automatic configuration script", "", "", "", "", "", "", "", ""}},
    {"ProxyScriptUrlLabel", {"Address", "Adresse", "", "", "", "Adresse", "Dirección", "", ""}},
    {"ProxyHostLabel", {"Host", "Hôte", "", "", "", "Host", "Host", "", ""}},
    {"ProxyPortLabel", {"Port", "Port", "", "", "", "Port", "Puerto", "", ""}},
    {"ProxyUserLabel", {"Username", "Nom d'utilisateur", "", "", "", "Benutzername", "Usuario", "", ""}},
    {"ProxyPwdLabel", {"Password", "Mot de passe", "", "", "", "Passwort", "Contraseña", "", ""}},
    {"AudioLabel", {"Audio", "Audio", "", "", "", "Audio", "Audio", "", ""}},
    {"MicroLabel", {"Microphone", "Microphone", "", "", "", "Mikrofon", "Micrófono", "", ""}},
    {"SpeakerLabel", {"Speaker", "Haut-parleur", "", "", "", "Lautsprecher", "Altavoz", "", ""}},
    {"VideoLabel", {"Video", "Vidéo", "", "", "", "Video", "Vídeo", "", ""}},
    {"WebcamLabel", {"Camera", "Caméra", "", "", "", "Kamera", "Cámara", "", ""}},
    {"WebcamQualityLabel", {"Quality", "Qualité", "", "", "", "Qualität", "Calidad", "", ""}},
    {"BackgroundLabel", {"Background", "Arrière-plan", "", "", "", "Hintergrund", "Fondo", "", ""}},
    {"ButtonVirtualBackground", {"Choose", "Choisir", "", "", "", "Wählen", "Elegir", "", ""}},
    {"PrivacyLabel", {"Privacy", "Confidentialité", "", "", "", "Datenschutz", "Privacidad", "", ""}},
    {"PrivacyWebcamCheckbox",
     {"Turn camera on when you join a meeting", "Allumer la caméra quand vous rejoignez une réunion", "", "",
      "", "", "", "", ""}},
    {"PrivacyMicroCheckbox",
     {"Turn microphone on when you join a meeting", "Allumer le micro quand vous rejoignez une réunion", "",
      "", "", "", "", "", ""}},
    {"NotificationLabel", {"Notifications", "Notifications", "", "", "", "Benachrichtigungen", "", "", ""}},
    {"MuteNotificationsLabel", {"Mute the sound", "Couper le son", "", "", "", "", "", "", ""}},
    {"GeneralLabel", {"System", "Système", "", "", "", "System", "Sistema", "", ""}},
    {"StartupCheckBox", {"Launch at startup", "Lancer au démarrage", "", "", "", "", "", "", ""}},
    {"ToolbarCheckBox", {"Position the toolbar at the bottom of the screen", "", "", "", "", "", "", "", ""}},
    {"AudioOnlyCheckBox",
     {"Disable video streams to reduce bandwidth usage", "", "", "", "", "", "", "", ""}},
    {"LanguageLabel", {"Language", "Langue", "", "", "", "Sprache", "Idioma", "", ""}},
    {"versionLabel", {"Version", "Version", "", "", "", "Version", "Versión", "", ""}},
    {"SystemInfoButton", {"Send System Info", "", "", "", "", "", "", "", ""}},
    {"SupportButton", {"Contact support", "Contacter le support", "", "", "", "", "", "", ""}},
    {"HelpButton", {"Help", "Aide", "", "", "", "Hilfe", "Ayuda", "", ""}},
    {"DelUserLabel", {"Delete your account", "Supprimer votre compte", "", "", "", "", "", "", ""}},
    {"PwdEdit", {"Password", "Mot de passe", "", "", "", "Passwort", "Contraseña", "", ""}},
    {"DelUserBtn", {"Delete", "Supprimer", "", "", "", "Löschen", "Eliminar", "", ""}},
};

// What the proxy password field shows while a password is stored and the
// user typed none: the stored one is never read back into the field.
constexpr const char* kStoredPasswordPrompt = "••••••••";

// The port text as an integer; 0 when it is not a whole decimal number of
// 32 bits.
int32_t PortFromText(const std::string& AText) {
  const std::string_view t = TrimBlanks(AText);
  if (t.empty() || t.size() > 11) return 0;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return 0;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + (t[i] - '0');
  }
  if (t[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

// Wipes the bytes of a text that held a secret, then empties it.
void WipeText(std::string& AText) {
  volatile char* p = AText.data();
  for (size_t i = 0; i < AText.size(); ++i) p[i] = 0;
  AText.clear();
}

}  // namespace

std::string SettingsFormText(std::string_view AName, int ALanguage) {
  return FormText(kSettingsFormTexts, AName, ALanguage);
}

TQ3XSettingsFmxSceneView::TQ3XSettingsFmxSceneView(ui::Object* AOwner, bool AHideStartup,
                                                   const Ptr<IQ3XThemeSwitch>& AThemeSwitch,
                                                   const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                   const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                                                   bool AUserConnected)
    : TFinalizableInterfacedFrame(AOwner) {
  BuildForm();
  Q3X_ASSERT(ASceneDialogManager != nullptr, "sdm");
  FSceneDialogManager = ASceneDialogManager;
  FIsUserConnected = AUserConnected;
  RegisterUIObjects();
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The notifier holds its observers weakly; Finalize drops this one, so
  // no language change reaches a finalized view.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { LanguageChanged(); });
  Translate();
  ThemeTab->setVisible(false);
  if (AThemeSwitch && AThemeSwitch->GetItemsCount() > 0) {
    FThemeSwitch = AThemeSwitch;
    FThemeSwitch->AddListener(Ptr<IQ3XThemeListener>(this));
    ThemeTab->setVisible(true);
    FillThemeList(FThemeSwitch);
  }
  FPreventManualProxySettingsChange = false;
  HideDeviceExtras(DeviceControls());
  if (AHideStartup) {
    startupLayout->setVisible(false);
    StartupCheckBox->setVisible(false);
    GeneralLayout->setHeight(GeneralLayout->height() - startupLayout->height());
  }
  FConnectInfos = AConnectInfos;
  FHelpService = MakeAs<IQ3XHelpService, TQ3XHelpService>();
  if (FConnectInfos) FHelpService->SetConnectInfos(FConnectInfos);
  DelUserLabel->setVisible(FIsUserConnected);
  PwdEdit->setVisible(DelUserLabel->visible());
  DelUserBtn->setVisible(DelUserLabel->visible());
  DelUserBtn->setEnabled(false);
  AutoProxyRadioButton->setVisible(false);
  ProxyScriptCheckBox->setVisible(false);
}

TQ3XSettingsFmxSceneView::~TQ3XSettingsFmxSceneView() {
  *FAlive = false;
  if (FLayoutIdle) g_source_remove(FLayoutIdle);
  FLayoutIdle = 0;
  if (!FControlsGone) {
    DetachControls();
    ClearThemeList();
  }
  FThemeItems.clear();
  FThemeSwitch.reset();
  FHelpService.reset();
  FSceneDialogManager.reset();
  FLanguageObserver.reset();
  FSettingsController.reset();
}

void TQ3XSettingsFmxSceneView::DetachControls() {
  TimerResponsiveDesign->setEnabled(false);
  TimerResponsiveDesign->setOnTimer(nullptr);
  Background->onResize = nullptr;
  ScrollboxLayout->onResize = nullptr;
  for (ui::RadioButton* r : {ProxyTab, MediaTab, GeneralTab, ThemeTab, AutoProxyRadioButton,
                             DisableProxyRadioButton, ManualProxyRadioButton})
    r->onChange = nullptr;
  for (ui::CheckBox* c : {ProxyScriptCheckBox, StartupCheckBox, ToolbarCheckBox, AudioOnlyCheckBox,
                          WizardCheckbox, PrivacyWebcamCheckbox, PrivacyMicroCheckbox})
    c->onChange = nullptr;
  for (ui::Edit* e :
       {ProxyScriptUrlEdit, ProxyHostTextbox, ProxyPortTextbox, ProxyUserEdit, ProxyPwdEdit, PwdEdit})
    e->onChange = nullptr;
  for (ui::ComboBox* c : {LanguageComboBox, MuteNotificationsCombobox, ThemeComboBox}) c->onChange = nullptr;
  for (ui::Button* b :
       {OkButton, SystemInfoButton, SupportButton, HelpButton, DelUserBtn, ButtonVirtualBackground})
    b->onClick = nullptr;
  DetachDevicePanels();
  WebcamOutputPanel->onDblClick = nullptr;
}

void TQ3XSettingsFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XSettingsFmxSceneView");
  BuildSettingsPageFrame(*this);
  ScenePanel->setPadding({10, 10, 0, 10});
  ScenePanel->setMargins({20, 0, 20, 20});
  ScenePanel->setStyleName("scene_new_backgroundstyle");
  TabsetPanel = NewControl<ui::Panel>(this, ScenePanel, "TabsetPanel", Align::Top);
  TabsetPanel->setHeight(50);
  TabsetPanel->setPadding({50, 0, 50, 0});
  TabsetPanel->setStyleName("horizontal_tab_backgroundstyle");
  ProxyTab = NewControl<ui::RadioButton>(this, TabsetPanel, "ProxyTab", Align::Left);
  ProxyTab->setWidth(120);
  GeneralTab = NewControl<ui::RadioButton>(this, TabsetPanel, "GeneralTab", Align::Right);
  GeneralTab->setWidth(211);
  ThemeTab = NewControl<ui::RadioButton>(this, TabsetPanel, "ThemeTab", Align::Right);
  ThemeTab->setWidth(211);
  MediaTab = NewControl<ui::RadioButton>(this, TabsetPanel, "MediaTab", Align::Client);
  for (ui::RadioButton* tab : {ProxyTab, MediaTab, GeneralTab, ThemeTab}) {
    tab->setGroupName("SettingsTabGroup");
    tab->setStyleName("horizontal_tab_radiobuttonstyle");
    tab->onChange = [this, tab](ui::Control*) { TabChange(tab); };
  }
  ActionLayout = NewControl<ui::Layout>(this, ScenePanel, "ActionLayout", Align::Bottom);
  ActionLayout->setHeight(50);
  ActionLayout->setMargins({0, 10, 0, 10});
  OkButton = NewControl<ui::Button>(this, ActionLayout, "OkButton", Align::Right);
  OkButton->setWidth(150);
  OkButton->setStyleName("validate_buttonstyle");
  OkButton->onClick = [this](ui::Control*) { OkButtonClick(); };
  ScrollboxLayout = NewControl<ui::Layout>(this, ScenePanel, "ScrollboxLayout", Align::Client);
  TimerResponsiveDesign = new ui::Timer(this);
  TimerResponsiveDesign->setName("TimerResponsiveDesign");
  TimerResponsiveDesign->setInterval(1);
  TimerResponsiveDesign->setEnabled(false);
  TimerResponsiveDesign->setOnTimer([this](ui::Timer*) { TimerResponsiveDesignTimer(); });

  // The controls wait in a holder that is never shown; each pass moves them
  // into its rows.
  ControlsHolder = NewControl<ui::Layout>(this, this, "ControlsHolder", Align::None);
  ControlsHolder->setVisible(false);
  auto holder = [this](const char* AName) {
    return NewControl<ui::Layout>(this, ControlsHolder, AName, Align::None);
  };
  ProxyLayout = holder("ProxyLayout");
  ProxySettingsLayout = holder("ProxySettingsLayout");
  ProxyScriptUrlLayout = holder("ProxyScriptUrlLayout");
  ProxyHostLayout = holder("ProxyHostLayout");
  ProxyPortLayout = holder("ProxyPortLayout");
  ProxyUserLayout = holder("ProxyUserLayout");
  ProxyPwdLayout = holder("ProxyPwdLayout");
  startupLayout = holder("startupLayout");
  startupLayout->setHeight(kRowHeight);
  GeneralLayout = holder("GeneralLayout");
  GeneralLayout->setHeight(4 * kRowHeight);
  DelUserLayout = holder("DelUserLayout");
  ProxySettingsLayout->setVisible(false);
  ProxyScriptUrlLayout->setVisible(false);

  auto label = [this](const char* AName, const char* AStyle) {
    auto* l = NewControl<ui::Label>(this, ControlsHolder, AName, Align::None);
    l->setStyleName(AStyle);
    return l;
  };
  auto title = [&](const char* AName) { return label(AName, "settings_titlelabelstyle"); };
  auto sub = [&](const char* AName) { return label(AName, "settings_subtitlelabelstyle"); };
  auto error = [&](const char* AName) {
    ui::Label* l = label(AName, "errorMsg_labelstyle");
    l->setWordWrap(true);
    return l;
  };
  auto edit = [this](const char* AName) {
    auto* e = NewControl<ui::Edit>(this, ControlsHolder, AName, Align::None);
    e->onChange = [this](ui::Control* ASender) { ManualProxyScriptChange(ASender); };
    return e;
  };
  auto check = [this](const char* AName) {
    return NewControl<ui::CheckBox>(this, ControlsHolder, AName, Align::None);
  };
  auto combo = [this](const char* AName) {
    return NewControl<ui::ComboBox>(this, ControlsHolder, AName, Align::None);
  };
  auto button = [this](const char* AName, const char* AStyle) {
    auto* b = NewControl<ui::Button>(this, ControlsHolder, AName, Align::None);
    b->setStyleName(AStyle);
    return b;
  };
  auto radio = [this](const char* AName, TQ3XSettingsProxyMode AMode) {
    auto* r = NewControl<ui::RadioButton>(this, ControlsHolder, AName, Align::None);
    r->setGroupName("ProxyMode");
    r->onChange = [this, r, AMode](ui::Control*) { ProxyRadioButtonChange(r, AMode); };
    return r;
  };

  ProxyLabel = title("ProxyLabel");
  AutoProxyRadioButton = radio("AutoProxyRadioButton", proxyAuto);
  DisableProxyRadioButton = radio("DisableProxyRadioButton", proxyDisabled);
  ManualProxyRadioButton = radio("ManualProxyRadioButton", proxyManual);
  ProxySettingsLabel = title("ProxySettingsLabel");
  ProxyScriptCheckBox = check("ProxyScriptCheckBox");
  ProxyScriptCheckBox->onChange = [this](ui::Control* ASender) { ManualProxyScriptChange(ASender); };
  ProxyScriptUrlLabel = sub("ProxyScriptUrlLabel");
  ProxyScriptUrlEdit = edit("ProxyScriptUrlEdit");
  ProxyHostLabel = sub("ProxyHostLabel");
  ProxyHostTextbox = edit("ProxyHostTextbox");
  ProxyPortLabel = sub("ProxyPortLabel");
  ProxyPortTextbox = edit("ProxyPortTextbox");
  ProxyUserLabel = sub("ProxyUserLabel");
  ProxyUserEdit = edit("ProxyUserEdit");
  ProxyPwdLabel = sub("ProxyPwdLabel");
  ProxyPwdEdit = edit("ProxyPwdEdit");
  ProxyPwdEdit->setPassword(true);
  ProxySettingsErrorLabel = error("ProxySettingsErrorLabel");

  AudioLabel = title("AudioLabel");
  MicroLabel = sub("MicroLabel");
  MicroComboBox = combo("MicroComboBox");
  AdvancedMicroButton = button("AdvancedMicroButton", "settings_speedbuttonstyle");
  TestMicroButton = button("TestMicroButton", "link_b_buttonstyle");
  MicroTrackBar = NewControl<TQ3XVolumeTrackBar>(this, ControlsHolder, "MicroTrackBar", Align::None);
  MicroTrackBar->setStyleName("vumeter_trackbarstyle");
  MicroMsgLabel = error("MicroMsgLabel");
  SpeakerLabel = sub("SpeakerLabel");
  SpeakerComboBox = combo("SpeakerComboBox");
  AdvancedSpeakerButton = button("AdvancedSpeakerButton", "settings_speedbuttonstyle");
  TestSpeakerButton = button("TestSpeakerButton", "link_b_buttonstyle");
  SpeakerTrackBar = NewControl<TQ3XVolumeTrackBar>(this, ControlsHolder, "SpeakerTrackBar", Align::None);
  SpeakerTrackBar->setStyleName("vumeter_trackbarstyle");
  SpeakerMsgLabel = error("SpeakerMsgLabel");
  VideoLabel = title("VideoLabel");
  WebcamLabel = sub("WebcamLabel");
  WebcamComboBox = combo("WebcamComboBox");
  AdvancedWebcamButton = button("AdvancedWebcamButton", "settings_speedbuttonstyle");
  WebcamMsgLabel = error("WebcamMsgLabel");
  WebcamOutputLayout = NewControl<ui::Panel>(this, ControlsHolder, "WebcamOutputLayout", Align::None);
  WebcamOutputLayout->setStyleName("transparent_panelstyle");
  WebcamOutputPanel = NewControl<ui::Panel>(this, WebcamOutputLayout, "WebcamOutputPanel", Align::Left);
  WebcamOutputPanel->setStyleName("webcam_output_panelstyle");
  WebcamOutputPanel->setHitTest(true);
  WebcamOutputPanel->onDblClick = [this](ui::Control*) {
    if (auto c = Controller()) c->ToggleDebugMode();
  };
  WebcamQualityLabel = sub("WebcamQualityLabel");
  WebcamQualityComboBox = combo("WebcamQualityComboBox");
  BackgroundLabel = sub("BackgroundLabel");
  ButtonVirtualBackground = button("ButtonVirtualBackground", "settings_speedbuttonstyle");
  PrivacyLabel = title("PrivacyLabel");
  PrivacyWebcamCheckbox = check("PrivacyWebcamCheckbox");
  PrivacyMicroCheckbox = check("PrivacyMicroCheckbox");
  ButtonVirtualBackground->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->showVirtualBackgroundSetting();
  };
  BindDevicePanels(DevicePanelControlsOf(*this, PrivacyWebcamCheckbox, PrivacyMicroCheckbox));
  NotificationLabel = title("NotificationLabel");
  MuteNotificationsLabel = sub("MuteNotificationsLabel");
  MuteNotificationsCombobox = combo("MuteNotificationsCombobox");
  MuteNotificationsCombobox->onChange = [this](ui::Control*) {
    if (auto c = Controller()) c->SetMuteNotifications(MuteNotificationsCombobox->itemIndex());
  };
  WizardLabel = title("WizardLabel");
  WizardCheckbox = check("WizardCheckbox");
  WizardCheckbox->onChange = [this](ui::Control*) {
    if (auto c = Controller()) c->SetShowMeetingWizard(WizardCheckbox->isChecked());
  };

  GeneralLabel = title("GeneralLabel");
  StartupCheckBox = check("StartupCheckBox");
  StartupCheckBox->onChange = [this](ui::Control*) {
    if (auto c = Controller()) c->SetRunAtStartup(StartupCheckBox->isChecked());
  };
  ToolbarCheckBox = check("ToolbarCheckBox");
  ToolbarCheckBox->onChange = [this](ui::Control*) {
    if (auto c = Controller()) c->SetToolbarAtBottom(ToolbarCheckBox->isChecked());
  };
  AudioOnlyCheckBox = check("AudioOnlyCheckBox");
  AudioOnlyCheckBox->onChange = [this](ui::Control*) {
    if (auto c = Controller()) c->SetAudioOnly(AudioOnlyCheckBox->isChecked());
  };
  LanguageLabel = sub("LanguageLabel");
  LanguageComboBox = combo("LanguageComboBox");
  LanguageComboBox->onChange = [this](ui::Control*) {
    if (auto c = Controller()) c->SetLanguage(LanguageComboBox->itemIndex());
  };
  versionLabel = sub("versionLabel");
  VersionInf = NewControl<ui::Memo>(this, ControlsHolder, "VersionInf", Align::None);
  VersionInf->setWordWrap(true);
  VersionInf->setEnabled(false);
  SystemInfoButton = button("SystemInfoButton", "link_b_buttonstyle");
  SystemInfoButton->onClick = [this](ui::Control*) { SystemInfoButtonClick(); };
  SupportButton = button("SupportButton", "link_b_buttonstyle");
  SupportButton->setVisible(false);
  SupportButton->onClick = [this](ui::Control*) {
    if (!FSupportPath.empty()) FHelpService->OpenURL(FSupportPath);
  };
  HelpButton = button("HelpButton", "link_b_buttonstyle");
  HelpButton->setVisible(false);
  HelpButton->onClick = [this](ui::Control*) {
    if (!FHelpPath.empty()) FHelpService->OpenURL(FHelpPath);
  };
  DelUserLabel = sub("DelUserLabel");
  PwdEdit = NewControl<ui::Edit>(this, ControlsHolder, "PwdEdit", Align::None);
  PwdEdit->setPassword(true);
  PwdEdit->onChange = [this](ui::Control*) { PwdEditChange(); };
  DelUserBtn = button("DelUserBtn", "validate_buttonstyle");
  DelUserBtn->onClick = [this](ui::Control*) { DelUserBtnClick(); };
  ThemeComboBox = combo("ThemeComboBox");
  ThemeComboBox->onChange = [this](ui::Control*) {
    if (!FThemeChangeDetached) ThemeComboBoxChange();
  };

  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  ScrollboxLayout->onResize = [this](ui::Control*) { RequestLayout(); };
  // The window may destroy the controls before the view goes.
  DetachWhenControlsGone(FMXScene, FAlive, [this] {
    DetachControls();
    FControlsGone = true;
  });
}

void TQ3XSettingsFmxSceneView::RegisterUIObjects() {
  using K = ESettingsUIObjectKind;
  FUIObjects.clear();
  AddUIObject(ProxyLabel, K::title);
  for (ui::Control* c : {AutoProxyRadioButton, DisableProxyRadioButton, ManualProxyRadioButton})
    AddUIObject(c, K::radioButton);
  AddUIObject(ProxySettingsLabel, K::title);
  AddUIObject(ProxyScriptCheckBox, K::checkBox);
  AddUIObject(ProxyScriptUrlLabel, K::subTitle);
  AddUIObject(ProxyScriptUrlEdit, K::editbox);
  for (ui::Control* c : {ProxyHostLabel, ProxyPortLabel, ProxyUserLabel, ProxyPwdLabel})
    AddUIObject(c, K::subTitle);
  for (ui::Control* c : {ProxyHostTextbox, ProxyPortTextbox, ProxyUserEdit, ProxyPwdEdit})
    AddUIObject(c, K::editbox);
  AddUIObject(ProxySettingsErrorLabel, K::errorLabel);
  AddUIObject(AudioLabel, K::title);
  AddUIObject(MicroLabel, K::subTitle, "micro_pathstyle");
  AddUIObject(MicroComboBox, K::combobox);
  AddUIObject(AdvancedMicroButton, K::speedButton, "settings_pathstyle");
  AddUIObject(MicroMsgLabel, K::errorLabel);
  AddUIObject(SpeakerLabel, K::subTitle, "speaker_pathstyle");
  AddUIObject(SpeakerComboBox, K::combobox);
  AddUIObject(AdvancedSpeakerButton, K::speedButton, "settings_pathstyle");
  AddUIObject(SpeakerMsgLabel, K::errorLabel);
  AddUIObject(VideoLabel, K::title);
  AddUIObject(WebcamLabel, K::subTitle, "camera_pathstyle");
  AddUIObject(WebcamComboBox, K::combobox);
  AddUIObject(AdvancedWebcamButton, K::speedButton, "settings_pathstyle");
  AddUIObject(WebcamMsgLabel, K::errorLabel);
  AddUIObject(WebcamOutputLayout, K::panel);
  AddUIObject(WebcamQualityLabel, K::subTitle, "camera_pathstyle");
  AddUIObject(WebcamQualityComboBox, K::combobox);
  AddUIObject(BackgroundLabel, K::subTitle, "gotouploadblurringbackgroundsettings_pathstyle");
  AddUIObject(ButtonVirtualBackground, K::speedButton);
  AddUIObject(PrivacyLabel, K::title);
  AddUIObject(PrivacyWebcamCheckbox, K::checkBox);
  AddUIObject(PrivacyMicroCheckbox, K::checkBox);
  AddUIObject(NotificationLabel, K::title);
  AddUIObject(MuteNotificationsLabel, K::subTitle);
  AddUIObject(MuteNotificationsCombobox, K::combobox);
  AddUIObject(WizardLabel, K::title);
  AddUIObject(WizardCheckbox, K::checkBox);
  AddUIObject(GeneralLabel, K::title);
  for (ui::Control* c : {StartupCheckBox, ToolbarCheckBox, AudioOnlyCheckBox}) AddUIObject(c, K::checkBox);
  AddUIObject(LanguageLabel, K::subTitle);
  AddUIObject(LanguageComboBox, K::combobox);
  AddUIObject(versionLabel, K::subTitle);
  AddUIObject(VersionInf, K::editbox);
  for (ui::Control* c : {SystemInfoButton, SupportButton, HelpButton}) AddUIObject(c, K::linkButton);
  AddUIObject(DelUserLabel, K::subTitle);
  AddUIObject(PwdEdit, K::editbox);
  AddUIObject(DelUserBtn, K::customButton);
  // The theme page's choice goes back to the holder like the others.
  AddUIObject(ThemeComboBox, K::combobox);
}

void TQ3XSettingsFmxSceneView::AddUIObject(ui::Control* AControl, ESettingsUIObjectKind AKind,
                                           const std::string& AGlyph) {
  auto record = std::make_unique<TSettingsUIObject>();
  record->FmxObj = AControl;
  record->Kind = AKind;
  record->Glyph = AGlyph;
  FUIObjects.push_back(std::move(record));
}

void TQ3XSettingsFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  auto text = [language](const ui::Object* AControl) { return SettingsFormText(AControl->name(), language); };
  titleLabel->setText(text(titleLabel));
  for (ui::RadioButton* r : {ProxyTab, MediaTab, GeneralTab, ThemeTab, AutoProxyRadioButton,
                             DisableProxyRadioButton, ManualProxyRadioButton})
    r->setText(text(r));
  for (ui::CheckBox* c : {ProxyScriptCheckBox, PrivacyWebcamCheckbox, PrivacyMicroCheckbox, StartupCheckBox,
                          ToolbarCheckBox, AudioOnlyCheckBox})
    c->setText(text(c));
  for (ui::Label* l : {ProxyLabel,
                       ProxySettingsLabel,
                       ProxyScriptUrlLabel,
                       ProxyHostLabel,
                       ProxyPortLabel,
                       ProxyUserLabel,
                       ProxyPwdLabel,
                       AudioLabel,
                       MicroLabel,
                       SpeakerLabel,
                       VideoLabel,
                       WebcamLabel,
                       WebcamQualityLabel,
                       BackgroundLabel,
                       PrivacyLabel,
                       NotificationLabel,
                       MuteNotificationsLabel,
                       GeneralLabel,
                       LanguageLabel,
                       versionLabel,
                       DelUserLabel})
    l->setText(text(l));
  for (ui::Button* b : {OkButton, ButtonVirtualBackground, SupportButton, HelpButton, DelUserBtn})
    b->setText(text(b));
  if (FLastReport.empty()) SystemInfoButton->setText(text(SystemInfoButton));
  PwdEdit->setTextPrompt(text(PwdEdit));
  // The wizard texts are language strings of their own.
  WizardLabel->setText(GetRSText("RSWizardLabel"));
  WizardCheckbox->setText(GetRSText("RSWizardSettingsCheckbox"));
}

void TQ3XSettingsFmxSceneView::LanguageChanged() {
  Translate();
  // The mute items keep their keys and take the new texts.
  const int selected = MuteNotificationsCombobox->itemIndex();
  WithoutChangeHandler(MuteNotificationsCombobox, [&] {
    MuteNotificationsCombobox->clear();
    for (const std::string& key : FMuteKeys) MuteNotificationsCombobox->addItem(GetRSText(key));
    MuteNotificationsCombobox->setItemIndex(selected);
  });
}

void TQ3XSettingsFmxSceneView::SetController(const Ptr<IQ3XSettingsController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FSettingsController = WeakRef(AController);
  WithoutChangeHandler(WizardCheckbox,
                       [&] { WizardCheckbox->setChecked(AController->GetShowMeetingWizard()); });
}

Ptr<IQ3XSettingsController> TQ3XSettingsFmxSceneView::Controller() {
  Ptr<IQ3XSettingsController> controller;
  WeakRefGetAs(FSettingsController, controller);
  return controller;
}

void TQ3XSettingsFmxSceneView::DeviceMessageChanged(ui::Label*) { RequestLayout(); }

void TQ3XSettingsFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  ReleaseDeviceControllers();
  if (FThemeSwitch) FThemeSwitch->RemoveListener(Ptr<IQ3XThemeListener>(this));
  FLanguageObserver.reset();
  TimerResponsiveDesign->setEnabled(false);
  if (FLayoutIdle) g_source_remove(FLayoutIdle);
  FLayoutIdle = 0;
}

// -- the layout engine

bool TQ3XSettingsFmxSceneView::IsCompactLayout() const {
  return !Background || Background->width() < kSettingsCompactWidth;
}

int TQ3XSettingsFmxSceneView::CurrentTabIndex() const {
  const ui::RadioButton* tabs[] = {ProxyTab, MediaTab, GeneralTab, ThemeTab};
  for (int i = 0; i < 4; ++i)
    if (tabs[i]->isChecked()) return i;
  return -1;
}

void TQ3XSettingsFmxSceneView::ActivateTab(int AIndex) {
  if (AIndex == CurrentTabIndex() || AIndex < 0 || AIndex > 3) return;
  ui::RadioButton* tabs[] = {ProxyTab, MediaTab, GeneralTab, ThemeTab};
  tabs[AIndex]->setChecked(true);
}

bool TQ3XSettingsFmxSceneView::IsThemeLayout() const { return ThemeTab->visible() && CurrentTabIndex() == 3; }

void TQ3XSettingsFmxSceneView::BackgroundResize() {
  if (Background->width() > kSettingsWideSceneLimit) {
    SceneLayout->setAlign(ui::Align::HorzCenter);
    SceneLayout->setWidth(kSettingsWideSceneLimit);
  } else {
    SceneLayout->setAlign(ui::Align::Client);
  }
  if (!IsCompactLayout()) {
    if (ProxyLayout->visible() && CurrentTabIndex() < 0) ActivateTab(0);
    if (!ProxyLayout->visible() && CurrentTabIndex() < 1) ActivateTab(1);
  }
}

void TQ3XSettingsFmxSceneView::TabChange(ui::RadioButton* ASender) {
  if (ASender->isChecked()) RequestLayout();
}

void TQ3XSettingsFmxSceneView::RequestLayout() {
  if (FLayoutIdle || !*FAlive || FControlsGone || IsFinalized()) return;
  // Above GTK's resize and redraw: the asks of one frame (a window drag
  // resizes many times) give one pass before the frame is drawn.
  FLayoutIdle = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE + 5,
      [](gpointer AData) -> gboolean {
        auto* view = static_cast<TQ3XSettingsFmxSceneView*>(AData);
        view->FLayoutIdle = 0;
        try {
          view->UpdateLayout();
        } catch (const std::exception& e) {
          LogHook()->LogWarning(view, std::string("Settings layout: ") + e.what());
        } catch (...) {
        }
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void TQ3XSettingsFmxSceneView::ReturnControlsToView() {
  for (const auto& record : FUIObjects) {
    record->FmxObj->setAlign(ui::Align::None);
    record->FmxObj->setParent(ControlsHolder);
  }
}

ui::Layout* TQ3XSettingsFmxSceneView::NewControlRow(ui::Control* AControl) {
  auto* row = new ui::Layout(FLeftSide);
  row->setHeight(kRowHeight);
  row->setVisible(AControl->visible());
  AControl->setParent(row);
  AControl->setAlign(ui::Align::Client);
  return row;
}

ui::Layout* TQ3XSettingsFmxSceneView::NewLabeledRow(ui::Control* ALabel, ui::Control* AField,
                                                    ui::Control* AButton) {
  auto* row = new ui::Layout(FLeftSide);
  row->setWidth(kLabeledRowWidth);
  row->setVisible(ALabel && ALabel->visible());
  ui::Control* buttonParent = row;
  if (FCompact) {
    float height = 0;
    if (ALabel) height += kRowHeight;
    if (AField || AButton) height += kRowHeight;
    row->setHeight(height);
    if (ALabel) {
      ALabel->setParent(row);
      ALabel->setAlign(ui::Align::Top);
      ALabel->setHeight(kRowHeight);
    }
    auto* inner = new ui::Layout(FLeftSide);
    inner->setParent(row);
    inner->setAlign(ui::Align::Client);
    if (AField) {
      AField->setParent(inner);
      AField->setAlign(ui::Align::Client);
    }
    buttonParent = inner;
  } else {
    row->setHeight(dynamic_cast<ui::Memo*>(AField) ? kMemoRowHeight : kRowHeight);
    if (ALabel) {
      ALabel->setParent(row);
      ALabel->setAlign(ui::Align::Left);
      ALabel->setWidth(kLabelWidth);
    }
    if (AField) {
      AField->setParent(row);
      AField->setAlign(ui::Align::Client);
    }
  }
  // Every field ends at the same x, with or without a button.
  if (AButton && AButton->visible()) {
    AButton->setParent(buttonParent);
    AButton->setAlign(ui::Align::Right);
  } else {
    auto* placeholder = new ui::Layout(FLeftSide);
    placeholder->setWidth(kButtonPlaceholderWidth);
    placeholder->setParent(buttonParent);
    placeholder->setAlign(ui::Align::Right);
  }
  return row;
}

ui::Layout* TQ3XSettingsFmxSceneView::NewSeparatorRow(ui::Layout* AColumn) {
  if (!AColumn) return nullptr;
  auto* row = new ui::Layout(AColumn);
  row->setHeight(kSeparatorHeight);
  auto* line = new ui::Panel(AColumn);
  line->setStyleName("settings_breakline");
  line->setParent(row);
  line->setAlign(ui::Align::Top);
  line->setHeight(1);
  line->setMargins({0, (kSeparatorHeight - 1) / 2, 0, 0});
  return row;
}

void TQ3XSettingsFmxSceneView::PlaceRow(ui::Control* ARow, ui::Control* ACompanion, float ASpacing) {
  if (!ARow || !ARow->visible()) return;
  ARow->setParent(FLeftSide);
  ARow->setMargins({0, 0, 0, 0});
  ARow->setPosition({0, FCurrentY});
  const bool companion = ACompanion && ACompanion->visible();
  if (companion && !FCompact && FRightSide) {
    ACompanion->setParent(FRightSide);
    ACompanion->setAlign(ui::Align::None);
    ACompanion->setMargins({0, 0, 0, 0});
    ACompanion->setBounds({ASpacing, FCurrentY, FRightSide->width() - ASpacing, ACompanion->height()});
  }
  FCurrentY += ARow->height();
  ARow->setAlign(ui::Align::Top);
  if (companion && FCompact) PlaceRow(NewControlRow(ACompanion), nullptr, kCompanionSpacing);
}

void TQ3XSettingsFmxSceneView::PlaceSeparator() {
  if (FCompact || !FRightSide) return;
  ui::Layout* left = NewSeparatorRow(FLeftSide);
  ui::Layout* right = NewSeparatorRow(FRightSide);
  PlaceRow(left, right, 0);
}

void TQ3XSettingsFmxSceneView::SetContentHeight(float AHeight) {
  FLeftSide->setHeight(AHeight);
  if (FRightSide) FRightSide->setHeight(AHeight);
  if (AHeight > ScrollboxLayout->height()) {
    FLeftSide->setWidth(FLeftSide->width() - kScrollBarRoom);
    if (FRightSide) FRightSide->setX(FRightSide->position().x - kScrollBarRoom);
  }
  if (FVertScrollbox) FVertScrollbox->updateContentBounds();
}

void TQ3XSettingsFmxSceneView::UpdateLayout() {
  if (FUIObjects.empty() || FInLayout || FControlsGone) return;
  if (FLayoutIdle) g_source_remove(FLayoutIdle);
  FLayoutIdle = 0;
  FInLayout = true;
  ++FLayoutPassCount;
  ReturnControlsToView();
  delete FLeftSide;
  FLeftSide = nullptr;
  delete FRightSide;
  FRightSide = nullptr;
  delete FVertScrollbox;
  FVertScrollbox = NewControl<ui::ScrollBox>(this, ScrollboxLayout, "VertScrollbox", ui::Align::Client);
  FVertScrollbox->setStyleName("transparent_scrollboxstyle");

  FCompact = IsCompactLayout();
  int tabs = 2 + (ThemeTab->visible() ? 1 : 0);
  ProxyTab->setVisible(ProxyLayout->visible());
  if (ProxyTab->visible()) ++tabs;
  const ui::Bounds pad = TabsetPanel->padding();
  const float tabWidth = (TabsetPanel->width() - pad.left - pad.right) / float(tabs);
  ProxyTab->setWidth(tabWidth);
  GeneralTab->setWidth(tabWidth);
  if (ThemeTab->visible()) ThemeTab->setWidth(tabWidth);
  TabsetPanel->setVisible(!FCompact);

  FLeftSide = new ui::Layout(this);
  FLeftSide->setName("LeftSide");
  const float n = ScrollboxLayout->width() - 10;
  const bool theme = IsThemeLayout();
  if (FCompact || theme) {
    FLeftSide->setParent(&FVertScrollbox->content());
    FLeftSide->setBounds({0, 0, n, 0});
    WebcamOutputLayout->setHeight(FLeftSide->width() * 0.25f);
  } else {
    const float q = std::nearbyint(n / 3);
    FRightSide = new ui::Layout(this);
    FRightSide->setName("RightSide");
    FRightSide->setParent(&FVertScrollbox->content());
    FRightSide->setBounds({n - q, 0, q, 0});
    FLeftSide->setParent(&FVertScrollbox->content());
    FLeftSide->setBounds({0, 0, n - q + 1, 0});
    WebcamOutputLayout->setHeight(160);
  }
  WebcamOutputPanel->setWidth(WebcamOutputLayout->height() * 1.77f);
  FLabelLeftPartWidth = FCompact ? 30 : 60;
  FCurrentY = 0;
  if (theme) {
    // The theme page: the theme choice.
    PlaceRow(NewControlRow(ThemeComboBox), nullptr, 0);
  } else {
    PlacePanels(FCompact, CurrentTabIndex());
  }
  SetContentHeight(FCurrentY);
  FInLayout = false;
}

void TQ3XSettingsFmxSceneView::PlacePanels(bool ACompact, int ATab) {
  auto shown = [&](int ATabIndex) { return ACompact || ATab == ATabIndex; };
  if (ProxyLayout->visible() && shown(0)) {
    for (ui::Control* c :
         {static_cast<ui::Control*>(ProxyLabel), static_cast<ui::Control*>(AutoProxyRadioButton),
          static_cast<ui::Control*>(DisableProxyRadioButton),
          static_cast<ui::Control*>(ManualProxyRadioButton)})
      PlaceRow(NewControlRow(c), nullptr, 0);
    if (ProxySettingsLayout->visible()) {
      PlaceRow(NewControlRow(ProxySettingsLabel), nullptr, 0);
      PlaceRow(NewControlRow(ProxyScriptCheckBox), nullptr, 0);
      if (ProxyScriptUrlLayout->visible())
        PlaceRow(NewLabeledRow(ProxyScriptUrlLabel, ProxyScriptUrlEdit, nullptr), nullptr, 0);
      if (ProxyHostLayout->visible())
        PlaceRow(NewLabeledRow(ProxyHostLabel, ProxyHostTextbox, nullptr), nullptr, 0);
      if (ProxyPortLayout->visible())
        PlaceRow(NewLabeledRow(ProxyPortLabel, ProxyPortTextbox, nullptr), ProxySettingsErrorLabel, 0);
      if (ProxyUserLayout->visible())
        PlaceRow(NewLabeledRow(ProxyUserLabel, ProxyUserEdit, nullptr), nullptr, 0);
      if (ProxyPwdLayout->visible())
        PlaceRow(NewLabeledRow(ProxyPwdLabel, ProxyPwdEdit, nullptr), nullptr, 0);
    }
  }
  if (shown(1)) {
    MicroMsgLabel->setVisible(!MicroMsgLabel->text().empty());
    SpeakerMsgLabel->setVisible(!SpeakerMsgLabel->text().empty());
    PlaceRow(NewControlRow(AudioLabel), nullptr, 0);
    PlaceRow(NewLabeledRow(MicroLabel, MicroComboBox, AdvancedMicroButton), MicroMsgLabel, 0);
    PlaceRow(NewLabeledRow(SpeakerLabel, SpeakerComboBox, AdvancedSpeakerButton), SpeakerMsgLabel, 0);
    PlaceSeparator();
    WebcamMsgLabel->setVisible(!WebcamMsgLabel->text().empty());
    WebcamOutputLayout->setVisible(WebcamMsgLabel->text().empty());
    WebcamMsgLabel->setHeight(ACompact ? 50 : 100);
    PlaceRow(NewControlRow(VideoLabel), WebcamOutputLayout, 0);
    PlaceRow(NewLabeledRow(WebcamLabel, WebcamComboBox, AdvancedWebcamButton), WebcamMsgLabel, 0);
    PlaceRow(NewLabeledRow(WebcamQualityLabel, WebcamQualityComboBox, nullptr), nullptr, 0);
    PlaceRow(NewLabeledRow(BackgroundLabel, ButtonVirtualBackground, nullptr), nullptr, 0);
    PlaceSeparator();
    for (ui::Control* c :
         {static_cast<ui::Control*>(PrivacyLabel), static_cast<ui::Control*>(PrivacyWebcamCheckbox),
          static_cast<ui::Control*>(PrivacyMicroCheckbox)})
      PlaceRow(NewControlRow(c), nullptr, 0);
    PlaceSeparator();
    PlaceRow(NewControlRow(WizardLabel), nullptr, 0);
    PlaceRow(NewControlRow(WizardCheckbox), nullptr, 0);
    PlaceSeparator();
    PlaceRow(NewControlRow(NotificationLabel), nullptr, 0);
    PlaceRow(NewLabeledRow(MuteNotificationsLabel, MuteNotificationsCombobox, nullptr), nullptr, 0);
  }
  if (shown(2)) {
    for (ui::Control* c :
         {static_cast<ui::Control*>(GeneralLabel), static_cast<ui::Control*>(StartupCheckBox),
          static_cast<ui::Control*>(ToolbarCheckBox), static_cast<ui::Control*>(AudioOnlyCheckBox)})
      PlaceRow(NewControlRow(c), nullptr, 0);
    PlaceRow(NewLabeledRow(LanguageLabel, LanguageComboBox, nullptr), nullptr, 0);
    PlaceRow(NewLabeledRow(versionLabel, VersionInf, nullptr), nullptr, 0);
    for (ui::Control* c : {SystemInfoButton, SupportButton, HelpButton})
      PlaceRow(NewControlRow(c), nullptr, 0);
    PlaceRow(NewLabeledRow(DelUserLabel, PwdEdit, DelUserBtn), nullptr, 0);
  }
}

// -- IQ3XSettingsView

void TQ3XSettingsFmxSceneView::SetMuteNotifications(int32_t AItemIndex) {
  WithoutChangeHandler(MuteNotificationsCombobox,
                       [&] { MuteNotificationsCombobox->setItemIndex(AItemIndex); });
}

void TQ3XSettingsFmxSceneView::PopulateLanguages(const std::vector<std::string>& ALanguages,
                                                 int32_t ASelectedLanguage) {
  WithoutChangeHandler(LanguageComboBox, [&] {
    LanguageComboBox->clear();
    for (const std::string& name : ALanguages) LanguageComboBox->addItem(name);
    LanguageComboBox->setItemIndex(ASelectedLanguage);
  });
}

void TQ3XSettingsFmxSceneView::PopulateMuteNotifications(const std::vector<std::string>& AOptions,
                                                         int32_t ASelected) {
  WithoutChangeHandler(MuteNotificationsCombobox, [&] {
    FMuteKeys = AOptions;
    MuteNotificationsCombobox->clear();
    for (const std::string& key : FMuteKeys) MuteNotificationsCombobox->addItem(GetRSText(key));
    MuteNotificationsCombobox->setItemIndex(ASelected);
  });
}

void TQ3XSettingsFmxSceneView::SetRunAtStartup(bool ARunAtStartup) {
  WithoutChangeHandler(StartupCheckBox, [&] { StartupCheckBox->setChecked(ARunAtStartup); });
}

void TQ3XSettingsFmxSceneView::SetToolbarAtBottom(bool AValue) {
  WithoutChangeHandler(ToolbarCheckBox, [&] { ToolbarCheckBox->setChecked(AValue); });
}

void TQ3XSettingsFmxSceneView::SetAudioOnly(bool AValue) {
  WithoutChangeHandler(AudioOnlyCheckBox, [&] { AudioOnlyCheckBox->setChecked(AValue); });
}

void TQ3XSettingsFmxSceneView::SetProxyMode(TQ3XSettingsProxyMode AProxyMode) {
  // The radio button that becomes checked reports the mode back, as a
  // user's choice would.
  for (ui::RadioButton* r : {AutoProxyRadioButton, DisableProxyRadioButton, ManualProxyRadioButton})
    r->setChecked(false);
  switch (AProxyMode) {
    case proxyAuto:
      AutoProxyRadioButton->setChecked(true);
      break;
    case proxyDisabled:
      DisableProxyRadioButton->setChecked(true);
      break;
    case proxyManual:
      ManualProxyRadioButton->setChecked(true);
      break;
  }
}

void TQ3XSettingsFmxSceneView::ProxyRadioButtonChange(ui::RadioButton* ASender, TQ3XSettingsProxyMode AMode) {
  if (!ASender->isChecked()) return;
  if (auto c = Controller()) c->SetProxyMode(AMode);
  RequestLayout();
}

void TQ3XSettingsFmxSceneView::ShowProxySettings(bool AVisible) { ProxyLayout->setVisible(AVisible); }

void TQ3XSettingsFmxSceneView::ShowManualProxySettings(bool AVisible) {
  ProxySettingsLayout->setVisible(AVisible);
  RequestLayout();
}

void TQ3XSettingsFmxSceneView::SetManualProxySettings(bool AProxyScriptEnable,
                                                      const std::string& AProxyScriptUrl,
                                                      const std::string& AHost, int32_t APort,
                                                      const std::string& AUser, bool APwdStored) {
  FPreventManualProxySettingsChange = true;
  try {
    ProxyScriptCheckBox->setChecked(AProxyScriptEnable);
    ShowProxyScriptFields(AProxyScriptEnable);
    ProxyScriptUrlEdit->setText(AProxyScriptUrl);
    ProxyHostTextbox->setText(AHost);
    ProxyPortTextbox->setText(std::to_string(APort));
    ProxyUserEdit->setText(AUser);
    // The stored password stays in the store; the field shows that there is
    // one and stays empty until the user types a new one.
    if (!FProxyPwdEdited) {
      ProxyPwdEdit->setText("");
      ProxyPwdEdit->setTextPrompt(APwdStored ? kStoredPasswordPrompt : "");
    }
  } catch (...) {
    FPreventManualProxySettingsChange = false;
    throw;
  }
  FPreventManualProxySettingsChange = false;
}

void TQ3XSettingsFmxSceneView::SetManualProxySettingsError(const std::string& AErrorMsg) {
  ProxySettingsErrorLabel->setText(AErrorMsg);
  ProxySettingsErrorLabel->setVisible(!AErrorMsg.empty());
  RequestLayout();
}

void TQ3XSettingsFmxSceneView::ShowProxyScriptFields(bool AUseScript) {
  ProxyScriptUrlLayout->setVisible(AUseScript);
  ProxyHostLayout->setVisible(!AUseScript);
  ProxyPortLayout->setVisible(!AUseScript);
  RequestLayout();
}

void TQ3XSettingsFmxSceneView::ManualProxyScriptChange(ui::Control* ASender) {
  if (FPreventManualProxySettingsChange) return;
  if (ASender == ProxyPwdEdit) FProxyPwdEdited = true;
  if (ASender == ProxyPwdEdit || ASender == ProxyUserEdit || ASender == ProxyHostTextbox ||
      ASender == ProxyPortTextbox || ASender == ProxyScriptUrlEdit || ASender == ProxyScriptCheckBox)
    TimerResponsiveDesign->setEnabled(true);
}

void TQ3XSettingsFmxSceneView::ReportManualProxySettings(const Ptr<IQ3XSettingsController>& AController) {
  std::optional<TQ3XSecureString> password;
  if (FProxyPwdEdited) {
    std::string typed = ProxyPwdEdit->text();
    password = TQ3XSecureString(typed);
    WipeText(typed);
  }
  AController->SetManualProxySettings(ProxyScriptCheckBox->isChecked(), ProxyScriptUrlEdit->text(),
                                      ProxyHostTextbox->text(), PortFromText(ProxyPortTextbox->text()),
                                      ProxyUserEdit->text(), password);
}

void TQ3XSettingsFmxSceneView::TimerResponsiveDesignTimer() {
  if (!TimerResponsiveDesign->enabled()) return;
  try {
    ShowProxyScriptFields(ProxyScriptCheckBox->isChecked());
    if (auto c = Controller()) ReportManualProxySettings(c);
  } catch (...) {
    TimerResponsiveDesign->setEnabled(false);
    throw;
  }
  TimerResponsiveDesign->setEnabled(false);
}

void TQ3XSettingsFmxSceneView::OkButtonClick() {
  Ptr<IQ3XSettingsController> c = Controller();
  if (!c) return;
  TimerResponsiveDesign->setEnabled(false);
  // The fields hold the stored values only while the manual settings show:
  // otherwise they are empty and would overwrite the stored proxy.
  if (ProxyLayout->visible() && ProxySettingsLayout->visible()) ReportManualProxySettings(c);
  c->Confirm();
}

void TQ3XSettingsFmxSceneView::SetVersion(const std::string& AVersion) {
  VersionInf->setText(AVersion + "_Linux\n" + GetOSDescription());
}

void TQ3XSettingsFmxSceneView::SetHelpPath(const std::string& AHelpPath) {
  HelpButton->setVisible(!AHelpPath.empty());
  FHelpPath = AHelpPath;
}

void TQ3XSettingsFmxSceneView::SetSupportPath(const std::string& ASupportPath) {
  SupportButton->setVisible(!ASupportPath.empty());
  FSupportPath = ASupportPath;
}

void TQ3XSettingsFmxSceneView::SystemInfoButtonClick() {
  Ptr<IQ3XBugReport> report = BugReport();
  if (!report) return;
  FLastReport = report->MailSystemInfo();
  if (FLastReport.empty()) return;
  SystemInfoButton->setText(GetRSText("RSSYSTEM_INFO_SENDED"));
  const std::string file = FLastReport;
  FSceneDialogManager->ShowDialog(GetRSText("RS_SHOW_LOGREPORT"), sdMessageConfirmation,
                                  {sdButtonYes, sdButtonNo},
                                  Method2SceneDialogCallback([file](TModalResult AResult) {
                                    if (AResult == mrYes) OpenFolderWithDefaultApplication(file);
                                  }));
}

void TQ3XSettingsFmxSceneView::PwdEditChange() {
  DelUserBtn->setEnabled(!TrimBlanks(PwdEdit->text()).empty());
}

void TQ3XSettingsFmxSceneView::DelUserBtnClick() {
  std::string typed = PwdEdit->text();
  // Blanks only: nothing to send. The password itself is sent as typed.
  if (TrimBlanks(typed).empty()) {
    WipeText(typed);
    return;
  }
  auto password = std::make_shared<TQ3XSecureString>(typed);
  WipeText(typed);
  PwdEdit->setText("");
  const std::string login = FConnectInfos ? FConnectInfos->GetLogin() : std::string();
  std::weak_ptr<bool> alive = FAlive;
  FSceneDialogManager->ShowDialog(Format(GetRSText("RS_ACCOUNT_DELETE_CONFIRMATION"), login),
                                  sdMessageConfirmation, {sdButtonYes, sdButtonNo},
                                  Method2SceneDialogCallback([this, alive, password](TModalResult AResult) {
                                    const std::shared_ptr<bool> live = alive.lock();
                                    if (live && *live && AResult == mrYes) {
                                      if (auto c = Controller()) c->DelUser(*password);
                                    }
                                    *password = TQ3XSecureString();
                                  }));
}

void TQ3XSettingsFmxSceneView::ShowWarningModal(bool value) {
  if (value) {
    std::weak_ptr<bool> alive = FAlive;
    FSceneDialogManager->ShowDialog(GetRSText("RS_ACCOUNT_DELETED"), sdMessageConfirmation, {sdButtonOK},
                                    Method2SceneDialogCallback([this, alive](TModalResult) {
                                      const std::shared_ptr<bool> live = alive.lock();
                                      if (!live || !*live) return;
                                      if (auto c = Controller()) c->ForceLogout();
                                    }));
  } else {
    FSceneDialogManager->ShowDialog(GetRSText("RS_ACCOUNT_DELETION_FAILED"), sdMessageError, {sdButtonOK},
                                    nullptr);
  }
}

// -- the theme list

void TQ3XSettingsFmxSceneView::ClearThemeList() {
  FThemeChangeDetached = true;
  FThemeItems.clear();
  ThemeComboBox->clear();
  FThemeChangeDetached = false;
}

void TQ3XSettingsFmxSceneView::FillThemeList(const Ptr<IQ3XThemeSwitch>& AThemeSwitch) {
  ClearThemeList();
  FThemeChangeDetached = true;
  try {
    ThemeComboBox->addItem(kBuiltInThemeName);
    FThemeItems.push_back(nullptr);
    const Ptr<IQ3XTheme> selected = AThemeSwitch->GetSelected();
    int target = selected ? -1 : 0;
    for (int32_t i = 0; i < AThemeSwitch->GetItemsCount(); ++i) {
      Ptr<IQ3XTheme> theme = AThemeSwitch->GetItem(i);
      ThemeComboBox->addItem(theme ? theme->GetName() : std::string());
      FThemeItems.push_back(theme);
      if (theme && theme == selected) target = i + 1;
    }
    ThemeComboBox->setItemIndex(target);
  } catch (...) {
    FThemeChangeDetached = false;
    throw;
  }
  FThemeChangeDetached = false;
  ThemeComboBoxChange();
}

void TQ3XSettingsFmxSceneView::ThemeComboBoxChange() {
  if (!FThemeSwitch) return;
  const int index = ThemeComboBox->itemIndex();
  const Ptr<IQ3XTheme> theme =
      index >= 0 && index < static_cast<int>(FThemeItems.size()) ? FThemeItems[index] : nullptr;
  FThemeSwitch->SetSelected(theme);
}

void TQ3XSettingsFmxSceneView::ItemsChanged(const Ptr<IQ3XThemeSwitch>& AThemeSwitch) {
  if (FThemeSwitch && AThemeSwitch) FillThemeList(AThemeSwitch);
}

void TQ3XSettingsFmxSceneView::SelectedChanged(const Ptr<IQ3XTheme>& ATheme) {
  if (!FThemeSwitch) return;
  for (size_t i = 0; i < FThemeItems.size(); ++i) {
    if (FThemeItems[i] == ATheme) {
      ThemeComboBox->setItemIndex(static_cast<int>(i));
      return;
    }
  }
}

}  // namespace q3x
