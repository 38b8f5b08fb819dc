// The GDPR disclaimer widget: the server's short text on how personal data
// is processed, naming the button the user is about to press, and a link to
// the full policy. The view, its controller and the factory that binds them.
#pragma once

#include <functional>
#include <string>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XBase.h"
#include "WebServices/RESTUsers.h"

namespace q3x {

using TQ3XGdprLinkClickedEvent = std::function<void()>;
using TQ3XPrivacyUpdatedEvent = std::function<void(const Ptr<rest_users::IPrivacy>& APrivacy)>;

struct IQ3XGdprDisclaimerView : virtual IInterface {
  Q3X_INTERFACE(IQ3XGdprDisclaimerView, IInterface, "{38872FD8-2724-4AB0-9AD8-25ADC4710EFC}")
  virtual void SetOnLabelClicked(TQ3XGdprLinkClickedEvent AEvent) = 0;
  // Told each time the widget's height changes.
  virtual void SetOnResize(ui::NotifyHandler AEvent) = 0;
  // The text label shows AText with its first "%s" replaced by the accept
  // button's caption.
  virtual void SetGdprText(const std::string& AText) = 0;
  virtual void SetParent(ui::Control* AParent) = 0;
  virtual void SetAlign(ui::Align AAlign) = 0;
  // Invisible, and of height 0.
  virtual void Hide() = 0;
};

}  // namespace q3x
