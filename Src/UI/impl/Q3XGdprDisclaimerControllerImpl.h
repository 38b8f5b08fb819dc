// The GDPR disclaimer's controller: the user service is set up for the
// server alone (empty login and password), and every privacy request runs
// on its own pending-operations list, which Finalize unlinks.
#pragma once

#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XGdprDisclaimerController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XGdprDisclaimerController : public TQ3XFinalizableWeakInterfacedObject,
                                     public IQ3XGdprDisclaimerController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XGdprDisclaimerController)
  Q3X_CLASS_NAME(TQ3XGdprDisclaimerController)
  // Asserts the view ("AView"), the connect infos ("ci"), the list ("po")
  // and the user service ("Assertion failure").
  TQ3XGdprDisclaimerController(const Ptr<IQ3XGdprDisclaimerView>& AView,
                               const Ptr<IQ3XConnectInfos>& AConnectInfos,
                               const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                               const Ptr<IQ3XAsyncUserServiceEx>& AUserService);

  void SetOnLabelClicked(TQ3XGdprLinkClickedEvent AEvent) override;
  void SetOnResize(ui::NotifyHandler AEvent) override;
  void SetParent(ui::Control* AParent) override;
  void SetAlign(ui::Align AAlign) override;
  void SetOnPrivacyUpdated(TQ3XPrivacyUpdatedEvent AEvent) override { FOnPrivacyUpdated = std::move(AEvent); }
  void RequestTextUpdate() override;
  Ptr<rest_users::IPrivacy> GetPrivacy() override { return FPrivacy; }
  // Late answers are dropped from then on.
  void Finalize() override;

 private:
  void PrivacyAnswered(const IInterfacePtr& AAnswer);

  Ptr<IQ3XGdprDisclaimerView> FView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncUserServiceEx> FUserService;
  Ptr<rest_users::IPrivacy> FPrivacy;
  TQ3XPrivacyUpdatedEvent FOnPrivacyUpdated;
};

}  // namespace q3x
