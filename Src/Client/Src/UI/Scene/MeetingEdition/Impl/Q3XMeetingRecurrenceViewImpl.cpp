/*
 * Shows a recurrence rule in a form and builds a new one from the controls when the user confirms.
 * The constructor creates the controls and their texts; SetMeetingInfos then loads the start date
 * and rule, and Next reads the controls back and passes the text to the controller. Code that
 * changes the day boxes or the unit box first clears a flag, so that their change handlers ignore
 * it. The start date is kept because the weekday fallback and the monthly choices depend on it.
 * The controller is held weakly, and both buttons do nothing once it is gone.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceViewImpl.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"

namespace q3x {

namespace {

// The form's texts.
const TQ3XMeetingFormText kRecurrenceFormTexts[] = {
    {"subtitleLabel",
     {"Recurrence", "Récurrence", "", "", "", "Wiederhlg", "Recurrencia", "Opakování", "Ismétlődés"}},
    {"repeatLabel",
     {"Repeat every", "Répéter tous les", "", "", "", "Wiederholen alle", "Repetir todos", "Opakovat každý",
      "Ismételje meg"}},
    {"RepeatComboBox.0", {"day(s)", "jour(s)", "", "", "", "Tag(e)", "día(s)", "dny", "naponta"}},
    {"RepeatComboBox.1", {"week(s)", "semaine(s)", "", "", "", "Woche(n)", "semana(s)", "týdny", "hetente"}},
    {"RepeatComboBox.2", {"month(s)", "mois", "", "", "", "Monat(e)", "mes(es)", "měsíce", "hónaponta"}},
    {"RepeatComboBox.3", {"year(s)", "an(s)", "", "", "", "Jahr(e)", "año(s)", "roky", "évente"}},
    {"timeLabel", {"Ends", "Se termine", "", "", "", "Ende", "Termina", "Končí", "Vége"}},
    {"NeverRadioButton", {"Never", "Jamais", "", "", "", "Nie", "Nunca", "Nikdy", "Soha"}},
    {"TheRadioButton", {"The", "Le", "", "", "", "Die", "El", "", "A"}},
    {"AfterRadioButton", {"After", "Après", "", "", "", "Nach", "Tras", "Po", "Ezután"}},
    {"RecurContentLabel",
     {"meeting(s)", "réunion(s)", "", "", "", "Meeting(s)", "reunione(s)", "schůzkách", "értekezlet után"}},
    {"NextButton",
     {"Confirm", "Confirmer", "اكد", "Επιβεβαιώστε", "确定", "Bestätigen", "Confirmar", "Potvrdit",
      "Megerősítés"}},
    {"PrevButton",
     {"Previous", "Précédent", "السابق", "Προηγούμενο", "先前", "Vorheriger", "Anterior", "Předcházející",
      "Előző"}},
};

// AName is a control name or, for the unit items, the combo box name with the item's index, such
// as RepeatComboBox.2.
std::string RecurrenceFormText(std::string_view AName, int ALanguage) {
  return MeetingFormText(kRecurrenceFormTexts, AName, ALanguage);
}

// The first character of AText in upper case.
std::string FirstLetterUpper(const std::string& AText) {
  // Empty or malformed UTF-8 gives an empty string, because g_utf8_get_char needs valid input.
  if (AText.empty() || !g_utf8_validate(AText.data(), static_cast<gssize>(AText.size()), nullptr)) return {};
  // g_unichar_to_utf8 writes up to six bytes and no terminator; the zeroed buffer supplies it.
  char buf[8] = {};
  const gunichar upper = g_unichar_toupper(g_utf8_get_char(AText.c_str()));
  g_unichar_to_utf8(upper, buf);
  return buf;
}

// A row of the edition panel, the controls of which stand centred in it.
constexpr float kRowControlHeight = 32;
// A 56-high row gives 12 above and below, a 40-high row 4, so both leave 32 for the control.
ui::Bounds RowMargins(float ARowHeight, float ALeft) {
  const float v = (ARowHeight - kRowControlHeight) / 2;
  return {ALeft, v, 6, v};
}

}  // namespace

// The order of the steps matters: Translate fills the controls that BuildForm creates, and it asks
// the parser for the day names, so both must be there before it runs.
TQ3XMeetingRecurrenceView::TQ3XMeetingRecurrenceView(const Ptr<IQ3XICalRecur>& AICalRecurParser)
    : TInterfacedFrame(nullptr) {
  Q3X_ASSERT(AICalRecurParser != nullptr, "ic");
  FICalRecur = AICalRecurParser;
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  // The form's texts follow the selected UI language.
  FLanguageObserver = FollowMeetingFormLanguage(FAlive, [this] { Translate(); });
  Translate();
  FDayCheckBoxChangeEnabled = true;
  TComboboxHelper::Init(*ByMonthComboBox, 40);
}

// FAlive goes false first, because it was handed to the language follower together with a callback
// that uses this view.
TQ3XMeetingRecurrenceView::~TQ3XMeetingRecurrenceView() {
  *FAlive = false;
  // The controls go after this part of the view: their last events (a
  // radio button leaving its group) must not reach it.
  for (ui::CheckBox* box : DayCheckBoxes) box->onChange = nullptr;
  for (ui::RadioButton* b : {NeverRadioButton, TheRadioButton, AfterRadioButton}) b->onChange = nullptr;
  for (ui::Control* c : {static_cast<ui::Control*>(Background), static_cast<ui::Control*>(ContentPanel),
                         static_cast<ui::Control*>(repeatLabel), static_cast<ui::Control*>(timeLabel),
                         static_cast<ui::Control*>(PrevButton), static_cast<ui::Control*>(NextButton),
                         static_cast<ui::Control*>(ConstraintedLayout),
                         static_cast<ui::Control*>(EditionLayout), static_cast<ui::Control*>(EditionPanel)}) {
    c->onClick = nullptr;
    c->onResize = nullptr;
  }
  RepeatComboBox->onChange = nullptr;
  EditionPanel->onCalcContentBounds = nullptr;
  FLanguageObserver.reset();
  FMeetingRecurrenceController.reset();
  FICalRecur.reset();
}

// Builds the control tree with starting sizes; the widths and left margins that depend on the
// available space are corrected later by the two resize handlers.
void TQ3XMeetingRecurrenceView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingRecurrenceView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  Background->onClick = [this](ui::Control* s) { BackgroundTap(s); };
  WaitingPanel = NewControl<ui::Panel>(this, Background, "WaitingPanel", Align::Top);
  WaitingPanel->setStyleName("transparent_panelstyle");
  WaitingPanel->setVisible(false);
  waitingAnimation = NewControl<ui::AniIndicator>(this, WaitingPanel, "waitingAnimation", Align::Center);
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ContentLayout->setMargins({0, 3, 0, 50});
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->onResize = [this](ui::Control* s) { ConstraintedLayoutResize(s); };
  ContentPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("content_panelstyle");
  ContentPanel->setPadding({3, 6, 3, 6});
  ContentPanel->setMargins({6, 3, 6, 3});
  ContentPanel->onClick = [this](ui::Control* s) { BackgroundTap(s); };

  subtitleLabel = NewControl<ui::Label>(this, ContentPanel, "subtitleLabel", Align::MostTop);
  subtitleLabel->setStyleName("h3_labelstyle");
  subtitleLabel->setHeight(30);
  subtitleLabel->setMargins({0, 0, 0, 15});
  ui::SetLabelTextAlign(*subtitleLabel, ui::TextAlign::Center);

  AddMeetingPageFooter(
      this, ContentPanel, [this](ui::Control* s) { PrevButtonClick(s); },
      [this](ui::Control* s) { NextButtonClick(s); }, 30, false)
      .StoreIn(*this);

  EditionLayout = NewControl<ui::Layout>(this, ContentPanel, "EditionLayout", Align::Client);
  EditionLayout->onResize = [this](ui::Control* s) { EditionLayoutResize(s); };
  EditionPanel = AddMeetingPageRowsBox(this, EditionLayout, "EditionPanel");
  ui::Control* rows = &EditionPanel->content();
  const auto row = [&](const char* AName, float AHeight) {
    auto* l = NewControl<ui::Layout>(this, rows, AName, Align::Top);
    l->setHeight(AHeight);
    l->setPosition({0, 10000});  // each row below the one before
    return l;
  };

  repeatLayout = row("repeatLayout", 56);
  repeatLabel = NewControl<ui::Label>(this, repeatLayout, "repeatLabel", Align::Left);
  repeatLabel->setStyleName("h6_labelstyle");
  repeatLabel->setWidth(100);
  repeatLabel->setMargins(RowMargins(56, 0));
  ui::SetLabelTextAlign(*repeatLabel, ui::TextAlign::Trailing);
  // Hit testing is switched on so that the label receives the click that moves the focus to Next.
  repeatLabel->setHitTest(true);
  repeatLabel->onClick = [this](ui::Control* s) { BackgroundTap(s); };
  RepeatNumberSpinBox = NewControl<ui::SpinBox>(this, repeatLayout, "RepeatNumberSpinBox", Align::Left);
  RepeatNumberSpinBox->setWidth(80);
  RepeatNumberSpinBox->setMargins(RowMargins(56, 6));
  RepeatNumberSpinBox->setMaximum(10000);
  RepeatNumberSpinBox->setValue(1);
  RepeatComboBox = NewControl<ui::ComboBox>(this, repeatLayout, "RepeatComboBox", Align::Left);
  RepeatComboBox->setStyleName("meeting_comboboxstyle");
  RepeatComboBox->setWidth(150);
  RepeatComboBox->setMargins(RowMargins(56, 6));
  RepeatComboBox->onChange = [this](ui::Control* s) { RepeatComboBoxChange(s); };

  // This row holds both the monthly choice and the weekday boxes; ShowUnitRows makes at most one
  // of them visible.
  byLayout = row("byLayout", 56);
  ByMonthComboBox = NewControl<ui::ComboBox>(this, byLayout, "ByMonthComboBox", Align::Left);
  ByMonthComboBox->setStyleName("meeting_comboboxstyle");
  ByMonthComboBox->setWidth(215);
  // 106 is the label width of 100 plus the spin box's left margin of 6, which lines this box up
  // with the inputs of the row above. ConstraintedLayoutResize recomputes it.
  ByMonthComboBox->setMargins(RowMargins(56, 106));
  ByWeekLayout = NewControl<ui::Layout>(this, byLayout, "ByWeekLayout", Align::Left);
  // The 41 has to match the box width and step used in the loop below; seven boxes take 287.
  ByWeekLayout->setWidth(7 * 41);
  ByWeekLayout->setMargins({75, 0, 0, 0});
  for (size_t d = 0; d < DayCheckBoxes.size(); ++d) {
    auto* box =
        NewControl<ui::CheckBox>(this, ByWeekLayout, "CheckBox" + std::string(ICalDayCodes[d]), Align::Left);
    box->setStyleName("daycheckboxstyle");
    box->setWidth(41);
    box->setPosition({float(d) * 41, 0});
    box->setMargins(RowMargins(56, 0));
    // Monday to Friday start checked until SetMeetingInfos replaces the selection. This comes
    // before onChange is attached, because its handler can run over the whole of DayCheckBoxes,
    // which is still being filled.
    box->setChecked(d < 5);
    box->onChange = [this](ui::Control* s) { DayCheckBoxChange(s); };
    DayCheckBoxes[d] = box;
  }

  endsLayout = row("endsLayout", 40);
  timeLabel = NewControl<ui::Label>(this, endsLayout, "timeLabel", Align::Left);
  timeLabel->setStyleName("h6_labelstyle");
  timeLabel->setWidth(100);
  timeLabel->setMargins(RowMargins(40, 0));
  ui::SetLabelTextAlign(*timeLabel, ui::TextAlign::Trailing);
  timeLabel->setHitTest(true);
  timeLabel->onClick = [this](ui::Control* s) { BackgroundTap(s); };
  NeverRadioButton = NewControl<ui::RadioButton>(this, endsLayout, "NeverRadioButton", Align::Left);
  NeverRadioButton->setMargins(RowMargins(40, 6));

  theLayout = row("theLayout", 56);
  TheRadioButton = NewControl<ui::RadioButton>(this, theLayout, "TheRadioButton", Align::Left);
  TheRadioButton->setMargins(RowMargins(56, 106));
  TheRadioButton->setWidth(80);
  endsCalendarbox = NewControl<ui::DateEdit>(this, theLayout, "endsCalendarbox", Align::Left);
  endsCalendarbox->setStyleName("meeting_dateeditstyle");
  endsCalendarbox->setWidth(150);
  endsCalendarbox->setMargins(RowMargins(56, 6));

  afterLayout = row("afterLayout", 56);
  AfterRadioButton = NewControl<ui::RadioButton>(this, afterLayout, "AfterRadioButton", Align::Left);
  AfterRadioButton->setMargins(RowMargins(56, 106));
  AfterRadioButton->setWidth(80);
  AfterNumberSpinBox = NewControl<ui::SpinBox>(this, afterLayout, "AfterNumberSpinBox", Align::Left);
  AfterNumberSpinBox->setWidth(80);
  AfterNumberSpinBox->setMargins(RowMargins(56, 6));
  AfterNumberSpinBox->setMaximum(100000);
  AfterNumberSpinBox->setMinimum(1);
  AfterNumberSpinBox->setValue(3);
  RecurContentLabel = NewControl<ui::Label>(this, afterLayout, "RecurContentLabel", Align::Left);
  RecurContentLabel->setWidth(120);
  RecurContentLabel->setMargins(RowMargins(56, 6));

  // Attached only now, since the handler reads the radio buttons and uses the date and count
  // boxes, which must all exist. The shared group name makes the three choices exclude one
  // another.
  for (ui::RadioButton* b : {NeverRadioButton, TheRadioButton, AfterRadioButton}) {
    b->setGroupName("ends");
    b->onChange = [this](ui::Control* s) { RadioButtonChange(s); };
  }
  NeverRadioButton->setChecked(true);
  // Called directly as well, so that the inputs match the choice even if checking the button
  // raised no change event.
  UpdateEndInputs();
  EditionPanel->updateContentBounds();
}

// Runs at construction and again when the UI language changes, so it must keep what the user has
// selected.
void TQ3XMeetingRecurrenceView::Translate() {
  const int language = MeetingFormLanguage();
  const auto text = [language](std::string_view AName) { return RecurrenceFormText(AName, language); };
  subtitleLabel->setText(text("subtitleLabel"));
  repeatLabel->setText(text("repeatLabel"));
  timeLabel->setText(text("timeLabel"));
  NeverRadioButton->setText(text("NeverRadioButton"));
  TheRadioButton->setText(text("TheRadioButton"));
  AfterRadioButton->setText(text("AfterRadioButton"));
  RecurContentLabel->setText(text("RecurContentLabel"));
  NextButton->setText(text("NextButton"));
  PrevButton->setText(text("PrevButton"));
  // The unit items, keeping the selected one.
  const int unit = RepeatComboBox->itemIndex();
  // Clearing and refilling the unit box could otherwise run RepeatComboBoxChange, which resets the
  // monthly choice. The earlier flag value is put back instead of true, so a handler that was off
  // stays off.
  const bool enabled = FRepeatComboChangeEnabled;
  FRepeatComboChangeEnabled = false;
  RepeatComboBox->clear();
  for (int i = 0; i < 4; ++i) RepeatComboBox->addItem(text("RepeatComboBox." + std::to_string(i)));
  RepeatComboBox->setItemIndex(unit);
  FRepeatComboChangeEnabled = enabled;
  CheckBoxDaysApplyStyleLookup();
  // The monthly items are built from the start date, so they are redone only if they had been
  // filled before. FillMonthlyChoice selects the first item, hence the saved index.
  if (ByMonthComboBox->count() > 0) {
    const int monthly = ByMonthComboBox->itemIndex();
    FillMonthlyChoice();
    ByMonthComboBox->setItemIndex(monthly);
  }
}

// Weak because the controller holds the view strongly; a strong reference here would make the two
// keep each other alive.
void TQ3XMeetingRecurrenceView::SetController(const Ptr<IQ3XMeetingRecurrenceController>& AController) {
  Q3X_ASSERT(AController != nullptr, "mc");
  FMeetingRecurrenceController = WeakRef(AController);
}

// Gives a strong reference that holds the controller during the caller's use of it, or null when
// none was set or it is gone.
Ptr<IQ3XMeetingRecurrenceController> TQ3XMeetingRecurrenceView::Controller() const {
  return FMeetingRecurrenceController ? FMeetingRecurrenceController->GetAs<IQ3XMeetingRecurrenceController>()
                                      : nullptr;
}

// Loads the form from a rule. SetRepeatUnit keeps the unit handler quiet, so the work that handler
// would do, filling the monthly choices and showing the right rows, is done here explicitly.
void TQ3XMeetingRecurrenceView::SetMeetingInfos(TDateTime AStartDate, const std::string& ARRule) {
  FStartDate = AStartDate;
  byLayout->setVisible(false);
  ByWeekLayout->setVisible(false);
  ByMonthComboBox->setVisible(false);

  // The current control values are the starting point, so a field that cannot be read keeps what
  // the form shows: with INTERVAL=abc the repeat count stays as it was.
  TQ3XRecurrenceValues values = ControlValues();
  FReadFaults = {};
  ReadRecurrenceRule(*FICalRecur, AStartDate, ARRule, TDateTime(std::trunc(Now().Value)), values,
                     FReadFaults);
  for (const std::string& field : FReadFaults.Fields)
    LogHook()->LogWarning(this, "The recurrence rule's %s cannot be read: it is left out", {field});

  SetRepeatUnit(values.Unit);
  // Done whatever the unit is, so a user who later switches to weeks begins with the start date's
  // weekday checked.
  SelectStartDateWeekday();
  if (values.Unit == ruWeek) SetDaysFromByDay(values.Days);
  if (values.Unit == ruMonth) {
    FillMonthlyChoice();
    // The selection below relies on both forms being present: index 0 is the day number, index 1
    // the ordinal weekday.
    Q3X_ASSERT(ByMonthComboBox->count() == 2, "bmcb");
    ByMonthComboBox->setItemIndex(values.Monthly == rmWeekdayOrdinal ? 1 : 0);
  }
  ShowUnitRows(values.Unit);
  RepeatNumberSpinBox->setValue(values.Repeat);
  endsCalendarbox->setDate(values.EndDate);
  // All three are cleared before one is set, so the result does not depend on the earlier choice.
  NeverRadioButton->setChecked(false);
  TheRadioButton->setChecked(false);
  AfterRadioButton->setChecked(false);
  switch (values.End) {
    case TQ3XRecurrenceEnd::ecAfter:
      AfterRadioButton->setChecked(true);
      // Set only when COUNT was read; otherwise the box keeps its earlier number, which is 3 after
      // construction.
      AfterNumberSpinBox->setValue(values.AfterCount);
      break;
    case TQ3XRecurrenceEnd::ecThe:
      TheRadioButton->setChecked(true);
      break;
    default:
      NeverRadioButton->setChecked(true);
      break;
  }
  UpdateEndInputs();
  EditionPanel->updateContentBounds();
}

// Selects the unit without running RepeatComboBoxChange, so the caller must update the rows
// itself. The flag ends as true whatever it was before.
void TQ3XMeetingRecurrenceView::SetRepeatUnit(int32_t AUnit) {
  FRepeatComboChangeEnabled = false;
  RepeatComboBox->setItemIndex(AUnit);
  FRepeatComboChangeEnabled = true;
}

// Daily, yearly and an unselected unit (-1) hide the whole row; weekly and monthly show it with
// just their own control. The content bounds are recomputed because showing or hiding a row
// changes the height of the content.
void TQ3XMeetingRecurrenceView::ShowUnitRows(int32_t AUnit) {
  byLayout->setVisible(AUnit == ruWeek || AUnit == ruMonth);
  ByWeekLayout->setVisible(AUnit == ruWeek);
  ByMonthComboBox->setVisible(AUnit == ruMonth);
  EditionPanel->updateContentBounds();
}

// Leaves exactly one box checked, counting from Monday as 0. The handler is off because unchecking
// the boxes one by one can pass through a state with none checked, which would start the fallback
// in the middle of the loop.
void TQ3XMeetingRecurrenceView::SelectStartDateWeekday() {
  FDayCheckBoxChangeEnabled = false;
  const int day = ICalWeekdayIndex(FStartDate);
  for (size_t d = 0; d < DayCheckBoxes.size(); ++d) DayCheckBoxes[d]->setChecked(int(d) == day);
  FDayCheckBoxChangeEnabled = true;
}

// The one-box rule is applied once after the loop, not on each change, so it judges the complete
// selection. If ADays is all false, the start date's weekday ends up checked.
void TQ3XMeetingRecurrenceView::SetDaysFromByDay(const std::array<bool, 7>& ADays) {
  FDayCheckBoxChangeEnabled = false;
  for (size_t d = 0; d < DayCheckBoxes.size(); ++d) DayCheckBoxes[d]->setChecked(ADays[d]);
  FDayCheckBoxChangeEnabled = true;
  ApplyOneBoxRule();
}

// Keeps at least one day checked. With a Wednesday start date, unchecking Monday as the last box
// checks Wednesday; unchecking Wednesday as the last box checks it again.
void TQ3XMeetingRecurrenceView::ApplyOneBoxRule() {
  FDayCheckBoxChangeEnabled = false;
  const bool any =
      std::any_of(DayCheckBoxes.begin(), DayCheckBoxes.end(), [](ui::CheckBox* b) { return b->isChecked(); });
  FDayCheckBoxChangeEnabled = true;
  if (!any) SelectStartDateWeekday();
}

void TQ3XMeetingRecurrenceView::DayCheckBoxChange(ui::Control*) {
  if (FDayCheckBoxChangeEnabled) ApplyOneBoxRule();
}

// The item order must match TQ3XRecurrenceMonthly, because ControlValues takes the item index as
// the monthly value. The first item ends up selected, so a caller that wants another one selects
// it afterwards. FStartDate has to be set before.
void TQ3XMeetingRecurrenceView::FillMonthlyChoice() {
  TComboboxHelper::ItemsClear(*ByMonthComboBox);
  TComboboxHelper::ItemAdd(*ByMonthComboBox, FICalRecur->to_human_readable_monthlybydays(
                                                 FICalRecur->monthlybydays_number(FStartDate)));
  TComboboxHelper::ItemAdd(*ByMonthComboBox, FICalRecur->to_human_readable_monthlybydays(
                                                 FICalRecur->monthlybydays_ofweek(FStartDate)));
  ByMonthComboBox->setItemIndex(0);
}

// Switching to months rebuilds the choices and returns to the day number form, while the weekday
// boxes keep their state across unit changes.
void TQ3XMeetingRecurrenceView::RepeatComboBoxChange(ui::Control*) {
  if (!FRepeatComboChangeEnabled) return;
  const int unit = RepeatComboBox->itemIndex();
  ShowUnitRows(unit);
  if (unit == ruMonth) FillMonthlyChoice();
}

void TQ3XMeetingRecurrenceView::RadioButtonChange(ui::Control*) { UpdateEndInputs(); }

// Works from the current state of the buttons, so it can be called at any time after BuildForm has
// created them. A disabled input keeps its value, and choosing its button again brings the earlier
// date or count back into use.
void TQ3XMeetingRecurrenceView::UpdateEndInputs() {
  endsCalendarbox->setEnabled(TheRadioButton->isChecked());
  AfterNumberSpinBox->setEnabled(AfterRadioButton->isChecked());
}

// Each day name is cut to one capital, so different days can show the same letter, as Tuesday and
// Thursday would in English.
void TQ3XMeetingRecurrenceView::CheckBoxDaysApplyStyleLookup() {
  for (size_t d = 0; d < DayCheckBoxes.size(); ++d)
    DayCheckBoxes[d]->setText(
        FirstLetterUpper(FICalRecur->to_human_readable_days(std::string(ICalDayCodes[d]))));
}

// A snapshot of the form, used both as the basis for loading a rule and as the source for writing
// one. An unselected unit (-1) makes BuildRecurrenceRule return an empty rule, while an unselected
// monthly item gives the day number form. Spin box values stay unrounded here.
TQ3XRecurrenceValues TQ3XMeetingRecurrenceView::ControlValues() const {
  TQ3XRecurrenceValues v;
  v.Unit = RepeatComboBox->itemIndex();
  v.Repeat = RepeatNumberSpinBox->value();
  for (size_t d = 0; d < DayCheckBoxes.size(); ++d) v.Days[d] = DayCheckBoxes[d]->isChecked();
  v.Monthly = ByMonthComboBox->itemIndex();
  v.End = NeverRadioButton->isChecked()   ? TQ3XRecurrenceEnd::ecNever
          : TheRadioButton->isChecked()   ? TQ3XRecurrenceEnd::ecThe
          : AfterRadioButton->isChecked() ? TQ3XRecurrenceEnd::ecAfter
                                          : TQ3XRecurrenceEnd::ecNone;
  v.AfterCount = AfterNumberSpinBox->value();
  v.EndDate = endsCalendarbox->date();
  return v;
}

// FStartDate supplies the weekday when no day is checked and the day part of a monthly rule, so
// the result follows the date last given to SetMeetingInfos.
std::string TQ3XMeetingRecurrenceView::BuildRule() {
  return BuildRecurrenceRule(*FICalRecur, FStartDate, ControlValues());
}

// The local strong reference holds the controller through Validate, which also closes the scene.
// The rule is complete before that call starts, so no control is read while the scene goes away.
void TQ3XMeetingRecurrenceView::NextButtonClick(ui::Control*) {
  if (Ptr<IQ3XMeetingRecurrenceController> controller = Controller()) controller->Validate(BuildRule());
}

void TQ3XMeetingRecurrenceView::PrevButtonClick(ui::Control*) {
  if (Ptr<IQ3XMeetingRecurrenceController> controller = Controller()) controller->Back();
}

// A click on a free area or a label takes the focus from the input being edited without confirming
// the form.
void TQ3XMeetingRecurrenceView::BackgroundTap(ui::Control*) { FocusOnNextButton(); }

void TQ3XMeetingRecurrenceView::FocusOnNextButton() { NextButton->setFocus(); }

// Called by the controller's Initialize when the stage has a pageset. It drops the margins given
// in BuildForm, and the cleared limits apply from the next ConstraintedLayoutResize on.
void TQ3XMeetingRecurrenceView::LayoutAsPage() {
  ContentLayout->setMargins({});
  ContentPanel->setMargins({});
  ContentPanel->setStyleName("pageContent_panelstyle");
  WaitingPanel->setStyleName("pageContent_panelstyle");
  FLayoutLimits = {};
}

void TQ3XMeetingRecurrenceView::ConstraintedLayoutResize(ui::Control*) {
  // The limits are applied first, because the width read below has to be the resulting one.
  ResizeConstrainedLayout(ConstraintedLayout, FLayoutLimits, true, nullptr);
  const float width = ConstraintedLayout->width();
  // A quarter of the width, kept within 90 to 150: 320 gives 90, 480 gives 120 and 800 gives 150.
  const float labelWidth = std::clamp(width / 4, 90.f, 150.f);
  repeatLabel->setWidth(labelWidth);
  timeLabel->setWidth(labelWidth);
  for (ui::Control* c :
       {static_cast<ui::Control*>(ByMonthComboBox), static_cast<ui::Control*>(TheRadioButton),
        static_cast<ui::Control*>(AfterRadioButton)}) {
    ui::Bounds m = c->margins();
    // Label width plus 6 is where the inputs beside the labels begin. NeverRadioButton needs no
    // correction, as it stands directly after timeLabel in its row.
    m.left = labelWidth + 6;
    c->setMargins(m);
  }
  ui::Bounds m = ByWeekLayout->margins();
  // The seven day boxes take 287. At width 460 the margin is 121 and they end at 408; at 320 the
  // margin of 30 lets them end at 317, where the label width would push them to 383.
  m.left = width > 450 ? labelWidth + 6 : 30;
  ByWeekLayout->setMargins(m);
}

// Gives the edition panel a fixed width of 500 in the middle of a wide layout and the full area of
// a narrower one.
void TQ3XMeetingRecurrenceView::EditionLayoutResize(ui::Control*) {
  const ui::Bounds p = EditionLayout->padding();
  const float innerWidth = EditionLayout->width() - p.left - p.right;
  const float innerHeight = EditionLayout->height() - p.top - p.bottom;
  if (EditionLayout->width() >= 500) {
    // Alignment is switched off before setBounds, since an aligned panel would take its place from
    // the parent. Without padding, a layout 700 wide puts the panel at 100.
    EditionPanel->setAlign(ui::Align::None);
    EditionPanel->setBounds({(innerWidth - 500) / 2, 0, 500, innerHeight});
  } else {
    EditionPanel->setAlign(ui::Align::Client);
  }
}

}  // namespace q3x
