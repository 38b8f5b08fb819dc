// The application context the recording helper's factory reads, for tests:
// the signed-in user's connect infos on the management server at ABase,
// proxy settings that name no proxy, and the user's features with
// "Gateway_REC" set to AGatewayRec.
#pragma once

#include <string>

#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::test {

class TFixedProxyRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, TFixedProxyRetriever>();
  }
};

inline Ptr<IQ3XApplicationContext> RecordHelperContext(const std::string& ABase,
                                                       const std::string& AGatewayRec) {
  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetLogin("demo@vexlo.invalid");
  infos->SetPassword(TQ3XSecureString("demo"));
  infos->SetQMDSAddress(ABase);
  auto features = Make<TQ3XUserFeaturesManager>(false);
  IQ3XStrStrMapPtr map = NewUStrUStrMap();
  map->AddOrSetValue("Gateway_REC", AGatewayRec);
  features->SetFeatures(map);
  auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  context->AddContextObject(cCtxConnectInfos, IInterfacePtr(infos));
  context->AddContextObject(
      cCtxProxySettingsRetrieverFactory,
      IInterfacePtr(MakeAs<IQ3XProxySettingsRetrieverFactory, TFixedProxyRetrieverFactory>()));
  context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(CreateProxySettingsCache()));
  context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
  return context;
}

}  // namespace q3x::test
