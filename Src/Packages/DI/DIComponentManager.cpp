#include "Packages/DI/DIComponentManager.h"

#include "Packages/DI/DIComponentFactory.h"

namespace q3x {

namespace {

Ptr<IDIComponentManager> GComponentManager;
// The facade's root reference: written at module start and end only.
Ptr<IDIComponentFactory> GRootFactory;

}  // namespace

TDIComponentManager::TDIComponentManager() : FFactory(Make<TDIComponentFactory>()) {}

Ptr<IDIComponentFactory> TGDIComponentManager::GetFactory() { return GRootFactory; }

void InitializeDIComponentManager() {
  GComponentManager = Make<TDIComponentManager>();
  GRootFactory = GComponentManager->GetFactory();
}

void FinalizeDIComponentManager() {
  GRootFactory = nullptr;
  GComponentManager = nullptr;
}

}  // namespace q3x
