#include "Packages/Utils/Q3XAutoLock.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAutoLock::TQ3XAutoLock(const Ptr<IQ3XLockable>& ALock) {
  Q3X_ASSERT(ALock, "l");
  FLock = ALock;
  FLock->Lock();
}

TQ3XAutoLock::~TQ3XAutoLock() {
  if (FLock) FLock->Unlock();
  FLock.reset();
}

IInterfacePtr AutoLock(const Ptr<IQ3XLockable>& ALock) { return IInterfacePtr(Make<TQ3XAutoLock>(ALock)); }

}  // namespace q3x
