#include <gtest/gtest.h>

#include <algorithm>

#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Q3XMediaTestFilters.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace {

using test::TCallLog;
using test::TFakeMultiCast;
using test::TFakeProxyClient;
using test::TLoggingClient;
using test::TTestSinkFilter;
using test::TTestSourceFilter;

Ptr<IQ3XMediaSample> Sample(uint8_t AFlags, int64_t ATime = 0) {
  return TQ3XMediaSampleFactory().CreateMediaSample(1, ATime, ATime + 1, AFlags);
}

Ptr<IQ3XProperties> Description() { return TQ3XPropertiesFactory().CreateProperties(); }
Ptr<IQ3XMediaSampleQueue> InitSamples() { return TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue(); }

struct StreamServer : ::testing::Test {
  Ptr<TTestSourceFilter> Source = Make<TTestSourceFilter>(Make<TQ3XLocalStreamServerFactory>(), 2);
  Ptr<IQ3XStreamServer> Output = As<IQ3XStreamServer>(Source->GetOuput(1));
};

TEST_F(StreamServer, NewClientWaitsForTheNextSyncPointAndMediaChangesSendEveryoneBack) {
  Ptr<TTestSinkFilter> sink = Make<TTestSinkFilter>();
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(Output)->HasRegisteredClient());
  sink->Input()->ConnectTo(Output);
  EXPECT_EQ(Source->SyncAsked, std::vector<int32_t>{1});
  EXPECT_TRUE(As<IQ3XLocalStreamServer>(Output)->HasRegisteredClient());  // waiting only
  EXPECT_TRUE(sink->MediaChanges.empty());                                // no media change seen yet

  Ptr<IQ3XStreamClient> out = Source->GetOuput(1);
  out->Receive(Sample(0, 1));
  EXPECT_TRUE(sink->Samples.empty());
  out->Receive(Sample(1, 2));
  out->Receive(Sample(0, 3));
  ASSERT_EQ(sink->Samples.size(), 2u);
  EXPECT_EQ(sink->Samples[0]->SampleTime(), 2);

  out->ChangeMedia(Description(), InitSamples());
  EXPECT_EQ(sink->MediaChanges, std::vector<int32_t>{0});
  out->Receive(Sample(0, 4));
  EXPECT_EQ(sink->Samples.size(), 2u);
  out->Receive(Sample(5, 5));
  EXPECT_EQ(sink->Samples.size(), 3u);

  // A later client gets the last media change at once.
  Ptr<TTestSinkFilter> late = Make<TTestSinkFilter>();
  late->Input()->ConnectTo(Output);
  EXPECT_EQ(late->MediaChanges.size(), 1u);
  out->Receive(Sample(0, 6));
  EXPECT_TRUE(late->Samples.empty());
  EXPECT_EQ(sink->Samples.size(), 4u);

  sink->Input()->UnregisterAndDisconnect();
  late->Input()->UnregisterAndDisconnect();
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(Output)->HasRegisteredClient());
  // Disconnected: may connect again.
  sink->Input()->ConnectTo(Output);
}

TEST_F(StreamServer, RefusedMediaChangeUnregistersTheClientAndDoubleConnectsFail) {
  test::TLogCapture log;
  Source->GetOuput(1)->ChangeMedia(Description(), InitSamples());
  Ptr<TTestSinkFilter> sink = Make<TTestSinkFilter>();
  sink->AcceptMedia = false;
  // Registration, the refused media change and the unregistration run on one thread.
  sink->Input()->ConnectTo(Output);
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(Output)->HasRegisteredClient());
  EXPECT_EQ(log->Texts().back(), "ChangeMedia() failed -> client disconnected");

  sink->AcceptMedia = true;
  sink->Input()->ConnectTo(Output);
  EXPECT_ANY_THROW(sink->Input()->ConnectTo(Output));
  EXPECT_ANY_THROW(Output->RegisterClient(sink->GetInput(0)));
}

TEST_F(StreamServer, ClientOfAReleasedFilterWarnsOnlyWhenItNeverDelivered) {
  test::TLogCapture log;
  const std::string warning = "Media filter (stream receiver) released too early!";
  auto count = [&] { return std::ranges::count(log->Texts(), warning); };

  Ptr<TTestSinkFilter> a = Make<TTestSinkFilter>();
  Ptr<IQ3XStreamClient> aIn = a->GetInput(0);
  a = nullptr;
  aIn->Receive(Sample(1));
  EXPECT_EQ(count(), 1);

  Ptr<TTestSinkFilter> b = Make<TTestSinkFilter>();
  Ptr<IQ3XStreamClient> bIn = b->GetInput(0);
  bIn->Receive(Sample(1));
  b = nullptr;
  bIn->Receive(Sample(1));
  bIn->ChangeMedia(Description(), InitSamples());
  EXPECT_EQ(count(), 1);
}

// A server on another site, as its proxy shows it.
class TFakeRemoteServer : public TInterfacedObject,
                          public IQ3XStreamServer,
                          public IQ3XInterfaceProxyCommClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamServer, IQ3XInterfaceProxyCommObject,
                 IQ3XInterfaceProxyCommClient)
  explicit TFakeRemoteServer(int32_t ASite) : FAddress(MakeCommAddress(ASite, 3)) {}
  void RegisterClient(const Ptr<IQ3XStreamClient>&) override { ++Registered; }
  void UnRegisterClient(const Ptr<IQ3XStreamClient>&) override { ++Unregistered; }
  bool IsProxyOf(const IInterfacePtr&, const TGUID&, const TQ3XCommAddress&) override { return false; }
  TQ3XCommAddress GetProxyServerAddress() override { return FAddress; }
  int Registered = 0;
  int Unregistered = 0;

 private:
  TQ3XCommAddress FAddress;
};

// Only the server's site feeds or cuts a client connected to a server of
// another site, and after a reconnection to a server of that same site,
// samples of the earlier stream still on their way are not taken: what a
// server sends a new client begins with a sync point or a description.
TEST(StreamClient, OnlyTheServersSiteFeedsOrCutsItAndAnEarlierStreamsSamplesAreDropped) {
  Ptr<TTestSinkFilter> sink = Make<TTestSinkFilter>();
  Ptr<IQ3XConnectableStreamClient> in = sink->Input();
  auto from = [&](int32_t ASite, auto ACall) {
    const TQ3XRemoteCallScope scope(As<IQ3XRemotableObject>(in).get(), MakeCommAddress(ASite, 9));
    ACall();
  };
  auto times = [&] {
    std::vector<int64_t> r;
    for (const auto& s : sink->Samples) r.push_back(s->SampleTime());
    return r;
  };
  test::TLogCapture log;
  Ptr<TFakeRemoteServer> first = Make<TFakeRemoteServer>(5);
  in->ConnectTo(Ptr<IQ3XStreamServer>(first));
  from(5, [&] { in->Receive(Sample(0, 1)); });
  from(5, [&] { in->Receive(Sample(1, 2)); });
  from(7, [&] { in->Receive(Sample(0, 3)); });
  from(7, [&] { in->Disconnect(); });
  from(5, [&] { in->Receive(Sample(0, 4)); });
  EXPECT_EQ(times(), (std::vector<int64_t>{2, 4}));

  // The server lets the client go; it connects to another server of site 5.
  from(5, [&] { in->Disconnect(); });
  Ptr<TFakeRemoteServer> second = Make<TFakeRemoteServer>(5);
  in->ConnectTo(Ptr<IQ3XStreamServer>(second));
  EXPECT_EQ(second->Registered, 1);
  from(5, [&] { in->Receive(Sample(0, 5)); });
  from(5, [&] { in->ChangeMedia(Description(), InitSamples()); });
  from(5, [&] { in->Receive(Sample(1, 6)); });
  EXPECT_EQ(times(), (std::vector<int64_t>{2, 4, 6}));
  EXPECT_EQ(sink->MediaChanges.size(), 1u);
  in->UnregisterAndDisconnect();
  EXPECT_EQ(first->Unregistered, 0);
  EXPECT_EQ(second->Unregistered, 1);
}

TEST(StreamClientList, MoveReversesTheOrderAndEmptiesTheSource) {
  TCallLog log;
  Ptr<IQ3XStreamClientList> from = Make<TQ3XStreamClientListLocal>(), to = Make<TQ3XStreamClientListLocal>();
  Ptr<IQ3XStreamClient> a = Make<TLoggingClient>("A", &log), b = Make<TLoggingClient>("B", &log),
                        c = Make<TLoggingClient>("C", &log);
  for (auto& x : {a, b, c}) from->AddStreamClient(x);
  from->MoveAllItemsTo(to);
  EXPECT_EQ(from->Count(), 0);
  ASSERT_EQ(to->Count(), 3);
  EXPECT_EQ(to->IndexOf(c), 0);
  EXPECT_EQ(to->IndexOf(b), 1);
  EXPECT_EQ(to->IndexOf(a), 2);
  EXPECT_ANY_THROW(MoveAllStreamClients(to, to));
}

TEST(StreamClientList, MixedListRoutesByKindAndServesTheRemotePartFirst) {
  TCallLog log;
  Ptr<TFakeMultiCast> multicast = Make<TFakeMultiCast>(&log);
  Ptr<IQ3XStreamClientList> remote =
      Make<TQ3XStreamClientListRemote>(Make<TQ3XStreamClientListLocal>(), Ptr<IQ3XStreamClient>(multicast));
  Ptr<IQ3XStreamClientList> list =
      Make<TQ3XStreamClientListLocalAndRemote>(Make<TQ3XStreamClientListLocal>(), remote);
  Ptr<IQ3XStreamClient> a = Make<TLoggingClient>("A", &log), b = Make<TLoggingClient>("B", &log);
  Ptr<IQ3XStreamClient> proxy7 = Make<TFakeProxyClient>(MakeCommAddress(7, 3), &log);
  Ptr<IQ3XStreamClient> proxy8 = Make<TFakeProxyClient>(MakeCommAddress(8, 4), &log);
  list->AddStreamClient(a);
  list->AddStreamClient(proxy7);
  list->AddStreamClient(b);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(Identity(list->GetItem(2)), Identity(proxy7));
  EXPECT_EQ(list->IndexOf(proxy7), 2);
  EXPECT_EQ(list->IndexOf(b), 1);
  EXPECT_EQ(list->IndexOf(proxy8), -1);
  EXPECT_EQ(multicast->Addresses, std::vector<TQ3XCommAddress>{MakeCommAddress(7, 3)});

  list->Receive(Sample(1));
  EXPECT_EQ(log.Calls, (std::vector<std::string>{"multicast Receive", "A Receive", "B Receive"}));

  list->AddStreamClient(proxy8);
  list->RemoveAll(7);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->IndexOf(proxy7), -1);
  EXPECT_EQ(multicast->Addresses, std::vector<TQ3XCommAddress>{MakeCommAddress(8, 4)});
  As<IQ3XNetworkLayerControl>(list)->NextCallIsUnreliable();
  EXPECT_EQ(multicast->Unreliable, 1);
  EXPECT_ANY_THROW(remote->AddStreamClient(a));
}

class TFakeProxyClientFactory : public TInterfacedObject, public IQ3XInterfaceProxyCommClientFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceProxyCommClientFactory)
  IInterfacePtr CreateProxyClient(const TGUID&, const TQ3XCommAddress&, TQ3XMsgPriority) override {
    return nullptr;
  }
  void SetMultiCastAddressManager(const Ptr<IQ3XCommMulticastAddressManager>&) override {}
  IInterfacePtr CreateMultiCastProxyClient(const TGUID& AIID, TQ3XMsgPriority AMsgPriority) override {
    Priorities.push_back(AMsgPriority);
    EXPECT_EQ(AIID, IQ3XStreamClient::IID);
    Ptr<TFakeMultiCast> m = Make<TFakeMultiCast>();
    MultiCasts.push_back(m);
    return Ptr<IQ3XStreamClient>(m);
  }
  std::vector<TQ3XMsgPriority> Priorities;
  std::vector<Ptr<TFakeMultiCast>> MultiCasts;  // waiting, then sending
};

class TFakeConnectedUserList : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& A) override { Listeners.push_back(A); }
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>&) override {}
  void UnregisterAllChangeListeners() override { Listeners.clear(); }
  bool IsUserConnected(const std::string&) override { return false; }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t) override { return nullptr; }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  void UserDisconnected(int32_t ASite) {
    for (auto& l : Listeners) l->UserDisconnected(ASite);
  }
  std::vector<Ptr<IQ3XConnectedUserChangeAware>> Listeners;
};

TEST(RemoteStreamServer, ServesRemoteClientsByMulticastAndForgetsADepartedSite) {
  Ptr<TFakeProxyClientFactory> proxies = Make<TFakeProxyClientFactory>();
  Ptr<TFakeConnectedUserList> users = Make<TFakeConnectedUserList>();
  Ptr<TQ3XRemoteStreamServerFactory> factory = Make<TQ3XRemoteStreamServerFactory>(
      Ptr<IQ3XInterfaceProxyCommClientFactory>(proxies), Ptr<IQ3XConnectedUserList>(users));
  Ptr<TTestSourceFilter> source = Make<TTestSourceFilter>(Ptr<IQ3XStreamServerFactory>(factory), 1);
  Ptr<IQ3XStreamServer> out = As<IQ3XStreamServer>(source->GetOuput(0));
  EXPECT_EQ(proxies->Priorities, (std::vector<TQ3XMsgPriority>{mpNormal, mpNormal}));
  EXPECT_TRUE(Supports<IQ3XRemoteStreamServer>(out));
  EXPECT_EQ(As<IQ3XRemotableObject>(out)->RemoteCallPriority(), mpNormal);
  ASSERT_EQ(users->Listeners.size(), 1u);

  Ptr<TTestSinkFilter> local = Make<TTestSinkFilter>();
  local->Input()->ConnectTo(out);
  Ptr<IQ3XStreamClient> site5 = Make<TFakeProxyClient>(MakeCommAddress(5, 1));
  Ptr<IQ3XStreamClient> site6 = Make<TFakeProxyClient>(MakeCommAddress(6, 1));
  out->RegisterClient(site5);
  out->RegisterClient(site6);
  source->GetOuput(0)->Receive(Sample(1));
  TFakeMultiCast& sending = *proxies->MultiCasts[1];
  EXPECT_EQ(sending.Receives, 1);
  EXPECT_EQ(sending.Addresses.size(), 2u);
  EXPECT_EQ(local->Samples.size(), 1u);
  As<IQ3XNetworkLayerControl>(out)->NextCallIsUnreliable();
  EXPECT_EQ(sending.Unreliable, 1);

  users->UserDisconnected(5);
  EXPECT_EQ(sending.Addresses, std::vector<TQ3XCommAddress>{MakeCommAddress(6, 1)});
  out->UnRegisterClient(site6);
  EXPECT_TRUE(sending.Addresses.empty());
  EXPECT_TRUE(As<IQ3XLocalStreamServer>(out)->HasRegisteredClient());  // the local sink stays
  local->Input()->UnregisterAndDisconnect();
  EXPECT_FALSE(As<IQ3XLocalStreamServer>(out)->HasRegisteredClient());
}

// Sources with two outputs of the local factory, for remote filters.
class TTwoOutputSourceFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>&) override {
    return IQ3XMediaFilterPtr(
        Make<TTestSourceFilter>(MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(), 2));
  }
};

TEST(RemoteStreamServer, ARemoteFilterGetsARemoteServerOfItsPriorityOnEveryOutput) {
  Ptr<TFakeProxyClientFactory> proxies = Make<TFakeProxyClientFactory>();
  auto remote = MakeAs<IQ3XRemoteStreamServerFactory, TQ3XRemoteStreamServerFactory>(
      Ptr<IQ3XInterfaceProxyCommClientFactory>(proxies),
      MakeAs<IQ3XConnectedUserList, TFakeConnectedUserList>());
  TQ3XGenericMediaFilterFactory filters(MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(),
                                        remote);
  filters.RegisterFactory("MfTwoOutputs", Make<TTwoOutputSourceFactory>());
  auto params = TQ3XPropertiesFactory().CreateProperties();

  auto local = As<IQ3XMediaStreamsSource>(filters.CreateFilter("MfTwoOutputs", params));
  auto made = As<IQ3XMediaStreamsSource>(filters.CreateRemoteFilter("MfTwoOutputs", params, mpHigh));
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Supports<IQ3XRemoteStreamServer>(local->GetOuput(i)));
    ASSERT_TRUE(Supports<IQ3XRemoteStreamServer>(made->GetOuput(i)));
    EXPECT_EQ(As<IQ3XRemotableObject>(made->GetOuput(i))->RemoteCallPriority(), mpHigh);
  }
  // A waiting and a sending multicast proxy per output, at that priority.
  EXPECT_EQ(proxies->Priorities, std::vector<TQ3XMsgPriority>(4, mpHigh));
}

}  // namespace
}  // namespace q3x
