// TQ3XLockable: a re-entrant mutex as a counted object; and its finalizable
// form.
#pragma once

#include <mutex>

#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

class TQ3XLockable : public TInterfacedObject, public IQ3XLockable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLockable)
  void Lock() override { FLock.lock(); }
  void Unlock() override { FLock.unlock(); }

 protected:
  std::recursive_mutex FLock;
};

class TQ3XFinalizableLockable : public TQ3XFinalizableOf<TQ3XLockable> {};

}  // namespace q3x
