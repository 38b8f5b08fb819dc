// The sample counters a filter keeps for its owner.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XMediaFilterStat : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterStat, IInterface, "{3F0D8C61-7B2E-4A95-8E14-C5A9D27B6F03}")
  // The samples received and dropped since the last call; both restart at 0.
  virtual void GetReceivedSamplesStat(int32_t& ANbSampleReceived, int32_t& ANbSampleDropped) = 0;
};

}  // namespace q3x
