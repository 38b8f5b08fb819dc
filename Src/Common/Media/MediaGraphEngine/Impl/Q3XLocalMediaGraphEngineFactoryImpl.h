// Media graph engines for graphs that never leave the process (camera
// previews, the splash screen's logo): no remote stream servers, a remote
// list that publishes nothing, and no filter registered in advance; each
// user registers the few factories it needs on the engine's generic factory.
#pragma once

#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"

namespace q3x {

class TQ3XLocalMediaGraphEngineFactory : public TInterfacedObject, public IQ3XMediaGraphEngineFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaGraphEngineFactory)
  Ptr<IQ3XMediaGraphEngine> CreateMediaGraphEngine() override;
};

// One new local engine.
Ptr<IQ3XMediaGraphEngine> CreateLocalMediaGraphEngine();

// The engine's generic factory, on which its users register their filters.
Ptr<IQ3XPluggableGenericFilterFactory> PluggableFilterFactoryOf(const Ptr<IQ3XMediaGraphEngine>& AEngine);

}  // namespace q3x
