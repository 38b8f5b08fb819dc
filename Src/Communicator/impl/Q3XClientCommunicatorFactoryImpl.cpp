#include "Communicator/Q3XClientCommunicatorFactory.h"

#include <strings.h>

#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Client/Src/impl/Q3XCommFrameworkClientFactoryImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XNetworkLayer NetworkLayerOfName(std::string_view AName) {
  struct TNamedLayer {
    std::string_view Name;
    TQ3XNetworkLayer Layer;
  };
  static constexpr TNamedLayer layers[] = {
      {"quic", nlQuic}, {"http1", nlHTTP1}, {"websocket", nlWebSocket}, {"tcp", nlTCP}};
  for (const TNamedLayer& l : layers)
    if (AName.size() == l.Name.size() && strncasecmp(AName.data(), l.Name.data(), AName.size()) == 0)
      return l.Layer;
  return nlAuto;
}

TQ3XNetworkLayer SelectNetworkLayer(const Ptr<IQ3XApplicationContext>& AAppCtx) {
  std::string name;
  if (Ptr<IQ3XIniConfig> ini;
      Supports<IQ3XIniConfig>(AAppCtx->GetContextObjectIntf(cCtxIniConfig), ini) && ini->Network())
    name = ini->Network()->Layer;
  if (name.empty())
    if (Ptr<IQ3XUserFeaturesManager> features;
        Supports<IQ3XUserFeaturesManager>(AAppCtx->GetContextObjectIntf(cCtxFeaturesManager), features))
      name = features->GetFeatureOption("QsvNetworkLayer");
  return NetworkLayerOfName(name);
}

TQ3XClientCommunicatorFactory::TQ3XClientCommunicatorFactory(Ptr<IQ3XApplicationContext> AAppCtx)
    : FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FAppCtx != nullptr, "ac");
}

Ptr<IQ3XClientCommunicator> TQ3XClientCommunicatorFactory::CreateCommunicator() {
  const TQ3XNetworkLayer layer = SelectNetworkLayer(FAppCtx);
  Ptr<IQ3XClientCommunicator> communicator = CreateClientCommunicator(
      FAppCtx, layer, MakeAs<IQ3XCommFrameworkFactory, TQ3XCommFrameworkClientFactory>(FAppCtx), nullptr);
  communicator->SetBus(Query<IQ3XBus>(FAppCtx->GetContextObjectIntf(cCtxInternalAppBus)));
  return communicator;
}

}  // namespace q3x
