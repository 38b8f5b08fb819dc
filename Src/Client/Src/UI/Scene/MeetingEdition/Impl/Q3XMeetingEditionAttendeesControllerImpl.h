// The controller of the meeting invite page ("meetingEditionInviteScene"),
// the wizard's last page: who is invited, who moderates, how many seats are
// left, and Finish, which creates or updates the meeting, or places the
// call and hands over to the outgoing-call screen.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionControllerHelperImpl.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionController.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionControllerHelper.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionView.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XPageSet.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// The page set callbacks identify scenes by plain strings, so this text must match the waiting
// scene's name exactly. The compiler catches no mismatch.
inline constexpr const char* kWaitingForCalleesSceneName = "waitingForCalleesScene";
// Above this many attendees of a meeting in MEETING mode Finish asks first.
inline constexpr int32_t kMeetingRecommendedMaxUsers = 20;
// The most directory entries a search asks for.
inline constexpr int32_t kDirectorySearchMaxResults = 100;

// One instance serves one showing of the page, with its own view, helper, services and list of
// pending operations. It sits between three sources of events: the view calls it through the
// selection interface, the page set through the listener interface, and observables through
// Update. The meeting being edited comes from the scene model and is not created here.
class TQ3XMeetingEditionAttendeesController : public TQ3XFinalizableWeakInterfacedObject,
                                              public IQ3XAttendeesSelectionController,
                                              public IQ3XPageSetListener,
                                              public IQ3XObserver {
 public:
  // IQ3XSceneController is listed although it is not a direct base: it is reached through
  // IQ3XAttendeesSelectionController. Keep this list in step with the bases when an interface is
  // added or dropped.
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XAttendeesSelectionController,
                 IQ3XPageSetListener, IQ3XObserver)
  // Asserts all but AUpdateNotifiable ("h", "sc", "v", "meeting service",
  // "contact service", "rcs", "mi", "ci", "as", "aso", "uiu", "snufm").
  TQ3XMeetingEditionAttendeesController(const IQ3XAttendeesSelectionControllerHelperPtr& AHelper,
                                        const Ptr<IQ3XStageController>& AStageController,
                                        const IQ3XAttendeesSelectionViewPtr& AMeetingEditionAttendeesView,
                                        const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                                        const Ptr<IQ3XAsyncContactService>& AContactService,
                                        const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService,
                                        const IQ3XMeetingEditingInfosPtr& AMeeting,
                                        const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                        const Ptr<IQ3XInteger>& AAvailableSeats,
                                        const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                        const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                        const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager,
                                        const Ptr<IQ3XNotifiable>& AUpdateNotifiable);
  ~TQ3XMeetingEditionAttendeesController() override;

  // IQ3XAttendeesSelectionController
  Q3X_ATTENDEES_SELECTION_OPERATIONS;
  void Quit() override;
  bool Saveable() override;

  // IQ3XSceneController
  Q3X_SCENE_CONTROLLER_STEPS;
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override;

  // IQ3XPageSetListener
  void PagesetItemsChanged(const Ptr<IQ3XPageSet>&) override {}
  // Item, selection and enabled changes need no reaction here; of the page set's events only
  // pushing and popping a scene have code behind them.
  void PagesetNeedSelected(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetSelectedChanged(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>&, int32_t, bool, bool) override {}
  void PagesetPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) override;
  void PagesetPopScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) override;

  // The contact list, directory results, errors and save answers.
  void Update(const IInterfacePtr& AObservable) override;
  void Update_PushScene(const IInterfacePtr& AObservable);
  void Update_GetMakeCall(const IInterfacePtr& AObservable);
  void OnCloseMeetingDialog(TModalResult AResult);
  void Finalize() override;

  // Computed on each call, so it cannot go stale when either field changes. With 10 seats and 3
  // added it gives 7. Nothing clamps it: 5 seats and 7 added give -2, so test for <= 0 rather than
  // == 0.
  int32_t SeatsLeft() const { return FAvailableSeats - FAttendeesAdded; }
  // Hands out the interface pointer, not a copy, so a change made through it is seen by this
  // controller too.
  IQ3XMeetingEditingInfosPtr MeetingInfos() const { return FMeetingInfos; }

 private:
  Ptr<IQ3XStageController> Stage() const;
  Ptr<IQ3XPageSet> Pageset() const;
  // The class has several interface bases, and the cast picks the IQ3XObserver one, which is the
  // pointer that observables take.
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }
  // The e-mail an attendee is stored with: gateway form for user id 0.
  static std::string AttendeeEmail(const IQ3XUserInfosPtr& AUser);
  bool IsMe(const IQ3XUserInfosPtr& AUser) const;
  void RefreshAttendees();
  void RefreshModerators(bool ANoUpdateList);
  // The single steps, over the batch's indexes.
  bool DoAddAttendee(const IQ3XUserInfosPtr& AUser, TQ3XAttendeeEmailIndex& AAttendees);
  // Takes both collections by reference because an attendee who leaves may also be an organizer or
  // a moderator. The caller's batch is changed in place, so later steps of the same batch see the
  // result.
  bool DoRemoveAttendee(const IQ3XUserInfosPtr& AUser, std::vector<std::string>& AOrganizers,
                        TQ3XEmailSet& AModerators);
  bool DoAddModerator(const IQ3XUserInfosPtr& AUser, std::vector<std::string>& AOrganizers,
                      TQ3XEmailSet& AModerators);
  // Unlike DoAddModerator it gets no organizer list, so it can change only the moderator set of
  // the batch; bringing the organizers into line is left to the caller.
  bool DoRemoveModerator(const IQ3XUserInfosPtr& AUser, TQ3XEmailSet& AModerators);

  IQ3XAttendeesSelectionControllerHelperPtr FHelper;
  // Weak, so the page does not keep the stage alive. A strong pointer has to be obtained for each
  // use and is null once the stage is gone.
  Ptr<IQ3XWeakRef> FStageController;
  IQ3XAttendeesSelectionViewPtr FView;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  // A different instance from the contact service inside FHelper, as the factory creates one for
  // each.
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XAsyncContactRESTService> FContactRESTService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  // Separate from the operation list given to FHelper, so the operations of the one are not found
  // in the other.
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  IQ3XUserInfosUtilPtr FUserInfosUtil;
  IQ3XUserFeaturesManagerPtr FUserFeaturesManager;
  // Can be empty from the start, since the constructor accepts a null notifiable, and can also
  // expire later; both cases need a check before notifying.
  Ptr<IQ3XWeakRef> FUpdateNotifiable;
  bool FIsSIP = false, FIsH323 = false, FIsPSTN = false, FIsDirectoryContactSearch = false;
  // A plain number, while the constructor receives an IQ3XInteger object: a later change to that
  // object does not show up here by itself.
  int32_t FAvailableSeats = 0;
  // The amount SeatsLeft subtracts, so each addition or removal that affects seats must be
  // reflected here, or the seats shown as left drift.
  int32_t FAttendeesAdded = 0;
  // Zero is mrNone, the modal result that stands for no answer yet.
  TModalResult FDialogResult = 0;
  std::string FSceneToPush;
};

}  // namespace q3x
