// A re-entrant lock as an interface.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XLockable : virtual IInterface {
  Q3X_INTERFACE(IQ3XLockable, IInterface, "{7C9F698B-9BA1-4FD9-A99E-B6FA168E18F6}")
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

}  // namespace q3x
