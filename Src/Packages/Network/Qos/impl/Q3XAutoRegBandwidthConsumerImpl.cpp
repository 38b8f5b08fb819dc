#include "Packages/Network/Qos/Q3XAutoRegBandwidthConsumer.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAutoRegBandwidthConsumer::TQ3XAutoRegBandwidthConsumer(Ptr<IQ3XBandwidthManager> ABandwidthManager,
                                                           Ptr<IQ3XBandwidthConsumer> ADelegate,
                                                           TQ3XBandwidthDirection AType)
    : FBandwidthManager(std::move(ABandwidthManager)), FDelegate(std::move(ADelegate)) {
  Q3X_ASSERT(FBandwidthManager != nullptr, "bm");
  Q3X_ASSERT(FDelegate != nullptr, "d");
  FBandwidthManager->Add(Ptr<IQ3XBandwidthConsumer>(static_cast<IQ3XBandwidthConsumer*>(this)), AType);
}

void TQ3XAutoRegBandwidthConsumer::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  Unregister();
}

void TQ3XAutoRegBandwidthConsumer::Unregister() {
  Ptr<IQ3XBandwidthManager> manager;
  Ptr<IQ3XBandwidthConsumer> consumer;
  {
    std::lock_guard g(FLock);
    consumer = std::move(FDelegate);
    FDelegate = nullptr;
    manager = std::move(FBandwidthManager);
    FBandwidthManager = nullptr;
  }
  // Outside the lock: a manager that holds its own lock through a round
  // cannot then wait on ours.
  if (manager) manager->Remove(Ptr<IQ3XBandwidthConsumer>(static_cast<IQ3XBandwidthConsumer*>(this)));
}

void TQ3XAutoRegBandwidthConsumer::UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth,
                                                           uint32_t& AConsumedBps) {
  std::lock_guard g(FLock);
  if (FDelegate) FDelegate->UpdateConsumedBandwidth(ABandwidth, AConsumedBps);
}

}  // namespace q3x
