#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"

#include <vector>

namespace q3x {

void TQ3XQoSAwareList::Add(const Ptr<IQ3XQoSAware>& AQoSAware) {
  Lock();
  try {
    Insert(GetCount(), IInterfacePtr(AQoSAware));
  } catch (...) {
    UnLock();
    throw;
  }
  UnLock();
}

void TQ3XQoSAwareList::Remove(const Ptr<IQ3XQoSAware>& AQoSAware) {
  TQ3XInterfaceList::Remove(IInterfacePtr(AQoSAware));
}

void TQ3XQoSAwareList::NotifyAll(const TQ3XNetworkFlowAnalysis& AUpload,
                                 const TQ3XNetworkFlowAnalysis& ADownload, int32_t ACurrentUpload,
                                 int32_t ACurrentDownload) {
  // A copy that keeps entries added twice (a clone would fold them): the
  // listeners may add or remove themselves during the round.
  std::vector<Ptr<IQ3XQoSAware>> round;
  Lock();
  try {
    const int32_t n = GetCount();
    round.reserve(n);
    for (int32_t i = 0; i < n; ++i)
      if (Ptr<IQ3XQoSAware> a = Query<IQ3XQoSAware>(Get(i))) round.push_back(std::move(a));
  } catch (...) {
    UnLock();
    throw;
  }
  UnLock();
  for (const auto& a : round) a->HandleQoSResults(AUpload, ADownload, ACurrentUpload, ACurrentDownload);
}

}  // namespace q3x
