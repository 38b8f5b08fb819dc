#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAsyncService::TQ3XAsyncService(Ptr<IQ3XAsyncWebServiceManagerHelper> AAsyncWSManagerHelper,
                                   Ptr<IQ3XAsyncServiceOperationFactory> AOperationFactory)
    : FHelper(std::move(AAsyncWSManagerHelper)), FOperationFactory(std::move(AOperationFactory)) {
  Q3X_ASSERT(FHelper, "h");
  Q3X_ASSERT(FOperationFactory, "of");
}

void TQ3XAsyncService::SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
                             const std::string& AQMDSAddress) {
  FHelper->SetUp(ALogin, APassword, AQMDSAddress);
}

void TQ3XAsyncService::SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) {
  FHelper->SetUp(ABaseConnectInfos);
}

Ptr<IQ3XAsyncServiceOperation> TQ3XAsyncService::CreateOperation(const Ptr<IQ3XAsyncWSCall>& ACallback) {
  return FOperationFactory->CreateOperation(ACallback);
}

TQ3XAsyncServiceOperationFactory::TQ3XAsyncServiceOperationFactory(
    Ptr<IQ3XAsyncWebServiceManagerHelper> AAsyncWSManagerHelper, Ptr<IQ3XThreadPool> AThreadPool)
    : FHelper(std::move(AAsyncWSManagerHelper)), FThreadPool(std::move(AThreadPool)) {
  Q3X_ASSERT(FHelper, "h");
  Q3X_ASSERT(FThreadPool, "t");
}

Ptr<IQ3XAsyncServiceOperation> TQ3XAsyncServiceOperationFactory::CreateOperation(
    const Ptr<IQ3XAsyncWSCall>& ACallback) {
  return MakeAs<IQ3XAsyncServiceOperation, TQ3XAsyncServiceOperation>(FHelper, FThreadPool, ACallback);
}

TQ3XAsyncServiceOperation::TQ3XAsyncServiceOperation(Ptr<IQ3XAsyncWebServiceManagerHelper> AHelper,
                                                     Ptr<IQ3XThreadPool> AThreadPool,
                                                     Ptr<IQ3XAsyncWSCall> AExecCallback)
    : FHelper(std::move(AHelper)),
      FThreadPool(std::move(AThreadPool)),
      FExecCallback(std::move(AExecCallback)) {
  Q3X_ASSERT(FHelper, "h");
  Q3X_ASSERT(FThreadPool, "t");
  Q3X_ASSERT(FExecCallback, "FExecCallback");
}

Ptr<IQ3XAsyncServiceOperation> TQ3XAsyncServiceOperation::Start(const Ptr<IQ3XObserver>& AResultCallback) {
  Ptr<IQ3XObserver> previous;
  {
    std::lock_guard g(FLock);
    previous = std::move(FResultCallback);
    FResultCallback = AResultCallback;
  }
  FThreadPool->QueueTask(Ptr<IQ3XThreadPoolTask>(this));
  return Ptr<IQ3XAsyncServiceOperation>(this);
}

void TQ3XAsyncServiceOperation::Unlink() {
  // Released outside the lock: the last reference to an observer may be the
  // operation's.
  Ptr<IQ3XObserver> observer;
  Ptr<IQ3XAsyncWSCall> call;
  {
    std::lock_guard g(FLock);
    observer = std::move(FResultCallback);
    call = std::move(FExecCallback);
  }
}

void TQ3XAsyncServiceOperation::Execute() {
  Ptr<IQ3XAsyncWSCall> call;
  {
    std::lock_guard g(FLock);
    call = FExecCallback;
  }
  if (!call) return;
  FHelper->ExecuteWS(call, Ptr<IQ3XObserver>(this));
}

void TQ3XAsyncServiceOperation::Update(const IInterfacePtr& AObservable) {
  std::lock_guard g(FLock);
  // Held for the handler's whole run: the handler may unlink the operation,
  // which drops the operation's reference to the observer.
  const Ptr<IQ3XObserver> observer = FResultCallback;
  if (observer) observer->Update(AObservable);
}

std::string TQ3XAsyncServiceOperation::CallClassName() {
  Ptr<IQ3XAsyncWSCall> call;
  {
    std::lock_guard g(FLock);
    call = FExecCallback;
  }
  return call ? ClassNameOf(dynamic_cast<const TObject*>(call.get())) : std::string();
}

}  // namespace q3x
