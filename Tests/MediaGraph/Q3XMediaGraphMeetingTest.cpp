// Media across sites: meeting engines on clients logged in to the loopback
// meeting server publish outputs for the meeting, mirror the outputs other
// sites announce and carry samples from a remote output to remote inputs,
// every call scrambled on the wire and routed by the server.
#include <gtest/gtest.h>

#include <sstream>

#include "MediaGraph/Q3XMeetingEngineKit.h"
#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::media_graph_meeting_test {

using meetingserver::TMeetingServer;
using test::TMeetingClient;
using test::TMeetingEngine;
using test::TMeetingSinkFilter;
using test::TMeetingSourceFilter;

constexpr uint32_t cWaitMs = 20000;

struct MediaGraphMeeting : ::testing::Test {
  void TearDown() override {
    for (auto& e : engines) e->Release();
    for (auto& c : clients) c->Stop();
  }
  Ptr<TMeetingClient> LoggedIn(int32_t ASite) {
    server->SetNextSessionId(ASite);
    auto c = Make<TMeetingClient>(server, "media@h");
    clients.push_back(c);
    EXPECT_TRUE(c->LogIn()) << "site " << ASite;
    return c;
  }
  TMeetingEngine& EngineOf(TMeetingClient& AClient) {
    engines.push_back(std::make_unique<TMeetingEngine>(AClient));
    return *engines.back();
  }
  static Ptr<IQ3XMediaSample> Sample(int64_t ATime, uint8_t AFlags, const std::string& ABytes) {
    Ptr<IQ3XMediaSample> s =
        TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ABytes.size()), ATime, ATime + 400000, AFlags);
    std::copy(ABytes.begin(), ABytes.end(), s->Buffer());
    return s;
  }
  static Ptr<IQ3XStreamClient> OutputOf(const IQ3XMediaFilterPtr& AFilter) {
    return As<IQ3XMediaStreamsSource>(AFilter)->GetOuput(0);
  }
  // The blocks site ASite sent whose content holds the bytes.
  int BlocksFromSiteHolding(int32_t ASite, const std::string& ABytes) {
    const std::string hex = meetingserver::Hex(meetingserver::TWire(ABytes.begin(), ABytes.end()));
    int n = 0;
    for (const std::string& line : server->Blocks()) {
      std::istringstream in(line);
      int32_t site = 0;
      in >> site;
      if (site == ASite && line.find(hex) != std::string::npos) ++n;
    }
    return n;
  }
  static Ptr<IQ3XProperties> Params() { return TQ3XPropertiesFactory().CreateProperties(); }

  std::shared_ptr<TMeetingServer> server = std::make_shared<TMeetingServer>();
  std::vector<Ptr<TMeetingClient>> clients;
  std::vector<std::unique_ptr<TMeetingEngine>> engines;
};

TEST_F(MediaGraphMeeting, ARemoteOutputReachesSinksConnectedBeforeAndAfterItsMirrorInOneCallPerSample) {
  Ptr<TMeetingClient> c12 = LoggedIn(12), c3 = LoggedIn(3);
  test::TSimulatedTime sim;
  TMeetingEngine& e12 = EngineOf(*c12);
  TMeetingEngine& e3 = EngineOf(*c3);

  // Only outputs other sites can reach are published for them.
  try {
    e12.Engine->PublishRemote(e12.Engine->CreateFilter("MfTestSrc", Params()), 0, "Local");
    ADD_FAILURE() << "a local output was published";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Not remote");
  }

  IQ3XMediaFilterPtr src = e12.Engine->CreateRemoteFilter("MfTestSrc", Params(), mpNormal);
  auto* source = dynamic_cast<TMeetingSourceFilter*>(src.get());
  ASSERT_TRUE(source);
  const std::string name = e12.Engine->PublishRemote(src, 0, "TestSrc");
  ASSERT_TRUE(name.starts_with("TestSrc_"));
  const TQ3XCommAddress address(std::stoll(name.substr(8)));
  EXPECT_EQ(address.SiteId(), 12);
  EXPECT_EQ(Identity(e12.Local->GetMediaFilterOutput(name)), Identity(OutputOf(src)));
  EXPECT_TRUE(server->WaitForCall(
      "12 0.118 RegisterService(" + address.ToString() + ", \"OuputFilterService\"", int(cWaitMs)));

  // Sink A waits for the name before site 3 has mirrored it; B connects
  // to the mirror at once.
  auto sinkA = Make<TMeetingSinkFilter>(), sinkB = Make<TMeetingSinkFilter>();
  ASSERT_FALSE(e3.Local->GetMediaFilterOutput(name));
  e3.Engine->ConnectAsync(name, IQ3XMediaFilterPtr(sinkA), 0);
  ASSERT_TRUE(WaitPumping([&] { return source->SyncAsked.load() == 1; }, cWaitMs));
  Ptr<IQ3XStreamServer> mirrorOut = e3.Local->GetMediaFilterOutput(name);
  ASSERT_TRUE(mirrorOut);
  EXPECT_TRUE(Supports<IQ3XInterfaceProxyCommClient>(mirrorOut));
  EXPECT_EQ(As<IQ3XInterfaceProxyCommClient>(mirrorOut)->GetProxyServerAddress(), address);
  e3.Engine->ConnectAsync(name, IQ3XMediaFilterPtr(sinkB), 0);
  ASSERT_TRUE(WaitPumping([&] { return source->SyncAsked.load() == 2; }, cWaitMs));
  // Site 12 ignored its own announcement: published once, no error.
  EXPECT_EQ(Identity(e12.Local->GetMediaFilterOutput(name)), Identity(OutputOf(src)));

  // The first sample either sink gets is the next sync point, unchanged.
  // For 200 ms after joining the sending group a member is also sent to
  // directly (the server may not route the group to it yet), so the sync
  // point may arrive twice; later samples go through the group alone.
  Ptr<IQ3XStreamClient> out = OutputOf(src);
  out->Receive(Sample(9000000, 0, "before-sync"));
  out->Receive(Sample(10000000, msfSyncPoint, "first-sync"));
  sim->Advance(201);
  out->Receive(Sample(10400000, 0, "following"));
  auto got = [](TMeetingSinkFilter& ASink, const std::string& ABytes) {
    int n = 0;
    for (const auto& r : ASink.Samples()) n += r.Bytes == ABytes;
    return n;
  };
  ASSERT_TRUE(
      WaitPumping([&] { return got(*sinkA, "following") == 1 && got(*sinkB, "following") == 1; }, cWaitMs));
  for (TMeetingSinkFilter* sink : {sinkA.get(), sinkB.get()}) {
    const auto samples = sink->Samples();
    EXPECT_EQ(samples[0].SampleTime, 10000000);
    EXPECT_EQ(samples[0].EndTime, 10400000);
    EXPECT_EQ(samples[0].Flags, 1);
    EXPECT_EQ(samples[0].Bytes, "first-sync");
    EXPECT_EQ(samples.back().Bytes, "following");
    EXPECT_EQ(samples.back().Flags, 0);
    EXPECT_EQ(got(*sink, "before-sync"), 0);
  }
  // One multicast call of site 12 per sample for both sinks.
  EXPECT_EQ(BlocksFromSiteHolding(12, "first-sync"), 1);
  EXPECT_EQ(BlocksFromSiteHolding(12, "following"), 1);
  EXPECT_EQ(BlocksFromSiteHolding(12, "before-sync"), 0);

  // Unpublishing withdraws the service and the mirror; the connected
  // sinks stay on the mirror's proxy.
  EXPECT_TRUE(e12.Remote->UnPublish(name));
  EXPECT_FALSE(e12.Local->GetMediaFilterOutput(name));
  ASSERT_TRUE(WaitPumping([&] { return !e3.Local->GetMediaFilterOutput(name); }, cWaitMs));
  out->Receive(Sample(10800000, 0, "after-unpublish"));
  ASSERT_TRUE(WaitPumping(
      [&] { return got(*sinkA, "after-unpublish") == 1 && got(*sinkB, "after-unpublish") == 1; }, cWaitMs));

  // Site 3 leaves: site 12 drops its proxies and sends nothing more.
  auto server12 = Query<IQ3XLocalStreamServer>(out);
  ASSERT_TRUE(server12);
  EXPECT_TRUE(server12->HasRegisteredClient());
  e12.Users->UserDisconnected(3);
  EXPECT_FALSE(server12->HasRegisteredClient());
  out->Receive(Sample(11200000, msfSyncPoint, "after-leaving"));
  EXPECT_EQ(BlocksFromSiteHolding(12, "after-leaving"), 0);
}

TEST_F(MediaGraphMeeting, AnAnnouncementNamingAnotherSitesAddressIsIgnoredAndTheRealOutputConnects) {
  Ptr<TMeetingClient> c12 = LoggedIn(12), c3 = LoggedIn(3), c5 = LoggedIn(5);
  TMeetingEngine& e12 = EngineOf(*c12);
  TMeetingEngine& e3 = EngineOf(*c3);
  IQ3XMediaFilterPtr src = e12.Engine->CreateRemoteFilter("MfTestSrc", Params(), mpNormal);
  auto* source = dynamic_cast<TMeetingSourceFilter*>(src.get());
  ASSERT_TRUE(source);
  // Addresses are handed out in order: the name of 12's next publication
  // is known in advance, to site 3 waiting for it and to site 5.
  const TQ3XCommAddress next(c12->framework->GetCommAddressGenerator()->GetUniqueAddress().Value + 1);
  const std::string name = "TestSrc_" + std::to_string(next.Value);
  auto sink = Make<TMeetingSinkFilter>();
  e3.Engine->ConnectAsync(name, IQ3XMediaFilterPtr(sink), 0);

  test::TLogCapture log;
  auto props = TQ3XPropertiesFactory().CreateProperties();
  props->SetParam(RawByteString("PublishedOutputName"), TQ3XVariant(name));
  c5->framework->GetCommServiceRegistry()->RegisterService(MakeCommAddress(5, 4242),
                                                           RawByteString("OuputFilterService"), props);
  const std::string warned = "Published output " + name + " announced at 5.4242 ignored";
  // Sites 3 and 12 both hear it.
  ASSERT_TRUE(WaitPumping([&] { return test::CountLogLines(log, warned) >= 2; }, cWaitMs));
  EXPECT_FALSE(e3.Local->GetMediaFilterOutput(name));
  EXPECT_EQ(sink->MediaChanges.load(), 0);

  // The real publication still reaches the waiting sink.
  EXPECT_EQ(e12.Engine->PublishRemote(src, 0, "TestSrc"), name);
  ASSERT_TRUE(WaitPumping([&] { return source->SyncAsked.load() == 1; }, cWaitMs));
  EXPECT_EQ(As<IQ3XInterfaceProxyCommClient>(e3.Local->GetMediaFilterOutput(name))->GetProxyServerAddress(),
            next);
}

TEST_F(MediaGraphMeeting, RegistryNotificationsFromAnotherSiteAreDropped) {
  Ptr<TMeetingClient> c3 = LoggedIn(3), c5 = LoggedIn(5);
  const std::string registering = "3 0.118 RegisterChangeListener(";
  auto listeners = [&] {
    std::vector<std::string> out;
    for (const std::string& call : server->Calls())
      if (call.starts_with(registering))
        out.push_back(call.substr(registering.size(), call.size() - registering.size() - 1));
    return out;
  };
  const size_t before = listeners().size();
  TMeetingEngine& e3 = EngineOf(*c3);
  // The remote list's listener address, as the server recorded it.
  ASSERT_TRUE(WaitPumping([&] { return listeners().size() > before; }, cWaitMs));
  const std::string listener = listeners().back();
  const auto dot = listener.find('.');
  ASSERT_NE(dot, std::string::npos) << listener;
  const TQ3XCommAddress listenerAddress =
      MakeCommAddress(std::stoi(listener.substr(0, dot)), std::stoi(listener.substr(dot + 1)));

  test::TLogCapture log;
  const TQ3XCommAddress announced = MakeCommAddress(5, 4242);
  const std::string name = "Forged_" + std::to_string(announced.Value);
  auto props = TQ3XPropertiesFactory().CreateProperties();
  props->SetParam(RawByteString("PublishedOutputName"), TQ3XVariant(name));
  auto direct =
      As<IQ3XCommServiceRegistryChangeAware>(c5->framework->GetProxyClientFactory()->CreateProxyClient(
          IQ3XCommServiceRegistryChangeAware::IID, listenerAddress, mpHigh));
  direct->ServiceRegistered(announced.Value, RawByteString("OuputFilterService"), props);
  ASSERT_TRUE(WaitPumping(
      [&] { return test::CountLogLines(log, "it takes calls from the server only") >= 1; }, cWaitMs));
  EXPECT_FALSE(e3.Local->GetMediaFilterOutput(name));

  // Through the server the same announcement is mirrored; a service of
  // another kind, announced before it, is not.
  const TQ3XCommAddress other = MakeCommAddress(5, 4243);
  const std::string otherName = "Other_" + std::to_string(other.Value);
  auto otherProps = TQ3XPropertiesFactory().CreateProperties();
  otherProps->SetParam(RawByteString("PublishedOutputName"), TQ3XVariant(otherName));
  Ptr<IQ3XCommServiceRegistry> registry5 = c5->framework->GetCommServiceRegistry();
  registry5->RegisterService(other.Value, RawByteString("OtherService"), otherProps);
  registry5->RegisterService(announced.Value, RawByteString("OuputFilterService"), props);
  ASSERT_TRUE(WaitPumping([&] { return e3.Local->GetMediaFilterOutput(name) != nullptr; }, cWaitMs));
  EXPECT_FALSE(e3.Local->GetMediaFilterOutput(otherName));
}

}  // namespace q3x::media_graph_meeting_test
