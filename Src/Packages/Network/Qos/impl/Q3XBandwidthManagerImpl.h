#pragma once

#include <atomic>

#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

class TQ3XBandwidthManager : public TInterfacedObject, public IQ3XBandwidthManager, public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthManager, IQ3XQoSAware)
  TQ3XBandwidthManager();

  void Add(const Ptr<IQ3XBandwidthConsumer>& ABwConsumer, TQ3XBandwidthDirection AType) override;
  void Remove(const Ptr<IQ3XBandwidthConsumer>& ABwConsumer) override;
  uint32_t GetMaxBw(TQ3XBandwidthDirection AType) override;
  void SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) override;
  // Shares the upload analysis among the upload consumers, then the
  // download analysis among the download consumers; the current rates are
  // not used.
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                        int32_t ACurrentUpload, int32_t ACurrentDownload) override;

  // What is left to share of ACapacity once the state's reserve is kept
  // back (0, 0.15 or 0.25 of it), rounded half to even.
  static uint32_t RemainingAfterReserve(uint32_t ACapacity, TNetworkState AState);

 private:
  static void ShareOut(const Ptr<IQ3XInterfaceList>& AList, const TQ3XNetworkFlowAnalysis& AAnalysis,
                       uint32_t ACap);

  Ptr<IQ3XInterfaceList> FUpConsumers;
  Ptr<IQ3XInterfaceList> FDownConsumers;
  std::atomic<uint32_t> FMaxUpBw{0};
  std::atomic<uint32_t> FMaxDownBw{0};
};

}  // namespace q3x
