// A 50 KB media sample from a published remote output of site 12 to an
// input of site 3 connected through its mirror, both clients logged in to
// the in-process loopback meeting server: time per sample and the 50 KB
// buffers allocated per sample on the way (each one a copy of the payload:
// sample, call, block, scrambled block, received block, unserialized
// sample), beside six memcpy of 50 KB into buffers that already exist.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "MediaGraph/Q3XMeetingEngineKit.h"
#include "PeakHeap.h"

namespace q3x::media_graph_meeting_bench {

constexpr int32_t cSampleSize = 50 * 1024;

struct TTwoSites {
  TTwoSites() {
    server->SetNextSessionId(12);
    c12 = Make<test::TMeetingClient>(server, "bench@h");
    server->SetNextSessionId(3);
    c3 = Make<test::TMeetingClient>(server, "bench@h");
    if (!c12->LogIn() || !c3->LogIn()) return;
    e12 = std::make_unique<test::TMeetingEngine>(*c12);
    e3 = std::make_unique<test::TMeetingEngine>(*c3);
    IQ3XMediaFilterPtr src =
        e12->Engine->CreateRemoteFilter("MfTestSrc", TQ3XPropertiesFactory().CreateProperties(), mpNormal);
    source = dynamic_cast<test::TMeetingSourceFilter*>(src.get());
    filter = src;
    output = source->GetOuput(0);
    const std::string name = e12->Engine->PublishRemote(src, 0, "BenchSrc");
    e3->Engine->ConnectAsync(name, IQ3XMediaFilterPtr(sink), 0);
    Ready = WaitPumping([&] { return source->SyncAsked.load() == 1; }, 20000);
  }
  ~TTwoSites() {
    if (e3) e3->Release();
    if (e12) e12->Release();
    c3->Stop();
    c12->Stop();
  }
  // One sync-point sample, until site 3's input has it.
  bool SendOne(int64_t ATime) {
    Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(cSampleSize, ATime, ATime + 1, 1);
    std::memset(s->Buffer(), int(ATime & 0x7F), size_t(cSampleSize));
    const int expected = sink->Received.load() + 1;
    output->Receive(s);
    return WaitPumping([&] { return sink->Received.load() >= expected; }, 20000);
  }

  std::shared_ptr<meetingserver::TMeetingServer> server = std::make_shared<meetingserver::TMeetingServer>();
  Ptr<test::TMeetingClient> c12, c3;
  std::unique_ptr<test::TMeetingEngine> e12, e3;
  IQ3XMediaFilterPtr filter;
  test::TMeetingSourceFilter* source = nullptr;
  Ptr<IQ3XStreamClient> output;
  Ptr<test::TMeetingSinkFilter> sink = Make<test::TMeetingSinkFilter>();
  bool Ready = false;
};

void BM_MediaSample50KBetweenSites(benchmark::State& state) {
  TTwoSites sites;
  if (!sites.Ready) {
    state.SkipWithError("the sites did not connect");
    return;
  }
  int64_t t = 0;
  for (auto _ : state)
    if (!sites.SendOne(++t)) {
      state.SkipWithError("a sample did not arrive");
      return;
    }
  constexpr int cCounted = 20;
  const size_t large = bench::LargeAllocations(size_t(cSampleSize), [&] {
    for (int i = 0; i < cCounted; ++i) sites.SendOne(++t);
  });
  state.counters["copies_per_sample"] = double(large) / cCounted;
  state.SetBytesProcessed(int64_t(state.iterations()) * cSampleSize);
}
BENCHMARK(BM_MediaSample50KBetweenSites)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SixMemcpyOf50KB(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> buffers(7, std::vector<uint8_t>(size_t(cSampleSize), 1));
  for (auto _ : state) {
    for (size_t i = 0; i < 6; ++i) std::memcpy(buffers[i + 1].data(), buffers[i].data(), size_t(cSampleSize));
    benchmark::DoNotOptimize(buffers[6].data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * cSampleSize);
}
BENCHMARK(BM_SixMemcpyOf50KB)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::media_graph_meeting_bench
