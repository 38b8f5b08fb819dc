// The network client factory over the creator registry.
#pragma once

#include "Packages/Network/Core/Client/Q3XNetworkClient.h"

namespace q3x {

class TQ3XNetworkClientFactory : public TInterfacedObject, public IQ3XNetworkClientFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientFactory)
  // "Internal error: no support for network layer %s" when no creator is
  // registered, "Internal error: Creator for network layer %s did not
  // return a result !" when it returns nothing (both EQ3XException).
  Ptr<IQ3XNetworkClient> CreateNetworkClientFactory(TQ3XNetworkLayer ANetworkLayer) override;
};

}  // namespace q3x
