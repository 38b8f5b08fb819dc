// Rebuilding the values a meeting's calls carry by content: a group list of
// N groups (two members each) and N participant records, beside memcpy of
// the same bytes (the floor of any pass over them). Run at N = 500 and
// 1000: the time per byte stays flat when N doubles (no quadratic work).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Q3XCommunicationManager.h"

namespace q3x::meeting_values_bench {

RawByteString GroupListBytes(int32_t AGroups) {
  auto list = Make<TQ3XGroupList>();
  for (int32_t g = 1; g < AGroups; ++g) {
    list->CreateAndAddNewGroup();
    list->AddOrChangeSessionOfGroup(2 * g, g);
    list->AddOrChangeSessionOfGroup(2 * g + 1, g);
  }
  return list->Serialize();
}

std::vector<RawByteString> RecordBytes(int32_t ARecords) {
  std::vector<RawByteString> out;
  for (int32_t i = 0; i < ARecords; ++i)
    out.push_back(TQ3XCommUser(i + 1, "Participant " + std::to_string(i), 0,
                               TQ3XInMeetingRights{crCanSendAudio, crCanChat},
                               "user" + std::to_string(i) + "@x")
                      .Serialize());
  return out;
}

void BM_UnserializeGroupList(benchmark::State& state) {
  const RawByteString bytes = GroupListBytes(int32_t(state.range(0)));
  TQ3XGroupListFactory factory;
  for (auto _ : state) benchmark::DoNotOptimize(factory.CreateObject(bytes));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_UnserializeGroupList)->Arg(500)->Arg(1000);

void BM_UnserializeRecords(benchmark::State& state) {
  const std::vector<RawByteString> records = RecordBytes(int32_t(state.range(0)));
  int64_t size = 0;
  for (const RawByteString& r : records) size += int64_t(r.size());
  TQ3XCommUserFactory factory;
  for (auto _ : state)
    for (const RawByteString& r : records) benchmark::DoNotOptimize(factory.CreateObject(r));
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_UnserializeRecords)->Arg(500)->Arg(1000);

void BM_MeetingValuesMemcpy(benchmark::State& state) {
  const RawByteString bytes = GroupListBytes(int32_t(state.range(0)));
  std::vector<char> to(bytes.size());
  for (auto _ : state) {
    std::memcpy(to.data(), bytes.str().data(), bytes.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MeetingValuesMemcpy)->Arg(500)->Arg(1000);

}  // namespace q3x::meeting_values_bench
