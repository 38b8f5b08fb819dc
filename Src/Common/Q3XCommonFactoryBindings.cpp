#include "Common/Q3XCommonFactoryBindings.h"

#include <unistd.h>

#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"

namespace q3x {

namespace common_factory_bindings_detail {

// The user and master config.ini paths as they stand when the engine is
// first resolved (the command line may have replaced the user path).
IInterfacePtr CreateIniConfig(const std::string&, TDIOwner) {
  return IInterfacePtr(MakeAs<IQ3XIniConfig, TQ3XIniConfig>(TQ3XPathManager::UserConfigIniFile,
                                                            TQ3XPathManager::MasterConfigIniFile));
}

}  // namespace common_factory_bindings_detail

void InitializeCommonFactoryBindings() {
  using namespace common_factory_bindings_detail;
  TGDIComponentManager::Bind<IQ3XBus, TQ3XBusSimpleImpl>(TDIBindingScope::Singleton);
  // The named pools, each with twice the processors online when it is made.
  BindNamedThreadPools([] {
    const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    return 2 * static_cast<int>(cpus > 0 ? cpus : 1);
  });
  TGDIComponentManager::Bind<IQ3XOSTools, TQ3XOSTools>(TDIBindingScope::Transient);
  TGDIComponentManager::Bind<IQ3XOSUITools, TQ3XOSUITools>(TDIBindingScope::Transient);
  TGDIComponentManager::Bind<IQ3XIniConfig, TQ3XIniConfig>(TDIBindingScope::Singleton);
  TGDIComponentManager::DeclareFactoryFunction<TQ3XIniConfig>(&CreateIniConfig);
}

}  // namespace q3x
