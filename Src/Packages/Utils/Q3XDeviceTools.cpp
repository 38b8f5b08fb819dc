#include "Packages/Utils/Q3XDeviceTools.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUnicode.h"

#include <glib.h>

namespace q3x {

namespace {

constexpr std::string_view kDefault = "default";
constexpr std::string_view kDefaultPrefix = "default_";

// The text after the first ACount characters, counted in UTF-16 code units
// as the device labels are; a cut through a surrogate pair leaves U+FFFD for
// its second half.
std::string CutCharacters(std::string_view AText, size_t ACount) {
  size_t pos = 0;
  size_t units = 0;
  while (pos < AText.size() && units < ACount) units += Utf8Decode(AText, pos) >= 0x10000 ? 2 : 1;
  std::string rest(AText.substr(pos));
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
  const std::string rest = CutCharacters(AName, kDefault.size());
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t next = pos;
    char32_t c;
    if (!Utf8DecodeChecked(rest, next, c) || !IsBlankOrPunctuation(c)) break;
    pos = next;
  }
  return rest.substr(pos);
}

std::string RemoveDefaultDevicePrefix(std::string_view AName) {
  return CutCharacters(AName, kDefaultPrefix.size());
}

}  // namespace q3x
