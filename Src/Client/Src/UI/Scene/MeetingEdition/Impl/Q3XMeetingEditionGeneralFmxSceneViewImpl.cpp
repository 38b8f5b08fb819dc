/*
 * Builds the general page's form in code and moves values between its controls and one meeting
 * record. SetMeetingInfos fills the controls, GetMeetingInfos writes them back into the same
 * record, and a choice in the recurrence list writes its rule at once. Next checks the subject and
 * hands the record to the controller, which is held weakly. Two flags keep the change handlers
 * quiet while code rather than the user sets the controls, and SetState decides which panels show.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralFmxSceneViewImpl.h"

#include <array>
#include <cmath>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// The form's texts.
const TQ3XMeetingFormText kGeneralFormTexts[] = {
    {"subjectLabel",
     {"Meeting topic", "Sujet de la réunion", "", "", "", "Thema der Besprechung", "", "", ""}},
    {"startLabel",
     {"Start of the meeting", "Début de la réunion", "", "", "", "Beginn der Besprechung", "", "", ""}},
    {"durationLabel",
     {"Duration of the meeting", "Durée de la réunion", "", "", "", "Dauer der Besprechung", "", "", ""}},
    {"recurLabel",
     {"Recurrence of the meeting", "Récurrence de la réunion", "", "", "", "Wiederholung der Besprechung", "",
      "", ""}},
};

std::string GeneralFormText(std::string_view AName, int ALanguage) {
  return MeetingFormText(kGeneralFormTexts, AName, ALanguage);
}

// The rules of the presets, as the list shows them from index 1 on (the
// weekly one is the start day's).
constexpr const char* kDailyRule = "FREQ=DAILY";
constexpr const char* kWorkDaysRule = "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";

// The rows stand in one column this wide when the page is wider.
constexpr float kGeneralColumnWidth = 360;

// Uses a parser of its own, so making the preset texts leaves the view's FICalRecurParser
// untouched.
std::string GeneralPageRuleText(const std::string& ARule) {
  TQ3XICalRecur parser;
  parser.Parse(ARule);
  return parser.to_human_readable();
}

}  // namespace

std::string MeetingWeeklyRuleOf(TDateTime ADate) {
  return "FREQ=WEEKLY;BYDAY=" + std::string(ICalDayCodes[ICalWeekdayIndex(ADate)]);
}

std::string MeetingTimeText(TDateTime AValue) {
  uint16_t h, m, s, ms;
  DecodeTime(AValue, h, m, s, ms);
  char buf[8];
  // The remainders hold both numbers to two digits, so the five characters and the closing zero
  // fit the buffer.
  std::snprintf(buf, sizeof buf, "%02u:%02u", unsigned(h % 24), unsigned(m % 60));
  return buf;
}

bool MeetingTimeOfText(const std::string& AText, TDateTime& ATime) {
  const std::string_view t = TrimBlanks(AText);
  const size_t colon = t.find(':');
  // One or two hour digits and exactly two minute digits are accepted: "9:05" has its colon at 1
  // and 4 - 1 - 1 = 2 characters after it. "9:5", ":30" and "123:00" are refused.
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || t.size() - colon - 1 != 2) return false;
  int h = 0, m = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    // Only the first colon is skipped; a second one is no digit and makes the text fail.
    if (i == colon) continue;
    if (t[i] < '0' || t[i] > '9') return false;
    (i < colon ? h : m) = (i < colon ? h : m) * 10 + (t[i] - '0');
  }
  if (h > 23 || m > 59) return false;
  // ATime is written only after every check has passed, so a refused text leaves the caller's
  // value as it was.
  ATime = EncodeTime(uint16_t(h), uint16_t(m), 0, 0);
  return true;
}

TQ3XMeetingEditionGeneralFmxSceneView::TQ3XMeetingEditionGeneralFmxSceneView(
    const Ptr<IQ3XICalRecur>& AICalRecurParser)
    : TInterfacedFrame(nullptr) {
  Q3X_ASSERT(AICalRecurParser != nullptr, "ic");
  FICalRecurParser = AICalRecurParser;
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The form must exist before Translate and SetState run, since both use its controls without
  // testing them.
  BuildForm();
  // The callback captures this, so FAlive goes along with it; the destructor turns that shared
  // flag to false before anything else.
  FLanguageObserver = FollowMeetingFormLanguage(FAlive, [this] { Translate(); });
  Translate();
  TComboboxHelper::Init(*RecurComboBox, 40);
  // FState starts as megssWaiting, so the page opens on the waiting panel until another state is
  // set.
  SetState(FState);
}

TQ3XMeetingEditionGeneralFmxSceneView::~TQ3XMeetingEditionGeneralFmxSceneView() {
  *FAlive = false;
  // The handlers capture this. They are taken off so that a control firing during the teardown of
  // the frame cannot reach members that are already gone.
  RecurComboBox->onChange = nullptr;
  DurationHoursSpinBox->onChange = nullptr;
  DurationMinutesSpinBox->onChange = nullptr;
  for (ui::Control* c : {static_cast<ui::Control*>(NextButton), static_cast<ui::Control*>(PrevButton),
                         static_cast<ui::Control*>(Background), static_cast<ui::Control*>(EditionPanel)}) {
    c->onClick = nullptr;
    c->onResize = nullptr;
  }
  for (ui::Control* c :
       {static_cast<ui::Control*>(subjectTextbox), static_cast<ui::Control*>(StartTimeEdit),
        static_cast<ui::Control*>(DurationHoursSpinBox), static_cast<ui::Control*>(DurationMinutesSpinBox)})
    c->onKeyDown = nullptr;
  FLanguageObserver.reset();
  FMeetingEditionGeneralController.reset();
  FICalRecurParser.reset();
  FMeetingInfos.reset();
}

void TQ3XMeetingEditionGeneralFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingEditionGeneralView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  // A click beside the fields moves the focus to the Next button, which takes it out of the field
  // being edited.
  Background->onClick = [this](ui::Control*) { FocusOnNextButton(); };
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ContentLayout->setMargins({6, 3, 6, 20});
  WaitingPanel = NewControl<ui::Panel>(this, ContentLayout, "WaitingPanel", Align::Client);
  WaitingPanel->setStyleName("content_panelstyle");
  waitingAnimation = NewControl<ui::AniIndicator>(this, WaitingPanel, "waitingAnimation", Align::Center);
  ContentPanel = NewControl<ui::Panel>(this, ContentLayout, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("content_panelstyle");
  ContentPanel->setPadding({3, 6, 3, 6});

  // The error panel, its label and the two buttons are made with the footer, and StoreIn puts them
  // into the members. Translate, SetState and SetErrorMessage depend on them.
  AddMeetingPageFooter(
      this, ContentPanel, [this](ui::Control* s) { PrevButtonClick(s); },
      [this](ui::Control* s) { NextButtonClick(s); }, 50, true)
      .StoreIn(*this);

  EditionPanel = NewControl<ui::Layout>(this, ContentPanel, "EditionPanel", Align::Client);
  EditionPanel->onResize = [this](ui::Control* s) { EditionPanelResize(s); };
  EditionScrollBox = AddMeetingPageRowsBox(this, EditionPanel, "EditionScrollBox");
  RowsLayout = NewControl<ui::Layout>(this, &EditionScrollBox->content(), "RowsLayout", Align::None);
  RowsLayout->setHeight(4 * 78 + 30);
  // The top-aligned labels and rows stack in the order of their positions.
  // Each one added or resized would realign the column at once, moving the
  // ones before it and mixing that order up; held until the last row is
  // placed, the column aligns once, each label above its row.
  RowsLayout->beginUpdate();
  float top = 0;
  const auto label = [&](const char* AName) {
    auto* l = NewControl<ui::Label>(this, RowsLayout, AName, Align::Top);
    l->setStyleName("h6_labelstyle");
    l->setHeight(24);
    l->setPosition({0, top});
    // A label has to take part in hit testing to receive the click handled below.
    l->setHitTest(true);
    l->onClick = [this](ui::Control*) { FocusOnNextButton(); };
    top += 24;
    return l;
  };
  // A row is 38 high with a margin of 16 below, hence the step of 54. Change the three numbers
  // together, or the positions no longer match the stacked rows.
  const auto row = [&](ui::Control* AControl) {
    AControl->setHeight(38);
    AControl->setMargins({0, 0, 0, 16});
    AControl->setPosition({0, top});
    top += 54;
  };
  subjectLabel = label("subjectLabel");
  subjectTextbox = NewControl<ui::Edit>(this, RowsLayout, "subjectTextbox", Align::Top);
  row(subjectTextbox);
  subjectTextbox->onKeyDown = [this](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return) return;
    // Clearing the key and the character marks Return as handled, so nothing else acts on it.
    AKey = 0;
    AChar = 0;
    FocusOnNextButton();
  };
  startLabel = label("startLabel");
  startLayout = NewControl<ui::Layout>(this, RowsLayout, "startLayout", Align::Top);
  row(startLayout);
  startCalendarbox = NewControl<ui::DateEdit>(this, startLayout, "startCalendarbox", Align::Left);
  StartTimeEdit = NewControl<ui::Edit>(this, startLayout, "StartTimeEdit", Align::Client);
  StartTimeEdit->setMargins({6, 0, 0, 0});
  StartTimeEdit->onKeyDown = [this](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return) return;
    AKey = 0;
    AChar = 0;
    FocusOnNextButton();
  };
  durationLabel = label("durationLabel");
  durationLayout = NewControl<ui::Layout>(this, RowsLayout, "durationLayout", Align::Top);
  row(durationLayout);
  DurationHoursSpinBox = NewControl<ui::SpinBox>(this, durationLayout, "DurationHoursSpinBox", Align::Left);
  DurationHoursSpinBox->setMinimum(0);
  // 1666 is the whole hours in kMeetingDurationMaxMinutes. With 59 minutes the pair could still
  // reach 100019, so DurationSpinBoxChange checks the sum.
  DurationHoursSpinBox->setMaximum(1666);
  DurationHoursSpinBox->setDecimalDigits(0);
  DurationHoursSpinBox->onChange = [this](ui::Control* s) { DurationSpinBoxChange(s); };
  DurationHoursSpinBox->onKeyDown = [this](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return) return;
    AKey = 0;
    AChar = 0;
    // Return goes from the hours to the minutes, and from there to the Next button.
    DurationMinutesSpinBox->setFocus();
  };
  DurationMinutesSpinBox =
      NewControl<ui::SpinBox>(this, durationLayout, "DurationMinutesSpinBox", Align::Client);
  DurationMinutesSpinBox->setMargins({6, 0, 0, 0});
  DurationMinutesSpinBox->setMinimum(0);
  DurationMinutesSpinBox->setMaximum(59);
  DurationMinutesSpinBox->setDecimalDigits(0);
  DurationMinutesSpinBox->onChange = [this](ui::Control* s) { DurationSpinBoxChange(s); };
  DurationMinutesSpinBox->onKeyDown = [this](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return) return;
    AKey = 0;
    AChar = 0;
    FocusOnNextButton();
  };
  recurLabel = label("recurLabel");
  RecurComboBox = NewControl<ui::ComboBox>(this, RowsLayout, "RecurComboBox", Align::Top);
  RecurComboBox->setStyleName("meeting_comboboxstyle");
  row(RecurComboBox);
  RecurComboBox->onChange = [this](ui::Control* s) { RecurComboBoxChange(s); };
  // Four labels of 24 and four rows of 54 bring top to 312, so the final height is 322 and
  // replaces the provisional 342.
  RowsLayout->setHeight(top + 10);
  RowsLayout->endUpdate();
}

void TQ3XMeetingEditionGeneralFmxSceneView::Translate() {
  // During construction there is no record yet, so only the fixed texts are set. On a later
  // language change the record is shown again as well, because the entries of the recurrence list
  // are texts of the language too.
  const int language = MeetingFormLanguage();
  const auto text = [language](std::string_view AName) { return GeneralFormText(AName, language); };
  subjectLabel->setText(text("subjectLabel"));
  startLabel->setText(text("startLabel"));
  durationLabel->setText(text("durationLabel"));
  recurLabel->setText(text("recurLabel"));
  NextButton->setText(MeetingButtonText("NextButton", language));
  PrevButton->setText(MeetingButtonText("PrevButton", language));
  // The subject's prompt is the form's own text until a default is given.
  if (FDefaultSubject.empty()) subjectTextbox->setTextPrompt(text("subjectLabel"));
  // The fields come from the record again: edits not written are dropped.
  if (FMeetingInfos) SetMeetingInfos(FMeetingInfos);
}

void TQ3XMeetingEditionGeneralFmxSceneView::SetController(
    const Ptr<IQ3XMeetingEditionGeneralController>& AController) {
  Q3X_ASSERT(AController != nullptr, "mc");
  // The controller is constructed with this view, so a strong reference back could keep both
  // alive.
  FMeetingEditionGeneralController = WeakRef(AController);
}

Ptr<IQ3XMeetingEditionGeneralController> TQ3XMeetingEditionGeneralFmxSceneView::Controller() const {
  // The result is null before SetController and once the controller is gone; the handlers test it
  // before each use.
  Ptr<IQ3XMeetingEditionGeneralController> c;
  WeakRefGetAs(FMeetingEditionGeneralController, c);
  return c;
}

void TQ3XMeetingEditionGeneralFmxSceneView::SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) {
  FMeetingInfos = AMeetingInfos;
  if (!FMeetingInfos) {
    for (ui::Control* c :
         {static_cast<ui::Control*>(startCalendarbox), static_cast<ui::Control*>(StartTimeEdit),
          static_cast<ui::Control*>(RecurComboBox)})
      c->setEnabled(true);
    return;
  }
  subjectTextbox->setText(FMeetingInfos->GetSubject());
  // A negative duration is shown as 0; 135 minutes become 2 hours and 15 minutes.
  const int32_t duration = std::max<int32_t>(FMeetingInfos->GetDuration(), 0);
  // Hours and minutes are set one after the other. Without the flag, new hours of 1666 beside old
  // minutes of 59 would look too long and be cut to the maximum halfway through.
  FDurationChangeEnabled = false;
  DurationHoursSpinBox->setValue(duration / 60);
  DurationMinutesSpinBox->setValue(duration % 60);
  FDurationChangeEnabled = true;
  const TDateTime start = FMeetingInfos->GetStartDate();
  // The whole part of a date-time is the day and the fraction the time of day: 45000.75 gives day
  // 45000 and 18:00.
  startCalendarbox->setDate(TDateTime(std::floor(start.Value)));
  FStartTime = TDateTime(start.Value - std::floor(start.Value));
  StartTimeEdit->setText(MeetingTimeText(FStartTime));

  // Clearing the list and setting its index can raise onChange, which would write a preset's rule
  // into the record while the list is still being filled.
  RecurComboBoxChangeEnabled = false;
  FMeetingWeeklyRule = MeetingWeeklyRuleOf(start);
  // RecurComboBoxChange goes by position, so this order is fixed: no repeat at 0, daily at 1,
  // weekly at 2, working days at 3, the record's own rule at 4 if it has a readable text, and the
  // customize entry last. That makes five or six entries.
  TComboboxHelper::ItemsClear(*RecurComboBox);
  TComboboxHelper::ItemAdd(*RecurComboBox, GetRSText("RS_NO_RECUR"));
  TComboboxHelper::ItemAdd(*RecurComboBox, GeneralPageRuleText(kDailyRule));
  TComboboxHelper::ItemAdd(*RecurComboBox, GeneralPageRuleText(FMeetingWeeklyRule));
  TComboboxHelper::ItemAdd(*RecurComboBox, GeneralPageRuleText(kWorkDaysRule));
  int selected = 0;
  FCustomRecurrence.clear();
  const std::string rule = FMeetingInfos->GetRecurrence();
  if (!rule.empty()) {
    FCustomRecurrence = rule;
    FICalRecurParser->Parse(rule);
    const std::string text = FICalRecurParser->to_human_readable();
    if (!text.empty()) {
      // Also a rule equal to a preset: the record's rule stands as it is.
      TComboboxHelper::ItemAdd(*RecurComboBox, text);
      selected = 4;
    }
  }
  TComboboxHelper::ItemAdd(*RecurComboBox, GetRSText("RS_RECUR_CUSTOMIZE"));
  RecurComboBox->setItemIndex(selected);
  RecurComboBoxChangeEnabled = true;

  // Once a meeting has started, its subject, start and recurrence are locked. The duration boxes
  // are not in the list and stay open to change.
  const bool editable = !FMeetingInfos->GetStarted();
  for (ui::Control* c :
       {static_cast<ui::Control*>(subjectTextbox), static_cast<ui::Control*>(startCalendarbox),
        static_cast<ui::Control*>(StartTimeEdit), static_cast<ui::Control*>(RecurComboBox)})
    c->setEnabled(editable);
}

IQ3XMeetingEditingInfosPtr TQ3XMeetingEditionGeneralFmxSceneView::GetMeetingInfos() {
  // There is nothing to write into without a record, so callers have to expect null.
  if (!FMeetingInfos) return nullptr;
  FMeetingInfos->SetSubject(std::string(TrimBlanks(subjectTextbox->text())));
  // The hours count 60 each, so 2 and 15 give 135; a fraction of a minute is dropped.
  FMeetingInfos->SetDuration(
      static_cast<int32_t>(std::trunc(DurationHoursSpinBox->value() * 60 + DurationMinutesSpinBox->value())));
  // A time that cannot be read keeps the last one.
  TDateTime time = FStartTime;
  if (MeetingTimeOfText(StartTimeEdit->text(), time)) FStartTime = time;
  // Joins the day and the time that SetMeetingInfos split: day 45000 and 18:00 give 45000.75
  // again.
  FMeetingInfos->SetStartDate(TDateTime(std::floor(startCalendarbox->date().Value) + FStartTime.Value));
  const Ptr<IQ3XTimezoneIANASolver> zone = GetTimezoneIANASolver();
  // Without a solver the record gets an empty time zone.
  FMeetingInfos->SetTimeZone(zone ? zone->ID() : std::string());
  LogHook()->LogInfo(this, "%s.FillMeetingInfo : Selected timezone :  %s",
                     {TFormatArg(std::string_view("TQ3XMeetingEditionGeneralView")),
                      TFormatArg(FMeetingInfos->GetTimeZone())});
  // This is the very record given to SetMeetingInfos, changed in place, not a new one.
  return FMeetingInfos;
}

void TQ3XMeetingEditionGeneralFmxSceneView::RecurComboBoxChange(ui::Control*) {
  if (!RecurComboBoxChangeEnabled || !FMeetingInfos) return;
  const int index = RecurComboBox->itemIndex();
  const int count = TComboboxHelper::ItemsCount(*RecurComboBox);
  // The customize entry is recognized by being last and must be tested before the switch: index 4
  // is that entry in a list of five, but the record's own rule in a list of six. GetMeetingInfos
  // writes the other fields first, so the recurrence page starts from what the user has entered.
  if (index == count - 1) {
    if (Ptr<IQ3XMeetingEditionGeneralController> c = Controller()) c->EditRecurrence(GetMeetingInfos());
    return;
  }
  switch (index) {
    case 0:
      FMeetingInfos->SetRecurrence("");
      break;
    case 1:
      FMeetingInfos->SetRecurrence(kDailyRule);
      break;
    case 2:
      // The weekly rule is the one worked out when the list was filled, so it agrees with the text
      // shown at index 2.
      FMeetingInfos->SetRecurrence(FMeetingWeeklyRule);
      break;
    case 3:
      FMeetingInfos->SetRecurrence(kWorkDaysRule);
      break;
    case 4:
      // Six entries mean that the record's own rule was added; choosing it brings that rule back
      // after a preset had replaced it in the record.
      if (count == 6) FMeetingInfos->SetRecurrence(FCustomRecurrence);
      break;
    default:
      break;
  }
}

void TQ3XMeetingEditionGeneralFmxSceneView::DurationSpinBoxChange(ui::Control*) {
  if (!FDurationChangeEnabled) return;
  // For 1666 hours and 50 minutes the sum is 99960 + 50 = 100010, which is over the limit and is
  // set back to 1666 and 39.
  const double total =
      std::trunc(DurationHoursSpinBox->value() * 60) + std::trunc(DurationMinutesSpinBox->value());
  if (total <= kMeetingDurationMaxMinutes) return;
  // Setting the boxes can raise onChange again, and with the hours set but the old minutes still
  // there the sum may remain too large; the flag stops the handler from calling itself.
  FDurationChangeEnabled = false;
  DurationHoursSpinBox->setValue(kMeetingDurationMaxMinutes / 60);
  DurationMinutesSpinBox->setValue(kMeetingDurationMaxMinutes % 60);
  FDurationChangeEnabled = true;
}

void TQ3XMeetingEditionGeneralFmxSceneView::NextButtonClick(ui::Control*) {
  // A blank subject takes the default one. It goes into the text box because GetMeetingInfos reads
  // the subject from there.
  if (TrimBlanks(subjectTextbox->text()).empty())
    subjectTextbox->setText(std::string(TrimBlanks(FDefaultSubject)));
  // Still blank means that there is no usable default either, so the error is shown and the
  // controller is not called.
  if (TrimBlanks(subjectTextbox->text()).empty()) {
    SetErrorMessage(GetRSText("RS_SUBJECT_IS_EMPTY"));
    return;
  }
  const Ptr<IQ3XMeetingEditionGeneralController> c = Controller();
  if (c && FMeetingInfos) c->Validate(GetMeetingInfos());
}

void TQ3XMeetingEditionGeneralFmxSceneView::PrevButtonClick(ui::Control*) {
  // Goes back without calling GetMeetingInfos, so edits still in the fields are not written to the
  // record here.
  if (Ptr<IQ3XMeetingEditionGeneralController> c = Controller()) c->Back();
}

void TQ3XMeetingEditionGeneralFmxSceneView::FocusOnNextButton() { NextButton->setFocus(); }

void TQ3XMeetingEditionGeneralFmxSceneView::SetDefaultSubject(const std::string& ADefaultSubject) {
  // Once this text is not empty, Translate leaves the prompt alone when the language changes.
  FDefaultSubject = ADefaultSubject;
  subjectTextbox->setTextPrompt(ADefaultSubject);
}

void TQ3XMeetingEditionGeneralFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  Errorlabel->setText(AErrorMessage);
  // The panel grows with the text but is never lower than 50: a text 60 high gives 72, one 20 high
  // stays at 50.
  ErrorPanel->setHeight(std::max(50.f, CalcTextHeight(Errorlabel, AErrorMessage) + 12));
  SetState(TQ3XMeetingEditionGeneralSceneState::megssError);
}

void TQ3XMeetingEditionGeneralFmxSceneView::SetState(TQ3XMeetingEditionGeneralSceneState ASceneState) {
  FState = ASceneState;
  // Everything is hidden first, so each case names only what it shows and nothing is left over
  // from the state before.
  WaitingPanel->setVisible(false);
  ErrorPanel->setVisible(false);
  ButtonsLayout->setVisible(false);
  ContentPanel->setVisible(false);
  switch (ASceneState) {
    case TQ3XMeetingEditionGeneralSceneState::megssWaiting:
      WaitingPanel->setVisible(true);
      break;
    case TQ3XMeetingEditionGeneralSceneState::megssActive:
      ContentPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      // Comes after the content is made visible, since a hidden field cannot take the focus. A
      // subject already there leaves the focus where it is.
      if (subjectTextbox->text().empty()) subjectTextbox->setFocus();
      break;
    // The fields and buttons stay visible beside the error, so the user can correct the entry and
    // press Next again.
    case TQ3XMeetingEditionGeneralSceneState::megssError:
      ContentPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      ErrorPanel->setVisible(true);
      break;
  }
}

void TQ3XMeetingEditionGeneralFmxSceneView::LayoutAsPage() {
  // Drops the outer margins set by BuildForm, so the content fills the whole place of the page.
  ContentLayout->setMargins({});
  ContentPanel->setStyleName("pageContent_panelstyle");
  WaitingPanel->setStyleName("pageContent_panelstyle");
}

void TQ3XMeetingEditionGeneralFmxSceneView::EditionPanelResize(ui::Control*) {
  const float width = EditionPanel->width();
  // A narrow page gives its full width to the rows and the error panel.
  if (width < kGeneralColumnWidth) {
    RowsLayout->setBounds({0, 0, width, RowsLayout->height()});
    ErrorPanel->setMargins({});
  } else {
    // On a wider page the column is centred 30 below the top: a width of 500 leaves 70 on each
    // side of the 360.
    RowsLayout->setBounds({(width - kGeneralColumnWidth) / 2, 30, kGeneralColumnWidth, RowsLayout->height()});
    // The error panel gets side margins worked out from the content panel's width, so that it
    // lines up with the column; they are kept from going below 0.
    const float side = (ContentPanel->width() - kGeneralColumnWidth) / 2;
    ErrorPanel->setMargins({std::max(0.f, side), 0, std::max(0.f, side), 0});
  }
  // Two fields share a row with a gap of 6, so a column of 360 gives 177 to each. The second field
  // fills the rest.
  startCalendarbox->setWidth((RowsLayout->width() - 6) / 2);
  DurationHoursSpinBox->setWidth((RowsLayout->width() - 6) / 2);
  // RowsLayout has no alignment and was placed by hand, so the scroll box has to measure its
  // content again.
  EditionScrollBox->updateContentBounds();
}

}  // namespace q3x
