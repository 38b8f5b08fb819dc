// The meeting notifier's refresh over 2,000 listed meetings, all started
// and all already handled (2,000 recorded ids, the steady state of a busy
// account), beside a plain pass of std::unordered_set over the same ids:
// the notifier keeps its ids folded to ASCII lower case in hash sets, so a
// refresh stays linear in the list.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "Client/Src/Notification/Impl/Q3XMeetingNotifierImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestStageController.h"

namespace meeting_notifier_bench {

constexpr int kMeetings = 2000;

class TNoToasts : public q3x::TInterfacedObject, public q3x::IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(q3x::TInterfacedObject, q3x::IQ3XUINotificationManager)
  void PushNotification(const std::string&, const q3x::IInterfacePtr&, int) override {}
  void PushData(const q3x::IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};

std::string Uid(int AIndex) { return "Meeting-" + std::to_string(AIndex) + "-UID"; }

q3x::Ptr<q3x::IQ3XInterfaceList> Listing() {
  auto list = q3x::MakeAs<q3x::IQ3XInterfaceList, q3x::TQ3XInterfaceList>();
  for (int i = 0; i < kMeetings; ++i) {
    auto m = q3x::Make<q3x::TQ3XMeetingListingInfosImpl>();
    m->SetUniqueMeetingId(Uid(i));
    m->SetStarted(true);
    list->Add(q3x::IInterfacePtr(q3x::Ptr<q3x::IQ3XMeetingListingInfos>(m)));
  }
  return list;
}

void BM_MeetingNotifierUpdate(benchmark::State& state) {
  const q3x::Ptr<q3x::IQ3XInterfaceList> list = Listing();
  auto connection = q3x::Make<q3x::TQ3XMeetingConnectionServicePlaceholder>();
  auto notifier = q3x::Make<q3x::TQ3XMeetingNotifier>(
      q3x::MakeAs<q3x::IQ3XUINotificationManager, TNoToasts>(),
      q3x::Ptr<q3x::IQ3XMeetingConnectionService>(connection),
      q3x::MakeAs<q3x::IQ3XStageController, q3x::test::TTestStageController>(),
      q3x::MakeAs<q3x::IQ3XApplicationContext, q3x::TQ3XApplicationContext>(), true);
  notifier->Update(q3x::IInterfacePtr(list));  // every id recorded, every meeting joined once
  for (auto _ : state) notifier->Update(q3x::IInterfacePtr(list));
  if (connection->Calls().size() != kMeetings) state.SkipWithError("a meeting was joined twice");
  state.SetItemsProcessed(state.iterations() * kMeetings);
}
BENCHMARK(BM_MeetingNotifierUpdate);

// The same work on the ids alone: the listed ids into a set, the recorded
// ones purged of the unlisted, and each listed id looked up.
void BM_UnorderedSetPass(benchmark::State& state) {
  std::vector<std::string> ids;
  for (int i = 0; i < kMeetings; ++i) ids.push_back(Uid(i));
  std::unordered_set<std::string> recorded(ids.begin(), ids.end());
  for (auto _ : state) {
    std::unordered_set<std::string> listed(ids.begin(), ids.end());
    std::erase_if(recorded, [&](const std::string& AId) { return !listed.contains(AId); });
    size_t handled = 0;
    for (const std::string& id : ids) handled += recorded.contains(id);
    benchmark::DoNotOptimize(handled);
  }
  state.SetItemsProcessed(state.iterations() * kMeetings);
}
BENCHMARK(BM_UnorderedSetPass);

}  // namespace meeting_notifier_bench
