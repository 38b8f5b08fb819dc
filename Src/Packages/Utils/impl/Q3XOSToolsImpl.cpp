#include "Packages/Utils/impl/Q3XOSToolsImpl.h"

#include <unistd.h>

#include <mutex>

#include "Packages/DI/DIComponentManager.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XObserverListImpl.h"

namespace q3x {

namespace os_tools_detail {

// Guards the observer list together with the watcher's start and stop, so
// that counting the observers and starting or stopping the watcher is one
// step, and the cached tools.
std::mutex GOSToolsLock;
Ptr<IQ3XObserverList> GSysObservers;
Ptr<IQ3XOSTools> GOSTools;

IQ3XObserverList& SysObserversLocked() {
  if (!GSysObservers) GSysObservers = MakeAs<IQ3XObserverList, TQ3XObserverList>(false);
  return *GSysObservers;
}

}  // namespace os_tools_detail

std::string GetPlatformName() { return "Linux"; }

std::string TQ3XOSTools::PlatformName() { return GetPlatformName(); }

std::string TQ3XOSTools::GetSystemId() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return std::string(name);
}

void TQ3XOSTools::RegisterSysEvents(const Ptr<IQ3XObserver>& ASysObserver) {
  std::lock_guard g(os_tools_detail::GOSToolsLock);
  IQ3XObserverList& list = os_tools_detail::SysObserversLocked();
  list.Add(ASysObserver);
  if (list.Count() == 1) LogHook()->LogDebug(this, "RegisterSysEvents Observer");
}

void TQ3XOSTools::UnRegisterSysEvents(const Ptr<IQ3XObserver>& ASysObserver) {
  std::lock_guard g(os_tools_detail::GOSToolsLock);
  IQ3XObserverList& list = os_tools_detail::SysObserversLocked();
  // The watcher stops when this removal empties the list (not on a removal
  // of an observer that was never registered).
  const bool wasLast = list.Count() == 1;
  list.Remove(ASysObserver);
  if (wasLast && list.Count() == 0) LogHook()->LogDebug(this, "UnRegisterSysEvents Observer");
}

Ptr<IQ3XOSTools> GetOSTools() {
  std::lock_guard g(os_tools_detail::GOSToolsLock);
  Ptr<IQ3XOSTools>& tools = os_tools_detail::GOSTools;
  if (!tools) tools = TGDIComponentManager::Resolve<IQ3XOSTools>();
  return tools;
}

void FinalizeOSTools() {
  std::lock_guard g(os_tools_detail::GOSToolsLock);
  os_tools_detail::GSysObservers = nullptr;
  os_tools_detail::GOSTools = nullptr;
}

}  // namespace q3x
