// The scalable VP8 encoder over layers of its own making: layer counts and
// sizes, the enabling rule with its unsigned budget, the published "SVC_VP8"
// description and the factories' checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8EncoderMediaFilterImpl.h"
#include "Common/Media/impl/Q3XVideoBitrateCalculatorImpl.h"
#include "MediaGraph/Q3XSvcVp8GoldenLayers.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::svc_vp8_encoder_test {

using test::LoggedAssert;
using test::TLogCapture;

// A layer with the bitrate and CPU limit the real one would have, watched
// as the test says.
class TFakeLayer : public TInterfacedObject, public IQ3XSvcVp8Layer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSvcVp8Layer)
  TFakeLayer(int32_t AWidth, int32_t AHeight, int32_t AIndex)
      : Width(AWidth),
        Height(AHeight),
        Index(AIndex),
        Bitrate(TQ3XSurfaceBasedVideoBitrateCalculator(1.0f).VideoBitrate(AWidth, AHeight)) {}
  // Counts a frame even while the layer is disabled, so a test can tell that a frame was offered
  // apart from whether the layer would have encoded it.
  void Receive(const Ptr<IQ3XMediaSample>&) override { ++Frames; }
  // The index makes the name unique per layer. These are the names the golden description is built
  // with, SvcVP8Layer0 for the largest layer up to SvcVP8Layer4 for the smallest at 1280x720.
  RawByteString GetPublishedOutputName() override {
    return RawByteString("SvcVP8Layer" + std::to_string(Index));
  }
  int32_t GetLayerBitrate() override { return Bitrate; }
  // Worked out from the pixel count alone, so the limit a layer tolerates follows from its size:
  // 1280x720 is 921600 pixels and gives cuLimitABit, 160x90 is 14400 and gives cuLimitALot.
  Q3XCPUUsageLimit GetMinimumCPUUsageLimit() override { return PixelCountToCPUUsageLimit(Width * Height); }
  int32_t GetPixelCount() override { return Width * Height; }
  void SetEnabled(bool AValue) override { Enabled = AValue; }
  bool IsEnabled() override { return Enabled; }
  bool HasRegisteredClient() override { return Watched; }
  int32_t Width, Height, Index, Bitrate;
  // A new layer starts enabled and watched. Tests write Watched directly, and the encoder learns
  // of it only when it next asks HasRegisteredClient.
  bool Enabled = true, Watched = true;
  int Frames = 0;
};

// Hands the encoder fake layers and keeps a reference to each, so that a test can change and
// inspect the very objects the encoder works with.
class TFakeLayerFactory : public TInterfacedObject, public IQ3XSvcVp8LayerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSvcVp8LayerFactory)
  Ptr<IQ3XSvcVp8Layer> CreateLayer(int32_t AInputWidth, int32_t AInputHeight, int32_t ALayerWidth,
                                   int32_t ALayerHeight, int32_t ALayerIndex) override {
    InputSizes.push_back(std::to_string(AInputWidth) + "x" + std::to_string(AInputHeight));
    Made.push_back(Make<TFakeLayer>(ALayerWidth, ALayerHeight, ALayerIndex));
    return Made.back();
  }
  // Only grows: layers the encoder has dropped stay here after a rebuild. Its size therefore
  // counts all layers made so far, not those in use.
  std::vector<Ptr<TFakeLayer>> Made;
  std::vector<std::string> InputSizes;
};

// Keeps every description the encoder publishes.
class TDescriptionSink : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>&) override { ++Samples; }
  void ChangeMedia(const Ptr<IQ3XProperties>& ADescription,
                   const Ptr<IQ3XMediaSampleQueue>& AQueue) override {
    // Stores the pointer, not a copy of the properties, so the comparisons between entries need
    // the encoder to publish a new object for each change.
    Descriptions.push_back(ADescription);
    // The tests pass a null queue into the encoder, so a queue arriving here has to be one the
    // encoder supplies itself.
    EXPECT_TRUE(AQueue);
  }
  std::vector<Ptr<IQ3XProperties>> Descriptions;
  int Samples = 0;
};

// Builds the least the encoder needs to know about its input. The format defaults to I420, the one
// it accepts, and is replaced only to provoke a refusal.
Ptr<IQ3XProperties> Picture(int32_t AWidth, int32_t AHeight,
                            int16_t AFormat = int16_t(TQ3XColorFormat::I420)) {
  Ptr<IQ3XProperties> p = MakeAs<IQ3XProperties, TQ3XProperties>();
  p->SetParam(RawByteString("Format"), AFormat);
  p->SetParam(RawByteString("Width"), AWidth);
  p->SetParam(RawByteString("Height"), AHeight);
  return p;
}

std::string Sizes(const std::vector<Ptr<TFakeLayer>>& ALayers) {
  std::string s;
  for (const auto& l : ALayers)
    s += (s.empty() ? "" : " ") + std::to_string(l->Width) + "x" + std::to_string(l->Height);
  return s;
}

// 1 for an enabled layer, 0 for a disabled one, largest first.
std::string Flags(const std::vector<Ptr<TFakeLayer>>& ALayers) {
  std::string s;
  for (const auto& l : ALayers) s += l->Enabled ? '1' : '0';
  return s;
}

std::string Param(const Ptr<IQ3XProperties>& AProps, const std::string& AKey) {
  return AProps->GetParam(RawByteString(AKey)).ToString();
}

// Member order matters: Layers has to exist before Filter, whose initializer takes it.
struct SvcVp8Encoder : ::testing::Test {
  Ptr<TFakeLayerFactory> Layers = Make<TFakeLayerFactory>();
  Ptr<TQ3XSvcVp8EncoderMediaFilter> Filter = Make<TQ3XSvcVp8EncoderMediaFilter>(
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(), Layers);
  Ptr<TDescriptionSink> Output = Make<TDescriptionSink>();
  // Connecting the output already publishes a description with no layers, so in each test entry 0
  // is that empty one and the first real set of layers is entry 1.
  void SetUp() override { Filter->SetOutput(0, Output); }
  // Sends one sample through input 0. The fake layers only count it, so its contents play no part.
  void Frame() { Filter->Receive(0, TQ3XMediaSampleFactory().CreateMediaSample(16, 0, 1, 0)); }
};

TEST(SvcVp8Layers, CountFollowsTheQuarteredPixelsAndSizesTheHalvedSides) {
  struct TCase {
    int32_t Width, Height;
    const char* Layers;
  };
  // Another layer follows while a quarter of the pixels is still enough. 1920x1080 is 2073600
  // pixels, and five quarterings leave 2025, which still gets a layer; 80x60 is 4800, and its
  // quarter of 1200 gets none. The sides are halved and cut down to whole numbers, 135 to 67 and
  // 67 to 33. Even 1x1 keeps its one layer.
  const TCase cases[] = {
      {1280, 720, "1280x720 640x360 320x180 160x90 80x45"},
      {1366, 768, "1366x768 683x384 341x192 170x96 85x48"},
      {80, 60, "80x60"},
      {160, 120, "160x120 80x60"},
      {320, 240, "320x240 160x120 80x60"},
      {640, 480, "640x480 320x240 160x120 80x60"},
      {640, 360, "640x360 320x180 160x90 80x45"},
      {960, 540, "960x540 480x270 240x135 120x67 60x33"},
      {1920, 1080, "1920x1080 960x540 480x270 240x135 120x67 60x33"},
      {1, 1, "1x1"},
  };
  for (const TCase& c : cases) {
    auto factory = Make<TFakeLayerFactory>();
    auto layers = Make<TQ3XSvcVp8EncoderLayersFactory>(factory, 0.5f);
    TLogCapture log;
    TQ3XSvcVp8LayerArray array;
    layers->CreateLayers(c.Width, c.Height, array);
    EXPECT_EQ(Sizes(factory->Made), c.Layers) << c.Width << "x" << c.Height;
    // The array handed back has to hold as many layers as the factory made, with none lost on the
    // way.
    EXPECT_EQ(array.size(), factory->Made.size());
    // Every layer is told the input size and logged.
    ASSERT_EQ(log->Texts().size(), array.size());
    EXPECT_EQ(log->Texts()[0], Format("SVC Layer 0 created %dx%d", c.Width, c.Height));
    EXPECT_EQ(log->Lines()[0].Level, lvInfo);
    for (const std::string& s : factory->InputSizes) EXPECT_EQ(s, Format("%dx%d", c.Width, c.Height));
  }
  TLogCapture log;
  auto layers = Make<TQ3XSvcVp8EncoderLayersFactory>(Make<TFakeLayerFactory>(), 0.5f);
  TQ3XSvcVp8LayerArray array;
  // Zero and negative sides are both refused, and the logged name tells which side failed: w for
  // the width, h for the height.
  EXPECT_THROW(layers->CreateLayers(0, 720, array), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "w"));
  EXPECT_THROW(layers->CreateLayers(1280, -1, array), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "h"));
  EXPECT_THROW(Make<TQ3XSvcVp8EncoderLayersFactory>(nullptr, 0.5f), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "lf"));
  // A side factor of 0 is refused when the factory is built, before any size is known.
  EXPECT_THROW(Make<TQ3XSvcVp8EncoderLayersFactory>(Make<TFakeLayerFactory>(), 0.0f), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "s"));
}

TEST_F(SvcVp8Encoder, The720pLayersHaveTheirBitratesAndCPULimits) {
  ASSERT_TRUE(Filter->ChangeMedia(0, Picture(1280, 720), nullptr));
  // Stops the test here if the count is wrong, as the loops below index five layers.
  ASSERT_EQ(Layers->Made.size(), 5u);
  const int32_t bitrates[] = {1152, 450, 120, 47, 15};
  // By pixel count: 921600, 230400, 57600, 14400 and 3600. The two smallest share the highest
  // minimum, which is why the strictest limit below still leaves two layers on.
  const Q3XCPUUsageLimit limits[] = {cuLimitABit, cuLimitABitMore, cuLimitQuiteALot, cuLimitALot,
                                     cuLimitALot};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Layers->Made[i]->Bitrate, bitrates[i]);
    EXPECT_EQ(Layers->Made[i]->GetMinimumCPUUsageLimit(), limits[i]);
  }
  // Each CPU limit switches the layers whose minimum it passes; the
  // smallest layer stays on.
  const std::pair<Q3XCPUUsageLimit, const char*> byLimit[] = {{cuNoLimit, "11111"},
                                                              {cuLimitABit, "11111"},
                                                              {cuLimitABitMore, "01111"},
                                                              {cuLimitQuiteALot, "00111"},
                                                              {cuLimitALot, "00011"}};
  for (const auto& [limit, flags] : byLimit) {
    // A layer stays on while the limit is not above its minimum. At cuLimitQuiteALot the layers
    // with cuLimitABit and cuLimitABitMore go off, while the 320x180 layer, whose minimum equals
    // the limit, stays on.
    Filter->SetCPUUsageLimit(limit);
    EXPECT_EQ(Flags(Layers->Made), flags) << int(limit);
  }
}

TEST_F(SvcVp8Encoder, TheBudgetEnablesFromTheSmallestLayerAndChargesOnlyWatchedOnes) {
  ASSERT_TRUE(Filter->ChangeMedia(0, Picture(1280, 720), nullptr));
  struct TCase {
    const char* Name;
    int32_t Budget;
    const char* Watched;  // one character per layer, largest first
    int32_t Used;
    const char* Flags;
  };
  // With 700 and all watched, the walk takes 15, 47, 120 and 450, which is 632; the 68 left cannot
  // hold 1152, so layer 0 goes off. The smallest layer is on whatever the budget, but the amount
  // reported never exceeds the budget: 10 for a layer of 15. An unwatched layer costs nothing yet
  // must still fit in what is left, so with nobody watching 700 still shuts out layer 0. The total
  // of all five is 1784.
  const TCase cases[] = {
      {"all watched, 700", 700, "11111", 632, "01111"},
      {"all watched, 0", 0, "11111", 0, "00001"},
      {"a watched smallest layer above the budget", 10, "11111", 10, "00001"},
      {"only layer 0 watched, 1200", 1200, "10000", 1152, "11111"},
      {"nobody watches", 700, "00000", 0, "01111"},
      {"everything fits", 2000, "11111", 1784, "11111"},
      {"a negative budget is a large unsigned one", -1, "11111", 1784, "11111"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one filter, so every layer's flag is set anew and nothing carries over from
    // the case before. The filter is not told of the change; LimitBitrate has to ask the layers
    // again.
    for (size_t i = 0; i < 5; ++i) Layers->Made[i]->Watched = c.Watched[i] == '1';
    EXPECT_EQ(Filter->LimitBitrate(c.Budget), c.Used);
    EXPECT_EQ(Flags(Layers->Made), c.Flags);
  }
}

TEST_F(SvcVp8Encoder, PublishesTheLayersOnEveryChangeAndNothingWhenNothingChanged) {
  // The output is told at once: no layers yet.
  ASSERT_EQ(Output->Descriptions.size(), 1u);
  EXPECT_EQ(Param(Output->Descriptions[0], "Format"), "SVC_VP8");
  EXPECT_EQ(Output->Descriptions[0]->GetParam(RawByteString("NbLayers")).ToInteger(), 0);
  TLogCapture log(true);  // this thread's lines only: an earlier test's timer may still log
  ASSERT_TRUE(Filter->ChangeMedia(0, Picture(1280, 720), nullptr));
  ASSERT_EQ(Output->Descriptions.size(), 2u);
  const Ptr<IQ3XProperties> d = Output->Descriptions[1];
  // Key for key the golden description, values compared as texts.
  const Ptr<IQ3XProperties> golden = test::GoldenSvcDescription720p(
      {"SvcVP8Layer0", "SvcVP8Layer1", "SvcVP8Layer2", "SvcVP8Layer3", "SvcVP8Layer4"});
  // The number of keys is compared as well, because the loops below look up known keys and would
  // miss an extra one.
  EXPECT_EQ(d->GetParams().size(), golden->GetParams().size());
  for (const std::string key : {"Format", "NbLayers"}) EXPECT_EQ(Param(d, key), Param(golden, key)) << key;
  for (int i = 0; i < 5; ++i)
    for (const char* key :
         {"outputVP8Layer_%d", "bitrateVP8Layer_%d", "pixelCountVP8Layer_%d", "isEnabledVP8Layer_%d"})
      EXPECT_EQ(Param(d, Format(key, i)), Param(golden, Format(key, i))) << Format(key, i);
  // Each entry reads as the layer's index, its bitrate in brackets and 1 or 0 for enabled.
  EXPECT_EQ(log->Texts().back(),
            "TQ3XSvcVp8EncoderMediaFilter SVC Layers L0[1152]=1 L1[450]=1 L2[120]=1 L3[47]=1 L4[15]=1");
  // The same size again: nothing rebuilt, nothing published.
  ASSERT_TRUE(Filter->ChangeMedia(0, Picture(1280, 720), nullptr));
  EXPECT_EQ(Layers->Made.size(), 5u);
  EXPECT_EQ(Output->Descriptions.size(), 2u);
  // Frames re-evaluate the flags; only a change is published.
  Frame();
  EXPECT_EQ(Output->Descriptions.size(), 2u);
  // 700 leaves room for all but layer 0, so exactly one flag changes and one new description
  // follows.
  EXPECT_EQ(Filter->LimitBitrate(700), 632);
  ASSERT_EQ(Output->Descriptions.size(), 3u);
  EXPECT_FALSE(Output->Descriptions[2]->GetParam(RawByteString("isEnabledVP8Layer_0")).ToBoolean());
  EXPECT_EQ(log->Texts().back(),
            "TQ3XSvcVp8EncoderMediaFilter SVC Layers L0[1152]=0 L1[450]=1 L2[120]=1 L3[47]=1 L4[15]=1");
  // Layer 0 is disabled by now. This frame leaves the flags as they are, so nothing is published,
  // yet layer 0 still counts it below.
  Frame();
  EXPECT_EQ(Output->Descriptions.size(), 3u);
  // Every layer is offered every frame; the output carries no samples.
  for (const auto& l : Layers->Made) EXPECT_EQ(l->Frames, 2);
  EXPECT_EQ(Output->Samples, 0);
  // Another size replaces every layer.
  ASSERT_TRUE(Filter->ChangeMedia(0, Picture(640, 480), nullptr));
  // Five layers from 1280x720 plus four from 640x480; the encoder itself holds just the four.
  EXPECT_EQ(Layers->Made.size(), 9u);
  EXPECT_EQ(Filter->Layers().size(), 4u);
  EXPECT_EQ(Output->Descriptions.back()->GetParam(RawByteString("NbLayers")).ToInteger(), 4);
}

TEST_F(SvcVp8Encoder, CPULimitChangesAreLoggedOnceAndBadInputIsRefused) {
  TLogCapture log;
  // No input yet: nothing to enable.
  EXPECT_EQ(Filter->LimitBitrate(700), 0);
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"Nb of layer < 1: skip this layer."});
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  // Not I420: refused, nothing built.
  EXPECT_FALSE(Filter->ChangeMedia(0, Picture(1280, 720, int16_t(TQ3XColorFormat::RGB24)), nullptr));
  EXPECT_EQ(log->Texts().back(), "TQ3XSvcVp8EncoderMediaFilter input must be I420");
  EXPECT_TRUE(Layers->Made.empty());
  ASSERT_TRUE(Filter->ChangeMedia(0, Picture(1280, 720), nullptr));
  // Replaces the 700 asked for above with a budget far beyond the 1784 of all five layers, so that
  // layer 0 is on and the CPU limit below has something to switch off.
  Filter->LimitBitrate(INT32_MAX);
  const size_t before = log->Texts().size();
  EXPECT_TRUE(Filter->SetCPUUsageLimit(cuLimitABitMore));
  EXPECT_EQ(Filter->GetCPUUsageLimit(), cuLimitABitMore);
  EXPECT_EQ(log->Texts().back(), "SvcEncoder affected by SetCPUUsageLimit (2)");
  const size_t after = log->Texts().size();
  EXPECT_GT(after, before);
  // Setting the same limit again returns false and logs nothing, which the unchanged line count
  // confirms.
  EXPECT_FALSE(Filter->SetCPUUsageLimit(cuLimitABitMore));
  EXPECT_EQ(log->Texts().size(), after);
  // Checks.
  EXPECT_THROW(Filter->ChangeMedia(1, Picture(1280, 720), nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "id"));
  EXPECT_THROW(Filter->ChangeMedia(0, nullptr, nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "md"));
  EXPECT_THROW(Filter->Receive(0, nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "ms"));
  // A size of 0 drops the layers; frames are then skipped with the warning.
  EXPECT_THROW(Filter->ChangeMedia(0, Picture(0, 720), nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "w"));
  // The five layers from before are gone although the call threw, so a failed change does not
  // leave the encoder running on the old size.
  EXPECT_TRUE(Filter->Layers().empty());
  Frame();
  EXPECT_EQ(log->Texts().back(), "Nb of layer < 1: skip this layer.");
  EXPECT_THROW(Make<TQ3XSvcVp8EncoderMediaFilter>(nullptr, Layers), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "msqf"));
}

TEST(SvcVp8Factories, CheckTheirPartsAndMakeNothingOnceTheEngineIsGone) {
  TLogCapture log;
  auto servers = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  // Both parts are missing here and ssf is the name logged, so the stream server factory is
  // checked first; the next call supplies it to reach the engine check.
  EXPECT_THROW(Make<TQ3XSvcVp8EncoderMediaFilterFactory>(nullptr, nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "ssf"));
  EXPECT_THROW(Make<TQ3XSvcVp8EncoderMediaFilterFactory>(servers, nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "mge"));
  EXPECT_THROW(Make<TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory>(servers, nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "asmge"));
  // A weak reference whose object has gone.
  class TGone : public TQ3XWeakInterfacedObject {};
  // The only strong reference is a temporary that dies at the end of this statement. What remains
  // is a weak reference that is not null, which passes the constructors' checks but no longer
  // leads to an object.
  Ptr<IQ3XWeakRef> gone = WeakRef(IInterfacePtr(Ptr<IQ3XWeakInterfacedObject>(Make<TGone>())));
  auto encoders = Make<TQ3XSvcVp8EncoderMediaFilterFactory>(servers, gone);
  auto adjusters = Make<TQ3XSvcVp8VideoBitrateAdjusterMediaFilterFactory>(servers, gone);
  // A fresh capture is needed because the first one already holds an mge line from the constructor
  // check; the one looked for below can then only come from CreateFilter.
  TLogCapture after;
  IQ3XMediaFilterPtr f;
  // The exception comes before the assignment, so f stays null.
  EXPECT_THROW(f = encoders->CreateFilter(nullptr), EAbort);
  EXPECT_THROW(f = adjusters->CreateFilter(nullptr), EAbort);
  EXPECT_FALSE(f);
  EXPECT_TRUE(LoggedAssert(after, "mge"));
  EXPECT_THROW(Make<TQ3XSvcVp8LayerFactory>(nullptr, nullptr, nullptr), EAbort);
  EXPECT_TRUE(LoggedAssert(after, "namge"));
}

}  // namespace q3x::svc_vp8_encoder_test
