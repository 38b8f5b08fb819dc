#include "Packages/Comm/Q3XRemotableObject.h"

namespace q3x {

namespace {
// The object and caller of the framework call this thread performs.
thread_local const IQ3XRemotableObject* tRemoteCallTarget = nullptr;
thread_local TQ3XCommAddress tRemoteCaller;
}  // namespace

TQ3XRemoteCallScope::TQ3XRemoteCallScope(const IQ3XRemotableObject* ATarget, TQ3XCommAddress ACaller)
    : FOuterTarget(tRemoteCallTarget), FOuterCaller(tRemoteCaller) {
  tRemoteCallTarget = ATarget;
  tRemoteCaller = ACaller;
}

TQ3XRemoteCallScope::~TQ3XRemoteCallScope() {
  tRemoteCallTarget = FOuterTarget;
  tRemoteCaller = FOuterCaller;
}

std::optional<TQ3XCommAddress> RemoteCallerOf(const IQ3XRemotableObject* AObject) {
  if (AObject == nullptr || AObject != tRemoteCallTarget) return std::nullopt;
  return tRemoteCaller;
}

bool IsCommSiteDependant(const IInterfacePtr& AIntf, int32_t ASiteID) {
  Ptr<IQ3XCommSiteDependant> dependant;
  return Supports<IQ3XCommSiteDependant>(AIntf, dependant) && dependant->DependsOnSite(ASiteID);
}

void RemoveCommSiteDependants(const Ptr<IQ3XInterfaceList>& AList, int32_t ASiteID) {
  AList->Lock();
  try {
    for (int32_t i = AList->GetCount() - 1; i >= 0; --i) {
      IInterfacePtr entry = AList->Get(i);
      if (IsCommSiteDependant(entry, ASiteID)) AList->Remove(entry);
    }
  } catch (...) {
    AList->UnLock();
    throw;
  }
  AList->UnLock();
}

}  // namespace q3x
