// The factory of the asynchronous facades of one service, and the factory
// of periodic operations over one cadencer.
#pragma once

#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x {

// Builds complete, independent facades of one service: two facades of one
// factory share only the proxy settings.
struct IQ3XAsyncServiceFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncServiceFactory, IInterface, "{8C2E4B6D-1F37-4A95-B0D8-6E3A5C7F9B21}")
  // A new facade at every call, not set up; the caller converts it to the
  // facade interface of the service and calls one of its SetUp overloads.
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
