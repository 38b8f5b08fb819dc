#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <glib.h>
#include <pcre2.h>

#include <memory>

namespace q3x {

namespace {

constexpr std::string_view EmailPatternText =
    "^[a-zA-Z0-9.!#$%&'*+\\/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
    "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$";

struct EmailCodeDeleter {
  void operator()(pcre2_code* c) const noexcept { pcre2_code_free(c); }
};

// Compiled once; pcre2_match only reads the code, so threads share it.
const pcre2_code* EmailPattern() {
  static const std::unique_ptr<pcre2_code, EmailCodeDeleter> code([] {
    int err = 0;
    PCRE2_SIZE offset = 0;
    // The address must end the text: without DOLLAR_ENDONLY "$" also
    // matches before a last line feed, and "a@x.org\n" would pass.
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(EmailPatternText.data()), EmailPatternText.size(),
                         PCRE2_DOLLAR_ENDONLY, &err, &offset, nullptr);
  }());
  return code.get();
}

}  // namespace

bool IsValidEmail(std::string_view AEmail) {
  const pcre2_code* code = EmailPattern();
  if (!code) return false;
  // Lower-casing reads whole characters: a cut-off one would read past the text.
  if (!g_utf8_validate(AEmail.data(), static_cast<gssize>(AEmail.size()), nullptr)) return false;
  gchar* lowered = g_utf8_strdown(AEmail.data(), static_cast<gssize>(AEmail.size()));
  const std::string text = lowered ? lowered : std::string(AEmail);
  g_free(lowered);
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, PCRE2_NOTEMPTY,
                             md, nullptr);
  pcre2_match_data_free(md);
  return rc >= 0;
}

std::string GetEmailLocalPart(std::string_view AEmail) {
  if (!IsValidEmail(AEmail)) return {};
  return std::string(AEmail.substr(0, AEmail.find('@')));
}

std::string GetEmailDomainPart(std::string_view AEmail) {
  if (!IsValidEmail(AEmail)) return {};
  return std::string(AEmail.substr(AEmail.find('@')));
}

}  // namespace q3x
