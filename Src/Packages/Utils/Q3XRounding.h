// Rounding of computed amounts to whole numbers: to the nearest integer,
// halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 562.5 -> 562), as the
// media and bandwidth figures of the program are defined.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace q3x {

// AValue to the nearest integer, halves to even, whatever rounding mode
// the thread has been left in.
inline int64_t RoundHalfEven(long double AValue) {
  const int mode = std::fegetround();
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const long double r = std::nearbyintl(AValue);
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return static_cast<int64_t>(r);
}

}  // namespace q3x
