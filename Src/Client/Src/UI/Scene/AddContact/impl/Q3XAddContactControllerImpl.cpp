/*
 * Takes one e-mail address through one asynchronous request and ends the scene according to the
 * answer. AddContact keeps the address and the choice, puts the view in its waiting state and
 * starts the contact or the user service; the answer comes back on the main thread to
 * OnRequestContact or OnAddUser. Outcomes that count as done meet in ShowResultAndClose, which
 * leaves the scene, while most errors put the view in its error state for another try. Initialize
 * has to set up both services before the first request, and answers that come after Finalize are
 * ignored.
 */
#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactControllerImpl.h"

#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowedFmxStageView.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

TQ3XAddContactController::TQ3XAddContactController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XAddContactView>& AView,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncUserService>& AUserService,
    const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XAsyncServiceOperationList>& AOperations, const Ptr<IQ3XContactInfos>& AContactInfos,
    const Ptr<IQ3XUINotificationManager>& ANotificationManager, const Ptr<IQ3XProperties>& AProperties,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier, const Ptr<IQ3XHelpService>& AHelpService) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // Held weakly, so the scene does not keep its stage alive; CloseScene and CloseWindowedStage
  // each ask for a strong reference and do nothing when the stage is gone.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AView != nullptr, "smv");
  FView = AView;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AUserService != nullptr, "ms");
  FUserService = AUserService;
  Q3X_ASSERT(AContactService != nullptr, "ms");
  FContactService = AContactService;
  Q3X_ASSERT(AOperations != nullptr, "po");
  FOperations = AOperations;
  // The one dependency that may be null: its presence selects the view's mode here, and decides
  // later whether closing the scene also closes the window.
  FContactInfos = AContactInfos;
  Q3X_ASSERT(ANotificationManager != nullptr, "uinm");
  FNotificationManager = ANotificationManager;
  Q3X_ASSERT(AProperties != nullptr, "p");
  FProperties = AProperties;
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
  Q3X_ASSERT(AHelpService != nullptr, "hs");
  FHelpService = AHelpService;
  if (FContactInfos)
    FView->InviteUserMode();
  else
    FView->AddContactMode();
  // The factory attaches the controller to the view only after this constructor returns, so the
  // view calls made here must not need a controller.
  FView->SetState(TQ3XAddContactSceneState::acssActive);
}

// Gives both services the connect infos, whichever of them the user's choice will need later.
void TQ3XAddContactController::Initialize() {
  FContactService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FUserService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

void TQ3XAddContactController::Deactivate() {
  if (FOperations) FOperations->Unlink();
}

// The base class is finalized before the operations are unlinked, so an answer arriving during the
// unlinking already finds IsFinalized() true. A repeated call returns at once.
void TQ3XAddContactController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
}

IQ3XUserBaseInfosPtr TQ3XAddContactController::NewUserInfosFor(const std::string& AEmail) {
  return MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail,
                                                      GetEmailLocalPart(AEmail), GetEmailDomainPart(AEmail),
                                                      std::string(), std::string());
}

// Works from the stored FEmail, as the answer does not bring the address back. With contact infos,
// the caller's own object is filled in place, which is how the caller gets the new contact.
void TQ3XAddContactController::BuildNewUserInfos(bool AFillContact) {
  const IQ3XUserBaseInfosPtr infos = NewUserInfosFor(FEmail);
  if (AFillContact && FContactInfos) FContactInfos->Assign(infos);
}

void TQ3XAddContactController::AddContact(const std::string& AEmail, bool ARequestContact) {
  if (IsFinalized()) return;
  // Stored before the check because the answer handlers need both values later: FEmail for the
  // toast and the user infos, FRequestContact to decide whether there is a toast.
  FEmail = AEmail;
  FRequestContact = ARequestContact;
  // A bad address ends here in the error state, with no operation started.
  if (!IsValidEmail(AEmail)) {
    FView->SetErrorMessage(GetRSText("RS_EmailNotValid"));
    return;
  }
  FView->SetState(TQ3XAddContactSceneState::acssWaiting);
  // The observers capture a plain this; the reference captured beside it keeps the controller
  // alive for as long as the observer exists.
  const IInterfacePtr keep = Self();
  if (FRequestContact)
    FOperations->Start(
        FContactService->RequestContact(AEmail),
        closure::IQ3XObserver([this](const IInterfacePtr& A) { OnRequestContact(A); }, {keep}));
  else
    FOperations->Start(FUserService->AddUser(NewUserInfosFor(AEmail)),
                       closure::IQ3XObserver([this](const IInterfacePtr& A) { OnAddUser(A); }, {keep}));
}

void TQ3XAddContactController::ImportContacts() { FHelpService->OpenImportContactsPage(); }

void TQ3XAddContactController::OnRequestContact(const IInterfacePtr& AAnswer) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAddContactController.OnRequestContact");
  if (IsFinalized()) return;
  Ptr<IQ3XBoolean> sent;
  // Either boolean is a finished request: true reports the invitation as sent, false reports that
  // it had been requested before, and both fill the contact infos and close.
  if (Supports<IQ3XBoolean>(AAnswer, sent)) {
    BuildNewUserInfos(true);
    ShowResultAndClose(GetRSText(sent->GetValue() ? "RS_InviteRequest" : "RS_AlreadyRequested"));
    return;
  }
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(AAnswer, error)) return;
  // True means the notifier has dealt with the error itself, so the scene closes without a message
  // of its own. Otherwise the scene stays open and shows the error's text.
  if (FWarningNotifier->HandleError(error)) {
    FView->SetState(TQ3XAddContactSceneState::acssActive);
    CloseScene();
    if (!FContactInfos) CloseWindowedStage();
    return;
  }
  FView->SetErrorMessage(error->GetExceptionMsg(TQ3XWebServiceErrorTranslationContext::wseNone));
}

void TQ3XAddContactController::OnAddUser(const IInterfacePtr& AAnswer) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAddContactController.OnAddUser");
  if (IsFinalized()) return;
  Ptr<IQ3XWebServiceError> error;
  // An address that already has an account counts as created.
  if (Supports<IQ3XWebServiceError>(AAnswer, error) && error->GetExceptionClass() != "AlreadyExistingUser") {
    if (error->GetExceptionClass() == "InsufficientRightsToAddUserException")
      FView->SetErrorMessage(GetRSText("RS_InsufficientRights"));
    else
      FView->SetErrorMessage(error->GetExceptionMsg(TQ3XWebServiceErrorTranslationContext::wseNone));
    return;
  }
  // An error still set here can only be the already existing account, which passes as success;
  // without an error the answer must be an explicit success to go on.
  if (!error && !Supports<IQ3XWebServiceSuccess>(AAnswer)) return;
  BuildNewUserInfos(true);
  ShowResultAndClose("");
}

// AMessage is a format text that receives the address. An empty one, as OnAddUser passes, skips
// Format and stores an empty "Message"; no toast follows there, since FRequestContact is false on
// that path.
void TQ3XAddContactController::ShowResultAndClose(const std::string& AMessage) {
  FProperties->SetParam(RawByteString("Message"),
                        TQ3XVariant(AMessage.empty() ? std::string() : Format(AMessage, FEmail)));
  if (FRequestContact)
    FNotificationManager->PushNotification("informationNotificationScene", FProperties,
                                           kAddContactToastLifeTime);
  FView->SetState(TQ3XAddContactSceneState::acssActive);
  CloseScene();
  // Without contact infos nobody behind the scene waits for a result, so the window is asked to
  // close once the scene is popped.
  if (!FContactInfos) CloseWindowedStage();
}

void TQ3XAddContactController::CloseScene() {
  Ptr<IQ3XStageController> stage;
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

// Does nothing for a stage whose view is not windowed. The close is only asked for, so the calling
// handler can return first.
void TQ3XAddContactController::CloseWindowedStage() {
  Ptr<IQ3XStageController> stage;
  if (!WeakRefGetAs(FStageController, stage)) return;
  if (const auto windowed = Query<IQ3XWindowedFmxStageView>(stage->GetStageView())) windowed->AskAsyncClose();
}

}  // namespace q3x
