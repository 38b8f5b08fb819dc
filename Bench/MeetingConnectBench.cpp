// Joining and leaving a meeting: the meeting connection service with the
// real connector and client communicator, over TCP to the loopback meeting
// server, one round per iteration (Connect until "connected-to-meeting" is
// written, then Disconnect until the server has let the site go), beside a
// bare TCP connect and close to the same port.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/StartMeeting/Impl/Q3XMeetingConnectionServiceImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XMeetingConnectionEssentialInfosImpl.h"
#include "Client/Src/impl/Q3XMeetingConnectorImpl.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Communicator/Q3XMeetingContextSetup.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::meeting_connect_bench {

// The relay the definitions name; the server listens on its port 80, the
// TCP layer's own.
constexpr char kRelay[] = "127.0.0.116";

class TCountingWriter final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool) override {
    if (AValue == "connected-to-meeting") ++Connected;
  }
  void WriteError(const std::string&, bool) override { ++Failed; }
  std::atomic<int> Connected{0};
  std::atomic<int> Failed{0};
};

struct TJoin {
  TJoin() {
    InitializeTCPNetworkClientUnit();
    for (int attempt = 0; attempt < 50 && !FrontEnd; ++attempt) {
      try {
        FrontEnd = std::make_unique<meetingserver::TMeetingServerTcpFrontEnd>(Server, kRelay, 80);
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    if (!FrontEnd || !Texts.Loaded) return;
    Server->SetLogin("ann", meetingserver::TLoginEntry{"enc:czNjcjN0LXB3"});
    test::AddTcpMeetingContextObjects(Ptr<IQ3XApplicationContext>(Context), Bus);
    Connector->SetApplicationContext(Ptr<IQ3XApplicationContext>(Context));
    Connector->SetDialogParentProvider([] { return nullptr; });
    Infos->SetLogin("ann");
    Infos->SetPassword(TQ3XSecureString("s3cr3t-pw"));
    Infos->SetFullname("Ann Lee");
    Service->SetConnectInfos(Infos);
    Service->SetOutputWriter(Ptr<IQ3XOutputWriter>(Writer));
    Service->SetMeetingConnector(Ptr<IQ3XMeetingConnector>(Connector));
    Service->SetNickNameSuffixSource([] { return 7; });
    auto essentials = Make<TQ3XMeetingConnectionEssentialInfos>();
    essentials->SetMeetingUid("m1");
    essentials->SetMeetingId(77);
    essentials->SetMeetingName("Weekly");
    essentials->SetServerAddress("meet.example");
    essentials->SetServerRelayAddress(kRelay);
    Essentials = essentials;
    Ready = true;
  }
  ~TJoin() {
    Connector->Shutdown();
    if (FrontEnd) FrontEnd->Stop();
  }
  // One join and leave; false when a step did not come.
  bool Round() {
    const int connected = Writer->Connected.load() + 1;
    Service->Connect(Essentials);
    if (!WaitPumping([&] { return Writer->Connected.load() >= connected || Writer->Failed.load() > 0; },
                     20000) ||
        Writer->Failed.load() > 0)
      return false;
    const size_t left = Left() + 1;
    if (!Service->Disconnect()) return false;
    return WaitPumping([&] { return Left() >= left; }, 20000);
  }
  size_t Left() {
    const std::vector<std::string> calls = Server->Calls();
    return size_t(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& ACall) { return ACall.starts_with("detach "); }));
  }

  test::TEnglishTextsAndToasts Texts;
  std::shared_ptr<meetingserver::TMeetingServer> Server = std::make_shared<meetingserver::TMeetingServer>();
  std::unique_ptr<meetingserver::TMeetingServerTcpFrontEnd> FrontEnd;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<test::TCountingPops> Pops = Make<test::TCountingPops>();
  Ptr<TQ3XMeetingConnector> Connector = Make<TQ3XMeetingConnector>(
      Ptr<IQ3XAnimatedSplashScreen>(Make<test::TCountingSplash>()), Ptr<IQ3XPopsEvaluator>(Pops),
      Ptr<IQ3XFmxSceneDialogManager>(Make<test::TRecordingDialogs>()));
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<TQ3XMeetingConnectionService> Service = Make<TQ3XMeetingConnectionService>(
      MakeAs<IQ3XLocalUserMeetingContext, TQ3XLocalUserMeetingContext>(), CreateSecurePasswordStore(),
      Ptr<IQ3XPopsEvaluator>(Pops), MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>());
  Ptr<TCountingWriter> Writer = Make<TCountingWriter>();
  Ptr<IQ3XMeetingConnectionEssentialInfos> Essentials;
  bool Ready = false;
};

void BM_JoinAndLeaveThroughTheConnectionService(benchmark::State& state) {
  TJoin join;
  if (!join.Ready) {
    state.SkipWithError("the meeting server could not listen on 127.0.0.116:80");
    return;
  }
  for (auto _ : state)
    if (!join.Round()) {
      state.SkipWithError("a join or a leave did not come");
      return;
    }
}
BENCHMARK(BM_JoinAndLeaveThroughTheConnectionService)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: a TCP connect and close to the same listening port.
void BM_BareTcpConnectAndClose(benchmark::State& state) {
  std::shared_ptr<meetingserver::TMeetingServer> server = std::make_shared<meetingserver::TMeetingServer>();
  std::unique_ptr<meetingserver::TMeetingServerTcpFrontEnd> frontEnd;
  try {
    frontEnd = std::make_unique<meetingserver::TMeetingServerTcpFrontEnd>(server, kRelay, 80);
  } catch (const std::exception&) {
    state.SkipWithError("the meeting server could not listen on 127.0.0.116:80");
    return;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(80);
  inet_pton(AF_INET, kRelay, &address.sin_addr);
  for (auto _ : state) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (s >= 0) close(s);
      state.SkipWithError("connect failed");
      return;
    }
    close(s);
  }
  frontEnd->Stop();
}
BENCHMARK(BM_BareTcpConnectAndClose)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace q3x::meeting_connect_bench
