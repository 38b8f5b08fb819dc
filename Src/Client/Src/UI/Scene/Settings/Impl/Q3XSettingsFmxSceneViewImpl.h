// The view of "settingsScene": every user setting in one frame, in four
// tabs (Network, Media, System, Theme). A layout pass moves the registered
// controls into new rows: one scrolling column without the tab bar below a
// background width of 800, else the chosen tab's panels in a left column of
// two thirds with messages and the camera preview on the right; above 1200
// the scene is centred at that width. Every cause of a pass asks for one,
// and the asks of one frame give one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsController.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsSeams.h"
#include "Client/Src/UI/Scene/Settings/Q3XSettingsView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string SettingsFormText(std::string_view AName, int ALanguage);

enum class ESettingsUIObjectKind {
  title,
  subTitle,
  errorLabel,
  speedButton,
  customButton,
  linkButton,
  checkBox,
  radioButton,
  editbox,
  combobox,
  panel,
  layout
};

// One control the layout passes place.
struct TSettingsUIObject {
  ui::Control* FmxObj = nullptr;
  ESettingsUIObjectKind Kind = ESettingsUIObjectKind::layout;
  std::string Glyph;
};

// The numbers of the layout.
inline constexpr float kSettingsCompactWidth = 800;
inline constexpr float kSettingsWideSceneLimit = 1200;

class TQ3XSettingsFmxSceneView : public TFinalizableInterfacedFrame,
                                 public IQ3XSettingsView,
                                 public IQ3XFmxSceneView,
                                 public IQ3XThemeListener,
                                 public TQ3XDevicePanelsView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSettingsView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XThemeListener, IQ3XWebcamConfigView, IQ3XSoundRecordingConfigView,
                 IQ3XSoundPlaybackConfigView)
  // Asserts the dialog manager ("sdm") and the translation dispatcher
  // ("gld"). AHideStartup hides the start-at-login row; the Theme tab
  // shows only with a theme switch that has themes; the account deletion
  // row only for a signed-in user.
  TQ3XSettingsFmxSceneView(ui::Object* AOwner, bool AHideStartup, const Ptr<IQ3XThemeSwitch>& AThemeSwitch,
                           const Ptr<IQ3XConnectInfos>& AConnectInfos,
                           const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool AUserConnected);
  ~TQ3XSettingsFmxSceneView() override;

  // Kept weakly ("c"); sets the wizard check box from it.
  void SetController(const Ptr<IQ3XSettingsController>& AController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void Finalize() override;

  void SetMuteNotifications(int32_t AItemIndex) override;
  void PopulateLanguages(const std::vector<std::string>& ALanguages, int32_t ASelectedLanguage) override;
  void PopulateMuteNotifications(const std::vector<std::string>& AOptions, int32_t ASelected) override;
  void SetRunAtStartup(bool ARunAtStartup) override;
  void SetToolbarAtBottom(bool AValue) override;
  void SetAudioOnly(bool AValue) override;
  void SetProxyMode(TQ3XSettingsProxyMode AProxyMode) override;
  void ShowProxySettings(bool AVisible) override;
  void ShowManualProxySettings(bool AVisible) override;
  void SetManualProxySettings(bool AProxyScriptEnable, const std::string& AProxyScriptUrl,
                              const std::string& AHost, int32_t APort, const std::string& AUser,
                              bool APwdStored) override;
  void SetManualProxySettingsError(const std::string& AErrorMsg) override;
  void SetVersion(const std::string& AVersion) override;
  void SetHelpPath(const std::string& AHelpPath) override;
  void SetSupportPath(const std::string& ASupportPath) override;
  void ShowWarningModal(bool value) override;

  void ItemsChanged(const Ptr<IQ3XThemeSwitch>& AThemeSwitch) override;
  void SelectedChanged(const Ptr<IQ3XTheme>& ATheme) override;

  // One layout pass now (the asked-for pass, if any, is dropped).
  void UpdateLayout();
  // A layout pass at the next idle moment; asks before it give one pass.
  void RequestLayout();
  bool LayoutPending() const { return FLayoutIdle != 0; }
  // Passes run so far (for tests and the benchmark).
  int LayoutPassCount() const { return FLayoutPassCount; }
  bool IsCompactLayout() const;
  int CurrentTabIndex() const;
  void ActivateTab(int AIndex);
  bool IsThemeLayout() const;
  ui::Layout* LeftSide() const { return FLeftSide; }
  ui::Layout* RightSide() const { return FRightSide; }
  // The deferred proxy report is waiting for its tick.
  bool ProxyReportPending() const { return TimerResponsiveDesign->enabled(); }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* SceneLayout;
  ui::Layout* TitleLayout;
  ui::Label* titleLabel;
  ui::Panel* ScenePanel;
  ui::Panel* TabsetPanel;
  ui::RadioButton* ProxyTab;
  ui::RadioButton* MediaTab;
  ui::RadioButton* GeneralTab;
  ui::RadioButton* ThemeTab;
  ui::Layout* ScrollboxLayout;
  ui::Layout* ActionLayout;
  ui::Button* OkButton;
  ui::Timer* TimerResponsiveDesign;
  // The holder of the controls between passes; never shown.
  ui::Layout* ControlsHolder;
  // Holder layouts whose visibility the passes read.
  ui::Layout *ProxyLayout, *ProxySettingsLayout, *ProxyScriptUrlLayout, *ProxyHostLayout, *ProxyPortLayout,
      *ProxyUserLayout, *ProxyPwdLayout, *startupLayout, *GeneralLayout, *DelUserLayout;
  // Network.
  ui::Label* ProxyLabel;
  ui::RadioButton *AutoProxyRadioButton, *DisableProxyRadioButton, *ManualProxyRadioButton;
  ui::Label* ProxySettingsLabel;
  ui::CheckBox* ProxyScriptCheckBox;
  ui::Label *ProxyScriptUrlLabel, *ProxyHostLabel, *ProxyPortLabel, *ProxyUserLabel, *ProxyPwdLabel;
  ui::Edit *ProxyScriptUrlEdit, *ProxyHostTextbox, *ProxyPortTextbox, *ProxyUserEdit, *ProxyPwdEdit;
  ui::Label* ProxySettingsErrorLabel;
  // Media.
  ui::Label *AudioLabel, *MicroLabel, *MicroMsgLabel, *SpeakerLabel, *SpeakerMsgLabel;
  ui::ComboBox *MicroComboBox, *SpeakerComboBox;
  ui::Button *AdvancedMicroButton, *TestMicroButton, *AdvancedSpeakerButton, *TestSpeakerButton;
  TQ3XVolumeTrackBar *MicroTrackBar, *SpeakerTrackBar;
  ui::Label *VideoLabel, *WebcamLabel, *WebcamMsgLabel, *WebcamQualityLabel, *BackgroundLabel;
  ui::ComboBox *WebcamComboBox, *WebcamQualityComboBox;
  ui::Button *AdvancedWebcamButton, *ButtonVirtualBackground;
  ui::Panel* WebcamOutputLayout;
  ui::Panel* WebcamOutputPanel;
  ui::Label* PrivacyLabel;
  ui::CheckBox *PrivacyWebcamCheckbox, *PrivacyMicroCheckbox;
  ui::Label *NotificationLabel, *MuteNotificationsLabel;
  ui::ComboBox* MuteNotificationsCombobox;
  ui::Label* WizardLabel;
  ui::CheckBox* WizardCheckbox;
  // System.
  ui::Label* GeneralLabel;
  ui::CheckBox *StartupCheckBox, *ToolbarCheckBox, *AudioOnlyCheckBox;
  ui::Label* LanguageLabel;
  ui::ComboBox* LanguageComboBox;
  ui::Label* versionLabel;
  ui::Memo* VersionInf;
  ui::Button *SystemInfoButton, *SupportButton, *HelpButton;
  ui::Label* DelUserLabel;
  ui::Edit* PwdEdit;
  ui::Button* DelUserBtn;
  // Theme.
  ui::ComboBox* ThemeComboBox;

 private:
  void BuildForm();
  // A device message changes the rows of the Media tab.
  void DeviceMessageChanged(ui::Label* ALabel) override;
  void RegisterUIObjects();
  void AddUIObject(ui::Control* AControl, ESettingsUIObjectKind AKind, const std::string& AGlyph = {});
  void Translate();
  void DetachControls();
  Ptr<IQ3XSettingsController> Controller();

  // The layout engine.
  void BackgroundResize();
  void TabChange(ui::RadioButton* ASender);
  void ReturnControlsToView();
  ui::Layout* NewControlRow(ui::Control* AControl);
  ui::Layout* NewLabeledRow(ui::Control* ALabel, ui::Control* AField, ui::Control* AButton);
  ui::Layout* NewSeparatorRow(ui::Layout* AColumn);
  void PlaceRow(ui::Control* ARow, ui::Control* ACompanion, float ASpacing);
  void PlaceSeparator();
  void SetContentHeight(float AHeight);
  void PlacePanels(bool ACompact, int ATab);

  // The panels' handlers.
  void ProxyRadioButtonChange(ui::RadioButton* ASender, TQ3XSettingsProxyMode AMode);
  void ManualProxyScriptChange(ui::Control* ASender);
  void ShowProxyScriptFields(bool AUseScript);
  void ReportManualProxySettings(const Ptr<IQ3XSettingsController>& AController);
  void TimerResponsiveDesignTimer();
  void OkButtonClick();
  void SystemInfoButtonClick();
  void PwdEditChange();
  void DelUserBtnClick();
  void FillThemeList(const Ptr<IQ3XThemeSwitch>& AThemeSwitch);
  void ClearThemeList();
  void ThemeComboBoxChange();
  void LanguageChanged();

  std::vector<std::unique_ptr<TSettingsUIObject>> FUIObjects;
  ui::ScrollBox* FVertScrollbox = nullptr;
  ui::Layout* FLeftSide = nullptr;
  ui::Layout* FRightSide = nullptr;
  float FLabelLeftPartWidth = 60;
  float FCurrentY = 0;
  bool FCompact = true;
  unsigned FLayoutIdle = 0;
  int FLayoutPassCount = 0;
  bool FInLayout = false;

  Ptr<IQ3XThemeSwitch> FThemeSwitch;
  // The themes of ThemeComboBox's items, item for item (nil: built-in).
  std::vector<Ptr<IQ3XTheme>> FThemeItems;
  bool FThemeChangeDetached = false;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XHelpService> FHelpService;
  bool FIsUserConnected = false;
  Ptr<IQ3XWeakRef> FSettingsController;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::string FHelpPath, FSupportPath, FLastReport;
  bool FPreventManualProxySettingsChange = false;
  // The user typed in the proxy password field since it was filled.
  bool FProxyPwdEdited = false;
  std::vector<std::string> FMuteKeys;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  bool FControlsGone = false;
};

}  // namespace q3x
