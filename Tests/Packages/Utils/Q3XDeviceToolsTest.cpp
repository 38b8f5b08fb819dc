#include "Packages/Utils/Q3XDeviceTools.h"

#include <gtest/gtest.h>

namespace q3x {
namespace device_tools_test {

TEST(DeviceToolsTest, Predicates) {
  struct {
    const char* Name;
    bool IsDefault, IsPrefixed;
  } cases[] = {
      {"default", true, false},          {"Default Speakers", true, false},
      {"DEFAULT_Mic", true, true},       {"default_Speakers", true, true},
      {"default Speakers", true, false}, {"defaul", false, false},
      {"Speakers", false, false},        {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDefaultDeviceName(c.Name), c.IsDefault) << c.Name;
    EXPECT_EQ(IsDefaultPrefixedDeviceName(c.Name), c.IsPrefixed) << c.Name;
  }
}

TEST(DeviceToolsTest, LabelsAndNames) {
  EXPECT_EQ(MakeDefaultDeviceLabel("Speakers"), "default Speakers");
  EXPECT_EQ(MakeDefaultDeviceName("Speakers"), "default_Speakers");
  EXPECT_EQ(RemoveDefaultDevicePrefix(MakeDefaultDeviceName("Speakers")), "Speakers");
  // The cut is made whether or not the prefix is there.
  EXPECT_EQ(RemoveDefaultDevicePrefix("Headset Mic"), "Mic");
  EXPECT_EQ(RemoveDefaultDevicePrefix("short"), "");

  struct {
    const char* Name;
    const char* Expect;
  } display[] = {
      {"default: Speakers", "Speakers"},
      {"default_Speakers", "Speakers"},
      {"default (USB) Mic", "USB) Mic"},
      {"default", ""},
      {"default - \xE2\x80\x9C"
       "Mic\xE2\x80\x9D",
       "Mic\xE2\x80\x9D"},              // dash and curly quotes
      {"default\xC2\xA0\tMic", "Mic"},  // no-break space and tab
      {"default +Mic", "+Mic"},         // "+" is a symbol, not punctuation
      {"d\xC3\xA9"
       "fault: Mic",
       "Mic"},  // é counts as one character
  };
  for (const auto& c : display) EXPECT_EQ(GetDefaultDeviceDisplayName(c.Name), c.Expect) << c.Name;
}

}  // namespace device_tools_test
}  // namespace q3x
