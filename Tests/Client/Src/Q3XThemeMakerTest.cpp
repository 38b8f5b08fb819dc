// The theme maker: placeholders, defaults, quoting, the base-colour variants
// with their halves-to-even rounding, hostile tokens texts, and the shipped
// style as the template made without tokens.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "Client/Src/impl/Q3XThemeMakerImpl.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTempDir.h"

namespace q3x::theme_maker_test {

struct TMade {
  bool Ok;
  std::string Text;
};

// ATokens may be the JSON text itself or the path of a file. Each call has a directory of its own,
// so the text read back cannot come from an earlier call. An exception from Make passes through to
// the caller.
TMade MakeFrom(const std::string& ATemplate, const std::string& ATokens,
               const std::string& AVersion = "1.0") {
  test::TTempDir dir;
  const std::string tmpl = dir.Write("Vexlo.style.template", ATemplate);
  auto maker = Make<TQ3XThemeMaker>();
  const bool ok = maker->Make(ATokens, tmpl, dir.File("out.style"), AVersion);
  return {ok, dir.Exists("out.style") ? dir.Read("out.style") : std::string("<none>")};
}

TEST(ThemeMakerTest, PlaceholdersDefaultsAndVariants) {
  // "_10" moves each channel 10% of the way to white and "+10" 10% of the way to black. For the ED
  // (237) of ED7121: 237 + 0.1 × 18 = 238.8 gives EF, and 237 × 0.9 = 213.3 gives D5. A built-in
  // colour wins over the default in the template. A six-digit value loses its "#", while an
  // eight-digit one keeps it and gets no variants, so {primary_10|...} falls to its default.
  struct TCase {
    const char* name;
    std::string tmpl, tokens;
    bool ok;
    std::string out;
  } cases[] = {
      {"token value", "Fill.Color = x{primary|#FF000000}\n", R"({"primary": "#112233"})", true,
       "Fill.Color = x112233\n"},
      {"no tokens file: built-in primary", "Fill.Color = x{primary|#FF000000}\n", "/nonexistent/tokens.json",
       true, "Fill.Color = xED7121\n"},
      {"empty names fall back to the last default", "C = x{a|b|#A0A0A0}\n", R"({"a": "  "})", true,
       "C = xA0A0A0\n"},
      {"data quoted, inner quotes doubled", "  Data.Data = {icon|'M1,1 L2,2'}\n",
       R"({"icon": "M0,0 L1,1 'q'"})", true, "  Data.Data = 'M0,0 L1,1 ''q'''\n"},
      {"data already quoted stays", "  data.DATA = {icon}\n", R"({"icon": "'M0,0'"})", true,
       "  data.DATA = 'M0,0'\n"},
      {"path default", "  Data.Data = {icon|'M3,4 L21,4'}\n", "{}", true, "  Data.Data = 'M3,4 L21,4'\n"},
      {"alpha base colour is not expanded", "A = x{primary}\nB = x{primary_10|#000000}\n",
       R"({"primary": "#FF112233"})", true, "A = x#FF112233\nB = x000000\n"},
      {"variants of ED7121", "A = {primary_10}\nB = {primary+10}\nC = {primary_90}\nD = {primary+90}\n", "{}",
       true, "A = EF7F37\nB = D5661E\nC = FDF1E9\nD = 180B03\n"},
      {"secondary and tertiary", "A = {secondary+50}\nB = {tertiary_20}\n", R"({"tertiary": "000000"})", true,
       "A = 181C26\nB = 333333\n"},
      {"names without letter case", "A = {Primary_10}\n", R"({"PRIMARY": "112233"})", true, "A = 293847\n"},
      {"first customStyle line kept", "customStyle x {primary|#FF}\nA = {primary}\n", "{}", true,
       "customStyle x {primary|#FF}\nA = ED7121\n"},
      {"version marker", "// v[ version-app ] and [ version-app ] {primary}\n", "{}", true,
       "// v1.0 and 1.0 {primary}\n"},
      {"font data never a placeholder", "TextSettings.Font.StyleExt = {00000000}\n", "{}", true,
       "TextSettings.Font.StyleExt = {00000000}\n"},
      {"no value, no default: nothing written", "A = {primary}\nB = {unknown}\n", "{}", false, "<none>"},
      {"empty template", "", "{}", false, "<none>"},
      {"an empty value removes the name", "A = {primary|#010203}\n", R"({"primary": ""})", true,
       "A = 010203\n"},
      {"CR LF lines, UTF-8 kept", "\xEF\xBB\xBFT = 'é'\r\nA = {primary}\r\n", "{}", true,
       "T = 'é'\nA = ED7121\n"},
  };
  for (const TCase& c : cases) {
    const TMade m = MakeFrom(c.tmpl, c.tokens);
    EXPECT_EQ(m.Ok, c.ok) << c.name;
    EXPECT_EQ(m.Text, c.out) << c.name;
  }
}

TEST(ThemeMakerTest, AMissingTemplateWritesNothing) {
  test::TTempDir dir;
  auto maker = Make<TQ3XThemeMaker>();
  // A missing template is reported by the return value, not by an exception.
  EXPECT_FALSE(maker->Make("{}", dir.File("none.template"), dir.File("out.style"), "1.0"));
  EXPECT_FALSE(dir.Exists("out.style"));
}

TEST(ThemeMakerTest, TokensFromAFileAndHostileTokensTexts) {
  test::TTempDir dir;
  // The two placeholders tell apart where a value came from: without a usable token, primary falls
  // to the built-in ED7121 and link to the default written here.
  const std::string tmpl = dir.Write("t", "A = {primary}\nB = {link|#0A0B0C}\n");
  // A text refused as a whole loses all its tokens, while a value with a control character inside
  // loses only itself. The enclosing object counts as a level: with 64 brackets the depth is 65
  // and the text is refused, with 63 it is 64 and accepted.
  struct TCase {
    const char* name;
    std::string tokens;
    std::string out;
  } cases[] = {
      {"a file", R"({"link": "ABCDEF", "primary": "102030", "list": [{"n": "v"}], "n": 5, "o": {"x": "y"}})",
       "A = 102030\nB = ABCDEF\n"},
      {"not JSON", "{ primary: 102030", "A = ED7121\nB = 0A0B0C\n"},
      {"an array", R"(["primary", "102030"])", "A = ED7121\nB = 0A0B0C\n"},
      {"trailing text", R"({"primary": "102030"} x)", "A = ED7121\nB = 0A0B0C\n"},
      {"65 levels", R"({"primary": "102030", "d": )" + std::string(64, '[') + std::string(64, ']') + "}",
       "A = ED7121\nB = 0A0B0C\n"},
      {"64 levels", R"({"primary": "102030", "d": )" + std::string(63, '[') + std::string(63, ']') + "}",
       "A = 102030\nB = 0A0B0C\n"},
      {"above 1 MiB", R"({"primary": "102030", "pad": ")" + std::string(1024 * 1024, 'x') + "\"}",
       "A = ED7121\nB = 0A0B0C\n"},
      // A value that would write style lines of its own is skipped: the
      // lines stay the template's.
      {"a line feed in a value",
       R"({"primary":"112233\n  Visible = False\nend\nobject Evil: TLayout", "link": "ABCDEF"})",
       "A = ED7121\nB = ABCDEF\n"},
      {"a carriage return", R"({"link": "ABCDEF\r  Opacity = 0"})", "A = ED7121\nB = 0A0B0C\n"},
      {"a tab and a DEL", R"({"primary": "11\t2233", "link": "AB\u007fCDEF"})", "A = ED7121\nB = 0A0B0C\n"},
      {"line ends around a value are trimmed", R"({"link": "\r\nABCDEF\n"})", "A = ED7121\nB = ABCDEF\n"},
  };
  for (const TCase& c : cases) {
    dir.Write("tokens.json", c.tokens);
    auto maker = Make<TQ3XThemeMaker>();
    // Make succeeds even when the tokens are refused. Stopping on a failure matters because "out"
    // is shared by the cases and would still hold the previous result.
    ASSERT_TRUE(maker->Make(dir.File("tokens.json"), tmpl, dir.File("out"), "1.0")) << c.name;
    EXPECT_EQ(dir.Read("out"), c.out) << c.name;
  }
}

// Exact integer halves-to-even against extended precision over every
// channel and percentage; only ties can differ between roundings.
TEST(ThemeMakerTest, VariantsAgreeWithExtendedPrecision) {
  int ties = 0;
  for (int c = 0; c < 256; ++c)
    for (int p = -90; p <= 90; p += 10) {
      if (p == 0) continue;
      // Negative percentages darken: the channel becomes c × (1 − |p|/100). Positive ones cover
      // that share of the distance to 255.
      const long double x = p > 0 ? c + (p / 100.0L) * (255 - c) : c + (p / -100.0L) * -c;
      // Rounds halves to even under the default floating-point rounding mode.
      const long double expected = std::nearbyintl(x);
      // The tolerance is needed because p / 100 is mostly not exact in binary.
      if (std::fabs(x - std::floor(x) - 0.5L) < 1e-9L) ++ties;
      char hex[3];
      snprintf(hex, sizeof hex, "%02X", c);
      // All three channels are equal, so checking the first one is enough.
      const std::string rgb = std::string(hex) + hex + hex;
      const std::string v = TQ3XThemeMaker::Variant(rgb, p);
      EXPECT_EQ(std::stoi(v.substr(0, 2), nullptr, 16), static_cast<int>(expected)) << c << " " << p;
    }
  // Makes sure that the ties were really met. Going lighter, 50% ties on the 128 odd distances to
  // 255, and 10, 30, 70 and 90% each tie on the 26 distances ending in 5: 128 + 104 = 232. Going
  // darker gives as many.
  EXPECT_EQ(ties, 464);
  EXPECT_EQ(TQ3XThemeMaker::Variant("AFAFAF", -70), "343434");  // 52.5 → 52, not 53
  EXPECT_THROW(TQ3XThemeMaker::Variant("GG0000", 10), EConvertError);
  // Unlike a refused tokens text, a primary colour that is not hexadecimal does not fall back:
  // Make throws, even though this template asks for no variant.
  EXPECT_THROW(MakeFrom("A = {primary}\n", R"({"primary": "ZZ0000"})"), EConvertError);
}

TEST(ThemeMakerTest, ShippedStyleIsTheTemplateWithoutTokens) {
  const std::string res = std::string(VEXLO_SOURCE_DIR) + "/Res/FMXStyle/";
  test::TTempDir dir;
  auto maker = Make<TQ3XThemeMaker>();
  ASSERT_TRUE(maker->Make("/nonexistent.json", res + "Vexlo.style.template", dir.File("Vexlo.style"), "1.0"));
  std::ifstream in(res + "Vexlo.style", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // Compared byte for byte, so after a change to the template the shipped style has to be made
  // again, with version "1.0" and no tokens. A shipped file that cannot be opened reads as empty
  // and fails here.
  EXPECT_EQ(dir.Read("Vexlo.style"), ss.str());
  // A theme of other colours loads in the style book too.
  ASSERT_TRUE(maker->Make(R"({"primary": "#3366CC", "secondary": "101010"})", res + "Vexlo.style.template",
                          dir.File("Themed.style"), "1.0"));
  // A book of its own that never becomes the active style, so nothing has to be restored
  // afterwards.
  ui::StyleBook book;
  std::string error;
  EXPECT_TRUE(book.loadFromFile(dir.File("Themed.style"), &error)) << error;
  // Both colours come out opaque, whether the token was written with "#" like the primary or
  // without it like the secondary.
  EXPECT_EQ(book.brush("link_linkbrush"), 0xFF3366CCu);
  EXPECT_EQ(book.brush("link_textbrush"), 0xFF101010u);
}

}  // namespace q3x::theme_maker_test
