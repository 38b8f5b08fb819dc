#include "Packages/Utils/Q3XProgramVersion.h"

#include <gtest/gtest.h>

namespace q3x {
namespace program_version_test {

TEST(ProgramVersionTest, ParsesAndPrints) {
  struct {
    const char* Text;
    uint16_t Major, Minor;
    const char* Printed;
  } cases[] = {
      {"17.1.11", 171, 11, "17.1.11"},
      {"0.0.0", 0, 0, "0.0.0"},
      {"999.9.9999", 9999, 9999, "999.9.9999"},
      // The integer reading takes leading blanks, a sign and "$"/"0x" hex.
      {" 17. 1.  11", 171, 11, "17.1.11"},
      {"+17.-0.11", 170, 11, "17.0.11"},
      {"$11.0x1.0X0B", 171, 11, "17.1.11"},
      // Everything else gives the zero version.
      {"17.10.3", 0, 0, "0.0.0"},
      {"1000.1.1", 0, 0, "0.0.0"},
      {"17.1.10000", 0, 0, "0.0.0"},
      {"-1.1.1", 0, 0, "0.0.0"},
      {"17.1", 0, 0, "0.0.0"},
      {"17.1.11.5", 0, 0, "0.0.0"},
      {"17..11", 0, 0, "0.0.0"},
      {"17.1.11 ", 0, 0, "0.0.0"},
      {"17.1.1a", 0, 0, "0.0.0"},
      {"17.1.$", 0, 0, "0.0.0"},
      {"17.1.99999999999", 0, 0, "0.0.0"},
      {"", 0, 0, "0.0.0"},
  };
  for (const auto& c : cases) {
    const TQ3XProtocolVersion v = c.Text;
    EXPECT_EQ(v.ProgramType, 0) << c.Text;
    EXPECT_EQ(v.Major, c.Major) << c.Text;
    EXPECT_EQ(v.Minor, c.Minor) << c.Text;
    EXPECT_EQ(v.Build, "") << c.Text;
    EXPECT_EQ(v.ToString(true), c.Printed) << c.Text;
  }
}

TEST(ProgramVersionTest, OrdersAndTestsCompatibility) {
  struct {
    const char *A, *B;
    std::strong_ordering Order;
    TQ3XProtocolVersionCompareResult Result;
  } cases[] = {
      {"17.1.11", "17.1.0", std::strong_ordering::greater, pvcCompatible},
      {"17.1.11", "17.1.99", std::strong_ordering::less, pvcCompatible},
      {"17.1.11", "17.1.11", std::strong_ordering::equal, pvcCompatible},
      {"17.1.11", "17.2.0", std::strong_ordering::less, pvcLower},
      {"17.1.12", "17.2.0", std::strong_ordering::less, pvcLower},
      {"17.2.0", "17.1.11", std::strong_ordering::greater, pvcHigher},
      {"100.0.0", "99.9.9999", std::strong_ordering::greater, pvcHigher},
      {"nonsense", "17.1", std::strong_ordering::equal, pvcCompatible},
  };
  for (const auto& c : cases) {
    const TQ3XProtocolVersion a = c.A, b = c.B;
    EXPECT_EQ(a <=> b, c.Order) << c.A << " vs " << c.B;
    EXPECT_EQ(a == b, c.Order == 0) << c.A << " vs " << c.B;
    EXPECT_EQ(a < b, c.Order < 0) << c.A << " vs " << c.B;
    EXPECT_EQ(a.Compare(b), c.Result) << c.A << " vs " << c.B;
    EXPECT_EQ(a.IsCompatible(b), c.Result == pvcCompatible) << c.A << " vs " << c.B;
  }
  // The build tag and the program family take no part in ordering; another
  // family is never compatible.
  const TQ3XProtocolVersion built(0, 171, 11, "x"), other(1, 171, 11);
  EXPECT_EQ(built, TQ3XProtocolVersion("17.1.11"));
  EXPECT_EQ(other, built);
  EXPECT_EQ(built.Compare(other), pvcNotSameProgram);
  EXPECT_FALSE(built.IsCompatible(other));
}

TEST(ProgramVersionTest, RunningProgram) {
  const TQ3XProtocolVersion v = GetProgramVersion();
  EXPECT_EQ(v.ProgramType, 0);
  EXPECT_EQ(v.Major, 171);
  EXPECT_EQ(v.Minor, 11);
  EXPECT_EQ(v.ToString(false), "17.1.11");
  EXPECT_EQ(v.ToString(true), "17.1.11." + v.Build);
  EXPECT_FALSE(v.Build.empty());
}

}  // namespace program_version_test
}  // namespace q3x
