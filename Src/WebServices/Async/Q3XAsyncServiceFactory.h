// The factories of the asynchronous services: one per web service, each
// building new, independent facades; and the factory of periodic operations
// over one cadencer.
#pragma once

#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x {

struct IQ3XAsyncServiceFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncServiceFactory, IInterface, "{FAEAE84C-4022-419D-AAEE-E162F73F114C}")
  // A new facade of the factory's service; the caller converts it to the
  // service's facade interface.
  virtual Ptr<IQ3XAsyncService> CreateAsyncService() = 0;
};

struct IQ3XAsyncServicePeriodicOperationFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncServicePeriodicOperationFactory, IInterface,
                "{5B0D2F8C-4A67-4E31-9C85-1F7A3B6D2E48}")
  // A periodic operation over AOperation, an operation made by a facade
  // (its helper is shared): no observers, not ticking.
  virtual Ptr<IQ3XAsyncServicePeriodicOperation> CreatePeriodicOperation(
      const Ptr<IQ3XAsyncServiceOperation>& AOperation) = 0;
};

}  // namespace q3x
