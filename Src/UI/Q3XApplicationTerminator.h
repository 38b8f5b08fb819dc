// The orderly quit of the program.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XApplicationTerminator : virtual IInterface {
  Q3X_INTERFACE(IQ3XApplicationTerminator, IInterface, "{D4A8F2C6-1E7B-4B93-9F5D-6C2A8E4B1D37}")
  virtual void Terminate() = 0;
};

}  // namespace q3x
