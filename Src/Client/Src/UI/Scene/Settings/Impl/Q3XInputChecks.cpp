/*
 * Checks a host and a port before they are accepted, as the proxy settings do, and holds the text
 * helpers that the host check is built on. IsValidHost turns the UTF-8 text into UTF-16, refuses
 * it on length, characters and misplaced "-" or "..", and then tells a host name from a dotted
 * address of four numbers. The helpers count positions and parts from 1, which leaves 0 free to
 * mean none.
 */
#include "Client/Src/UI/Scene/Settings/Q3XInputChecks.h"

#include <limits>
#include <optional>
#include <string>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

// The characters a host may not hold: every code 0 to 255 but the ASCII
// letters, the digits, "-" and ".".
TQ3XCharSet ForbiddenHostChars() {
  TQ3XCharSet set;
  set.set();
  for (int c = 'A'; c <= 'Z'; ++c) set.reset(c);
  for (int c = 'a'; c <= 'z'; ++c) set.reset(c);
  for (int c = '0'; c <= '9'; ++c) set.reset(c);
  set.reset('-');
  set.reset('.');
  return set;
}

// A whole number of 32 bits in decimal with an optional sign; nullopt for
// an empty text, another character or a value out of range.
std::optional<int64_t> HostPartNumber(std::u16string_view APart) {
  size_t i = 0;
  bool negative = false;
  if (i < APart.size() && (APart[i] == u'+' || APart[i] == u'-')) negative = APart[i++] == u'-';
  if (i == APart.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < APart.size(); ++i) {
    if (APart[i] < u'0' || APart[i] > u'9') return std::nullopt;
    value = value * 10 + (APart[i] - u'0');
    // Tested in each round, so value cannot overflow. One above the maximum passes here because
    // "-2147483648" is in range; the check after the sign refuses 2147483648 itself.
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return value;
}

}  // namespace

size_t FindFirstCharInSet(const TQ3XCharSet& ASet, std::u16string_view AText) {
  for (size_t i = 0; i < AText.size(); ++i)
    if (AText[i] < 256 && ASet.test(AText[i])) return i + 1;
  return 0;
}

// The result points into AText, which must outlive it. An index of 0 or past the last part gives
// an empty view, just as an empty part does.
std::u16string_view GetDelimitedPart(std::u16string_view AText, size_t AIndex, char16_t ADelimiter) {
  if (AIndex == 0) return {};
  size_t start = 0;
  for (size_t part = 1;; ++part) {
    const size_t end = AText.find(ADelimiter, start);
    if (part == AIndex) return AText.substr(start, end == std::u16string_view::npos ? end : end - start);
    if (end == std::u16string_view::npos) return {};
    start = end + 1;
  }
}

size_t CountDelimitedParts(std::u16string_view AText, char16_t ADelimiter) {
  size_t parts = 1;
  for (char16_t c : AText)
    if (c == ADelimiter) ++parts;
  return parts;
}

bool IsValidHost(std::string_view AText) {
  static const TQ3XCharSet forbidden = ForbiddenHostChars();
  const std::u16string text = Utf8ToUtf16(AText);
  if (text.size() < 3 || text.size() > 255) return false;
  if (FindFirstCharInSet(forbidden, text) != 0) return false;
  if (text.front() == u'-' || text.back() == u'-') return false;
  if (text.find(u"..") != std::u16string::npos) return false;
  int64_t numbers[4];
  for (size_t i = 0; i < 4; ++i) {
    const std::optional<int64_t> n = HostPartNumber(GetDelimitedPart(text, i + 1, u'.'));
    if (!n) return true;  // a host name
    numbers[i] = *n;
  }
  // "1.2.3.4.com" starts with four numbers but has five parts, so it is a name and skips the range
  // check.
  if (CountDelimitedParts(text, u'.') != 4) return true;
  for (int64_t n : numbers)
    if (n < 0 || n > 255) return false;
  return text != u"0.0.0.0" && text != u"255.255.255.255";
}

bool IsValidPort(int32_t APort) { return APort >= 1 && APort <= 65535; }

}  // namespace q3x
