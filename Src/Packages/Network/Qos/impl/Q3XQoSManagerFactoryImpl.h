#pragma once

#include "Packages/Network/Qos/Q3XQoSManagerFactory.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerImpl.h"
#include "Packages/Utils/Q3XCadencer.h"

namespace q3x {

// A QoS manager on the exchanger and clock given, with new estimators
// (5000 ms windows), a new diagnosis (histories, comparators of 5 pairs)
// and the listener list and bandwidth manager given (new ones when nil):
// the factory's assembly before the exchanger is wired back and the
// listeners are added.
Ptr<TQ3XQoSManager> AssembleQoSManager(const Ptr<IQ3XNetworkInformationExchanger>& AExchanger,
                                       const Ptr<IQ3XMulticastCadencer>& AClock,
                                       Ptr<IQ3XQoSAwareList> AQoSAwareList = nullptr,
                                       Ptr<IQ3XBandwidthManager> ABandwidthManager = nullptr);

class TQ3XQoSManagerFactory : public TInterfacedObject, public IQ3XQoSManagerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSManagerFactory)
  // Starts the QoS clock; it ticks whether or not a listener is there.
  TQ3XQoSManagerFactory();
  // Stops the clock.
  ~TQ3XQoSManagerFactory() override;
  Ptr<IQ3XNetworkMonitor> CreateQoSManager(const Ptr<IQ3XCommEndPointFactory>& ACommEndPointFactory,
                                           bool AServerSide, const std::string& ALogin) override;

 private:
  Ptr<IQ3XMulticastCadencerController> FMulticastCadencer;
};

}  // namespace q3x
