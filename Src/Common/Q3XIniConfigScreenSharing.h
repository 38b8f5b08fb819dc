// The converter of the [Screen sharing] bit rate of config.ini.
#pragma once

#include <cstdint>

namespace q3x::IniConfigScreenSharing {

// The bit rate the user typed, in the sender's unit: -1 (no limit) for 0 or
// less, else the whole part of the value divided by 1.28 (1280 gives 1000).
int32_t ConvertConfigMaxBitrateToInternal(int32_t AValue);

}  // namespace q3x::IniConfigScreenSharing
