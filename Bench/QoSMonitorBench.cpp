// The QoS manager's work per framework message a transport pushes (kind and
// sequence number read, one estimator update and one history entry under
// one lock), from four sending threads at once, beside a mutex-guarded
// counter (the floor of any work under one shared lock). Reported in ns
// per message.
#include <benchmark/benchmark.h>

#include <mutex>

#include "Packages/Comm/Q3XCommMsg.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerFactoryImpl.h"

namespace q3x {
namespace qos_monitor_bench {

class TNoExchanger : public TInterfacedObject, public IQ3XNetworkInformationExchanger {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkInformationExchanger)
  void Finalize() override {}
  void SendNetworkInfo(const TQ3XUpDownNetworkFlowsInfo&) override {}
  void SetOwnerID(int32_t) override {}
};

class TNoClock : public TInterfacedObject, public IQ3XMulticastCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMulticastCadencer)
  void AddListener(const Ptr<IQ3XCadencerEvent>&) override {}
  void RemoveListener(const Ptr<IQ3XCadencerEvent>&) override {}
};

Ptr<TQ3XQoSManager>& Manager() {
  static Ptr<TQ3XQoSManager> manager = AssembleQoSManager(
      MakeAs<IQ3XNetworkInformationExchanger, TNoExchanger>(), MakeAs<IQ3XMulticastCadencer, TNoClock>());
  return manager;
}

void BM_HandlePushMsgInQueue(benchmark::State& state) {
  const Ptr<TQ3XQoSManager>& manager = Manager();
  auto block = std::make_shared<TBytes>(1200, 0);
  (*block)[0] = state.thread_index() % 2 ? cMsgKindHighUnreliable : cMsgKindNormalReliable;
  uint32_t seq = 0;
  for (auto _ : state) {
    WriteLE32(block->data() + 1, ++seq);
    manager->HandlePushMsgInQueue(block);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandlePushMsgInQueue)->Threads(4)->UseRealTime();

void BM_MutexGuardedCounter(benchmark::State& state) {
  static std::mutex lock;
  static uint64_t counter = 0;
  for (auto _ : state) {
    std::lock_guard g(lock);
    benchmark::DoNotOptimize(++counter);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexGuardedCounter)->Threads(4)->UseRealTime();

}  // namespace qos_monitor_bench
}  // namespace q3x
