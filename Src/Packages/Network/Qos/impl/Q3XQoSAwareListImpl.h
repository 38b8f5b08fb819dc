#pragma once

#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

// The QoS listener list: an interface list whose Add appends even a
// listener already present (it is then told twice).
class TQ3XQoSAwareList final : public TQ3XInterfaceList, public IQ3XQoSAwareList {
 public:
  Q3X_IMPLEMENTS(TQ3XInterfaceList, IQ3XQoSAwareList)
  void Add(const Ptr<IQ3XQoSAware>& AQoSAware) override;
  void Remove(const Ptr<IQ3XQoSAware>& AQoSAware) override;
  void Clear() override { TQ3XInterfaceList::Clear(); }
  void NotifyAll(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                 int32_t ACurrentUpload, int32_t ACurrentDownload) override;
};

}  // namespace q3x
