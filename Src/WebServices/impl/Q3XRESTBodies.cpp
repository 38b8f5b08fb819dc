#include "WebServices/impl/Q3XRESTBodies.h"

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace rest_bodies_detail {

constexpr char KHexDigits[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& AOut, char16_t AUnit) {
  AOut += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) AOut += KHexDigits[(AUnit >> shift) & 0xF];
}

// A JSON string of AText, as RESTJsonBody writes it.
void AppendEscapedString(std::string& AOut, std::string_view AText) {
  AOut += '"';
  size_t pos = 0;
  while (pos < AText.size()) {
    const char32_t cp = Utf8Decode(AText, pos);
    switch (cp) {
      case U'"':
        AOut += "\\\"";
        break;
      case U'\\':
        AOut += "\\\\";
        break;
      case U'\b':
        AOut += "\\b";
        break;
      case U'\f':
        AOut += "\\f";
        break;
      case U'\n':
        AOut += "\\n";
        break;
      case U'\r':
        AOut += "\\r";
        break;
      case U'\t':
        AOut += "\\t";
        break;
      default:
        if (cp < 0x20 || cp > 0x7E) {
          if (cp > 0xFFFF) {
            const char32_t v = cp - 0x10000;
            AppendUnicodeEscape(AOut, static_cast<char16_t>(0xD800 + (v >> 10)));
            AppendUnicodeEscape(AOut, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
          } else {
            AppendUnicodeEscape(AOut, static_cast<char16_t>(cp));
          }
        } else {
          AOut += static_cast<char>(cp);
        }
    }
  }
  AOut += '"';
}

}  // namespace rest_bodies_detail

std::string RESTJsonBody(const TJson& ABody) { return ABody.dump(-1, ' ', true); }

std::string RESTRawJsonBody(const TJson& ABody) { return ABody.dump(); }

void TQ3XSecretJsonBody::Add(std::string_view AKey, std::string_view AValue) {
  FMembers.emplace_back(AKey, AValue);
}

void TQ3XSecretJsonBody::AddSecret(std::string_view AKey, const TQ3XSecureString& AValue) {
  FSecrets.push_back(AValue);
  const char* bytes = static_cast<const char*>(FSecrets.back());
  FMembers.emplace_back(AKey, bytes ? std::string_view(bytes, AValue.GetLength()) : std::string_view());
}

const std::string& TQ3XSecretJsonBody::Text() {
  if (!FText.empty()) return FText;
  // A byte takes at most six (a control character as \u00XX; two to four
  // bytes of one character as one or two escapes of six).
  size_t size = 2;
  for (const auto& [key, value] : FMembers) size += 6 * (key.size() + value.size()) + 6;
  FText.reserve(size);
  FText += '{';
  for (const auto& [key, value] : FMembers) {
    if (FText.size() > 1) FText += ',';
    rest_bodies_detail::AppendEscapedString(FText, key);
    FText += ':';
    rest_bodies_detail::AppendEscapedString(FText, value);
  }
  FText += '}';
  return FText;
}

}  // namespace q3x
