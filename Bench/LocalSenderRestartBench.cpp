// The local sender's send-state change on a synthetic 640x360 camera of
// site 1 of a loopback meeting: the fast restart the tile makes when the
// video does not change (Stop and Start keeping the camera's capture)
// beside the full restart that closes and reopens the camera, each until
// the first camera picture of the new graph has passed the cropper.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Client/Src/impl/Q3XAudioVideoServerNextGenImpl.h"
#include "Common/Media/Device/impl/Q3XVideoInputDeviceChooserImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Q3XConfig.h"
#include "Common/Q3XVisualNotification.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"

namespace q3x::local_sender_bench {

// No microphone: the sender sends the camera alone.
class TNoMicrophone : public TInterfacedObject, public IQ3XDeviceChooser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceChooser)
  std::string GetDeviceId() override { return {}; }
};

// Toasts go nowhere.
class TQuietToasts : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string&, const std::string&, TQ3XVisualNotificationType, bool,
            const Ptr<IQ3XThreadPoolTask>&, const Ptr<IQ3XThreadPoolTask>&) override {}
};

// Counts what reaches its input.
class TCount : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TCount() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TCount() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>&) override {
    ++Count;
    WakeMainThread();
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::atomic<int> Count{0};

 private:
  Ptr<IQ3XStreamClient> FInput;
};

struct TLocalSender {
  TLocalSender() {
    if (!getenv("DISPLAY") || !ui::test::StartApp()) {
      Error = "no display for the preview renderer";
      return;
    }
    InitializeVideoRendererUnit();
    Dir = std::filesystem::temp_directory_path() / ("vexlo-local-sender-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    std::ofstream(Dir / "cameras.txt") << "camera synth0 Synthetic Camera\ncap 640x360@30\n";
    setenv("VEXLO_CAMERA_LIST", (Dir / "cameras.txt").c_str(), 1);
    // A failure here still leaves through the destructor, which removes the
    // folder.
    try {
      SetVisualNotification(MakeAs<IQ3XVisualNotification, TQuietToasts>());
      S1 = &Sites.Add(1);
      auto settings = MakeAs<IQ3XAudioVideoSettings, TQ3XAudioVideoSettings>(nullptr, nullptr);
      settings->Reset();
      settings->SetConfSendVideo(true);
      settings->SetConfSendAudio(false);
      settings->SetVideoQuality(2);
      settings->SetVideoDevice("synth0");
      Sender = Make<TQ3XAudioVideoServerNextGen>(
          S1->Engine, MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>(),
          MakeAs<IQ3XDeviceChooser, TNoMicrophone>(), CreateVideoInputDeviceChooser(settings), settings);
      Sender->Start(false);
      if (!Sender->PlayingVideo() || !Restarted()) Error = "the camera sent nothing";
    } catch (const std::exception& e) {
      Error = e.what();
    }
  }
  ~TLocalSender() {
    if (Sender) Sender->Finalize();
    Sender = nullptr;
    SetVisualNotification(nullptr);
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
  // Until a camera picture has passed the cropper of the current graph.
  bool Restarted() {
    auto* filter = dynamic_cast<TQ3XVideoConferenceSenderMediaFilter*>(Sender->SenderFilter().get());
    if (!filter || !filter->ImageCropper()) return false;
    auto count = Make<TCount>();
    const IQ3XMediaFilterPtr sink{Ptr<IQ3XMediaStreamsReceiver>(count)};
    S1->Engine->Connect(filter->ImageCropper(), 0, sink, 0);
    const bool came = test::TMediaSites::PumpUntil([&] { return count->Count.load() > 0; }, 10000);
    S1->Engine->Disconnect(filter->ImageCropper(), 0, sink, 0);
    return came;
  }

  std::string Error;
  std::filesystem::path Dir;
  test::TMediaSites Sites;
  test::TMediaSite* S1 = nullptr;
  Ptr<TQ3XAudioVideoServerNextGen> Sender;
};

void Restart(benchmark::State& state, bool AFast) {
  TLocalSender local;
  if (!local.Error.empty()) {
    state.SkipWithError(local.Error.c_str());
    return;
  }
  for (auto _ : state) {
    local.Sender->Stop(AFast);
    local.Sender->Start(AFast);
    if (!local.Restarted()) {
      state.SkipWithError("no picture after the restart");
      return;
    }
  }
}

void BM_LocalSenderFastRestart(benchmark::State& state) { Restart(state, true); }
BENCHMARK(BM_LocalSenderFastRestart)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

void BM_LocalSenderFullRestart(benchmark::State& state) { Restart(state, false); }
BENCHMARK(BM_LocalSenderFullRestart)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

}  // namespace q3x::local_sender_bench
