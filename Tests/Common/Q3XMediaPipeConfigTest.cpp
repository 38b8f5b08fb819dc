#include "Common/Q3XMediaPipeConfig.h"

#include <gtest/gtest.h>

#include "Common/impl/Q3XIniConfigImpl.h"

namespace q3x::media_pipe_config_test {

TEST(MediaPipeConfigTest, FreshRecordTexts) {
  const TMediaPipeConfig c = TMediaPipeConfig::Create();
  EXPECT_EQ(c.ToMediaPipeConfig(), "|1|0|0|9,75,75|1|1|100");
  EXPECT_EQ(c.ToString(),
            "BlurBeforeCrop: True\n"
            "BlurringNoiseKiller: True\n"
            "BlurringMultiMerge: True\n"
            "BlurringMask: True\n"
            "BilinearBlurring: False\n"
            "AdaptiveBlurring: False\n"
            "ResourcePath: \n"
            "Model: Auto\n"
            "ActualModel: Auto\n"
            "BoundingBoxEnabled: False\n"
            "MaskDenoisingEnabled: False\n"
            "MaskDenoisingDiameter: 9\n"
            "MaskDenoisingSigmaColor: 75\n"
            "MaskDenoisingSigmaSpace: 75\n"
            "MaskGrayscaleEnabled: True\n"
            "MaskContrastEnabled: True\n"
            "MaskContrastParams: 100\n"
            "DirectBlend: False\n"
            "SmoothBlend: False\n"
            "ThreadedBlurring: False");

  TMediaPipeConfig d = c;
  d.ResourcePath = "/res";
  d.ActualModel = mmNormal;
  d.BoundingBoxEnabled = true;
  d.MaskDenoisingDiameter = -3;
  EXPECT_EQ(d.ToMediaPipeConfig(), "/res|0|1|0|-3,75,75|1|1|100");
  d.ActualModel = mmLandscape;
  EXPECT_EQ(d.ToMediaPipeConfig().substr(0, 7), "/res|1|");

  EXPECT_EQ(TMediapipeModelHelper::ToString(static_cast<TMediapipeModel>(200)), "Unknown model (200)");
  EXPECT_EQ(TMediapipeModelHelper::ToString(static_cast<TMediapipeModel>(static_cast<uint8_t>(int8_t(-16)))),
            "Unknown model (240)");
}

TEST(MediaPipeConfigTest, ModelNamesAndRoundTripThroughTheEngine) {
  Ptr<TQ3XIniConfig> ini = Make<TQ3XIniConfig>("", "");
  struct Case {
    const char* Text;
    TMediapipeModel Expected;
  };
  // Starting from mmLandscape: a name that matches nothing keeps it.
  const Case cases[] = {{"normal", mmNormal},  {"mmlandscape", mmLandscape}, {"MMAuto", mmLandscape},
                        {"", mmLandscape},     {"bogus", mmLandscape},       {"Auto", mmAuto},
                        {"mmNormal", mmNormal}};
  for (const Case& c : cases) {
    TMediaPipeConfig cfg = TMediaPipeConfig::Create();
    cfg.Model = mmLandscape;
    ini->MediaPipe()->Model = c.Text;
    cfg.LoadFromConfig(ini.get());
    EXPECT_EQ(cfg.Model, c.Expected) << c.Text;
  }

  TMediaPipeConfig saved = TMediaPipeConfig::Create();
  saved.Model = mmNormal;
  saved.ActualModel = mmNormal;
  saved.ResourcePath = "/not/saved";
  saved.PersonTreshold = 200;
  saved.ModelToggleTreshold = 2.5;
  saved.MaskContrastParams = "50";
  saved.ThreadedBlurring = true;
  ini->MediaPipe()->ResourcePath = "/from/section";
  saved.SaveToConfig(ini.get());
  EXPECT_EQ(ini->MediaPipe()->Model, "Normal");

  TMediaPipeConfig loaded = TMediaPipeConfig::Create();
  loaded.LoadFromConfig(ini.get());
  EXPECT_EQ(loaded.ResourcePath, "/from/section");
  EXPECT_EQ(loaded.ActualModel, mmAuto);
  loaded.ResourcePath = saved.ResourcePath;
  loaded.ActualModel = saved.ActualModel;
  EXPECT_EQ(loaded.ToString(), saved.ToString());
  EXPECT_EQ(loaded.PersonTreshold, 200);
  EXPECT_DOUBLE_EQ(loaded.ModelToggleTreshold, 2.5);
}

}  // namespace q3x::media_pipe_config_test
