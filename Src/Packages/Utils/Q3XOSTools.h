// The program's one interface to the operating system: platform name, host
// name, system suspend and resume notifications, and a few desktop
// questions that have a fixed answer on Linux.
//
//   std::string host = GetOSTools()->GetSystemId();
//
// GetOSTools resolves IQ3XOSTools from the root container on first use and
// keeps that instance until the foundation shuts down.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

enum TQ3XSystemEventType : uint8_t { stSuspend = 0, stResume = 1, stLock = 2 };

// The subject of a system-event notification.
struct IQ3XSystemEventParam : virtual IInterface {
  Q3X_INTERFACE(IQ3XSystemEventParam, IInterface, "{0DB2123D-40F4-4FF7-AD5C-42A3D7D4D8B5}")
  virtual TQ3XSystemEventType GetSystemEventType() = 0;
};

struct IQ3XOSTools : virtual IInterface {
  Q3X_INTERFACE(IQ3XOSTools, IInterface, "{FF1190C6-B82C-46B4-8574-3EF7492984B3}")
  virtual std::string PlatformName() = 0;
  // The host name; empty when it cannot be read.
  virtual std::string GetSystemId() = 0;
  // Observers are told Update with an IQ3XSystemEventParam when the system
  // is about to sleep and when it has woken.
  virtual void RegisterSysEvents(const Ptr<IQ3XObserver>& ASysObserver) = 0;
  virtual void UnRegisterSysEvents(const Ptr<IQ3XObserver>& ASysObserver) = 0;
  virtual void EnableKeepScreenOn() = 0;
  virtual void DisableKeepScreenOn() = 0;
  virtual bool IsCapsLockOn() = 0;
  virtual bool TouchScreenEnabled() = 0;
  virtual void GetStandardOutputs(uint64_t& AStandardOutput, uint64_t& AStandardError) = 0;
  virtual uint64_t GetStandardInput() = 0;
};

// The process-wide tools, resolved from the root container on first use.
Ptr<IQ3XOSTools> GetOSTools();
// "Linux", for callers that hold no tools instance.
std::string GetPlatformName();

// Foundation shutdown: drops the cached tools and the system-event observers
// (and stops the sleep watcher if it still runs).
void FinalizeOSTools();

}  // namespace q3x
