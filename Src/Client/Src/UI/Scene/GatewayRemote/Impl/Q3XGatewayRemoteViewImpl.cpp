/*
 * Builds the overlay with camera arrows, preset buttons and keypad, and turns presses on them into
 * calls on a controller that is held weakly. Controls are laid out once in design units and scaled
 * from that list whenever the root changes size. A preset button is judged by a timer that starts
 * at the press: still running at the release means a short press, run out means a long one. The
 * "x" button leads into a choosing mode in which the next keypad digit names the preset instead of
 * being sent as DTMF. Recorder states and the hide request go to the tile's view.
 */
#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteViewImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

constexpr ui::AlphaColor kGatewayDarkOrange = 0xFFFF8C00;

// The camera codes of the arrow and zoom buttons: the start-action octet
// of far-end camera control, as text.
struct TGatewayCameraCode {
  const char* Name;
  const char* Code;
};
// Names must equal those given to AddButton in BuildForm, since FeccStartAction finds the code by
// the control's name. Each code has two upper-case hex digits, the form that
// GatewayFECCTextAccepted demands after "StartAction ".
constexpr TGatewayCameraCode kGatewayCameraCodes[] = {{"btnFeccLeft", "0x80"}, {"btnFeccRight", "0xC0"},
                                                      {"btnFeccUp", "0x30"},   {"btnFeccDown", "0x20"},
                                                      {"btnFeccIn", "0x0C"},   {"btnFeccOut", "0x08"}};

}  // namespace

TQ3XGatewayRemoteView::TQ3XGatewayRemoteView(ui::Object* AOwner,
                                             const Ptr<IQ3XAudioVideoClientView>& AAudioVideoClientView)
    : TFinalizableInterfacedFrame(AOwner) {
  BuildForm();
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Q3X_ASSERT(AAudioVideoClientView != nullptr, "avcv");
  FAudioVideoClientView = AAudioVideoClientView;
  // Possible only after BuildForm, which creates the timer and leaves it switched off.
  timerPresetLongClick->SetInterval(cGatewayPresetLongClickMs);
}

TQ3XGatewayRemoteView::~TQ3XGatewayRemoteView() {
  // The resize and timer handlers capture this, so they are taken away before the members they use
  // are released.
  Root->onResize = nullptr;
  timerPresetLongClick.reset();
  timerHideMsg.reset();
  FAudioVideoClientView.reset();
  FGatewayRemoteController.reset();
}

// Creates a button and records its design rectangle; the real bounds are set later by
// PlaceControls. A button created without this list entry would not be scaled with the overlay.
ui::Button* TQ3XGatewayRemoteView::AddButton(const char* AName, const char* AStyle, const char* ACaption,
                                             ui::RectF ARect, int ATurn) {
  auto* button = NewControl<ui::Button>(this, Root, AName, ui::Align::None);
  button->setStyleName(AStyle);
  button->setText(ACaption);
  button->setHitTest(true);
  // A quarter turn about the centre swaps the sides.
  if (ATurn % 2 != 0) {
    // Example: btnFeccUp is given {81, -19, 44, 100}. Its centre is (103, 31), so the stored
    // rectangle becomes {53, 9, 100, 44}. With an even number of turns the rectangle stays as
    // given.
    const float cx = ARect.x + ARect.width / 2, cy = ARect.y + ARect.height / 2;
    ARect = {cx - ARect.height / 2, cy - ARect.width / 2, ARect.height, ARect.width};
  }
  FDesign.emplace_back(button, ARect);
  return button;
}

void TQ3XGatewayRemoteView::BuildForm() {
  using ui::Align;
  setName("TQ3XGatewayRemoteView");
  setSize({cGatewayRemoteDesignWidth, cGatewayRemoteDesignHeight});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  // Alpha zero, so the tile behind shows through; the dimming comes from rctBackground alone.
  FMXScene->setFillColor(0x00000000);
  FMXScene->setStyleName("Q3X.vgstyle");
  Root = NewControl<ui::Layout>(this, FMXScene, "Root", Align::Client);
  Root->setHitTest(true);
  // Behind every button.
  rctBackground = NewControl<ui::Rectangle>(this, Root, "rctBackground", Align::None);
  rctBackground->setFillColor(0xFF000000);
  rctBackground->setOpacity(0.55f);
  FDesign.emplace_back(rctBackground, ui::RectF{0, 0, cGatewayRemoteDesignWidth, cGatewayRemoteDesignHeight});
  gatewayControlLayout = NewControl<ui::Layout>(this, Root, "gatewayControlLayout", Align::Client);
  // The arrows share the left arrow's style, turned.
  btnFeccRight = AddButton("btnFeccRight", "fecc_left_buttonstyle", "", {132, 32, 44, 100}, 2);
  btnFeccLeft = AddButton("btnFeccLeft", "fecc_left_buttonstyle", "", {30, 32, 44, 100});
  btnFeccUp = AddButton("btnFeccUp", "fecc_left_buttonstyle", "", {81, -19, 44, 100}, 1);
  btnFeccDown = AddButton("btnFeccDown", "fecc_left_buttonstyle", "", {81, 83, 44, 100}, 3);
  btnFeccIn = AddButton("btnFeccIn", "zoom_in_buttonstyle", "in", {103, 67, 37, 31});
  btnFeccOut = AddButton("btnFeccOut", "zoom_out_buttonstyle", "Out", {65, 67, 37, 31});
  // Press and release are handled apart instead of as a click: the camera action starts with the
  // press and is stopped by the release.
  for (ui::Button* b : {btnFeccRight, btnFeccLeft, btnFeccUp, btnFeccDown, btnFeccIn, btnFeccOut}) {
    b->onMouseDown = [this](ui::Control* ASender, ui::MouseButton, ui::ShiftState, ui::PointF) {
      FeccStartAction(ASender);
    };
    b->onMouseUp = [this](ui::Control* ASender, ui::MouseButton, ui::ShiftState, ui::PointF) {
      FeccStopAction(ASender);
    };
  }
  btnFECCPreset0 = AddButton("btnFECCPreset0", "fecc_preset0_buttonstyle", "0", {25, 164, 38, 22});
  btnFECCPreset1 = AddButton("btnFECCPreset1", "fecc_preset1_buttonstyle", "1", {65, 164, 38, 22});
  btnFECCPreset2 = AddButton("btnFECCPreset2", "fecc_preset2_buttonstyle", "2", {105, 164, 38, 22});
  btnFECCPresetX = AddButton("btnFECCPresetX", "fecc_presetx_buttonstyle", "x", {145, 164, 38, 22});
  // The release has to be seen on its own here as well, because the length of the press decides
  // between activating and storing.
  for (ui::Button* b : {btnFECCPreset0, btnFECCPreset1, btnFECCPreset2, btnFECCPresetX}) {
    b->onMouseDown = [this](ui::Control* ASender, ui::MouseButton, ui::ShiftState, ui::PointF) {
      btnPresetMouseDown(ASender);
    };
    b->onMouseUp = [this](ui::Control* ASender, ui::MouseButton, ui::ShiftState, ui::PointF) {
      btnPresetMouseUp(ASender);
    };
  }
  btnHide = AddButton("btnHide", "hide_gatewayremote_buttonstyle", "hide", {186, 187, 41, 25});
  btnHide->onClick = [this](ui::Control* ASender) { btnHideClick(ASender); };
  // The keypad: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #.
  constexpr float columns[] = {258, 300, 342};
  constexpr float rows[] = {17, 60, 104, 147};
  // The index counts keys from left to right and from top to bottom, starting at 0. Index 4 gives
  // column 1 and row 1, so the key "5" lies at (300, 60).
  const auto keyRect = [&](int AIndex) { return ui::RectF{columns[AIndex % 3], rows[AIndex / 3], 40, 40}; };
  for (int digit = 0; digit <= 9; ++digit) {
    // Digits 1 to 9 take places 0 to 8. Zero takes place 10, the middle of the last row, with the
    // star at 9 and the hash at 11 on either side.
    const int place = digit == 0 ? 10 : digit - 1;
    const std::string name = "btnDTMF" + std::to_string(digit);
    const std::string style = "dtmf" + std::to_string(digit) + "_buttonstyle";
    btnDTMF[digit] = AddButton(name.c_str(), style.c_str(), std::to_string(digit).c_str(), keyRect(place));
  }
  btnDTMFStar = AddButton("btnDTMFStar", "dtmfS_buttonstyle", "*", keyRect(9));
  btnDTMFDash = AddButton("btnDTMFDash", "dtmfD_buttonstyle", "#", keyRect(11));
  for (ui::Button* b : btnDTMF) b->onClick = [this](ui::Control* ASender) { btnDTMFClick(ASender); };
  btnDTMFStar->onClick = [this](ui::Control* ASender) { btnDTMFClick(ASender); };
  btnDTMFDash->onClick = [this](ui::Control* ASender) { btnDTMFClick(ASender); };
  // The message line shows plain text only.
  txtMsg = NewControl<ui::Label>(this, Root, "txtMsg", ui::Align::None);
  txtMsg->setFontColor(kGatewayDarkOrange);
  txtMsg->setText("");
  FDesign.emplace_back(txtMsg, ui::RectF{24, 186, 161, 20});
  timerPresetLongClick = std::make_unique<TQ3XUITimer>();
  timerPresetLongClick->SetEnabled(false);
  timerPresetLongClick->SetOnTimer([this](TObject*) { timerPresetLongClickTimer(); });
  timerHideMsg = std::make_unique<TQ3XUITimer>();
  timerHideMsg->SetEnabled(false);
  timerHideMsg->SetInterval(cGatewayHideMessageMs);
  // Goes through ShowMessage, which also switches this timer off, so it fires once for each
  // message.
  timerHideMsg->SetOnTimer([this](TObject*) { ShowMessage(""); });
  Root->onResize = [this](ui::Control*) { RootResize(); };
  // Gives the controls their first bounds. It must stay last, as it needs the complete design list
  // and txtMsg.
  RootResize();
}

// Scales width and height independently, so the overlay fills the root even when the proportions
// differ. With a root of 820 x 420 both factors are 2, and btnHide at {186, 187, 41, 25} is placed
// at {372, 374, 82, 50}.
void TQ3XGatewayRemoteView::PlaceControls() {
  const float sx = Root->width() / cGatewayRemoteDesignWidth;
  const float sy = Root->height() / cGatewayRemoteDesignHeight;
  // A root without area would collapse every control to nothing; the former bounds are kept
  // instead.
  if (sx <= 0 || sy <= 0) return;
  Root->beginUpdate();
  for (const auto& [control, rect] : FDesign)
    control->setBounds({rect.x * sx, rect.y * sy, rect.width * sx, rect.height * sy});
  Root->endUpdate();
}

void TQ3XGatewayRemoteView::RootResize() {
  PlaceControls();
  // Ties the text size to the width: at the design width of 410 it is about 11.7. A zero width is
  // skipped so that the font size is never set to 0.
  if (Root->width() > 0) txtMsg->setFontSize(Root->width() / 35);
}

void TQ3XGatewayRemoteView::SetController(const Ptr<IQ3XGatewayRemoteController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FGatewayRemoteController = WeakRef(AController);
}

// Yields a strong reference that the calling handler holds while it works, or null when there is
// no controller any more. Callers must test the result each time and not store it, which would
// defeat the weak reference.
Ptr<IQ3XGatewayRemoteController> TQ3XGatewayRemoteView::Controller() {
  Ptr<IQ3XGatewayRemoteController> controller;
  WeakRefGetAs(FGatewayRemoteController, controller);
  return controller;
}

void TQ3XGatewayRemoteView::FeccStartAction(ui::Control* ASender) {
  const Ptr<IQ3XGatewayRemoteController> controller = Controller();
  if (!controller || !ASender) return;
  for (const TGatewayCameraCode& code : kGatewayCameraCodes)
    if (ASender->name() == code.Name) controller->FECCStart(code.Code);
}

void TQ3XGatewayRemoteView::FeccStopAction(ui::Control*) {
  if (const Ptr<IQ3XGatewayRemoteController> controller = Controller()) controller->FECCStop();
}

// Translates a keypad button to its character by comparing pointers; a blank stands for any other
// control, and btnDTMFClick ignores it.
char TQ3XGatewayRemoteView::KeyOf(ui::Control* ASender) const {
  for (int digit = 0; digit <= 9; ++digit)
    if (ASender == btnDTMF[digit]) return static_cast<char>('0' + digit);
  if (ASender == btnDTMFStar) return '*';
  if (ASender == btnDTMFDash) return '#';
  return ' ';
}

void TQ3XGatewayRemoteView::btnDTMFClick(ui::Control* ASender) {
  const char key = KeyOf(ASender);
  if (key == ' ') return;
  const Ptr<IQ3XGatewayRemoteController> controller = Controller();
  if (!controller) return;
  const bool digit = key >= '0' && key <= '9';
  // In choosing mode a digit is consumed as the preset number, so 7 stores or activates preset 7
  // and no tone is sent. The keypad thus reaches presets 0 to 9, while the direct buttons cover
  // only 0 to 2.
  if (digit && (FWaitingStoreAsPreset || FWaitingActivatePreset)) {
    const int32_t number = key - '0';
    if (FWaitingStoreAsPreset) {
      controller->FECCStoreAsPreset(number);
      FWaitingStoreAsPreset = false;
      ShowMessage(Format(GetRSText("RS_PRESET_STORED"), number));
    } else {
      controller->FECCActivatePreset(number);
      FWaitingActivatePreset = false;
      ShowMessage(Format(GetRSText("RS_PRESET_ACTIVATED"), number));
    }
    // Forgets the "x" press that opened the choosing mode. A release that still arrives afterwards
    // finds -2 and does nothing.
    FPresetNum = -2;
    SetChoosingMode(false);
    return;
  }
  controller->SendDTMF(std::string(1, key));
}

// Results of 0 to 2 are preset numbers, -1 is the "x" button and -2 means no preset button.
// FPresetNum uses the same values, so the handlers test for >= 0 before they use it as a number.
int32_t TQ3XGatewayRemoteView::PresetOf(ui::Control* ASender) const {
  if (ASender == btnFECCPreset0) return 0;
  if (ASender == btnFECCPreset1) return 1;
  if (ASender == btnFECCPreset2) return 2;
  if (ASender == btnFECCPresetX) return -1;
  return -2;
}

void TQ3XGatewayRemoteView::btnPresetMouseDown(ui::Control* ASender) {
  // Starts the long-press measurement; btnPresetMouseUp reads from the timer's state how long the
  // button was held.
  timerPresetLongClick->SetEnabled(true);
  FPresetNum = PresetOf(ASender);
}

void TQ3XGatewayRemoteView::timerPresetLongClickTimer() {
  // Makes the timer fire once per press, and the switched-off state is what tells the release that
  // the press was long.
  timerPresetLongClick->SetEnabled(false);
  if (FPresetNum == -1) {
    // The choosing mode disables "x" under the finger: its release never
    // comes, so the long press counts as a store from here.
    FWaitingStoreAsPreset = true;
    SetChoosingMode(true);
    txtMsg->setText(GetRSText("RS_PRESET_CHOOSE"));
    // Stops a countdown left from an earlier message, which would otherwise empty the prompt while
    // the user is still choosing.
    timerHideMsg->SetEnabled(false);
  } else if (FPresetNum >= 0) {
    // Appears while the button is still held, as a sign that the press is long enough. The store
    // command itself is sent at the release, in btnPresetMouseUp.
    ShowMessage(Format(GetRSText("RS_PRESET_STORED"), FPresetNum));
  }
}

void TQ3XGatewayRemoteView::btnPresetMouseUp(ui::Control*) {
  // Must be read before the timer is switched off below. With the 1500 ms interval, a release
  // after 400 ms finds it enabled and activates the preset; one after 2000 ms finds it disabled
  // and stores.
  const bool shortPress = timerPresetLongClick->GetEnabled();
  timerPresetLongClick->SetEnabled(false);
  const Ptr<IQ3XGatewayRemoteController> controller = Controller();
  if (FPresetNum >= 0 && controller) {
    if (shortPress) {
      controller->FECCActivatePreset(FPresetNum);
      ShowMessage(Format(GetRSText("RS_PRESET_ACTIVATED"), FPresetNum));
    } else {
      controller->FECCStoreAsPreset(FPresetNum);
    }
  } else if (FPresetNum == -1) {
    if (shortPress) {
      FWaitingActivatePreset = true;
      SetChoosingMode(true);
      txtMsg->setText(GetRSText("RS_PRESET_CHOOSE"));
    } else {
      FWaitingStoreAsPreset = true;
    }
  }
  // Ends the press whatever the outcome, so a second release without a press has no effect.
  FPresetNum = -2;
}

// Disables the controls that make no sense while a number is awaited. The ten digits stay enabled
// because one of them ends the mode, and so does btnHide.
void TQ3XGatewayRemoteView::SetChoosingMode(bool AOn) {
  for (ui::Button* b :
       {btnFeccRight, btnFeccLeft, btnFeccUp, btnFeccDown, btnFeccIn, btnFeccOut, btnFECCPreset0,
        btnFECCPreset1, btnFECCPreset2, btnFECCPresetX, btnDTMFStar, btnDTMFDash})
    b->setEnabled(!AOn);
}

void TQ3XGatewayRemoteView::ShowMessage(const std::string& AText) {
  // Switched off first so that a message shown during the countdown of an earlier one starts its
  // own interval. An empty text leaves the timer off, as there is nothing to hide.
  timerHideMsg->SetEnabled(false);
  if (!AText.empty()) timerHideMsg->SetEnabled(true);
  txtMsg->setText(AText);
}

void TQ3XGatewayRemoteView::btnHideClick(ui::Control*) {
  // The view does not hide itself but asks the tile to do it. After Finalize the reference is
  // empty and the click does nothing.
  if (FAudioVideoClientView) FAudioVideoClientView->HideGatewayRemote();
}

void TQ3XGatewayRemoteView::RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) {
  const Ptr<IQ3XAudioVideoClientView> tile = FAudioVideoClientView;
  if (!tile) return;
  // The queued call captures its own reference to the tile and not this view, so it still works if
  // the view is finalized or destroyed before the queue gets to it.
  ForceQueue([tile, ARecorderState] { tile->RecordStateReceived(ARecorderState); });
}

void TQ3XGatewayRemoteView::Finalize() {
  // A repeated call ends here, so the steps below run once.
  if (IsFinalized()) return;
  TFinalizableInterfacedFrame::Finalize();
  // Stops both timers so that neither handler changes the controls after finalization, then lets
  // go of the tile, to which this view holds a strong reference.
  timerPresetLongClick->SetEnabled(false);
  timerHideMsg->SetEnabled(false);
  FAudioVideoClientView.reset();
}

}  // namespace q3x
