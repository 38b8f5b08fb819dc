/*
 * Runs the scene of one conversation by turning user actions into asynchronous service calls and
 * the answers into view changes. Initialize reads the conversation, and its answer fills the
 * title, the right to modify and the two fields that calls, meetings and member scenes use later.
 * Messages take another path: the constructor starts the refresh, Activate observes it, and Update
 * passes its lists to the view. Sending or deleting a message does not edit the shown list but
 * asks the refresher for a new one. Answer handlers expect the main thread and return early once
 * the controller is finalized.
 */
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListSceneControllerImpl.h"

#include <algorithm>
#include <vector>

#include "Client/Src/UI/Scene/Q3XMessageListSceneContract.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// SendTextMessage skips the byte length of this result to find the rest of the text, so the result
// must stay an unchanged prefix of AText. An empty text gives an empty chunk, which ends the
// sending.
std::string FirstMessageChunk(const std::string& AText) {
  return std::string(Utf8Truncate(AText, kMessageChunkUnits));
}

namespace {

// Compared exactly with the exception class of an error. The read and send handlers leave the
// scene on it, while the two delete handlers show it like other errors.
constexpr const char* kObjectNotFound = "ObjectNotFoundException";

}  // namespace

TQ3XMessageListSceneController::TQ3XMessageListSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XMessageListSceneView>& AMessageListView,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, int64_t AConversationId,
    const Ptr<IQ3XAsyncMessageService>& AMessageService, const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
    const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr, const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
    const Ptr<IQ3XAsyncConversationService>& AAsyncConversationService,
    const Ptr<IQ3XConversationHelper>& AConversationHelper,
    const Ptr<IQ3XStageController>& AMainStageController)
    : FConversationId(AConversationId) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The stage is held weakly, so this controller does not keep it alive; Back and ViewParticipants
  // must resolve the reference before each use. The main stage below is held by a normal pointer.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMessageListView != nullptr, "mlv");
  FMessageListView = AMessageListView;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AMessageService != nullptr, "ms");
  FMessageService = AMessageService;
  Q3X_ASSERT(AMeetingService != nullptr, "mts");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(AQMDSComMgr != nullptr, "qcm");
  FQMDSComMgr = AQMDSComMgr;
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "mcs");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(AInstantMeetingHelper != nullptr, "imh");
  FInstantMeetingHelper = AInstantMeetingHelper;
  Q3X_ASSERT(AAsyncConversationService != nullptr, "acs");
  FAsyncConversationService = AAsyncConversationService;
  Q3X_ASSERT(AConversationHelper != nullptr, "ch");
  FConversationHelper = AConversationHelper;
  Q3X_ASSERT(AMainStageController != nullptr, "msc");
  FMainStageController = AMainStageController;
  // Needs FQMDSComMgr from above and the id from the initializer list. The refresh starts here,
  // but this controller receives lists only after Activate adds it as an observer; Finalize stops
  // the refresh.
  FMyMessagesRefresher = FQMDSComMgr->StartConversationRefresh(FConversationId);
}

Ptr<IQ3XObserver> TQ3XMessageListSceneController::Observer(
    void (TQ3XMessageListSceneController::*AHandler)(const IInterfacePtr&)) {
  // The lambda captures a bare this, so an interface reference to the controller is handed over
  // with it for the closure to hold. The cast picks one of the several interface bases.
  return closure::IQ3XObserver([this, AHandler](const IInterfacePtr& AAnswer) { (this->*AHandler)(AAnswer); },
                               {IInterfacePtr(static_cast<IQ3XObserver*>(this))});
}

void TQ3XMessageListSceneController::Initialize() {
  const Ptr<IQ3XBaseConnectInfos> infos(FConnectInfos);
  // The services get the connection infos before the first request goes out through them.
  FMessageService->SetUp(infos);
  FMeetingService->SetUp(infos);
  FAsyncConversationService->SetUp(infos);
  FPendingOperations->Start(FAsyncConversationService->GetConversationById(FConversationId),
                            Observer(&TQ3XMessageListSceneController::Update_GetConversationByID));
  // The view starts without the right to modify. Only the answer to the read above can grant it,
  // so a failed read leaves it off.
  FMessageListView->SetCanModify(false);
}

void TQ3XMessageListSceneController::Activate() {
  if (FMyMessagesRefresher)
    FMyMessagesRefresher->AddObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)), false);
  FMessageListView->GiveFocus();
}

void TQ3XMessageListSceneController::Deactivate() {
  // Passes the same interface pointer as Activate, so that the observer added there is the one
  // removed. Both fields are tested because Finalize also comes through here, whether or not the
  // scene was ever active.
  if (FMyMessagesRefresher)
    FMyMessagesRefresher->RemoveObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  if (FPendingOperations) FPendingOperations->Unlink();
}

void TQ3XMessageListSceneController::StageShow() { FMessageListView->GiveFocus(); }

std::string TQ3XMessageListSceneController::GetSceneName() { return kMessageListSceneName; }

void TQ3XMessageListSceneController::Finalize() {
  // A second call returns here, so the refresh is stopped and the helper and view are finalized
  // once.
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Deactivate has no IsFinalized test of its own, so it still does its work after the base class
  // has been finalized.
  Deactivate();
  // Stops the refresh that the constructor started. It comes after Deactivate, which still needs
  // the refresher to remove the observer.
  if (FQMDSComMgr) FQMDSComMgr->StopConversationRefresh();
  FMyMessagesRefresher = nullptr;
  FinalizeIntf(FInstantMeetingHelper);
  FinalizeIntf(FMessageListView);
}

// Gives the resting state of the view. After a warning it stays at mlsConvStateNoInvite, since
// nothing in this class clears FWarned.
TQ3XMessageListSceneState TQ3XMessageListSceneController::ShownState() const {
  return FWarned ? TQ3XMessageListSceneState::mlsConvStateNoInvite
                 : TQ3XMessageListSceneState::mlsConvStateCanInvite;
}

void TQ3XMessageListSceneController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.Update");
  if (IsFinalized() || !FMessageListView) return;
  Ptr<IQ3XInterfaceList> list;
  if (Supports<IQ3XInterfaceList>(AObservable, list)) {
    FMessageListView->UpdateMessagesList(list);
    // Ends the mlsMessageSent state: a successful send sets that state and asks for a refresh, and
    // the list that arrives here brings the resting state back.
    FMessageListView->SetState(ShownState());
    return;
  }
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error))
    FMessageListView->SetError(error->GetExceptionMsg(wseNone));
}

std::string TQ3XMessageListSceneController::OwnFullName() {
  std::string name = FConnectInfos->GetFullname();
  // Falls back to the two name parts, so "Ann" and "Ray" give "Ann Ray". The result is compared
  // with the members' full names to leave the user out of the title.
  if (name.empty()) name = FConnectInfos->GetFirstName() + " " + FConnectInfos->GetLastName();
  return name;
}

void TQ3XMessageListSceneController::Update_GetConversationByID(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.Update_GetConversationByID");
  if (IsFinalized()) return;
  Ptr<IQ3XConversationFullInfos> conversation;
  if (Supports<IQ3XConversationFullInfos>(AObservable, conversation)) {
    // Until this is set, EditConversation and ViewParticipants do nothing. FUsers, set next, is
    // likewise null for VideoCall and ScheduleMeeting before this answer.
    FConversationFullInfos = conversation;
    FUsers = conversation->GetConversationMembers();
    const std::string name = conversation->GetConversationName();
    // An unnamed conversation is titled with its other members. For members "Ann", "Bob" and "Cy"
    // and the own name "ann", the title becomes "Bob, Cy". The match is by name, not by id, and if
    // nobody else is left the title is empty.
    if (name.empty()) {
      const std::string own = AsciiLowerCopy(OwnFullName());
      std::string title;
      for (int32_t i = 0; FUsers && i < FUsers->GetCount(); ++i) {
        const auto member = Query<IQ3XUserInfos>(FUsers->Get(i));
        // Entries that are not user infos are skipped, so they leave no stray separator in the
        // title.
        if (!member) continue;
        const std::string fullName = member->GetFullName();
        if (AsciiLowerCopy(fullName) == own) continue;
        if (!title.empty()) title += ", ";
        title += fullName;
      }
      FMessageListView->SetConversationTitle(title, "");
    } else {
      FMessageListView->SetConversationTitle(name, conversation->GetTopic());
    }
    // Exact and case-sensitive: the server's list decides who moderates.
    std::vector<std::string> moderators = conversation->GetModeratorsEmails();
    // The binary search needs the same ascending order that this sort gives. "ann" and "Bob"
    // become "Bob", "ann", because upper-case letters sort before lower-case ones; a login "bob"
    // then finds no match.
    std::sort(moderators.begin(), moderators.end());
    FMessageListView->SetCanModify(
        std::binary_search(moderators.begin(), moderators.end(), FConnectInfos->GetLogin()));
    return;
  }
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(AObservable, error)) return;
  if (error->GetExceptionClass() == kObjectNotFound) {
    LogHook()->LogInfo(this, "Conversation no longer exists [Update_GetConversationByID, " +
                                 error->GetExceptionClass() + "]");
    // A conversation that is gone closes the scene instead of showing an error in it.
    Back();
    return;
  }
  FMessageListView->SetError(error->GetExceptionMsg(wseNone));
}

// Sends a long text as a chain of messages, each started only after the previous one succeeded,
// which keeps them in order. A text of two and a half chunks makes three calls: the first two
// answers lead back here with the rest, and the third goes to Update_SendMessage. If a call fails,
// the rest is not sent, but earlier chunks have already gone out.
void TQ3XMessageListSceneController::SendTextMessage(const std::string& AMessage) {
  if (IsFinalized()) return;
  // Ill-formed bytes become U+FFFD, so that every chunk holds whole
  // characters and each chunk takes at least one.
  const std::string text = MakeValidUtf8(AMessage);
  const std::string chunk = FirstMessageChunk(text);
  if (chunk.empty()) return;
  // The offset is in bytes. Since the chunk is never empty here, the rest gets shorter with every
  // round and the chain ends.
  const std::string rest = text.substr(chunk.size());
  FPendingOperations->Start(FMessageService->SendMessage(FConversationId, chunk),
                            closure::IQ3XObserver(
                                [this, rest](const IInterfacePtr& AAnswer) {
                                  if (IsFinalized()) return;
                                  // Errors go to Update_SendMessage even when text remains, so the
                                  // view reports the sent state only after the last chunk.
                                  if (!rest.empty() && Supports<IQ3XWebServiceSuccess>(AAnswer))
                                    SendTextMessage(rest);
                                  else
                                    Update_SendMessage(AAnswer);
                                },
                                {IInterfacePtr(static_cast<IQ3XObserver*>(this))}));
}

void TQ3XMessageListSceneController::Update_SendMessage(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.Update_SendMessage");
  if (IsFinalized()) return;
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    if (error->GetExceptionClass() == kObjectNotFound) {
      LogHook()->LogInfo(this,
                         "Message cannot be sent [Update_SendMessage, " + error->GetExceptionClass() + "]");
      Back();
    } else {
      FMessageListView->SetError(error->GetExceptionMsg(wseNone));
    }
    return;
  }
  // An answer that is neither an error nor a success changes nothing.
  if (!Supports<IQ3XWebServiceSuccess>(AObservable)) return;
  FMessageListView->SetState(TQ3XMessageListSceneState::mlsMessageSent);
  // The new message reaches the view through this refresh and Update, not from the text that was
  // sent.
  if (FMyMessagesRefresher) FMyMessagesRefresher->Refresh();
}

void TQ3XMessageListSceneController::DeleteMessage(int64_t AMessageId) {
  if (IsFinalized()) return;
  FPendingOperations->Start(FMessageService->DeleteMessage(AMessageId),
                            Observer(&TQ3XMessageListSceneController::Update_DeleteMessage));
}

void TQ3XMessageListSceneController::Update_DeleteMessage(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.Update_DeleteMessage");
  if (IsFinalized()) return;
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    FMessageListView->SetError(error->GetExceptionMsg(wseNone));
    return;
  }
  // The view keeps the deleted message until the refreshed list arrives in Update.
  if (Supports<IQ3XWebServiceSuccess>(AObservable) && FMyMessagesRefresher) FMyMessagesRefresher->Refresh();
}

void TQ3XMessageListSceneController::VideoCall(bool AAudioOnly) {
  // After a warning, calls and meetings are refused here as well as through the view state.
  if (FWarned || IsFinalized()) return;
  FInstantMeetingHelper->VideoCall(AAudioOnly, FUsers);
}

void TQ3XMessageListSceneController::ScheduleMeeting() {
  if (FWarned || IsFinalized()) return;
  // Asks for the user's default meeting first; the editing scene opens only when that answer
  // arrives.
  FPendingOperations->Start(
      FMeetingService->GetMyDefaultMeetingInfos(FConnectInfos->GetLogin(), FConnectInfos->GetFirstName(),
                                                FConnectInfos->GetLastName(), false),
      Observer(&TQ3XMessageListSceneController::Update_GetMyDefaultMeetingInfos));
}

void TQ3XMessageListSceneController::Update_GetMyDefaultMeetingInfos(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.Update_GetMyDefaultMeetingInfos");
  if (IsFinalized()) return;
  Ptr<IQ3XMeetingEditingInfos> meeting;
  if (Supports<IQ3XMeetingEditingInfos>(AObservable, meeting)) {
    // Sets the members before the scene is pushed, so that it opens with them. The whole list is
    // used, including the user whom the title leaves out.
    meeting->SetAttendees(FUsers);
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
    model->AddSceneModel("MeetingEditingInfos", IInterfacePtr(meeting));
    FMainStageController->PopToFirstAndPush("meetingEditionScene", IInterfacePtr(model), true);
    return;
  }
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error))
    FMessageListView->SetError(error->GetExceptionMsg(wseNone));
}

void TQ3XMessageListSceneController::Back() {
  Ptr<IQ3XStageController> stage;
  // Does nothing if the stage no longer exists.
  if (FStageController && WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

// The caller must have checked FConversationFullInfos, which is dereferenced here. Each call
// builds a new list, so ViewParticipants can add its read-only entry without changing what
// EditConversation passes.
Ptr<IQ3XSceneModelList> TQ3XMessageListSceneController::MembersModel() {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
  model->AddSceneModel("AttendeesList", IInterfacePtr(FConversationFullInfos->GetConversationMembers()));
  model->AddSceneModel(kConversationHelperModelName, IInterfacePtr(FConversationHelper));
  model->AddSceneModel("ConversationInfos", IInterfacePtr(FConversationFullInfos));
  return model;
}

void TQ3XMessageListSceneController::EditConversation() {
  if (!FConversationFullInfos || IsFinalized()) return;
  // Opens on the main stage, whereas ViewParticipants pushes onto the stage that holds this scene.
  FMainStageController->PopToFirstAndPush("conversationGeneralEdition", IInterfacePtr(MembersModel()), true);
}

void TQ3XMessageListSceneController::ViewParticipants() {
  if (!FConversationFullInfos || IsFinalized()) return;
  auto model = MembersModel();
  model->AddSceneModel("IsAttendeeViewReadOnly", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  Ptr<IQ3XStageController> stage;
  if (FStageController && WeakRefGetAs(FStageController, stage))
    stage->PushScene("conversationEditionInviteScene", IInterfacePtr(model), true);
}

void TQ3XMessageListSceneController::DeleteConversation() {
  if (IsFinalized()) return;
  FPendingOperations->Start(FAsyncConversationService->DeleteConversation(FConversationId),
                            Observer(&TQ3XMessageListSceneController::RespondToDeleteConversation));
}

void TQ3XMessageListSceneController::RespondToDeleteConversation(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.RespondToDeleteConversation");
  if (IsFinalized()) return;
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    FMessageListView->SetError(error->GetExceptionMsg(wseNone));
    return;
  }
  // Leaves the scene only once the server has confirmed the deletion; after an error the user
  // stays in the conversation.
  if (Supports<IQ3XWebServiceSuccess>(AObservable)) Back();
}

void TQ3XMessageListSceneController::InviteProcessCallBack() {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.InviteProcessCallBack");
  // Brings back the resting state, which is still the no-invite state if a warning came earlier.
  if (!IsFinalized()) FMessageListView->SetState(ShownState());
}

void TQ3XMessageListSceneController::ConnectCallBack() {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.ConnectCallBack");
}

void TQ3XMessageListSceneController::WarningCallBack() {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.WarningCallBack");
  // The flag is set before the finalized test; only the view call depends on that test.
  FWarned = true;
  if (!IsFinalized()) FMessageListView->SetState(TQ3XMessageListSceneState::mlsConvStateNoInvite);
}

void TQ3XMessageListSceneController::ErrorCallBack(const std::string& AErrorMsg) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMessageListSceneController.ErrorCallBack");
  if (!IsFinalized()) FMessageListView->SetError(AErrorMsg);
}

}  // namespace q3x
