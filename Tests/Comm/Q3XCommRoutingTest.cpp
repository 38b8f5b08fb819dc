// The framework's routing over a recording network client: end points, the
// local gateway, the client remote gateway with the scrambling builder, and
// the message receiver, as the communicator assembles them.
#include <gtest/gtest.h>

#include <mutex>

#include "Comm/impl/Q3XClientRemoteGatewayImpl.h"
#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/Comm/impl/Q3XCommEndPointImpl.h"
#include "Packages/Comm/impl/Q3XCommGatewayImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x::comm_routing_test {

using test::TRecordingReceiver;

// Assembles the routing parts of one client by hand and replaces the network with a client that
// only records, so each block can be inspected or handed to a second stack. Sending runs from an
// end point through the local gateway, which serves its own site directly, to the remote gateway,
// which builds and scrambles one block. Receiving runs from the message receiver back through the
// local gateway to the objects. A stack routes nothing until Start gives it its site. The clock is
// simulated where silence is timed.
class TRecordingNetworkClient : public TInterfacedObject, public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient)
  struct TSent {
    // A copy of the bytes, so the record stays as sent whatever happens to the caller's buffer.
    TBytes Data;
    // Holds the packed source address when the block comes from the remote gateway, and 1 when a
    // shorter Send overload was used.
    int64_t Channel;
    bool Reliable;
    TQ3XMsgPriority Priority;
  };
  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>&) override {}
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>&) override {}
  void Connect(const std::string&, const Ptr<IQ3XProperties>&,
               const Ptr<IQ3XNetworkClientCallback>&) override {}
  void Disconnect() override {}
  // The shorter overloads fill in channel 1, reliable and high priority, and end in the
  // four-argument Send, the one place that records.
  void Send(const TQ3XByteArray& AData) override { Send(AData, 1, true, mpHigh); }
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override {
    Send(AData, 1, AReliable, APriority);
  }
  void Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable,
            TQ3XMsgPriority APriority) override {
    std::lock_guard g(Lock);
    Sent.push_back({*AData, ALogicalChannel, AReliable, APriority});
  }
  std::string GetNetworkLayerName() override { return "Recording"; }
  std::mutex Lock;
  std::vector<TSent> Sent;
};

// Keeps the clock value of each notice, in ticks, so the tests can check the spacing as well as
// the number of notices.
class TInactivityListener : public TInterfacedObject, public IQ3XNetworkInactivityCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkInactivityCallBack)
  void NetworkInactivityDetected() override { Times.push_back(ClockNow()); }
  std::vector<int64_t> Times;
};

// The shared key for builders, receivers and parsers. StretchCommKey changes the key in place, and
// since each call starts from the same four letters, two stacks can read each other's blocks.
TBytes Key() {
  TBytes key{'m', 'e', 'e', 't'};
  StretchCommKey(key);
  return key;
}

// One client's framework on site ASite, its blocks going to a recording
// network client.
struct TStack {
  // Wires the parts from the network side inwards, because each one takes the previous one in its
  // constructor. The site is only remembered here; Start applies it, which lets a test look at the
  // gateway before its site is known.
  explicit TStack(int32_t ASite) {
    builder->SetKey(Key());
    remote = Make<TQ3XClientRemoteGateway>(Ptr<IQ3XNetworkClient>(network),
                                           Ptr<IQ3XRemoteGatewayMsgBuilder>(builder));
    gateway = Make<TQ3XCommGateway>(Ptr<IQ3XCommReceiverList>(list), Ptr<IQ3XCommGateway>(remote));
    factory = Make<TQ3XCommEndPointFactory>(Ptr<IQ3XCommReceiverList>(list), Ptr<IQ3XCommGateway>(gateway),
                                            Ptr<IQ3XCommAddressGenerator>(generator));
    receiver = Make<TQ3XCommMsgReceiver>(Ptr<IQ3XCommGateway>(gateway));
    receiver->SetKey(Key());
    Site = ASite;
  }
  // End points go first, while the gateway they use is still there. A test may have finalized the
  // gateway itself, hence the check.
  ~TStack() {
    for (auto& e : endPoints) FinalizeIntf(e);
    if (!gateway->IsFinalized()) gateway->Finalize();
  }
  void Start() {
    // The generator and the gateway each hold the site on their own, so both must be told the same
    // number.
    generator->InitSiteId(Site);
    gateway->SetLocalSiteID(Site);
  }
  // Places a recording receiver at a fixed address of this site. The end point is kept in
  // endPoints so that the destructor can finalize it.
  Ptr<TRecordingReceiver> Object(int32_t AObj, TQ3XCommReceiverType AType = rtDirect) {
    auto r = Make<TRecordingReceiver>();
    endPoints.push_back(factory->CreateCommEndPointEx(Ptr<IQ3XCommReceiver>(r), AType,
                                                      MakeCommAddress(Site, AObj), mpNormal));
    return r;
  }

  int32_t Site;
  Ptr<TRecordingNetworkClient> network = Make<TRecordingNetworkClient>();
  Ptr<TQ3XCommObfuscatorAndMsgBuilder> builder = Make<TQ3XCommObfuscatorAndMsgBuilder>(
      MakeAs<IQ3XRemoteGatewayMsgBuilder, TQ3XRemoteGatewayMsgBuilder>());
  Ptr<TQ3XClientRemoteGateway> remote;
  Ptr<TQ3XCommReceiverList> list = Make<TQ3XCommReceiverList>();
  Ptr<TQ3XCommAddressGenerator> generator = Make<TQ3XCommAddressGenerator>();
  Ptr<TQ3XCommGateway> gateway;
  Ptr<TQ3XCommEndPointFactory> factory;
  Ptr<TQ3XCommMsgReceiver> receiver;
  std::vector<Ptr<IQ3XCommEndPoint>> endPoints;
};

// Builds a message with a freely chosen source, so a test can relay without an end point or
// pretend to be another site.
Ptr<IQ3XCommReceivedMsg> Msg(TQ3XCommAddress ASource, const char* AText) {
  return MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(ASource, TQ3XCommMsg(RawByteString(AText)));
}

// The destinations mix two local objects with 3.20 given twice. The local ones are served
// directly, and the rest share one block in which the repeated address is kept.
TEST(CommRouting, LocalDestinationsFirstThenOneScrambledBlockOnTheSourcesChannel) {
  TStack stack(5);
  stack.Start();
  auto o10 = stack.Object(10), o11 = stack.Object(11);
  // A null receiver gives an end point that only sends. Objects 10 and 11 have explicit addresses
  // and use up no generated number, so this one gets the first, 5.1310897609.
  Ptr<IQ3XCommEndPoint> sender = stack.factory->CreateCommEndPoint(nullptr);
  stack.endPoints.push_back(sender);
  sender->Send(TQ3XCommAddressArray{MakeCommAddress(5, 10), MakeCommAddress(3, 20), MakeCommAddress(5, 11),
                                    MakeCommAddress(3, 20)},
               TQ3XCommMsg(RawByteString("hi")), true);
  EXPECT_EQ(o10->Received(), std::vector<std::string>{"hi"});
  EXPECT_EQ(o11->Received(), std::vector<std::string>{"hi"});
  ASSERT_EQ(stack.network->Sent.size(), 1u);
  const auto& sent = stack.network->Sent[0];
  // The site fills the upper 32 bits and the object the lower: 5 x 4294967296 + 1310897609 =
  // 22785734089.
  EXPECT_EQ(sent.Channel, 5 * (int64_t(1) << 32) + 1310897609);
  EXPECT_TRUE(sent.Reliable);
  EXPECT_TRUE(sent.Priority == mpNormal);
  EXPECT_EQ(sent.Data[0], 'f');
  auto parsed = Make<TQ3XCommDeObfuscatorAndMsgParser>(std::make_shared<TBytes>(sent.Data), Key());
  ASSERT_EQ(parsed->GetDestinations().size(), 2u);
  EXPECT_EQ(parsed->GetDestinations()[0].ToString(), "3.20");
  EXPECT_EQ(parsed->GetDestinations()[1].ToString(), "3.20");
  EXPECT_EQ(parsed->GetMsg()->GetSourceAddress().ToString(), "5.1310897609");
  EXPECT_EQ(parsed->GetMsg()->GetMsg().AsString(), RawByteString("hi"));

  // Only local destinations: no remote call.
  sender->Send(MakeCommAddress(5, 10), TQ3XCommMsg(RawByteString("again")), false);
  // Still the one block from before, so a purely local send does not touch the network.
  EXPECT_EQ(stack.network->Sent.size(), 1u);
  EXPECT_EQ(o10->Received().size(), 2u);
}

TEST(CommRouting, ReceivedBlocksReachTheirLocalObjects) {
  TStack peer(3), stack(5);
  peer.Start();
  stack.Start();
  auto o10 = stack.Object(10), o11 = stack.Object(11);
  // The source has to be on site 3, the peer's own site, since the remote gateway refuses to send
  // for another one.
  peer.gateway->Relay(Msg(MakeCommAddress(3, 1), "from 3"),
                      TQ3XCommAddressArray{MakeCommAddress(5, 10), MakeCommAddress(5, 11)}, mpHigh, false);
  ASSERT_EQ(peer.network->Sent.size(), 1u);
  auto block = std::make_shared<TBytes>(peer.network->Sent[0].Data);
  EXPECT_TRUE(stack.receiver->HandleMsg(block));
  EXPECT_EQ(o10->Received(), std::vector<std::string>{"from 3"});
  EXPECT_EQ(o11->Received(), std::vector<std::string>{"from 3"});

  // The caller names the site the block came from, and it must match the site of the source, here
  // 3.1. A fresh copy of the bytes is used for each call, so no call depends on what the previous
  // one did to its buffer.
  EXPECT_TRUE(stack.receiver->HandleSiteMsg(3, std::make_shared<TBytes>(peer.network->Sent[0].Data)));
  try {
    stack.receiver->HandleSiteMsg(4, std::make_shared<TBytes>(peer.network->Sent[0].Data));
    FAIL();
  } catch (const EQ3XUnAuthorizedUser& e) {
    EXPECT_STREQ(e.what(), "sited id 4 <> 3.1 from 3");
  }
  // One delivery from HandleMsg and one from HandleSiteMsg(3).
  EXPECT_EQ(o10->Received().size(), 2u) << "nothing relayed for the wrong site";

  // An empty block and an unknown first byte are refused with false. Ten bytes starting with 'T'
  // are taken as a known kind but are too few for a block, and that raises instead.
  EXPECT_FALSE(stack.receiver->HandleMsg(std::make_shared<TBytes>()));
  EXPECT_FALSE(stack.receiver->HandleMsg(std::make_shared<TBytes>(TBytes{'x', 1, 2})));
  EXPECT_THROW(stack.receiver->HandleMsg(std::make_shared<TBytes>(TBytes(10, 'T'))), EAssertionFailed);
  EXPECT_EQ(o10->Received().size(), 2u);
}

// Goes through the refusals one by one: no local site yet, a destination on the local site, and a
// source from another site. None of them may leave anything on the network, and a valid message
// afterwards must still go out.
TEST(CommRouting, SiteChecksOfTheRemoteGateway) {
  auto network = Make<TRecordingNetworkClient>();
  auto remote = Make<TQ3XClientRemoteGateway>(
      Ptr<IQ3XNetworkClient>(network), MakeAs<IQ3XRemoteGatewayMsgBuilder, TQ3XRemoteGatewayMsgBuilder>());
  EXPECT_THROW(remote->Relay(Msg(MakeCommAddress(7, 1000), "a"), MakeCommAddress(3, 1), mpHigh, true), EAbort)
      << "no site yet";
  remote->SetLocalSiteID(7);
  // Site 7 is the local one, so a block for 7.2000 would come straight back.
  EXPECT_THROW(remote->Relay(Msg(MakeCommAddress(7, 1000), "a"), MakeCommAddress(7, 2000), mpHigh, true),
               EQ3XGatewayLoopDetected);
  try {
    remote->Relay(Msg(MakeCommAddress(3, 1000), "a"), MakeCommAddress(4, 1), mpHigh, true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "site ID recv 3 <> local 7");
  }
  EXPECT_TRUE(network->Sent.empty());
  remote->Relay(Msg(MakeCommAddress(7, 1310897609), "a"), MakeCommAddress(3, 1), mpHigh, true);
  ASSERT_EQ(network->Sent.size(), 1u);
  EXPECT_EQ(network->Sent[0].Channel, 7 * (int64_t(1) << 32) + 1310897609);
  EXPECT_THROW(Make<TQ3XClientRemoteGateway>(nullptr, nullptr), EAbort);

  // The loop error reaches the sending object through the local gateway.
  TStack stack(7);
  stack.Start();
  Ptr<IQ3XCommEndPoint> sender = stack.factory->CreateCommEndPoint(nullptr);
  stack.endPoints.push_back(sender);
  // The destructor sees IsFinalized and does not finalize the gateway a second time.
  stack.gateway->Finalize();
  sender->Send(MakeCommAddress(3, 1), TQ3XCommMsg(RawByteString("x")), true);
  EXPECT_TRUE(stack.network->Sent.empty()) << "after Finalize remote destinations are dropped";
}

TEST(CommGateway, DropsBeforeTheSiteIsKnownAndSurvivesARaisingReceiver) {
  test::TLogCapture log;
  TStack stack(5);
  auto o10 = stack.Object(10), o11 = stack.Object(11);
  // Start has not run, so both destinations are dropped: 5.10, although an object is already
  // there, and 3.2.
  stack.gateway->Relay(Msg(MakeCommAddress(3, 1), "early"),
                       TQ3XCommAddressArray{MakeCommAddress(5, 10), MakeCommAddress(3, 2)}, mpHigh, true);
  EXPECT_TRUE(o10->Received().empty());
  EXPECT_TRUE(stack.network->Sent.empty());
  stack.Start();
  o10->RaiseOn = "boom";
  // Three cases in one relay: the first receiver raises, the second must still get the message,
  // and 5.99 has no object and is passed over. The exception goes to the log and does not reach
  // the caller.
  stack.gateway->Relay(
      Msg(MakeCommAddress(3, 1), "boom"),
      TQ3XCommAddressArray{MakeCommAddress(5, 10), MakeCommAddress(5, 11), MakeCommAddress(5, 99)}, mpHigh,
      true);
  EXPECT_EQ(o11->Received(), std::vector<std::string>{"boom"});
  EXPECT_EQ(test::CountLogLines(log, "raised for boom"), 1);
  EXPECT_THROW(Make<TQ3XCommGateway>(nullptr, nullptr), EAbort);
}

// The chronometer starts with the site, not with the listener. Seven seconds must be exceeded
// before the first notice, and then one follows each second until a delivery or Finalize.
TEST(CommGateway, InactivityListenerIsToldEverySecondAfterSevenQuietSeconds) {
  test::TSimulatedTime sim;
  TStack stack(5);
  auto o10 = stack.Object(10);
  auto listener = Make<TInactivityListener>();
  stack.gateway->SetNetworkInactivityCallBack(Ptr<IQ3XNetworkInactivityCallBack>(listener));
  sim->Advance(10000);
  EXPECT_TRUE(listener->Times.empty()) << "no site, no chronometer";
  stack.gateway->SetLocalSiteID(5);
  const int64_t t0 = ClockNow();
  sim->Advance(7500);
  EXPECT_TRUE(listener->Times.empty());
  sim->Advance(3000);
  // 10500 ms have passed by now. A first notice at 8000 ms is followed by those at 9000 and 10000,
  // which makes three.
  ASSERT_EQ(listener->Times.size(), 3u);
  EXPECT_EQ(listener->Times[1] - listener->Times[0], 1000 * TicksPerMillisecond);
  EXPECT_GT(listener->Times[0] - t0, 7000 * TicksPerMillisecond);
  EXPECT_LE(listener->Times[0] - t0, 8000 * TicksPerMillisecond);

  // One local delivery silences it for 7 seconds.
  stack.gateway->Relay(Msg(MakeCommAddress(3, 1), "x"), MakeCommAddress(5, 10), mpNormal, true);
  const size_t before = listener->Times.size();
  // Exactly 7000 ms after the delivery is not yet more than seven seconds, so there is no notice;
  // the next 2000 ms must bring one.
  sim->Advance(7000);
  EXPECT_EQ(listener->Times.size(), before);
  sim->Advance(2000);
  EXPECT_GT(listener->Times.size(), before);

  stack.gateway->Finalize();
  const size_t atFinalize = listener->Times.size();
  sim->Advance(5000);
  EXPECT_EQ(listener->Times.size(), atFinalize);
}

}  // namespace q3x::comm_routing_test
