#include "Packages/Network/Core/Client/impl/Q3XNetworkClientFactoryImpl.h"

#include <array>
#include <atomic>

#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

namespace {
std::array<std::atomic<TQ3XNetworkClientCreator>, cNetworkLayerCount> GNetworkClientCreators{};

bool KnownLayer(TQ3XNetworkLayer ALayer) { return static_cast<int>(ALayer) < cNetworkLayerCount; }
}  // namespace

std::string NetworkLayerName(TQ3XNetworkLayer ALayer) {
  static constexpr const char* kNames[cNetworkLayerCount] = {"nlAuto", "nlHTTP1", "nlWebSocket",
                                                             "nlQuic", "nlTCP",   "nlMux"};
  return KnownLayer(ALayer) ? kNames[static_cast<int>(ALayer)] : std::to_string(static_cast<int>(ALayer));
}

void RegisterNetworkClientCreator(TQ3XNetworkLayer ALayer, TQ3XNetworkClientCreator ACreator) {
  if (KnownLayer(ALayer))
    GNetworkClientCreators[static_cast<size_t>(ALayer)].store(ACreator, std::memory_order_release);
}

TQ3XNetworkClientCreator GetNetworkClientCreator(TQ3XNetworkLayer ALayer) {
  return KnownLayer(ALayer)
             ? GNetworkClientCreators[static_cast<size_t>(ALayer)].load(std::memory_order_acquire)
             : nullptr;
}

void InitializeNetworkClientUnit() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XNetworkClient>("Q3XNetworkClient"));
}

Ptr<IQ3XNetworkClient> TQ3XNetworkClientFactory::CreateNetworkClientFactory(TQ3XNetworkLayer ANetworkLayer) {
  const TQ3XNetworkClientCreator creator = GetNetworkClientCreator(ANetworkLayer);
  if (!creator)
    throw EQ3XException("Internal error: no support for network layer %s", {NetworkLayerName(ANetworkLayer)});
  Ptr<IQ3XNetworkClient> client = creator();
  if (!client)
    throw EQ3XException("Internal error: Creator for network layer %s did not return a result !",
                        {NetworkLayerName(ANetworkLayer)});
  return client;
}

}  // namespace q3x
