// The checks of the manual proxy host and port, with the split helpers
// they stand on.
#include "Client/Src/UI/Scene/Settings/Q3XInputChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace q3x::input_checks_test {

TEST(InputChecksTest, HostsAreJudgedStepByStep) {
  const struct {
    std::string Text;
    bool Valid;
  } cases[] = {
      {"proxy", true},
      {"a.b-c.d", true},
      {"10.0.0.1", true},
      {"10.0.0.256", false},
      {"0.0.0.0", false},
      {"255.255.255.255", false},
      {"255.255.255.254", true},
      {"-proxy", false},
      {"proxy-", false},
      {"a..b", false},
      {"ab", false},
      {"abc", true},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {"host name", false},
      {"my_proxy", false},
      {"user@proxy", false},
      {"proxy:8080", false},
      {"h\xC3\xA9te", false},    // é is below 256: forbidden
      {"ab\xE2\x82\xAC", true},  // € is above 255: not forbidden by itself
      {"1.2.3", true},           // the fourth part is empty: a host name
      {"1.2.3.4.5", true},       // five parts
      {".abc", true},            // the first part is empty
      {"1.2.3.-4", false},       // four numbers, one out of range
      {"1.2.3.4.", true},        // a trailing full stop makes a fifth, empty part
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidHost(c.Text), c.Valid) << c.Text;
}

TEST(InputChecksTest, PortsFromOneTo65535AreValid) {
  const struct {
    int32_t Port;
    bool Valid;
  } cases[] = {{-1, false},   {0, false},    {1, true},     {8080, true},
               {65534, true}, {65535, true}, {65536, false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidPort(c.Port), c.Valid) << c.Port;
}

TEST(InputChecksTest, SplitHelpersCountAndFindParts) {
  EXPECT_EQ(CountDelimitedParts(u"a.b.c", u'.'), 3u);
  EXPECT_EQ(CountDelimitedParts(u"", u'.'), 1u);
  EXPECT_EQ(CountDelimitedParts(u"a.", u'.'), 2u);
  EXPECT_EQ(GetDelimitedPart(u"a.bb.c", 2, u'.'), u"bb");
  EXPECT_EQ(GetDelimitedPart(u"a.bb.c", 3, u'.'), u"c");
  EXPECT_EQ(GetDelimitedPart(u"a.bb.c", 4, u'.'), u"");
  EXPECT_EQ(GetDelimitedPart(u"a.bb.c", 0, u'.'), u"");
  TQ3XCharSet set;
  set.set('x');
  EXPECT_EQ(FindFirstCharInSet(set, u"abxcx"), 3u);
  EXPECT_EQ(FindFirstCharInSet(set, u"abc"), 0u);
  // A character above 255 never belongs to the set, whatever its low byte.
  EXPECT_EQ(FindFirstCharInSet(set, std::u16string(1, char16_t(0x100 + 'x'))), 0u);
}

}  // namespace q3x::input_checks_test
