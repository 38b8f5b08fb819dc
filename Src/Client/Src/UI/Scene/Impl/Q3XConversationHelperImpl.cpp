/*
 * Opens conversations on a stage and asks for contact with attendees who have no user id yet.
 * Opening gathers the connect infos, the conversation id and, when it still lives, the main stage
 * into a scene model that is pushed with the message list scene. Contact requests go through the
 * contact service into the shared operation list, and their answers come back to a handler that
 * logs errors. Both paths first resolve the weakly held stage and stop quietly once it is gone.
 */
#include "Client/Src/UI/Scene/Impl/Q3XConversationHelperImpl.h"

#include "Client/Src/UI/Scene/Q3XMessageListSceneContract.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// A nil stage leaves its weak reference empty, and the methods test for that before they resolve
// it.
TQ3XConversationHelper::TQ3XConversationHelper(const Ptr<IQ3XStageController>& AStageController,
                                               const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                               const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                               const Ptr<IQ3XAsyncContactService>& AContactService,
                                               const Ptr<IQ3XStageController>& AMainStageController) {
  if (AStageController) FStageController = WeakRef(AStageController);
  if (AMainStageController) FMainStageCtrl = WeakRef(AMainStageController);
  Q3X_ASSERT(APendingOperations != nullptr, "Assertion failure");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AConnectInfos != nullptr, "Assertion failure");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AContactService != nullptr, "Assertion failure");
  FContactService = AContactService;
  // The service is set up with the same connect infos the helper keeps, so this must follow their
  // assignment above.
  FContactService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TQ3XConversationHelper::ViewConversation(int64_t AConversationId) {
  Ptr<IQ3XStageController> stage;
  if (!FStageController || !WeakRefGetAs(FStageController, stage)) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", IInterfacePtr(FConnectInfos));
  // The whole 64-bit id: a 32-bit box would open another conversation for
  // ids of 2^31 and above.
  model->AddSceneModel(kConversationIdModelName,
                       IInterfacePtr(MakeAs<IQ3XInt64, TQ3XInt64>(AConversationId)));
  model->AddSceneModel("PrevPossible", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  Ptr<IQ3XStageController> mainStage;
  // The main stage is optional: without it the scene still opens, just without this model entry.
  if (FMainStageCtrl && WeakRefGetAs(FMainStageCtrl, mainStage))
    model->AddSceneModel("MainStageController", IInterfacePtr(mainStage));
  stage->PushScene(kMessageListSceneName, IInterfacePtr(model), true);
}

void TQ3XConversationHelper::SendNewContactsRequests(
    const Ptr<IQ3XInterfaceList>& ANewConversationAttendees) {
  if (!ANewConversationAttendees) return;
  const std::string ownEmail = AsciiLowerCopy(FConnectInfos->GetLogin());
  for (int32_t i = 0; i < ANewConversationAttendees->GetCount(); ++i) {
    const auto user = Query<IQ3XUserInfos>(ANewConversationAttendees->Get(i));
    // A non-zero id marks a user that needs no request; list entries that are not user infos are
    // passed over as well.
    if (!user || user->GetUserId() != 0) continue;
    const std::string email = user->GetEmail();
    // The user's own address is skipped whatever its ASCII case: "Ann@x" equals "ann@X" here. The
    // request below carries the address as it was spelled.
    if (AsciiLowerCopy(email) == ownEmail) continue;
    // The stage is tested again for each request; once it is gone the rest of the attendees are
    // left out.
    Ptr<IQ3XStageController> stage;
    if (!FStageController || !WeakRefGetAs(FStageController, stage)) return;
    // The lambda captures a bare this, so the observer also receives the helper as an interface
    // pointer.
    FPendingOperations->Start(
        FContactService->RequestContact(email),
        closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { OnRequestContact(AAnswer); },
                              {IInterfacePtr(static_cast<IQ3XConversationHelper*>(this))}));
  }
}

// An answer that is not a web service error needs no action and is dropped.
void TQ3XConversationHelper::OnRequestContact(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XConversationHelper.OnRequestContact");
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(AObservable, error)) return;
  LogHook()->LogWarning(
      this, "TQ3XConversationListController.OnRequestContact error: " + error->GetExceptionMsg(wseNone));
}

}  // namespace q3x
