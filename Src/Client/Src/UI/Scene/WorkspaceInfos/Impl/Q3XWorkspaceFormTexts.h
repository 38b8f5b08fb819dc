// The texts of the workspace page's forms by UI language (English, French,
// Arabic, Greek, Chinese, German, Spanish, Czech, Hungarian); an empty text
// falls back on English.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Client/Src/UI/Scene/Q3XFormTexts.h"

namespace q3x {

using TQ3XWorkspaceFormText = TQ3XFormText;

// The text named AName of ATexts in ALanguage (1 English … 9 Hungarian);
// empty when ATexts has no such name.
template <size_t N>
std::string WorkspaceFormText(const TQ3XWorkspaceFormText (&ATexts)[N], std::string_view AName,
                              int ALanguage) {
  return FormText(ATexts, AName, ALanguage);
}

}  // namespace q3x
