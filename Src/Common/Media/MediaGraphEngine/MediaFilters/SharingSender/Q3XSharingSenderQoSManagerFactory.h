// The sharing sender's upload bandwidth consumer belongs to the client's
// sharing sender scene: the client registers its factory at start-up and
// the sender asks it for one consumer per document-style graph.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XSharingSenderQoSManagerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingSenderQoSManagerFactory, IInterface, "{8AA94CFA-05E7-4A36-8D77-887921A16F40}")
  // The consumer that steers AEncoder's bitrate, registered with
  // ABandwidthManager for the upload until the owner finalizes it;
  // AFixedBitrateKb is the screen-sharing setting "MaxBitrateKb".
  virtual IInterfacePtr CreateQoSManager(const Ptr<IQ3XVP8EncoderMediaFilter>& AEncoder,
                                         const Ptr<IQ3XBandwidthManager>& ABandwidthManager,
                                         int32_t AFixedBitrateKb) = 0;
};

// Installs the process-wide factory (nil uninstalls).
void SetSharingSenderQoSManagerFactory(const Ptr<IQ3XSharingSenderQoSManagerFactory>& AFactory);
// The factory, or nil while none is installed.
IQ3XSharingSenderQoSManagerFactory* GetSharingSenderQoSManagerFactory();

}  // namespace q3x
