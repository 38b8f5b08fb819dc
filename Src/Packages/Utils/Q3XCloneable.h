// The cloning contract of value objects.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XCloneable : virtual IInterface {
  Q3X_INTERFACE(IQ3XCloneable, IInterface, "{1DBB6F71-911E-4D44-87DA-08C84F000780}")
  // A new, independent object; the caller asks it for the interface it needs.
  virtual IInterfacePtr Clone() = 0;
};

}  // namespace q3x
