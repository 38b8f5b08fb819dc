#pragma once

#include <mutex>

#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverInMainThread.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

class TQ3XObserverInMainThread final : public TFinalizableInterfacedObject,
                                       public IQ3XObserverInMainThread,
                                       public IQ3XAsyncCallReceiver,
                                       public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XObserverInMainThread, IQ3XAsyncCallReceiver, IQ3XObserver)
  TQ3XObserverInMainThread(const Ptr<IQ3XObserver>& ADelegateObserver, bool AUseMandatory);
  // Any thread: queues ("Update", AObservable) for the main thread.
  void Update(const IInterfacePtr& AObservable) override;
  // Main thread: calls the delegate, unless the adapter was finalized.
  void ReceiveAsyncCall(const TVariantArray& Values) override;
  void Finalize() override;

 private:
  std::recursive_mutex FLock;
  Ptr<IQ3XObserver> FDelegateObserver;
  const bool FUseMandatory;
};

class TQ3XObserverInMainThreadFactory final : public TInterfacedObject,
                                              public IQ3XObserverInMainThreadFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserverInMainThreadFactory)
  Ptr<IQ3XObserverInMainThread> CreateObserver(const IInterfacePtr& ADelegate, bool AUseMandatory) override;
};

}  // namespace q3x
