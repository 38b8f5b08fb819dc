// The periodic operation: one operation re-run at each tick of a cadencer
// while it has observers, the last answer kept for the observers that ask
// for it, every answer passed to all observers, each with its own copy.
#pragma once

#include <mutex>

#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XAsyncWebServiceManagerHelper.h"

namespace q3x {

class TQ3XAsyncServicePeriodicOperation final : public TQ3XFinalizableWeakInterfacedObject,
                                                public IQ3XObserver,
                                                public IQ3XCadencerEvent,
                                                public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XObserver, IQ3XCadencerEvent,
                 IQ3XAsyncServicePeriodicOperation)
  Q3X_CLASS_NAME(TQ3XAsyncServicePeriodicOperation)
  // All required (assertions "o", "h", "FCadencer", "p", "l"); the observer
  // list hands each observer its own copy.
  TQ3XAsyncServicePeriodicOperation(Ptr<IQ3XAsyncServiceOperation> AOperation,
                                    Ptr<IQ3XAsyncWebServiceManagerHelper> AHelper,
                                    Ptr<IQ3XMulticastCadencer> ACadencer,
                                    Ptr<IQ3XAsyncServiceOperationList> APendingOperations,
                                    Ptr<IQ3XObserverList> AObserverList);

  // Set up the shared helper, so the operation that is re-run.
  void SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
             const std::string& AQMDSAddress) override;
  void SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) override;
  void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool AUpdateNow) override;
  void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) override;
  // Starts the operation through the pending-operations list, unless the
  // application is terminating.
  void Refresh() override;
  // A tick, on the cadencer's thread.
  void CadencerEvent() override;
  // An answer, on the main thread: kept as the last answer (error objects
  // too), then passed to every observer.
  void Update(const IInterfacePtr& AObservable) override;
  // Stops the ticks, detaches the operation for good and drops the
  // observers.
  void Finalize() override;

 private:
  Ptr<IQ3XAsyncServiceOperation> FOperation;
  Ptr<IQ3XAsyncWebServiceManagerHelper> FHelper;
  Ptr<IQ3XMulticastCadencer> FCadencer;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XObserverList> FObserverList;
  Ptr<IQ3XCloneable> FLastUpdatedData;
  // Guards the observers' membership, the cadencer registration and the
  // last answer; re-entrant, as an observer told under it may add or
  // remove observers.
  std::recursive_mutex FLock;
};

class TQ3XAsyncServicePeriodicOperationFactory final : public TInterfacedObject,
                                                       public IQ3XAsyncServicePeriodicOperationFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperationFactory)
  Q3X_CLASS_NAME(TQ3XAsyncServicePeriodicOperationFactory)
  // ACadencer required (assertion "FFCadencer").
  explicit TQ3XAsyncServicePeriodicOperationFactory(Ptr<IQ3XMulticastCadencer> ACadencer);
  // AOperation required (assertion "o"); an operation that does not give
  // its helper raises the interface-cast error.
  Ptr<IQ3XAsyncServicePeriodicOperation> CreatePeriodicOperation(
      const Ptr<IQ3XAsyncServiceOperation>& AOperation) override;

 private:
  Ptr<IQ3XMulticastCadencer> FCadencer;
};

// Whether the application is terminating, when ticks and Refresh start
// nothing: the view layer's flag unless another check is installed (nil
// puts the view layer's back).
using TQ3XApplicationTerminatingCheck = bool (*)();
void SetApplicationTerminatingCheck(TQ3XApplicationTerminatingCheck ACheck);

}  // namespace q3x
