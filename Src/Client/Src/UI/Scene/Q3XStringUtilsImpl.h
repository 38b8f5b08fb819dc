// Text truncation with a suffix, as the scene factories hand it to their views.
#pragma once

#include "Packages/Utils/Q3XStringUtils.h"

namespace q3x {

// Every letter lowered by the Unicode case rules (g_utf8_strdown), not only
// A to Z; ill-formed UTF-8 is first made valid.
std::string LowerCaseText(std::string_view AText);

class TQ3XStringUtils : public TInterfacedObject, public IQ3XStringUtils {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStringUtils)
  // AText when it has at most ALength characters; else its first ALength
  // minus the suffix's length characters and the suffix, or the suffix
  // alone when nothing of the text fits. Characters are UTF-16 code units;
  // the cut never splits a code point, so a surrogate pair at the cut is
  // left out whole and the result is one unit shorter.
  std::string TruncText(std::string_view AText, int32_t ALength, std::string_view ASuffix) override;
};

}  // namespace q3x
