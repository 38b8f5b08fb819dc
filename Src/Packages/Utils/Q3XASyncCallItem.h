// One queued call: its receiver and its values.
#pragma once

#include "Packages/Utils/Q3XAsyncCallReceiver.h"

namespace q3x {

struct IQ3XASyncCallItem : virtual IInterface {
  Q3X_INTERFACE(IQ3XASyncCallItem, IInterface, "{15D3978C-BD17-4E00-8555-E36040295187}")
  virtual Ptr<IQ3XAsyncCallReceiver> AsynCallReceiver() = 0;
  virtual const TVariantArray& Params() = 0;
};

}  // namespace q3x
