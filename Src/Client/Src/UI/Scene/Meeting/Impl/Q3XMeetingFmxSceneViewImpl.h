// The view of the meeting details: the header with the back button and the
// subject, the sections of the record stacked in a scroll box (date and
// organizer, recurrence, dial-in, waiting room, attendees), the action
// buttons by scene state, the error panel, and the confirmations of stop
// and cancel. Every user action goes to the controller.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Meeting/Q3XLocaleCountries.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingSceneController.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingView.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XICalRecur.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XMeetingWaitingListFMXView.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// Row heights of the waiting room and of the attendees.
inline constexpr float kMeetingWaitingRowHeight = 58;
inline constexpr float kMeetingAttendeeRowHeight = 59;

class TQ3XMeetingFmxSceneView : public TFinalizableInterfacedFrame,
                                public IQ3XMeetingView,
                                public IQ3XFmxSceneView,
                                public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XMeetingView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld"), the dialog manager ("dm"),
  // the country lookup ("lc"), the recurrence parser ("icrp") and the
  // attendee list helper ("alh"); dialogs cover the content panel.
  TQ3XMeetingFmxSceneView(ui::Object* AOwner, const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                          const Ptr<IQ3XLocaleCountries>& ALocaleCountries,
                          const Ptr<IQ3XICalRecur>& AICalRecurParser,
                          const IQ3XItemListFmxSceneHelperPtr& AAttendeeListHelper);
  ~TQ3XMeetingFmxSceneView() override;

  // Kept weakly ("mc").
  void SetController(const Ptr<IQ3XMeetingSceneController>& AMeetingController);

  void SetMeetingInfos(const IQ3XMeetingFullInfosPtr& AMeetingInfos) override;
  void SetState(TQ3XMeetingSceneState ASceneState) override;
  void ShowMeetingWaitingList(bool AValue) override;
  void MeetingWaitingChange() override;
  void SetErrorMessage(const std::string& AMessage) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // The attendee rows do nothing on a click.
  void ClickOnItem(const IInterfacePtr&, int32_t) override {}
  void Finalize() override;

  const Ptr<IQ3XMeetingWaitingListFMXView>& WaitingListView() const { return FMeetingWaitingListView; }
  Ptr<IQ3XFmxSceneDialogManager> DialogManager() const { return FSceneDialogManager; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* headerLayout;
  ui::Button* BackButton;
  ui::Label* meetingSubjectLbl;
  ui::AniIndicator* waitingAnimation;
  ui::ScrollBox* contentPanel;
  ui::Layout* baseInfoLayout;
  ui::Label* dateLbl;
  ui::Label* creatorNameLbl;
  ui::Layout* RecurLayout;
  ui::Label* recurLbl;
  ui::Label* recurValueLbl;
  ui::Layout* ConfCallLayout;
  ui::Label* ConfCallLbl;
  ui::Label* ConfCallCodeLbl;
  ui::Label* confCallNumLbl;
  // "Pending" and its burger button: the view layer's labels hold no
  // controls, so both stand in a layout of that name.
  ui::Layout* WaitingLabel;
  ui::Label* WaitingText;
  ui::Button* WaitingBurger;
  ui::Layout* WaitingLayout;
  ui::Label* AttendeeLbl;
  ui::ListBox* AttendeeListBox;
  ui::Layout* actionsLayout;
  ui::StyledButton* joinBtn;
  ui::StyledButton* modifyBtn;
  ui::StyledButton* stopBtn;
  ui::StyledButton* deleteBtn;
  ui::StyledButton* CallBackBtn;
  ui::StyledButton* ScheduleBtn;
  ui::Panel* ErrorPanel;
  ui::Label* ErrorLabel;

 private:
  void BuildForm();
  void Translate();
  Ptr<IQ3XMeetingSceneController> Controller();
  // Heights of the waiting room and the attendees, then the sections
  // stacked from the top, hidden ones taking no room.
  void LaySectionsOut();
  // Every attendee row as wide as the attendee list.
  void FitAttendeeRows();
  // Asks AText first; only Yes runs AAction on the controller.
  void Confirm(const char* AText, void (IQ3XMeetingSceneController::*AAction)());

  Ptr<IQ3XWeakRef> FMeetingController;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  Ptr<IQ3XLocaleCountries> FLocaleCountries;
  Ptr<IQ3XICalRecur> FICalRecurParser;
  IQ3XItemListFmxSceneHelperPtr FAttendeeListHelper;
  Ptr<IQ3XMeetingWaitingListFMXView> FMeetingWaitingListView;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
