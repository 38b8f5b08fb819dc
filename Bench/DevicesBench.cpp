// One device cadencer check (the poll it runs every second while a settings
// or meeting scene listens) with 20 speakers beside a bare
// `pactl list short sinks`, against a PulseAudio daemon of its own; and the
// same check when a speaker came, which re-applies the choice and refreshes
// the settings.
#include <benchmark/benchmark.h>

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

}  // namespace q3x::devices_bench
