#include "Common/Media/MediaGraphEngine/Impl/Q3XLocalMediaGraphEngineFactoryImpl.h"

#include "Packages/MediaGraph/Q3XStreamClientLists.h"

namespace q3x {

Ptr<IQ3XMediaGraphEngine> TQ3XLocalMediaGraphEngineFactory::CreateMediaGraphEngine() {
  auto localServers = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  auto filters = Make<TQ3XGenericMediaFilterFactory>(localServers, nullptr);
  auto localList = MakeAs<IQ3XPublishedMediaFilterList, TQ3XPublishedMediaFilterListLocal>();
  auto connector = MakeAs<IQ3XMediaFilterConnector, TQ3XMediaFilterConnector>(localList);
  auto dummy = MakeAs<IQ3XPublishedMediaFilterList, TQ3XPublishedMediaFilterListDummy>();
  return MakeAs<IQ3XMediaGraphEngine, TQ3XMediaGraphEngine>(Ptr<IQ3XGenericMediaFilterFactory>(filters),
                                                            connector, localList, dummy);
}

Ptr<IQ3XMediaGraphEngine> CreateLocalMediaGraphEngine() {
  return Make<TQ3XLocalMediaGraphEngineFactory>()->CreateMediaGraphEngine();
}

Ptr<IQ3XPluggableGenericFilterFactory> PluggableFilterFactoryOf(const Ptr<IQ3XMediaGraphEngine>& AEngine) {
  const Ptr<IQ3XMediaFilterFactoryGetter> getter = Query<IQ3XMediaFilterFactoryGetter>(AEngine);
  return getter ? Query<IQ3XPluggableGenericFilterFactory>(getter->GetMediaFilterFactory()) : nullptr;
}

}  // namespace q3x
