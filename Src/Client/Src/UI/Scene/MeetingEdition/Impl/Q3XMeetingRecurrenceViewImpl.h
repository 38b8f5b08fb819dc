// The page view of the recurrence editor: the repeat unit and count, the
// weekday boxes, the monthly choice and the end choice of a rule, with the
// form's texts in the nine UI languages.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceRule.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XICalRecur.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceView.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

class TQ3XMeetingRecurrenceView : public TInterfacedFrame,
                                  public IQ3XMeetingRecurrenceView,
                                  public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XSceneView, IQ3XScenePageView, IQ3XMeetingRecurrenceView,
                 IQ3XFmxSceneView)
  // Asserts the parser ("ic") and the program's language dispatcher ("gld").
  explicit TQ3XMeetingRecurrenceView(const Ptr<IQ3XICalRecur>& AICalRecurParser);
  ~TQ3XMeetingRecurrenceView() override;

  // Keeps a weak reference to the controller (assertion "mc").
  void SetController(const Ptr<IQ3XMeetingRecurrenceController>& AMeetingRecurrenceController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void LayoutAsPage() override;
  void SetMeetingInfos(TDateTime AStartDate, const std::string& ARRule) override;

  // The rule the controls give now (what Confirm writes).
  std::string BuildRule();
  // The fields of the last loaded rule that could not be read.
  const TQ3XRecurrenceReadFaults& ReadFaults() const { return FReadFaults; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Layout* ConstraintedLayout;
  ui::Panel* ContentPanel;
  ui::Label* subtitleLabel;
  ui::Layout* EditionLayout;
  ui::ScrollBox* EditionPanel;
  ui::Layout* repeatLayout;
  ui::Label* repeatLabel;
  ui::SpinBox* RepeatNumberSpinBox;
  ui::ComboBox* RepeatComboBox;
  ui::Layout* byLayout;
  ui::ComboBox* ByMonthComboBox;
  ui::Layout* ByWeekLayout;
  std::array<ui::CheckBox*, 7> DayCheckBoxes;  // CheckBoxMO … CheckBoxSU
  ui::Layout* endsLayout;
  ui::Label* timeLabel;
  ui::RadioButton* NeverRadioButton;
  ui::Layout* theLayout;
  ui::RadioButton* TheRadioButton;
  ui::DateEdit* endsCalendarbox;
  ui::Layout* afterLayout;
  ui::RadioButton* AfterRadioButton;
  ui::SpinBox* AfterNumberSpinBox;
  ui::Label* RecurContentLabel;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
  ui::Layout* ButtonsLayout;
  ui::Button* PrevButton;
  ui::Button* NextButton;
  ui::Panel* WaitingPanel;
  ui::AniIndicator* waitingAnimation;

 private:
  void BuildForm();
  void Translate();
  void SelectStartDateWeekday();
  void SetDaysFromByDay(const std::array<bool, 7>& ADays);
  void ApplyOneBoxRule();
  void FillMonthlyChoice();
  void SetRepeatUnit(int32_t AUnit);
  void ShowUnitRows(int32_t AUnit);
  void UpdateEndInputs();
  TQ3XRecurrenceValues ControlValues() const;
  Ptr<IQ3XMeetingRecurrenceController> Controller() const;

  // Event handlers.
  void DayCheckBoxChange(ui::Control* ASender);
  void RepeatComboBoxChange(ui::Control* ASender);
  void RadioButtonChange(ui::Control* ASender);
  void CheckBoxDaysApplyStyleLookup();
  void NextButtonClick(ui::Control* ASender);
  void PrevButtonClick(ui::Control* ASender);
  void BackgroundTap(ui::Control* ASender);
  void FocusOnNextButton();
  void ConstraintedLayoutResize(ui::Control* ASender);
  void EditionLayoutResize(ui::Control* ASender);

  Ptr<IQ3XWeakRef> FMeetingRecurrenceController;
  Ptr<IQ3XICalRecur> FICalRecur;
  TDateTime FStartDate;
  bool FDayCheckBoxChangeEnabled = true;
  bool FRepeatComboChangeEnabled = true;
  TQ3XLayoutLimits FLayoutLimits;
  TQ3XRecurrenceReadFaults FReadFaults;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
