// A bandwidth consumer that registers itself with a bandwidth manager from
// construction to Finalize and hands every round to the consumer doing the
// work. A round and Finalize exclude each other, so no round reaches the
// delegate once Finalize has released it.
#pragma once

#include <mutex>

#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XAutoRegBandwidthConsumer : public TFinalizableInterfacedObject, public IQ3XBandwidthConsumer {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XBandwidthConsumer)
  // Both required (assertions "bm", "d"); adds itself to the manager for
  // AType.
  TQ3XAutoRegBandwidthConsumer(Ptr<IQ3XBandwidthManager> ABandwidthManager,
                               Ptr<IQ3XBandwidthConsumer> ADelegate, TQ3XBandwidthDirection AType);
  // The inherited step, then Unregister.
  void Finalize() override;
  // Forwarded while the delegate is set; AConsumedBps untouched otherwise.
  void UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth, uint32_t& AConsumedBps) override;

 protected:
  // Releases the delegate and leaves the manager.
  virtual void Unregister();

 private:
  std::mutex FLock;
  Ptr<IQ3XBandwidthManager> FBandwidthManager;
  Ptr<IQ3XBandwidthConsumer> FDelegate;
};

}  // namespace q3x
