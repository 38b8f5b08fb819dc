// The controller of the GDPR disclaimer: asks the server for its privacy
// texts (for the server alone, without the user's credentials) and hands
// the short text to the view.
#pragma once

#include "UI/Q3XGdprDisclaimerView.h"

namespace q3x {

struct IQ3XGdprDisclaimerController : virtual IInterface {
  Q3X_INTERFACE(IQ3XGdprDisclaimerController, IInterface, "{BA101DDF-5B7F-4853-88CB-41912FFBA60E}")
  virtual void SetOnLabelClicked(TQ3XGdprLinkClickedEvent AEvent) = 0;
  virtual void SetOnResize(ui::NotifyHandler AEvent) = 0;
  virtual void SetParent(ui::Control* AParent) = 0;
  virtual void SetAlign(ui::Align AAlign) = 0;
  virtual void SetOnPrivacyUpdated(TQ3XPrivacyUpdatedEvent AEvent) = 0;
  // Asks the server for the privacy texts again.
  virtual void RequestTextUpdate() = 0;
  // The last privacy texts received; nil before the first answer and after
  // a failed one.
  virtual Ptr<rest_users::IPrivacy> GetPrivacy() = 0;
};

}  // namespace q3x
