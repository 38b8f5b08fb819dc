// The renderer filter: which input's geometry the renderer is told and when,
// the descriptions it takes and refuses, the renderer behind a query, and,
// on the private X server, one picture as RGB32, ABGR and I420 drawn alike.
#include <gtest/gtest.h>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::test::renderer_filter_test {

using enum TQ3XColorFormat;

// Records the calls a filter makes on its renderer.
class TFakeRenderer : public TInterfacedObject, public IQ3XCrossVideoRenderer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCrossVideoRendererCallbackAdder, IQ3XCrossVideoRenderer)
  void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>&) override {}
  void SetParent(ui::Object*) override {}
  void SetInputFrameSize(int32_t AWidth, int32_t AHeight, TQ3XColorFormat AFormat) override {
    Calls.push_back("size " + std::to_string(AWidth) + "x" + std::to_string(AHeight) + " " +
                    TQ3XColorFormatHelper::ToString(AFormat));
  }
  void GetInputFrameSize(int32_t&, int32_t&) override {}
  void SetOnInputFrameSizeEvent(const TNotifyEvent&) override {}
  void SetSize(int32_t, int32_t) override {}
  void RenderFrame(const Ptr<IQ3XMediaSample>& ASample) override {
    Calls.push_back("frame " + std::to_string(ASample->Length()));
  }
  std::vector<std::string> Calls;
};

Ptr<IQ3XProperties> Description(const TQ3XVariant& AFormat, int32_t AWidth, int32_t AHeight) {
  return TQ3XPropertiesHelper(TQ3XPropertiesFactory().CreateProperties())
      .Put(RawByteString("Format"), AFormat)
      .Put(RawByteString("Width"), AWidth)
      .Put(RawByteString("Height"), AHeight)
      .FProperties;
}

Ptr<IQ3XProperties> Description(TQ3XColorFormat AFormat, int32_t AWidth, int32_t AHeight) {
  return Description(TQ3XVariant(int32_t(AFormat)), AWidth, AHeight);
}

struct RendererFilter : testing::Test {
  Ptr<TFakeRenderer> Renderer = Make<TFakeRenderer>();
  Ptr<TQ3XCrossVideoRendererMediaFilter> Filter =
      Make<TQ3XCrossVideoRendererMediaFilter>(nullptr, Ptr<IQ3XCrossVideoRenderer>(Renderer));
  Ptr<IQ3XMediaSampleQueue> Queue = Make<TQ3XMediaSampleQueue>(nullptr);

  bool Change(int32_t AInput, const Ptr<IQ3XProperties>& ADescription) {
    return Filter->ChangeMedia(AInput, ADescription, Queue);
  }
  void Send(int32_t AInput, int32_t ABytes) {
    Filter->Receive(AInput, PictureSample(std::vector<uint8_t>(size_t(ABytes))));
  }
};

TEST_F(RendererFilter, GeometryIsToldAtEachSwitchOfInputAndAfterAMediaChange) {
  ASSERT_TRUE(Change(0, Description(RGB32, 640, 480)));
  ASSERT_TRUE(Change(1, Description(I420, 1280, 720)));
  Send(0, 1);
  Send(0, 2);
  Send(1, 3);
  Send(0, 4);
  Send(1, 5);
  Send(1, 6);
  // A new size on the current input is told with its next picture only.
  ASSERT_TRUE(Change(1, Description(ABGR, 320, 240)));
  Send(1, 7);
  // A media change of the other input leaves the current one alone.
  ASSERT_TRUE(Change(0, Description(RGB32, 800, 600)));
  Send(1, 8);
  EXPECT_EQ(Renderer->Calls,
            (std::vector<std::string>{"size 640x480 RGB32", "frame 1", "frame 2", "size 1280x720 I420",
                                      "frame 3", "size 640x480 RGB32", "frame 4", "size 1280x720 I420",
                                      "frame 5", "frame 6", "size 320x240 ABGR", "frame 7", "frame 8"}));
}

TEST_F(RendererFilter, DescriptionsAreTakenOrRefusedByFormat) {
  struct TCase {
    TQ3XVariant Format;
    bool Accepted;
    const char* Warning;  // null: nothing logged
  };
  const TCase cases[] = {
      {TQ3XVariant(int32_t(RGB32)), true, nullptr},
      {TQ3XVariant(int32_t(ABGR)), true, nullptr},
      {TQ3XVariant(int32_t(I420)), true, nullptr},
      {TQ3XVariant(int32_t(RGB24)), false, nullptr},
      {TQ3XVariant(int32_t(YUY2)), false, nullptr},
      {TQ3XVariant(std::string("abc")), false, "Unknown ColorFormat for video renderer: abc"},
      {TQ3XVariant(int32_t(99)), false, "Unknown ColorFormat for video renderer: 99"},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    EXPECT_EQ(Change(0, Description(c.Format, 64, 48)), c.Accepted) << c.Format.ToString();
    if (c.Warning) {
      ASSERT_EQ(log->Lines().size(), 1u);
      EXPECT_EQ(log->Lines()[0].Text, c.Warning);
      EXPECT_EQ(log->Lines()[0].Level, TQ3XLogLevel::lvWarning);
    } else {
      EXPECT_TRUE(log->Lines().empty()) << c.Format.ToString();
    }
  }
  // The refused ones kept the last accepted description (I420).
  Send(0, 9);
  EXPECT_EQ(Renderer->Calls, (std::vector<std::string>{"size 64x48 I420", "frame 9"}));
}

TEST_F(RendererFilter, PicturesBeforeAnyDescriptionAreDroppedWithOneWarning) {
  TLogCapture log;
  Send(1, 10);
  Send(1, 11);
  EXPECT_TRUE(Renderer->Calls.empty());
  ASSERT_EQ(
      log->Texts(),
      (std::vector<std::string>{
          "TQ3XCrossVideoRendererMediaFilter: pictures of input 1 dropped until its media is accepted"}));
  ASSERT_TRUE(Change(1, Description(RGB32, 64, 48)));
  Send(1, 12);
  EXPECT_EQ(Renderer->Calls, (std::vector<std::string>{"size 64x48 RGB32", "frame 12"}));
}

TEST_F(RendererFilter, QueryForTheRendererAnswersTheRendererItself) {
  Ptr<IQ3XCrossVideoRenderer> renderer =
      Query<IQ3XCrossVideoRenderer>(IInterfacePtr(Ptr<IQ3XMediaStreamsReceiver>(Filter)));
  EXPECT_EQ(renderer.get(), static_cast<IQ3XCrossVideoRenderer*>(Renderer.get()));
}

// Made by name on the main thread, with both inputs bound; one picture in
// three formats lands as the same pixels.
class RendererFilterWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    Ptr<IQ3XStreamServerFactory> servers = Make<TQ3XLocalStreamServerFactory>();
    auto filters = Make<TQ3XGenericMediaFilterFactory>(servers, nullptr);
    RegisterVideoRendererFilterFactory(Ptr<IQ3XPluggableGenericFilterFactory>(filters));
    Filter = filters->CreateFilter("MfVideoRenderer", TQ3XPropertiesFactory().CreateProperties());
    ASSERT_NE(Filter, nullptr);
    Query<IQ3XCrossVideoRendererMediaFilter>(Filter)->SetVideoRendererParent(Window.Parent);
    Renderer = Query<IQ3XCrossVideoRenderer>(Filter);
    ASSERT_NE(Renderer, nullptr);
    Image = static_cast<TQ3XCrossVideoRenderer*>(Renderer.get())->Wrapper()->Image();
    ASSERT_TRUE(Window.Show());
  }
  // Through input AInput's stream client, from a worker thread.
  ui::Bitmap Show(int32_t AInput, TQ3XColorFormat AFormat, const std::vector<uint8_t>& APicture,
                  const std::string& AShot) {
    Ptr<IQ3XStreamClient> input = Query<IQ3XMediaStreamsReceiver>(Filter)->GetInput(AInput);
    const uint64_t shown = Image->shownFrames();
    std::thread([&] {
      input->ChangeMedia(Description(AFormat, 640, 360), Make<TQ3XMediaSampleQueue>(nullptr));
      input->Receive(PictureSample(APicture));
    }).join();
    EXPECT_TRUE(drv::PumpUntil([&] { return Image->shownFrames() > shown; }));
    return Window.Shot(AShot);
  }
  RendererWindow Window;
  IQ3XMediaFilterPtr Filter;
  Ptr<IQ3XCrossVideoRenderer> Renderer;
  TQ3XThreadSafeImage* Image = nullptr;
};

TEST_F(RendererFilterWindow, OnePictureAsRGB32ABGRAndI420GivesTheSamePixels) {
  // Blocks of 16 x 16 in eight colours, so that I420's shared chroma
  // does not blur them.
  const ui::AlphaColor colours[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                     0xFF000000, 0xFFFFFF00, 0xFF00FFFF, 0xFF808080};
  std::vector<uint8_t> argb(640 * 360 * 4), abgr(argb.size());
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      const ui::AlphaColor c = colours[(x / 16 + y / 16 * 3) % 8];
      uint8_t* p = &argb[(size_t(y) * 640 + x) * 4];
      uint8_t* q = &abgr[(size_t(y) * 640 + x) * 4];
      p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF, p[3] = 0xFF;
      q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0xFF;  // R, G, B, A in memory
    }
  std::vector<uint8_t> i420(I420ImageSize(640, 360));
  uint8_t* u = i420.data() + 640 * 360;
  uint8_t* v = u + 320 * 180;
  ASSERT_EQ(
      Make<TLibYuvWrapper>()->ConvertToI420(argb.data(), int32_t(argb.size()), i420.data(), 640, u, 320, v,
                                            320, 0, 0, 640, 360, 640, 360, 0, ColorFormatToFourCC(RGB32)),
      0);

  const ui::Bitmap fromRGB32 = Show(0, RGB32, argb, "renderer-filter-rgb32");
  const ui::Bitmap fromABGR = Show(1, ABGR, abgr, "renderer-filter-abgr");
  const ui::Bitmap fromI420 = Show(0, I420, i420, "renderer-filter-i420");
  EXPECT_EQ(Image->LastSrcInDest(), (TRectF{0, 60, 640, 420}));
  int abgrOff = 0, i420Off = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (fromABGR.pixel(x, y) != fromRGB32.pixel(x, y)) ++abgrOff;
      // Away from the blocks' edges, where the chroma is shared.
      const int py = y - 60;
      if (py < 0 || py >= 360 || x % 16 == 0 || x % 16 == 15 || py % 16 == 0 || py % 16 == 15) continue;
      if (!NearColor(fromI420.pixel(x, y), fromRGB32.pixel(x, y), 12)) ++i420Off;
    }
  EXPECT_EQ(abgrOff, 0);
  EXPECT_EQ(i420Off, 0);
  // Flipped: the picture's last row in memory is at the top of the band.
  EXPECT_TRUE(NearColor(fromRGB32.pixel(8, 61), colours[(0 + 359 / 16 * 3) % 8], 8));
  EXPECT_TRUE(NearColor(fromRGB32.pixel(8, 30), 0xFF000000, 8));
}

TEST(RendererFilterRegistration, InterfaceIsEnteredInTheInvokeRegistry) {
  RegisterVideoRendererInterfaces();
  TInterfaceTypeInfo info;
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XCrossVideoRendererMediaFilter::IID, info));
  EXPECT_EQ(info.Name, "IQ3XCrossVideoRendererMediaFilter");
}

}  // namespace q3x::test::renderer_filter_test
