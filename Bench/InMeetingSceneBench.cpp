// Building "inMeetingScene" through its factory, as the main scene pushes
// it, for site 1 of a loopback meeting: the meeting window's view, the chat
// and file transfer, the video stage with its views, the waiting calls, the
// communication groups, recording, the content manager, the two sub-stages
// with their scenes, the invite helper and the controller. Beside it, the
// push of a placeholder scene on the same stage: what the stage itself
// costs. The scene is popped (and the meeting torn down) outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Client/Src/UI/Scene/InMeeting/InMeetingFactoryRig.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace in_meeting_scene_bench {

using namespace q3x;
using q3x::in_meeting_factory_test::TInMeetingFactoryRig;

// The views are GTK controls: a display (run under Xvfb) first.
bool StartRig(TInMeetingFactoryRig& ARig) { return getenv("DISPLAY") && ARig.Start(); }

void BM_CreateSceneOfTheMeetingScene(benchmark::State& state) {
  TInMeetingFactoryRig rig;
  if (!StartRig(rig)) return state.SkipWithError("no display: run under Xvfb");
  rig.MakeFactory({});
  for (auto _ : state) {
    rig.Stage->PushScene(cInMeetingSceneName, IInterfacePtr(rig.Connector), false);
    state.PauseTiming();
    if (rig.Stage->GetLastSceneName() != cInMeetingSceneName) state.SkipWithError("the scene was not built");
    rig.Stage->FlushAllScenes();
    ProcessMainThreadQueue();
    state.ResumeTiming();
  }
  rig.Stop();
}
BENCHMARK(BM_CreateSceneOfTheMeetingScene)->Unit(benchmark::kMillisecond);

void BM_PushOfThePlaceholderScene(benchmark::State& state) {
  TInMeetingFactoryRig rig;
  if (!StartRig(rig)) return state.SkipWithError("no display: run under Xvfb");
  for (auto _ : state) {
    rig.Stage->PushScene("placeholderScene", IInterfacePtr(rig.Connector), false);
    state.PauseTiming();
    rig.Stage->FlushAllScenes();
    ProcessMainThreadQueue();
    state.ResumeTiming();
  }
  rig.Stop();
}
BENCHMARK(BM_PushOfThePlaceholderScene)->Unit(benchmark::kMillisecond);

}  // namespace in_meeting_scene_bench
