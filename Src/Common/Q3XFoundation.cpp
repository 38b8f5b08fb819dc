#include "Common/Q3XFoundation.h"

#include <unistd.h>

#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronoTrigger.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x {

void FoundationInitialize(int /*argc*/, char** /*argv*/) {
  // The do-nothing log and bug-report hooks, before any unit logs.
  SetLogHook(nullptr);
  SetBugReportHook(nullptr);
  // The assertion handler.
  InstallAssertionHandler();
  // The queue into the main thread, before anything hands work to it.
  AttachMainThreadQueue();
  // The weak-reference factory.
  SetWeakRefFactory(Make<TQ3XWeakRefFactory>());
  // Interface descriptions that later lookups by GUID need.
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XLockable>("Q3XLockable"));
  // The scheduler thread.
  StartSchedulerThread();
  // The named pools "Default", "Webservice" and "AsyncFilter", each with
  // twice the number of online processors.
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  SetThreadPoolResolver(NamedThreadPoolResolver(2 * static_cast<int>(cpus > 0 ? cpus : 1)));
}

void FoundationFinalize() {
  // The pools, terminated by their module, then released.
  TerminateThreadPools();
  SetThreadPoolResolver(nullptr);
  StopSchedulerThread();
  SetWeakRefFactory(nullptr);
  DetachMainThreadQueue();
  SetLogHook(nullptr);
}

}  // namespace q3x
