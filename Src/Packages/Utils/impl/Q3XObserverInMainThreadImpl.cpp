#include "Packages/Utils/impl/Q3XObserverInMainThreadImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"

namespace q3x {

TQ3XObserverInMainThread::TQ3XObserverInMainThread(const Ptr<IQ3XObserver>& ADelegateObserver,
                                                   bool AUseMandatory)
    : FDelegateObserver(ADelegateObserver), FUseMandatory(AUseMandatory) {
  Q3X_ASSERT(FDelegateObserver);
}

void TQ3XObserverInMainThread::Update(const IInterfacePtr& AObservable) {
  Ptr<IQ3XAsyncCallSender> sender = FUseMandatory ? GetMainAsyncCallSender() : GetAsyncCallSender();
  sender->SendAsyncCall(Ptr<IQ3XAsyncCallReceiver>(this), {"Update", AObservable});
}

void TQ3XObserverInMainThread::ReceiveAsyncCall(const TVariantArray& Values) {
  Q3X_ASSERT(Values.size() == 2);
  Q3X_ASSERT(Values[0].ToString() == "Update");
  IInterfacePtr observable = VarToIntf(Values[1]);
  std::lock_guard g(FLock);
  if (FDelegateObserver) FDelegateObserver->Update(observable);
}

void TQ3XObserverInMainThread::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  Ptr<IQ3XObserver> dropped;  // released after the lock is left
  std::lock_guard g(FLock);
  dropped = std::move(FDelegateObserver);
  FDelegateObserver.reset();
}

Ptr<IQ3XObserverInMainThread> TQ3XObserverInMainThreadFactory::CreateObserver(const IInterfacePtr& ADelegate,
                                                                              bool AUseMandatory) {
  return Ptr<IQ3XObserverInMainThread>(
      Make<TQ3XObserverInMainThread>(As<IQ3XObserver>(ADelegate), AUseMandatory));
}

}  // namespace q3x
