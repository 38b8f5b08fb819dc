// A control carrying this marker becomes the drop target of every drag aimed
// at it or at any control inside it.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XDragDropBlackHole : virtual IInterface {
  Q3X_INTERFACE(IQ3XDragDropBlackHole, IInterface, "{6F1D3B8A-7E2C-4A59-9C3E-2D8B5A1F7C94}")
};

}  // namespace q3x
