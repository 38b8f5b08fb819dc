/*
 * Converts bytes to Base32 text and back, taking five bytes as eight symbols of five bits. Encode
 * pads a short last group with one "=" for each missing byte, and Decode reads the padding by the
 * same count to find the output size.
 */
#include <algorithm>
#include <cstdint>

#include "Client/Src/UI/Scene/Q3XBase32.h"

namespace q3x {

namespace {
constexpr std::string_view Base32Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Any character outside the alphabet, lower case included, counts as 0 like "A", so decoding never
// reports an error.
int Base32SymbolValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return 0;
}
}  // namespace

std::string TQ3XBase32::Encode(std::string_view inString) {
  std::string out;
  if (inString.empty()) return out;
  out.reserve((inString.size() + 4) / 5 * 8);
  size_t i = 0;
  for (; i + 5 <= inString.size(); i += 5) {
    uint64_t bits = 0;
    for (size_t k = 0; k < 5; ++k) bits = (bits << 8) | static_cast<unsigned char>(inString[i + k]);
    // The five bytes form a 40-bit number; shifts 35, 30 and so on down to 0 take its symbols from
    // the top.
    for (int s = 35; s >= 0; s -= 5) out.push_back(Base32Alphabet[(bits >> s) & 31]);
  }
  const size_t r = inString.size() - i;
  if (r > 0) {
    uint64_t bits = 0;
    // Missing bytes are filled with zero bits, so the shifts stay the same as for a full group.
    for (size_t k = 0; k < 5; ++k)
      bits = (bits << 8) | (k < r ? static_cast<unsigned char>(inString[i + k]) : 0u);
    // Symbols needed for r bytes, which is r * 8 / 5 rounded up. One byte "f" gives two symbols
    // and four "=", hence "MY====".
    static constexpr int SymbolsOfRest[5] = {0, 2, 4, 5, 7};
    for (int n = 0, s = 35; n < SymbolsOfRest[r]; ++n, s -= 5)
      out.push_back(Base32Alphabet[(bits >> s) & 31]);
    out.append(5 - r, '=');
  }
  return out;
}

std::string TQ3XBase32::Decode(std::string_view inString) {
  std::string out;
  if (inString.empty()) return out;
  const size_t n = inString.size();
  size_t symbols = n;
  while (symbols > 0 && inString[symbols - 1] == '=') --symbols;
  const int64_t p = static_cast<int64_t>(n - symbols);
  // The size the padding announces; a run of more than four "=" (or a
  // group cut short) would make it negative or larger than the symbols
  // hold, so it is bounded by what the symbols give.
  const int64_t announced = static_cast<int64_t>((n + 7) / 8) * 5 - p;
  const size_t held = symbols * 5 / 8;
  const size_t size = announced <= 0 ? 0 : std::min(static_cast<size_t>(announced), held);
  out.reserve(size);
  uint32_t acc = 0;
  int bitCount = 0;
  for (size_t i = 0; i < symbols && out.size() < size; ++i) {
    // Old bits fall off the top of acc harmlessly, since at most 12 low bits are still needed.
    acc = (acc << 5) | static_cast<uint32_t>(Base32SymbolValue(inString[i]));
    bitCount += 5;
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<char>((acc >> bitCount) & 0xFF));
    }
  }
  return out;
}

}  // namespace q3x
