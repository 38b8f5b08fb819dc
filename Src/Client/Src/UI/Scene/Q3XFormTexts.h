// The texts of a form by UI language (English, French, Arabic, Greek,
// Chinese, German, Spanish, Czech, Hungarian), one row a control name; an
// empty text falls back on English. Every scene's table has this shape and
// is read by FormText.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace q3x {

struct TQ3XFormText {
  const char* Name;
  std::array<const char*, 9> Texts;
};

// The text named AName of ATexts in ALanguage (1 English … 9 Hungarian;
// English out of that range); empty when ATexts has no such name.
template <size_t N>
std::string FormText(const TQ3XFormText (&ATexts)[N], std::string_view AName, int ALanguage) {
  for (const TQ3XFormText& t : ATexts) {
    if (AName != t.Name) continue;
    const int i = ALanguage >= 1 && ALanguage <= 9 ? ALanguage - 1 : 0;
    return *t.Texts[i] ? t.Texts[i] : t.Texts[0];
  }
  return {};
}

}  // namespace q3x
