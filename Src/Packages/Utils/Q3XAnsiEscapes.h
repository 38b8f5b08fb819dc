// Text decorated with ANSI SGR codes, built by chaining:
//   std::string s = TAnsiEscapes("WARN ").BG(214).FG(236).BOLD();
// gives ESC "[48;5;214;38;5;236;1m" "WARN " ESC "[0m".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q3x {

struct TAnsiEscapes {
  std::string FEscapes;  // the codes so far, separated by ";"
  std::string FText;     // the text to decorate

  TAnsiEscapes() = default;
  explicit TAnsiEscapes(std::string_view AText) : FText(AText) {}

  // Copies with one more code: 256-colour foreground "38;5;n" and background
  // "48;5;n", blink "5", bold "1", faint "2", strike-through "9".
  TAnsiEscapes FG(uint8_t AColorCode) const;
  TAnsiEscapes BG(uint8_t AColorCode) const;
  TAnsiEscapes BLINK() const { return With("5"); }
  TAnsiEscapes BOLD() const { return With("1"); }
  TAnsiEscapes FAINT() const { return With("2"); }
  TAnsiEscapes STRIKE() const { return With("9"); }

  // Appends a code, after a ";" when there are codes already.
  void AddCode(std::string_view ACode);

  // ESC "[" codes "m" text ESC "[0m" (ESC "[m" text ESC "[0m" without codes).
  std::string ToString() const;
  operator std::string() const { return ToString(); }
  std::string operator+() const { return ToString(); }

 private:
  TAnsiEscapes With(std::string_view ACode) const {
    TAnsiEscapes r = *this;
    r.AddCode(ACode);
    return r;
  }
};

}  // namespace q3x
