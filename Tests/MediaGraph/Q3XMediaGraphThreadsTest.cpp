// The media graph's core under several threads at once: samples flow on one
// thread while others connect, disconnect and re-announce, and a filter is
// wired in and cut out while pictures pass; the layered bitrate adjuster
// switches layers on one thread while the layers' servers announce and
// deliver on another. Each ends in time (a deadlock would not) and, under
// ThreadSanitizer, without a report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <vector>

#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Q3XMediaTestFilters.h"

namespace q3x {
namespace media_graph_threads_test {

// A source of one output; the sync-point requests it gets are counted.
class TThreadSource : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  explicit TThreadSource(const Ptr<IQ3XStreamServerFactory>& AFactory)
      : FOutput(As<IQ3XStreamClient>(AFactory->CreateStreamServer(0, this))) {}
  void AskSyncPoint(int32_t) override { ++SyncAsked; }
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t) override { return FOutput; }
  void SetOutput(int32_t, const Ptr<IQ3XStreamClient>&) override {}
  std::atomic<int> SyncAsked{0};

 private:
  const Ptr<IQ3XStreamClient> FOutput;
};

// A sink of one input that counts what reaches it and keeps the last size.
class TThreadSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TThreadSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TThreadSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    ++MediaChanges;
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& AMediaSample) override {
    LastLength = AMediaSample->Length();
    ++Samples;
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::atomic<int> MediaChanges{0}, Samples{0}, LastLength{0};

 private:
  const Ptr<IQ3XStreamClient> FInput;
};

Ptr<IQ3XProperties> Props() { return TQ3XPropertiesFactory().CreateProperties(); }

Ptr<IQ3XProperties> I420Description(int32_t AWidth, int32_t AHeight) {
  return TQ3XPropertiesHelper(Props())
      .Put(RawByteString("Format"), int32_t(TQ3XColorFormat::I420))
      .Put(RawByteString("Width"), AWidth)
      .Put(RawByteString("Height"), AHeight)
      .FProperties;
}

Ptr<IQ3XMediaSample> KeyFrame(int32_t ALength) {
  Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(ALength, 0, 1, msfSyncPoint);
  std::fill(s->Buffer(), s->Buffer() + ALength, uint8_t(0x80));
  return s;
}

IQ3XMediaFilterPtr AsFilter(const Ptr<IQ3XMediaStreamsSource>& AFilter) {
  return IQ3XMediaFilterPtr(AFilter);
}
IQ3XMediaFilterPtr AsFilter(const Ptr<IQ3XMediaStreamsReceiver>& AFilter) {
  return IQ3XMediaFilterPtr(AFilter);
}

// Runs the jobs on threads of their own and waits for all of them. A job
// still running after a minute is taken for a deadlock: its threads cannot
// be joined, so the program ends with the failure rather than hang.
void RunTogether(const std::vector<std::function<void()>>& AJobs) {
  std::vector<std::future<void>> running;
  for (const auto& job : AJobs) running.push_back(std::async(std::launch::async, job));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (auto& f : running) {
    if (f.wait_until(deadline) == std::future_status::ready) continue;
    std::fprintf(stderr, "%s: threads still running after a minute: deadlocked\n",
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::fflush(stderr);
    std::_Exit(3);
  }
  for (auto& f : running) f.get();
}

// A local engine over local stream servers, with the video filters.
struct MediaGraphThreads : ::testing::Test, test::TLocalMediaGraph {
  MediaGraphThreads() { RegisterVideoFilterFactories(Filters, Servers); }
};

TEST_F(MediaGraphThreads, SamplesFlowWhileInputsComeAndGoAndAFilterIsWiredAndCut) {
  constexpr int32_t w = 64, h = 48, outW = 32, outH = 24;
  constexpr int cRounds = 300;
  auto source = Make<TThreadSource>(Servers);
  auto watcher = Make<TThreadSink>();
  auto converted = Make<TThreadSink>();
  const IQ3XMediaFilterPtr converter = Engine->CreateFilter(
      "MfConverterResizer", TQ3XPropertiesHelper(I420Description(outW, outH))
                                .Put(RawByteString("FilterMode"), int32_t(TQ3XImgFilterMode::Bilinear))
                                .Put(RawByteString("VertFlip"), false)
                                .FProperties);
  ASSERT_TRUE(converter);
  const IQ3XMediaFilterPtr from = AsFilter(Ptr<IQ3XMediaStreamsSource>(source));
  const Ptr<IQ3XStreamClient> output = source->GetOuput(0);
  output->ChangeMedia(I420Description(w, h), Make<TQ3XMediaSampleQueue>(nullptr));
  std::atomic<bool> flowing{true};
  RunTogether({
      [&] {
        for (int i = 0; i < 20 * cRounds; ++i) output->Receive(KeyFrame(int32_t(I420ImageSize(w, h))));
        flowing = false;
      },
      [&] {
        for (int i = 0; i < cRounds; ++i) {
          Engine->Connect(from, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(watcher)), 0);
          Engine->Disconnect(from, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(watcher)), 0);
        }
      },
      [&] {
        for (int i = 0; i < cRounds; ++i)
          output->ChangeMedia(I420Description(w, h), Make<TQ3XMediaSampleQueue>(nullptr));
      },
      [&] {
        for (int i = 0; i < cRounds; ++i) {
          Engine->Connect(from, 0, converter, 0);
          Engine->Connect(converter, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(converted)), 0);
          Engine->Disconnect(converter, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(converted)), 0);
          Engine->Disconnect(from, 0, converter, 0);
        }
      },
  });
  EXPECT_FALSE(flowing);
  EXPECT_GT(watcher->MediaChanges.load(), 0);
  // Cut everywhere: nothing more arrives. Wired once more, the converter
  // still turns each picture into one of its size.
  const int before = converted->Samples.load();
  output->Receive(KeyFrame(int32_t(I420ImageSize(w, h))));
  EXPECT_EQ(converted->Samples.load(), before);
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(output)->HasRegisteredClient());
  Engine->Connect(from, 0, converter, 0);
  Engine->Connect(converter, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(converted)), 0);
  output->Receive(KeyFrame(int32_t(I420ImageSize(w, h))));
  EXPECT_EQ(converted->Samples.load(), before + 1);
  EXPECT_EQ(converted->LastLength.load(), int32_t(I420ImageSize(outW, outH)));
  Engine->Disconnect(converter, 0, AsFilter(Ptr<IQ3XMediaStreamsReceiver>(converted)), 0);
  Engine->Disconnect(from, 0, converter, 0);
}

// The layer servers announce a media change under their own lock and pass it
// to the adjuster's layer input; the adjuster switches layers and calls
// those servers. Neither may wait for the other.
TEST_F(MediaGraphThreads, AnAdjusterSwitchesLayersWhileTheLayersAnnounceAndDeliver) {
  constexpr int cRounds = 1000;
  std::vector<Ptr<TThreadSource>> layers;
  for (const char* name : {"L0", "L1"}) {
    layers.push_back(Make<TThreadSource>(Servers));
    Engine->PublishLocal(AsFilter(Ptr<IQ3XMediaStreamsSource>(layers.back())), 0, name);
  }
  auto adjuster = Make<TQ3XSvcVp8VideoBitrateAdjusterMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()), Engine);
  adjuster->InitInput(
      Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(adjuster))));
  adjuster->SetOutput(
      0, As<IQ3XStreamClient>(Servers->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(adjuster))));
  auto sink = Make<TThreadSink>();
  Engine->Connect(AsFilter(Ptr<IQ3XMediaStreamsSource>(adjuster)), 0,
                  AsFilter(Ptr<IQ3XMediaStreamsReceiver>(sink)), 0);
  const Ptr<IQ3XProperties> table = TQ3XPropertiesHelper(Props())
                                        .Put(RawByteString("Format"), "SVC_VP8")
                                        .Put(RawByteString("NbLayers"), int32_t(2))
                                        .Put(RawByteString("outputVP8Layer_0"), "L0")
                                        .Put(RawByteString("bitrateVP8Layer_0"), int32_t(1152))
                                        .Put(RawByteString("pixelCountVP8Layer_0"), int32_t(921600))
                                        .Put(RawByteString("isEnabledVP8Layer_0"), true)
                                        .Put(RawByteString("outputVP8Layer_1"), "L1")
                                        .Put(RawByteString("bitrateVP8Layer_1"), int32_t(15))
                                        .Put(RawByteString("pixelCountVP8Layer_1"), int32_t(3600))
                                        .Put(RawByteString("isEnabledVP8Layer_1"), true)
                                        .FProperties;
  ASSERT_TRUE(adjuster->ChangeMedia(0, table, Make<TQ3XMediaSampleQueue>(nullptr)));
  const Ptr<IQ3XProperties> vp8 =
      TQ3XPropertiesHelper(Props()).Put(RawByteString("Format"), "VP8").FProperties;
  RunTogether({
      [&] {
        for (int i = 0; i < cRounds; ++i)
          for (const Ptr<TThreadSource>& layer : layers) {
            layer->GetOuput(0)->ChangeMedia(vp8, Make<TQ3XMediaSampleQueue>(nullptr));
            layer->GetOuput(0)->Receive(KeyFrame(16));
          }
      },
      [&] {
        for (int i = 0; i < cRounds; ++i) {
          adjuster->VideoRendererSizeChanged(1280, 720);
          adjuster->VideoRendererSizeChanged(80, 45);
        }
      },
  });
  // The last size asked for the small layer: only it is followed, and its
  // frames are forwarded.
  EXPECT_EQ(adjuster->BestLayer(), 1);
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(layers[0]->GetOuput(0))->HasRegisteredClient());
  EXPECT_TRUE(As<IQ3XLocalStreamServer>(layers[1]->GetOuput(0))->HasRegisteredClient());
  const int before = sink->Samples.load();
  layers[0]->GetOuput(0)->Receive(KeyFrame(16));
  layers[1]->GetOuput(0)->Receive(KeyFrame(16));
  EXPECT_EQ(sink->Samples.load(), before + 1);
  adjuster->Finalize();
}

}  // namespace media_graph_threads_test
}  // namespace q3x
