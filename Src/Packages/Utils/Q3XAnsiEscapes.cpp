#include "Packages/Utils/Q3XAnsiEscapes.h"

namespace q3x {

TAnsiEscapes TAnsiEscapes::FG(uint8_t AColorCode) const { return With("38;5;" + std::to_string(AColorCode)); }

TAnsiEscapes TAnsiEscapes::BG(uint8_t AColorCode) const { return With("48;5;" + std::to_string(AColorCode)); }

void TAnsiEscapes::AddCode(std::string_view ACode) {
  if (!FEscapes.empty()) FEscapes += ';';
  FEscapes += ACode;
}

std::string TAnsiEscapes::ToString() const {
  std::string out;
  out.reserve(FEscapes.size() + FText.size() + 7);
  out += "\x1B[";
  out += FEscapes;
  out += 'm';
  out += FText;
  out += "\x1B[0m";
  return out;
}

}  // namespace q3x
