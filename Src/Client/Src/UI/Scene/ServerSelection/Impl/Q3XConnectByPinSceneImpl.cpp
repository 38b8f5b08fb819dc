// The connect-by-PIN scene: its prompt table, view, controller and factory.
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectByPinSceneImpl.h"

#include <gtk/gtk.h>

#include <array>
#include <utility>

#include "Client/Src/Q3XSilentModeContext.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/PlatformTools/impl/Q3XExternalAppControllerFactoryImpl.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerLinuxImpl.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// --- spoken prompts ------------------------------------------------------------------

namespace {

// The sound's value is the index, so the order must be that of TQ3XSIPSound. The words become part
// of the file names, so changing one means renaming the sound files of every language.
constexpr std::array<std::string_view, kSIPSoundCount> kSIPSoundWords = {"welcome",
                                                                         "enter_meeting_id",
                                                                         "enter_pin_code",
                                                                         "goodbye",
                                                                         "last_attempt",
                                                                         "retry",
                                                                         "unable_to_connect",
                                                                         "wrong",
                                                                         "waiting_confirmation",
                                                                         "request_approved",
                                                                         "request_denied",
                                                                         "meeting_not_started"};

// Same order as the words above, but these names only go into the log line of PlaySound.
constexpr std::array<std::string_view, kSIPSoundCount> kSIPSoundNames = {"psWelcome",
                                                                         "psEnter_Meeting_Id",
                                                                         "psEnter_Pin_Code",
                                                                         "psGoodbye",
                                                                         "psLast_Attempt",
                                                                         "psRetry",
                                                                         "psUnable_To_Connect",
                                                                         "psWrong",
                                                                         "psWaiting_Confirmation",
                                                                         "psRequest_Approved",
                                                                         "psRequest_Denied",
                                                                         "psMeeting_Not_Started"};

// Playing times in seconds, by language (system language first) and prompt.
constexpr int32_t kSIPSoundTimes[LanguageCount][kSIPSoundCount] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // system language
    {3, 4, 4, 1, 2, 2, 2, 3, 6, 6, 6, 6},  // en
    {4, 5, 5, 2, 3, 3, 3, 4, 6, 7, 7, 6},  // fr
    {4, 6, 6, 2, 3, 3, 3, 4, 7, 8, 8, 6},  // ar
    {4, 6, 6, 1, 3, 2, 2, 4, 7, 6, 7, 6},  // el
    {4, 4, 4, 1, 3, 1, 2, 3, 6, 6, 6, 4},  // zh
    {4, 5, 5, 2, 3, 3, 3, 4, 6, 7, 7, 7},  // de
    {3, 5, 4, 1, 2, 2, 2, 3, 5, 6, 6, 5},  // es
    {3, 6, 6, 1, 3, 2, 2, 3, 8, 6, 7, 6},  // cs
    {4, 7, 6, 1, 3, 2, 2, 3, 8, 6, 7, 7},  // hu
};

// The meeting lookup's answer code for a meeting that takes no request yet.
constexpr int32_t kTooEarlyJsonCode = 1008;
// How long the end of the keypad dialogue holds the main thread, so that
// the last prompts are heard before the controlling process is told.
constexpr int64_t kEndOfProcessWaitMs = 5000;
// The guest token prefixes the web services read.
constexpr std::string_view kTokUnauthenticated = "tok_unauthenticated:";
constexpr std::string_view kJwtUnauthenticated = "jwt_unauthenticated:";

// A negative value turns into a very large index, so the upper bound checks of the callers catch
// it too.
size_t SoundIndex(TQ3XSIPSound ASound) { return static_cast<size_t>(ASound); }

// Accepts the ASCII digits only, which is why EnterKey can narrow an accepted character to char
// without changing it.
bool IsDigit(char32_t AChar) { return AChar >= U'0' && AChar <= U'9'; }

}  // namespace

// An unknown sound gives an empty word rather than a read past the table.
std::string_view SIPSoundWord(TQ3XSIPSound ASound) {
  return SoundIndex(ASound) < kSIPSoundWords.size() ? kSIPSoundWords[SoundIndex(ASound)] : std::string_view();
}

std::string_view SIPSoundName(TQ3XSIPSound ASound) {
  return SoundIndex(ASound) < kSIPSoundNames.size() ? kSIPSoundNames[SoundIndex(ASound)] : std::string_view();
}

// The language indexes a plain array, so both of its bounds are checked; anything out of range
// lasts 0 seconds. The row for the system language is all 0 as well, so a useful time needs a
// concrete language: English with psRetry gives 2, French 3.
int32_t SIPSoundSeconds(TQ3XLanguages ALanguage, TQ3XSIPSound ASound) {
  if (ALanguage < 0 || ALanguage >= LanguageCount || SoundIndex(ASound) >= kSIPSoundCount) return 0;
  return kSIPSoundTimes[ALanguage][SoundIndex(ASound)];
}

std::string SIPSoundFileName(const std::string& AFolder, std::string_view ALanguageCode,
                             TQ3XSIPSound ASound) {
  // No separator is put after the folder, so AFolder must end with "/" or be empty. "snd/" with
  // "en" and psRetry gives "snd/sipin_en_retry.wav".
  return AFolder + "sipin_" + std::string(ALanguageCode) + "_" + std::string(SIPSoundWord(ASound)) + ".wav";
}

TQ3XSIPPromptQueue::TQ3XSIPPromptQueue(const TObject* AOwner, std::string ALogName,
                                       Ptr<IQ3XSimpleWavePlayer> APlayer, std::string AFolder)
    : FOwner(AOwner),
      FLogName(std::move(ALogName)),
      FPlayer(std::move(APlayer)),
      FFolder(std::move(AFolder)),
      FTimer(std::make_unique<TQ3XUITimer>()) {
  // The enabled timer is the queue's sign that a prompt is sounding: it runs for the length of
  // that prompt and calls PlayNext at its end.
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject*) { PlayNext(); });
}

TQ3XSIPPromptQueue::~TQ3XSIPPromptQueue() = default;

// Enqueued sounds wait for those before them; a sound that is not enqueued replaces everything. In
// English, Play(psWrong, false) followed by Play(psRetry, true) starts the first at once and the
// second 3 seconds later.
void TQ3XSIPPromptQueue::Play(TQ3XSIPSound ASound, bool AEnqueue) {
  if (!AEnqueue) {
    // Switching the timer off here also makes the test below see an idle queue, so the new sound
    // starts immediately.
    FTimer->SetEnabled(false);
    FPlayer->Stop();
    FPlayList.clear();
  }
  FPlayList.push_back(ASound);
  // While a prompt sounds, the new entry just waits in the list; the timer's next tick picks it
  // up.
  if (!FTimer->GetEnabled()) PlayNext();
}

// Ends the chain of prompts only: the player is not stopped and waiting entries stay in the list.
void TQ3XSIPPromptQueue::Stop() { FTimer->SetEnabled(false); }

// Starts the oldest waiting sound and arms the timer for its length. With an empty list the timer
// stays off, which marks the queue as idle.
void TQ3XSIPPromptQueue::PlayNext() {
  FTimer->SetEnabled(false);
  if (FPlayList.empty()) return;
  const TQ3XSIPSound sound = FPlayList.front();
  FPlayList.pop_front();
  // Read again for each prompt, so a changed language takes effect with the next one. File and
  // playing time use the same value, since the lengths differ between languages.
  const TQ3XLanguages language = GetLanguage();
  const std::string fileName = SIPSoundFileName(FFolder, LanguageCode(language), sound);
  LogHook()->LogDebug(FOwner, FLogName + ".PlayNext LFileName=" + fileName);
  FPlayer->Play(fileName, false, 0);
  // From whole seconds to milliseconds: 3 seconds give 3000.
  const uint32_t interval = static_cast<uint32_t>(SIPSoundSeconds(language, sound) * 1000);
  FTimer->SetInterval(interval);
  LogHook()->LogDebug(FOwner, FLogName + ".PlayNext Duration=" + std::to_string(interval));
  // Armed after the last sound too, so that one enqueued while it is still sounding does not talk
  // over it.
  FTimer->SetEnabled(true);
}

// Drops everything but ASCII digits and cuts silently at AMax: "12-34 56" with a limit of 4 gives
// "1234".
std::string DigitsOnly(std::string_view AText, size_t AMax) {
  std::string result;
  for (char c : AText) {
    // Tested before appending, so the result never grows beyond AMax, and a limit of 0 gives an
    // empty string.
    if (result.size() >= AMax) break;
    if (c >= '0' && c <= '9') result += c;
  }
  return result;
}

// --- view ----------------------------------------------------------------------------

namespace {

// Gives the focus to AEdit with the caret at its end and nothing selected
// (GTK selects the whole text of an entry that takes the focus).
void FocusWithoutSelection(ui::Edit* AEdit) {
  AEdit->setFocus();
  auto* editable = GTK_EDITABLE(AEdit->gtkWidget());
  // GTK reads a negative position as the end of the text, so this selects an empty range there. It
  // must come after setFocus, because taking the focus is what selects the text.
  gtk_editable_select_region(editable, -1, -1);
  gtk_editable_set_position(editable, -1);
}

// Counted in characters; 0 means the caret stands before the first one.
int CaretPosition(ui::Edit* AEdit) { return gtk_editable_get_position(GTK_EDITABLE(AEdit->gtkWidget())); }

// Sends a key press and its release to the window of AControl, as if typed:
// "#" is the Enter key, any other character that character.
void SendKeyToWindow(ui::Control* AControl, char32_t AKeyChar) {
  GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(AControl->gtkWidget()));
  // For a widget that is not inside a window, GTK returns the topmost container instead, so the
  // result must be checked.
  if (!top || !gtk_widget_is_toplevel(top)) return;
  GdkWindow* window = gtk_widget_get_window(top);
  // A window that has not been realized has no GdkWindow yet; the key is then dropped.
  if (!window) return;
  // Enter stands in for "#" because the fields' key-up handlers act on the Return key.
  const guint keyval = AKeyChar == U'#' ? GDK_KEY_Return : gdk_unicode_to_keyval(AKeyChar);
  GdkDisplay* display = gdk_window_get_display(window);
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
  guint16 hardwareKey = 0;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // The first physical key that yields the symbol is taken. When the keyboard layout has none, the
  // code stays 0 and the event goes out with the symbol alone.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) &&
      count > 0)
    hardwareKey = static_cast<guint16>(keys[0].keycode);
  g_free(keys);
  // Both halves are needed: the press types the character, and the release triggers the key-up
  // handlers that move the focus or join.
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free releases the event's window, so the event must own a reference of its own.
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.hardware_keycode = hardwareKey;
    if (keyboard) gdk_event_set_device(event, keyboard);
    // The event is dispatched before the call returns, so it can be freed right after.
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
}

}  // namespace

// Adds the controls from top to bottom and wires their handlers. The controller is attached
// afterwards through SetController, so the handlers ask Controller() when they run instead of
// keeping a pointer.
TQ3XConnectByPinFmxSceneView::TQ3XConnectByPinFmxSceneView(const Ptr<IQ3XOSTools>& AOSTools, bool ASilentMode)
    : FOSTools(AOSTools), FSilentMode(ASilentMode) {
  Q3X_ASSERT(FOSTools, "FOSTools not nil");
  setName("ConnectByPinFrame");
  BuildColumn("Join a Vexlo meeting", 400);
  FServerBtn = AddButton("serverBtn", "serverChange_buttonstyle", "", 16);
  auto* separator = AddNamedControl<ui::Panel>(this, FVertScrollBox, "LineSeparator", ui::Align::Top);
  separator->setStyleName("horizontal_separatorstyle");
  Place(separator, 1, 16);
  FLoginLbl = AddLabel("LoginLbl", "Meeting ID", 16);
  FLoginLbl->setStyleName("scene_subtitlestyle");
  FCapsLockOnLabel = AddLabel("CapsLockOnLabel", "Caps Lock On", 0);
  FCapsLockOnLabel->setHeight(16);
  FCapsLockOnLabel->setVisible(false);
  auto* row = AddNamedControl<ui::Layout>(this, FVertScrollBox, "LayoutMeetingID", ui::Align::Top);
  Place(row, 48, 8);
  const char* names[3] = {"EditMeetingID1", "EditMeetingID2", "EditMeetingID3"};
  const char* prompts[3] = {"...", "...", "...."};
  const ui::Align aligns[3] = {ui::Align::Left, ui::Align::Client, ui::Align::Right};
  // The left and right fields have a fixed width and the middle one takes the space between them.
  // The handlers copy e and i, which are gone once the loop moves on.
  for (int i = 0; i < 3; ++i) {
    auto* e = AddNamedControl<ui::Edit>(this, row, names[i], aligns[i]);
    e->setStyleName("center_textbox_style");
    e->setTextPrompt(prompts[i]);
    e->setWidth(117);
    e->setHeight(44);
    if (i == 1) e->setMargins({8, 0, 8, 0});
    FEditMeetingID[i] = e;
    // The limit is that of a whole meeting ID, not of one field: a pasted ID must survive in the
    // first field until FieldKeyUp spreads it.
    e->onChange = [this, e](ui::Control*) { FieldChanged(e, kMaxMeetingIdDigits); };
    e->onKeyUp = [this, i](ui::Control*, uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState) {
      FieldKeyUp(i, AKey, AKeyChar);
    };
  }
  FPINCodeLbl = AddLabel("PINCodeLbl", "Meeting PIN", 16);
  FPINCodeLbl->setStyleName("scene_subtitlestyle");
  FEditPIN = AddEdit("EditPIN", "Enter PIN", 8);
  FEditPIN->setStyleName("textbox_meetingStyle");
  FEditPIN->setPassword(true);
  // The text is filtered before the button is updated, so pasting "abc" leaves an empty field and
  // a disabled button.
  FEditPIN->onChange = [this](ui::Control*) {
    FieldChanged(FEditPIN, kMaxPinDigits);
    EditPINChange();
  };
  // Return joins from here without asking whether the button is enabled; JoinMeeting checks for
  // empty input itself.
  FEditPIN->onKeyUp = [this](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    EditPINChange();
    if (AKey == ui::vk::Return) ButtonLoginClick();
  };
  FButtonLogin = AddButton("ButtonLogin", "validate_buttonstyle", "Join the meeting", 16);
  FButtonLogin->setEnabled(false);
  FButtonLogin->onClick = [this](ui::Control*) { ButtonLoginClick(); };
  FButtonCancel =
      AddButton("ButtonCancel", "border_shellButtonStyle", "Join the meeting with an account", 16);
  FButtonCancel->setVisible(false);
  FButtonCancel->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->Back();
  };
  FSignupHtLabel = AddLabel("SignupHtLabel", "", 24);
  FSignupHtLabel->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->OpenSignup();
  };
  FSupportHtLabel = AddLabel("SupportHtLabel", "", 8);
  FSupportHtLabel->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->OpenSupport();
  };
  FServerBtn->onClick = [this](ui::Control*) {
    // Disabled while the call runs, so a second click cannot start the change again.
    FServerBtn->setEnabled(false);
    if (auto c = Controller()) c->ShowSelectServer();
    FServerBtn->setEnabled(true);
  };
  // Here the keypad takes the place of both buttons: "#" in the PIN field does what ButtonLogin
  // does.
  if (FSilentMode) {
    FButtonLogin->setVisible(false);
    FButtonCancel->setVisible(false);
  }
  // Keypad entry has no window focus to rely on; this pointer says which entry the next digit goes
  // to.
  FSilentModeCurrentControl = FEditMeetingID[0];
  FFirstAuditionTimer = std::make_unique<TQ3XUITimer>();
  FFirstAuditionTimer->SetEnabled(false);
  FFirstAuditionTimer->SetOnTimer([this](TObject*) { FirstAuditionTimerOnTimer(); });
  FCapsLockCheckTimer = std::make_unique<TQ3XUITimer>();
  FCapsLockCheckTimer->SetEnabled(false);
  FCapsLockCheckTimer->SetInterval(300);
  FCapsLockCheckTimer->SetOnTimer([this](TObject*) { CapsLockCheck(); });
  // The caps lock state is polled, every 300 ms, and only when someone looks at the window.
  if (!FSilentMode) FCapsLockCheckTimer->SetEnabled(true);
  ShowState(false, true, false);
  // Comes last because it writes into labels and a button created above.
  UpdateTranslations();
}

// The timers go first: their callbacks capture this view and reach its controls.
TQ3XConnectByPinFmxSceneView::~TQ3XConnectByPinFmxSceneView() {
  FFirstAuditionTimer.reset();
  FCapsLockCheckTimer.reset();
  DetachHandlers(*this);
}

// Only switches the timers off; they stay allocated until the destructor, so a late EndAudition
// still finds one to disable.
void TQ3XConnectByPinFmxSceneView::Finalize() {
  FFirstAuditionTimer->SetEnabled(false);
  FCapsLockCheckTimer->SetEnabled(false);
  TQ3XColumnSceneView::Finalize();
}

void TQ3XConnectByPinFmxSceneView::SetController(const Ptr<IQ3XConnectByPinController>& AController) {
  Q3X_ASSERT(AController, "cbpc");
  // Kept weakly because the controller holds the view by a counted pointer; two counted pointers
  // would keep both alive for ever.
  FConnectByPinController = WeakRef(AController);
}

// The result is empty once the controller is gone, so callers must test it. While they hold it,
// the controller stays alive.
Ptr<IQ3XConnectByPinController> TQ3XConnectByPinFmxSceneView::Controller() {
  Ptr<IQ3XConnectByPinController> c;
  WeakRefGetAs(FConnectByPinController, c);
  return c;
}

// 0 to 2 are the parts of the meeting ID; any other index means the PIN field, which lets
// GiveFocus walk all four with one loop.
ui::Edit* TQ3XConnectByPinFmxSceneView::Field(int AIndex) const {
  return AIndex >= 0 && AIndex < 3 ? FEditMeetingID[AIndex] : FEditPIN;
}

// pssWaiting sets the first flag alone, pssLoginError the second and third, and any other state
// only the second.
void TQ3XConnectByPinFmxSceneView::ChangeSceneState(TQ3XConnectByPinSceneState ASceneState) {
  ShowState(ASceneState == pssWaiting, ASceneState != pssWaiting, ASceneState == pssLoginError);
}

// Spreads the digits as 3, 3 and the rest: "123-456-7890" fills 123, 456 and 7890, while "12345"
// fills 123 and 45 and empties the last field.
void TQ3XConnectByPinFmxSceneView::SetMeetingID(const std::string& AMeetingID) {
  const std::string id = DigitsOnly(AMeetingID, kMaxMeetingIdDigits);
  // Clearing the ID also takes keypad entry back to the start; the controller relies on this after
  // a refused attempt.
  if (id.empty()) FSilentModeCurrentControl = FEditMeetingID[0];
  FEditMeetingID[0]->setText(id.substr(0, 3));
  // substr throws when its start lies beyond the end, so short IDs must be tested first.
  FEditMeetingID[1]->setText(id.size() > 3 ? id.substr(3, 3) : std::string());
  FEditMeetingID[2]->setText(id.size() > 6 ? id.substr(6) : std::string());
}

void TQ3XConnectByPinFmxSceneView::SetPinCode(const std::string& APIN) {
  // An empty value empties the field: a mask in it would be sent as the PIN
  // and keypad digits would be appended to it.
  FEditPIN->setText(DigitsOnly(TrimBlanks(APIN), kMaxPinDigits));
  // Called directly, so the button follows the new text whether or not setText reports a change.
  EditPINChange();
}

// The parts are joined without a mark between them, so a gap does not show: "12", "456" and ""
// give "12456".
std::string TQ3XConnectByPinFmxSceneView::GetMeetingID() const {
  return FEditMeetingID[0]->text() + FEditMeetingID[1]->text() + FEditMeetingID[2]->text();
}

std::string TQ3XConnectByPinFmxSceneView::GetPinText() const { return FEditPIN->text(); }

// With a window the key is sent through GTK as if typed. In silent mode it is a small state
// machine over FSilentModeCurrentControl: digits collect in the ID until "#", then in the PIN
// until the next "#" joins the meeting.
void TQ3XConnectByPinFmxSceneView::EnterKey(char32_t AKeyChar) {
  if (!FSilentMode) {
    SendKeyToWindow(this, AKeyChar);
    return;
  }
  // Stands before any test of the key, so even a key that is ignored below ends the repetition of
  // the opening prompts.
  FFirstAuditionTimer->SetEnabled(false);
  const bool onPin = FSilentModeCurrentControl == FEditPIN;
  if (AKeyChar == U'#') {
    if (!onPin) {
      // Enqueued, so a prompt that is still sounding is heard to its end.
      if (auto c = Controller()) c->PlaySound(psEnter_Pin_Code, true);
      FSilentModeCurrentControl = FEditPIN;
    } else {
      ButtonLoginClick();
    }
    return;
  }
  // Other keys, such as "*", change nothing.
  if (!IsDigit(AKeyChar)) return;
  const char digit = static_cast<char>(AKeyChar);
  // The digit is appended to the whole value, which is then set again. That lets the ID flow
  // across its fields: after "123" a 4 lands in the second one. Digits beyond the limit are cut
  // off by DigitsOnly.
  if (onPin)
    SetPinCode(GetPinText() + digit);
  else
    SetMeetingID(GetMeetingID() + digit);
}

void TQ3XConnectByPinFmxSceneView::SetServerInfo(const std::string& AServerName) {
  FServerName = AServerName;
  UpdateTranslations();
}

// Goes to the first empty entry, the three ID fields before the PIN. If all are filled, the focus
// stays where it is.
void TQ3XConnectByPinFmxSceneView::GiveFocus() {
  if (FSilentMode) return;
  for (int i = 0; i < 4; ++i)
    if (Field(i)->text().empty()) {
      FocusWithoutSelection(Field(i));
      return;
    }
}

void TQ3XConnectByPinFmxSceneView::StartAudition() {
  // The first prompts come again every (welcome + enter meeting ID) + 10 s
  // until the first key.
  const TQ3XLanguages language = GetLanguage();
  // In English this is (3 + 4) x 1000 + 10000 = 17000 ms, which leaves 10 seconds of silence after
  // the two prompts.
  FFirstAuditionTimer->SetInterval(static_cast<uint32_t>(
      (SIPSoundSeconds(language, psWelcome) + SIPSoundSeconds(language, psEnter_Meeting_Id)) * 1000 + 10000));
  FFirstAuditionTimer->SetEnabled(true);
  // The first round is played now; the timer would bring it only after a full interval.
  FirstAuditionTimerOnTimer();
}

void TQ3XConnectByPinFmxSceneView::EndAudition() { FFirstAuditionTimer->SetEnabled(false); }

// Runs at the start and at each repetition. It points keypad entry at the meeting ID, as the
// prompt asks for that, even when no controller is left to play the sounds.
void TQ3XConnectByPinFmxSceneView::FirstAuditionTimerOnTimer() {
  Ptr<IQ3XConnectByPinController> c = Controller();
  if (c) c->PlaySound(psWelcome, true);
  FSilentModeCurrentControl = FEditMeetingID[0];
  if (c) c->PlaySound(psEnter_Meeting_Id, true);
}

void TQ3XConnectByPinFmxSceneView::ButtonLoginClick() {
  if (auto c = Controller()) c->JoinMeeting(GetMeetingID(), GetPinText());
}

// Follows the PIN alone; a missing meeting ID is reported by JoinMeeting.
void TQ3XConnectByPinFmxSceneView::EditPINChange() { FButtonLogin->setEnabled(!FEditPIN->text().empty()); }

// Replaces a text that holds anything but digits, or too many of them, with its filtered form:
// "12a3" becomes "123".
void TQ3XConnectByPinFmxSceneView::FieldChanged(ui::Edit* AEdit, size_t AMax) {
  // The fields take digits only, whatever is typed or pasted.
  if (FFiltering) return;
  const std::string text = AEdit->text();
  const std::string digits = DigitsOnly(text, AMax);
  // Leaves a text that is already in order alone, so the caret does not jump while someone edits
  // in the middle.
  if (digits == text) return;
  // setText can raise onChange again; the flag makes that nested call return at once.
  FFiltering = true;
  AEdit->setText(digits);
  FFiltering = false;
  gtk_editable_set_position(GTK_EDITABLE(AEdit->gtkWidget()), -1);
}

// Runs after the key has changed the text, so the length already counts the new digit. It moves
// the focus on when a part is full, back on Backspace at the start, and to the PIN on Return.
void TQ3XConnectByPinFmxSceneView::FieldKeyUp(int AIndex, uint16_t AKey, char32_t AKeyChar) {
  ui::Edit* edit = FEditMeetingID[AIndex];
  const size_t length = g_utf8_strlen(edit->text().c_str(), -1);
  const bool digit = IsDigit(AKeyChar) || (AKey >= '0' && AKey <= '9');
  const bool enter = AKey == ui::vk::Return;
  switch (AIndex) {
    case 0:
      if (length < 4) {
        // Only a digit moves on. Going back to a full field with an arrow key therefore does not
        // push the focus out again.
        if (digit && length == 3) FocusWithoutSelection(FEditMeetingID[1]);
        if (enter) FocusWithoutSelection(FEditPIN);
      } else {
        // A pasted ID is spread over the three fields.
        SetMeetingID(edit->text());
        // The length still counts the whole pasted text. With 4 or 5 digits the second part is
        // incomplete, with 6 to 9 the first two are full and the third is next, and from 10 on
        // just the PIN is left.
        if (length <= 5)
          FocusWithoutSelection(FEditMeetingID[1]);
        else if (length <= 9)
          FocusWithoutSelection(FEditMeetingID[2]);
        else
          FocusWithoutSelection(FEditPIN);
      }
      break;
    case 1:
      // Since the deletion is already done, removing the only digit also leaves the caret at 0 and
      // goes back one field.
      if (AKey == ui::vk::Back && CaretPosition(edit) == 0) FocusWithoutSelection(FEditMeetingID[0]);
      if (digit && length == 3) FocusWithoutSelection(FEditMeetingID[2]);
      if (enter) FocusWithoutSelection(FEditPIN);
      break;
    default:
      if (AKey == ui::vk::Back && CaretPosition(edit) == 0) FocusWithoutSelection(FEditMeetingID[1]);
      // The last part is full at four digits, one more than the others.
      if ((!FSilentMode && digit && length == 4) || enter) FocusWithoutSelection(FEditPIN);
      break;
  }
}

void TQ3XConnectByPinFmxSceneView::CapsLockCheck() { FCapsLockOnLabel->setVisible(FOSTools->IsCapsLockOn()); }

void TQ3XConnectByPinFmxSceneView::UpdateTranslations() {
  // Texts only: the server's name never becomes markup.
  FSignupHtLabel->setText(GetRSText("RSNeedAnAccount") + " " + GetRSText("RSCreateOne"));
  FSupportHtLabel->setText(GetRSText("RSNeedHelp") + " " + GetRSText("RSContactSupport"));
  // The name is put into the translated sentence anew on each call, so this method must run after
  // either of them changes.
  FServerBtn->setText(FormatArgs(GetRSText("RSConnectToVideoConference"), {TFormatArg(FServerName)}));
}

// --- controller ----------------------------------------------------------------------

TQ3XConnectByPinController::TQ3XConnectByPinController(const TQ3XConnectByPinControllerArgs& A)
    : FConnectByPinView(A.ConnectByPinView),
      FPendingOperations(A.PendingOperations),
      FHelpService(A.HelpService),
      FMeetingConnectionService(A.MeetingConnectionService),
      FApplicationContext(A.ApplicationContext),
      FConnectInfos(A.ConnectInfos),
      FVersionInfos(A.VersionInfos),
      FPopsEvaluator(A.PopsEvaluator),
      FUserFeaturesManager(A.UserFeaturesManager),
      FMeetingAttendeeService(A.MeetingAttendeeService),
      FWavePlayer(A.WavePlayer),
      FSilentMode(A.SilentMode),
      FSoundsFolder(A.SoundsFolder) {
  // The initializers have only copied the arguments; the checks come before any of them is used.
  // The short text of each assertion tells which one is absent.
  Q3X_ASSERT(A.ApplicationContext, "ac");
  Q3X_ASSERT(A.StageController, "sc");
  Q3X_ASSERT(A.ConnectByPinView, "cbpv");
  Q3X_ASSERT(A.MainStageController, "msc");
  Q3X_ASSERT(A.ConnectInfos, "ci");
  Q3X_ASSERT(A.PendingOperations, "po");
  Q3X_ASSERT(A.HelpService, "hs");
  Q3X_ASSERT(A.MeetingConnectionService, "mcs");
  Q3X_ASSERT(A.MeetingAttendeeService, "mas");
  Q3X_ASSERT(A.PopsEvaluator, "pe");
  Q3X_ASSERT(A.VersionInfos, "vi");
  Q3X_ASSERT(A.UserFeaturesManager, "ufm");
  Q3X_ASSERT(A.WavePlayer, "wp");
  // Both stages are kept weakly; Stage() and MainStage() look them up at each use and return empty
  // once they are gone.
  FStageController = WeakRef(A.StageController);
  FMainStageController = WeakRef(A.MainStageController);
  FTimeout = std::make_unique<TQ3XUITimer>();
  FTimeout->SetEnabled(false);
  FTimeout->SetOnTimer([this](TObject*) { TimeOut(); });
  FPrompts =
      std::make_unique<TQ3XSIPPromptQueue>(this, "TQ3XConnectByPinController", FWavePlayer, FSoundsFolder);
  // The connector may be absent. When it is present, Finalize has to take the listener away again.
  if (Ptr<IQ3XMeetingConnector> connector = FMeetingConnectionService->GetMeetingConnector())
    connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(this));
  // This set-up serves the lookup of the meeting; ConnectWithMeetingConnectInfos repeats it once
  // the guest's login is known.
  FMeetingAttendeeService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  // The writer and the modality manager may both be empty, so each use tests for that.
  FOutputWriter = Query<IQ3XOutputWriter>(FApplicationContext->GetContextObjectIntf(cCtxOutputWriter));
  FUIModalityManager =
      Query<IQ3XUIModalityManager>(FApplicationContext->GetContextObjectIntf(cCtxModalityManager));
  FRetryCount = 0;
}

TQ3XConnectByPinController::~TQ3XConnectByPinController() = default;

Ptr<IQ3XStageController> TQ3XConnectByPinController::Stage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FStageController, s);
  return s;
}

Ptr<IQ3XStageController> TQ3XConnectByPinController::MainStage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FMainStageController, s);
  return s;
}

// Shows the empty form first. A PIN from the application's parameters then fills the fields and
// joins without any click.
void TQ3XConnectByPinController::Initialize() {
  FConnectByPinView->ChangeSceneState(pssLogin);
  FConnectByPinView->SetServerInfo(FVersionInfos->GetServerName());
  TQ3XApplicationParams* link = GetApplicationParams();
  if (link && !link->PinCode().empty()) {
    const std::string meetingId = link->ShortMeetingId();
    const std::string pin = link->PinCode();
    FConnectByPinView->SetMeetingID(meetingId);
    FConnectByPinView->SetPinCode(pin);
    JoinMeeting(meetingId, pin);
  }
  if (FSilentMode) {
    // The language is set before the ready word is written, so a prompt started in answer to that
    // word is already in it.
    if (link && link->Initialized()) SetLanguage(link->Language());
    if (FOutputWriter) FOutputWriter->Write("ready_for_pin_code_process");
  }
}

void TQ3XConnectByPinController::Activate() {
  if (!FSilentMode) FConnectByPinView->GiveFocus();
}

void TQ3XConnectByPinController::Deactivate() { FPendingOperations->Unlink(); }

// The time-out and the prompts are stopped before the view is finalized, because TimeOut reaches
// the view through EndPinCodeProcess.
void TQ3XConnectByPinController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FTimeout->SetEnabled(false);
  FPrompts->Stop();
  if (Ptr<IQ3XMeetingConnector> connector = FMeetingConnectionService->GetMeetingConnector())
    connector->RemoveListener(Ptr<IQ3XMeetingConnectorListener>(this));
  FinalizeIntf(FConnectByPinView);
  Deactivate();
}

// Without a manager the answer is vision alone, which keeps PlaySound silent.
TQ3XUIModalities TQ3XConnectByPinController::Modalities() {
  return FUIModalityManager ? FUIModalityManager->GetModalities()
                            : TQ3XUIModalities{TQ3XUIModality::uimVision};
}

// Starts a service call whose answer comes back to AHandler. The observer holds the controller
// weakly, so an answer that arrives after its end is dropped. The handler is a plain function
// pointer and gets the controller as its argument, which keeps callers from capturing this by
// accident.
void TQ3XConnectByPinController::StartCall(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                           void (*AHandler)(TQ3XConnectByPinController&,
                                                            const IInterfacePtr&)) {
  if (!AOperation) return;
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XConnectByPinController>(this));
  FPendingOperations->Start(AOperation, closure::IQ3XObserver([self, AHandler](const IInterfacePtr& AAnswer) {
                              Ptr<IQ3XConnectByPinController> c;
                              if (!WeakRefGetAs(self, c)) return;
                              if (auto* controller = dynamic_cast<TQ3XConnectByPinController*>(c.get()))
                                AHandler(*controller, AAnswer);
                            }));
}

// A. The join.

void TQ3XConnectByPinController::JoinMeeting(const std::string& AMeetingID, const std::string& APIN) {
  // Kept because the PIN is needed again at the end of the chain, when GetUserMeFeaturesAnswer
  // connects.
  FMeetingID = AMeetingID;
  FPinCodeID = APIN;
  // Keypad input is passed on even when empty, so that a refusal by the service runs through the
  // counted attempts and their prompts.
  if (!FSilentMode) {
    if (AMeetingID.empty() || APIN.empty()) {
      // The meeting ID is looked at first: with both empty, the message asks for the ID.
      FConnectByPinView->SetErrorMessage(
          GetRSText(AMeetingID.empty() ? "RS_PINCODE_EMPTY_MEETING" : "RS_PINCODE_EMPTY_PIN"));
      FConnectByPinView->ChangeSceneState(pssLoginError);
      return;
    }
  }
  FConnectByPinView->ChangeSceneState(pssWaiting);
  StartCall(FMeetingAttendeeService->GetMeetingUID(AMeetingID, APIN),
            [](TQ3XConnectByPinController& AThis, const IInterfacePtr& A) { AThis.GetMeetingUIDAnswer(A); });
}

// Takes an error, a meeting that has not begun, or a meeting to join. An error in silent mode
// starts the next attempt or ends the dialogue; a found meeting goes to the routing, which calls
// back with the guest's details.
void TQ3XConnectByPinController::GetMeetingUIDAnswer(const IInterfacePtr& AAnswer) {
  if (Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(AAnswer)) {
    LogHook()->LogDebug(this, "%s GetMeetingUID exception %s",
                        {TFormatArg(ClassName()), TFormatArg(error->GetExceptionMsg(wseNone))});
    FConnectByPinView->ChangeSceneState(pssLoginError);
    const bool tooEarly = error->GetExceptionJSonCode() == kTooEarlyJsonCode;
    FConnectByPinView->SetErrorMessage(
        GetRSText(tooEarly ? "RS_TOO_EARLY_REQUEST_CANNOT_BE_CREATED_YET" : "RSQMDS_PIN_AUTH_FAILED"));
    // With a window the user can correct the fields and try again at will; what follows is for the
    // keypad.
    if (!FSilentMode) return;
    // Also takes keypad entry back to the meeting ID, which the last prompt below asks for.
    FConnectByPinView->SetMeetingID("");
    FConnectByPinView->SetPinCode("");
    ++FRetryCount;
    // Not enqueued, so it cuts off whatever is sounding; the prompts after it line up behind it.
    PlaySound(tooEarly ? psMeeting_Not_Started : psWrong, false);
    // The first refusal plays wrong, retry and enter meeting ID; the second adds the last-attempt
    // prompt before asking; the third ends the dialogue. A meeting that is too early ends it at
    // once, whatever the count, as another try would not help.
    if (FRetryCount == 3 || tooEarly) {
      EndPinCodeProcess(true);
      LogHook()->LogWarning(this, "Connect by PIN retry count exceeded");
      return;
    }
    PlaySound(psRetry, true);
    if (FRetryCount == 2) PlaySound(psLast_Attempt, true);
    PlaySound(psEnter_Meeting_Id, true);
    return;
  }
  Ptr<IQ3XExtendedMeetingUIDResult> result = Query<IQ3XExtendedMeetingUIDResult>(AAnswer);
  if (!result) return;
  // Only the keypad dialogue stops at a scheduled meeting; with a window it goes on to the routing
  // below.
  if (FSilentMode && result->GetState() == MeetingState::SCHEDULED) {
    PlaySound(psMeeting_Not_Started, false);
    FConnectByPinView->ChangeSceneState(pssLoginError);
    FConnectByPinView->SetErrorMessage(GetRSText("RS_TOO_EARLY_REQUEST_CANNOT_BE_CREATED_YET"));
    EndPinCodeProcess(true);
    return;
  }
  // The meeting is found, so the keypad's time limit no longer applies.
  FTimeout->SetEnabled(false);
  FConnectByPinView->ChangeSceneState(pssLogin);
  const std::string server = FConnectInfos->GetQMDSAddress();
  Ptr<IQ3XMeetingConnectInfos> meeting = TQ3XJsonMeetingConnectInfos::CreateAnonymous(server);
  meeting->SetMeetingUID(result->GetUID());
  auto listing = Make<TQ3XMeetingListingInfosImpl>();
  listing->SetServerAddress(server);
  listing->SetSubject(result->GetSubject());
  listing->SetStartDate(result->GetStartDateTime());
  listing->SetCreatorEmail(result->GetCreatorEmail());
  Ptr<IQ3XStageController> main = MainStage();
  Ptr<IQ3XSceneRouting> routing = SceneRouting();
  if (!main || !routing) return;
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XConnectByPinController>(this));
  // The callback holds the meeting's details by a counted pointer, so they last until the routing
  // is done, but the controller only weakly, so a closed scene is not kept alive.
  routing->RoutConnectByPIN(main, FConnectInfos, meeting, Ptr<IQ3XMeetingListingInfos>(listing),
                            [self, meeting] {
                              Ptr<IQ3XConnectByPinController> c;
                              if (!WeakRefGetAs(self, c)) return;
                              if (auto* controller = dynamic_cast<TQ3XConnectByPinController*>(c.get()))
                                controller->ConnectWithMeetingConnectInfos(meeting);
                            });
}

void TQ3XConnectByPinController::ConnectWithMeetingConnectInfos(
    const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos) {
  // GetUserMeFeaturesAnswer takes the meeting's UID from here two answers later.
  FMeetingConnectInfos = AMeetingConnectInfos;
  const std::string requestUID = AMeetingConnectInfos->GetRequestUID();
  FConnectInfos->SetFullname(AMeetingConnectInfos->GetFullname());
  // The guest has no account: the request UID stands in as e-mail and login, and the session token
  // becomes the password.
  FConnectInfos->SetEmail(requestUID);
  LogHook()->LogInfo(this, "RequestUID=%s", {TFormatArg(requestUID)});
  FConnectInfos->SetLogin(requestUID);
  IQ3XUserTokenPtr token = AMeetingConnectInfos->GetUserToken();
  const std::string session = token ? token->GetSessionToken() : std::string();
  // A session that already carries the "tok_unauthenticated:" prefix is used unchanged; any other
  // gets the "jwt_unauthenticated:" prefix, so "abc" becomes "jwt_unauthenticated:abc". A missing
  // token leaves the bare prefix.
  FConnectInfos->SetPassword(TQ3XSecureString(
      session.starts_with(kTokUnauthenticated) ? session : std::string(kJwtUnauthenticated) + session));
  // The services get the guest's login before the next call, so that GetInfos is made with it.
  FHelpService->SetConnectInfos(FConnectInfos);
  FMeetingConnectionService->SetConnectInfos(FConnectInfos);
  FMeetingAttendeeService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  // The points of presence are timed on a worker of the default pool (the
  // wait blocks; the program's end waits for the pool's workers); the
  // meeting is read once that is over, from the main thread.
  Ptr<IQ3XPopsEvaluator> pops = FPopsEvaluator;
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XConnectByPinController>(this));
  const std::string uid = AMeetingConnectInfos->GetMeetingUID();
  // The worker's closure owns the evaluator and a copy of the UID but only a weak reference to the
  // controller. That reference is resolved in the inner closure, back on the main thread, so the
  // controller is never used from the worker.
  QueueProc(GetDefaultThreadPool(), [pops, self, uid] {
    pops->UpdatePops();
    pops->WaitForUpdatePopsCompletion();
    ForceQueue([self, uid] {
      Ptr<IQ3XConnectByPinController> c;
      if (!WeakRefGetAs(self, c)) return;
      auto* controller = dynamic_cast<TQ3XConnectByPinController*>(c.get());
      if (!controller) return;
      controller->StartCall(
          controller->FMeetingAttendeeService->GetInfos(uid),
          [](TQ3XConnectByPinController& AThis, const IInterfacePtr& A) { AThis.GetInfosAnswer(A); });
    });
  });
}

// Used by the two answers after the lookup. It shows the service's own message and does not count
// as a keypad attempt.
void TQ3XConnectByPinController::ShowCallError(const Ptr<IQ3XWebServiceError>& AError) {
  if (!AError) return;
  FConnectByPinView->SetErrorMessage(AError->GetExceptionMsg(wseNone));
  FConnectByPinView->ChangeSceneState(pssLoginError);
}

void TQ3XConnectByPinController::GetInfosAnswer(const IInterfacePtr& AAnswer) {
  if (Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(AAnswer)) {
    ShowCallError(error);
    return;
  }
  // Stored for the next answer, which combines it with the user's features; an answer of another
  // kind ends the chain here.
  FAttendeeInfos = Query<IQ3XMeetingAttendeeInfos>(AAnswer);
  if (!FAttendeeInfos) return;
  StartCall(
      FMeetingAttendeeService->GetUserMeFeatures(),
      [](TQ3XConnectByPinController& AThis, const IInterfacePtr& A) { AThis.GetUserMeFeaturesAnswer(A); });
}

void TQ3XConnectByPinController::GetUserMeFeaturesAnswer(const IInterfacePtr& AAnswer) {
  if (Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(AAnswer)) {
    ShowCallError(error);
    return;
  }
  Ptr<IQ3XUserMeFeaturesResult> features = Query<IQ3XUserMeFeaturesResult>(AAnswer);
  // The connection needs the results of three separate steps; if one is absent, nothing is
  // connected.
  if (!features || !FAttendeeInfos || !FMeetingConnectInfos) return;
  // The attendee record names its creator by user only.
  std::string creatorEmail;
  if (Ptr<rest_users::IUser> creator = FAttendeeInfos->GetCreator()) creatorEmail = creator->GetEMail();
  const std::string uid = FMeetingConnectInfos->GetMeetingUID();
  // The meeting server of the record is the one the connection goes to.
  FMeetingConnectionService->SetMeetingInfos(
      FAttendeeInfos->GetMeetingShortID(), FAttendeeInfos->GetSubject(), creatorEmail, {},
      FAttendeeInfos->GetServerAddress(), FAttendeeInfos->GetServerRelayAddress(), false,
      FAttendeeInfos->GetAudioOnly());
  FUserFeaturesManager->SetFeatures(features->GetFeatures());
  // The features and the anonymous flag are set before AsyncConnect, so they are in place when the
  // connection starts. The PIN is the one JoinMeeting stored.
  FConnectInfos->SetIsAnonymous(true);
  FMeetingConnectionService->AsyncConnect(uid, FPinCodeID);
}

// B. Voice prompts.

void TQ3XConnectByPinController::PlaySound(TQ3XSIPSound ASound, bool AEnqueue) {
  // Logged before the test below, so the log shows prompts that were asked for but not heard.
  LogHook()->LogDebug(this, "TQ3XConnectByPinController.PlaySound=" + std::string(SIPSoundName(ASound)));
  if (!Modalities().Contains(TQ3XUIModality::uimAudition)) return;
  FPrompts->Play(ASound, AEnqueue);
}

// C. and D. The keypad dialogue.

void TQ3XConnectByPinController::SetTimeOut(int32_t ASeconds) {
  // From seconds to milliseconds: 30 gives 30000. Setting it again replaces the earlier limit.
  FTimeout->SetInterval(static_cast<uint32_t>(ASeconds) * 1000);
  FTimeout->SetEnabled(true);
}

void TQ3XConnectByPinController::TimeOut() {
  FTimeout->SetEnabled(false);
  // Not enqueued: the closing prompts cut off whatever is sounding when the time is up.
  EndPinCodeProcess(false);
  LogHook()->LogInfo(this, "PSTN LOGIN: time-out");
}

void TQ3XConnectByPinController::EndPinCodeProcess(bool AEnqueue) {
  // The dialogue ends once: the time-out would end it again later.
  FTimeout->SetEnabled(false);
  // AEnqueue decides whether this prompt waits for the one before it, as after a wrong PIN, or
  // breaks in, as on the time-out.
  PlaySound(psUnable_To_Connect, AEnqueue);
  PlaySound(psGoodbye, true);
  // The player is a process of its own: what was started keeps sounding.
  TEvent never;
  // Nothing sets the event, so the wait runs its full length. The clock counts in units of 100 ns:
  // 5000 ms x 10000 = 50,000,000.
  Clock()->WaitUntil(never, ClockNow() + kEndOfProcessWaitMs * 10000, nullptr);
  FConnectByPinView->EndAudition();
  // From here on PlaySound finds no audition modality and stays silent. The controlling process is
  // told last, after the wait and this clean-up.
  if (FUIModalityManager) FUIModalityManager->SetUIModality({TQ3XUIModality::uimVision});
  if (FOutputWriter) FOutputWriter->Write("not-connected-to-meeting");
}

void TQ3XConnectByPinController::EnterKey(char32_t AKeyChar) { FConnectByPinView->EnterKey(AKeyChar); }

void TQ3XConnectByPinController::StartAudition() { FConnectByPinView->StartAudition(); }

void TQ3XConnectByPinController::Back() {
  if (auto s = Stage()) s->PopToFirstAndPush("authenticateScene", IInterfacePtr(FConnectInfos), true);
}

void TQ3XConnectByPinController::ShowSelectServer() {
  if (auto s = Stage()) s->PopToFirst();
}

void TQ3XConnectByPinController::OpenSignup() {
  if (auto s = Stage()) s->PushScene("signupScene", IInterfacePtr(FConnectInfos), true);
}

void TQ3XConnectByPinController::OpenSupport() {
  // Without a support path the click does nothing.
  if (!FVersionInfos->GetSupportPath().empty()) FHelpService->OpenURL(FVersionInfos->GetSupportPath());
}

// The meeting connector's events.

void TQ3XConnectByPinController::OnMeetingConnected(const Ptr<IQ3XMeetingConnector>& Sender) {
  // Connector events change the stage and the view, which belong to the main thread.
  Q3X_ASSERT(IsMainThread(), "main thread");
  if (Ptr<IQ3XStageController> main = MainStage()) {
    // Set before the scene is pushed, so the new scene can already read how the user connected.
    FApplicationContext->SetUserConnectionType(TQ3XUserConnectionType::UserConnectByPinCode);
    FConnectByPinView->ChangeSceneState(pssLogin);
    main->PopToFirstAndPush("mainPINScene", IInterfacePtr(Sender), true);
  }
  // Stands outside the test for the main stage: once the meeting is connected, keypad input ends
  // even if no stage is left.
  if (Ptr<IQ3XConnectByPinCommandLineManager> keypad = Query<IQ3XConnectByPinCommandLineManager>(
          FApplicationContext->GetContextObjectIntf(cCtxConnectByPinCommandLineManager)))
    keypad->Disable();
}

// A disconnection that was wanted goes back to the first scene; an unwanted one also pushes the
// disconnection scene, with the meeting to return to.
void TQ3XConnectByPinController::OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>& Sender,
                                                       TQ3XDisconnectionKind AKind) {
  Ptr<IQ3XStageController> main = MainStage();
  if (!main) return;
  if (AKind != TQ3XDisconnectionKind::UnWantedDisconnection) {
    main->PopToFirst();
    return;
  }
  const std::string meetingId = Sender ? Sender->CurrentMeetingId() : std::string();
  const std::string pinId = Sender ? Sender->CurrentPinId() : std::string();
  // Cuts the ID at the first "@": "abc@server" gives "abc". Without an "@", find returns npos and
  // substr keeps the whole text.
  const std::string uid = meetingId.substr(0, meetingId.find('@'));
  // PIN and UID travel as one string, for instance "1234/abc"; without a sender it is just "/".
  main->PopToFirstAndPush("meetingDisconnectionScene", IInterfacePtr(Make<TQ3XString>(pinId + "/" + uid)),
                          true);
}

// --- factory -------------------------------------------------------------------------

TQ3XConnectByPinSceneFactory::TQ3XConnectByPinSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
    const Ptr<IQ3XHelpService>& AHelpService,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XApplicationContext>& AApplicationContext, bool ASilentMode)
    : FAsyncMeetingAttendeeWebServiceFactory(AAsyncMeetingAttendeeWebServiceFactory),
      FHelpService(AHelpService),
      FMeetingConnectionService(AMeetingConnectionService),
      FApplicationContext(AApplicationContext),
      FSilentMode(ASilentMode) {
  Q3X_ASSERT(FAsyncMeetingAttendeeWebServiceFactory, "amawsf");
  Q3X_ASSERT(FHelpService, "hs");
  Q3X_ASSERT(FMeetingConnectionService, "mcs");
  Q3X_ASSERT(FApplicationContext, "ac");
}

Ptr<IQ3XSceneController> TQ3XConnectByPinSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "sc");
  // The scene model is the connection data itself, and the controller later writes the guest's
  // login into this same object.
  Ptr<IQ3XConnectInfos> connectInfos = Query<IQ3XConnectInfos>(ASceneModel);
  Q3X_ASSERT(connectInfos, "ci");
  TQ3XConnectByPinControllerArgs a;
  a.VersionInfos = Query<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf(cCtxVersionInfos));
  Q3X_ASSERT(a.VersionInfos, "vi");
  Ptr<IQ3XOSTools> osTools = TGDIComponentManager::Resolve<IQ3XOSTools>();
  // The plain pointer stays in use for SetController below, while the counted one in the arguments
  // keeps the frame alive.
  auto* frame = TInterfacedFrame::Create<TQ3XConnectByPinFmxSceneView>(osTools, FSilentMode);
  a.ConnectByPinView = Ptr<IQ3XConnectByPinView>(frame);
  a.UserFeaturesManager =
      Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager));
  Q3X_ASSERT(a.UserFeaturesManager, "fm");
  a.MainStageController =
      Query<IQ3XStageController>(FApplicationContext->GetContextObjectIntf(cCtxMainStageController));
  Q3X_ASSERT(a.MainStageController, "msc");
  // Kept under its concrete type until the output device is set, then handed on as the interface.
  auto player = Make<TQ3XSimpleWavePlayer>(&NewExternalAppController);
  // The prompts sound on the meeting's speaker once one is chosen, else on
  // the sound server's default output.
  if (Ptr<IQ3XAudioVideoSettings> av =
          Query<IQ3XAudioVideoSettings>(FApplicationContext->GetContextObjectIntf(cCtxAudioVideoConfig))) {
    const std::string speaker = av->GetSpeakerDevice();
    if (!speaker.empty()) player->SetOutputDevice(speaker);
  }
  a.WavePlayer = Ptr<IQ3XSimpleWavePlayer>(player);
  a.PendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  a.MeetingAttendeeService =
      Query<IQ3XAsyncMeetingAttendeeService>(FAsyncMeetingAttendeeWebServiceFactory->CreateAsyncService());
  a.PopsEvaluator = Query<IQ3XPopsEvaluator>(FApplicationContext->GetContextObjectIntf(cCtxPopsEvaluator));
  a.ApplicationContext = FApplicationContext;
  a.StageController = AStageController;
  a.ConnectInfos = connectInfos;
  a.HelpService = FHelpService;
  a.MeetingConnectionService = FMeetingConnectionService;
  a.SilentMode = FSilentMode;
  // The slash is added because SIPSoundFileName joins folder and file name as they are: "/opt/snd"
  // becomes "/opt/snd/". Without a configured folder the name stays relative.
  if (Ptr<IQ3XIniConfig> ini = TGDIComponentManager::Resolve<IQ3XIniConfig>();
      ini && ini->Network() && !ini->Network()->SIPSoundsFolder.empty()) {
    a.SoundsFolder = ini->Network()->SIPSoundsFolder;
    if (!a.SoundsFolder.ends_with('/')) a.SoundsFolder += '/';
  }
  auto controller = Make<TQ3XConnectByPinController>(a);
  // The view must know its controller before Initialize, which may already fill the fields and
  // start a join.
  frame->SetController(Ptr<IQ3XConnectByPinController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

Ptr<IQ3XSceneFactory> MakeConnectByPinSceneFactory(const TQ3XSceneFactoryArguments& A) {
  // (F-User, F-PinCode, F-Attendee, help, mcs, context, silent): the scene
  // uses the attendee service only.
  return MakeAs<IQ3XSceneFactory, TQ3XConnectByPinSceneFactory>(
      A.at(2).ObjectAs<IQ3XAsyncServiceFactory>(), A.at(3).ObjectAs<IQ3XHelpService>(),
      A.at(4).ObjectAs<IQ3XMeetingConnectionService>(), A.at(5).ObjectAs<IQ3XApplicationContext>(),
      A.at(6).AsBoolean());
}

}  // namespace q3x
