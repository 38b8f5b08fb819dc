// One device cadencer check (the poll it runs every second while a settings
// or meeting scene listens) with 20 speakers beside a bare
// `pactl list short sinks` and beside one bare sink-list round trip of
// libpulse over a connected context, against a PulseAudio daemon of its own;
// and the same check when a speaker came, which re-applies the choice and
// refreshes the settings.
#include <benchmark/benchmark.h>
#include <pulse/pulseaudio.h>

#include <string>
#include <vector>

#include "Client/Src/impl/Q3XAudioVideoConfigImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorImpl.h"
#include "Common/Media/Device/impl/Q3XCrossDeviceAudioFactory.h"
#include "Common/Media/Device/impl/Q3XDeviceManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XDeviceCadencerImpl.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XAudioVideoTestFakes.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XSystemAudioDevices.h"
#include "Support/Q3XTestPulseAudio.h"

namespace q3x::devices_bench {

using namespace test::av_fakes;

class TQuietListener : public TInterfacedObject, public IQ3XDeviceCadencerListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceCadencerListener)
  void PlaybackAudioChange() override {}
  void RecordAudioChange() override {}
};

// The daemon with 20 more null sinks, loaded once for the program.
void TwentySinks() {
  static const bool loaded = [] {
    test::TTestPulseAudio::Get();
    for (int i = 0; i < 20; ++i)
      test::RunCommand("pactl load-module module-null-sink sink_name=bench" + std::to_string(i) +
                       " sink_properties=device.description=Bench" + std::to_string(i) + " >/dev/null");
    return true;
  }();
  (void)loaded;
}

// The cadencer over the real manager and settings controller, as the
// program builds them.
struct TDevices {
  test::TTempDir Dir;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<TCountingClientConfig> Config = Make<TCountingClientConfig>(Dir);
  Ptr<IQ3XDeviceManager> Manager = test::NewSystemAudioDeviceManager();
  Ptr<TQ3XAudioVideoConfig> Controller =
      Make<TQ3XAudioVideoConfig>("/opt/vexlo", Ptr<IQ3XClientConfig>(Config), Manager,
                                 MakeAs<IQ3XUserFeaturesManager, TQ3XUserFeaturesManager>(false),
                                 MakeAs<IQ3XOSTools, test::TFakeOSTools>());
  Ptr<TQ3XDeviceCadencer> Cadencer;

  TDevices() {
    Context->AddContextObject(cCtxDeviceManager, IInterfacePtr(Manager));
    Context->AddContextObject(cCtxAudioVideoConfig,
                              IInterfacePtr(static_cast<IQ3XAudioVideoConfig*>(Controller.get())));
    Manager->Refresh();
    Cadencer =
        Make<TQ3XDeviceCadencer>(Ptr<IQ3XApplicationContext>(Context), MakeAs<IQ3XCadencer, TQ3XCadencer>());
    Cadencer->AddListener(MakeAs<IQ3XDeviceCadencerListener, TQuietListener>());
  }
  ~TDevices() {
    Cadencer->Finalize();
    Context->Clear();
  }
};

void BM_CadencerCheckTwentySinks(benchmark::State& AState) {
  TwentySinks();
  TDevices devices;
  for (auto _ : AState) devices.Cadencer->CheckDevices();
  AState.counters["speakers"] = double(devices.Manager->GetAudioOutputDevices()->Size());
}
BENCHMARK(BM_CadencerCheckTwentySinks)->Unit(benchmark::kMillisecond);

// The same check after a speaker came or went, every iteration.
void BM_CadencerCheckAfterAChange(benchmark::State& AState) {
  TwentySinks();
  TDevices devices;
  std::string module;
  for (auto _ : AState) {
    AState.PauseTiming();
    if (module.empty()) {
      module = test::RunCommand("pactl load-module module-null-sink sink_name=benchextra");
    } else {
      test::RunCommand("pactl unload-module " + module);
      module.clear();
    }
    AState.ResumeTiming();
    devices.Cadencer->CheckDevices();
  }
  if (!module.empty()) test::RunCommand("pactl unload-module " + module);
}
BENCHMARK(BM_CadencerCheckAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BarePactlListShortSinks(benchmark::State& AState) {
  TwentySinks();
  for (auto _ : AState) benchmark::DoNotOptimize(test::RunCommand("pactl list short sinks"));
}
BENCHMARK(BM_BarePactlListShortSinks)->Unit(benchmark::kMillisecond);

// One pa_context_get_sink_info_list round trip on a context connected once,
// the least any poll of the speakers costs.
struct TSinkListing {
  pa_threaded_mainloop* Loop = nullptr;
  int Sinks = 0;
  bool Done = false;
};

void BM_BareSinkInfoListRoundTrip(benchmark::State& AState) {
  TwentySinks();
  pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
  pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "vexlo-devices-bench");
  pa_context_set_state_callback(
      context,
      [](pa_context*, void* ALoop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(ALoop), 0);
      },
      loop);
  pa_threaded_mainloop_lock(loop);
  pa_threaded_mainloop_start(loop);
  pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr);
  pa_context_state_t state;
  while ((state = pa_context_get_state(context)) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
    pa_threaded_mainloop_wait(loop);
  if (state != PA_CONTEXT_READY) {
    AState.SkipWithError("the sound server could not be reached");
  } else {
    TSinkListing listing{loop};
    for (auto _ : AState) {
      listing.Sinks = 0;
      listing.Done = false;
      pa_operation* operation = pa_context_get_sink_info_list(
          context,
          [](pa_context*, const pa_sink_info*, int AEnd, void* AListing) {
            auto* l = static_cast<TSinkListing*>(AListing);
            if (AEnd == 0) {
              ++l->Sinks;
              return;
            }
            l->Done = true;
            pa_threaded_mainloop_signal(l->Loop, 0);
          },
          &listing);
      while (operation && !listing.Done) pa_threaded_mainloop_wait(loop);
      if (operation) pa_operation_unref(operation);
      benchmark::DoNotOptimize(listing.Sinks);
    }
    AState.counters["speakers"] = double(listing.Sinks);
  }
  pa_context_disconnect(context);
  pa_threaded_mainloop_unlock(loop);
  pa_threaded_mainloop_stop(loop);
  pa_context_unref(context);
  pa_threaded_mainloop_free(loop);
}
BENCHMARK(BM_BareSinkInfoListRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace q3x::devices_bench
