// The view contract of the contact scene and its states.
#pragma once

#include <cstdint>
#include <string>

#include "WebServices/Q3XUserInfos.h"

namespace q3x {

enum class TQ3XContactSceneState : uint8_t {
  // The state is not decided yet (the view's first state).
  cssWaiting,
  // An error text is shown.
  cssError,
  // The contact with its actions, without the invitation.
  cssShowingInfosAdhoc,
  // The contact with its actions and "Invite to the current meeting".
  cssShowingInfosCurrent,
  // The contact with its actions, without the invitation: the contact
  // already attends the meeting in progress.
  cssShowingInfosNoInvite
};

struct IQ3XContactView : virtual IInterface {
  Q3X_INTERFACE(IQ3XContactView, IInterface, "{77C03D58-98B3-409A-AE4D-4B69C5D3C370}")
  virtual void SetContactInfos(const Ptr<IQ3XContactInfos>& AContactInfos) = 0;
  // Shows the text as it is and goes to cssError.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XContactSceneState ASceneState) = 0;
};

}  // namespace q3x
