#include "Packages/Utils/Q3XBus.h"

#include "Packages/DI/DIComponentManager.h"

namespace q3x {

Ptr<IQ3XBus> GetBus() { return TGDIComponentManager::Resolve<IQ3XBus>(); }

}  // namespace q3x
