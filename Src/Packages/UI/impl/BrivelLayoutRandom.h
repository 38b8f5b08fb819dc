// The clock and the uniform pseudo-random numbers of the layout managers:
// one generator shared by the process, re-seeded from the clock by every
// Brivel and grid manager that is made, and a monotonic millisecond tick.
#pragma once

#include <cstdint>
#include <functional>

#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

// Milliseconds of a monotonic clock; differences are taken as unsigned
// 32-bit numbers, so the counter may wrap.
using TBrivelTickCounter = std::function<uint32_t()>;
// Uniform numbers in [0, 1).
using TBrivelUniformSource = std::function<double()>;

void ReseedBrivelRandom();
double BrivelRandom();
uint32_t BrivelTickCount();

// An area the managers lay out in: both dimensions finite and above 0.
// Anything else (a dimension of 0, a negative or not-a-number one) leaves
// the elements as they are.
bool IsLayoutArea(const TPointF& AEnvSize);

}  // namespace q3x
