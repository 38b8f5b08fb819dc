#include "Packages/Utils/Q3XBase64.h"

#include <algorithm>
#include <cstdint>

namespace q3x {

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string EncodeBase64(std::string_view ABytes, size_t ALineLength) {
  std::string flat;
  flat.reserve((ABytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < ABytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, ABytes.size() - i);
    uint32_t v = uint32_t(uint8_t(ABytes[i])) << 16;
    if (n > 1) v |= uint32_t(uint8_t(ABytes[i + 1])) << 8;
    if (n > 2) v |= uint8_t(ABytes[i + 2]);
    flat += kBase64Alphabet[(v >> 18) & 63];
    flat += kBase64Alphabet[(v >> 12) & 63];
    flat += n > 1 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    flat += n > 2 ? kBase64Alphabet[v & 63] : '=';
  }
  if (ALineLength == 0 || flat.size() <= ALineLength) return flat;
  std::string out;
  out.reserve(flat.size() + flat.size() / ALineLength * 2);
  for (size_t i = 0; i < flat.size(); i += ALineLength) {
    if (i) out += "\r\n";
    out.append(flat, i, ALineLength);
  }
  return out;
}

bool DecodeBase64(std::string_view AText, std::string& ABytes) {
  ABytes.clear();
  uint32_t acc = 0;
  int count = 0, padding = 0;
  for (const char c : AText) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') {
      // Padding only in the last two places of a group.
      if (count < 2) return false;
      ++padding;
      acc <<= 6;
      if (++count == 4) {
        ABytes += char((acc >> 16) & 0xFF);
        if (padding == 1) ABytes += char((acc >> 8) & 0xFF);
        count = 0;
        acc = 0;
      }
      continue;
    }
    const int d = Base64Digit(c);
    if (d < 0 || padding) return false;
    acc = (acc << 6) | uint32_t(d);
    if (++count == 4) {
      ABytes += char((acc >> 16) & 0xFF);
      ABytes += char((acc >> 8) & 0xFF);
      ABytes += char(acc & 0xFF);
      count = 0;
      acc = 0;
    }
  }
  return count == 0;
}

}  // namespace q3x
