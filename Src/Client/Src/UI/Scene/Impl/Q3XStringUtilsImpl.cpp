/*
 * Lowers text by Unicode rules and shortens it to a length counted in UTF-16 units.
 */
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"

#include <glib.h>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

std::string LowerCaseText(std::string_view AText) {
  // g_utf8_strdown needs valid UTF-8, so the text is repaired first.
  const std::string valid = MakeValidUtf8(AText);
  gchar* lowered = g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size()));
  std::string result = lowered ? std::string(lowered) : valid;
  g_free(lowered);
  return result;
}

std::string TQ3XStringUtils::TruncText(std::string_view AText, int32_t ALength, std::string_view ASuffix) {
  const auto length = static_cast<int64_t>(Utf16Length(AText));
  if (length <= ALength) return std::string(AText);
  // The suffix counts towards the limit: ALength 10 and a suffix of 3 keep 7. If nothing is left,
  // the whole suffix is the result.
  const int64_t kept = static_cast<int64_t>(ALength) - static_cast<int64_t>(Utf16Length(ASuffix));
  if (kept <= 0) return std::string(ASuffix);
  std::string result(Utf8Truncate(AText, static_cast<size_t>(kept)));
  result += ASuffix;
  return result;
}

}  // namespace q3x
