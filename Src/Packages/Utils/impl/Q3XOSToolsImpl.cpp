#include "Packages/Utils/impl/Q3XOSToolsImpl.h"

#include <unistd.h>

#include <mutex>

#include "Packages/DI/DIComponentManager.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XObserverListImpl.h"

namespace q3x {

namespace os_tools_detail {

// Guards the observer list together with the watcher's start and stop, so
// that counting the observers and starting or stopping the watcher is one
// step, and the cached tools. Stopping the watcher on the main thread runs
// queued entries while it waits for the watcher's thread; an entry that tells
// the observers or registers one takes the lock again on the same thread.
std::recursive_mutex GOSToolsLock;
Ptr<IQ3XObserverList> GSysObservers;
Ptr<IQ3XOSTools> GOSTools;

IQ3XObserverList& SysObserversLocked() {
  if (!GSysObservers) GSysObservers = MakeAs<IQ3XObserverList, TQ3XObserverList>(false);
  return *GSysObservers;
}

// Tells every system-event observer, on the main thread.
void NotifySysObservers(TQ3XSystemEventType AType) {
  Ptr<IQ3XObserverList> list;
  {
    std::lock_guard g(GOSToolsLock);
    list = GSysObservers;
  }
  if (list) list->Update(MakeAs<IInterface, TQ3XSystemEventParam>(AType));
}

// The sleep watcher's callback (on the watcher's thread): 1 about to sleep,
// 0 woken. The observers are told on the main thread, in order.
void BroadcastSystemEvent(int32_t ASleeping) {
  if (ASleeping != 0 && ASleeping != 1) return;
  const TQ3XSystemEventType type = ASleeping == 1 ? stSuspend : stResume;
  LogHook()->LogDebug(
      nullptr, type == stSuspend ? "Broadcast SystemEvent stSuspend" : "Broadcast SystemEvent stResume");
  ForceQueue([type] { NotifySysObservers(type); });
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
  if (list.Count() != 1) return;
  LogHook()->LogDebug(this, "RegisterSysEvents Observer");
  // Without a system bus or login manager the observers stay registered and
  // simply hear nothing.
  if (const int32_t rc = SleepWatcherStart(&os_tools_detail::BroadcastSystemEvent); rc != 0)
    LogHook()->LogWarning(this, "SleepWatcherStart failed with code %d", {rc});
}

void TQ3XOSTools::UnRegisterSysEvents(const Ptr<IQ3XObserver>& ASysObserver) {
  std::lock_guard g(os_tools_detail::GOSToolsLock);
  IQ3XObserverList& list = os_tools_detail::SysObserversLocked();
  // The watcher stops when this removal empties the list (not on a removal
  // of an observer that was never registered).
  const bool wasLast = list.Count() == 1;
  list.Remove(ASysObserver);
  if (wasLast && list.Count() == 0) {
    LogHook()->LogDebug(this, "UnRegisterSysEvents Observer");
    SleepWatcherStop();
  }
}

Ptr<IQ3XOSTools> GetOSTools() {
  std::lock_guard g(os_tools_detail::GOSToolsLock);
  Ptr<IQ3XOSTools>& tools = os_tools_detail::GOSTools;
  if (!tools) tools = TGDIComponentManager::Resolve<IQ3XOSTools>();
  return tools;
}

void FinalizeOSTools() {
  std::lock_guard g(os_tools_detail::GOSToolsLock);
  SleepWatcherStop();
  os_tools_detail::GSysObservers = nullptr;
  os_tools_detail::GOSTools = nullptr;
}

}  // namespace q3x
