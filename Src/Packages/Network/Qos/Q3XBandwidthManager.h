// Bandwidth sharing of a connection: the components that send or receive
// media register as consumers of a direction and, at every QoS result, are
// offered in turn an equal share of what the network carries less a safety
// reserve; what one leaves unused goes to those after it. Bandwidths are
// bytes per second.
#pragma once

#include <cstdint>

#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

enum class TQ3XBandwidthDirection : uint8_t { bwUpload = 0, bwDownload = 1 };
using enum TQ3XBandwidthDirection;

struct IQ3XBandwidthConsumer : virtual IInterface {
  Q3X_INTERFACE(IQ3XBandwidthConsumer, IInterface, "{3F8D2B61-7C4E-4A19-9E05-B6A1D3C8F742}")
  // ABandwidth.Max is the share offered, ABandwidth.State the network's
  // state; the consumer writes into AConsumedBps (0 at the call) what it
  // will use.
  virtual void UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth, uint32_t& AConsumedBps) = 0;
};

struct IQ3XBandwidthManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XBandwidthManager, IInterface, "{A5C19E37-4B82-4D6F-8A30-2E7F9B1D5C64}")
  // Appends; a consumer added twice is served twice. Another direction
  // value fails the check "unknown type".
  virtual void Add(const Ptr<IQ3XBandwidthConsumer>& ABwConsumer, TQ3XBandwidthDirection AType) = 0;
  // Removes it from both directions.
  virtual void Remove(const Ptr<IQ3XBandwidthConsumer>& ABwConsumer) = 0;
  // The cap of a direction; 0 is none.
  virtual uint32_t GetMaxBw(TQ3XBandwidthDirection AType) = 0;
  // Takes effect at the next QoS result.
  virtual void SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) = 0;
};

}  // namespace q3x
