#include "WebServices/Async/impl/Q3XAsyncServicePeriodicOperationImpl.h"

#include <atomic>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XObserverListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

namespace {

bool UIApplicationTerminating() { return ui::App::terminated(); }

std::atomic<TQ3XApplicationTerminatingCheck>& TerminatingCheck() {
  static std::atomic<TQ3XApplicationTerminatingCheck> check{&UIApplicationTerminating};
  return check;
}

}  // namespace

void SetApplicationTerminatingCheck(TQ3XApplicationTerminatingCheck ACheck) {
  TerminatingCheck().store(ACheck ? ACheck : &UIApplicationTerminating);
}

TQ3XAsyncServicePeriodicOperation::TQ3XAsyncServicePeriodicOperation(
    Ptr<IQ3XAsyncServiceOperation> AOperation, Ptr<IQ3XAsyncWebServiceManagerHelper> AHelper,
    Ptr<IQ3XMulticastCadencer> ACadencer, Ptr<IQ3XAsyncServiceOperationList> APendingOperations,
    Ptr<IQ3XObserverList> AObserverList)
    : FOperation(std::move(AOperation)),
      FHelper(std::move(AHelper)),
      FCadencer(std::move(ACadencer)),
      FPendingOperations(std::move(APendingOperations)),
      FObserverList(std::move(AObserverList)) {
  Q3X_ASSERT(FOperation, "o");
  Q3X_ASSERT(FHelper, "h");
  Q3X_ASSERT(FCadencer, "FCadencer");
  Q3X_ASSERT(FPendingOperations, "p");
  Q3X_ASSERT(FObserverList, "l");
}

void TQ3XAsyncServicePeriodicOperation::SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
                                              const std::string& AQMDSAddress) {
  FHelper->SetUp(ALogin, APassword, AQMDSAddress);
}

void TQ3XAsyncServicePeriodicOperation::SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) {
  FHelper->SetUp(ABaseConnectInfos);
}

void TQ3XAsyncServicePeriodicOperation::AddObserver(const Ptr<IQ3XObserver>& AObserver, bool AUpdateNow) {
  std::lock_guard g(FLock);
  FObserverList->Add(AObserver);
  if (AUpdateNow && FLastUpdatedData) AObserver->Update(FLastUpdatedData->Clone());
  if (FObserverList->Count() == 1) FCadencer->AddListener(Ptr<IQ3XCadencerEvent>(this));
}

void TQ3XAsyncServicePeriodicOperation::RemoveObserver(const Ptr<IQ3XObserver>& AObserver) {
  Ptr<IQ3XCloneable> forgotten;
  std::lock_guard g(FLock);
  FObserverList->Remove(AObserver);
  if (FObserverList->Count() == 0) {
    forgotten = std::move(FLastUpdatedData);
    FCadencer->RemoveListener(Ptr<IQ3XCadencerEvent>(this));
  }
}

void TQ3XAsyncServicePeriodicOperation::Refresh() {
  if (TerminatingCheck().load()()) return;
  FPendingOperations->Start(FOperation, Ptr<IQ3XObserver>(this));
}

void TQ3XAsyncServicePeriodicOperation::CadencerEvent() { Refresh(); }

void TQ3XAsyncServicePeriodicOperation::Update(const IInterfacePtr& AObservable) {
  {
    Ptr<IQ3XCloneable> answer;
    std::lock_guard g(FLock);
    Q3X_ASSERT(Supports<IQ3XCloneable>(AObservable, answer), "c");
    FLastUpdatedData.Swap(answer);
  }
  FObserverList->Update(AObservable);
}

void TQ3XAsyncServicePeriodicOperation::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (FCadencer) FCadencer->RemoveListener(Ptr<IQ3XCadencerEvent>(this));
  if (FPendingOperations) FPendingOperations->Unlink();
  if (FObserverList) FObserverList->Clear();
}

TQ3XAsyncServicePeriodicOperationFactory::TQ3XAsyncServicePeriodicOperationFactory(
    Ptr<IQ3XMulticastCadencer> ACadencer)
    : FCadencer(std::move(ACadencer)) {
  Q3X_ASSERT(FCadencer, "FFCadencer");
}

Ptr<IQ3XAsyncServicePeriodicOperation> TQ3XAsyncServicePeriodicOperationFactory::CreatePeriodicOperation(
    const Ptr<IQ3XAsyncServiceOperation>& AOperation) {
  Q3X_ASSERT(AOperation, "o");
  const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
      As<IQ3XAsyncWebServiceManagerHelperGetter>(AOperation)->GetHelper();
  return MakeAs<IQ3XAsyncServicePeriodicOperation, TQ3XAsyncServicePeriodicOperation>(
      AOperation, helper, FCadencer, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XObserverList, TQ3XObserverList>(true));
}

}  // namespace q3x
