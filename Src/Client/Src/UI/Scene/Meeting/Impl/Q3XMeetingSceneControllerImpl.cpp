/*
 * Loads one meeting, has the view show it and carries out the user's actions on it. Initialize
 * sets the service up and requests the record; the answer reaches Update, which tells answers
 * apart by the interface they support and passes a record to ShowRecord. Stop and delete answer
 * through Update too, while modify and create again use observers of their own. A reload can also
 * come from the edition scene or from a bus message, both through DoNotify. Answers may arrive
 * late, so handlers check IsFinalized before they touch the view.
 */
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingSceneControllerImpl.h"

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingWaitingListImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListController.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

namespace {
// A meeting shorter than this becomes 90 minutes when it is created again.
constexpr int32_t kMeetingSceneMinDuration = 5;
constexpr int32_t kMeetingSceneNewDuration = 90;
}  // namespace

TQ3XMeetingSceneController::TQ3XMeetingSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XMeetingView>& AMeetingView,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, int64_t AMeetingId,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService, const Ptr<IQ3XWindowedStageFactory>& AStageFactory,
    const Ptr<IQ3XMeetingInfosConverter>& AMeetingInfosConverter,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XStageController>& AMeetingEditionStageController,
    const Ptr<IQ3XMeetingListHelper>& AMeetingListHelper,
    const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory, const Ptr<IQ3XBus>& ABus) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // Held weakly, unlike the other collaborators; BackToMeetingList has to resolve it before use.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMeetingView != nullptr, "smv");
  FMeetingView = AMeetingView;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  // Zero is the ID that CreateNew gives to a meeting not yet created, so it cannot be shown here.
  Q3X_ASSERT(AMeetingId > 0, "mid");
  FMeetingId = AMeetingId;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AMeetingService != nullptr, "ms");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(AStageFactory != nullptr, "sf");
  FStageFactory = AStageFactory;
  Q3X_ASSERT(AMeetingInfosConverter != nullptr, "mic");
  FConverter = AMeetingInfosConverter;
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AMeetingEditionStageController != nullptr, "sfsc");
  FMeetingEditionStageController = AMeetingEditionStageController;
  Q3X_ASSERT(AMeetingListHelper != nullptr, "lstHelper");
  FMeetinglistHelper = AMeetingListHelper;
  Q3X_ASSERT(AInstantMeetingHelper != nullptr, "imh");
  FInstantMeetingHelper = AInstantMeetingHelper;
  Q3X_ASSERT(AAsyncMeetingAttendeeServiceFactory != nullptr, "amasf");
  FAsyncMeetingAttendeeServiceFactory = AAsyncMeetingAttendeeServiceFactory;
  Q3X_ASSERT(ABus != nullptr, "bus");
  FBus = ABus;
  // Subscribed last, when all members are set, so that a message cannot meet a half-filled
  // controller. Finalize undoes it.
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)),
                  cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, true);
}

// The service needs the connection infos before its first request, so SetUp comes first.
void TQ3XMeetingSceneController::Initialize() {
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  GetMeetingInfos();
}

// Finalize goes through here as well, so that running operations are unlinked before the view is
// finalized.
void TQ3XMeetingSceneController::Deactivate() {
  if (FPendingOperations) FPendingOperations->Unlink();
}

// The base runs first, so that callbacks arriving during the rest find the object finalized and
// return. The bus is left before the view goes, as a message could otherwise start a reload on it.
void TQ3XMeetingSceneController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  FinalizeIntf(FMeetingView);
  FinalizeIntf(FMeetingWaitingList);
}

// Shows the waiting state until Update receives the record or an error, either of which sets the
// next state.
void TQ3XMeetingSceneController::GetMeetingInfos() {
  if (IsFinalized()) return;
  FMeetingView->SetState(TQ3XMeetingSceneState::mssWaiting);
  FPendingOperations->Start(FMeetingService->GetMeetingFullInfos(FMeetingId), Self());
}

// The edition scene gets this object as "UpdateNotifiable" and can ask for a reload this way;
// BusMessageReceived uses the same path.
void TQ3XMeetingSceneController::DoNotify() { GetMeetingInfos(); }

// One observer serves several requests: a number comes from ValidateMeetingInfos, a record from
// GetMeetingInfos, a success from stop or delete, and an error from any of them. Each branch
// before the last returns, so an answer is handled once.
void TQ3XMeetingSceneController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingSceneController.Update");
  if (IsFinalized()) return;
  Ptr<IQ3XInteger> seats;
  // Reached when a call is modified: the seats are known now, and the edition stage opens directly
  // on the invite scene.
  if (Supports<IQ3XInteger>(AObservable, seats)) {
    if (!FMeetingInfos) return;
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", FConnectInfos);
    model->AddSceneModel("MeetingEditingInfos",
                         FConverter->ConvertMeetingFullInfosToMeetingEditingInfos(FMeetingInfos));
    model->AddSceneModel("AvailableSeats", seats);
    model->AddSceneModel("PrevPossible", MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
    FMeetingEditionStageController->PopToFirstAndPush(kMeetingEditionInviteSceneName, model, true);
    return;
  }
  IQ3XMeetingFullInfosPtr infos;
  if (Supports<IQ3XMeetingFullInfos>(AObservable, infos)) {
    ShowRecord(infos);
    return;
  }
  // The meeting was stopped or deleted, so its details are left for the list.
  if (Supports<IQ3XWebServiceSuccess>(AObservable)) {
    BackToMeetingList();
    return;
  }
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    FMeetingView->SetState(TQ3XMeetingSceneState::mssError);
    FMeetingView->SetErrorMessage(error->GetExceptionMsg(wseNone));
  }
}

// The order matters. The view asks back while it updates: ShowMeetingWaitingList wants the waiting
// list, and the stopped state wants to know whether this was a call. The record and the list must
// therefore be in place before those calls.
void TQ3XMeetingSceneController::ShowRecord(const IQ3XMeetingFullInfosPtr& AMeetingInfos) {
  FMeetingInfos = AMeetingInfos;
  FMeetingView->SetMeetingInfos(FMeetingInfos);
  // Only the organizer list makes an organizer, never the creator alone.
  FCanOrganize = FMeetinglistHelper->CheckUserInOrganizerList(FMeetingInfos->GetOrganizersEmails(),
                                                              FConnectInfos->GetEmail());
  if (FCanOrganize) {
    // The list is made once and kept over reloads, so a new record does not start it again.
    if (!FMeetingWaitingList) {
      // The controller owns the list and the list owns this callback. A strong reference here
      // would close a circle that keeps the controller alive.
      const Ptr<IQ3XWeakRef> weak = WeakRef(Self());
      FMeetingWaitingList = MakeAs<IQ3XMeetingWaitingList, TQ3XMeetingWaitingList>(
          FAsyncMeetingAttendeeServiceFactory, FConnectInfos, FMeetingInfos->GetUniqueMeetingId(), FBus,
          [weak] {
            Ptr<IQ3XMeetingSceneController> self;
            if (!WeakRefGetAs(weak, self)) return;
            // The weak reference yields only the interface; the cast gets back to the class, whose
            // view is needed.
            if (auto* controller = dynamic_cast<TQ3XMeetingSceneController*>(self.get()))
              if (!controller->IsFinalized()) controller->FMeetingView->MeetingWaitingChange();
          });
      FMeetingWaitingList->RequestItems(nullptr);
    }
    FMeetingView->ShowMeetingWaitingList(true);
  }
  using enum TQ3XMeetingSceneState;
  // Stopped is tested first and wins over the started flag: a stopped record that still counts as
  // started becomes mssStopped. Otherwise a started meeting of an organizer gives mssStartedOwned,
  // and of anyone else mssStartedNotOwned.
  if (FMeetingInfos->GetState() == MeetingState::STOPPED)
    FMeetingView->SetState(mssStopped);
  else if (FMeetingInfos->GetStarted())
    FMeetingView->SetState(FCanOrganize ? mssStartedOwned : mssStartedNotOwned);
  else
    FMeetingView->SetState(FCanOrganize ? mssNotStartedOwned : mssNotStartedNotOwned);
}

// Reads the record again first, so that editing starts from what the server has now. It uses its
// own observer because Update would just show the record. The closure uses this, and the Self()
// handed over with it keeps the controller alive for that long.
void TQ3XMeetingSceneController::ModifyMeeting() {
  if (IsFinalized()) return;
  FPendingOperations->Start(
      FMeetingService->GetMeetingFullInfos(FMeetingId),
      closure::IQ3XObserver(
          [this](const IInterfacePtr& AAnswer) { Update_GetMeetingInfosBeforeModify(AAnswer); },
          {IInterfacePtr(Self())}));
}

void TQ3XMeetingSceneController::Update_GetMeetingInfosBeforeModify(const IInterfacePtr& AAnswer) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingSceneController.Update_GetMeetingInfosBeforeModify");
  if (IsFinalized()) return;
  IQ3XMeetingFullInfosPtr infos;
  // A failed read falls back on the record shown.
  if (Supports<IQ3XMeetingFullInfos>(AAnswer, infos)) FMeetingInfos = infos;
  // Holds once any record has arrived, and the modify button shows only in states set after one.
  Q3X_ASSERT(FMeetingInfos != nullptr, "mi");
  // A call takes a detour: validation answers with a number of seats, and Update then opens the
  // invite scene. Any other meeting opens the edition scene right here.
  if (FMeetingInfos->GetCall()) {
    FPendingOperations->Start(FMeetingService->ValidateMeetingInfos(FMeetingInfos), Self());
    return;
  }
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("MeetingEditingInfos",
                       FConverter->ConvertMeetingFullInfosToMeetingEditingInfos(FMeetingInfos));
  model->AddSceneModel("UpdateNotifiable", Ptr<IQ3XNotifiable>(static_cast<IQ3XNotifiable*>(this)));
  FMeetingEditionStageController->PopToFirstAndPush(kMeetingEditionSceneName, model, true);
}

// The waiting state hides the action buttons, so the request cannot be sent twice. Success leads
// back to the list, an error to the error panel. DeleteMeeting works the same way.
void TQ3XMeetingSceneController::StopMeeting() {
  if (IsFinalized()) return;
  FMeetingView->SetState(TQ3XMeetingSceneState::mssWaiting);
  FPendingOperations->Start(FMeetingService->StopMeeting(FMeetingId), Self());
}

void TQ3XMeetingSceneController::DeleteMeeting() {
  if (IsFinalized()) return;
  FMeetingView->SetState(TQ3XMeetingSceneState::mssWaiting);
  FPendingOperations->Start(FMeetingService->DeleteMeeting(FMeetingId), Self());
}

void TQ3XMeetingSceneController::JoinMeeting() {
  if (IsFinalized()) return;
  // When a meeting is connected or connecting, all scenes of the edition stage first give way to
  // the shortcut scene.
  if (FMeetingConnectionService->GetConnected() || FMeetingConnectionService->GetConnecting())
    FMeetingEditionStageController->PopAllAndPush(kShortCutSceneName, nullptr, true);
  Q3X_ASSERT(FMeetingInfos != nullptr, "mi");
  // The joining reads the meeting's own connection infos first (Connect
  // would use whatever infos the service last stored) and leaves a meeting
  // in progress.
  FMeetingConnectionService->AsyncConnect(FMeetingInfos->GetUniqueMeetingId(), "");
}

// Calls the attendees of the shown record except the user: with three attendees, the user among
// them, two are called. Both addresses are lowered, so a difference in case does not make the user
// call themselves.
void TQ3XMeetingSceneController::VideoCall(bool AAudioOnly) {
  if (IsFinalized() || !FMeetingInfos) return;
  const Ptr<IQ3XInterfaceList> users = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  const std::string me = AsciiLowerCopy(FConnectInfos->GetEmail());
  if (const Ptr<IQ3XInterfaceList> attendees = FMeetingInfos->GetAttendees()) {
    const int32_t count = attendees->GetCount();
    for (int32_t i = 0; i < count; ++i) {
      Ptr<IQ3XUserInfos> user;
      if (Supports<IQ3XUserInfos>(attendees->Get(i), user) && AsciiLowerCopy(user->GetEmail()) != me)
        users->Add(user);
    }
  }
  FInstantMeetingHelper->VideoCall(AAudioOnly, users);
}

// Opens the edition scene on a copy of the shown meeting that starts now and belongs to the
// current user.
void TQ3XMeetingSceneController::CreateNew() {
  if (IsFinalized() || !FMeetingInfos) return;
  const IQ3XMeetingEditingInfosPtr infos =
      FConverter->ConvertMeetingFullInfosToMeetingEditingInfos(FMeetingInfos);
  if (!infos) return;
  infos->SetStartDate(Now());
  // The limit itself is kept: a duration of 3 becomes 90, while 5 and 30 stay.
  if (infos->GetDuration() < kMeetingSceneMinDuration) infos->SetDuration(kMeetingSceneNewDuration);
  // Clears the old ID, so the copy no longer refers to the meeting it was made from.
  infos->SetMeetingId(0);
  infos->SetCreatorEmail(FConnectInfos->GetEmail());
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("MeetingEditingInfos", infos);
  // The closure takes the stage and the model by value, so it needs no member of the controller
  // when the answer comes.
  const Ptr<IQ3XStageController> stage = FMeetingEditionStageController;
  // The default record is fetched and set aside: the wizard opens on the
  // copy of the record shown, once the server answered with a record.
  FPendingOperations->Start(
      FMeetingService->GetMyDefaultMeetingInfos(FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
                                                FConnectInfos->GetLastName(), false),
      closure::IQ3XObserver(
          [stage, model](const IInterfacePtr& AAnswer) {
            // Any other answer, such as an error, opens nothing and leaves the details as they
            // are.
            if (Supports<IQ3XMeetingEditingInfos>(AAnswer))
              stage->PopToFirstAndPush(kMeetingEditionSceneName, model, true);
          },
          {IInterfacePtr(Self())}));
}

// Serves the back button as well as a successful stop or delete. If the stage is already gone,
// there is nothing to pop.
void TQ3XMeetingSceneController::BackToMeetingList() {
  Ptr<IQ3XStageController> stage;
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

// Narrows the message step by step: channel, activity type, then an approved attendee request.
// Anything else is ignored, as is a message that comes before the first record, when there is no
// ID to compare.
void TQ3XMeetingSceneController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                    const std::string& ASourceChannel) {
  if (IsFinalized() || ASourceChannel != cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY) return;
  using namespace rest_activities;
  const Ptr<IActivity> activity = Query<IActivity>(APayLoad);
  if (!activity || activity->GetType() != TActivityType::MEETING) return;
  const Ptr<IMeetingActivityData> data = Query<IMeetingActivityData>(activity->GetData());
  if (!data || data->GetType() != TMeetingActivityType::ATTENDEE_REQUEST_APPROVED || !FMeetingInfos) return;
  // Activities of other meetings arrive on the same channel, so only a matching unique ID reloads
  // the record, which brings in the attendees as they are after the approval.
  if (data->GetUniqueId() == FMeetingInfos->GetUniqueMeetingId()) DoNotify();
}

}  // namespace q3x
