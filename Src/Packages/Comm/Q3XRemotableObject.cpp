#include "Packages/Comm/Q3XRemotableObject.h"

namespace q3x {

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
