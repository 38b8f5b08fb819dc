// Byte-order reversal: turns a little-endian value into a big-endian one and
// back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace q3x {

struct TQ3XSwap {
  // Reverses Size bytes in place, first with last, moving inward.
  static void ReverseBytes(void* Buffer, size_t Size) noexcept {
    auto* b = static_cast<uint8_t*>(Buffer);
    for (size_t i = 0, j = Size; i + 1 < j; ++i, --j) std::swap(b[i], b[j - 1]);
  }
};

}  // namespace q3x
