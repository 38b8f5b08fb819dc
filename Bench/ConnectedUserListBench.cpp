// The meeting server's announcements through the connected user list on
// the main thread: N arrivals, then N rights changes, each handed over to
// the main thread, beside the same count of bare g_idle_add hand-overs.
// Each arrival looks its session up in the list, so the cost of one call
// grows with the list's size.
#include <benchmark/benchmark.h>
#include <glib.h>

#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Communicator/impl/Q3XConnectedUserListImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {
namespace {

// A user manager that takes the list's registration and nothing else.
class TBenchUserManager : public TQ3XWeakInterfacedObject, public IQ3XCommUserManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCommUserManager)
  void RegisterListener(TRemoteArg<Ptr<IQ3XCommUserManagerListener>>) override {}
  void UnregisterListener(TRemoteArg<Ptr<IQ3XCommUserManagerListener>>) override {}
  void AskRight(int32_t, TQ3XInMeetingRight) override {}
  void GiveRights(int32_t, int32_t, TRemoteArg<Ptr<IQ3XInMeetingRights>>) override {}
  void ImminentDisconnection(int32_t) override {}
  void ImminentDisconnectionForAll() override {}
  void ForceUserDisconnection(int32_t, int32_t) override {}
};

void BM_ConnectedUserList_ArrivalsThenChanges(benchmark::State& state) {
  Ptr<Q3XUtilsLogHook> saved(LogHook());
  SetLogHook(nullptr);
  const int32_t count = int32_t(state.range(0));
  std::vector<Ptr<IQ3XCommUser>> users, changed;
  for (int32_t i = 1; i <= count; ++i) {
    const std::string nick = "User " + std::to_string(i);
    users.push_back(MakeAs<IQ3XCommUser, TQ3XCommUser>(i, nick, 0, TQ3XInMeetingRights{crCanChat}, "u"));
    changed.push_back(
        MakeAs<IQ3XCommUser, TQ3XCommUser>(i, nick, 0, TQ3XInMeetingRights{crCanChat, crCanShare}, "u"));
  }
  const auto manager = MakeAs<IQ3XCommUserManager, TBenchUserManager>();
  for (auto _ : state) {
    // The local user is not among them: no rights toast.
    auto list = Make<TQ3XConnectedUserList>(count + 1, manager);
    int32_t done = 0;
    for (const auto& u : users)
      ForceQueue([&, u] {
        list->NewUser(u);
        ++done;
      });
    for (const auto& u : changed)
      ForceQueue([&, u] {
        list->UserChanged(u);
        ++done;
      });
    WaitPumping([&] { return done == 2 * count; });
  }
  state.SetItemsProcessed(state.iterations() * 2 * count);
  SetLogHook(saved);
}
BENCHMARK(BM_ConnectedUserList_ArrivalsThenChanges)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

void BM_ConnectedUserList_BareGIdleAdd(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  for (auto _ : state) {
    int32_t done = 0;
    for (int32_t i = 0; i < 2 * count; ++i)
      g_idle_add(
          [](gpointer data) -> gboolean {
            ++*static_cast<int32_t*>(data);
            return G_SOURCE_REMOVE;
          },
          &done);
    while (done < 2 * count) g_main_context_iteration(nullptr, TRUE);
  }
  state.SetItemsProcessed(state.iterations() * 2 * count);
}
BENCHMARK(BM_ConnectedUserList_BareGIdleAdd)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace q3x
