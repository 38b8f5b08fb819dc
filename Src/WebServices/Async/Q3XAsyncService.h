// The asynchronous web services: a facade hands out operations, each the
// body of one call, that run on the "Webservice" pool once started and
// answer their observer on the main thread with a copy of the result (or of
// the error object built from what the call raised). Operation lists start
// operations for their owner, time and log every answer and detach them all
// at once; periodic operations re-run one operation at every tick of a
// cadencer while they have observers.
//
// An operation never runs by itself: nothing happens until it is started.
#pragma once

#include <string>

#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

// The base of every facade: where its calls find their server and
// credentials.
struct IQ3XAsyncService : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncService, IInterface, "{0B7C9E4A-5F21-4D3B-8A6E-2C1D9F7B3E50}")
  // The values are written into the connect infos the facade reads at each
  // call.
  virtual void SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
                     const std::string& AQMDSAddress) = 0;
  // The facade reads this object at each call from now on, and so sees
  // every later change of it.
  virtual void SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) = 0;
};

struct IQ3XAsyncServiceOperation : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncServiceOperation, IInterface, "{6E2F8A1C-3B94-4C7D-A05E-9D8B7C6A5F41}")
  // Queues one execution whose answer goes to AResultCallback (replacing
  // the observer of an earlier start); returns the operation itself. Any
  // thread.
  virtual Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AResultCallback) = 0;
  // Detaches the call and the observer: afterwards the operation calls
  // nothing and delivers nothing. Any thread; it waits for a handler of the
  // operation that is running on another thread.
  virtual void Unlink() = 0;
};

struct IQ3XAsyncServiceOperationFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncServiceOperationFactory, IInterface, "{1D4A7B3E-8C52-4F69-9E0B-5A2C3D4E6F72}")
  // A new operation over the call, not started.
  virtual Ptr<IQ3XAsyncServiceOperation> CreateOperation(const Ptr<IQ3XAsyncWSCall>& ACallback) = 0;
};

// What the owner of pending calls keeps: it starts operations with the
// owner's observer, logs the timing of every answer and detaches them all.
struct IQ3XAsyncServiceOperationList : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncServiceOperationList, IInterface, "{9A3E5C7B-2D14-4B8F-A6C9-7E1F0D2B4A63}")
  // Starts AOperation (required) with AResultCallback; the list keeps the
  // operation weakly only.
  virtual void Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                     const Ptr<IQ3XObserver>& AResultCallback) = 0;
  // Detaches every operation still alive in the list and empties it: no
  // observer given to the list is called afterwards.
  virtual void Unlink() = 0;
};

// One operation re-run at each tick while it has observers; it keeps the
// last answer for the observers that ask for it.
struct IQ3XAsyncServicePeriodicOperation : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService, "{4C8B2E6A-7F31-4D95-B2A7-3E6C8D1F9B04}")
  // With AUpdateNow and a last answer at hand, AObserver gets a copy of it
  // before this returns. The first observer starts the ticking.
  virtual void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool AUpdateNow) = 0;
  // The last observer stops the ticking and forgets the last answer.
  virtual void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  // Runs the operation once now, outside the cadence.
  virtual void Refresh() = 0;
};

}  // namespace q3x
