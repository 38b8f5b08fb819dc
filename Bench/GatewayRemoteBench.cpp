// A participant's SendMessage through its proxy of the gateway remote, over
// the in-process loopback meeting server, until the gateway's output writer
// has written the "message ..." line to a pipe (read by a thread of its
// own), beside a bare write(2) of the same line to a pipe.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Comm/Q3XCommFramework.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Utils/Q3XOSTools.h"

namespace q3x::gateway_remote_bench {

const std::string& BenchText() {
  static const std::string text(200, 'g');
  return text;
}

// A pipe whose read end a thread drains, counting the line ends.
class TCountingPipe {
 public:
  TCountingPipe() {
    if (::pipe2(FFds, O_CLOEXEC) != 0) FFds[0] = FFds[1] = -1;
    FReader = std::thread([this] {
      char buffer[65536];
      for (ssize_t n; FFds[0] >= 0 && (n = ::read(FFds[0], buffer, sizeof buffer)) > 0;)
        for (ssize_t i = 0; i < n; ++i) FLines += buffer[i] == '\n';
    });
  }
  ~TCountingPipe() {
    if (FFds[1] >= 0) ::close(FFds[1]);
    FReader.join();
    if (FFds[0] >= 0) ::close(FFds[0]);
  }
  int WriteFd() const { return FFds[1]; }
  int64_t Lines() const { return FLines; }
  // Until AAtLeast lines have been read.
  void WaitFor(int64_t AAtLeast) const {
    while (FLines.load() < AAtLeast) std::this_thread::yield();
  }

 private:
  int FFds[2];
  std::atomic<int64_t> FLines{0};
  std::thread FReader;
};

void BM_GatewaySendMessageToOutputLine(benchmark::State& state) {
  TCountingPipe pipe;
  test::TMediaSites sites;
  test::TMediaSite& gateway = sites.Add(71);
  test::TMediaSite& participant = sites.Add(72);
  auto writer = MakeAs<IQ3XOutputWriter, TQ3XStandardOutputWriter>(GetOSTools(), pipe.WriteFd());
  auto remote = Make<TQ3XGatewayRemote>(writer, false);
  Ptr<IQ3XCommFramework> gatewayFramework(gateway.Client->framework);
  Ptr<IQ3XCommFramework> participantFramework(participant.Client->framework);
  const Ptr<IQ3XInterfaceProxyCommServer> published =
      gatewayFramework->GetProxyServerFactory()->CreateProxyServer(
          IInterfacePtr(Ptr<IQ3XGatewayRemote>(remote)), IQ3XGatewayRemote::IID, TQ3XCommAddress());
  const auto proxy = As<IQ3XGatewayRemote>(participantFramework->GetProxyClientFactory()->CreateProxyClient(
      IQ3XGatewayRemote::IID, published->GetCommAddress(), mpHigh));
  int64_t sent = 0;
  for (auto _ : state) {
    proxy->SendMessage(BenchText());
    pipe.WaitFor(++sent);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GatewaySendMessageToOutputLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareWriteOfTheLineToAPipe(benchmark::State& state) {
  TCountingPipe pipe;
  const std::string line = "message " + BenchText() + "\n";
  int64_t sent = 0;
  for (auto _ : state) {
    if (::write(pipe.WriteFd(), line.data(), line.size()) != ssize_t(line.size())) {
      state.SkipWithError("write failed");
      return;
    }
    pipe.WaitFor(++sent);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareWriteOfTheLineToAPipe)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace q3x::gateway_remote_bench
