/*
 * Turns clicks and direct calls on activities into web service requests, navigation in the main
 * scene or pages opened through the help service. ClickOnItem maps a button code to one of the
 * other methods and then decides when the activity counts as read. Requests that expect an answer
 * go through Run, which registers them in FPendingOperations; the answer handlers then update
 * activities, notify the bus and call the caller's callback. SetUp has to come before requests,
 * since it gives the services their connection infos. After Finalize, Run starts nothing more.
 */
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerImpl.h"

#include "Packages/DI/DIComponentManager.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

using namespace rest_activities;

namespace activity_actions_detail {

// Returns the activity's payload as I, or null when the object is no activity or carries another
// kind of payload. Callers use this as their type check: asking a message activity for
// IMeetingActivityData yields null, and the action ends without effect.
template <Interface I>
Ptr<I> ActivityDataOf(const IInterfacePtr& AActivity) {
  const Ptr<IActivity> activity = Query<IActivity>(AActivity);
  return activity ? Query<I>(activity->GetData()) : nullptr;
}

const char* ReadChannel(bool AValue) {
  return AValue ? cBusChannel_Activity_SetRead_True : cBusChannel_Activity_SetRead_False;
}

}  // namespace activity_actions_detail

using namespace activity_actions_detail;

TQ3XActivityCommonController::TQ3XActivityCommonController(
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XAsyncActivitiesService>& AActivitiesService,
    const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XAsyncMeetingAttendeeService>& AMeetingAttendeeService,
    const Ptr<IQ3XMainSceneController>& AMainSceneController,
    const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper, const Ptr<IQ3XHelpService>& AHelpService,
    const Ptr<IQ3XMainFormManager>& AMainFormManager, const Ptr<IQ3XBus>& ABus,
    const Ptr<IQ3XOSUITools>& AOSUITools)
    : FPendingOperations(APendingOperations),
      FActivitiesService(AActivitiesService),
      FContactService(AContactService),
      FMeetingAttendeeService(AMeetingAttendeeService),
      FInstantMeetingHelper(AInstantMeetingHelper),
      FHelpService(AHelpService),
      FMainFormManager(AMainFormManager),
      FBus(ABus) {
  Q3X_ASSERT(FPendingOperations != nullptr, "FPendingOperations");
  Q3X_ASSERT(FActivitiesService != nullptr, "FActivitiesService");
  Q3X_ASSERT(FContactService != nullptr, "FContactService");
  Q3X_ASSERT(FMeetingAttendeeService != nullptr, "FMeetingAttendeeService");
  Q3X_ASSERT(AMainSceneController != nullptr, "AMainSceneController");
  // Held weakly so that this controller does not keep the main scene alive; MainScene turns it
  // back into a strong reference for the length of one action.
  FMainSceneController = WeakRef(AMainSceneController);
  Q3X_ASSERT(FInstantMeetingHelper != nullptr, "FInstantMeetingHelper");
  Q3X_ASSERT(FHelpService != nullptr, "FHelpService");
  Q3X_ASSERT(FMainFormManager != nullptr, "MainFormManager");
  Q3X_ASSERT(FBus != nullptr, "FBus");
  // Unlike the other dependencies this one is not asserted, which is why each use below tests
  // FOSUITools first.
  FOSUITools = AOSUITools ? AOSUITools : TGDIComponentManager::Resolve<IQ3XOSUITools>();
}

void TQ3XActivityCommonController::SetUp(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  // Kept for ReadActivityIfNeeded, which needs it to tell whether the signed-in user was the
  // caller and returns false while it is unset.
  FConnectInfos = AConnectInfos;
  const Ptr<IQ3XBaseConnectInfos> infos(AConnectInfos);
  FActivitiesService->SetUp(infos);
  FContactService->SetUp(infos);
  FMeetingAttendeeService->SetUp(infos);
  FHelpService->SetConnectInfos(AConnectInfos);
}

Ptr<IQ3XAsyncServiceOperation> TQ3XActivityCommonController::GetActivities(int32_t ACount, bool AOnlyNotRead,
                                                                           TDateTime ABefore,
                                                                           TDateTime AAfter) {
  if (IsFinalized()) return nullptr;
  // The operation goes straight back to the caller and is not entered in FPendingOperations, so
  // Finalize does not unlink it.
  return FActivitiesService->GetActivities(ABefore, ACount, AOnlyNotRead, AAfter);
}

void TQ3XActivityCommonController::Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                       std::function<void(const IInterfacePtr&)> AOnAnswer) {
  // When finalized or given no operation, the request is dropped together with its handler, so the
  // caller's callback is never invoked. Callers must not wait for it unconditionally. The
  // arguments are evaluated before this check, so the service has already been asked for the
  // operation, but it is not started.
  if (IsFinalized() || !AOperation) return;
  FPendingOperations->Start(AOperation, closure::IQ3XObserver(std::move(AOnAnswer)));
}

// Yields null once the main scene is gone. Users of the result therefore test it before navigating
// and give up quietly.
Ptr<IQ3XMainSceneController> TQ3XActivityCommonController::MainScene() {
  Ptr<IQ3XMainSceneController> scene;
  WeakRefGetAs(FMainSceneController, scene);
  return scene;
}

void TQ3XActivityCommonController::BringMainWindowToFront() {
  ui::Form* form = ui::App::mainForm();
  // A missing or invisible main form is first un-hidden through the form manager. Raising the
  // window needs an existing form, so that step is skipped without one.
  if (!form || !form->visible()) FMainFormManager->Hide(false);
  if (FOSUITools && form) FOSUITools->SetOnTop(form->gtkWindow());
}

void TQ3XActivityCommonController::MarkRead(const IInterfacePtr& AActivity) {
  // SetRead filters out activities that are already read, so clicking the same item again sends no
  // second request.
  SetRead({AActivity}, true, {});
}

// ------------------------------------------------------------------- clicks

void TQ3XActivityCommonController::ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl,
                                               const IInterfacePtr& AExtra) {
  if (IsFinalized()) return;
  const Ptr<IActivity> activity = Query<IActivity>(AItemData);
  if (!activity) return;
  const IInterfacePtr item(activity);
  const Ptr<IQ3XStageController> subStage = Query<IQ3XStageController>(AExtra);
  // The answer handlers below capture this strong reference, which keeps the controller alive
  // until the handler is released, even if the caller lets go of it earlier.
  Ptr<TQ3XActivityCommonController> self(this);
  switch (AClickedControl) {
    case aacViewDetails:
      if (subStage) {
        const auto scene = MainScene();
        const auto meeting = ActivityDataOf<IMeetingActivityData>(item);
        // Leaving here also skips the MarkRead at the end, so an item that could not be opened on
        // the sub-stage stays unread.
        if (!scene || !meeting) return;
        scene->ShowMeetingInfosInStage(static_cast<uint32_t>(meeting->GetId()), subStage);
        BringMainWindowToFront();
      } else {
        ShowMeetingInfos(item);
      }
      break;
    case aacJoin:
    case aacAnswer:
      ConnectToMeeting(item);
      break;
    case aacCallBackNow:
      MakeCall(item);
      break;
    case aacIgnore:
      RejectCall(item);
      break;
    case aacAcceptContact:
    case aacDenyContact:
      // Contact answers return instead of breaking: the activity becomes read only when the server
      // confirms, so after a failed request it stays unread and can be answered again.
      RespondToContactRequest(item, AClickedControl == aacAcceptContact, [self, item](bool AOk) {
        if (AOk) self->MarkRead(item);
      });
      return;
    case aacAcceptJoinRequest:
    case aacDenyJoinRequest:
      // An answered join request is deleted rather than marked read, for approval and refusal
      // alike, and only after the server accepted the answer. The deletion is a second request
      // with its own bus message.
      RespondToMeetingAttendeeRequest(item, AClickedControl == aacAcceptJoinRequest, [self, item](bool AOk) {
        if (AOk) self->Delete(item, {});
      });
      return;
    case aacReply:
      if (subStage) {
        const auto scene = MainScene();
        const auto message = ActivityDataOf<IMessageActivityData>(item);
        if (!scene || !message) return;
        scene->ShowConversationInStage(static_cast<uint32_t>(message->GetConversationId()), subStage);
        BringMainWindowToFront();
      } else {
        ShowConversation(item);
      }
      break;
    case aacViewRecording:
      if (FOSUITools && FOSUITools->UseWebview())
        ViewRecordingInWebView(item);
      else
        ViewRecording(item);
      break;
    case aacReadTranscription:
      if (FOSUITools && FOSUITools->UseWebview())
        ReadTranscriptionInWebView(item);
      else
        ReadTranscription(item);
      break;
    // An unknown code changes nothing and leaves the activity unread.
    default:
      return;
  }
  // Reached by the view, join, answer, call back, ignore, reply, recording and transcription
  // cases. It follows directly on the action and does not wait for its outcome, such as whether a
  // connection was established.
  MarkRead(item);
}

// ------------------------------------------------------------- read state

bool TQ3XActivityCommonController::ReadActivityIfNeeded(const IInterfacePtr& AActivity) {
  const Ptr<IActivity> activity = Query<IActivity>(AActivity);
  // Only unread meeting activities are considered, and the next check narrows them to calls. For
  // anything else the result is false and nothing changes.
  if (!activity || activity->IsRead() || activity->GetType() != TActivityType::MEETING || !FConnectInfos)
    return false;
  const auto meeting = Query<IMeetingActivityData>(activity->GetData());
  if (!meeting || !meeting->IsCall()) return false;
  const TMeetingActivityDisplayState state = meeting->GetDisplayState();
  // Decides whether the call still needs the user's attention. For the caller, everything but
  // MISSED is settled: an own call in state STOPPED becomes read, one in state MISSED stays
  // unread. For the person called, only REJECTED and STOPPED are settled, so a missed incoming
  // call stays unread.
  const bool noAttention =
      meeting->IsCaller(FConnectInfos)
          ? state != TMeetingActivityDisplayState::MISSED
          : state == TMeetingActivityDisplayState::REJECTED || state == TMeetingActivityDisplayState::STOPPED;
  if (!noAttention) return false;
  // ForceRead flips the local flag before returning, so the true reported here already matches the
  // activity, whatever the server answers later.
  ForceRead({AActivity}, true, {});
  return true;
}

void TQ3XActivityCommonController::SetRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                                           std::function<void(bool)> ACallback) {
  if (IsFinalized()) return;
  // Keeps only activities whose state differs from AValue. With one read and two unread activities
  // and AValue true, the request names two. If nothing remains, no request is sent and ACallback
  // is not called.
  TActivities kept;
  for (const IInterfacePtr& i : AActivities)
    if (const Ptr<IActivity> a = Query<IActivity>(i); a && a->IsRead() != AValue) kept.push_back(a);
  if (kept.empty()) return;
  Run(FActivitiesService->SetRead(kept, AValue),
      [bus = FBus, kept, AValue, ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        const bool success = IsWebServiceSuccess(AAnswer);
        if (success)
          for (const Ptr<IActivity>& a : kept) {
            // The state is tested again because it may have changed while the request was under
            // way, for example through ForceRead. The bus message is sent in either case.
            if (a->IsRead() != AValue) a->SetRead(AValue);
            bus->Send(ReadChannel(AValue), IInterfacePtr(a));
          }
        if (ACallback) ACallback(success);
      });
}

void TQ3XActivityCommonController::ForceRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                                             std::function<void(bool)> ACallback) {
  if (IsFinalized()) return;
  TActivities kept;
  for (const IInterfacePtr& i : AActivities) {
    const Ptr<IActivity> a = Query<IActivity>(i);
    if (!a || a->IsRead() == AValue) continue;
    // Collected before the flag is flipped, because the filter above compares with the old state.
    // For the same reason this method cannot flip the flags and then delegate to SetRead, which
    // would find nothing left to send.
    kept.push_back(a);
    a->SetRead(AValue);
    FBus->Send(ReadChannel(AValue), IInterfacePtr(a));
  }
  if (kept.empty()) return;
  Run(FActivitiesService->SetRead(kept, AValue),
      [ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        // The answer is only reported to the caller; flags and bus messages were dealt with in the
        // loop above.
        if (ACallback) ACallback(IsWebServiceSuccess(AAnswer));
      });
}

void TQ3XActivityCommonController::SetRead(std::function<void(bool)> ACallback) {
  Run(FActivitiesService->SetRead(true),
      [bus = FBus, ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        const bool success = IsWebServiceSuccess(AAnswer);
        // No activity objects are at hand here, so no local read flags change. Listeners get one
        // reset message without a payload instead of a message per activity.
        if (success) bus->Send(cBusChannel_Activity_ResetCount, nullptr);
        if (ACallback) ACallback(success);
      });
}

// ---------------------------------------------------------------- deletes

void TQ3XActivityCommonController::Delete(const IInterfacePtr& AActivity,
                                          std::function<void(bool)> ACallback) {
  const Ptr<IActivity> activity = Query<IActivity>(AActivity);
  if (!activity) return;
  Run(FActivitiesService->Delete(activity),
      [bus = FBus, activity, ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        const bool success = IsWebServiceSuccess(AAnswer);
        // The captured reference keeps the activity alive until the answer, so listeners receive
        // the deleted object itself and can find it in their own lists.
        if (success) bus->Send(cBusChannel_Activity_Delete, IInterfacePtr(activity));
        if (ACallback) ACallback(success);
      });
}

void TQ3XActivityCommonController::Delete(std::function<void(bool)> ACallback) {
  Run(FActivitiesService->Delete(),
      [bus = FBus, ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        const bool success = IsWebServiceSuccess(AAnswer);
        // Uses the same reset message as marking everything read, so a listener cannot tell the
        // two apart by the channel.
        if (success) bus->Send(cBusChannel_Activity_ResetCount, nullptr);
        if (ACallback) ACallback(success);
      });
}

// ---------------------------------------------------------------- answers

void TQ3XActivityCommonController::RespondToContactRequest(const IInterfacePtr& AActivity, bool AValue,
                                                           std::function<void(bool)> ACallback) {
  const auto contact = ActivityDataOf<IContactActivityData>(AActivity);
  // Without contact data or a sender there is no address to answer to; the method ends and
  // ACallback is not called.
  if (!contact || !contact->GetSender()) return;
  Run(FContactService->RespondToContactRequest(contact->GetSender()->GetEmail(), AValue),
      [ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        Ptr<IQ3XWebServiceError> error;
        if (Supports<IQ3XWebServiceError>(AAnswer, error))
          LogHook()->LogWarning(nullptr, "RespondToContactRequest WebServiceError=%s",
                                {TFormatArg(error->GetExceptionMsg(wseNone))});
        Ptr<IQ3XBoolean> answer;
        // Success needs a boolean answer that is true. A failed request and a server answer of
        // false both reach the callback as false; only the error is logged.
        const bool accepted = Supports<IQ3XBoolean>(AAnswer, answer) && answer->GetValue();
        if (ACallback) ACallback(accepted);
      });
}

void TQ3XActivityCommonController::RespondToMeetingAttendeeRequest(const IInterfacePtr& AActivity,
                                                                   bool AValue,
                                                                   std::function<void(bool)> ACallback) {
  const auto meeting = ActivityDataOf<IMeetingActivityData>(AActivity);
  if (!meeting || !meeting->GetWaitingUser()) return;
  Run(FMeetingAttendeeService->PatchWaitingUserStatus(
          meeting->GetUniqueId(), AValue ? WaitingUserStatus::APPROVED : WaitingUserStatus::REJECTED,
          meeting->GetWaitingUser()->GetRequestUID()),
      [ACallback = std::move(ACallback)](const IInterfacePtr& AAnswer) {
        // Judged differently from contact answers: any answer that is present and not an error
        // counts as success, whatever it contains. A null answer counts as failure.
        if (ACallback) ACallback(AAnswer && !Supports<IQ3XWebServiceError>(AAnswer));
      });
}

// ------------------------------------------------------------- navigation

void TQ3XActivityCommonController::ShowConversation(const IInterfacePtr& AActivity) {
  const auto scene = MainScene();
  const auto message = ActivityDataOf<IMessageActivityData>(AActivity);
  if (!scene || !message) return;
  scene->ShowConversation(static_cast<uint32_t>(message->GetConversationId()));
  BringMainWindowToFront();
}

void TQ3XActivityCommonController::ShowMeetingInfos(const IInterfacePtr& AActivity) {
  const auto scene = MainScene();
  const auto meeting = ActivityDataOf<IMeetingActivityData>(AActivity);
  if (!scene || !meeting) return;
  scene->ShowMeetingInfos(static_cast<uint32_t>(meeting->GetId()));
  BringMainWindowToFront();
}

void TQ3XActivityCommonController::ConnectToMeeting(const IInterfacePtr& AActivity) {
  const auto scene = MainScene();
  const auto meeting = ActivityDataOf<IMeetingActivityData>(AActivity);
  if (!scene || !meeting) return;
  // Connecting uses the meeting's unique id, whereas showing its details and rejecting the call
  // use the numeric id.
  scene->AsyncConnectToMeeting(meeting->GetUniqueId());
  BringMainWindowToFront();
}

void TQ3XActivityCommonController::RejectCall(const IInterfacePtr& AActivity) {
  const auto scene = MainScene();
  const auto meeting = ActivityDataOf<IMeetingActivityData>(AActivity);
  if (!scene || !meeting) return;
  // The main window is deliberately not raised here, in contrast to the methods that join or open
  // something.
  scene->RejectCall(static_cast<uint32_t>(meeting->GetId()));
}

void TQ3XActivityCommonController::MakeCall(const IInterfacePtr& AActivity) {
  const auto meeting = ActivityDataOf<IMeetingActivityData>(AActivity);
  if (!meeting) return;
  const TActivityUsers callees = meeting->GetCallees();
  if (callees.empty()) return;
  auto users = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Rebuilds the invitation list from the people called in the earlier meeting, skipping null
  // entries: two callees with a null between them give a list of two users.
  for (const Ptr<IActivityUser>& callee : callees) {
    if (!callee) continue;
    auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, callee->GetEmail(),
                                                             callee->GetFullName(), "", "", "");
    base->SetEmail(callee->GetEmail());
    // The online status is not looked up; OFFLINE is a fixed value for these temporary entries.
    auto user =
        MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::OFFLINE, nullptr, nullptr);
    user->SetEmail(callee->GetEmail());
    users->Add(user);
  }
  // The new call keeps the kind of the earlier one: an audio-only meeting is called back as audio
  // only.
  FInstantMeetingHelper->VideoCall(meeting->IsAudioOnly(), users);
  BringMainWindowToFront();
}

void TQ3XActivityCommonController::ViewRecording(const IInterfacePtr& AActivity) {
  // Recordings and transcriptions open through the same attachments address, built from the
  // meeting link. Other activities are ignored.
  if (const auto recording = ActivityDataOf<IRecordingActivityData>(AActivity))
    FHelpService->OpenQmdsURL(FHelpService->GetMeetingAttachmentsUri(recording->GetMeetingLinkValue()));
}

void TQ3XActivityCommonController::ReadTranscription(const IInterfacePtr& AActivity) {
  if (const auto transcription = ActivityDataOf<ITranscriptionActivityData>(AActivity))
    FHelpService->OpenQmdsURL(FHelpService->GetMeetingAttachmentsUri(transcription->GetMeetingLinkValue()));
}

void TQ3XActivityCommonController::ViewRecordingInWebView(const IInterfacePtr& AActivity) {
  const auto scene = MainScene();
  if (!scene) return;
  if (const auto recording = ActivityDataOf<IRecordingActivityData>(AActivity))
    scene->ShowRecordingInWebView(recording->GetMeetingLinkValue());
}

void TQ3XActivityCommonController::ReadTranscriptionInWebView(const IInterfacePtr& AActivity) {
  const auto scene = MainScene();
  if (!scene) return;
  if (const auto transcription = ActivityDataOf<ITranscriptionActivityData>(AActivity))
    scene->ReadTranscriptionInWebView(transcription->GetMeetingLinkValue());
}

void TQ3XActivityCommonController::Finalize() {
  if (IsFinalized()) return;
  // The base class goes first so that IsFinalized is already true during the rest of the teardown,
  // and a Run reached from there starts nothing. The check above makes a second call harmless.
  TFinalizableInterfacedObject::Finalize();
  FPendingOperations->Unlink();
  FinalizeIntf(FInstantMeetingHelper);
  FOSUITools.reset();
}

// ------------------------------------------------------------ entity lists

bool IsOtherActivityOfSameEntity(const Ptr<IActivity>& AActivity, const Ptr<IActivity>& AOther) {
  if (!AActivity || !AOther) return false;
  // Both ids matter: without the first comparison an activity would match itself, and
  // RemoveActivitiesOfSameEntity would drop the very entry it is meant to keep.
  return AActivity->GetActivityUID() != AOther->GetActivityUID() &&
         AActivity->GetEntityUID() == AOther->GetEntityUID();
}

Ptr<IQ3XInterfaceList> RemoveActivitiesOfSameEntity(const Ptr<IQ3XInterfaceList>& AList,
                                                    const Ptr<IActivity>& AActivity,
                                                    const std::function<void(int32_t)>& AOnRemoved) {
  auto result = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  if (!AList) return result;
  for (int32_t i = 0; i < AList->GetCount(); ++i) {
    const IInterfacePtr item = AList->Get(i);
    if (const Ptr<IActivity> other = Query<IActivity>(item);
        other && IsOtherActivityOfSameEntity(AActivity, other)) {
      // The index refers to AList, which does not shrink during the loop. For entries A1, A2, B1,
      // A3 with A1 given, where the A entries share an entity, the callback gets 1 and 3 and the
      // result holds A1 and B1. A callback that removes rows from a parallel list must allow for
      // the rows already removed.
      if (AOnRemoved) AOnRemoved(i);
      continue;
    }
    // Entries that are not activities are kept too, and the order of the remaining entries is
    // unchanged.
    result->Add(item);
  }
  return result;
}

}  // namespace q3x
