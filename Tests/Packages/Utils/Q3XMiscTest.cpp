/*
 * Checks the helpers for rounding, hex text, character case, rectangle texts and the module name,
 * mostly with tables of inputs and expected results. The cases stand alone except for the format
 * settings, which the rectangle test changes for the whole process and puts back before it ends.
 */
#include "Packages/Utils/Q3XMisc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "Packages/Utils/Q3XFormat.h"

namespace q3x {
namespace misc_test {

TEST(MiscTest, RoundUp) {
  const std::pair<double, double> cases[] = {
      {2.3, 3}, {-2.3, -3}, {2.0, 2}, {0.0, 0}, {-0.5, -1}, {0.5, 1}, {1e15 + 0.5, 1e15 + 1}};
  // Rounding goes away from zero, not towards plus infinity: 2.3 gives 3 and -2.3 gives -3, while
  // whole numbers stay as they are.
  for (const auto& [x, expect] : cases) EXPECT_EQ(RoundUp(x), expect) << x;
}

TEST(MiscTest, BytesToHex) {
  const std::vector<uint8_t> bytes = {0x0A, 0xFF, 0x00, 0x7C};
  // The second argument is the highest index to print, not a count: 1 prints two bytes, 0 prints
  // one and -1 none.
  EXPECT_EQ(BytesToHex(std::span(bytes).first(2), 1), "0AFF");
  EXPECT_EQ(BytesToHex(bytes, 3), "0AFF007C");
  EXPECT_EQ(BytesToHex(bytes, 0), "0A");
  EXPECT_EQ(BytesToHex(bytes, -1), "");
  EXPECT_EQ(BytesToHex({}, -1), "");
  // A high index past the end stops at the last byte.
  EXPECT_EQ(BytesToHex(bytes, 10), "0AFF007C");
}

TEST(MiscTest, IsUpperCaseChar) {
  const std::pair<char32_t, bool> cases[] = {{U'A', true},  {U'1', true},  {U'\u00E9', true}, {U' ', true},
                                             {U'z', false}, {U'a', false}, {U'{', true},      {U'`', true}};
  // Of these inputs just 'a' and 'z' are refused. The backquote and the brace sit right beside
  // that range and mark its two ends; digits, a space and an accented small letter count as upper
  // case.
  for (const auto& [c, expect] : cases) EXPECT_EQ(IsUpperCaseChar(c), expect) << uint32_t(c);
}

TEST(MiscTest, RectTexts) {
  EXPECT_EQ(RectToString(TRect{10, 20, 310, 220}), "{left =10, Top =20, Width =300, Height =200}");
  // Width is right minus left and is not clamped: -10 - (-5) gives -5.
  EXPECT_EQ(RectToString(TRect{-5, 0, -10, 0}), "{left =-5, Top =0, Width =-5, Height =0}");
  EXPECT_EQ(RectFToString(TRectF{10, 20, 310, 220}), "{left =10, Top =20, Width =300, Height =200}");

  // Each number in general format with 15 significant digits: fixed from
  // 1E-4 up to 15 integer digits, else scientific.
  const std::pair<float, const char*> numbers[] = {
      {0.1f, "0.100000001490116"},
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {std::ldexp(1.0f, -11), "0.00048828125"},
      {std::ldexp(1.0f, -14), "6.103515625E-5"},
      {std::ldexp(1.0f, 40), "1099511627776"},
      {std::ldexp(1.0f, 50), "1.12589990684262E15"},
      {1e20f, "1.00000002004088E20"},
  };
  for (const auto& [v, text] : numbers)
    EXPECT_EQ(RectFToString(TRectF{v, 0, v, 0}),
              std::string("{left =") + text + ", Top =0, Width =0, Height =0}");

  // The decimal separator comes from the format settings.
  const TFormatSettings saved = FormatSettings();
  TFormatSettings comma = saved;
  comma.DecimalSeparator = ',';
  SetFormatSettings(comma);
  // Both numbers use the comma: left is 0,25 and the width is 1 - 0.25 = 0,75.
  EXPECT_EQ(RectFToString(TRectF{0.25f, 0, 1, 0}), "{left =0,25, Top =0, Width =0,75, Height =0}");
  SetFormatSettings(saved);
}

TEST(MiscTest, ModuleBaseNameIsTheExecutableWithoutExtension) {
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  // The expected name keeps the directory; stem() takes off just the last extension.
  EXPECT_EQ(GetModuleBaseName(), (exe.parent_path() / exe.stem()).string());
}

}  // namespace misc_test
}  // namespace q3x
