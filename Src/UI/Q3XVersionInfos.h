// A server's version infos. Their content belongs to the meeting session;
// the routing contract only passes them through.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XVersionInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XVersionInfos, IInterface, "{3E9A5C7B-D2F4-4B61-8A3E-7C5B1D9F2E46}")
};

}  // namespace q3x
