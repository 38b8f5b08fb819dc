// Text and byte helpers of the URI class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace q3x {

// The text before the first ADelimiter; AInput keeps what follows it, or
// becomes empty when the delimiter is absent (then the whole text is
// answered).
std::string Fetch(std::string& AInput, std::string_view ADelimiter);
// The 1-based position of the last ASub in AText that starts at or before
// AFrom (1-based; 0 or less: search from the end), ignoring ASCII letter
// case; 0 when absent.
int RPos(std::string_view ASub, std::string_view AText, int AFrom = 0);
void AppendByte(std::vector<uint8_t>& ABytes, uint8_t AByte);
// Appends ACount bytes of ASource from AIndex; the range must lie inside
// ASource (assertion).
void AppendBytes(std::vector<uint8_t>& ABytes, const std::vector<uint8_t>& ASource, int AIndex, int ACount);

}  // namespace q3x
