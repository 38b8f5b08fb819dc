// The page set the scenes of one stage share. Its operations belong to the
// scene widgets; the stage only stores the reference.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XPageSet : virtual IInterface {
  Q3X_INTERFACE(IQ3XPageSet, IInterface, "{F3B8A2C7-1D5E-4E94-A6C3-9B2D7F1E4A85}")
};

}  // namespace q3x
