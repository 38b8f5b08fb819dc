// The view of the meeting general page: the subject, the start date and
// time, the duration in hours and minutes and the recurrence list (no
// repeat, three presets, the record's own rule, "Custom..."), with the
// waiting and error states.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XICalRecur.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionGeneral.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The most minutes a meeting lasts: 1666 h 39 min.
inline constexpr int32_t kMeetingDurationMaxMinutes = 99999;

// "FREQ=WEEKLY;BYDAY=" and the day code of the date's weekday.
std::string MeetingWeeklyRuleOf(TDateTime ADate);
// "hh:nn" of the time of day of a date-time, and back; false for a text
// that is no time of day.
std::string MeetingTimeText(TDateTime AValue);
bool MeetingTimeOfText(const std::string& AText, TDateTime& ATime);

class TQ3XMeetingEditionGeneralFmxSceneView : public TInterfacedFrame,
                                              public IQ3XMeetingEditionGeneralView,
                                              public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XSceneView, IQ3XScenePageView, IQ3XMeetingEditionGeneralView,
                 IQ3XFmxSceneView)
  // Asserts the parser ("ic") and the program's language dispatcher ("gld").
  explicit TQ3XMeetingEditionGeneralFmxSceneView(const Ptr<IQ3XICalRecur>& AICalRecurParser);
  ~TQ3XMeetingEditionGeneralFmxSceneView() override;

  // Keeps a weak reference to the controller (assertion "mc").
  void SetController(const Ptr<IQ3XMeetingEditionGeneralController>& AController);

  void LayoutAsPage() override;
  IQ3XMeetingEditingInfosPtr GetMeetingInfos() override;
  void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) override;
  void SetDefaultSubject(const std::string& ADefaultSubject) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XMeetingEditionGeneralSceneState ASceneState) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  TQ3XMeetingEditionGeneralSceneState State() const { return FState; }
  const std::string& DefaultSubject() const { return FDefaultSubject; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Panel* ContentPanel;
  ui::Panel* WaitingPanel;
  ui::AniIndicator* waitingAnimation;
  ui::Layout* EditionPanel;
  ui::ScrollBox* EditionScrollBox;
  ui::Layout* RowsLayout;
  ui::Label* subjectLabel;
  ui::Edit* subjectTextbox;
  ui::Label* startLabel;
  ui::Layout* startLayout;
  ui::DateEdit* startCalendarbox;
  ui::Edit* StartTimeEdit;
  ui::Label* durationLabel;
  ui::Layout* durationLayout;
  ui::SpinBox* DurationHoursSpinBox;
  ui::SpinBox* DurationMinutesSpinBox;
  ui::Label* recurLabel;
  ui::ComboBox* RecurComboBox;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
  ui::Layout* ButtonsLayout;
  ui::Button* PrevButton;
  ui::Button* NextButton;

  // The click handlers, as the buttons call them.
  void NextButtonClick(ui::Control* ASender);
  void PrevButtonClick(ui::Control* ASender);

 private:
  void BuildForm();
  void Translate();
  void RecurComboBoxChange(ui::Control* ASender);
  void DurationSpinBoxChange(ui::Control* ASender);
  void EditionPanelResize(ui::Control* ASender);
  void FocusOnNextButton();
  Ptr<IQ3XMeetingEditionGeneralController> Controller() const;

  Ptr<IQ3XWeakRef> FMeetingEditionGeneralController;
  Ptr<IQ3XICalRecur> FICalRecurParser;
  bool RecurComboBoxChangeEnabled = true;
  bool FDurationChangeEnabled = true;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  std::string FCustomRecurrence;
  std::string FMeetingWeeklyRule;
  std::string FDefaultSubject;
  TDateTime FStartTime;
  TQ3XMeetingEditionGeneralSceneState FState = TQ3XMeetingEditionGeneralSceneState::megssWaiting;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
