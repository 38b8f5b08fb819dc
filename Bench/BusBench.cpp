// The bus: a send to a channel with one member on the sender's thread, among
// many channels, and a send to a main-thread member together with its
// delivery through the main-thread queue, beside a bare closure through that
// queue.
#include <benchmark/benchmark.h>

#include <string>

#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"

namespace q3x {
namespace bus_bench {

class TCounter : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)

 public:
  void BusMessageReceived(const IInterfacePtr&, const std::string&) override { ++Count; }
  int64_t Count = 0;
};

// range(0): how many other channels the bus has.
void BM_BusSendCallerThread(benchmark::State& state) {
  Ptr<IQ3XBus> bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  auto other = Make<TCounter>();
  for (int64_t i = 0; i < state.range(0); ++i)
    bus->Subscribe(other, "EncryptedMedia.IsEncrypted.For_" + std::to_string(i), false);
  auto r = Make<TCounter>();
  bus->Subscribe(r, "VoiceEngineSender.AudioInfoToShow", false);
  IInterfacePtr payload(MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  for (auto _ : state) bus->Send("VoiceEngineSender.AudioInfoToShow", payload);
  state.SetItemsProcessed(r->Count);
  bus->UnSubscribe(other);
  bus->UnSubscribe(r);
}
BENCHMARK(BM_BusSendCallerThread)->Arg(0)->Arg(200);

void BM_BusSendMainThreadAndDeliver(benchmark::State& state) {
  Ptr<IQ3XBus> bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  auto r = Make<TCounter>();
  bus->Subscribe(r, "Gui.SharingNameChanged", true);
  IInterfacePtr payload(MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  for (auto _ : state) {
    bus->Send("Gui.SharingNameChanged", payload);
    ProcessMainThreadQueue();
  }
  state.SetItemsProcessed(r->Count);
  bus->UnSubscribe(r);
}
BENCHMARK(BM_BusSendMainThreadAndDeliver);

// The same round through the main-thread queue with a bare closure: what the
// bus adds is the difference.
void BM_ForceQueueAndRun(benchmark::State& state) {
  int64_t count = 0;
  for (auto _ : state) {
    ForceQueue([&count] { ++count; });
    ProcessMainThreadQueue();
  }
  state.SetItemsProcessed(count);
}
BENCHMARK(BM_ForceQueueAndRun);

}  // namespace bus_bench
}  // namespace q3x
