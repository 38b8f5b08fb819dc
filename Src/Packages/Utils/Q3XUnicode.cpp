#include "Packages/Utils/Q3XUnicode.h"

#include <glib.h>

#include <cstdint>

namespace q3x {

namespace {

inline bool IsCont(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the sequence a lead byte opens and the allowed range of its
// second byte (the ranges exclude overlong forms, surrogates and values above
// U+10FFFF); 0 for a byte that cannot start a sequence.
struct TLead {
  uint8_t len;
  uint8_t lo;
  uint8_t hi;
};

inline TLead LeadOf(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b < 0xC2) return {0, 0, 0};
  if (b < 0xE0) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b < 0xF0) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b < 0xF4) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

inline size_t UnitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

}  // namespace

bool Utf8DecodeChecked(std::string_view s, size_t& pos, char32_t& ACodePoint) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const unsigned char b0 = p[pos];
  if (b0 < 0x80) {
    ++pos;
    ACodePoint = b0;
    return true;
  }
  const TLead lead = LeadOf(b0);
  if (lead.len == 0) {
    ++pos;
    return (ACodePoint = kReplacementChar, false);
  }
  size_t i = pos + 1;
  if (i >= n || p[i] < lead.lo || p[i] > lead.hi) {
    pos = i;
    return (ACodePoint = kReplacementChar, false);
  }
  char32_t cp = b0 & (0x7F >> lead.len);
  cp = (cp << 6) | (p[i] & 0x3F);
  ++i;
  for (size_t k = 2; k < lead.len; ++k, ++i) {
    if (i >= n || !IsCont(p[i])) {
      pos = i;
      return (ACodePoint = kReplacementChar, false);
    }
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  pos = i;
  ACodePoint = cp;
  return true;
}

char32_t Utf8Decode(std::string_view s, size_t& pos) noexcept {
  char32_t cp;
  Utf8DecodeChecked(s, pos, cp);
  return cp;
}

void Utf8Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  char buf[4];
  size_t n;
  if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (cp >> 6));
    buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (cp >> 18));
    buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  out.append(buf, n);
}

void Utf16Append(std::u16string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    const auto b = static_cast<unsigned char>(s[pos]);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++pos;
    } else {
      Utf16Append(out, Utf8Decode(s, pos));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    Utf8Append(out, c);  // a lone surrogate becomes U+FFFD there
  }
  return out;
}

size_t Utf16Length(std::string_view utf8) noexcept {
  size_t units = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++units;
      ++pos;
    } else {
      units += UnitsOf(Utf8Decode(utf8, pos));
    }
  }
  return units;
}

std::string_view Utf8Truncate(std::string_view s, size_t units) noexcept {
  if (s.size() <= units) return s;  // every byte is at least one unit's worth
  size_t used = 0;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t next = pos;
    const size_t u = static_cast<unsigned char>(s[pos]) < 0x80 ? (++next, 1) : UnitsOf(Utf8Decode(s, next));
    if (used + u > units) break;
    used += u;
    pos = next;
  }
  return s.substr(0, pos);
}

std::u16string_view Utf16Truncate(std::u16string_view s, size_t units) noexcept {
  if (s.size() <= units) return s;
  // Do not keep a high surrogate whose low half is cut off.
  if (units > 0 && s[units - 1] >= 0xD800 && s[units - 1] <= 0xDBFF && s[units] >= 0xDC00 &&
      s[units] <= 0xDFFF)
    --units;
  return s.substr(0, units);
}

std::string MakeValidUtf8(std::string_view s) {
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) Utf8Append(out, Utf8Decode(s, pos));
  return out;
}

}  // namespace q3x
