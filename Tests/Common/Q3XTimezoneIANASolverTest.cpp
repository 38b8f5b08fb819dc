#include "Common/Q3XTimezoneIANASolver.h"

#include <gtest/gtest.h>

#include <regex>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "Support/Q3XTempDir.h"

namespace q3x::timezone_solver_test {

using test::TTempDir;

// Points the solvers at a timezone file of the test's own (or at none) and
// makes the local zone be decided again; both are put back afterwards.
class TimezoneSolverTest : public testing::Test {
 protected:
  void SetUp() override {
    FSaved = TimezoneFilePath();
    SetTimezoneFilePath(FDir.File("absent"));
    ReleaseTimezoneIANASolver();
  }
  void TearDown() override {
    SetTimezoneFilePath(FSaved);
    ReleaseTimezoneIANASolver();
  }
  void WriteTimezoneFile(const std::string& AText) {
    FDir.Write("timezone", AText);
    SetTimezoneFilePath(FDir.File("timezone"));
  }
  Ptr<IQ3XTimezoneIANADBSolver> Db() { return GetTimezoneIANADBSolver(); }

  TTempDir FDir;
  std::string FSaved;
};

TEST_F(TimezoneSolverTest, SolveFromIANAMatchesPartsThenTheDisplayName) {
  struct {
    const char *Id, *Display, *Abbrev, *Expected;
  } cases[] = {
      {"GMT,UTC", "", "GMT", "Etc/GMT"},  // first part, first candidate
      {"GMT,UTC", "", "UTC", "Etc/UTC"},  // no GMT zone answers UTC: the second part
      {"GMT UTC", "", "UTC", "Etc/UTC"},  // blanks separate too
      {"\"Asia/Tokyo\"", "", "JST", "Asia/Tokyo"},
      {"QQQ", "Tokyo", "JST", "Asia/Tokyo"},  // no part matches: the display name
      {"Tokyo", "", "CET", ""},               // a candidate, but the abbreviation differs
      {"", "Tokyo", "JST", ""},               // no part: nothing, whatever the display name
      {"QQQ", "", "JST", ""},                 // an empty display name matches nothing
      {",", "", "", ""},                      // empty parts match nothing either
  };
  for (const auto& k : cases)
    EXPECT_EQ(Db()->SolveFromIANA(k.Id, k.Display, k.Abbrev, false), k.Expected)
        << k.Id << " / " << k.Display;
}

TEST_F(TimezoneSolverTest, TheTimezoneFileComesFirst) {
  WriteTimezoneFile("Europe/Paris\nignored\n");
  EXPECT_EQ(Db()->SolveFromIANA("GMT,UTC", "", "UTC", true), "Europe/Paris");
  EXPECT_EQ(Db()->SolveFromIANA("GMT,UTC", "", "UTC", false), "Etc/UTC");
  {
    // Whatever the C library reports.
    const test::TTimeZoneGuard tz(test::kTZNewYork);
    EXPECT_EQ(GetTimezoneIANASolver()->ID(), "Europe/Paris");
  }
  ReleaseTimezoneIANASolver();

  // A file without a line: nothing, and no matching is tried.
  WriteTimezoneFile("");
  EXPECT_EQ(Db()->SolveFromIANA("GMT,UTC", "", "UTC", true), "");
  const Ptr<IQ3XTimezoneIANASolver> none = GetTimezoneIANASolver();
  EXPECT_EQ(none->ID(), "");
  EXPECT_EQ(none->DisplayName(), "");
  EXPECT_EQ(none->Abbreviation(), "");
}

TEST_F(TimezoneSolverTest, AnUnknownNameFailsAndIsTriedAgainLater) {
  WriteTimezoneFile("Mars/Olympus_Mons\n");
  EXPECT_THROW(GetTimezoneIANASolver(), ETimeZoneNotFound);
  WriteTimezoneFile("Asia/Tokyo\n");
  EXPECT_EQ(GetTimezoneIANASolver()->ID(), "Asia/Tokyo");
  EXPECT_EQ(GetTimezoneIANASolver()->Abbreviation(), "JST");
  EXPECT_THROW(Db()->getTimeZone("Mars/Olympus_Mons", Now(), false), ETimeZoneNotFound);
}

TEST_F(TimezoneSolverTest, WithoutTheFileTheLocalZoneIsMatched) {
  const test::TTimeZoneGuard tz("UTC0");
  EXPECT_EQ(GetTimezoneIANASolver()->ID(), "Etc/UTC");
}

TEST_F(TimezoneSolverTest, ZonesAtAMoment) {
  const TDateTime summer = EncodeDateTime(2024, 7, 15, 12, 0, 0, 0);
  const TDateTime winter = EncodeDateTime(2024, 1, 15, 12, 0, 0, 0);
  const TDateTime twice = EncodeDateTime(2024, 10, 27, 2, 30, 0, 0);  // the autumn hour occurs twice
  struct {
    const char* Zone;
    TDateTime When;
    bool Force;
    const char* Abbrev;
  } cases[] = {
      {"Europe/Paris", summer, false, "CEST"},     {"Europe/Paris", winter, false, "CET"},
      {"Europe/Paris", winter, true, "CEST"},      {"Asia/Tokyo", winter, true, "JST"},
      {"US/Eastern", winter, false, "EST"},  // an alias opens too
      {"Australia/Sydney", winter, false, "AEDT"}, {"Europe/Paris", twice, false, "CET"},
      {"Europe/Paris", twice, true, "CEST"},
  };
  for (const auto& k : cases) {
    const Ptr<IQ3XTimezoneIANASolver> s = Db()->getTimeZone(k.Zone, k.When, k.Force);
    EXPECT_EQ(s->ID(), k.Zone);
    EXPECT_EQ(s->Abbreviation(), k.Abbrev) << k.Zone << " " << k.When << " " << k.Force;
    EXPECT_EQ(s->DisplayName(), k.Abbrev) << k.Zone << " " << k.When << " " << k.Force;
  }
}

TEST_F(TimezoneSolverTest, KnownZonesAndVersions) {
  std::vector<std::string> zones{"stale"};
  Db()->getAllKnownTimeZone(&zones);
  EXPECT_GT(zones.size(), 300u);
  EXPECT_EQ(std::count(zones.begin(), zones.end(), "Europe/Paris"), 1);
  EXPECT_EQ(std::count(zones.begin(), zones.end(), "US/Eastern"), 0);  // aliases left out
  EXPECT_EQ(std::count(zones.begin(), zones.end(), "stale"), 0);
  EXPECT_THROW(Db()->getAllKnownTimeZone(nullptr), EAbort);
  EXPECT_TRUE(std::regex_match(Db()->DBInfoVersion(), std::regex(R"(IANADB v20\d\d[a-z] TZDB v3\.0\.1)")))
      << Db()->DBInfoVersion();
}

}  // namespace q3x::timezone_solver_test
