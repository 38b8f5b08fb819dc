// The manager helper of one facade: it runs the facade's calls one at a time
// on the calling pool thread, each on a web-service client created for it,
// and hands the outcome to the main thread.
#pragma once

#include "Packages/Utils/Q3XObserverIntf.h"
#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x {

struct IQ3XAsyncWebServiceManagerHelper : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncWebServiceManagerHelper, IQ3XAsyncService, "{7F1B3D5A-9E26-4A8C-B4D0-6C2E8A1F3B95}")
  // Runs one call on the calling thread and hands a copy of its result (or
  // of its error object) to AResultCallback on the main thread; returns once
  // it is handed over. Both are required.
  virtual void ExecuteWS(const Ptr<IQ3XAsyncWSCall>& AExecCallback,
                         const Ptr<IQ3XObserver>& AResultCallback) = 0;
};

struct IQ3XAsyncWebServiceManagerHelperGetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncWebServiceManagerHelperGetter, IInterface, "{2E9C4A6B-1D83-4F57-A9B2-8D0F3C5E7A16}")
  virtual Ptr<IQ3XAsyncWebServiceManagerHelper> GetHelper() = 0;
};

}  // namespace q3x
