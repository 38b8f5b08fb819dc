// A scope guard over an IQ3XLockable: it locks when made and unlocks once,
// when its last reference goes.
#pragma once

#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

class TQ3XAutoLock final : public TInterfacedObject {
 public:
  explicit TQ3XAutoLock(const Ptr<IQ3XLockable>& ALock);
  ~TQ3XAutoLock() override;

 private:
  Ptr<IQ3XLockable> FLock;
};

// Hold the result for the scope to be guarded:
//   IInterfacePtr guard = AutoLock(lock);
[[nodiscard]] IInterfacePtr AutoLock(const Ptr<IQ3XLockable>& ALock);

}  // namespace q3x
