#include "Packages/Utils/Q3XDeviceTools.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include <glib.h>

namespace q3x {

namespace {

constexpr std::string_view kDefault = "default";
constexpr std::string_view kDefaultPrefix = "default_";

// The text after the first ACount characters, counted in UTF-16 code units
// as the device labels are; a cut through a surrogate pair leaves U+FFFD for
// its second half.
std::string CutCharacters(std::string_view AText, size_t ACount) {
  const char* p = AText.data();
  const char* end = p + AText.size();
  size_t units = 0;
  while (p < end && units < ACount) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == gunichar(-1) || c == gunichar(-2)) {
      ++p, ++units;  // a malformed byte counts as one character
      continue;
    }
    units += c >= 0x10000 ? 2 : 1;
    p = g_utf8_next_char(p);
  }
  std::string rest(p, end);
  if (units > ACount) rest.insert(0, "\xEF\xBF\xBD");
  return rest;
}

bool IsBlankOrPunctuation(gunichar c) {
  switch (g_unichar_type(c)) {
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
    case G_UNICODE_CONNECT_PUNCTUATION:
    case G_UNICODE_DASH_PUNCTUATION:
    case G_UNICODE_OPEN_PUNCTUATION:
    case G_UNICODE_CLOSE_PUNCTUATION:
    case G_UNICODE_INITIAL_PUNCTUATION:
    case G_UNICODE_FINAL_PUNCTUATION:
    case G_UNICODE_OTHER_PUNCTUATION:
      return true;
    default:
      // Tab, line feed, vertical tab, form feed, carriage return and NEL are
      // control characters that count as white space too.
      return (c >= 0x09 && c <= 0x0D) || c == 0x85;
  }
}

}  // namespace

bool IsDefaultDeviceName(std::string_view AName) { return StartsWithTextAscii(AName, kDefault); }

bool IsDefaultPrefixedDeviceName(std::string_view AName) {
  return StartsWithTextAscii(AName, kDefaultPrefix);
}

std::string MakeDefaultDeviceLabel(std::string_view AName) { return "default " + std::string(AName); }

std::string MakeDefaultDeviceName(std::string_view AName) { return "default_" + std::string(AName); }

std::string GetDefaultDeviceDisplayName(std::string_view AName) {
  std::string rest = CutCharacters(AName, kDefault.size());
  const char* p = rest.data();
  const char* end = p + rest.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == gunichar(-1) || c == gunichar(-2) || !IsBlankOrPunctuation(c)) break;
    p = g_utf8_next_char(p);
  }
  return std::string(p, end);
}

std::string RemoveDefaultDevicePrefix(std::string_view AName) {
  return CutCharacters(AName, kDefaultPrefix.size());
}

}  // namespace q3x
