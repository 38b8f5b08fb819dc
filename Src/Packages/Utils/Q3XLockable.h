// A re-entrant lock as an interface.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XLockable : virtual IInterface {
  Q3X_INTERFACE(IQ3XLockable, IInterface, "{7C9F698B-9BA1-4FD9-A99E-B6FA168E18F6}")
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Holds a lockable for a scope, without the allocation of AutoLock.
class TQ3XLockGuard {
 public:
  explicit TQ3XLockGuard(IQ3XLockable* ALock) : FLock(ALock) { FLock->Lock(); }
  ~TQ3XLockGuard() { FLock->Unlock(); }
  TQ3XLockGuard(const TQ3XLockGuard&) = delete;
  TQ3XLockGuard& operator=(const TQ3XLockGuard&) = delete;

 private:
  IQ3XLockable* FLock;
};

}  // namespace q3x
