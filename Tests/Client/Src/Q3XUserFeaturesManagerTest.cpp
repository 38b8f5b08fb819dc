/*
 * Tests how a features map of text pairs becomes on/off switches, option texts, a list of allowed
 * video resolutions and a limit on the requested video quality. Most tests build a manager through
 * the two helpers, hand it a map with SetFeatures and then query it, since the queries answer from
 * the map set last. Qualities are positions in the resolution list, so the same maximum drives
 * both the list and the clamping. The gateway tests also read the log, which has to be captured
 * before SetFeatures runs.
 */
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::user_features_test {

// Each call builds a fresh map, so a test that keeps the pointer can change it or read it back
// after the manager has seen it.
IQ3XStrStrMapPtr Map(const std::map<std::string, std::string>& APairs) {
  IQ3XStrStrMapPtr map = NewUStrUStrMap();
  for (const auto& [k, v] : APairs) map->AddOrSetValue(k, v);
  return map;
}

Ptr<TQ3XUserFeaturesManager> Manager(const std::map<std::string, std::string>& APairs,
                                     bool AGateway = false) {
  Ptr<TQ3XUserFeaturesManager> m = Make<TQ3XUserFeaturesManager>(AGateway);
  m->SetFeatures(Map(APairs));
  return m;
}

// A quality is an index into the resolution list, from 0 for Standard to 5 for 4K, and the answer
// -1 means that the quality is not allowed.
struct TMaxSizeCase {
  const char* MaxVideoSize;  // nullptr: no such feature
  std::vector<std::string> Allowed;
  std::vector<std::pair<int32_t, int32_t>> Checks;  // quality -> answer
};

TEST(UserFeaturesManagerTest, TheMaximumVideoSizeBoundsTheAllowedResolutionsAndClampsQualities) {
  const std::vector<std::string> upTo1080 = {"Standard", "Medium", "High", "HD_720p", "HD_1080p"};
  // With "High" the limit is index 2, so 4 and 5 both come down to 2 while 0 stays 0. Without the
  // feature the list ends at HD_1080p, index 4, yet 5 is refused with -1 instead of being lowered
  // to 4.
  const TMaxSizeCase cases[] = {
      {nullptr, upTo1080, {{3, 3}, {4, 4}, {5, -1}, {-1, -1}}},
      {"High", {"Standard", "Medium", "High"}, {{4, 2}, {2, 2}, {0, 0}, {5, 2}}},
      {"4K", {"Standard", "Medium", "High", "HD_720p", "HD_1080p", "4K"}, {{5, 5}, {4, 4}}},
      // Letter case matters: "high" names no step, the fallback holds and
      // nothing clamps to it.
      {"high", upTo1080, {{4, 4}, {5, -1}}},
      {"Bogus", upTo1080, {{2, 2}, {5, -1}}},
  };
  for (const TMaxSizeCase& c : cases) {
    SCOPED_TRACE(c.MaxVideoSize ? c.MaxVideoSize : "(none)");
    std::map<std::string, std::string> pairs = {{"AudioVideo", "true"}};
    if (c.MaxVideoSize) pairs["AudioVideo_MaxVideoSize"] = c.MaxVideoSize;
    Ptr<TQ3XUserFeaturesManager> m = Manager(pairs);
    EXPECT_EQ(m->AllowedVideoResolutionList(), c.Allowed);
    for (auto [quality, expected] : c.Checks)
      EXPECT_EQ(m->CheckVideoQualityAllowed(quality), expected) << quality;
  }
}

// The default counts only for a name that is absent. A name that is present with any text other
// than "true", even an empty one, is off although the caller passes true as the default.
TEST(UserFeaturesManagerTest, SwitchesAreOnOnlyForTheExactTextTrueAndAbsentOnesTakeTheDefault) {
  Ptr<TQ3XUserFeaturesManager> m = Manager({{"A", "true"}, {"B", "True"}, {"C", "1"}, {"D", ""}});
  EXPECT_TRUE(m->IsFeatureOn("A", false));
  EXPECT_FALSE(m->IsFeatureOn("B", true));
  EXPECT_FALSE(m->IsFeatureOn("C", true));
  EXPECT_FALSE(m->IsFeatureOn("D", true));
  EXPECT_TRUE(m->IsFeatureOn("Missing", true));
  EXPECT_FALSE(m->IsFeatureOn("Missing", false));
  EXPECT_FALSE(m->IsFeatureOn("a", false)) << "names are case-sensitive";
  EXPECT_EQ(m->GetFeatureOption("c"), "");
  EXPECT_EQ(m->GetFeatureOption("C"), "1");
  EXPECT_EQ(m->GetFeatureOption("Missing"), "");
}

TEST(UserFeaturesManagerTest, EachSetFeaturesReplacesTheWholeMapWithACopy) {
  Ptr<TQ3XUserFeaturesManager> m = Make<TQ3XUserFeaturesManager>(false);
  IQ3XStrStrMapPtr first = Map({{"Messages", "true"}, {"Chat", "true"}});
  m->SetFeatures(first);
  m->SetFeatures(Map({{"Messages", "false"}}));
  EXPECT_FALSE(m->IsFeatureOn("Messages", true));
  EXPECT_EQ(m->GetFeatureOption("Chat"), "") << "a feature of the earlier map is gone";
  first->AddOrSetValue("Late", "true");
  EXPECT_EQ(m->GetFeatureOption("Late"), "") << "the manager keeps a copy, not the caller's map";
}

TEST(UserFeaturesManagerTest, TheGatewayModeForcesAudioVideoUpTo4KInTheCallersMapAndLogsIt) {
  test::TLogCapture log;
  Ptr<TQ3XUserFeaturesManager> m = Make<TQ3XUserFeaturesManager>(true);
  IQ3XStrStrMapPtr sent =
      Map({{"AudioVideo", "false"}, {"AudioVideo_MaxVideoSize", "Medium"}, {"Chat", "true"}});
  m->SetFeatures(sent);
  EXPECT_TRUE(m->IsFeatureOn("AudioVideo", false));
  EXPECT_EQ(m->GetFeatureOption("AudioVideo_MaxVideoSize"), "4K");
  EXPECT_EQ(m->CheckVideoQualityAllowed(5), 5);
  EXPECT_TRUE(m->IsFeatureOn("Chat", false));
  EXPECT_EQ(sent->GetItem("AudioVideo"), "true") << "the caller's map is changed too";
  EXPECT_EQ(sent->GetItem("AudioVideo_MaxVideoSize"), "4K");
  ASSERT_FALSE(log->Lines().empty());
  const test::TLoggedLine line = log->Lines().back();
  EXPECT_EQ(line.Level, lvInfo);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(line.Text.rfind("[FEATURES] (Gateway mode)\n", 0), 0u) << line.Text;
  EXPECT_NE(line.Text.find("Chat"), std::string::npos);

  // The capture is reset first, so the last line read below belongs to the second manager.
  log->Reset();
  Manager({{"AudioVideo", "false"}}, false);
  ASSERT_FALSE(log->Lines().empty());
  EXPECT_EQ(log->Lines().back().Text.rfind("[FEATURES]\n", 0), 0u)
      << "no gateway note outside the gateway mode";
}

TEST(UserFeaturesManagerTest, OptionListsSplitAtBlanksKeepQuotedPartsAndStopAtTheMaximum) {
  Ptr<TQ3XUserFeaturesManager> m = Make<TQ3XUserFeaturesManager>(false);
  // Runs of blanks, also at the ends, produce no empty entries.
  EXPECT_EQ(m->FeatureOptionsAsList("  a   b c "), (TQ3XStrList{"a", "b", "c"}));
  EXPECT_EQ(m->FeatureOptionsAsList("x \"two words\" y"), (TQ3XStrList{"x", "two words", "y"}));
  EXPECT_TRUE(m->FeatureOptionsAsList("").empty());
  const TQ3XStrList ladder = m->FeatureOptionsAsList(kVideoResolutionLadder);
  ASSERT_EQ(ladder.size(), 6u);
  // The named maximum is itself part of the result; a name not in the list gives an empty result,
  // not the whole list.
  EXPECT_EQ(m->FeaturesOptionsUpTo(ladder, "Medium"), (TQ3XStrList{"Standard", "Medium"}));
  EXPECT_TRUE(m->FeaturesOptionsUpTo(ladder, "medium").empty());
  EXPECT_TRUE(m->FeaturesOptionsUpTo({}, "Medium").empty());
  EXPECT_EQ(m->FeatureOptionDisplayName("HD_1080p"), "HD 1080p");
  EXPECT_EQ(m->FeatureOptionDisplayName("a_b_c"), "a b c");
}

TEST(UserFeaturesManagerTest, SetFeaturesWithoutAMapFailsItsAssertion) {
  Ptr<TQ3XUserFeaturesManager> m = Make<TQ3XUserFeaturesManager>(false);
  EXPECT_ANY_THROW(m->SetFeatures(nullptr));
}

}  // namespace q3x::user_features_test
