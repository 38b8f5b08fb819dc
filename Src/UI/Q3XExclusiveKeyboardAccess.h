// A control that, while focused and answering true, gets the keys of its
// window before the window's own key handling.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XExclusiveKeyboardAccess : virtual IInterface {
  Q3X_INTERFACE(IQ3XExclusiveKeyboardAccess, IInterface, "{3E9A5C72-4D1B-4F86-B2E7-9A6C1D8F4B35}")
  virtual bool HasExclusiveKeyboardAccess() = 0;
};

}  // namespace q3x
