// Small ASCII text helpers shared by the parsers and the name lookups:
// blanks are the characters up to and including the space (controls too),
// letter case is folded for A..Z only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace q3x {

constexpr char AsciiLower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Copies with the ASCII letters folded; other bytes stay as they are.
inline std::string AsciiLowerCopy(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

inline std::string AsciiUpperCopy(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

constexpr bool IsBlankChar(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

// The text without the blanks and control characters at either end.
constexpr std::string_view TrimBlanks(std::string_view s) noexcept {
  while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

// The text without the blanks and control characters at its start.
constexpr std::string_view TrimLeftBlanks(std::string_view s) noexcept {
  while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
  return s;
}

// The text without the blanks and control characters at its end.
constexpr std::string_view TrimRightBlanks(std::string_view s) noexcept {
  while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

// <0, 0 or >0 as a is before, level with or after b, ignoring the case of
// the ASCII letters; other bytes compare by their unsigned value.
constexpr int CompareTextAscii(std::string_view a, std::string_view b) noexcept {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr bool SameTextAscii(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}

constexpr bool StartsWithTextAscii(std::string_view s, std::string_view prefix) noexcept {
  return s.size() >= prefix.size() && SameTextAscii(s.substr(0, prefix.size()), prefix);
}

// The text in double quotes that starts at s[APos] (a '"'): a doubled quote
// inside stands for one. APos moves past the closing quote, or to the end
// when there is none.
inline std::string ReadQuotedText(std::string_view s, size_t& APos) {
  std::string text;
  size_t i = APos + 1;
  while (i < s.size()) {
    if (s[i] == '"') {
      if (i + 1 < s.size() && s[i + 1] == '"') {
        text += '"';
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    text += s[i++];
  }
  APos = i;
  return text;
}

}  // namespace q3x
