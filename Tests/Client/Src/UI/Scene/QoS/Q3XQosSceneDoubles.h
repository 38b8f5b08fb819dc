// What the network quality panel's factory takes from the context, as the
// meeting provides it: the QoS manager as its listener list over the real
// list and as its bandwidth manager over the real one.
#pragma once

#include <cstdint>

#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"

namespace q3x::test {

class TQoSManagerDouble : public TInterfacedObject, public IQ3XQoSAwareList, public IQ3XBandwidthManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAwareList, IQ3XBandwidthManager)
  void Add(const Ptr<IQ3XQoSAware>& A) override { List->Add(A); }
  void Remove(const Ptr<IQ3XQoSAware>& A) override { List->Remove(A); }
  void Clear() override { List->Clear(); }
  void NotifyAll(const TQ3XNetworkFlowAnalysis& AUp, const TQ3XNetworkFlowAnalysis& ADown, int32_t AU,
                 int32_t AD) override {
    List->NotifyAll(AUp, ADown, AU, AD);
  }
  void Add(const Ptr<IQ3XBandwidthConsumer>& C, TQ3XBandwidthDirection T) override { Bw->Add(C, T); }
  void Remove(const Ptr<IQ3XBandwidthConsumer>& C) override { Bw->Remove(C); }
  uint32_t GetMaxBw(TQ3XBandwidthDirection T) override { return Bw->GetMaxBw(T); }
  void SetMaxBw(TQ3XBandwidthDirection T, uint32_t V) override { Bw->SetMaxBw(T, V); }
  Ptr<IQ3XQoSAwareList> List = MakeAs<IQ3XQoSAwareList, TQ3XQoSAwareList>();
  Ptr<IQ3XBandwidthManager> Bw = MakeAs<IQ3XBandwidthManager, TQ3XBandwidthManager>();
};

}  // namespace q3x::test
