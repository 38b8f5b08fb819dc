// Joining by meeting ID and PIN, from the user's Enter to the meeting
// connection being asked for: the two REST calls the connect-by-PIN scene
// chains (the lookup of the meeting by its ID and PIN, then the meeting's
// infos) through the real asynchronous attendee service, over TLS to the
// management server fixture on loopback, each answer handed to the main
// loop as the scene gets it. Beside it, on the same fixture: curl making
// the same two calls, one run a join (a new process, both calls on one
// connection). The scene's own work between the calls (splitting the
// fields, routing) is a few microseconds and is left out.
#include <benchmark/benchmark.h>

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace pin_join_bench {

using namespace q3x;
using PinJoinClock = std::chrono::steady_clock;

constexpr const char* kJsonBase = "/meet/services/json";
constexpr const char* kLookupQuery = "?sumi=1234567890&pinCode=4242";

struct TPinJoinPeer {
  TPinJoinPeer() : Tls("Vexlo PIN Join Bench", "pinjoinbench"), Http(Tls.Chain, Tls.Leaf.KeyFile) {
    auto json = [](const std::string& ABody) {
      return test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, ABody);
    };
    Http.Route("GET", std::string(kJsonBase) + "/meetings",
               {json(R"({"uid":"3fa2","subject":"Weekly","startDateTime":"2026-12-19T20:00:00.000Z",)"
                     R"("creatorEmail":"host@vexlo.invalid","state":"STARTED"})")});
    Http.Route("GET", std::string(kJsonBase) + "/meetings/3fa2",
               {json(R"({"id":"812","subject":"Weekly","duration":30,"state":"STARTED",)"
                     R"("serverAddress":"localhost"})")});
  }
  bool Ok() const { return Tls.CA.Ok(); }
  test::TLoopbackTlsCA Tls;
  test::THttpFixture Http;
};

TPinJoinPeer& Peer() {
  static TPinJoinPeer peer;
  return peer;
}

class TPinJoinRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

void JoinPercentiles(benchmark::State& AState, std::vector<double>& ASamples) {
  if (ASamples.empty()) return;
  std::sort(ASamples.begin(), ASamples.end());
  AState.counters["p50_ms"] = ASamples[ASamples.size() / 2];
  AState.counters["p99_ms"] = ASamples[std::min(ASamples.size() - 1, ASamples.size() * 99 / 100)];
}

// The answer of one started call, waited for on the main loop.
IInterfacePtr Await(const Ptr<IQ3XAsyncServiceOperation>& AOperation) {
  IInterfacePtr answer;
  bool done = false;
  AOperation->Start(closure::IQ3XObserver([&](const IInterfacePtr& A) {
    answer = A;
    done = true;
  }));
  while (!done) g_main_context_iteration(nullptr, TRUE);
  return answer;
}

void BM_PinJoin_LookupThenInfos(benchmark::State& state) {
  if (!Peer().Ok()) {
    state.SkipWithError("the test CA could not be made");
    return;
  }
  const Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetQMDSAddress("https://localhost:" + std::to_string(Peer().Http.Port()) + "/meet/");
  const Ptr<IQ3XAsyncMeetingAttendeeService> attendee = Query<IQ3XAsyncMeetingAttendeeService>(
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncMeetingAttendeeServiceFactoryImpl>(
          CreateProxySettingsCache(), MakeAs<IQ3XProxySettingsRetrieverFactory, TPinJoinRetrieverFactory>())
          ->CreateAsyncService());
  attendee->SetUp(Ptr<IQ3XBaseConnectInfos>(infos));

  std::vector<double> samples;
  for (auto _ : state) {
    const PinJoinClock::time_point start = PinJoinClock::now();
    const IInterfacePtr lookup = Await(attendee->GetMeetingUID("1234567890", "4242"));
    const Ptr<IQ3XExtendedMeetingUIDResult> found = Query<IQ3XExtendedMeetingUIDResult>(lookup);
    if (!found || found->GetUID() != "3fa2") {
      const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(lookup);
      state.SkipWithError(error ? ("the lookup failed: " + error->GetExceptionClass()).c_str()
                                : "the lookup did not find the meeting");
      break;
    }
    if (!Query<IQ3XMeetingAttendeeInfos>(Await(attendee->GetInfos(found->GetUID())))) {
      state.SkipWithError("the meeting's infos did not come");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::milli>(PinJoinClock::now() - start).count());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  JoinPercentiles(state, samples);
}
BENCHMARK(BM_PinJoin_LookupThenInfos)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// curl making the same two calls, one process a join, checking the server
// against the test CA.
void BM_PinJoin_CurlSameTwoCalls(benchmark::State& state) {
  if (!Peer().Ok()) {
    state.SkipWithError("the test CA could not be made");
    return;
  }
  const std::string base = Peer().Http.Url(kJsonBase);
  const std::string command = "curl -sf --cacert " + Peer().Tls.CA.Folder() + "/root.pem -o /dev/null '" +
                              base + "/meetings" + kLookupQuery + "' -o /dev/null '" + base +
                              "/meetings/3fa2'";
  std::vector<double> samples;
  for (auto _ : state) {
    const PinJoinClock::time_point start = PinJoinClock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::milli>(PinJoinClock::now() - start).count());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  JoinPercentiles(state, samples);
}
BENCHMARK(BM_PinJoin_CurlSameTwoCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace pin_join_bench
