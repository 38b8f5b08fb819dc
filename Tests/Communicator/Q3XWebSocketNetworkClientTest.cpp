/*
 * Drives the WebSocket network client at two levels and compares the recorded events with exact
 * lists. The first two tests call Connect and Send on the client itself, with
 * TRecordingNetworkCallback collecting the events and packets it reports. The last one goes
 * through a whole communicator and the meeting server fixture, so login, the session id and the
 * closing of a site pass over the same layer. Outcomes arrive asynchronously, so most checks wait
 * for an event first and then compare the list.
 */
#include <gtest/gtest.h>

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Communicator/Q3XCommunicatorTestSupport.h"
#include "Communicator/Q3XWebSocketNetworkClient.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerWebSocketFrontEnd.h"
#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XNetworkClientRecorder.h"
#include "Support/Q3XWebSocketPeer.h"

namespace q3x {
namespace {

using test::TRecordingNetworkCallback;

// The query of the request lists these in the order they are set here: meetingid, nickname, login.
// A port of 0 means no port parameter at all, which leaves the client on its default port.
Ptr<IQ3XProperties> WsParams(const std::string& ANickname, int32_t APort = 0) {
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  bag->SetParam(RawByteString("meetingid"), TQ3XVariant(std::string("42")));
  bag->SetParam(RawByteString("nickname"), TQ3XVariant(ANickname));
  bag->SetParam(RawByteString("login"), TQ3XVariant(std::string("ann")));
  if (APort) bag->SetParam(RawByteString("port"), TQ3XVariant(APort));
  return bag;
}

std::string WsText(const TBytes& ABytes) { return std::string(ABytes.begin(), ABytes.end()); }

TEST(WebSocketNetworkClient, QueryAndBinaryMessagesAgainstARealPeer) {
  // The default port, on an address of its own.
  test::TWebSocketPeer peer({}, {}, {"--host", "127.0.0.3", "--port", "8443", "--greet-path"});
  ASSERT_TRUE(peer.Ok());
  auto events = Make<TRecordingNetworkCallback>();
  auto client = MakeAs<IQ3XNetworkClient, TQ3XWebSocketNetworkClient>();
  EXPECT_EQ(client->GetNetworkLayerName(), "WebSocket");
  client->Connect("127.0.0.3", WsParams("Ann Lee"), Ptr<IQ3XNetworkClientCallback>(events));
  ASSERT_TRUE(events->WaitFor("Connected"));
  ASSERT_TRUE(events->WaitForPackets(1));
  // With --greet-path the peer's first message is the request target it saw. The space of "Ann
  // Lee" must arrive as %20.
  EXPECT_EQ(WsText(events->Packets()[0]), "/?meetingid=42&nickname=Ann%20Lee&login=ann");
  // A zero byte and 0xFF, which can't occur in UTF-8 text, show that the message travels as binary
  // and isn't cut at the zero.
  client->Send(std::make_shared<TBytes>(TBytes{0, 1, 2, 0xFF}));
  ASSERT_TRUE(events->WaitForPackets(2));
  EXPECT_EQ(events->Packets()[1], (TBytes{0, 1, 2, 0xFF}));

  // Separators inside a value stay inside it.
  auto second = Make<TRecordingNetworkCallback>();
  auto other = MakeAs<IQ3XNetworkClient, TQ3XWebSocketNetworkClient>();
  // Unescaped, this nickname would add a second login parameter to the query; its & and = must
  // arrive as %26 and %3D.
  other->Connect("127.0.0.3", WsParams("a&login=b"), Ptr<IQ3XNetworkClientCallback>(second));
  ASSERT_TRUE(second->WaitForPackets(1));
  EXPECT_EQ(WsText(second->Packets()[0]), "/?meetingid=42&nickname=a%26login%3Db&login=ann");

  // A message past the largest framework message ends the connection (the
  // peer echoes what it gets).
  client->Send(std::make_shared<TBytes>(size_t(cMaxCommMsgSize) + 1, uint8_t(7)));
  ASSERT_TRUE(events->WaitFor("Disconnected", 60000));
  // Still the greeting and the four-byte echo: nothing of the oversized message was delivered as a
  // packet.
  EXPECT_EQ(events->Packets().size(), 2u);
  // The test's reference is dropped before the events are read, so a second Disconnected raised
  // while the client goes away would be counted too.
  client = nullptr;
  const auto all = events->Events();
  EXPECT_EQ(std::count(all.begin(), all.end(), "Disconnected"), 1);
}

TEST(WebSocketNetworkClient, FailedConnectionIsOneDisconnected) {
  uint16_t closedPort;
  {
    // The peer lives only for this block. Its port is remembered and closed again, so the
    // connection below meets a port where nobody listens.
    test::TRawTcpPeer gone;
    closedPort = gone.Port();
  }
  auto events = Make<TRecordingNetworkCallback>();
  auto client = MakeAs<IQ3XNetworkClient, TQ3XWebSocketNetworkClient>();
  client->Connect("127.0.0.1", WsParams("x", closedPort), Ptr<IQ3XNetworkClientCallback>(events));
  ASSERT_TRUE(events->WaitFor("Disconnected"));
  client = nullptr;
  EXPECT_EQ(events->Events(), std::vector<std::string>{"Disconnected"});

  auto refused = Make<TRecordingNetworkCallback>();
  auto third = MakeAs<IQ3XNetworkClient, TQ3XWebSocketNetworkClient>();
  auto params = WsParams("x", closedPort);
  // Same closed port, but now unencrypted login is forbidden. The client must refuse before it
  // tries the network, so the event is ConnectionFail and not Disconnected.
  params->SetParam(RawByteString(cAllowUnencryptedLoginParam), TQ3XVariant(false));
  third->Connect("127.0.0.1", params, Ptr<IQ3XNetworkClientCallback>(refused));
  // Read without waiting: the refusal has to be reported by the time Connect returns.
  EXPECT_EQ(refused->Events(), std::vector<std::string>{"ConnectionFail 1 network layer without encryption"});
}

TEST(WebSocketNetworkClient, LogsInThroughTheFixturesFrontEnd) {
  InitializeWebSocketNetworkClientUnit();
  auto server = std::make_shared<meetingserver::TMeetingServer>();
  // The 33 comes back twice below: as the Id the network monitor holds after login, and as the
  // site the server closes.
  server->SetNextSessionId(33);
  server->SetLogin("alice", meetingserver::TLoginEntry{"pw"});
  meetingserver::TMeetingServerWebSocketFrontEnd frontEnd(server, "127.0.0.4", cWebSocketDefaultPort);
  auto context = Make<TQ3XApplicationContext>();
  context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(CreateProxySettingsCache()));
  auto qos = Make<test::TQoSDouble>();
  auto communicator = CreateClientCommunicator(
      Ptr<IQ3XApplicationContext>(context), nlWebSocket,
      MakeAs<IQ3XCommFrameworkFactory, test::TClientFrameworkFactory>(Ptr<IQ3XApplicationContext>(context)),
      [&](const Ptr<IQ3XCommEndPointFactory>&, bool, const std::string&) {
        // The same double is handed out whatever the arguments are, so the test can read what the
        // communicator stored in it.
        return Ptr<IQ3XNetworkMonitor>(qos);
      });
  std::vector<std::string> events;
  communicator->SetOnConnected([&](TObject*) { events.push_back("Connected"); });
  communicator->SetOnConnectRejected(
      [&](int32_t ACode) { events.push_back("Rejected " + std::to_string(ACode)); });
  communicator->SetOnDisconnected(
      [&](const std::string& AReason) { events.push_back("Disconnected " + AReason); });
  TQ3XServer definition;
  definition.SetAddress("127.0.0.4");
  definition.SetLogin("alice");
  definition.SetPassword("pw");
  communicator->Connect("Ann Lee", definition, "abc@127.0.0.4", false);
  // Any first event ends the wait, so a rejection fails the comparison at once with its code
  // instead of running into the timeout.
  ASSERT_TRUE(WaitPumping([&] { return !events.empty(); }, 20000));
  EXPECT_EQ(events, std::vector<std::string>{"Connected"});
  EXPECT_EQ(qos->Id, 33);
  ASSERT_EQ(frontEnd.Targets().size(), 1u);
  // The meeting id is the third argument of Connect, with its @ sent as %40; the login comes from
  // the server definition.
  EXPECT_EQ(frontEnd.Targets()[0], "/?meetingid=abc%40127.0.0.4&nickname=Ann%20Lee&login=alice");
  Ptr<IQ3XString> layer;
  ASSERT_TRUE(Supports<IQ3XString>(context->GetContextObjectIntf(cCtxNetworkLayer), layer));
  EXPECT_EQ(layer->GetValue(), "WebSocket");
  ASSERT_TRUE(server->CloseSite(33));
  ASSERT_TRUE(WaitPumping([&] { return events.size() >= 2; }, 20000));
  EXPECT_EQ(events[1], "Disconnected DisconnectionUnwanted");
  // The callbacks refer to events, which is declared after communicator and so destroyed before
  // it. The communicator is finalized while that list still exists.
  FinalizeIntf(communicator);
}

}  // namespace
}  // namespace q3x
