// Visitor of the calls still waiting in an async-call manager.
#pragma once

#include "Packages/Utils/Q3XASyncCallItem.h"

namespace q3x {

struct IQ3XPendingCallHandler : virtual IInterface {
  Q3X_INTERFACE(IQ3XPendingCallHandler, IInterface, "{FEF4AA07-C95C-4130-8870-F91C0628AC4D}")
  virtual void HandlePendingCall(const Ptr<IQ3XASyncCallItem>& AItem) = 0;
};

}  // namespace q3x
