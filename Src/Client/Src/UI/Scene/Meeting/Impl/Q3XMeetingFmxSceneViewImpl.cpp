/*
 * Builds the meeting details form, fills it from a meeting record and shows the controls that fit
 * the scene state. The constructor creates the controls before the first Translate, which runs
 * again through the language observer. SetMeetingInfos writes the sections, SetState picks what is
 * visible, and ShowMeetingWaitingList makes or drops the waiting list view. All three end in
 * LaySectionsOut, which works out heights and stacks the sections, so a change of content or
 * visibility has to be followed by it. The back and action buttons reach the controller through a
 * weak reference and do nothing once it is gone.
 */
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingFmxSceneViewImpl.h"

#include <array>

#include "Client/Src/UI/Scene/Impl/Q3XMeetingWaitingListFMXViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

namespace {

// The form's texts by UI language (English, French, ...); an empty text
// falls back on English.
const TQ3XMeetingFormText kMeetingDetailsTexts[] = {
    {"Caption", {"Meeting", "Réunion", "", "", "", "Besprechung", "Reunión", "", ""}},
    {"BackButton", {"Back", "Retour", "", "", "", "Zurück", "Volver", "", ""}},
    {"recurLbl", {"Recurrence", "Récurrence", "", "", "", "Wiederholung", "Recurrencia", "", ""}},
    {"ConfCallLbl",
     {"Dial-in numbers", "Numéros d'appel", "", "", "", "Einwahlnummern", "Números de acceso", "", ""}},
    {"WaitingLabel", {"Pending", "En attente", "", "", "", "Wartend", "Pendiente", "", ""}},
    {"joinBtn", {"Join", "Rejoindre", "", "", "", "Teilnehmen", "Unirse", "", ""}},
    {"modifyBtn", {"Modify", "Modifier", "", "", "", "Ändern", "Modificar", "", ""}},
    {"stopBtn", {"Stop", "Arrêter", "", "", "", "Beenden", "Detener", "", ""}},
    {"deleteBtn", {"Cancel", "Annuler", "", "", "", "Absagen", "Cancelar", "", ""}},
    {"CallBackBtn", {"Call back", "Rappeler", "", "", "", "Zurückrufen", "Devolver la llamada", "", ""}},
    {"ScheduleBtn", {"Create again", "Recréer", "", "", "", "Erneut erstellen", "Volver a crear", "", ""}},
};

// The key is a control name from the table above, which lets Translate fill the six action buttons
// by passing each button's own name.
std::string DetailsText(std::string_view AName) {
  return MeetingFormText(kMeetingDetailsTexts, AName, MeetingFormLanguage());
}

ui::Label* DetailsLabel(ui::Object* AOwner, ui::Control* AParent, const std::string& AName, ui::Align AAlign,
                        float AHeight) {
  auto* label = NewControl<ui::Label>(AOwner, AParent, AName, AAlign);
  label->setHeight(AHeight);
  label->setStyleName("a_labelstyle");
  return label;
}

}  // namespace

// BuildForm has to run before Translate, as Translate writes to the controls. The collaborators
// come after that, because the dialog manager needs Background to exist as its parent.
TQ3XMeetingFmxSceneView::TQ3XMeetingFmxSceneView(ui::Object* AOwner,
                                                 const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                                                 const Ptr<IQ3XLocaleCountries>& ALocaleCountries,
                                                 const Ptr<IQ3XICalRecur>& AICalRecurParser,
                                                 const IQ3XItemListFmxSceneHelperPtr& AAttendeeListHelper)
    : TFinalizableInterfacedFrame(AOwner) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  // The callback captures this, so FAlive goes along with it. The flag is shared, and the
  // destructor sets it to false, so a holder of it can still tell that the view is gone.
  FLanguageObserver = FollowMeetingFormLanguage(FAlive, [this] { Translate(); });
  Translate();
  Q3X_ASSERT(ASceneDialogManager != nullptr, "dm");
  FSceneDialogManager = ASceneDialogManager;
  // The questions cover the content: the panel around the scroll box, as a
  // scroll box places only its content.
  FSceneDialogManager->SetParent(Background);
  Q3X_ASSERT(ALocaleCountries != nullptr, "lc");
  FLocaleCountries = ALocaleCountries;
  Q3X_ASSERT(AICalRecurParser != nullptr, "icrp");
  FICalRecurParser = AICalRecurParser;
  Q3X_ASSERT(AAttendeeListHelper != nullptr, "alh");
  FAttendeeListHelper = AAttendeeListHelper;
}

// The alive flag is cleared before any member is released. This only drops references; closing the
// dialog and finalizing the collaborators happens in Finalize.
TQ3XMeetingFmxSceneView::~TQ3XMeetingFmxSceneView() {
  *FAlive = false;
  FMeetingController.reset();
  FSceneDialogManager.reset();
  FLocaleCountries.reset();
  FICalRecurParser.reset();
  FLanguageObserver.reset();
}

// The frame owns the controls, while the second argument of NewControl decides where each is
// placed. The closing LaySectionsOut touches every section, so a new section must be created
// before that call.
void TQ3XMeetingFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setPadding({6, 6, 6, 6});
  Background->setStyleName("selectedtab_background_panelstyle");
  headerLayout = NewControl<ui::Layout>(this, Background, "headerLayout", Align::Top);
  headerLayout->setHeight(50);
  BackButton = NewControl<ui::Button>(this, headerLayout, "BackButton", Align::Left);
  BackButton->setSize({50, 50});
  BackButton->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->BackToMeetingList();
  };
  meetingSubjectLbl = DetailsLabel(this, headerLayout, "meetingSubjectLbl", Align::Client, 50);
  ui::SetLabelTextAlign(*meetingSubjectLbl, ui::TextAlign::Center);
  meetingSubjectLbl->setTrimming(true);
  actionsLayout = NewControl<ui::Layout>(this, Background, "actionsLayout", Align::Bottom);
  actionsLayout->setHeight(70);
  // AButton is a reference to the member, so creating the control here also sets the member that
  // SetState and Translate use later.
  const auto button = [this](ui::StyledButton*& AButton, const char* AName, ui::Align AAlign, float AWidth,
                             const char* AGlyph, std::function<void()> AClick) {
    AButton = NewControl<ui::StyledButton>(this, actionsLayout, AName, AAlign);
    AButton->setWidth(AWidth);
    // In a bar 70 high, margins of 14 above and below leave 42 for the button.
    AButton->setMargins({6, 14, 6, 14});
    AButton->setStyleLookup("meeting_action_buttonstyle");
    // The style handler runs long after this call, so it captures the button's pointer by value.
    ui::StyledButton* self = AButton;
    // The glyph is a child that comes with the style, so it can be reached only once the style is
    // applied. A style without such a child leaves the button without this icon.
    AButton->onApplyStyleLookup = [self, AGlyph](ui::Control*) {
      ui::Path* glyph = nullptr;
      if (TStyledControlHelper::TryFindChild(self, "glyph", glyph)) glyph->setDataStyleLookup(AGlyph);
    };
    AButton->onClick = [click = std::move(AClick)](ui::Control*) { click(); };
  };
  // Delete and stop ask for confirmation first; the other four buttons act at once.
  button(deleteBtn, "deleteBtn", Align::Right, 90, "delete_light_pathstyle",
         [this] { Confirm("RS_DIALOG_MEETING_DELETE_MESSAGE", &IQ3XMeetingSceneController::DeleteMeeting); });
  button(stopBtn, "stopBtn", Align::Right, 90, "remove_pathstyle",
         [this] { Confirm("RS_DIALOG_MEETING_STOP_MESSAGE", &IQ3XMeetingSceneController::StopMeeting); });
  button(modifyBtn, "modifyBtn", Align::Right, 90, "edit_light_pathstyle", [this] {
    if (const auto c = Controller()) c->ModifyMeeting();
  });
  button(joinBtn, "joinBtn", Align::Right, 90, "enter_light_pathstyle", [this] {
    if (const auto c = Controller()) c->JoinMeeting();
  });
  // The argument is AAudioOnly, so false asks for a call with video.
  button(CallBackBtn, "CallBackBtn", Align::Center, 180, "phone_light_pathstyle", [this] {
    if (const auto c = Controller()) c->VideoCall(false);
  });
  button(ScheduleBtn, "ScheduleBtn", Align::Center, 180, "clock_pathstyle", [this] {
    if (const auto c = Controller()) c->CreateNew();
  });
  waitingAnimation = NewControl<ui::AniIndicator>(this, Background, "waitingAnimation", Align::Top);
  waitingAnimation->setHeight(65);
  waitingAnimation->setAnimating(true);
  ErrorPanel = NewControl<ui::Panel>(this, Background, "ErrorPanel", Align::Top);
  ErrorPanel->setHeight(60);
  ErrorPanel->setVisible(false);
  ErrorLabel = DetailsLabel(this, ErrorPanel, "ErrorLabel", Align::Client, 60);
  ErrorLabel->setWordWrap(true);
  ui::SetLabelTextAlign(*ErrorLabel, ui::TextAlign::Center);
  contentPanel = AddMeetingPageRowsBox(this, Background, "contentPanel");
  // Sections are children of the scroll box's content, not of the box, and LaySectionsOut
  // positions them in the content's coordinates.
  ui::Control* rows = &contentPanel->content();
  baseInfoLayout = NewControl<ui::Layout>(this, rows, "baseInfoLayout", Align::Top);
  // Room for the two labels of 28 each, date and creator.
  baseInfoLayout->setHeight(56);
  baseInfoLayout->setMargins({12, 6, 12, 6});
  dateLbl = DetailsLabel(this, baseInfoLayout, "dateLbl", Align::Top, 28);
  creatorNameLbl = DetailsLabel(this, baseInfoLayout, "creatorNameLbl", Align::Top, 28);
  RecurLayout = NewControl<ui::Layout>(this, rows, "RecurLayout", Align::Top);
  RecurLayout->setMargins({12, 6, 12, 6});
  recurLbl = DetailsLabel(this, RecurLayout, "recurLbl", Align::Top, 24);
  recurValueLbl = DetailsLabel(this, RecurLayout, "recurValueLbl", Align::Client, 24);
  recurValueLbl->setWordWrap(true);
  ConfCallLayout = NewControl<ui::Layout>(this, rows, "ConfCallLayout", Align::Top);
  // A first height only; SetMeetingInfos replaces it once the dial-in lines are known and can be
  // measured.
  ConfCallLayout->setHeight(80);
  ConfCallLayout->setMargins({12, 6, 12, 6});
  auto* confCallTitle = NewControl<ui::Layout>(this, ConfCallLayout, "ConfCallTitleLayout", Align::Top);
  confCallTitle->setHeight(24);
  ConfCallCodeLbl = DetailsLabel(this, confCallTitle, "ConfCallCodeLbl", Align::Right, 24);
  ConfCallCodeLbl->setWidth(140);
  ConfCallLbl = DetailsLabel(this, confCallTitle, "ConfCallLbl", Align::Client, 24);
  confCallNumLbl = DetailsLabel(this, ConfCallLayout, "confCallNumLbl", Align::Client, 24);
  confCallNumLbl->setWordWrap(true);
  WaitingLabel = NewControl<ui::Layout>(this, rows, "WaitingLabel", Align::Top);
  WaitingLabel->setHeight(30);
  WaitingLabel->setMargins({12, 6, 12, 0});
  WaitingBurger = NewControl<ui::Button>(this, WaitingLabel, "WaitingBurger", Align::Right);
  WaitingBurger->setSize({20, 20});
  // 5 above, 20 for the button and 5 below make up the 30 of WaitingLabel.
  WaitingBurger->setMargins({0, 5, 0, 5});
  WaitingText = DetailsLabel(this, WaitingLabel, "WaitingText", Align::Client, 30);
  WaitingBurger->setText("...");
  WaitingBurger->onClick = [this](ui::Control* ASender) {
    // The list view exists only after ShowMeetingWaitingList(true) found a list, so the click has
    // to allow for its absence.
    if (FMeetingWaitingListView) FMeetingWaitingListView->PopupAll(ASender);
  };
  WaitingLayout = NewControl<ui::Layout>(this, rows, "WaitingLayout", Align::Top);
  WaitingLayout->setMargins({12, 0, 12, 6});
  AttendeeLbl = DetailsLabel(this, rows, "AttendeeLbl", Align::Top, 30);
  AttendeeLbl->setMargins({12, 6, 12, 0});
  AttendeeListBox = NewControl<ui::ListBox>(this, rows, "AttendeeListBox", Align::Top);
  AttendeeListBox->setMargins({12, 0, 12, 6});
  AttendeeListBox->setStyleName("unframed_fullfilled_listboxstyle");
  // No waiting list or attendee row exists yet: both waiting sections are hidden and the attendee
  // list is 2 high.
  LaySectionsOut();
}

// Writes a width only where it differs, so rows that already fit are left untouched.
void TQ3XMeetingFmxSceneView::FitAttendeeRows() {
  for (int i = 0; i < AttendeeListBox->count(); ++i)
    if (AttendeeListBox->item(i)->width() != AttendeeListBox->width())
      AttendeeListBox->item(i)->setWidth(AttendeeListBox->width());
}

// Covers the fixed texts only. Texts made from the record, such as the date and the attendee
// count, are written by SetMeetingInfos.
void TQ3XMeetingFmxSceneView::Translate() {
  SetCaption(DetailsText("Caption"));
  BackButton->setText(DetailsText("BackButton"));
  recurLbl->setText(DetailsText("recurLbl"));
  ConfCallLbl->setText(DetailsText("ConfCallLbl"));
  WaitingText->setText(DetailsText("WaitingLabel"));
  for (ui::StyledButton* b : {joinBtn, modifyBtn, stopBtn, deleteBtn, CallBackBtn, ScheduleBtn})
    b->setText(DetailsText(b->name()));
}

// The controller holds this view with a strong reference, so a strong one back would keep both
// alive.
void TQ3XMeetingFmxSceneView::SetController(const Ptr<IQ3XMeetingSceneController>& AMeetingController) {
  Q3X_ASSERT(AMeetingController != nullptr, "mc");
  FMeetingController = WeakRef(AMeetingController);
}

// Null before SetController and after the controller is gone, so callers test the result before
// using it.
Ptr<IQ3XMeetingSceneController> TQ3XMeetingFmxSceneView::Controller() {
  Ptr<IQ3XMeetingSceneController> controller;
  if (FMeetingController) WeakRefGetAs(FMeetingController, controller);
  return controller;
}

// AAction is a member pointer, which lets one method serve both questions. Without a dialog
// manager nothing is asked and the action does not run.
void TQ3XMeetingFmxSceneView::Confirm(const char* AText, void (IQ3XMeetingSceneController::*AAction)()) {
  if (!FSceneDialogManager) return;
  // The answer may come much later, so the callback takes a copy of the weak reference and not
  // this. It then depends on neither the view nor a living controller.
  const Ptr<IQ3XWeakRef> weak = FMeetingController;
  FSceneDialogManager->ShowDialog(GetRSText(AText), sdMessageConfirmation, {sdButtonYes, sdButtonNo},
                                  Method2SceneDialogCallback([weak, AAction](TModalResult AResult) {
                                    // Closing the dialog with any result other than Yes counts as
                                    // No.
                                    if (AResult != mrYes || !weak) return;
                                    Ptr<IQ3XMeetingSceneController> controller;
                                    if (WeakRefGetAs(weak, controller)) (controller.get()->*AAction)();
                                  }));
}

// May run again for the same meeting, for instance after a reload, so texts that are set only
// under a condition are blanked first and do not keep the earlier record's value.
void TQ3XMeetingFmxSceneView::SetMeetingInfos(const IQ3XMeetingFullInfosPtr& AMeetingInfos) {
  Q3X_ASSERT(AMeetingInfos != nullptr, "mi");
  confCallNumLbl->setText("");
  meetingSubjectLbl->setText(AMeetingInfos->GetSubject());
  dateLbl->setText(FormatDateTime(GetRSText("RSDateTimeFormat"), AMeetingInfos->GetStartDate()));
  const Ptr<IQ3XInterfaceList> attendees = AMeetingInfos->GetAttendees();
  const std::vector<std::string> organizerEmails = AMeetingInfos->GetOrganizersEmails();
  if (attendees) {
    // Collects the attendees whose address is among the organizer addresses, for the list helper
    // to treat apart. An organizer who is not an attendee does not appear in it.
    const Ptr<IQ3XInterfaceList> organizers = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    const int32_t count = attendees->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      Ptr<IQ3XUserInfos> user;
      if (!Supports<IQ3XUserInfos>(attendees->Get(i), user)) continue;
      // The break adds a user once even when the organizer addresses contain the same one twice.
      for (const std::string& email : organizerEmails)
        if (SameTextAscii(email, user->GetEmail())) {
          organizers->Add(user);
          break;
        }
    }
    // The number is the length of the whole list, including entries that the loop above skipped
    // for not being users.
    AttendeeLbl->setText(Format(GetRSText("RSAttendeeNumber"), count));
    // The list is as tall as its rows before they come: a list of people
    // lower than its rows turns to two narrow columns side by side.
    AttendeeListBox->setHeight(static_cast<float>(count) * kMeetingAttendeeRowHeight + 2);
    FAttendeeListHelper->UpdateAttendeeList(AttendeeListBox, attendees, nullptr, organizers,
                                            IQ3XFmxSceneItemClickListenerPtr(this));
  }
  // The record gives only the creator's address, so the name is taken from the attendee with that
  // address. If there is none, the label stays blank.
  creatorNameLbl->setText("");
  const std::string creator = AsciiLowerCopy(AMeetingInfos->GetCreatorEmail());
  const int32_t count = attendees ? attendees->GetCount() : 0;
  // The loop does not stop at a match: if two attendees share the creator's address, the last
  // one's name is shown.
  for (int32_t i = 0; i < count; ++i) {
    Ptr<IQ3XUserInfos> user;
    if (Supports<IQ3XUserInfos>(attendees->Get(i), user) && AsciiLowerCopy(user->GetEmail()) == creator)
      creatorNameLbl->setText(user->GetFullName());
  }
  // Laid out once before the wrapped texts are measured, since both measurements below use the
  // label's current width. The call at the end then stacks the sections with their new heights.
  LaySectionsOut();
  const std::string recurrence = AMeetingInfos->GetRecurrence();
  if (!recurrence.empty()) {
    RecurLayout->setVisible(true);
    // The parser keeps the rule it parsed, and to_human_readable reads it from there, so the two
    // calls must stay in this order.
    FICalRecurParser->Parse(recurrence);
    const std::string text = FICalRecurParser->to_human_readable();
    recurValueLbl->setText(text);
    // Text height plus the heading and a gap of 5: a text 40 high under the heading of 24 gives
    // 69.
    RecurLayout->setHeight(ui::CalcTextHeight(*recurValueLbl, text, recurValueLbl->width()) +
                           recurLbl->height() + 5);
  } else {
    RecurLayout->setVisible(false);
  }
  if (const IQ3XConfCallInfosPtr confCall = AMeetingInfos->GetConfCall()) {
    ConfCallCodeLbl->setText(
        Format(GetRSText("RS_CONFCALL_CODE_FORMAT"), std::to_string(confCall->GetAccessCode())));
    if (const Ptr<IQ3XInterfaceList> providers = confCall->GetSipProviders()) {
      std::string lines;
      const int32_t n = providers->GetCount();
      for (int32_t i = 0; i < n; ++i) {
        Ptr<IQ3XSipProviderInfos> provider;
        if (!Supports<IQ3XSipProviderInfos>(providers->Get(i), provider)) continue;
        // The break goes before each line but the first. A trailing one would count as an empty
        // line in the height measured below.
        if (!lines.empty()) lines += "\n";
        lines += Format(GetRSText("RS_SIP_PROVIDER_FORMAT"),
                        FLocaleCountries->GetLocalizedCountryNameFrom2LetterCode(provider->GetCountryCode()),
                        provider->GetCallNumber(), provider->GetPrice());
      }
      confCallNumLbl->setText(lines);
      ConfCallLayout->setHeight(
          24 + std::max(24.f, ui::CalcTextHeight(*confCallNumLbl, lines, confCallNumLbl->width())));
      ConfCallLayout->setVisible(true);
    }
  } else {
    ConfCallLayout->setVisible(false);
  }
  LaySectionsOut();
}

// Can be called at any time after the controls exist and gives the same result when repeated. It
// reads the current row counts and visibility, so callers change those first.
void TQ3XMeetingFmxSceneView::LaySectionsOut() {
  int n = 0;
  if (FMeetingWaitingListView) {
    n = FMeetingWaitingListView->GetCount();
    // The section is made as tall as all its rows, so the list needs no scrolling of its own;
    // contentPanel scrolls the page.
    FMeetingWaitingListView->EnableScrolling(false);
  }
  // Three waiting people give 3 * 58 + 2 = 176. The heading and the list are hidden together when
  // nobody waits.
  WaitingLayout->setHeight(static_cast<float>(n) * kMeetingWaitingRowHeight + 2);
  WaitingLabel->setVisible(n > 0);
  WaitingLayout->setVisible(n > 0);
  // Counts the rows really in the list box, not the attendees of the record: two rows give 2 * 59
  // + 2 = 120.
  AttendeeListBox->setHeight(static_cast<float>(AttendeeListBox->count()) * kMeetingAttendeeRowHeight + 2);
  SetListBoxActive(AttendeeListBox, false);
  // Without hit testing the list takes no mouse input, in line with attendee rows that do nothing
  // on a click.
  AttendeeListBox->setHitTest(false);
  // The sections are stacked in this order; hidden ones take no room.
  float offset = 0;
  for (ui::Control* section :
       std::array<ui::Control*, 7>{baseInfoLayout, RecurLayout, ConfCallLayout, WaitingLabel, WaitingLayout,
                                   AttendeeLbl, AttendeeListBox}) {
    // The alignment is lifted so that the position can be set by hand, then put back. The offsets
    // grow from section to section, which keeps the order of the array.
    section->setAlign(ui::Align::None);
    section->setPosition({section->margins().left, offset + section->margins().top});
    section->setAlign(ui::Align::Top);
    // A hidden section gets a position too but does not move the offset. The base section takes 56
    // + 6 + 6 = 68; with the recurrence hidden, the dial-in section starts at 68 plus its top
    // margin of 6, so at 74.
    if (section->visible()) offset += section->height() + section->margins().top + section->margins().bottom;
  }
  // The scroll range has to follow the new heights, so this comes after the last section is
  // placed.
  contentPanel->updateContentBounds();
  // Rows made while the content was hidden had no width yet.
  FitAttendeeRows();
}

// Passing true again keeps the existing view, which matters because the controller does so on
// every record an organizer loads. Passing false finalizes the view before dropping it. A missing
// controller or list leaves no view, and the layout then hides the section.
void TQ3XMeetingFmxSceneView::ShowMeetingWaitingList(bool AValue) {
  if (!AValue) {
    FinalizeIntf(FMeetingWaitingListView);
    FMeetingWaitingListView = nullptr;
  } else if (!FMeetingWaitingListView) {
    if (const auto controller = Controller())
      if (const Ptr<IQ3XMeetingWaitingList> list = controller->GetMeetingWaitingList()) {
        // The row height passed here is the one LaySectionsOut multiplies by, so both must come
        // from the same constant or rows would be cut off or leave a gap.
        FMeetingWaitingListView = MakeAs<IQ3XMeetingWaitingListFMXView, TQ3XMeetingWaitingListFMXView>(
            list, nullptr, "attendee_waiting_listboxitemstyle2", static_cast<int>(kMeetingWaitingRowHeight));
        // The list fills WaitingLayout, so the height given to that layout is also the height of
        // the list.
        FMeetingWaitingListView->SetParent(WaitingLayout, ui::Align::Client);
        FMeetingWaitingListView->SetPopupStyles("meeting_popupmenu", "meeting_item_popupmenu");
      }
  }
  LaySectionsOut();
}

// The number of waiting people may have changed, and the section's height and visibility both
// depend on it.
void TQ3XMeetingFmxSceneView::MeetingWaitingChange() { LaySectionsOut(); }

// Only sets the text; the panel around it becomes visible through SetState(mssError).
void TQ3XMeetingFmxSceneView::SetErrorMessage(const std::string& AMessage) {
  ErrorLabel->setText(std::string(TrimRightBlanks(TrimLeftBlanks(AMessage))));
}

// Hides everything that depends on the state, then shows what the new state needs, so no control
// is left over from the state before. A new control of this kind has to be added to the array as
// well as to its cases.
void TQ3XMeetingFmxSceneView::SetState(TQ3XMeetingSceneState ASceneState) {
  // The header is not in the array, so the back button stays usable in every state, also while
  // waiting and after an error.
  for (ui::Control* c :
       std::array<ui::Control*, 10>{waitingAnimation, actionsLayout, contentPanel, deleteBtn, stopBtn,
                                    modifyBtn, joinBtn, CallBackBtn, ScheduleBtn, ErrorPanel})
    c->setVisible(false);
  using enum TQ3XMeetingSceneState;
  const auto show = [](std::initializer_list<ui::Control*> AControls) {
    for (ui::Control* c : AControls) c->setVisible(true);
  };
  switch (ASceneState) {
    case mssWaiting:
      show({waitingAnimation});
      break;
    // A running meeting can be stopped but not deleted; before the start it is the other way
    // round.
    case mssStartedOwned:
      show({contentPanel, actionsLayout, joinBtn, modifyBtn, stopBtn});
      break;
    case mssNotStartedOwned:
      show({contentPanel, actionsLayout, modifyBtn, deleteBtn});
      break;
    case mssStartedNotOwned:
      show({contentPanel, actionsLayout, joinBtn});
      break;
    // There is nothing to offer here, so the action bar itself stays hidden.
    case mssNotStartedNotOwned:
      show({contentPanel});
      break;
    case mssStopped:
      show({contentPanel, actionsLayout});
      // A past call can be called back, while any other stopped meeting can be created again. The
      // choice needs the controller, so without one neither button appears.
      if (const auto controller = Controller()) show({controller->IsCall() ? CallBackBtn : ScheduleBtn});
      break;
    case mssError:
      show({ErrorPanel});
      break;
  }
  // Comes last, as the stacking depends on which sections are visible.
  LaySectionsOut();
}

// An open question is closed while its manager is still usable, and only then is the manager
// finalized. The waiting list view is also set to null, so that a later layout pass counts no rows
// from it.
void TQ3XMeetingFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  if (FSceneDialogManager) FSceneDialogManager->CloseDialog();
  FinalizeIntf(FSceneDialogManager);
  FinalizeIntf(FMeetingWaitingListView);
  FMeetingWaitingListView = nullptr;
  FinalizeIntf(FAttendeeListHelper);
}

}  // namespace q3x
