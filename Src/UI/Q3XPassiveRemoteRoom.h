// The passive remote rooms invited into the running meeting, as the exit of
// the program sees them.
#pragma once

#include <functional>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XPassiveRemoteRoom : virtual IInterface {
  Q3X_INTERFACE(IQ3XPassiveRemoteRoom, IInterface, "{9E4C2A17-6B8D-4F31-A5E9-0C7D3B1F6A82}")
  // Asks the meeting to remove each invited room, AProcessMessages keeping
  // the user interface alive meanwhile; nothing without a meeting.
  virtual void RemoveAll(const std::function<void()>& AProcessMessages) = 0;
};

}  // namespace q3x
