// The main scene's recount of its badges when a look-up answers: a list of
// 2,000 meetings to attend (every third started) and a list of 2,000 last
// messages (every third unread), handed to the controller's observers as
// the periodic operation does. Beside each, a plain count over the same
// items held in a vector: what the interface list and the queries cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Client/Src/UI/Scene/Main/Q3XMainSceneControllerFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"

namespace main_scene_counters_bench {

using namespace q3x;
using namespace q3x::main_scene_test;

constexpr int kItems = 2000;

std::vector<Ptr<IQ3XMeetingListingInfos>> Meetings() {
  std::vector<Ptr<IQ3XMeetingListingInfos>> items;
  for (int i = 0; i < kItems; ++i) {
    auto m = MakeAs<IQ3XMeetingListingInfos, TQ3XMeetingListingInfosImpl>();
    m->SetStarted(i % 3 == 0);
    items.push_back(m);
  }
  return items;
}

std::vector<Ptr<IQ3XConversationMessageInfos>> Messages() {
  std::vector<Ptr<IQ3XConversationMessageInfos>> items;
  for (int i = 0; i < kItems; ++i)
    items.push_back(MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
        i, i, "text", TDateTime(0), i % 3 != 0, "a@vexlo.invalid", "A", "A", ""));
  return items;
}

template <typename T>
IInterfacePtr ListOf(const std::vector<Ptr<T>>& AItems) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const Ptr<T>& i : AItems) list->Insert(list->GetCount(), IInterfacePtr(i));
  return IInterfacePtr(list);
}

// The controller's observers of AGetter's operation, given AAnswer.
void Recount(benchmark::State& AState, const char* AGetter, const IInterfacePtr& AAnswer,
             const char* ABadge) {
  TMainSceneRig rig;
  TMainSceneRig::TScene s = rig.NewScene(nullptr);
  s.Controller->Initialize();
  s.Controller->Activate();
  const auto observers = rig.ComMgr->Periodic.at(AGetter)->Observers;
  for (auto _ : AState) {
    for (const Ptr<IQ3XObserver>& o : observers) o->Update(AAnswer);
    s.View->Counts[ABadge].clear();
  }
  s.Controller->Deactivate();
  s.Controller->Finalize();
  SetMainSceneController(nullptr);
}

void BM_MeetingsRecountByTheController(benchmark::State& AState) {
  Recount(AState, "GetPeriodicOp_GetMyMeetingsToAttend", ListOf(Meetings()), "meetings");
}
BENCHMARK(BM_MeetingsRecountByTheController);

void BM_MeetingsPlainCount(benchmark::State& AState) {
  const auto items = Meetings();
  for (auto _ : AState)
    benchmark::DoNotOptimize(
        std::count_if(items.begin(), items.end(), [](const auto& m) { return m->GetStarted(); }));
}
BENCHMARK(BM_MeetingsPlainCount);

void BM_MessagesRecountByTheController(benchmark::State& AState) {
  Recount(AState, "GetPeriodicOp_GetMyLastMessages", ListOf(Messages()), "messages");
}
BENCHMARK(BM_MessagesRecountByTheController);

void BM_MessagesPlainCount(benchmark::State& AState) {
  const auto items = Messages();
  for (auto _ : AState)
    benchmark::DoNotOptimize(
        std::count_if(items.begin(), items.end(), [](const auto& m) { return !m->GetIsRead(); }));
}
BENCHMARK(BM_MessagesPlainCount);

}  // namespace main_scene_counters_bench
