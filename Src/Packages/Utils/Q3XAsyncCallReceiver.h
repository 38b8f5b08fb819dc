// The receiving end of a call handed over to the main thread: it gets the
// values the sender packed, in order, on the main thread.
#pragma once

#include "Packages/Utils/Q3XVariant.h"

namespace q3x {

struct IQ3XAsyncCallReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncCallReceiver, IInterface, "{D3EC9383-EC67-44E0-BD8E-AEECDF9EB6A0}")
  // Each receiver checks the number and meaning of the values it gets back.
  virtual void ReceiveAsyncCall(const TVariantArray& Values) = 0;
};

}  // namespace q3x
