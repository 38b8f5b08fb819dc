/*
 * Opens the screen-cast library at run time, fills one process-wide function table from it and
 * records which object owns the running cast. LoadPWCastLibrary has to return true before a
 * function is called through PWCast, which hands out the table without a check. Binding and
 * ownership have separate locks, so an owner query does not wait for a library load.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLibQztPWCast.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace q3x {

namespace {

std::mutex GPWCastBindLock;
std::atomic<bool> GPWCastBound{false};
TQ3XPWCastFunctions GPWCastFunctions;
std::mutex GPWCastOwnerLock;
const void* GPWCastOwner = nullptr;

template <typename TFunc>
bool ResolvePWCast(void* ALibrary, const char* AName, TFunc& AFunc) {
  AFunc = reinterpret_cast<TFunc>(dlsym(ALibrary, AName));
  return AFunc != nullptr;
}

}  // namespace

bool LoadPWCastLibrary(const std::string& APath) {
  std::lock_guard g(GPWCastBindLock);
  // The first successful bind wins: a later call returns here whatever path it gives.
  if (GPWCastBound.load()) return true;
  const std::string name = APath.empty() ? std::string(cPWCastLibraryName) : APath;
  // Never closed: a bound library stays until the program ends, and a
  // library that lacked a function stays opened as the loader keeps it.
  void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  TQ3XPWCastFunctions& f = GPWCastFunctions;
  bool all = true;
  // In this order, each tried also after one has failed.
  all &= ResolvePWCast(library, "SetImageNotifyCallBack", f.SetImageNotifyCallBack);
  all &= ResolvePWCast(library, "StartScreenCast", f.StartScreenCast);
  all &= ResolvePWCast(library, "StopScreenCast", f.StopScreenCast);
  all &= ResolvePWCast(library, "GetScreenCastState", f.GetScreenCastState);
  all &= ResolvePWCast(library, "GetNextFrame", f.GetNextFrame);
  all &= ResolvePWCast(library, "GetNextFrameSize", f.GetNextFrameSize);
  all &= ResolvePWCast(library, "SetLogCallBack", f.SetLogCallBack);
  all &= ResolvePWCast(library, "SetStateChangeCallBack", f.SetStateChangeCallBack);
  all &= ResolvePWCast(library, "SetLoopCallBack", f.SetLoopCallBack);
  all &= ResolvePWCast(library, "SetLogLevel", f.SetLogLevel);
  all &= ResolvePWCast(library, "GetLastPWCastError", f.GetLastPWCastError);
  // One missing function voids the whole attempt: the table is emptied, and the flag stays false
  // so that a later call tries again.
  if (!all) {
    GPWCastFunctions = {};
    return false;
  }
  // Set last, so that a thread that reads true finds the table filled.
  GPWCastBound = true;
  return true;
}

bool IsPWCastLibraryLoaded() { return GPWCastBound.load(); }

const TQ3XPWCastFunctions& PWCast() { return GPWCastFunctions; }

void SetPWCastOwner(const void* AOwner) {
  std::lock_guard g(GPWCastOwnerLock);
  GPWCastOwner = AOwner;
}

bool IsPWCastOwner(const void* AOwner) {
  std::lock_guard g(GPWCastOwnerLock);
  return AOwner != nullptr && GPWCastOwner == AOwner;
}

bool ReleasePWCastOwner(const void* AOwner) {
  std::lock_guard g(GPWCastOwnerLock);
  // Comparing and clearing under one lock lets just one of two concurrent releases return true.
  // Null is refused because it stands for no owner.
  if (AOwner == nullptr || GPWCastOwner != AOwner) return false;
  GPWCastOwner = nullptr;
  return true;
}

}  // namespace q3x
