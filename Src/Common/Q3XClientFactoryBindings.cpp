#include "Common/Q3XClientFactoryBindings.h"

#include "Common/Q3XCommonFactoryBindings.h"
#include "Packages/DI/DIComponentManager.h"

namespace q3x {

void InitializeClientFactoryBindings() {
  TGDIComponentManager::GetFactory()->SetFactoryStrategy(TDIInjectionStrategy::Explicit);
  InitializeCommonFactoryBindings();
}

}  // namespace q3x
