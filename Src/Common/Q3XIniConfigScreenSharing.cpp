#include "Common/Q3XIniConfigScreenSharing.h"

namespace q3x::IniConfigScreenSharing {

int32_t ConvertConfigMaxBitrateToInternal(int32_t AValue) {
  if (AValue <= 0) return -1;
  // v / 1.28 is v * 25 / 32, exactly, in integers.
  return static_cast<int32_t>(static_cast<int64_t>(AValue) * 25 / 32);
}

}  // namespace q3x::IniConfigScreenSharing
