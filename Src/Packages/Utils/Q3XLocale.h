// Numbers written with a "." decimal separator, read the same way whatever
// the user's locale.
#pragma once

#include <string_view>

namespace q3x {

// The number in AText, written as [sign] digits ["." digits] [exponent] with
// "." as the decimal separator and no thousands separators; ADefault when the
// text is not such a number (empty, letters, a "," as decimal mark, ...).
// Blanks around the number are allowed.
double StrToFloatDotDef(std::string_view AText, double ADefault);

}  // namespace q3x
