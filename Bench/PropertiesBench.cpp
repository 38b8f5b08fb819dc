// The property bag is serialized for every remote call that carries a media
// description and rebuilt from the bytes on the other side. Both are measured
// against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {
namespace properties_bench {

Ptr<IQ3XProperties> MediaDescription() {
  return NewProperties()
      .Put("Format"_rb, 3)
      .Put("Width"_rb, 1280)
      .Put("Height"_rb, 720)
      .Put("Crypted"_rb, true)
      .Put("SiteID"_rb, 12)
      .FProperties;
}

void BM_PropertiesSerializeMedia(benchmark::State& state) {
  Ptr<IQ3XSerializable> bag = As<IQ3XSerializable>(MediaDescription());
  const size_t bytes = bag->Serialize().size();
  for (auto _ : state) benchmark::DoNotOptimize(bag->Serialize());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PropertiesSerializeMedia);

// A fresh bag per message, as the receiving side makes one.
void BM_PropertiesUnserializeMedia(benchmark::State& state) {
  const RawByteString data = As<IQ3XSerializable>(MediaDescription())->Serialize();
  for (auto _ : state) {
    Ptr<IQ3XSerializable> bag = MakeAs<IQ3XSerializable, TQ3XProperties>();
    bag->Unserialize(data);
    benchmark::DoNotOptimize(bag.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_PropertiesUnserializeMedia);

void BM_PropertiesMemcpyMediaBytes(benchmark::State& state) {
  const RawByteString data = As<IQ3XSerializable>(MediaDescription())->Serialize();
  std::vector<char> target(data.size());
  for (auto _ : state) {
    std::memcpy(target.data(), data.data(), data.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_PropertiesMemcpyMediaBytes);

}  // namespace properties_bench
}  // namespace q3x
