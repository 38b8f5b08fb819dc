// The id the server gives each connected session.
#pragma once

#include <cstdint>
#include <vector>

namespace q3x {

using TQ3XSessionID = int32_t;
using TQ3XSessionIDArray = std::vector<TQ3XSessionID>;

}  // namespace q3x
