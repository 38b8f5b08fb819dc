// Small helpers: the kind of program, the module name log files are named
// after, rectangle texts for logs, a hexadecimal dump, a rounding helper and
// a character test.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

// Whether the running program is a server or the client.
enum class TQ3XProgramKind : uint8_t { pkServer = 0, pkClient = 1 };
using enum TQ3XProgramKind;

// The full path of the running executable without its extension (folder
// included); the first command-line word without extension when the
// executable cannot be named. Blanks around it are trimmed.
std::string GetModuleBaseName();

// "{left =10, Top =20, Width =300, Height =200}" for left 10, top 20,
// right 310, bottom 220.
std::string RectToString(const TRect& R);
// The same for a floating-point rectangle, each number in general format
// with up to 15 significant digits and the decimal separator of the format
// settings (a single-precision 0.1 prints as 0.100000001490116).
std::string RectFToString(const TRectF& R);

// Data[0..AHighIndex] as two upper-case hexadecimal digits per byte; empty
// for a negative high index. Callers pass the length minus one.
std::string BytesToHex(std::span<const uint8_t> AData, int AHighIndex);

// The integer part of X plus the sign of its fractional part: 2.3 gives 3,
// -2.3 gives -3, 2.0 gives 2.
double RoundUp(double X);

// False for the lower-case ASCII letters a to z, true for every other
// character.
constexpr bool IsUpperCaseChar(char32_t C) { return !(C >= U'a' && C <= U'z'); }

}  // namespace q3x
