#include "Common/Q3XFoundation.h"

#include "Packages/DI/DIComponentManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XIoC.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x {

void FoundationInitialize(int argc, char** argv) {
  // The do-nothing log and bug-report hooks, before any unit logs.
  SetLogHook(nullptr);
  SetBugReportHook(nullptr);
  // The assertion handler.
  InstallAssertionHandler();
  // The weak-reference factory.
  SetWeakRefFactory(Make<TQ3XWeakRefFactory>());
  // The root container and its facade, before anything binds or resolves.
  InitializeDIComponentManager();
  // Interface descriptions that later lookups by GUID need.
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XLockable>("Q3XLockable"));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XProperties>("Q3XProperties"));
  // The program paths (and the replacement of the user config.ini).
  TQ3XPathManager::ClassCreate(argc, argv);
}

void FoundationFinalize() {
  TQ3XPathManager::ClassDestroy();
  // The IoC manager (created on first use, after the container) drops its
  // injecters, then the root container releases its singletons.
  FinalizeIoCManager();
  FinalizeDIComponentManager();
  SetWeakRefFactory(nullptr);
  SetLogHook(nullptr);
}

}  // namespace q3x
