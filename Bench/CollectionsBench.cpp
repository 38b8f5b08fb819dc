// The shared containers on their hot paths: look-ups in a dictionary that
// several threads read (as the per-message and per-packet tables do), beside
// a reader-writer locked std::unordered_map on the same machine, and the
// linear Add/IndexOf of an interface list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {
namespace collections_bench {

constexpr int64_t kKeys = 1024;

class TBenchValue : public TInterfacedObject {};

std::vector<IInterfacePtr>& Values() {
  static auto* values = [] {
    auto* v = new std::vector<IInterfacePtr>;
    for (int64_t k = 0; k < kKeys; ++k) v->push_back(Make<TBenchValue>());
    return v;
  }();
  return *values;
}

IQ3XDictionary<int64_t, IInterfacePtr>& SharedDictionary() {
  static auto* dict = [] {
    auto* d = Make<TQ3XThreadSafeDictionary<int64_t, IInterfacePtr>>().Detach();
    for (int64_t k = 0; k < kKeys; ++k) d->Add(k, Values()[static_cast<size_t>(k)]);
    return d;
  }();
  return *dict;
}

struct TSharedMutexMap {
  std::shared_mutex Lock;
  std::unordered_map<int64_t, IInterfacePtr> Map;

  bool TryGetValue(int64_t AKey, IInterfacePtr& AValue) {
    AValue = nullptr;
    std::shared_lock g(Lock);
    auto it = Map.find(AKey);
    if (it == Map.end()) return false;
    AValue = it->second;
    return true;
  }
};

TSharedMutexMap& SharedBaseline() {
  static auto* map = [] {
    auto* m = new TSharedMutexMap;
    for (int64_t k = 0; k < kKeys; ++k) m->Map.emplace(k, Values()[static_cast<size_t>(k)]);
    return m;
  }();
  return *map;
}

// Each thread reads its own run of keys from the one shared table.
template <class Map>
void TryGetValueLoop(benchmark::State& state, Map& AMap) {
  int64_t key = state.thread_index() * 97;
  IInterfacePtr value;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AMap.TryGetValue(key, value));
    key = (key + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DictionaryTryGetValue(benchmark::State& state) { TryGetValueLoop(state, SharedDictionary()); }
BENCHMARK(BM_DictionaryTryGetValue)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_SharedMutexMapTryGetValue(benchmark::State& state) { TryGetValueLoop(state, SharedBaseline()); }
BENCHMARK(BM_SharedMutexMapTryGetValue)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// 100 Adds into a fresh list: each one scans the list for the element first.
void BM_InterfaceListAdd100(benchmark::State& state) {
  const auto& values = Values();
  for (auto _ : state) {
    auto list = Make<TQ3XInterfaceList>();
    for (size_t i = 0; i < 100; ++i) list->Add(values[i]);
    benchmark::DoNotOptimize(list->GetCount());
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_InterfaceListAdd100);

// IndexOf over a list of 100, each element sought once.
void BM_InterfaceListIndexOf100(benchmark::State& state) {
  const auto& values = Values();
  auto list = Make<TQ3XInterfaceList>();
  for (size_t i = 0; i < 100; ++i) list->Add(values[i]);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list->IndexOf(values[i]));
    i = i == 99 ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InterfaceListIndexOf100);

}  // namespace collections_bench
}  // namespace q3x
