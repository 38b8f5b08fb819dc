// The pointer utilities' contract, which no part of the program uses yet.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XCursorUtil : virtual IInterface {
  Q3X_INTERFACE(IQ3XCursorUtil, IInterface, "{A90C4E62-7B15-4D3A-8F2E-C6D1B05E97A4}")
};

}  // namespace q3x
