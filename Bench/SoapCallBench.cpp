// An authenticated SOAP call on a new TLS connection to the loopback
// management-server fixture, beside curl posting the same envelope (one curl
// run per batch, each request on a new connection with a full handshake).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Support/Q3XTestCA.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XWebServiceHelper.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"

namespace soap_call_bench {

// Both benchmarks share one lazily built peer: the test CA, the TLS fixture and the connect infos
// set for the process. One times batches of kBatch calls through the client's SOAP stack. The
// other makes a single such call first, takes the request body the fixture recorded, and has curl
// replay it. Both report iterations times kBatch items, so their per-item rates compare directly.
constexpr int kBatch = 50;

struct TPeer {
  // Declared before Server, so it is destroyed after it.
  std::unique_ptr<q3x::test::TTestCA> CA;
  std::unique_ptr<q3x::test::THttpFixture> Server;
  bool Ok = false;
  TPeer() {
    CA = std::make_unique<q3x::test::TTestCA>("Vexlo Soap Bench");
    const q3x::test::TTestCert leaf = CA->IssueLeaf("soap", "localhost", "DNS:localhost,IP:127.0.0.1");
    const std::string chain = CA->Folder() + "/soap-chain.pem";
    {
      std::ifstream a(leaf.CertFile), b(CA->Intermediate().CertFile);
      // The leaf goes first and its issuer after it, the order TLS expects in a chain. The
      // enclosing block closes the stream, so the file is complete before the fixture gets its
      // path.
      std::ofstream out(chain);
      out << a.rdbuf() << b.rdbuf();
    }
    // A failure here doesn't stop the construction, so each benchmark must test Ok before it uses
    // the peer.
    Ok = CA->Ok() && CA->StartOcsp();
    QztTLSSetTrustFolder(CA->TrustDir().c_str());
    Server = std::make_unique<q3x::test::THttpFixture>(chain, leaf.KeyFile);
    Server->Route("POST", "/meet/services/MeetingService",
                  {q3x::test::SoapAnswer("getMeetingFullInfos", "ok")});
    q3x::Ptr<q3x::IQ3XConnectInfos> infos = q3x::CreateConnectInfos();
    infos->SetLogin("ann@example.org");
    infos->SetPassword(q3x::TQ3XSecureString("secret"));
    infos->SetQMDSAddress(Server->Url("/meet/"));
    q3x::SetConnectInfos(infos);
  }
};

TPeer& Peer() {
  // Built on first use; the Ok test at the top of each benchmark triggers that, which keeps the
  // setup out of the timed loop.
  static TPeer peer;
  return peer;
}

std::string Call() {
  using namespace q3x;
  Ptr<IQ3XWebServiceAuthentication> auth =
      MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
          CreateSecurePasswordStore());
  auth->SetUsername("ann@example.org");
  auth->SetPassword(TQ3XSecureString("secret"));
  Ptr<IQ3XWebServiceHelper> helper = CreateSoapWebServiceHelper(auth, NewMeetingServicePortTypeGetter());
  helper->SetServicePort(Peer().Server->Url("/meet/"));
  Ptr<IInterface> port;
  helper->PrepareCall(MeetingServicePortType::IID, port, true);
  Ptr<IInvokable> p;
  Supports<IInvokable>(port, p);
  // at(0) throws if the answer has no child element.
  return p->RIO()
      .Invoke(p->Namespace(), "getMeetingFullInfos",
              [](soap::TQ3XSoapWriter& W) { W.Element("arg0", "812"); })
      .Children.at(0)
      .Text;
}

void BM_SoapCallNewTlsConnection(benchmark::State& state) {
  if (!Peer().Ok) {
    state.SkipWithError("test CA did not start");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(Call());
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SoapCallNewTlsConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlSoapPostNewTlsConnection(benchmark::State& state) {
  if (!Peer().Ok) {
    state.SkipWithError("test CA did not start");
    return;
  }
  // The envelope our call sends, posted by curl.
  const std::string base = "/tmp/vexlo-bench-soap-" + std::to_string(getpid());
  // Runs untimed so that Requests() has an entry even when this benchmark is run alone; back() on
  // an empty list would be undefined.
  Call();
  {
    std::ofstream body(base + ".xml");
    body << Peer().Server->Requests().back().Body;
    std::ofstream f(base + ".cfg");
    // "next" gives each transfer its own options, so 50 transfers take 49 separators.
    for (int i = 0; i < kBatch; ++i)
      f << "url = \"" << Peer().Server->Url("/meet/services/MeetingService?wsdl") << "\"\n"
        << "data-binary = \"@" << base << ".xml\"\nheader = \"Content-Type: text/xml; charset=utf-8\"\n"
        << "header = \"SOAPAction: \\\"\\\"\"\nheader = \"Connection: close\"\nno-sessionid\n"
        << "output = \"/dev/null\"\n"
        << "cacert = \"" << Peer().CA->Root().CertFile << "\"\n"
        << (i + 1 < kBatch ? "next\n" : "");
  }
  const std::string command = "curl -sS -K " + base + ".cfg";
  for (auto _ : state) {
    // Breaking instead of returning lets the temporary files be removed below.
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("curl failed");
      break;
    }
  }
  std::remove((base + ".xml").c_str());
  std::remove((base + ".cfg").c_str());
  state.SetItemsProcessed(state.iterations() * kBatch);
}
// Wall time is needed because curl's work happens in a child process, outside this thread's CPU
// time.
BENCHMARK(BM_CurlSoapPostNewTlsConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace soap_call_bench
