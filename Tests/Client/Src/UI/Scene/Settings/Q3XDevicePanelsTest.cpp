// The rules of the device rows that need no window: the display order of
// device names, the meter's cover and the wheel's step.
#include "Client/Src/UI/Scene/Settings/Q3XDevicePanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace q3x::device_panels_test {

using TNames = std::vector<std::string>;

// Default devices first (two of them in different cases), then the others
// by collation ignoring case; every order of the input gives the same list.
TEST(DevicePanelsTest, DefaultDevicesComeFirstThenTheOthersByCollation) {
  struct TCase {
    TNames In, Out;
  };
  const std::vector<TCase> cases = {
      {{"Mic B", "default_Mic A", "Mic A"}, {"default_Mic A", "Mic A", "Mic B"}},
      {{"mic c", "Default_USB", "DEFAULT_board", "Mic b", "mic a"},
       {"DEFAULT_board", "Default_USB", "mic a", "Mic b", "mic c"}},
      {{"default", "default"}, {"default", "default"}},
      {{"zeta", "Alpha"}, {"Alpha", "zeta"}},
      {{}, {}},
  };
  for (const TCase& c : cases) {
    TNames names = c.In;
    SortDeviceNames(names);
    EXPECT_EQ(names, c.Out);
  }
  // A name that is not UTF-8 is listed as it came.
  TNames broken = {"zeta", "\xff\xfe broken", "default x"};
  SortDeviceNames(broken);
  EXPECT_EQ(broken.front(), "default x");
  EXPECT_NE(std::find(broken.begin(), broken.end(), "\xff\xfe broken"), broken.end());
  // Many names with several defaults: every default before every other name.
  TNames many;
  for (int i = 0; i < 200; ++i) many.push_back((i % 3 ? "mic " : "default ") + std::to_string(199 - i));
  SortDeviceNames(many);
  for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i].rfind("default", 0) == 0, i < 67) << many[i];
}

TEST(DevicePanelsTest, MeterCoverHidesTheMeterAboveTheLevel) {
  struct TCase {
    float Level, Width, Cover;
  };
  for (const TCase& c : std::vector<TCase>{{0, 108, 100},
                                           {-20, 108, 100},
                                           {50, 108, 50},
                                           {75, 208, 50},
                                           {100, 108, 0.00000666f},
                                           {130, 108, 0.00000666f}}) {
    SCOPED_TRACE(c.Level);
    EXPECT_FLOAT_EQ(VolumeMeterCoverWidth(c.Level, c.Width), c.Cover);
  }
}

TEST(DevicePanelsTest, WheelStepsByFiveWithinTheBounds) {
  struct TCase {
    float Value;
    int Delta;
    float Result;
  };
  for (const TCase& c : std::vector<TCase>{
           {50, 120, 55}, {50, -120, 45}, {50, 0, 45}, {97, 120, 100}, {3, -120, 0}, {100, 120, 100}}) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(StepTrackBarValue(c.Value, c.Delta, 0, 100), c.Result);
  }
}

}  // namespace q3x::device_panels_test
