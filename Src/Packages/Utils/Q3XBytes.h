// Conversions between byte arrays, 8-bit strings and the UTF-16 form of
// texts. Every result is a new copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

using TBytes = std::vector<uint8_t>;

// The bytes of an 8-bit string.
TBytes AnsiToBytes(const RawByteString& AValue);
// An 8-bit string with the bytes of a byte array (no conversion); the two
// names do the same.
RawByteString BytesToAnsi(const TBytes& AValue);
RawByteString BytesToAnsiString(const TBytes& AValue);

// The UTF-16 code units of a text, 2 bytes each, little-endian.
TBytes StringToRawBytes(std::string_view AValue);
// The text whose UTF-16 code units are read from the bytes, 2 bytes each,
// little-endian; an odd last byte is ignored, an unpaired surrogate becomes
// U+FFFD.
std::string RawBytesToString(const TBytes& AValue);

}  // namespace q3x
