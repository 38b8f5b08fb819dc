#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"

#include <cmath>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

namespace {

// The consumers of a list as they stand, entries added twice kept twice.
std::vector<Ptr<IQ3XBandwidthConsumer>> ConsumersOf(const Ptr<IQ3XInterfaceList>& AList) {
  std::vector<Ptr<IQ3XBandwidthConsumer>> out;
  AList->Lock();
  try {
    const int32_t n = AList->GetCount();
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      if (Ptr<IQ3XBandwidthConsumer> c = Query<IQ3XBandwidthConsumer>(AList->Get(i)))
        out.push_back(std::move(c));
  } catch (...) {
    AList->UnLock();
    throw;
  }
  AList->UnLock();
  return out;
}

}  // namespace

TQ3XBandwidthManager::TQ3XBandwidthManager()
    : FUpConsumers(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()),
      FDownConsumers(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()) {}

void TQ3XBandwidthManager::Add(const Ptr<IQ3XBandwidthConsumer>& ABwConsumer, TQ3XBandwidthDirection AType) {
  const IInterfacePtr item(ABwConsumer);
  switch (AType) {
    case bwUpload:
      FUpConsumers->Insert(FUpConsumers->GetCount(), item);
      return;
    case bwDownload:
      FDownConsumers->Insert(FDownConsumers->GetCount(), item);
      return;
  }
  Q3X_ASSERT(false, "unknown type");
}

void TQ3XBandwidthManager::Remove(const Ptr<IQ3XBandwidthConsumer>& ABwConsumer) {
  const IInterfacePtr item(ABwConsumer);
  FUpConsumers->Remove(item);
  FDownConsumers->Remove(item);
}

uint32_t TQ3XBandwidthManager::GetMaxBw(TQ3XBandwidthDirection AType) {
  return AType == bwUpload ? FMaxUpBw.load() : FMaxDownBw.load();
}

void TQ3XBandwidthManager::SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) {
  (AType == bwUpload ? FMaxUpBw : FMaxDownBw) = ABw;
}

uint32_t TQ3XBandwidthManager::RemainingAfterReserve(uint32_t ACapacity, TNetworkState AState) {
  const float reserve = AState == nsBad ? 0.25f : AState == nsMedium ? 0.15f : 0.0f;
  // Extended precision from the single-precision reserve: 0.15f leaves
  // 84999.9994 of 100000, which rounds to 85000.
  const long double remaining = (1.0L - static_cast<long double>(reserve)) * ACapacity;
  return static_cast<uint32_t>(std::nearbyintl(remaining));
}

void TQ3XBandwidthManager::ShareOut(const Ptr<IQ3XInterfaceList>& AList,
                                    const TQ3XNetworkFlowAnalysis& AAnalysis, uint32_t ACap) {
  const std::vector<Ptr<IQ3XBandwidthConsumer>> round = ConsumersOf(AList);
  if (round.empty()) return;
  uint32_t capacity = AAnalysis.Max;
  if (ACap != 0 && ACap < capacity) capacity = ACap;
  uint32_t remaining = RemainingAfterReserve(capacity, AAnalysis.State);
  const size_t n = round.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t offered = remaining / static_cast<uint32_t>(n - i);
    uint32_t consumed = 0;
    round[i]->UpdateConsumedBandwidth(TQ3XNetworkFlowAnalysis::Create(offered, AAnalysis.State), consumed);
    if (consumed > 0) remaining = consumed >= remaining ? 0 : remaining - consumed;
  }
}

void TQ3XBandwidthManager::HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                            const TQ3XNetworkFlowAnalysis& ADownload, int32_t, int32_t) {
  ShareOut(FUpConsumers, AUpload, FMaxUpBw);
  ShareOut(FDownConsumers, ADownload, FMaxDownBw);
}

}  // namespace q3x
