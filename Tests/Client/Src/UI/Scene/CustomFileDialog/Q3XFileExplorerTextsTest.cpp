// The file explorer's window-free parts: extension categories, size texts,
// the column table by width and the navigation bar's entries by room.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XExtensionFile.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XFileExplorerLayout.h"

namespace q3x::file_explorer_texts_test {

// The rows pin how the lookup prepares its argument: blanks, tabs and line ends are trimmed,
// letters upper-cased, and the leading dot is optional, so "pdf" and " \t.PDF \n" find the same
// category. One dot is the limit: "..PDF" matches nothing and falls back to Misc, as empty and
// all-blank texts do.
TEST(ExtensionFileTest, LookupsTrimUpperCaseAndFallBackToMisc) {
  const struct {
    const char* Argument;
    const char* Key;
  } cases[] = {
      {"pdf", "PageLayout"},
      {".pdf", "PageLayout"},
      {"PDF", "PageLayout"},
      {" \t.PDF \n", "PageLayout"},
      {"", "Misc"},
      {"   ", "Misc"},
      {".XYZ", "Misc"},
      {".MSI", "Misc"},
      {".TAR.GZ", "Compressed"},
      {"tar.gz", "Compressed"},
      {".gz", "Compressed"},
      {".vbox-prev", "Backup"},
      {".jpeg", "Image"},
      {".3ds", "3DImage"},
      {"..PDF", "Misc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Argument);
    EXPECT_EQ(GetExtensionCategory(c.Argument).Key, c.Key);
  }
  // An overlong text without a dot must end in the fallback like any other unknown extension.
  EXPECT_EQ(GetExtensionCategory(std::string(200, 'a')).Key, "Misc");
  // A file's extension is taken from its last dot.
  EXPECT_EQ(GetExtensionCategory(FileNameExtension("Report.PDF")).Key, "PageLayout");
  // The blank after "gz" must not spoil the match. The last dot leaves .gz of the double
  // extension, which is Compressed just as .TAR.GZ is.
  EXPECT_EQ(GetExtensionCategory(FileNameExtension(" x.tar.gz ")).Key, "Compressed");
  EXPECT_EQ(GetExtensionCategory(FileNameExtension("README")).Key, "Misc");
  EXPECT_EQ(FileNameExtension("archive.tar.gz"), ".gz");
  EXPECT_EQ(FileNameExtension("noext"), "");
}

TEST(ExtensionFileTest, TableHoldsTwentySevenCategoriesOfDistinctUpperCaseExtensions) {
  const auto table = ExtensionCategories();
  ASSERT_EQ(table.size(), 27u);
  EXPECT_EQ(table.front().Key, "Misc");
  EXPECT_EQ(table.back().Key, "3DImage");
  std::set<std::string> seen;
  size_t total = 0;
  for (const TQ3XExtensionCategory& c : table)
    for (const std::string& e : c.Extensions) {
      ++total;
      // The insert reports false for an extension already seen, so one listed under two categories
      // fails here; otherwise its category would hang on the order of the table.
      EXPECT_TRUE(seen.insert(e).second) << e;
      EXPECT_EQ(e.front(), '.') << e;
      for (char ch : e) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << e;
      // Feeding each table entry back through the lookup proves that it can be reached in the form
      // it is stored in.
      EXPECT_EQ(GetExtensionCategory(e).Key, c.Key) << e;
    }
  // Adding or removing an extension means changing this total as well.
  EXPECT_EQ(total, 809u);
}

// The unit is picked from the exact size before rounding: 1048575 is one byte short of a Mo, so it
// stays in Ko and rounds up to 1024.0. Ko and Mo carry one decimal, Go and To two, and a negative
// size stays in bytes.
TEST(FileExplorerLayoutTest, SizesAtTheUnitBoundariesWithTheDecimalSeparator) {
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  const struct {
    int64_t Size;
    const char* Dot;
    const char* Comma;
  } cases[] = {
      {0, "0 o", "0 o"},
      {1023, "1023 o", "1023 o"},
      {1024, "1.0 Ko", "1,0 Ko"},
      {1048575, "1024.0 Ko", "1024,0 Ko"},
      {1048576, "1.0 Mo", "1,0 Mo"},
      {1073741824, "1.00 Go", "1,00 Go"},
      {1099511627776, "1.00 To", "1,00 To"},
      {-5, "-5 o", "-5 o"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Size);
    EXPECT_EQ(FormatFileSize(c.Size, TFormatSettings{}), c.Dot);
    EXPECT_EQ(FormatFileSize(c.Size, comma), c.Comma);
  }
}

TEST(FileExplorerLayoutTest, TypeAndDateColumnsOnlyAboveEightHundred) {
  const THeaderItems narrow = ComputeHeaderItems(800);
  // A hidden column keeps its place in the table with width 0, so the indexes stay valid at both
  // widths.
  EXPECT_EQ(narrow[hcType].Width, 0);
  EXPECT_EQ(narrow[hcDate].Width, 0);
  EXPECT_FLOAT_EQ(narrow[hcName].Width, 632);
  const THeaderItems wide = ComputeHeaderItems(801);
  EXPECT_EQ(wide[hcType].Width, 250);
  EXPECT_EQ(wide[hcDate].Width, 100);
  EXPECT_NEAR(wide[hcName].Width, 266.9, 1e-3);
  EXPECT_EQ(wide[hcCheckbox].Name, "checkboxLayout");
  EXPECT_EQ(ColumnSpan(wide[hcCheckbox]), 44);
  EXPECT_EQ(ColumnSpan(wide[hcIcon]), 44);
  // The span is the width plus 8: 250 gives 258 here, and 100 gives 108 for the date.
  EXPECT_EQ(ColumnSpan(wide[hcType]), 258);
  EXPECT_EQ(ColumnSpan(wide[hcDate]), 108);
}

// Every text is 10 wide per character, the same as a button or a label.
float Measure(const std::string& AText, bool) { return 10.f * static_cast<float>(AText.size()); }

// Writes an entry as text(tag,b or l,width), b for a button and l for a label. The cast drops the
// fraction of a width, so the table below compares whole units.
std::string Describe(const std::vector<TNavEntry>& AEntries) {
  std::string s;
  for (const TNavEntry& e : AEntries)
    s += (s.empty() ? "" : " \\ ") + e.Text + "(" + std::to_string(e.Tag) + (e.Button ? ",b," : ",l,") +
         std::to_string(static_cast<int>(e.Width)) + ")";
  return s;
}

TEST(FileExplorerLayoutTest, NavigationBarShortensByDepth) {
  // Seven names, since depth 6 needs places 0 to 6. A place's tag is its index here; the root has
  // -1 and the "..." entry -2.
  const std::vector<std::string> six = {"home", "u", "projects", "vexlo", "docs", "plans", "final"};
  const struct {
    int Depth;
    float Width;
    const char* Entries;
  } cases[] = {
      {-1, 500, "Computer(-1,l,0)"},
      {0, 500, "Computer(-1,b,0) \\ home(0,l,0)"},
      {-1, 50, "Computer(-1,l,50)"},
      // 200 - 40 - 10
      {0, 100, "Computer(-1,b,50) \\ home(0,l,40)"},
      // h = (140 - 10 - 20) / 2 = 55: the root capped by place 0's width
      {1, 140, "Computer(-1,b,40) \\ home(0,b,10) \\ u(1,l,10)"},
      // h = (150 - 80 - 30 - 30) / 2 = 5
      {2, 150, "Computer(-1,b,5) \\ ...(-2,b,30) \\ u(1,b,5) \\ projects(2,l,80)"},
      // deeper than the room: the computed widths fall to 0, natural widths
      {6, 100, "Computer(-1,b,0) \\ ...(-2,b,30) \\ plans(5,b,0) \\ final(6,l,50)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Depth);
    // Depth -1 makes an empty range, which leaves the root as the sole entry.
    const std::vector<std::string> names(six.begin(), six.begin() + (c.Depth + 1));
    EXPECT_EQ(Describe(LayoutNavFolder("Computer", names, c.Width, Measure)), c.Entries);
  }
}

TEST(FileExplorerLayoutTest, PopupHeightGrowsByFortyUpToThreeHundred) {
  // The heights follow 56 + 40 per entry: 2 give 136 and 6 give 296, while 7 would give 336 and
  // are cut to 300.
  EXPECT_EQ(NavPopupHeight(2), 136);
  EXPECT_EQ(NavPopupHeight(6), 296);
  EXPECT_EQ(NavPopupHeight(7), 300);
  EXPECT_EQ(NavPopupHeight(50), 300);
}

}  // namespace q3x::file_explorer_texts_test
