// The attendees panel: the title strip, a scroll box with the waiting room
// (organizers who moderate, while somebody waits), the speakers of a
// webinar and the other attendees, each block as tall as its rows, and the
// invite strip at the bottom. Dialogs (the server's refusals) cover the
// panel. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Moderate/Q3XAttendeeRightsListFMXView.h"
#include "Client/Src/UI/Scene/Moderate/Q3XModerateController.h"
#include "Client/Src/UI/Scene/Moderate/Q3XModerateView.h"
#include "Client/Src/UI/Scene/Q3XMeetingWaitingListFMXView.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// The row height of the three lists.
inline constexpr float kModerateRowHeight = 50;

class TQ3XModerateFmxSceneView : public TFinalizableInterfacedFrame,
                                 public IQ3XModerateView,
                                 public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XModerateView, IQ3XSceneView, IQ3XFmxSceneView)
  // Asserts the translation data ("gld"), the dialog manager ("dm") and the
  // destructor ("na"); AApplicationContext may be nil (no invite strip).
  TQ3XModerateFmxSceneView(ui::Object* AOwner, const Ptr<IQ3XApplicationContext>& AApplicationContext,
                           const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                           const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
                           bool AAllowScreenSharing);
  ~TQ3XModerateFmxSceneView() override;

  // Kept weakly ("c"); makes the two rights list views over its list.
  void SetController(const Ptr<IQ3XModerateController>& AModerateController);

  // IQ3XModerateView
  void UpdateMeetingKind(TQ3XMeetingKind AMeetingKind) override;
  void SetIsOrganizer(bool AValue) override;
  void SetIsModerator(bool AValue) override;
  void MeetingWaitingChange() override { UpdateLayout(); }
  void AttendeeRightsChange() override { UpdateLayout(); }
  void ShowServerError(const std::string& AMessage) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void Finalize() override;

  const Ptr<IQ3XFmxSceneDialogManager>& DialogManager() const { return FSceneDialogManager; }
  const Ptr<IQ3XMeetingWaitingListFMXView>& WaitingListView() const { return FMeetingWaitingListView; }
  const Ptr<IQ3XAttendeeRightsListFMXView>& AttendeesView() const { return FAttendeeRightsListView; }
  const Ptr<IQ3XAttendeeRightsListFMXView>& SpeakersView() const { return FSpeakerRightsListView; }
  bool InviteContactFeatureOn() const { return FIsInviteContactFeatureOn; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* TitleLayout;
  ui::Label* TitleLabel;
  ui::Layout* SpeakersDisplayHeaderLayout;
  ui::Layout* SpeakersEditHeaderLayout;
  ui::Layout* SpeakersLayout;
  ui::Layout* AttendeesDisplayHeaderLayout;
  ui::Layout* AttendeesEditHeaderLayout;
  ui::Layout* AttendeesLayout;
  ui::Layout* BottomLayout;
  ui::Button* AttendeeButton;
  ui::ScrollBox* Scrollbox;
  ui::Label* WaitingHeader;
  ui::Label* WaitingTitle;
  ui::Layout* WaitingLayout;
  ui::Panel* SeparatorWaitingHeaderPanel;
  ui::Layout* WaitingHeaderLayout;
  ui::Button* WaitingBurger;

 private:
  void BuildForm();
  void Translate();
  void UpdateWaitingHeader();
  void UpdateLayout();
  Ptr<IQ3XModerateController> Controller();

  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  bool FIsInviteContactFeatureOn = false;
  bool FIsOrganizer = false;
  bool FIsModerator = false;
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  Ptr<IQ3XWeakRef> FModerateController;
  Ptr<IQ3XDelayedObjectsDestructor> FDelayedObjectsDestructor;
  Ptr<IQ3XMeetingWaitingListFMXView> FMeetingWaitingListView;
  Ptr<IQ3XAttendeeRightsListFMXView> FAttendeeRightsListView, FSpeakerRightsListView;
  bool FAllowScreenSharing;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
