/*
 * Builds the panel that shows a meeting's name, organizer, server and network layer and lets the
 * user edit the collaboration mode, the audio-only switch and the key transformation code. The
 * constructor creates the controls, fills in the model's texts and computes the first layout. User
 * input then runs from a control's handler to a weakly held controller, while the controller's
 * updates come back through the setters. Two counters mark those updates as the program's own, so
 * that a value set here is not reported back as the user's choice.
 */
#include "Client/Src/UI/Scene/InMeetingInfos/Impl/Q3XInMeetingInfosFmxSceneViewImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// The two styles stand for a mode that can be chosen and one that cannot; UpdateLayout picks
// between them.
constexpr const char* kInfosRadioStyle = "dark_meeting_mode_radiobuttonstyle";
constexpr const char* kInfosDisabledRadioStyle = "disabled_dark_meeting_mode_radiobuttonstyle";

// Gives the empty string for a null model and for an entry that does not yield an IQ3XString, so
// such a label stays blank and the panel still opens.
std::string InfosModelText(const Ptr<IQ3XSceneModelList>& AModel, const char* AKey) {
  if (!AModel) return "";
  const Ptr<IQ3XString> s = Query<IQ3XString>(AModel->GetSceneModel(AKey));
  return s ? s->GetValue() : "";
}

}  // namespace

// The order matters: BuildForm creates the controls the later steps write to, FMXScene must exist
// to become the dialogs' parent and QOSSceneLayout to carry the sub-stage. The two permission
// flags are stored before UpdateLayout, which reads them. The controller comes later through
// SetController, and the mode buttons stay disabled until SetIsModerator(true).
TQ3XInMeetingInfosFmxSceneView::TQ3XInMeetingInfosFmxSceneView(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool AAllowAdvancedCollaboration,
    bool AAllowWebinar, const Ptr<IQ3XSceneModelList>& ASceneModelList)
    : TFinalizableInterfacedFrame(nullptr) {
  BuildForm();
  FApplicationContext = AApplicationContext;
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Q3X_ASSERT(ASceneDialogManager != nullptr, "dm");
  FSceneDialogManager = ASceneDialogManager;
  FSceneDialogManager->SetParent(FMXScene);
  FFMXSubStageView = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(QOSSceneLayout);
  FAllowAdvancedCollaboration = AAllowAdvancedCollaboration;
  FAllowWebinar = AAllowWebinar;
  FMeetingName = InfosModelText(ASceneModelList, "meetingName");
  MeetingNameValueLabel->setText(FMeetingName);
  FMeetingCreator = InfosModelText(ASceneModelList, "meetingCreator");
  MeetingCreatorValueLabel->setText(FMeetingCreator);
  FServerName = InfosModelText(ASceneModelList, "serverName");
  MeetingServerValueLabel->setText(FServerName);
  // Lower-cased for display: a model value "UDP" is shown as "udp".
  FNetworkLayer = AsciiLowerCopy(InfosModelText(ASceneModelList, "NetworkLayer"));
  NetworkLayerValueLabel->setText(FNetworkLayer);
  ApplyTexts();
  UpdateLayout();
}

// The handlers capture this, so these are cleared first: a change or resize during the base's
// teardown must not run a method on a view that is already going. The key edit is emptied here as
// well, for a view destroyed without Finalize.
TQ3XInMeetingInfosFmxSceneView::~TQ3XInMeetingInfosFmxSceneView() {
  for (ui::RadioButton* r : {StandardRdButton, FusionRdButton, WebinarRdButton}) r->onChange = nullptr;
  MeetingAudioOnlyCheckbox->onChange = nullptr;
  EncryptionKeyEdit->onKeyDown = nullptr;
  FMXScene->onResize = nullptr;
  WipeEncKeyModifier();
}

// Names the row's controls from AName: "MeetingName" gives "MeetingNameLayout",
// "MeetingNameTitleLabel" and "MeetingNameValueLabel". Only the value label is returned, since the
// title does not change afterwards.
ui::Label* TQ3XInMeetingInfosFmxSceneView::AddInfoRow(const std::string& AName, const std::string& ATitle,
                                                      const std::string& AValue) {
  auto* row = NewControl<ui::Layout>(this, MeetingInformationsLayout, AName + "Layout", ui::Align::Top);
  row->setHeight(22);
  auto* title = NewControl<ui::Label>(this, row, AName + "TitleLabel", ui::Align::Left);
  title->setStyleName("h3_grey_leading");
  title->setWidth(150);
  title->setText(ATitle);
  auto* value = NewControl<ui::Label>(this, row, AName + "ValueLabel", ui::Align::Client);
  value->setStyleName("h3_white_trailing");
  value->setTrimming(true);
  value->setText(AValue);
  return value;
}

// Labels created without a text here, such as MeetingAudioOnlyLabel, get theirs from ApplyTexts,
// and the value labels get theirs from the constructor.
void TQ3XInMeetingInfosFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XInMeetingInfosFmxSceneView");
  setSize({400, 760});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  FMXScene->onResize = [this](ui::Control*) { UpdateLayout(); };
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("InMeetingSceneBackground");
  Background->setPadding({8, 6, 8, 6});
  TitleLabel = NewControl<ui::Label>(this, Background, "TitleLabel", Align::Top);
  TitleLabel->setStyleName("h3_white_leading_bold");
  TitleLabel->setHeight(28);
  TitleLabel->setText("Meeting information");
  MeetingInformationsLayout =
      NewControl<ui::Layout>(this, Background, "MeetingInformationsLayout", Align::Top);
  // Four rows of 22 and the mode heading of 24 make 112. A further AddInfoRow needs another 22
  // here to fit.
  MeetingInformationsLayout->setHeight(4 * 22 + 24);
  MeetingNameValueLabel = AddInfoRow("MeetingName", "Meeting name:", "");
  MeetingCreatorValueLabel = AddInfoRow("MeetingCreator", "Organizer:", "");
  MeetingServerValueLabel = AddInfoRow("MeetingServer", "Meeting server:", "");
  NetworkLayerValueLabel = AddInfoRow("NetworkLayer", "Network layer:", "");
  auto* mode = NewControl<ui::Label>(this, MeetingInformationsLayout, "CollaborationModeLabel", Align::Top);
  mode->setStyleName("h3_white_leading_bold");
  mode->setHeight(24);
  mode->setText("Collaboration mode:");
  MeetingKindDisplayLayout = NewControl<ui::Panel>(this, Background, "MeetingKindDisplayLayout", Align::Top);
  MeetingKindDisplayLayout->setVisible(false);
  MeetingKindLabel = NewControl<ui::Label>(this, MeetingKindDisplayLayout, "MeetingKindLabel", Align::Client);
  MeetingKindLabel->setStyleName("visiomode_titlestyle");
  MeetingKindEditLayout = NewControl<ui::Panel>(this, Background, "MeetingKindEditLayout", Align::Top);
  MeetingKindEditLayout->setStyleName("dark_mode_panelStyle");
  MeetingKindEditLayout->setPadding({8, 8, 8, 8});
  MeetingKindEditLayout->setMargins({0, 8, 0, 8});
  MeetingKindEditLayout->setHeight(56);
  // The common group name lets only one of the modes be checked at a time. The buttons share one
  // handler, which looks up the checked one itself, so a new mode needs a branch there and in
  // UpdateMeetingKind.
  auto radio = [this](const std::string& AName, const std::string& AText, Align AAlign) {
    auto* r = NewControl<ui::RadioButton>(this, MeetingKindEditLayout, AName, AAlign);
    r->setGroupName("meetingKind");
    r->setStyleName(kInfosRadioStyle);
    r->setText(AText);
    r->setWidth(110);
    r->onChange = [this](ui::Control*) { StandardRdButtonChange(); };
    return r;
  };
  StandardRdButton = radio("StandardRdButton", "Meeting", Align::MostLeft);
  WebinarRdButton = radio("WebinarRdButton", "Conference", Align::MostRight);
  FusionRdButton = radio("FusionRdButton", "Fusion", Align::Client);
  MeetingAudioOnlyLayout = NewControl<ui::Layout>(this, Background, "MeetingAudioOnlyLayout", Align::Top);
  MeetingAudioOnlyLayout->setMargins({0, 8, 0, 0});
  MeetingAudioOnlyLayout->setHeight(58);
  MeetingAudioOnlyLabel =
      NewControl<ui::Label>(this, MeetingAudioOnlyLayout, "MeetingAudioOnlyLabel", Align::Top);
  MeetingAudioOnlyLabel->setStyleName("h3_white_leading_bold");
  MeetingAudioOnlyLabel->setHeight(24);
  MeetingAudioOnlyCheckbox =
      NewControl<ui::CheckBox>(this, MeetingAudioOnlyLayout, "MeetingAudioOnlyCheckbox", Align::Client);
  MeetingAudioOnlyCheckbox->setStyleName("meeting_wordwrap_bullet_checkboxstyle");
  MeetingAudioOnlyCheckbox->onChange = [this](ui::Control*) { MeetingAudioOnlyCheckboxChange(); };
  SecurityInfoLayout = NewControl<ui::Layout>(this, Background, "SecurityInfoLayout", Align::Bottom);
  SecurityInfoLayout->setMargins({0, 16, 0, 8});
  // The heading, the key label and the key row take 24 + 22 + 56 = 102 of the 170, which leaves 68
  // for the wrapped explanation below them.
  SecurityInfoLayout->setHeight(170);
  SecurityInfoLabel = NewControl<ui::Label>(this, SecurityInfoLayout, "SecurityInfoLabel", Align::Top);
  SecurityInfoLabel->setStyleName("h3_white_leading_bold");
  SecurityInfoLabel->setHeight(24);
  EncryptionKeyLabel = NewControl<ui::Label>(this, SecurityInfoLayout, "EncryptionKeyLabel", Align::Top);
  EncryptionKeyLabel->setHeight(22);
  auto* keyRow = NewControl<ui::Layout>(this, SecurityInfoLayout, "EncryptionKeyRow", Align::Top);
  keyRow->setHeight(56);
  AddKeyButton = NewControl<ui::Button>(this, keyRow, "AddKeyButton", Align::Right);
  AddKeyButton->setStyleName("add_encryption_key_buttonstyle");
  AddKeyButton->setText("+");
  AddKeyButton->setWidth(32);
  AddKeyButton->setMargins({2, 12, 0, 12});
  // Add and clear use the same handler; ApplyNewKey tells them apart by the sender.
  AddKeyButton->onClick = [this](ui::Control* ASender) { ApplyNewKey(ASender); };
  ClearKeyButton = NewControl<ui::Button>(this, keyRow, "ClearKeyButton", Align::Right);
  ClearKeyButton->setStyleName("clear_encryption_key_buttonstyle");
  ClearKeyButton->setText("x");
  ClearKeyButton->setWidth(32);
  ClearKeyButton->setMargins({2, 12, 0, 12});
  ClearKeyButton->onClick = [this](ui::Control* ASender) { ApplyNewKey(ASender); };
  ShowKeyButton = NewControl<ui::Button>(this, keyRow, "ShowKeyButton", Align::Right);
  ShowKeyButton->setText("o");
  ShowKeyButton->setWidth(32);
  ShowKeyButton->setMargins({2, 12, 0, 12});
  // Toggles only the masking. The text stays in the edit, and WipeEncKeyModifier puts the mask
  // back.
  ShowKeyButton->onClick = [this](ui::Control*) {
    FKeyShown = !FKeyShown;
    EncryptionKeyEdit->setPassword(!FKeyShown);
  };
  EncryptionKeyEdit = NewControl<ui::Edit>(this, keyRow, "EncryptionKeyEdit", Align::Client);
  EncryptionKeyEdit->setStyleName("dark_editstyle");
  EncryptionKeyEdit->setMargins({0, 12, 0, 12});
  EncryptionKeyEdit->setPassword(true);
  EncryptionKeyEdit->onKeyDown = [this](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    EncryptionKeyEditKeyDown(AKey);
  };
  EncryptionKeyInfoLabel =
      NewControl<ui::Label>(this, SecurityInfoLayout, "EncryptionKeyInfoLabel", Align::Client);
  EncryptionKeyInfoLabel->setWordWrap(true);
  // Not aligned, so no parent layout places it: UpdateLayout has to set its position and width
  // after each resize.
  QOSSceneLayout = NewControl<ui::Layout>(this, Background, "QOSSceneLayout", Align::None);
  QOSSceneLayout->setSize({384, 270});
}

void TQ3XInMeetingInfosFmxSceneView::ApplyTexts() {
  MeetingAudioOnlyLabel->setText(GetRSText("RS_AUDIO_ONLY_MODE"));
  MeetingAudioOnlyCheckbox->setText(GetRSText("RS_AUDIO_ONLY_ACTIVATE"));
  SecurityInfoLabel->setText(GetRSText("RS_ENHANCED_SECURITY"));
  EncryptionKeyLabel->setText(GetRSText("RS_E2E_KEY_TRANSFORMATION"));
  EncryptionKeyEdit->setTextPrompt(GetRSText("RS_KEY_TRANSFORMATION_CODE"));
  EncryptionKeyInfoLabel->setText(GetRSText("RS_CHOOSE_ENCRYPTION_KEY"));
}

// The controller holds this view by a strong pointer, so a strong reference back would form a
// cycle that frees neither.
void TQ3XInMeetingInfosFmxSceneView::SetController(const Ptr<IQ3XInMeetingInfosController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FInMeetingInfosController = WeakRef(AController);
}

// Null before SetController and once the controller is gone. The result is a strong reference, so
// the controller lives at least until the calling handler has finished with it.
Ptr<IQ3XInMeetingInfosController> TQ3XInMeetingInfosFmxSceneView::Controller() {
  Ptr<IQ3XInMeetingInfosController> c;
  if (FInMeetingInfosController) WeakRefGetAs(FInMeetingInfosController, c);
  return c;
}

// The counter is above zero while the button is set, so the change handler returns before it calls
// the controller. Without it, showing the mode would ask the controller to change the mode again.
// A kind other than these three leaves the buttons as they are.
void TQ3XInMeetingInfosFmxSceneView::UpdateMeetingKind(TQ3XMeetingKind AMeetingKind) {
  ++FRadioGroupUpdating;
  try {
    switch (AMeetingKind) {
      case cMkStandard:
        StandardRdButton->setChecked(true);
        break;
      case cMkVideoPresence:
        FusionRdButton->setChecked(true);
        break;
      case cMkWebinar:
        WebinarRdButton->setChecked(true);
        break;
    }
    UpdateLayout();
  } catch (...) {
    // The count must go back down on an exception too; left at 1, it would make
    // StandardRdButtonChange ignore every later click.
    --FRadioGroupUpdating;
    throw;
  }
  --FRadioGroupUpdating;
}

// Same muting as for the mode buttons, with a counter of its own so that the two do not silence
// each other.
void TQ3XInMeetingInfosFmxSceneView::UpdateAudioOnly(bool AValue) {
  ++FMeetingAudioOnlyCheckboxNoChange;
  MeetingAudioOnlyCheckbox->setChecked(AValue);
  --FMeetingAudioOnlyCheckboxNoChange;
}

// An unchanged value needs no new layout. The field starts as false, which the constructor's
// layout already reflects, so a first call with false does nothing.
void TQ3XInMeetingInfosFmxSceneView::SetIsModerator(bool AValue) {
  if (AValue == FIsModerator) return;
  FIsModerator = AValue;
  UpdateLayout();
}

// The edit needs plain text, so the secure value is unpacked into a local copy, which is
// overwritten as soon as the edit has been given it.
void TQ3XInMeetingInfosFmxSceneView::SetEncKeyModifier(const TQ3XSecureString& AValue) {
  std::string shown = static_cast<std::string>(AValue);
  EncryptionKeyEdit->setText(shown);
  NukeString(shown);
}

// Also resets the show button's state, so that the next code put into the edit appears masked even
// if the user had the last one shown.
void TQ3XInMeetingInfosFmxSceneView::WipeEncKeyModifier() {
  EncryptionKeyEdit->setText("");
  FKeyShown = false;
  EncryptionKeyEdit->setPassword(true);
}

void TQ3XInMeetingInfosFmxSceneView::ShowDialog(const std::string& AMessage, TQ3XMessageType AType,
                                                TQ3XMessageButtons AButtonKinds,
                                                const Ptr<IQ3XSceneDialogCallback>& ACallBack) {
  // Without a dialog manager the request is dropped and ACallBack gets no answer from here, so
  // callers should not count on one.
  if (FSceneDialogManager) FSceneDialogManager->ShowDialog(AMessage, AType, AButtonKinds, ACallBack);
}

void TQ3XInMeetingInfosFmxSceneView::ShowCustomDialog(const std::string& ACaption,
                                                      const std::string& AMessage, TQ3XMessageType AType,
                                                      TQ3XMessageButtons AButtonKinds,
                                                      const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                                                      const TQ3XMessageButtonsText& ACustomButtonNames) {
  if (FSceneDialogManager)
    FSceneDialogManager->ShowCustomDialog(ACaption, AMessage, AType, AButtonKinds, ACallBack,
                                          ACustomButtonNames);
}

void TQ3XInMeetingInfosFmxSceneView::CloseDialog() {
  if (FSceneDialogManager) FSceneDialogManager->CloseDialog();
}

// Serves all three radio buttons. The assertion stands before the counter test, so SetController
// has to come before the first UpdateMeetingKind that fires a change, even though that change is
// not passed on. A controller that has since gone is no error: the click is ignored.
void TQ3XInMeetingInfosFmxSceneView::StandardRdButtonChange() {
  Q3X_ASSERT(FInMeetingInfosController != nullptr, "uamc");
  if (FRadioGroupUpdating > 0) return;
  const Ptr<IQ3XInMeetingInfosController> c = Controller();
  if (!c) return;
  if (StandardRdButton->isChecked()) {
    c->ChangeMeetingKind(cMkStandard);
    LogHook()->LogDebug(this, "StandardRdButton.IsChecked");
  } else if (FusionRdButton->isChecked()) {
    c->ChangeMeetingKind(cMkVideoPresence);
    LogHook()->LogDebug(this, "FusionRdButton.IsChecked");
  } else if (WebinarRdButton->isChecked()) {
    c->ChangeMeetingKind(cMkWebinar);
    LogHook()->LogDebug(this, "WebinarRdButton.IsChecked");
  }
}

// Here the counter is tested before the assertion, so UpdateAudioOnly may run before a controller
// is set.
void TQ3XInMeetingInfosFmxSceneView::MeetingAudioOnlyCheckboxChange() {
  if (FMeetingAudioOnlyCheckboxNoChange > 0) return;
  Q3X_ASSERT(FInMeetingInfosController != nullptr, "uamc");
  if (const Ptr<IQ3XInMeetingInfosController> c = Controller())
    c->ChangeAudioOnly(MeetingAudioOnlyCheckbox->isChecked());
}

void TQ3XInMeetingInfosFmxSceneView::EncryptionKeyEditKeyDown(uint16_t& AKey) {
  if (AKey != ui::vk::Return) return;
  // Zeroing the key by reference marks Return as used, so that it is not handled further after
  // applying the code.
  AKey = 0;
  ApplyNewKey(EncryptionKeyEdit);
}

// Applies whatever the edit holds. The add button and Return pass the typed text, while the clear
// button empties the edit first and so passes the empty code, which by the controller's contract
// clears the transformation.
void TQ3XInMeetingInfosFmxSceneView::ApplyNewKey(ui::Control* ASender) {
  if (ASender == ClearKeyButton) EncryptionKeyEdit->setText("");
  const Ptr<IQ3XInMeetingInfosController> c = Controller();
  if (!c) return;
  // The typed text goes straight into the secure value, which overwrites
  // this copy.
  std::string typed = EncryptionKeyEdit->text();
  const TQ3XSecureString code(typed);
  c->SetEncryptionKey(code);
}

// Derives what can be used, and the sizes, from the current flags and widths. It runs on each
// resize and after a flag or mode change, and it sets absolute values only, so repeated calls do
// not add up.
void TQ3XInMeetingInfosFmxSceneView::UpdateLayout() {
  MeetingKindEditLayout->setVisible(true);
  // Being a moderator is not enough: with neither advanced collaboration nor webinar allowed, the
  // standard mode is the only one left and the group is disabled.
  const bool editable = FIsModerator && (FAllowAdvancedCollaboration || FAllowWebinar);
  MeetingKindEditLayout->setEnabled(editable);
  MeetingKindDisplayLayout->setVisible(false);
  if (editable) {
    if (FusionRdButton->enabled() != FAllowAdvancedCollaboration) {
      FusionRdButton->setEnabled(FAllowAdvancedCollaboration);
      FusionRdButton->setStyleName(FAllowAdvancedCollaboration ? kInfosRadioStyle : kInfosDisabledRadioStyle);
    }
    if (WebinarRdButton->enabled() != FAllowWebinar) {
      WebinarRdButton->setEnabled(FAllowWebinar);
      WebinarRdButton->setStyleName(FAllowWebinar ? kInfosRadioStyle : kInfosDisabledRadioStyle);
    }
  } else {
    FusionRdButton->setStyleName(kInfosDisabledRadioStyle);
    WebinarRdButton->setStyleName(kInfosDisabledRadioStyle);
  }
  // Three equal shares inside the padding: a width of 384 with 8 on either side gives 368 / 3,
  // about 122.7. Only the outer buttons are set, as the middle one fills the rest. The maximum
  // keeps a panel narrower than its padding from giving a negative width.
  const ui::Bounds pad = MeetingKindEditLayout->padding();
  const float w = std::max(0.f, (MeetingKindEditLayout->width() - pad.left - pad.right) / 3);
  StandardRdButton->setWidth(w);
  WebinarRdButton->setWidth(w);
  // One unit below the audio-only block: with that block at 200 and 58 high, the quality panel
  // starts at 259. It spans the background inside its padding, so 400 gives 384.
  QOSSceneLayout->setPosition({Background->padding().left,
                               MeetingAudioOnlyLayout->position().y + MeetingAudioOnlyLayout->height() + 1});
  QOSSceneLayout->setWidth(
      std::max(0.f, Background->width() - Background->padding().left - Background->padding().right));
}

// The guard lets a second call return at once. The wipe belongs here and not only in the
// destructor, since references to the view may keep it alive long after the scene has ended.
void TQ3XInMeetingInfosFmxSceneView::Finalize() {
  if (IsFinalized()) return;
  TFinalizableInterfacedFrame::Finalize();
  WipeEncKeyModifier();
  FinalizeIntf(FSceneDialogManager);
}

}  // namespace q3x
