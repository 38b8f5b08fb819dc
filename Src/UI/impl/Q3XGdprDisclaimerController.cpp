/*
 * Fetches the server's privacy text and shows it in a disclaimer view. RequestTextUpdate starts
 * GetPrivacy on the pending-operations list, and the answer returns through an observer to
 * PrivacyAnswered, which fills or hides the view and tells the subscriber. Finalize cuts this
 * path; the plain setters forward to the view.
 */
#include "UI/impl/Q3XGdprDisclaimerControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

TQ3XGdprDisclaimerController::TQ3XGdprDisclaimerController(
    const Ptr<IQ3XGdprDisclaimerView>& AView, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XAsyncUserServiceEx>& AUserService) {
  Q3X_ASSERT(AView != nullptr, "AView");
  FView = AView;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AUserService != nullptr, "Assertion failure");
  FUserService = AUserService;
  // The privacy texts are the server's, asked for without the user's
  // credentials.
  FUserService->SetUp("", TQ3XSecureString(), FConnectInfos->GetQMDSAddress());
}

void TQ3XGdprDisclaimerController::SetOnLabelClicked(TQ3XGdprLinkClickedEvent AEvent) {
  FView->SetOnLabelClicked(std::move(AEvent));
}
void TQ3XGdprDisclaimerController::SetOnResize(ui::NotifyHandler AEvent) {
  FView->SetOnResize(std::move(AEvent));
}
void TQ3XGdprDisclaimerController::SetParent(ui::Control* AParent) { FView->SetParent(AParent); }
void TQ3XGdprDisclaimerController::SetAlign(ui::Align AAlign) { FView->SetAlign(AAlign); }

void TQ3XGdprDisclaimerController::RequestTextUpdate() {
  if (IsFinalized()) return;
  // The observer holds a counted reference, so the controller outlives a request in flight; the
  // test inside it covers an answer that arrives after Finalize.
  Ptr<TQ3XGdprDisclaimerController> self(this);
  FPendingOperations->Start(FUserService->GetPrivacy(),
                            closure::IQ3XObserver([self](const IInterfacePtr& AAnswer) {
                              if (!self->IsFinalized()) self->PrivacyAnswered(AAnswer);
                            }));
}

void TQ3XGdprDisclaimerController::PrivacyAnswered(const IInterfacePtr& AAnswer) {
  Ptr<rest_users::IPrivacy> privacy;
  // An answer that is not a privacy object also clears the one kept before, so GetPrivacy agrees
  // with the hidden view. The subscriber is not told.
  if (!Supports<rest_users::IPrivacy>(AAnswer, privacy)) {
    FPrivacy = nullptr;
    FView->Hide();
    return;
  }
  FPrivacy = privacy;
  FView->SetGdprText(privacy->GetGdprText());
  if (FOnPrivacyUpdated) FOnPrivacyUpdated(privacy);
}

void TQ3XGdprDisclaimerController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // The base is finalized first, so an answer delivered while the list is being unlinked already
  // finds the controller finalized.
  FPendingOperations->Unlink();
  FOnPrivacyUpdated = nullptr;
}

}  // namespace q3x
