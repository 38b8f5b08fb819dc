/*
 * Builds the meeting setup form in code, lays it out by hand and passes the user's actions to a
 * controller it holds weakly. The constructor creates the controls first, then translates them,
 * binds the device panels and runs the layout once. A size change travels from Background to the
 * centred column, then to the scroll box, and ends in PlaceRows, which stacks the visible rows.
 * Code that shows or hides a row therefore has to finish with PlaceRows. FAlive is shared with
 * queued work, and FControlsGone records that the controls were destroyed before the view.
 */
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFmxSceneViewImpl.h"

#include <algorithm>
#include <array>

#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace {

// English, French, Arabic, Greek, Chinese, German, Spanish, Czech,
// Hungarian; an empty text falls back to English.
const TQ3XFormText kMeetingSetupFormTexts[] = {
    {"titleLabel", {"Settings", "Paramètres", "", "", "", "Einstellungen", "Ajustes", "", ""}},
    {"BackgroundFiltersButton",
     {"Background effects", "Effets d'arrière-plan", "", "", "", "Hintergrundeffekte", "Efectos de fondo", "",
      ""}},
    {"WebcamQualityLabel", {"Quality", "Qualité", "", "", "", "Qualität", "Calidad", "", ""}},
    {"pseudoLabel",
     {"In order to join the meeting, please provide your full name:",
      "Pour rejoindre la réunion, veuillez indiquer votre nom complet :", "", "", "", "", "", "", ""}},
    {"CheckBoxWizard",
     {"Don't ask me again", "Ne plus me demander", "", "", "", "Nicht mehr fragen", "No volver a preguntar",
      "", ""}},
    {"OkButton",
     {"Join the meeting", "Rejoindre la réunion", "", "", "", "An der Besprechung teilnehmen",
      "Unirse a la reunión", "", ""}},
};

}  // namespace

// ALanguage counts from 1 in the order of the table. For "titleLabel", 6 gives "Einstellungen",
// while 5 has an empty entry and gives the English "Settings".
std::string MeetingSetupFormText(std::string_view AName, int ALanguage) {
  return FormText(kMeetingSetupFormTexts, AName, ALanguage);
}

// The order matters: Translate, the device panel binding and the layout all use control pointers
// that BuildForm sets. The tools are stored before any later ShowPseudo call asks them for the DPI
// scale, and the dispatcher is checked before Translate reads the language.
TQ3XMeetingSetupFmxSceneView::TQ3XMeetingSetupFmxSceneView(ui::Object* AOwner,
                                                           const Ptr<IQ3XOSUITools>& AOSUITools)
    : TFinalizableInterfacedFrame(AOwner) {
  BuildForm();
  Q3X_ASSERT(AOSUITools != nullptr, "ost");
  FOSUITools = AOSUITools;
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Translate();
  const TQ3XDevicePanelControls devices = DevicePanelControlsOf(*this, chkCamera, chkMicro);
  HideDeviceExtras(devices);
  BindDevicePanels(devices);
  StyleDeviceBoxes();
  nicknameEdit->setMaxLength(static_cast<int>(kMeetingSetupFullnameMaxLength));
  // The controls took their first sizes before their handlers were set.
  BackgroundResize();
  VertLayoutResize();
  WebcamOutputLayoutResized();
}

// FAlive goes false first, so a confirmation still waiting in the queue returns without reaching
// the controller. The handlers are detached here only if the controls still exist; otherwise the
// pointers would refer to destroyed controls, and the callback set in BuildForm has already
// detached them.
TQ3XMeetingSetupFmxSceneView::~TQ3XMeetingSetupFmxSceneView() {
  *FAlive = false;
  if (!FControlsGone) DetachControls();
  FMeetingSetupController.reset();
  FOSUITools.reset();
}

// Creates the tree FMXScene, Background, CenterLayout, VertLayout, VertScrollBox and the rows
// inside the scroll box. The name given to a translated control is also its key in
// kMeetingSetupFormTexts, so the two have to change together.
void TQ3XMeetingSetupFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingSetupFmxSceneView");
  setSize({1024, 707});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("scene_new_backgroundstyle");
  Background->setPadding({20, 20, 20, 0});
  CenterLayout = NewControl<ui::Layout>(this, Background, "CenterLayout", Align::None);
  CenterLayout->setWidth(kMeetingSetupColumnWidth);
  titleLabel = NewControl<ui::Label>(this, CenterLayout, "titleLabel", Align::Top);
  titleLabel->setHeight(40);
  titleLabel->setStyleName("scene_titleStyle");
  titleLabel->setVisible(false);
  VertLayout = NewControl<ui::Layout>(this, CenterLayout, "VertLayout", Align::Client);
  VertScrollBox = NewControl<ui::ScrollBox>(this, VertLayout, "VertScrollBox", Align::None);
  VertScrollBox->setStyleName("transparent_vertscrollboxstyle");
  ui::Control* rows = &VertScrollBox->content();

  // A row has no alignment because PlaceRows sets its position and width. The height given here is
  // kept and read back there, so a new row also needs an entry in the PlaceRows list, or it is
  // never placed.
  auto row = [&](const char* AName, float AHeight) {
    auto* r = NewControl<ui::Layout>(this, rows, AName, Align::None);
    r->setHeight(AHeight);
    return r;
  };
  // These labels are rows themselves. The microphone and speaker ones also carry a track bar and a
  // test button, which are hidden along with their label.
  auto messageLabel = [&](const char* AName, float AHeight) {
    auto* l = NewControl<ui::Label>(this, rows, AName, Align::None);
    l->setHeight(AHeight);
    l->setStyleName("errorMsg_labelstyle");
    return l;
  };
  auto iconLabel = [&](ui::Control* AParent, const char* AName, const char* AGlyph) {
    auto* l = NewControl<ui::Label>(this, AParent, AName, Align::Left);
    l->setWidth(25);
    l->setStyleName("scene_iconstyle");
    l->setAccessibleName(AGlyph);
    return l;
  };
  auto advanced = [&](ui::Control* AParent, const char* AName) {
    auto* b = NewControl<ui::Button>(this, AParent, AName, Align::Right);
    b->setSize({32, 32});
    b->setStyleName("settings_speedbuttonStyle");
    return b;
  };
  auto sendSwitch = [&](ui::Control* AParent, const char* AName) {
    auto* c = NewControl<ui::CheckBox>(this, AParent, AName, Align::Left);
    c->setWidth(60);
    c->setStyleName("meeting_type_green_checkboxstyle");
    return c;
  };
  auto deviceCombo = [&](ui::Control* AParent, const char* AName) {
    auto* c = NewControl<ui::ComboBox>(this, AParent, AName, Align::Client);
    c->setStyleName("meeting_comboboxstyle");
    return c;
  };

  WebcamOutputLayout = row("WebcamOutputLayout", 225);
  // The preview panel takes its width from the row's height, so in a narrow window it is wider
  // than the row. Clipping cuts off what sticks out on both sides.
  WebcamOutputLayout->setClipChildren(true);
  WebcamOutputLayout->onResize = [this](ui::Control*) { WebcamOutputLayoutResized(); };
  WebcamOutputPanel = NewControl<ui::Panel>(this, WebcamOutputLayout, "WebcamOutputPanel", Align::None);
  WebcamOutputPanel->setStyleName("webcamoutput_panelstyle");
  // The panel has to take part in hit testing for the double-click below to reach it.
  WebcamOutputPanel->setHitTest(true);
  WebcamOutputPanel->onDblClick = [this](ui::Control*) {
    if (auto c = Controller()) c->ToggleDebugMode();
  };
  BackgroundFiltersButton =
      NewControl<ui::Button>(this, WebcamOutputPanel, "BackgroundFiltersButton", Align::None);
  BackgroundFiltersButton->setSize({200, 50});
  BackgroundFiltersButton->setStyleName("backgroundFilters_buttonstyle");
  BackgroundFiltersButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->ShowBackgroundFilters();
  };

  WebcamQualityLayout = row("WebcamQualityLayout", 40);
  WebcamQualityLayout->setVisible(false);
  WebcamQualityLabel = NewControl<ui::Label>(this, WebcamQualityLayout, "WebcamQualityLabel", Align::Left);
  WebcamQualityLabel->setWidth(160);
  WebcamQualityLabel->setStyleName("h4_b_labelstyle");
  WebcamQualityComboBox = deviceCombo(WebcamQualityLayout, "WebcamQualityComboBox");

  MicroMsgLabel = messageLabel("MicroMsgLabel", 40);
  MicroMsgLabel->setVisible(false);
  MicroTrackBar = NewControl<TQ3XVolumeTrackBar>(this, MicroMsgLabel, "MicroTrackBar", Align::Client);
  MicroTrackBar->setStyleName("vumeter_trackbarstyle");
  TestMicroButton = NewControl<ui::Button>(this, MicroMsgLabel, "TestMicroButton", Align::Right);
  TestMicroButton->setSize({32, 32});
  TestMicroButton->setStyleName("micro_iconbuttonstyle");

  WebcamMsgLabel = messageLabel("WebcamMsgLabel", 60);
  WebcamMsgLabel->setMargins({0, 0, 0, 4});
  WebcamMsgLabel->setVisible(false);

  SpeakerMsgLabel = messageLabel("SpeakerMsgLabel", 40);
  SpeakerMsgLabel->setVisible(false);
  SpeakerTrackBar = NewControl<TQ3XVolumeTrackBar>(this, SpeakerMsgLabel, "SpeakerTrackBar", Align::Client);
  SpeakerTrackBar->setStyleName("vumeter_trackbarstyle");
  TestSpeakerButton = NewControl<ui::Button>(this, SpeakerMsgLabel, "TestSpeakerButton", Align::Right);
  TestSpeakerButton->setSize({32, 32});
  TestSpeakerButton->setStyleName("speaker_play_iconbuttonstyle");

  WebcamLayout = row("WebcamLayout", 46);
  WebcamLabel = iconLabel(WebcamLayout, "WebcamLabel", "wizard_fill_camera_pathstyle");
  chkCamera = sendSwitch(WebcamLayout, "chkCamera");
  AdvancedWebcamButton = advanced(WebcamLayout, "AdvancedWebcamButton");
  WebcamComboBox = deviceCombo(WebcamLayout, "WebcamComboBox");

  MicroLayout = row("MicroLayout", 46);
  MicroLayout->setMargins({0, 8, 0, 0});
  MicroLabel = iconLabel(MicroLayout, "MicroLabel", "wizard_fill_micro_pathstyle");
  chkMicro = sendSwitch(MicroLayout, "chkMicro");
  AdvancedMicroButton = advanced(MicroLayout, "AdvancedMicroButton");
  MicroComboBox = deviceCombo(MicroLayout, "MicroComboBox");

  SpeakerLayout = row("SpeakerLayout", 46);
  SpeakerLayout->setMargins({0, 8, 0, 0});
  SpeakerLabel = iconLabel(SpeakerLayout, "SpeakerLabel", "wizard_fill_speaker_pathstyle");
  // A plain layout stands where the other two device rows have a send switch. With the 25 of the
  // icon and the same width of 60, the speaker combo box starts at 85 like the camera and
  // microphone ones.
  chkSpeaker = NewControl<ui::Layout>(this, SpeakerLayout, "chkSpeaker", Align::Left);
  chkSpeaker->setWidth(60);
  AdvancedSpeakerButton = advanced(SpeakerLayout, "AdvancedSpeakerButton");
  SpeakerComboBox = deviceCombo(SpeakerLayout, "SpeakerComboBox");

  pseudoLayout = row("pseudoLayout", 141);
  pseudoLayout->setMargins({0, 16, 0, 0});
  pseudoLabel = NewControl<ui::Label>(this, pseudoLayout, "pseudoLabel", Align::Top);
  pseudoLabel->setStyleName("scene_labelstyle");
  pseudoLabel->setHeight(40);
  pseudoLabel->setMargins({0, 0, 0, 12});
  nicknameLayout = NewControl<ui::Layout>(this, pseudoLayout, "nicknameLayout", Align::Top);
  nicknameLayout->setHeight(40);
  nicknameEdit = NewControl<ui::Edit>(this, nicknameLayout, "nicknameEdit", Align::Client);
  nicknameEdit->setStyleName("textbox_meetingStyle");
  nicknameEdit->onKeyUp = [this](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    // Enter in an empty field keeps the user there; joining is the button's.
    if (AKey == ui::vk::Return && TrimBlanks(nicknameEdit->text()).empty()) nicknameEdit->setFocus();
  };
  Errorlabel = NewControl<ui::Label>(this, pseudoLayout, "Errorlabel", Align::Client);
  Errorlabel->setStyleName("error_labelstyle");

  wizardLayout = row("wizardLayout", 46);
  wizardLayout->setMargins({0, 40, 0, 0});
  CheckBoxWizard = NewControl<ui::CheckBox>(this, wizardLayout, "CheckBoxWizard", Align::Client);
  CheckBoxWizard->setStyleName("b_checkboxstyle");
  // The box states the opposite of the setting: ticking "Don't ask me again" passes false to
  // SetShowMeetingWizard.
  CheckBoxWizard->onChange = [this](ui::Control*) {
    if (auto c = Controller()) c->SetShowMeetingWizard(!CheckBoxWizard->isChecked());
  };

  ActionLayout = row("ActionLayout", 50);
  ActionLayout->setMargins({0, 0, 0, 10});
  OkButton = NewControl<ui::Button>(this, ActionLayout, "OkButton", Align::None);
  OkButton->setSize({220, 50});
  OkButton->setStyleName("validate_buttonstyle");
  OkButton->onClick = [this](ui::Control*) { OkButtonClick(); };
  // Centres the button: in a row 400 wide it sits at (400 - 220) / 2 = 90. Nothing else sets its
  // position, so it relies on the row being resized, as when PlaceRows gives the row its width.
  ActionLayout->onResize = [this](ui::Control*) {
    OkButton->setPosition({(ActionLayout->width() - OkButton->width()) / 2, 0});
  };

  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  VertLayout->onResize = [this](ui::Control*) { VertLayoutResize(); };
  // The window may destroy the controls before the view goes.
  DetachWhenControlsGone(FMXScene, FAlive, [this] {
    // The flag tells the destructor to leave the controls alone. Without it, DetachControls would
    // run a second time on pointers to destroyed controls.
    DetachControls();
    FControlsGone = true;
  });
}

// Looks each text up by the control's own name. Language 1, the first column of the table, is the
// fallback when there is no dispatcher.
void TQ3XMeetingSetupFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  auto text = [language](const ui::Object* AControl) {
    return MeetingSetupFormText(AControl->name(), language);
  };
  titleLabel->setText(text(titleLabel));
  WebcamQualityLabel->setText(text(WebcamQualityLabel));
  pseudoLabel->setText(text(pseudoLabel));
  CheckBoxWizard->setText(text(CheckBoxWizard));
  BackgroundFiltersButton->setText(text(BackgroundFiltersButton));
  OkButton->setText(text(OkButton));
}

// The handlers capture this as a raw pointer, so they are cleared before the view goes; a late
// resize or click would otherwise call into a destroyed object. A handler added in BuildForm needs
// its counterpart here. The control pointers must still be valid at this point.
void TQ3XMeetingSetupFmxSceneView::DetachControls() {
  Background->onResize = nullptr;
  VertLayout->onResize = nullptr;
  WebcamOutputLayout->onResize = nullptr;
  ActionLayout->onResize = nullptr;
  WebcamOutputPanel->onDblClick = nullptr;
  nicknameEdit->onKeyUp = nullptr;
  for (ui::CheckBox* c : {CheckBoxWizard, chkCamera, chkMicro}) c->onChange = nullptr;
  for (ui::Button* b : {OkButton, BackgroundFiltersButton}) b->onClick = nullptr;
  DetachDevicePanels();
}

void TQ3XMeetingSetupFmxSceneView::SetController(const Ptr<IQ3XMeetingSetupController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FMeetingSetupController = WeakRef(AController);
  // The box is set with its change handler held off, so that showing the stored setting is not
  // reported back to the controller as a choice of the user.
  WithoutChangeHandler(CheckBoxWizard,
                       [&] { CheckBoxWizard->setChecked(!AController->GetShowMeetingWizard()); });
}

// Turns the weak reference into a strong one for the length of a call. The result is null when the
// controller is gone, so callers test it each time and do not store it.
Ptr<IQ3XMeetingSetupController> TQ3XMeetingSetupFmxSceneView::Controller() {
  Ptr<IQ3XMeetingSetupController> controller;
  WeakRefGetAs(FMeetingSetupController, controller);
  return controller;
}

void TQ3XMeetingSetupFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  ReleaseDeviceControllers();
}

// -- IQ3XMeetingSetupView

void TQ3XMeetingSetupFmxSceneView::GiveFocus() {
  // With the name panel hidden there is nothing to type into, and the focus stays where it is.
  if (!pseudoLayout->visible()) return;
  if (TQ3XStylesHelper* styles = GlobalStylesHelper()) styles->SetFocusOnActivate(nicknameEdit);
}

void TQ3XMeetingSetupFmxSceneView::ShowPseudo(bool Value, const std::string& AText) {
  pseudoLayout->setVisible(Value);
  // A name the user already typed stays.
  if (Value && TrimBlanks(nicknameEdit->text()).empty()) nicknameEdit->setText(AText);
  // Without the name panel the join button gets a gap of 40 divided by the vertical DPI scale: 40
  // at scale 1, 20 at scale 2. Missing tools or a scale of zero or less count as 1, which avoids a
  // division by zero.
  const float scale = FOSUITools ? FOSUITools->GetDPIScale().Y : 1.f;
  ActionLayout->setMargins({0, pseudoLayout->visible() ? 0.f : 40.f / (scale > 0 ? scale : 1.f), 0, 10});
  PlaceRows();
}

void TQ3XMeetingSetupFmxSceneView::SetShowMeetingWizardVisible(bool Value) {
  wizardLayout->setVisible(Value);
  PlaceRows();
}

void TQ3XMeetingSetupFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  Errorlabel->setText(AErrorMessage);
  // Undoes the disabling in OkButtonClick. This also happens for an empty message, so clearing the
  // error is enough to let the user try again.
  OkButton->setEnabled(true);
}

void TQ3XMeetingSetupFmxSceneView::OkButtonClick() {
  // This test comes before the button is disabled; with no controller, nobody would answer and
  // enable it again.
  if (!Controller()) return;
  // Keeps a second click from queuing another confirmation while the first is pending.
  OkButton->setEnabled(false);
  const std::string name(TrimBlanks(nicknameEdit->text()));
  // The confirmation runs after the click handler returned: it may remove
  // the scene and with it this button.
  ForceQueue([alive = FAlive, controller = FMeetingSetupController, name] {
    if (!*alive) return;
    Ptr<IQ3XMeetingSetupController> c;
    if (WeakRefGetAs(controller, c) && c) c->Confirm(name);
  });
}

// -- the device rows

void TQ3XMeetingSetupFmxSceneView::DeviceMessageChanged(ui::Label* ALabel) {
  // Only the camera message affects the preview; changes to the microphone and speaker labels need
  // no new layout here.
  if (ALabel != WebcamMsgLabel) return;
  WebcamMsgLabel->setVisible(!WebcamMsgLabel->text().empty());
  CheckWebcamVisibility();
}

void TQ3XMeetingSetupFmxSceneView::WebcamChoosing() {
  // A camera message goes with the camera it was about.
  WebcamMsgLabel->setText("");
  CheckWebcamVisibility();
}

void TQ3XMeetingSetupFmxSceneView::CheckWebcamVisibility() {
  WebcamOutputLayout->setVisible(WebcamMsgLabel->text().empty());
  // The rows are positioned by hand, so those below the preview close or reopen its gap only
  // through this call.
  PlaceRows();
}

// -- the layout

void TQ3XMeetingSetupFmxSceneView::BackgroundResize() {
  const float inner = Background->width();
  // From 400 up the column keeps its full width; below that it leaves 10 free on each side. A
  // Background 1024 wide puts the column at (1024 - 400) / 2 = 312, and one 300 wide gives a
  // column of 280 at 10. Below 20 the width stops at 0 instead of going negative.
  const float width = inner < kMeetingSetupColumnWidth ? std::max(0.f, inner - 20) : kMeetingSetupColumnWidth;
  const ui::Bounds pad = Background->padding();
  CenterLayout->setBounds(
      {(inner - width) / 2, pad.top, width, std::max(0.f, Background->height() - pad.top)});
  CheckWebcamVisibility();
}

void TQ3XMeetingSetupFmxSceneView::VertLayoutResize() {
  // From 660 up the scroll box stays at 640 high; below that it is 40 less than the layout, so 659
  // gives 619. Heights under 40 give 0.
  const float height = VertLayout->height() >= kMeetingSetupTallLayout
                           ? kMeetingSetupScrollHeight
                           : std::max(0.f, VertLayout->height() - 40);
  VertScrollBox->setBounds({0, 0, VertLayout->width(), height});
  PlaceRows();
}

// Hidden rows are skipped together with their margins, so they leave no gap. With no message rows
// or quality row visible and the built heights, the preview ends at 225, the camera row at 271,
// the microphone row runs from 279 to 325, the speaker row from 333 to 379, and the name panel
// starts at 395. The order of the list is the order on screen.
void TQ3XMeetingSetupFmxSceneView::PlaceRows() {
  const float width = VertScrollBox->width();
  float y = 0;
  for (ui::Control* row :
       {static_cast<ui::Control*>(WebcamOutputLayout), static_cast<ui::Control*>(WebcamQualityLayout),
        static_cast<ui::Control*>(MicroMsgLabel), static_cast<ui::Control*>(WebcamMsgLabel),
        static_cast<ui::Control*>(SpeakerMsgLabel), static_cast<ui::Control*>(WebcamLayout),
        static_cast<ui::Control*>(MicroLayout), static_cast<ui::Control*>(SpeakerLayout),
        static_cast<ui::Control*>(pseudoLayout), static_cast<ui::Control*>(wizardLayout),
        static_cast<ui::Control*>(ActionLayout)}) {
    if (!row->visible()) continue;
    const ui::Bounds m = row->margins();
    y += m.top;
    row->setBounds({0, y, width, row->height()});
    y += row->height() + m.bottom;
  }
  // The rows may now end higher or lower than before, so the scroll range has to be computed
  // again.
  VertScrollBox->updateContentBounds();
}

void TQ3XMeetingSetupFmxSceneView::WebcamOutputLayoutResized() {
  const float height = WebcamOutputLayout->height();
  const float width = kMeetingSetupPreviewRatio * height;
  // At a height of 225 the panel is 1.77 * 225 = 398.25 wide and starts at 0.875 in a row 400
  // wide. In a row 280 wide it starts at -59.125.
  WebcamOutputPanel->setBounds({(WebcamOutputLayout->width() - width) / 2, 0, width, height});
  PlaceBackgroundFiltersButton();
}

// Centres the button 8 above the panel's lower edge: in a panel of 398.25 by 225 it sits at
// 99.125, 167. It reads the panel's size, so it has to run after the panel's bounds are set.
void TQ3XMeetingSetupFmxSceneView::PlaceBackgroundFiltersButton() {
  BackgroundFiltersButton->setPosition({WebcamOutputPanel->width() / 2 - BackgroundFiltersButton->width() / 2,
                                        WebcamOutputPanel->height() - BackgroundFiltersButton->height() - 8});
}

}  // namespace q3x
