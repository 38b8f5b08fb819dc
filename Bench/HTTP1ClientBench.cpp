// Framework messages of 1 KB and 50 KB per second from one participant to
// another through the HTTP1 network client (the sending queue cutting them
// into 512-byte fragments, its thread writing each through the tunnel, the
// fixture joining them again), to the meeting-server fixture's tunnel front
// end on 127.0.0.26:443. Beside it, the tunnel manager's Send alone carrying
// the same whole messages on 127.0.0.27:443: the difference is the queue,
// the fragments and the sending thread.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTunnelFrontEnd.h"
#include "Packages/Network/HTTP1/Q3XHTTP1NetworkClient.h"
#include "Packages/Network/HTTP1/Q3XHTTPTunnelClientMgr.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XTestCA.h"

namespace http1_client_bench {

using namespace q3x;

constexpr char kClientHost[] = "127.0.0.26";
constexpr char kMgrHost[] = "127.0.0.27";
constexpr char kMeeting[] = "321";
constexpr int kBatch = 200;

// Counts what arrives; the first packet is the session id.
class TArrivals final : public TInterfacedObject, public IQ3XNetworkClientCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback, IQ3XMsgReceiver)
  void Receive(const TQ3XByteArray& AData) override {
    {
      std::lock_guard g(FLock);
      if (FCount == 0) FFirst = *AData;
      ++FCount;
    }
    FChanged.notify_all();
  }
  void Connected() override {
    {
      std::lock_guard g(FLock);
      FConnected = true;
    }
    FChanged.notify_all();
  }
  void ConnectionFail(TQ3XConnectionError, const std::string&) override {}
  void Disconnected() override {}
  bool WaitFor(int64_t ACount) {
    std::unique_lock g(FLock);
    return FChanged.wait_for(g, std::chrono::seconds(60), [&] { return FCount >= ACount; });
  }
  int32_t Site() {
    std::lock_guard g(FLock);
    std::string text;
    for (size_t i = 0; i + 1 < FFirst.size(); i += 2) text += char(FFirst[i]);
    return text.empty() ? 0 : std::stoi(text);
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  TBytes FFirst;
  int64_t FCount = 0;
  bool FConnected = false;
};

struct TMonitor : TInterfacedObject, IQ3XNetworkMonitor {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkMonitor)
  void HandlePushMsgInQueue(const TQ3XByteArray&) override {}
  void HandleReceiveMsg(const TQ3XByteArray&) override {}
  void SetID(int32_t) override {}
  int32_t GetID() override { return 0; }
};

TQ3XByteArray Block(int32_t AFrom, int32_t ATo, size_t AContentSize) {
  meetingserver::TBlock block;
  block.Kind = 'T';
  block.Seq = 1;
  block.Src = {AFrom, 1310897609};
  block.Dests = {{ATo, 5}};
  block.Content.assign(AContentSize, 0x5A);
  meetingserver::TWire wire = meetingserver::EncodeBlock(block);
  meetingserver::Scramble(wire, meetingserver::MeetingKey(kMeeting));
  return std::make_shared<TBytes>(wire.begin(), wire.end());
}

test::TLoopbackTlsCA& Certs() {
  static test::TLoopbackTlsCA certs("Vexlo HTTP1 Bench", "http1-bench", kClientHost,
                                    "IP:127.0.0.26,IP:127.0.0.27");
  return certs;
}

Ptr<IQ3XProperties> Params(const std::string& AName) {
  Ptr<IQ3XProperties> params = MakeAs<IQ3XProperties, TQ3XProperties>();
  params->SetParam(RawByteString("nickname"), TQ3XVariant(AName));
  params->SetParam(RawByteString("login"), TQ3XVariant(AName));
  params->SetParam(RawByteString("meetingid"), TQ3XVariant(std::string(kMeeting)));
  params->SetParam(RawByteString("osversion"), TQ3XVariant(std::string("Linux")));
  return params;
}

void BM_HTTP1ClientMessages(benchmark::State& state) {
  const size_t size = size_t(state.range(0));
  test::TLoopbackTlsCA& certs = Certs();
  if (!certs.CA.Ok()) return state.SkipWithError("test CA not made");
  auto server = std::make_shared<meetingserver::TMeetingServer>();
  meetingserver::TMeetingServerTunnelFrontEnd front(server, kClientHost, 443, certs.Chain,
                                                    certs.Leaf.KeyFile);
  {
    auto aliceIn = Make<TArrivals>(), bobIn = Make<TArrivals>();
    auto alice = Make<TQ3XHTTP1NetworkClient>(), bob = Make<TQ3XHTTP1NetworkClient>();
    alice->SetNetworkMonitor(Make<TMonitor>());
    bob->SetNetworkMonitor(Make<TMonitor>());
    alice->Connect(kClientHost, Params("alice"), aliceIn);
    bob->Connect(kClientHost, Params("bob"), bobIn);
    if (!aliceIn->WaitFor(1) || !bobIn->WaitFor(1)) {
      state.SkipWithError("the tunnel did not connect (the fixture listens on 127.0.0.26:443: run as root)");
    } else {
      const TQ3XByteArray msg = Block(aliceIn->Site(), bobIn->Site(), size);
      int64_t sent = 0;
      for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) alice->Send(msg);
        sent += kBatch;
        if (!bobIn->WaitFor(sent + 1)) {
          state.SkipWithError("a message was lost");
          break;
        }
      }
      state.counters["msgs_per_s"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
      state.SetBytesProcessed(sent * int64_t(msg->size()));
    }
    alice->Finalize();
    bob->Finalize();
  }
  front.Stop();
}
BENCHMARK(BM_HTTP1ClientMessages)->Arg(1024)->Arg(50 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same messages written whole by the tunnel manager, on the caller's
// thread.
void BM_TunnelManagerSendAlone(benchmark::State& state) {
  const size_t size = size_t(state.range(0));
  test::TLoopbackTlsCA& certs = Certs();
  if (!certs.CA.Ok()) return state.SkipWithError("test CA not made");
  auto server = std::make_shared<meetingserver::TMeetingServer>();
  meetingserver::TMeetingServerTunnelFrontEnd front(server, kMgrHost, 443, certs.Chain, certs.Leaf.KeyFile);
  {
    auto aliceIn = Make<TArrivals>(), bobIn = Make<TArrivals>();
    auto alice = NewThread<TQ3XHTTPTunnelClientMgr>(nullptr, false);
    auto bob = NewThread<TQ3XHTTPTunnelClientMgr>(nullptr, false);
    TQ3XServer where;
    where.SetAddress(kMgrHost);
    where.SetTCPPort(443);
    where.SetLogin("bench");
    auto connect = [&](TQ3XHTTPTunnelClientMgr& AMgr, TArrivals& AIn, const char* AName) {
      AMgr.SetMsgReceiver(Ptr<IQ3XMsgReceiver>(&AIn));
      AMgr.SetSecurity(true);
      AMgr.SetDisconnectWaitMs(0);
      return AMgr.Connect(AName, where, kMeeting, "Linux") && AIn.WaitFor(1);
    };
    const bool ok = connect(*alice, *aliceIn, "alice") && connect(*bob, *bobIn, "bob");
    if (!ok) {
      state.SkipWithError("the tunnel did not connect (the fixture listens on 127.0.0.27:443: run as root)");
    } else {
      const TQ3XByteArray msg = Block(aliceIn->Site(), bobIn->Site(), size);
      int64_t sent = 0;
      for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) alice->Send(*msg);
        sent += kBatch;
        if (!bobIn->WaitFor(sent + 1)) {
          state.SkipWithError("a message was lost");
          break;
        }
      }
      state.counters["msgs_per_s"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
      state.SetBytesProcessed(sent * int64_t(msg->size()));
    }
    alice->Disconnect();
    bob->Disconnect();
  }
  front.Stop();
}
BENCHMARK(BM_TunnelManagerSendAlone)->Arg(1024)->Arg(50 * 1024)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace http1_client_bench
