/*
 * Checks how the escape builder joins codes with semicolons in call order and puts the text
 * between the opening sequence and a reset.
 */
#include "Packages/Utils/Q3XAnsiEscapes.h"

#include <gtest/gtest.h>

namespace q3x {
namespace ansi_escapes_test {

TEST(AnsiEscapesTest, CodesKeepTheOrderOfTheCalls) {
  const TAnsiEscapes base("WARN ");
  const TAnsiEscapes warn = base.BG(214).FG(236).BOLD();
  EXPECT_EQ(warn.FEscapes, "48;5;214;38;5;236;1");
  EXPECT_EQ(std::string(warn), "\x1B[48;5;214;38;5;236;1mWARN \x1B[0m");
  EXPECT_EQ(+warn, std::string(warn));
  EXPECT_TRUE(base.FEscapes.empty());  // each call returns a copy

  EXPECT_EQ(TAnsiEscapes("x").BLINK().BOLD().FAINT().STRIKE().FEscapes, "5;1;2;9");
  EXPECT_EQ(TAnsiEscapes("x").FG(0).BG(255).FEscapes, "38;5;0;48;5;255");
  // With no codes the opening sequence is still written, with an empty code list, and the reset
  // still follows.
  EXPECT_EQ(+TAnsiEscapes("plain"), "\x1B[mplain\x1B[0m");

  TAnsiEscapes e("t");
  e.AddCode("4");
  e.AddCode("7");
  EXPECT_EQ(e.FEscapes, "4;7");
}

}  // namespace ansi_escapes_test
}  // namespace q3x
