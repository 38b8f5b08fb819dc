// The meeting notifier of the signed-in main scene: it watches the list of
// meetings to attend, joins started meetings and incoming calls by itself in
// auto-answer mode, and warns once before a strict meeting ends.
#pragma once

#include <string>

#include "Client/Src/Q3XNotificationContracts.h"

namespace q3x {

struct IQ3XMeetingNotifier : virtual IQ3XNotifier {
  Q3X_INTERFACE(IQ3XMeetingNotifier, IQ3XNotifier, "{5B1E7C40-2D8A-4F63-9E15-A7C3D0B6E842}")
  // The started meeting AUniqueMeetingId counts as handled: it is not
  // joined by itself while it stays listed.
  virtual void CancelNotification(const std::string& AUniqueMeetingId) = 0;
};

}  // namespace q3x
