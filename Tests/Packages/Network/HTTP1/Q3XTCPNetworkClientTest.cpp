#include <gtest/gtest.h>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Network/HTTP1/Q3XTCPMsg.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XNetworkClientRecorder.h"

namespace q3x {
namespace {

using test::TRawTcpPeer;
using test::TRecordingNetworkCallback;

struct TCountingMonitor : TInterfacedObject, IQ3XNetworkMonitor {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkMonitor)
  void HandlePushMsgInQueue(const TQ3XByteArray&) override { ++Pushed; }
  void HandleReceiveMsg(const TQ3XByteArray&) override {}
  void SetID(int32_t) override {}
  int32_t GetID() override { return 0; }
  std::atomic<int> Pushed{0};
};

Ptr<IQ3XProperties> TcpParams(uint16_t APort, bool AAllowUnencrypted = true) {
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  bag->SetParam(RawByteString("meetingid"), TQ3XVariant(std::string("m1@127.0.0.1")));
  bag->SetParam(RawByteString("login"), TQ3XVariant(std::string("al")));
  bag->SetParam(RawByteString("port"), TQ3XVariant(int32_t(APort)));
  if (!AAllowUnencrypted) bag->SetParam(RawByteString(cAllowUnencryptedLoginParam), TQ3XVariant(false));
  return bag;
}

TBytes TcpRecordBytes(uint8_t AKind, const TBytes& ABody) {
  TBytes out{AKind, uint8_t(ABody.size()), uint8_t(ABody.size() >> 8), uint8_t(ABody.size() >> 16),
             uint8_t(ABody.size() >> 24)};
  out.insert(out.end(), ABody.begin(), ABody.end());
  return out;
}

struct TcpNetworkClient : ::testing::Test {
  TRawTcpPeer Peer;
  Ptr<TRecordingNetworkCallback> Events = Make<TRecordingNetworkCallback>();
  Ptr<TCountingMonitor> Monitor = Make<TCountingMonitor>();
  Ptr<IQ3XNetworkClient> Client = MakeAs<IQ3XNetworkClient, TQ3XTCPNetworkClient>();

  // Connects and checks the Hello, the first bytes of the connection.
  void ConnectAndGreet() {
    Client->SetNetworkMonitor(Ptr<IQ3XNetworkMonitor>(Monitor));
    Client->Connect("127.0.0.1", TcpParams(Peer.Port()), Ptr<IQ3XNetworkClientCallback>(Events));
    ASSERT_TRUE(Peer.Accept());
    const std::string query = "?meetingid=m1@127.0.0.1&login=al&transportlayer=TCP";
    const TBytes hello = Peer.Read(5 + query.size());
    ASSERT_EQ(hello, TTCPMsg::NewHello(query).Serialize());
    ASSERT_TRUE(Events->WaitFor("Connected"));
  }
};

TEST_F(TcpNetworkClient, RecordsBothWaysAndByeOnDisconnect) {
  ConnectAndGreet();
  EXPECT_EQ(Client->GetNetworkLayerName(), "TCP");
  Client->Send(std::make_shared<TBytes>(TBytes{1, 2, 3}), 77, false, mpHigh);
  EXPECT_EQ(Peer.Read(8), TcpRecordBytes('D', {1, 2, 3}));
  EXPECT_EQ(Monitor->Pushed, 1);

  // A Hello, an unknown kind and an empty Data record carry nothing; the
  // Data records after them arrive whole and in order.
  TBytes burst = TcpRecordBytes('H', {'?', 'x'});
  for (const TBytes& r : {TBytes{'Z', 1, 2, 3, 4}, TcpRecordBytes('D', {}), TcpRecordBytes('D', {9}),
                          TcpRecordBytes('D', TBytes(70000, 5))})
    burst.insert(burst.end(), r.begin(), r.end());
  ASSERT_TRUE(Peer.Write(burst));
  ASSERT_TRUE(Events->WaitForPackets(2));
  const auto packets = Events->Packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0], TBytes{9});
  EXPECT_EQ(packets[1], TBytes(70000, 5));

  Client->Disconnect();
  EXPECT_EQ(Peer.Read(5), (TBytes{0x42, 0x42, 0x59, 0x45, 0x21}));
  EXPECT_TRUE(Peer.AtEnd());
  ASSERT_TRUE(Events->WaitFor("Disconnected"));
  Client = nullptr;
  EXPECT_EQ(Events->Events(), (std::vector<std::string>{"Connected", "Receive", "Receive", "Disconnected"}));
  EXPECT_TRUE(Events->NoneOn(std::this_thread::get_id()));
}

TEST_F(TcpNetworkClient, ServerByeClosesWithoutAnswer) {
  ConnectAndGreet();
  ASSERT_TRUE(Peer.Write(TTCPMsg::NewBye().Serialize()));
  ASSERT_TRUE(Events->WaitFor("Disconnected"));
  EXPECT_TRUE(Peer.AtEnd());
  EXPECT_TRUE(Peer.Read(1, 200).empty());
  Client = nullptr;
  EXPECT_EQ(Events->Events(), (std::vector<std::string>{"Connected", "Disconnected"}));
}

TEST_F(TcpNetworkClient, HostileLengthsEndTheConnection) {
  // -1, 2^31 - 1 and one past the largest framework message: the client
  // ends the connection without reading or allocating a body (ASan would
  // refuse the 2 GiB).
  for (uint32_t length : {0xFFFFFFFFu, 0x7FFFFFFFu, uint32_t(cMaxCommMsgSize) + 1}) {
    SCOPED_TRACE(length);
    TRawTcpPeer peer;
    auto events = Make<TRecordingNetworkCallback>();
    auto client = MakeAs<IQ3XNetworkClient, TQ3XTCPNetworkClient>();
    client->Connect("127.0.0.1", TcpParams(peer.Port()), Ptr<IQ3XNetworkClientCallback>(events));
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(events->WaitFor("Connected"));
    ASSERT_TRUE(peer.Write(
        {'D', uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)}));
    ASSERT_TRUE(events->WaitFor("Disconnected"));
    client = nullptr;
    EXPECT_EQ(events->Events(), (std::vector<std::string>{"Connected", "Disconnected"}));
  }
}

TEST_F(TcpNetworkClient, ConnectFailuresComeThroughTheCallback) {
  // A closed port: Connect returns, the refusal follows on the client's
  // own thread as ceRejected with the socket's text.
  uint16_t closedPort;
  {
    TRawTcpPeer gone;
    closedPort = gone.Port();
  }
  Client->Connect("127.0.0.1", TcpParams(closedPort), Ptr<IQ3XNetworkClientCallback>(Events));
  ASSERT_TRUE(Events->WaitFor("ConnectionFail 1 "));
  EXPECT_TRUE(Events->NoneOn(std::this_thread::get_id()));
  EXPECT_EQ(Events->Events().size(), 1u);

  // Without the permission for a layer without encryption nothing is
  // connected at all.
  auto refused = Make<TRecordingNetworkCallback>();
  auto second = MakeAs<IQ3XNetworkClient, TQ3XTCPNetworkClient>();
  second->Connect("127.0.0.1", TcpParams(Peer.Port(), false), Ptr<IQ3XNetworkClientCallback>(refused));
  EXPECT_EQ(refused->Events(), std::vector<std::string>{"ConnectionFail 1 network layer without encryption"});
  EXPECT_FALSE(Peer.Accept(300));
}

TEST_F(TcpNetworkClient, ReleaseDuringConnectAndWhileBlocksArrive) {
  // Released before the server accepted: returns, and nothing but the
  // connection itself is told (the kernel completes it from the listening
  // socket's backlog, which on a slow run comes before the release).
  Client->Connect("127.0.0.1", TcpParams(Peer.Port()), Ptr<IQ3XNetworkClientCallback>(Events));
  Client = nullptr;
  const std::vector<std::string> told = Events->Events();
  EXPECT_TRUE(told.empty() || told == std::vector<std::string>{"Connected"}) << testing::PrintToString(told);

  // Released while the server floods it with records.
  TRawTcpPeer flood;
  auto events = Make<TRecordingNetworkCallback>();
  auto client = MakeAs<IQ3XNetworkClient, TQ3XTCPNetworkClient>();
  client->Connect("127.0.0.1", TcpParams(flood.Port()), Ptr<IQ3XNetworkClientCallback>(events));
  ASSERT_TRUE(flood.Accept());
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const TBytes record = TcpRecordBytes('D', TBytes(1000, 1));
    while (!stop && flood.Write(record)) {
    }
  });
  ASSERT_TRUE(events->WaitForPackets(20));
  FinalizeIntf(client);
  client = nullptr;
  const size_t after = events->Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(events->Count(), after);
  stop = true;
  writer.join();
}

}  // namespace
}  // namespace q3x
