/*
 * Turns an activity into a filled row or control and keeps its relative time text current. A style
 * lookup triggers ApplyActivityStyle, which reads the activity attached to the control, sizes the
 * look for the factory's use, fills labels and buttons by activity type and attaches the click
 * handlers. A click travels back through the button's tag to the listener stored last. List rows
 * share one program-wide registry and timer, while the control factory has its own timer and weak
 * references to its controls. The activity must be attached before the style is applied, since the
 * fill step reads it from there.
 */
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"

#include <algorithm>
#include <cmath>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerImpl.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

using namespace rest_activities;

namespace activity_presentation_detail {

// The constants are 64 bit because a month, 2629800000 ms, is already beyond the range of a signed
// 32 bit integer.
constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr int64_t kMsPerDay = 24 * kMsPerHour;
constexpr int64_t kMsPerWeek = 7 * kMsPerDay;
// 30.4375 and 365.25 days, both whole numbers of milliseconds.
constexpr int64_t kMsPerMonth = 2629800000;
// Exactly twelve times kMsPerMonth, so anything from twelve months on is counted in years and the
// month count never exceeds 11.
constexpr int64_t kMsPerYear = 31557600000;
static_assert(kMsPerMonth * 10000 == 304375LL * kMsPerDay);
static_assert(kMsPerYear * 100 == 36525LL * kMsPerDay);

// One step of the relative time scale. The text in several is a format that takes the count, while
// one is used as it stands.
struct TTimeUnit {
  int64_t ms;
  const char* several;
  const char* one;
};
// The order from largest to smallest matters: ActivityRelativeTimeText stops at the first unit
// that fits at least once. Seconds are missing because they are the fallback after the loop.
constexpr TTimeUnit kTimeUnits[] = {
    {kMsPerYear, "RSNotificationDYearsAgo", "RSNotificationOneYearAgo"},
    {kMsPerMonth, "RSNotificationDMonthsAgo", "RSNotificationOneMonthAgo"},
    {kMsPerWeek, "RSNotificationDWeeksAgo", "RSNotificationOneWeekAgo"},
    {kMsPerDay, "RSNotificationDDaysAgo", "RSNotificationOneDayAgo"},
    {kMsPerHour, "RSNotificationDHoursAgo", "RSNotificationOneHourAgo"},
    {kMsPerMinute, "RSNotificationDMinutesAgo", "RSNotificationOneMinuteAgo"},
};

// The measures and switches in which the uses differ. The value topRight serves twice, as the
// height of the TopRight part and as the width of the delete button.
struct TUseLayout {
  float height;
  ui::Bounds padding, margins;
  const char* background;
  float topRight;
  bool unreadShown, boldWhenUnread, deleteVisible, submenuVisible;
};
// The layouts are function statics, so the returned reference stays valid for the run of the
// program. Note the pairing: ActivityList gets kFeed, while NotificationList, like a value outside
// the enumeration, falls through to kList.
const TUseLayout& LayoutOf(TQ3XActivityUse AUse) {
  static const TUseLayout kList{
      125, {0, 10, 10, 10}, {0, 0, 0, 5}, "_notification_list_panelstyle", 15, false, false, true, false};
  static const TUseLayout kFeed{150,  {0, 10, 0, 20}, {0, 0, 0, 0}, "_activity_panelstyle", 15, true,
                                true, false,          true};
  static const TUseLayout kPopup{
      125, {0, 10, 10, 10}, {0, 0, 0, 0}, "_notification_popup_panelstyle", 24, false, false, true, false};
  switch (AUse) {
    case TQ3XActivityUse::ActivityList:
      return kFeed;
    case TQ3XActivityUse::NotificationPopup:
      return kPopup;
    case TQ3XActivityUse::NotificationList:
      break;
  }
  return kList;
}

// Text from other people goes to a label as it is (never markup), cut to a
// bound the label can lay out at once.
void SetLabelText(ui::Label* ALabel, std::string_view AText) {
  // The cut goes through Utf8Truncate because a plain byte cut could split a multi-byte character.
  // A null label is ignored.
  if (ALabel) ALabel->setText(std::string(Utf8Truncate(AText, kActivityTextMaxUnits)));
}

// An activity may come without a user. The result is then an empty string, so callers need no
// check of their own; EmailOf works the same way.
std::string FullNameOf(const Ptr<IActivityUser>& AUser) {
  return AUser ? AUser->GetFullName() : std::string();
}
std::string EmailOf(const Ptr<IActivityUser>& AUser) { return AUser ? AUser->GetEmail() : std::string(); }

std::string DateText(TDateTime ADate) { return FormatDateTime(GetRSText("RSDateTimeFormat"), ADate); }

// The nine resources every activity look needs.
struct TActivityParts {
  // The pointers are borrowed from the control's style and are valid only while that style is
  // loaded, so they are looked up again for each fill and not stored.
  ui::Label *title = nullptr, *subtitle = nullptr, *body = nullptr, *time = nullptr;
  ui::Circle* unread = nullptr;
  ui::StyledButton *deleteButton = nullptr, *submenu = nullptr, *left = nullptr, *right = nullptr;
  ui::Layout* root = nullptr;

  // ApplyActivityStyle dereferences these parts without further checks once this holds. Parts it
  // can do without, such as TopRight, Background and the glyph, are left out and tested where they
  // are used.
  bool complete() const {
    return title && subtitle && body && time && unread && deleteButton && submenu && left && right && root;
  }
};

// The root is accepted only if the control has exactly one child and that child is a layout. With
// none or several it stays null, complete() fails and the fill is skipped.
TActivityParts FindParts(ui::StyledControl* AControl) {
  TActivityParts p;
  p.title = AControl->findStyleResource<ui::Label>("Title");
  p.subtitle = AControl->findStyleResource<ui::Label>("Subtitle");
  p.body = AControl->findStyleResource<ui::Label>("Body");
  p.time = AControl->findStyleResource<ui::Label>("Time");
  p.unread = AControl->findStyleResource<ui::Circle>("Unread");
  p.deleteButton = AControl->findStyleResource<ui::StyledButton>("Delete");
  p.submenu = AControl->findStyleResource<ui::StyledButton>("Submenu");
  p.left = AControl->findStyleResource<ui::StyledButton>("LeftButton");
  p.right = AControl->findStyleResource<ui::StyledButton>("RightButton");
  const auto& children = AControl->children();
  if (children.size() == 1) p.root = dynamic_cast<ui::Layout*>(children.front());
  return p;
}

// The glyph is optional: a look without one keeps working and just shows no kind.
void SetKindGlyph(ui::StyledControl* AControl, const char* APathStyle) {
  if (auto* glyph = AControl->findStyleResource<ui::Path>("glyph")) glyph->setDataStyleLookup(APathStyle);
}

// What an action button shows, together with the code it reports. The code travels in the button's
// tag and comes back in StyleButtonClick.
struct TButtonLook {
  int32_t code;
  const char* caption;
  const char* glyph;
};
// Maps an action code to its caption resource and glyph style. The default serves
// aacReadTranscription, so a newly added code without a case of its own would appear with the
// transcription caption.
TButtonLook LookOf(int32_t ACode) {
  switch (ACode) {
    case aacViewDetails:
      return {ACode, "RSNotificationViewDetails", "slim_chevron_right_pathstyle"};
    case aacJoin:
      return {ACode, "RSNotificationJoin", "phone_light_pathstyle"};
    case aacCallBackNow:
      return {ACode, "RSNotificationCallBackNow", "call_back_pathstyle"};
    case aacAnswer:
      return {ACode, "RSNotificationAnswer", "phone_light_pathstyle"};
    case aacIgnore:
      return {ACode, "RSNotificationIgnore", "phone_disconnect_pathstyle"};
    case aacAcceptContact:
    case aacAcceptJoinRequest:
      return {ACode, "RSNotificationAccept", "check_pathstyle"};
    case aacDenyContact:
    case aacDenyJoinRequest:
      return {ACode, "RSNotificationDeny", "checkmark_pathstyle"};
    case aacReply:
      return {ACode, "RSNotificationReply", "reply_pathstyle"};
    case aacViewRecording:
      return {ACode, "RSNotificationViewNewRecording", "slim_chevron_right_pathstyle"};
    default:
      return {ACode, "RSNotificationReadNewTranscription", "slim_chevron_right_pathstyle"};
  }
}

// Brings one of the two action buttons into use. ApplyActivityStyle has set both to width 0 and
// disabled, so a button that never gets here stays collapsed. The steps are ordered: glyph and
// caption are set first, the style is applied, and only then is the width measured.
void SetUpButton(ui::StyledButton* AButton, int32_t ACode) {
  const TButtonLook look = LookOf(ACode);
  // The button's parts belong to the item's look: they are found below the
  // button, not among styles of its own.
  ui::Path* glyph = nullptr;
  ui::Label* caption = nullptr;
  TStyledControlHelper::TryFindChild(AButton, "Glyph", glyph);
  TStyledControlHelper::TryFindChild(AButton, "Caption", caption);
  if (glyph) glyph->setDataStyleLookup(look.glyph);
  const std::string text = GetRSText(look.caption);
  if (caption) caption->setText(text);
  AButton->setTag(look.code);
  AButton->setEnabled(true);
  AButton->applyStyleLookup();
  ui::Rectangle* frame = nullptr;
  // Takes the first direct child that is a rectangle, as its padding counts towards the width. The
  // variable ends up null if there is none.
  for (ui::Object* child : AButton->children())
    if ((frame = dynamic_cast<ui::Rectangle*>(child))) break;
  // The width is the sum of left padding, glyph, a gap of 10, caption text and right padding. With
  // paddings of 8, a glyph of 16 and a text of 60 that is 8 + 16 + 10 + 60 + 8 = 102. If a part is
  // missing, the width is left as it was.
  if (frame && glyph && caption)
    AButton->setWidth(frame->padding().left + glyph->width() + 10 + ui::GetTextWidth(*caption, text) +
                      frame->padding().right);
}

}  // namespace activity_presentation_detail

using namespace activity_presentation_detail;

// Lets CreateItem give a row its final height before the look is applied: 150 for ActivityList,
// 125 for the two notification uses.
float ActivityItemHeight(TQ3XActivityUse AUse) { return LayoutOf(AUse).height; }

// Picks the largest unit that fits at least once and drops the remainder. For example, 90000 ms is
// one minute, 36 hours are one day and 13 days are one week. The argument must not be INT64_MIN,
// whose negation does not fit the type; UpdateActivityTime keeps to that.
std::string ActivityRelativeTimeText(int64_t AElapsedMs) {
  // A time ahead reads like the same distance past.
  const int64_t d = AElapsedMs < 0 ? -AElapsedMs : AElapsedMs;
  // The division rounds down, so a count of 0 moves on to the next smaller unit. The singular has
  // its own resource since it carries no number.
  for (const TTimeUnit& unit : kTimeUnits) {
    const int64_t count = d / unit.ms;
    if (count >= 2) return Format(GetRSText(unit.several), count);
    if (count == 1) return GetRSText(unit.one);
  }
  // Reached only below one minute, so the number lies between 0 and 59: 45999 ms gives 45.
  return Format(GetRSText("RSNotificationDSecondsAgo"), d / kMsPerSecond);
}

// ------------------------------------------------------------ presentation

TQ3XFmxActivityItemFactory::TQ3XFmxActivityItemFactory(TQ3XActivityUse AUse,
                                                       const Ptr<IQ3XConnectInfos>& AConnectInfos)
    : FUse(AUse), FConnectInfos(AConnectInfos) {}

// Lets go of the listener so that a finalized factory no longer holds a reference to it.
void TQ3XFmxActivityItemFactory::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FClickListener.reset();
}

// Called from the fill step and from both refresh timers. A timer can reach a control whose style
// is not loaded or which shows something other than an activity, so each missing piece ends the
// call quietly.
void TQ3XFmxActivityItemFactory::UpdateActivityTime(ui::StyledControl* AControl) {
  if (!AControl) return;
  auto* time = AControl->findStyleResource<ui::Label>("Time");
  if (!time) return;
  const Ptr<IActivity> activity = Query<IActivity>(TFmxObjectHelper::GetIntf(AControl));
  if (!activity) return;
  // The difference is in days with a fraction: 0.5 becomes 43200000 ms. Rounding is needed because
  // most times of day have no exact binary fraction, and cutting off could turn a full minute into
  // 59 seconds.
  const double days = Now().Value - activity->GetCreationDatetime().Value;
  const double ms = std::round(days * static_cast<double>(kMsPerDay));
  // Dates beyond any activity's reach read as the farthest past.
  const int64_t elapsed = std::isfinite(ms) && std::fabs(ms) < 9.0e18 ? static_cast<int64_t>(ms) : INT64_MAX;
  const std::string text = ActivityRelativeTimeText(elapsed);
  // The timers call this again and again while the text seldom changes, so the label is touched
  // only when it differs.
  if (time->text() != text) time->setText(text);
}

// The tag tells which button was hit: an action code from SetUpButton, or the delete or menu code
// set in ApplyActivityStyle.
void TQ3XFmxActivityItemFactory::StyleButtonClick(ui::Control* Sender) {
  if (!Sender) return;
  DispatchItemClick(FClickListener, Sender, static_cast<int32_t>(Sender->tag()));
}

// Fills the look from scratch and may run many times on one control, since it is called whenever
// the style is applied. It therefore sets sizes, visibility and tags anew and does not rely on an
// earlier state. It does nothing if the control carries no activity or the look is incomplete.
void TQ3XFmxActivityItemFactory::ApplyActivityStyle(ui::Control* Sender) {
  auto* control = dynamic_cast<ui::StyledControl*>(Sender);
  if (!control) return;
  const TActivityParts p = FindParts(control);
  const Ptr<IActivity> activity = Query<IActivity>(TFmxObjectHelper::GetIntf(control));
  if (!activity || !p.complete()) return;

  const TUseLayout& look = LayoutOf(FUse);
  control->setHeight(look.height);
  if (auto* topRight = control->findStyleResource<ui::Control>("TopRight"))
    topRight->setHeight(look.topRight);
  p.deleteButton->setWidth(look.topRight);
  p.root->setPadding(look.padding);
  p.root->setMargins(look.margins);
  if (auto* background = control->findStyleResource<ui::StyledControl>("Background"))
    background->setStyleLookup(look.background);
  // Whether the unread state shows at all depends on the use: with the present layouts only
  // ActivityList displays the mark and the bold time.
  const bool unread = !activity->IsRead();
  p.unread->setVisible(look.unreadShown && unread);
  p.time->setFontStyle(look.boldWhenUnread && unread ? ui::fsBold : 0);
  p.deleteButton->setVisible(look.deleteVisible);
  p.submenu->setVisible(look.submenuVisible);
  // These two report fixed control codes, unlike the left and right buttons, whose tags depend on
  // the activity.
  p.deleteButton->setTag(kActivityRowDeleteControl);
  p.submenu->setTag(kActivityRowMenuControl);

  UpdateActivityTime(control);

  // Reset before the type is examined, because a reapplied style may still carry the buttons of an
  // earlier fill. The cases below enable just the ones they need.
  for (ui::StyledButton* b : {p.left, p.right}) {
    b->setWidth(0);
    b->setEnabled(false);
  }

  const Ptr<IActivityData> data = activity->GetData();
  if (!data) return;
  switch (activity->GetType()) {
    case TActivityType::MEETING: {
      const auto m = Query<IMeetingActivityData>(data);
      if (!m) return;
      const std::string creator = FullNameOf(m->GetCreator());
      const TMeetingActivityDisplayState state = m->GetDisplayState();
      // A call shares the data type of a meeting but has its own titles, participants line and
      // buttons.
      if (m->IsCall()) {
        // Tells whether the user placed the call. It decides the direction of the arrow, the
        // wording of a missed call and the choice of buttons.
        const bool own = m->IsCaller(FConnectInfos);
        const char* title = "RSNotificationVideoCall";
        const char* glyph = "phone_light_pathstyle";
        switch (state) {
          case TMeetingActivityDisplayState::SCHEDULED:
          case TMeetingActivityDisplayState::STARTED:
            break;
          case TMeetingActivityDisplayState::CANCELLED:
          case TMeetingActivityDisplayState::UNSUBSCRIBED:
            title = "RSNotificationVideoCallCancelled";
            glyph = "phone_disconnect_pathstyle";
            break;
          case TMeetingActivityDisplayState::REJECTED:
            title = "RSNotificationVideoCallRejected";
            glyph = "phone_disconnect_pathstyle";
            break;
          // The same state reads differently from each end: the caller sees an unsuccessful call,
          // the called person a missed one.
          case TMeetingActivityDisplayState::MISSED:
            title = own ? "RSNotificationVideoCallUnsuccessfully" : "RSNotificationVideoCallMissed";
            glyph = own ? "phone_disconnect_pathstyle" : "missed_call_pathstyle";
            break;
          case TMeetingActivityDisplayState::STOPPED:
            title = "RSNotificationVideoCallTime";
            glyph = "phone_disconnect_pathstyle";
            break;
        }
        SetKindGlyph(control, glyph);
        // The duration is passed whatever the state, so all these title resources are treated as
        // format strings.
        SetLabelText(p.title, Format(GetRSText(title), m->GetDuration()));
        // An arrow to the right marks a call the user placed and is followed by the people called.
        // An arrow to the left marks a call from somebody else and is followed by the creator.
        if (own) {
          SetLabelText(p.subtitle, "\u21E2 " + m->GetCalleeNames(FConnectInfos, {}));
        } else if (m->GetAttendeesCount() < 3) {
          SetLabelText(p.subtitle, "\u21E0 " + creator);
        } else {
          // In a call of three or more the remaining people follow the creator, so creator Ann and
          // others Ben give Ann (+ Ben). The bracket is dropped if no name is left. Names are
          // passed as arguments to Format, so a percent sign in them is not read as a placeholder.
          const std::string others =
              m->GetCalleeNames(FConnectInfos, {AsciiLowerCopy(EmailOf(m->GetCreator()))});
          SetLabelText(p.subtitle, "\u21E0 " + creator + (others.empty() ? "" : Format(" (+ %s)", others)));
        }
        SetLabelText(p.body, DateText(m->GetStartDate()));
        // Three outcomes: a call not running offers details and calling back, a running one from
        // somebody else offers ignoring and answering, and a running one of the user's own offers
        // details alone on the right.
        if (!m->IsStarted()) {
          SetUpButton(p.left, aacViewDetails);
          SetUpButton(p.right, aacCallBackNow);
        } else if (!own) {
          SetUpButton(p.left, aacIgnore);
          SetUpButton(p.right, aacAnswer);
        } else {
          SetUpButton(p.right, aacViewDetails);
        }
        // Leaves the outer switch, so the subtitle and date lines shared by the other meeting
        // kinds do not overwrite what was set here.
        break;
      }
      const std::string waiting = m->GetWaitingUser() ? m->GetWaitingUser()->GetFullname() : std::string();
      // If the user is the target of the waiting room decision, the text needs no name. Otherwise
      // it names the person waiting.
      const bool toUser = m->GetWaitingRoomTarget() == TMeetingActivityWaitingRoomTarget::USER;
      switch (m->GetType()) {
        case TMeetingActivityType::ATTENDEE_REQUEST:
          SetLabelText(p.title, Format(GetRSText("RSNotificationMeetingAttendeeRequest"), waiting));
          SetUpButton(p.left, aacDenyJoinRequest);
          SetUpButton(p.right, aacAcceptJoinRequest);
          break;
        case TMeetingActivityType::ATTENDEE_REQUEST_APPROVED:
          SetLabelText(p.title,
                       toUser ? GetRSText("RSNotificationMeetingAttendeeRequestApproved")
                              : Format(GetRSText("RSNotificationMeetingAttendeeRequestApproved2"), waiting));
          break;
        case TMeetingActivityType::ATTENDEE_REQUEST_REJECTED:
          SetLabelText(p.title,
                       toUser ? GetRSText("RSNotificationMeetingAttendeeRequestRejected")
                              : Format(GetRSText("RSNotificationMeetingAttendeeRequestRejected2"), waiting));
          break;
        // The ordinary meeting notice. The title is chosen from the display state and from whether
        // the user created the meeting, and the creator's name is passed to either wording.
        default: {
          const bool own = m->IsCreator(FConnectInfos);
          const char* key = "";
          switch (state) {
            case TMeetingActivityDisplayState::SCHEDULED:
              key = own ? "RSNotificationYourNewMeetingIsScheduled" : "RSNotificationInvitesYouToAMeeting";
              break;
            case TMeetingActivityDisplayState::STARTED:
              key = own ? "RSNotificationYourNewMeetingIsStarted" : "RSNotificationInvitesYouToAMeeting";
              break;
            case TMeetingActivityDisplayState::CANCELLED:
              key = own ? "RSNotificationYourNewMeetingIsCancelled" : "RSNotificationTheMeetingOfIsCancelled";
              break;
            case TMeetingActivityDisplayState::UNSUBSCRIBED:
              key = own ? "RSNotificationYouAreNoLongerPartOfYourMeeting"
                        : "RSNotificationYouAreNoLongerPartOfTheMeetingOf";
              break;
            case TMeetingActivityDisplayState::REJECTED:
              key = own ? "RSNotificationYouRejectedYourMeeting" : "RSNotificationYouRejectedTheMeetingOf";
              break;
            case TMeetingActivityDisplayState::MISSED:
              key = own ? "RSNotificationYouMissedYourMeeting" : "RSNotificationYouMissedTheMeetingOf";
              break;
            case TMeetingActivityDisplayState::STOPPED:
              key = own ? "RSNotificationYourMeetingIsOver" : "RSNotificationTheMeetingOfIsOver";
              break;
          }
          SetKindGlyph(control, "meeting_light_pathstyle");
          SetLabelText(p.title, Format(GetRSText(key), creator));
          // Joining is offered only while the meeting is started. In the other states the details
          // move to the right button and the left one stays collapsed.
          if (state == TMeetingActivityDisplayState::STARTED) {
            SetUpButton(p.left, aacViewDetails);
            SetUpButton(p.right, aacJoin);
          } else {
            SetUpButton(p.right, aacViewDetails);
          }
          break;
        }
      }
      // Common to the attendee requests and the ordinary notices, which have set only title and
      // buttons so far.
      SetLabelText(p.subtitle, m->GetSubject());
      SetLabelText(p.body, DateText(m->GetStartDate()));
      break;
    }
    case TActivityType::CONTACT: {
      const auto c = Query<IContactActivityData>(data);
      if (!c) return;
      SetKindGlyph(control, "contact_book_light_pathstyle");
      // The other person is shown. That is the sender unless the activity is an accepted or denied
      // request, where the cases below switch to the recipient. Either may be null, which leaves
      // the subtitle and body empty.
      Ptr<IActivityUser> shown = c->GetSender();
      switch (c->GetType()) {
        case TContactActivityType::REQUEST:
          SetLabelText(p.title, GetRSText("RSNotificationContactRequest"));
          SetUpButton(p.left, aacDenyContact);
          SetUpButton(p.right, aacAcceptContact);
          break;
        case TContactActivityType::ANSWER_ACCEPTED:
          SetLabelText(p.title, GetRSText("RSNotificationContactRequestAccepted"));
          break;
        case TContactActivityType::ANSWER_DENIED:
          SetLabelText(p.title, GetRSText("RSNotificationContactRequestDenied"));
          break;
        case TContactActivityType::REQUEST_ACCEPTED:
          SetLabelText(p.title, GetRSText("RSNotificationContactRequestAccepted"));
          shown = c->GetRecipient();
          break;
        case TContactActivityType::REQUEST_DENIED:
          SetLabelText(p.title, GetRSText("RSNotificationContactRequestDenied"));
          shown = c->GetRecipient();
          break;
      }
      SetLabelText(p.subtitle, FullNameOf(shown));
      SetLabelText(p.body, EmailOf(shown));
      break;
    }
    case TActivityType::MESSAGE: {
      const auto m = Query<IMessageActivityData>(data);
      if (!m) return;
      SetKindGlyph(control, "discussion_light_pathstyle");
      SetLabelText(p.title, GetRSText("RSNotificationNewMessage"));
      const std::string sender = FullNameOf(m->GetSender());
      const std::string conversation = m->GetConversationName();
      // A named conversation comes first, as in Team - Ann. Without a name the sender stands alone
      // and no separator is left over.
      SetLabelText(p.subtitle, conversation.empty() ? sender : Format("%s - %s", conversation, sender));
      SetLabelText(p.body, m->GetMessage());
      SetUpButton(p.right, aacReply);
      break;
    }
    case TActivityType::RECORDING: {
      const auto r = Query<IRecordingActivityData>(data);
      if (!r) return;
      SetKindGlyph(control, "new_recording_pathstyle");
      SetLabelText(p.title, GetRSText("RSNotificationNewRecording"));
      SetLabelText(p.subtitle, r->GetMeetingSubject());
      SetLabelText(p.body, EmailOf(r->GetMeetingCreator()));
      SetUpButton(p.right, aacViewRecording);
      break;
    }
    case TActivityType::TRANSCRIPTION: {
      const auto t = Query<ITranscriptionActivityData>(data);
      if (!t) return;
      SetKindGlyph(control, "new_transcription_pathstyle");
      SetLabelText(p.title, GetRSText("RSNotificationNewTranscription"));
      SetLabelText(p.subtitle, t->GetMeetingSubject());
      SetLabelText(p.body, EmailOf(t->GetMeetingCreator()));
      SetUpButton(p.right, aacReadTranscription);
      break;
    }
  }

  // Every button of the look reports its tag with the activity.
  std::vector<ui::Object*> pending(p.root->children().begin(), p.root->children().end());
  // Walks the whole tree below the root with an explicit stack, since buttons may sit at any
  // depth.
  while (!pending.empty()) {
    ui::Object* o = pending.back();
    pending.pop_back();
    if (auto* button = dynamic_cast<ui::StyledButton*>(o)) {
      // The activity is attached to the button itself because the button, not the row, is the
      // sender of the click.
      TFmxObjectHelper::SetIntf(button, IInterfacePtr(activity));
      // The handler holds a plain pointer to this factory, so the factory has to outlive the look.
      // List rows are handed the factory in their constructor, and AddControl stores a counted
      // reference in the control.
      button->onClick = [this](ui::Control* ASender) { StyleButtonClick(ASender); };
    }
    pending.insert(pending.end(), o->children().begin(), o->children().end());
  }
}

// ------------------------------------------------------------- list items

namespace activity_presentation_detail {

// Every live activity item of the program, in creation order, and the one
// timer that refreshes them; made with the first item, when the UI runs.
struct TItemRegistry {
  // Borrowed pointers: the item's constructor adds itself and its destructor takes itself out, so
  // no entry outlives its item. There is no lock, so items must be created, refreshed and
  // destroyed on the same thread.
  std::vector<TQ3XFmxSceneActivityItemFactory::TListBoxItemActivity*> items;
  std::unique_ptr<ui::Timer> timer;
};
// Allocated once and never deleted, so an item destroyed late during program exit still finds a
// valid registry.
TItemRegistry& Registry() {
  static TItemRegistry* registry = new TItemRegistry;
  return *registry;
}

}  // namespace activity_presentation_detail

TQ3XFmxSceneActivityItemFactory::TListBoxItemActivity::TListBoxItemActivity(
    ui::Object* AOwner, const IQ3XFmxSceneItemFactoryPtr& Factory)
    : TListBoxItemFactoryAlive(AOwner, Factory) {
  TItemRegistry& r = Registry();
  if (!r.timer) {
    r.timer = std::make_unique<ui::Timer>();
    r.timer->setInterval(kActivityTimeRefreshInterval);
    r.timer->setOnTimer([](ui::Timer*) { RefreshAllItemTimes(); });
  }
  // Needed for each item and not just the first, because the destructor of the last item stops the
  // timer without deleting it.
  r.timer->setEnabled(true);
  r.items.push_back(this);
}

TQ3XFmxSceneActivityItemFactory::TListBoxItemActivity::~TListBoxItemActivity() {
  TItemRegistry& r = Registry();
  auto& items = r.items;
  if (auto it = std::find(items.begin(), items.end(), this); it != items.end()) items.erase(it);
  // The refresh runs while there is an item to refresh; the next item
  // starts it again.
  if (items.empty() && r.timer) r.timer->setEnabled(false);
}

// Serves the rows of every list and factory at once, which works because the time text depends
// only on the activity and not on the use.
void TQ3XFmxSceneActivityItemFactory::RefreshAllItemTimes() {
  // A copy: a refresh never adds or removes items, but the list stays
  // valid whatever a label's redraw does.
  const auto items = Registry().items;
  for (TListBoxItemActivity* item : items) UpdateActivityTime(item);
}

size_t TQ3XFmxSceneActivityItemFactory::LiveItemCount() { return Registry().items.size(); }

// Null until the first item has been created; afterwards the timer exists even while no item is
// alive.
ui::Timer* TQ3XFmxSceneActivityItemFactory::ItemTimer() { return Registry().timer.get(); }

// Builds a row and fills it once before returning. The activity is attached ahead of the style
// because the fill reads it from the item.
void TQ3XFmxSceneActivityItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                 const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                 bool AIsEnabled, int32_t AInsertIndex) {
  // There is one listener per factory and not per row, so the listener of the latest call receives
  // the clicks of earlier rows too.
  FClickListener = AListener;
  auto* item = new TListBoxItemActivity(AListBox, IQ3XFmxSceneItemFactoryPtr(this));
  // The width follows the list but is at least 1, so a missing list or one not laid out yet still
  // gives a usable size.
  item->setSize({std::max(1.f, AListBox ? AListBox->width() : 1.f), item->height()});
  // Other kinds of content keep the item's default height.
  if (Query<IActivity>(AItemInfos)) item->setHeight(ActivityItemHeight(FUse));
  item->setEnabled(AIsEnabled);
  TFmxObjectHelper::SetIntf(item, AItemInfos);
  // The look is built before the item joins the list, then filled there.
  item->setStyleLookup(kActivityItemStyle);
  if (AListBox) AListBox->insertItem(item, AInsertIndex);
  item->onApplyStyleLookup = [this](ui::Control* ASender) { ApplyActivityStyle(ASender); };
  // The handler was attached after the style lookup, so it is called by hand for the first fill.
  // Later style changes call it through the event.
  ui::App::guarded([item] { item->onApplyStyleLookup(item); });
}

// Swaps the content of an existing row in place. The listener argument is ignored, so the one
// given to CreateItem stays in force. A missing list or row ends the call without effect.
void TQ3XFmxSceneActivityItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                                 const IInterfacePtr& AItemInfos,
                                                 const IQ3XFmxSceneItemClickListenerPtr&, bool AIsEnabled) {
  ui::ListBoxItem* item = AListBox ? AListBox->item(AIndex) : nullptr;
  if (!item) return;
  item->setEnabled(AIsEnabled);
  TFmxObjectHelper::SetIntf(item, AItemInfos);
  // The new activity is already attached at this point, so applying the style again runs the fill
  // with the new data.
  item->needStyleLookup();
  item->applyStyleLookup();
}

// Rows exist only as native controls here: a request for HTML is logged as fatal and answered with
// an empty string.
std::string TQ3XFmxSceneActivityItemFactory::CreateHtmlItem(const IInterfacePtr&, const Ptr<ICrossElement>&,
                                                            const std::string&, bool, TCrossProcParamList&) {
  LogHook()->LogFatal(this, "TQ3XFmxSceneActivityItemFactory.CreateHtmlItem not implemented");
  return {};
}

void TQ3XFmxSceneActivityItemFactory::RemoveAndFinalizeItem(ui::ListBoxItem* AItem) {
  RemoveAndFinalizeListItem(AItem);
}

// ---------------------------------------------------------------- controls

TQ3XFmxActivityControlFactory::TQ3XFmxActivityControlFactory(TQ3XActivityUse AUse,
                                                             const Ptr<IQ3XConnectInfos>& AConnectInfos)
    : TQ3XFmxActivityItemFactory(AUse, AConnectInfos), FTimer(std::make_unique<ui::Timer>()) {
  // This timer belongs to the factory and does not use the registry of the list rows, since the
  // controls are supplied from outside and are not items of that class.
  FTimer->setInterval(kActivityTimeRefreshInterval);
  FTimer->setOnTimer([this](ui::Timer*) { RefreshControlTimes(); });
  FTimer->setEnabled(true);
}

// The timer goes first because its callback uses this object and FItems. Moving it out beforehand
// leaves FTimer null, so a refresh arriving during destruction would return at once.
TQ3XFmxActivityControlFactory::~TQ3XFmxActivityControlFactory() {
  std::unique_ptr<ui::Timer> timer = std::move(FTimer);
  timer.reset();
  FItems.clear();
}

// Takes over a control that the caller owns. Handler and activity are in place before the style
// lookup is set at the end, so the first application already finds both.
void TQ3XFmxActivityControlFactory::AddControl(ui::StyledControl* AStyledControl,
                                               const IInterfacePtr& AItemInfos,
                                               const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                               bool AIsEnabled) {
  if (!AStyledControl) return;
  // Only a weak reference is kept. As the control's handler holds a counted reference to the
  // factory, a strong one here would form a cycle. Adding the same control twice registers it
  // twice.
  FItems.emplace_back(AStyledControl);
  FClickListener = AListener;
  // The control keeps this factory alive as long as it can raise the
  // handler.
  Ptr<TQ3XFmxActivityControlFactory> self(this);
  AStyledControl->onApplyStyleLookup = [self](ui::Control* ASender) { self->ApplyActivityStyle(ASender); };
  AStyledControl->setEnabled(AIsEnabled);
  TFmxObjectHelper::SetIntf(AStyledControl, AItemInfos);
  AStyledControl->setStyleLookup(kActivityItemStyle);
}

// Ends only the periodic refresh and takes out one entry. The handler stays attached, so the
// control still fills itself on a style change and still keeps the factory alive.
void TQ3XFmxActivityControlFactory::RemoveControl(ui::StyledControl* AStyledControl) {
  auto it = std::find_if(
      FItems.begin(), FItems.end(),
      [AStyledControl](const ui::WeakRef<ui::StyledControl>& r) { return r.get() == AStyledControl; });
  if (it != FItems.end()) FItems.erase(it);
}

// Counts entries whose control still exists, as those of destroyed controls remain in the list
// until the next refresh clears them.
size_t TQ3XFmxActivityControlFactory::ControlCount() const {
  return static_cast<size_t>(std::count_if(FItems.begin(), FItems.end(),
                                           [](const ui::WeakRef<ui::StyledControl>& r) { return r.get(); }));
}

void TQ3XFmxActivityControlFactory::RefreshControlTimes() {
  // Covers a factory that has been finalized, whose timer is disabled, and one being destroyed,
  // whose timer pointer is already null.
  if (!FTimer || !FTimer->enabled()) return;
  // A control destroyed while registered has left its registration behind.
  std::erase_if(FItems, [](const ui::WeakRef<ui::StyledControl>& r) { return !r; });
  // The loop runs over a copy so that a change to FItems during an update cannot invalidate it.
  // The references in the copy are weak too, so each is checked again just before use.
  const auto items = FItems;
  for (const ui::WeakRef<ui::StyledControl>& r : items)
    if (ui::StyledControl* control = r.get()) UpdateActivityTime(control);
}

// Disabling the timer also makes RefreshControlTimes return early if it is called directly.
// AddControl does not start the timer again, so times no longer advance by themselves after this.
void TQ3XFmxActivityControlFactory::Finalize() {
  TQ3XFmxActivityItemFactory::Finalize();
  if (FTimer) FTimer->setEnabled(false);
}

}  // namespace q3x
