// The QoS manager over a hand-driven clock and a recording exchanger, and
// the information exchanger over a recording end point, on the simulated
// clock.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Packages/Comm/Q3XCommMsg.h"
#include "Packages/Network/Qos/Q3XQoSTestSupport.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Packages/Network/Qos/impl/Q3XNetworkDiagnosisImpl.h"
#include "Packages/Network/Qos/impl/Q3XNetworkInformationExchangerImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareListImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerFactoryImpl.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerImpl.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::qos_manager_test {

using test::TManualCadencer;
using test::TQoSRecorder;

// Stands in for the exchange with the peer: it keeps what the manager wants to send, and the tests
// play the peer by calling ReceiveNetworkInfo on the manager.
class TRecordingExchanger : public TInterfacedObject, public IQ3XNetworkInformationExchanger {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkInformationExchanger)
  void Finalize() override { ++Finalized; }
  void SendNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& AInfo) override { Sent.push_back(AInfo); }
  void SetOwnerID(int32_t AID) override { Owner = AID; }
  std::vector<TQ3XUpDownNetworkFlowsInfo> Sent;
  int32_t Owner = 0;
  int Finalized = 0;
};

// A framework block of a kind, with a sequence number and AContent bytes.
TQ3XByteArray Block(uint8_t AKind, uint32_t ASeq, size_t AContent = 10) {
  // The first byte is the kind and the next four the sequence number, lowest byte first. AContent
  // only adds length, so a test can choose the block's total size through it.
  auto b = std::make_shared<TBytes>(cCommMsgHeaderSize + 8 + AContent);
  (*b)[0] = AKind;
  WriteLE32(b->data() + 1, ASeq);
  return b;
}

// The manager runs over a clock that ticks only when a test says so. The parts are declared before
// the manager because members are initialised in order and the manager is assembled from them.
struct QoSManager : ::testing::Test {
  test::TSimulatedTime sim;
  test::TLogCapture log;
  Ptr<TManualCadencer> clock = Make<TManualCadencer>();
  Ptr<TRecordingExchanger> exchanger = Make<TRecordingExchanger>();
  Ptr<IQ3XQoSAwareList> list = MakeAs<IQ3XQoSAwareList, TQ3XQoSAwareList>();
  Ptr<TQ3XBandwidthManager> bandwidth = Make<TQ3XBandwidthManager>();
  Ptr<TQoSRecorder> recorder = Make<TQoSRecorder>();
  Ptr<TQ3XQoSManager> manager =
      AssembleQoSManager(Ptr<IQ3XNetworkInformationExchanger>(exchanger), Ptr<IQ3XMulticastCadencer>(clock),
                         list, Ptr<IQ3XBandwidthManager>(bandwidth));
  void SetUp() override { list->Add(recorder); }
  void TearDown() override {
    // Some tests finalize the manager themselves, and the exchanger counts the calls, so it is
    // finalized here only if that has not been done.
    if (!manager->IsFinalized()) manager->Finalize();
  }
  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (const auto& l : log->Lines())
      if (l.Level == lvWarning) out.push_back(l.Text);
    return out;
  }
};

TEST_F(QoSManager, IdleUntilTheSessionIdThenEveryTickNotifiesAndSends) {
  EXPECT_EQ(clock->Listeners.size(), 1u) << "joined the clock";
  TQ3XUpDownNetworkFlowsInfo remote;
  remote.Upload = {5000, nsMedium};
  manager->ReceiveNetworkInfo(remote);  // not stored before the session id
  clock->Tick();
  EXPECT_TRUE(recorder->Results().empty());
  EXPECT_TRUE(exchanger->Sent.empty());

  // The session id is what starts the work. It is also handed to the exchanger, which cannot
  // address the peer without it.
  manager->SetID(12);
  EXPECT_EQ(manager->GetID(), 12);
  EXPECT_EQ(exchanger->Owner, 12);
  clock->Tick();
  ASSERT_EQ(recorder->Results().size(), 1u);
  // No traffic has been measured and no peer record kept, so the upload figure is the starting
  // one, with the fraction cut off: 1717986917.6 becomes 1717986917.
  EXPECT_EQ(recorder->Results()[0].Up, TQ3XNetworkFlowAnalysis::Create(1717986917, nsOptimal))
      << "0.8 x 2147483647";
  EXPECT_EQ(recorder->Results()[0].Down, TQ3XNetworkFlowAnalysis()) << "the remote record was not kept";
  ASSERT_EQ(exchanger->Sent.size(), 1u);
  // The verdict told to the local listeners is the same one the peer receives.
  EXPECT_EQ(exchanger->Sent[0].Upload, recorder->Results()[0].Up);

  manager->ReceiveNetworkInfo(remote);
  clock->Tick();
  EXPECT_EQ(recorder->Results().back().Down, remote.Upload)
      << "the peer's upload verdict is the download one";
}

TEST_F(QoSManager, MeasuresPushedAndReceivedFlowsPerPriority) {
  manager->SetID(12);
  // 'T' and 'I' are high, 'f' and 'r' normal; anything else is ignored.
  manager->HandlePushMsgInQueue(Block('T', 1, 77));   // 100 bytes
  manager->HandlePushMsgInQueue(Block('r', 1, 177));  // 200 bytes
  manager->HandlePushMsgInQueue(Block('X', 9, 977));
  manager->HandlePushMsgInQueue(std::make_shared<TBytes>(TBytes{'T', 1}));  // too short for a number
  manager->HandleReceiveMsg(Block('I', 4, 277));                            // 300 bytes
  manager->HandleReceiveMsg(Block('f', 6, 377));                            // 400 bytes
  manager->HandleReceiveMsg(Block('1', 7, 1000));                           // the session-id packet
  // All blocks fall into one measuring window. Upload: (100 + 200) bytes / 5 s = 60. Download:
  // (300 + 400) / 5 = 140. A counted 'X' or '1' block would raise these figures.
  clock->Tick();
  ASSERT_EQ(recorder->Results().size(), 1u);
  EXPECT_EQ(recorder->Results()[0].CurrentUp, 60) << "300 bytes over the 5000 ms window";
  EXPECT_EQ(recorder->Results()[0].CurrentDown, 140);
  const TQ3XUpDownNetworkFlowsInfo& sent = exchanger->Sent.at(0);
  // The record for the peer keeps the priorities apart, each with its rate and the last sequence
  // number received: 300 / 5 = 60 up to number 4, and 400 / 5 = 80 up to number 6.
  EXPECT_EQ(sent.DownloadHigh, (TQ3XNetworkFlowInfo{60, 4}));
  EXPECT_EQ(sent.DownloadNormal, (TQ3XNetworkFlowInfo{80, 6}));
}

TEST_F(QoSManager, APeerAheadOfWhatWasSentSkipsTheTickUntilCaughtUp) {
  manager->SetID(12);
  manager->HandlePushMsgInQueue(Block('T', 5));
  TQ3XUpDownNetworkFlowsInfo remote;
  // The peer claims to have received number 9 while only 5 was sent. Such a record cannot be
  // analysed, so the tick ends with a warning, before anyone is notified or anything is sent.
  remote.DownloadHigh = {1000, 9};
  manager->ReceiveNetworkInfo(remote);
  clock->Tick();
  EXPECT_TRUE(recorder->Results().empty());
  EXPECT_TRUE(exchanger->Sent.empty());
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{"Exception during analyse network of QoS 12: ID=12 --> Serious error in "
                                     "high priority msg measure LocalUp:5 RemoteDown:9"});
  // High priority catches up at number 9, which lets the check go on to normal priority. Nothing
  // was sent there yet, so the peer's 3 is ahead of 0.
  manager->HandlePushMsgInQueue(Block('T', 9));
  remote.DownloadNormal = {1000, 3};
  manager->ReceiveNetworkInfo(remote);
  clock->Tick();
  EXPECT_EQ(Warnings().back(),
            "Exception during analyse network of QoS 12: ID=12 --> Serious error in normal priority "
            "msg measure LocalUp:0 RemoteDown:3");
  // With number 3 sent as well, the stored record fits again. The tick succeeds without a new
  // record from the peer.
  manager->HandlePushMsgInQueue(Block('f', 3));
  clock->Tick();
  EXPECT_EQ(recorder->Results().size(), 1u) << "ticks resume";
}

TEST_F(QoSManager, DelegatesItsListAndBandwidthManagerAndLeavesOnFinalize) {
  const Ptr<IQ3XNetworkMonitor> monitor(manager);
  // Asking the manager for these interfaces must lead to the very objects it was assembled with,
  // not to wrappers or copies.
  EXPECT_TRUE(SameObject(As<IQ3XQoSAwareList>(monitor), list));
  EXPECT_TRUE(SameObject(As<IQ3XBandwidthManager>(monitor), Ptr<IQ3XBandwidthManager>(bandwidth)));
  EXPECT_TRUE(Supports<IQ3XRemoteNetworkInfoReceiver>(monitor));
  manager->SetID(12);
  manager->Finalize();
  EXPECT_TRUE(clock->Listeners.empty());
  EXPECT_EQ(exchanger->Finalized, 1);
  clock->Tick();
  // Calls the tick handler directly, because the clock no longer lists the manager. A tick that
  // had already begun must pass without notifying or sending.
  manager->CadencerEvent();  // a tick already under way
  EXPECT_TRUE(recorder->Results().empty()) << "the list was cleared";
  EXPECT_TRUE(exchanger->Sent.empty());
  manager->HandlePushMsgInQueue(Block('T', 1));  // no diagnosis: nothing
}

TEST(QoSManagerChecks, EveryPartIsRequired) {
  test::TLogCapture log;
  // Builds a new estimator with a chronometer of its own at each call, so the four given to one
  // manager share no state.
  auto e = [] {
    return MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
        MakeAs<IQ3XChronometer, TQ3XChronometer>());
  };
  // The first call lacks the first part. The second fills the four estimators and lacks the rest,
  // so the check must reach beyond them.
  EXPECT_ANY_THROW(Make<TQ3XQoSManager>(nullptr, e(), e(), e(), nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_ANY_THROW(Make<TQ3XQoSManager>(e(), e(), e(), e(), nullptr, nullptr, nullptr, nullptr, nullptr));
}

// An end point factory whose end points record what they send.
struct TSentMsg {
  TQ3XCommAddress Target;
  std::string Content;
  TQ3XMsgPriority Priority;
  bool Reliable;
};

class TRecordingEndPoint : public TFinalizableInterfacedObject,
                           public IQ3XCommEndPoint,
                           public IQ3XCommPrioritizedMsgSender {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XCommEndPoint, IQ3XCommPrioritizedMsgSender)
  explicit TRecordingEndPoint(TQ3XCommAddress A) : Address(A) {}
  TQ3XCommAddress GetCommAddress() override { return Address; }
  // The exchanger is expected to send to one target with an explicit priority, so the other three
  // ways of sending fail the test.
  void Send(TQ3XCommAddress, const TQ3XCommMsg&, bool) override { ADD_FAILURE() << "sends with a priority"; }
  void Send(const TQ3XCommAddressArray&, const TQ3XCommMsg&, bool) override { ADD_FAILURE(); }
  void SendPrioritizedMsg(TQ3XCommAddress ATarget, const TQ3XCommMsg& AMsg, TQ3XMsgPriority APriority,
                          bool AReliable) override {
    Sent.push_back({ATarget, AMsg.AsString().str(), APriority, AReliable});
  }
  void SendPrioritizedMsg(const TQ3XCommAddressArray&, const TQ3XCommMsg&, TQ3XMsgPriority, bool) override {
    ADD_FAILURE();
  }
  TQ3XCommAddress Address;
  std::vector<TSentMsg> Sent;
};

class TRecordingEndPointFactory : public TInterfacedObject, public IQ3XCommEndPointFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommEndPointFactory)
  Ptr<IQ3XCommEndPoint> CreateCommEndPoint(const Ptr<IQ3XCommReceiver>&) override { return nullptr; }
  // Besides recording, it checks how the exchanger asks for its end point: received messages
  // handled in the thread, at high priority.
  Ptr<IQ3XCommEndPoint> CreateCommEndPointEx(const Ptr<IQ3XCommReceiver>&, TQ3XCommReceiverType AType,
                                             TQ3XCommAddress AAddress, TQ3XMsgPriority APriority) override {
    EXPECT_EQ(AType, rtInThread);
    EXPECT_EQ(APriority, mpHigh);
    Created.push_back(Make<TRecordingEndPoint>(AAddress));
    return Ptr<IQ3XCommEndPoint>(Created.back());
  }
  // Keeps the concrete end points, so a test can read their messages, while the exchanger sees
  // only the interface.
  std::vector<Ptr<TRecordingEndPoint>> Created;
};

class TInfoRecorder : public TInterfacedObject, public IQ3XRemoteNetworkInfoReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRemoteNetworkInfoReceiver)
  void ReceiveNetworkInfo(const TQ3XUpDownNetworkFlowsInfo& AInfo) override { Received.push_back(AInfo); }
  std::vector<TQ3XUpDownNetworkFlowsInfo> Received;
};

// The exchanger under test is the client side of a session, with 400 ms as its interval. The
// simulated clock decides how late a record is, and the manual one when a tick comes.
struct Exchanger : ::testing::Test {
  test::TSimulatedTime sim;
  test::TLogCapture log;
  Ptr<TRecordingEndPointFactory> factory = Make<TRecordingEndPointFactory>();
  Ptr<TManualCadencer> clock = Make<TManualCadencer>();
  Ptr<TInfoRecorder> receiver = Make<TInfoRecorder>();
  Ptr<TQ3XCommNetworkInformationExchanger> exchanger = Make<TQ3XCommNetworkInformationExchanger>(
      Ptr<IQ3XCommEndPointFactory>(factory), Ptr<IQ3XMulticastCadencer>(clock),
      MakeAs<IQ3XChronometer, TQ3XChronometer>(), MakeAs<IQ3XChronometer, TQ3XChronometer>(), 400, false);
  void SetUp() override {
    exchanger->InitRemoteNetworkInfoReceiver(Ptr<IQ3XRemoteNetworkInfoReceiver>(receiver));
  }
  // Runs even after a test that finalized the exchanger itself, so a second Finalize has to be
  // harmless.
  void TearDown() override { exchanger->Finalize(); }
  static TQ3XUpDownNetworkFlowsInfo Record(uint32_t AMax, TNetworkState AState) {
    TQ3XUpDownNetworkFlowsInfo info;
    info.DownloadHigh = {1000, 7};
    info.Upload = {AMax, AState};
    return info;
  }
  // Hands the bytes straight to Receive, with a sender address of the test's choosing.
  void Deliver(TQ3XCommAddress AFrom, const std::string& AContent) {
    exchanger->Receive(Make<TQ3XCommReceivedMsg>(AFrom, TQ3XCommMsg(RawByteString(AContent))));
  }
  void Deliver(TQ3XCommAddress AFrom, const TQ3XUpDownNetworkFlowsInfo& AInfo) {
    // A record takes 21 bytes: five 32-bit numbers, which are rate and sequence number for each
    // priority and the upload maximum, and one byte for the state.
    std::string bytes(21, '\0');
    AInfo.WriteTo(reinterpret_cast<uint8_t*>(bytes.data()));
    Deliver(AFrom, bytes);
  }
  // The peer of session 12 as a client sees it: participant 0, object 12 + 1000.
  const TQ3XCommAddress server = MakeCommAddress(0, 1012);
};

TEST_F(Exchanger, OpensItsEndPointOnceAndSendsTheRecordThenTheProbe) {
  EXPECT_EQ(clock->Listeners.size(), 1u);
  exchanger->SendNetworkInfo(Record(1, nsOptimal));  // no end point yet: nothing
  exchanger->SetOwnerID(12);
  ASSERT_EQ(factory->Created.size(), 1u);
  EXPECT_EQ(factory->Created[0]->Address, MakeCommAddress(12, 1012));
  // A second id must neither open another end point nor move the first one.
  exchanger->SetOwnerID(13);
  EXPECT_EQ(factory->Created.size(), 1u) << "the end point is created once";

  TQ3XUpDownNetworkFlowsInfo info;
  info.DownloadHigh = {1000, 7};
  info.DownloadNormal = {2000, 9};
  info.Upload = {300, nsBad};
  exchanger->SendNetworkInfo(info);
  const auto& sent = factory->Created[0]->Sent;
  ASSERT_EQ(sent.size(), 2u);
  // Messages go to object 1013 of the peer, although the peer's own messages come from object
  // 1012.
  EXPECT_EQ(sent[0].Target, MakeCommAddress(0, 1013));
  // The length is given explicitly because the record contains zero bytes. 1000 is E8 03 with the
  // lowest byte first, 300 is 2C 01, and the last byte 02 is nsBad.
  EXPECT_EQ(sent[0].Content, std::string("\xE8\x03\0\0\x07\0\0\0\xD0\x07\0\0\x09\0\0\0\x2C\x01\0\0\x02", 21));
  EXPECT_EQ(sent[0].Priority, mpHigh);
  EXPECT_FALSE(sent[0].Reliable);
  EXPECT_EQ(sent[1].Target, MakeCommAddress(0, 1013));
  // The probe is a single letter sent at normal priority, while the record goes at high priority.
  // Neither is reliable.
  EXPECT_EQ(sent[1].Content, "P");
  EXPECT_EQ(sent[1].Priority, mpNormal);
  EXPECT_FALSE(sent[1].Reliable);
}

TEST_F(Exchanger, HandsRecordsOnAndDegradesLateOnes) {
  exchanger->SetOwnerID(12);
  TQ3XUpDownNetworkFlowsInfo local;
  // These two downloads add up to 3000 + 500 = 3500, the cap applied to a late record's upload
  // maximum further down.
  local.DownloadHigh = {3000, 1};
  local.DownloadNormal = {500, 1};
  exchanger->SendNetworkInfo(local);
  Deliver(server, Record(90000, nsOptimal));
  ASSERT_EQ(receiver->Received.size(), 1u);
  EXPECT_EQ(receiver->Received[0], Record(90000, nsOptimal));
  sim->Advance(900);
  Deliver(server, Record(90000, nsOptimal));
  // The record said optimal at 90000. Its lateness turns the state to bad and the maximum to the
  // smaller of 90000 and 3500.
  EXPECT_EQ(receiver->Received.back().Upload, TQ3XNetworkFlowAnalysis::Create(3500, nsBad))
      << "900 ms late: bad, capped at this side's own download";
  // This record follows after only 300 ms, yet it is still marked bad, because a lateness has an
  // effect for 400 ms. Its 2000 is below 3500 and is kept.
  sim->Advance(300);
  Deliver(server, Record(2000, nsMedium));
  EXPECT_EQ(receiver->Received.back().Upload, TQ3XNetworkFlowAnalysis::Create(2000, nsBad))
      << "within 400 ms of the lateness; a lower maximum stays";
  // Now 300 + 200 = 500 ms have passed since the lateness, more than 400, so the record goes
  // through unchanged.
  sim->Advance(200);
  Deliver(server, Record(90000, nsMedium));
  EXPECT_EQ(receiver->Received.back().Upload, TQ3XNetworkFlowAnalysis::Create(90000, nsMedium))
      << "on time again";
}

TEST_F(Exchanger, TicksHandTheLastRecordDegradedWhileThePeerIsSilent) {
  exchanger->SetOwnerID(12);
  clock->Tick();
  EXPECT_TRUE(receiver->Received.empty()) << "nothing before any information";
  Deliver(server, Record(90000, nsOptimal));
  // Up to 800 ms of silence the ticks hand nothing on. From 900 ms each tick repeats the last
  // record in degraded form, which makes two more by 1000 ms and three in all.
  for (int ms = 100; ms <= 1000; ms += 100) {
    sim->Advance(100);
    clock->Tick();
    EXPECT_EQ(receiver->Received.size(), ms <= 800 ? 1u : 1u + (ms - 800) / 100) << ms;
  }
  EXPECT_EQ(receiver->Received.back().Upload, TQ3XNetworkFlowAnalysis::Create(0, nsBad))
      << "capped at the download of the last information sent (none)";
  exchanger->Finalize();
  EXPECT_TRUE(clock->Listeners.empty());
  // The clock has dropped the exchanger, so a tick already under way is played by a direct call.
  exchanger->CadencerEvent();
  EXPECT_EQ(receiver->Received.size(), 3u) << "no more after finalize";
}

TEST_F(Exchanger, HearsOnlyThePeerOfItsSessionAndKnowsNoOtherContent) {
  exchanger->SetOwnerID(12);
  // The expected sender is 0.1012. The first stranger has the wrong object, the other two the
  // wrong participant, and the last one is the exchanger's own address.
  const struct {
    TQ3XCommAddress From;
    const char* Tag;
  } strangers[] = {{MakeCommAddress(0, 1013), "oid 0.1013<>1012 "},
                   {MakeCommAddress(3, 1012), "sid 3.1012<>0 "},
                   {MakeCommAddress(12, 1012), "sid 12.1012<>0 "}};
  for (const auto& s : strangers) {
    // A stranger's message is logged and dropped. An exception here would end the test.
    Deliver(s.From, Record(1, nsBad));
    bool logged = false;
    // All captured lines are searched, earlier strangers' included. The tags differ, so a line
    // from one cannot pass for another.
    for (const std::string& t : log->Texts())
      logged = logged || t.starts_with(std::string("[ASSERT] ") + s.Tag);
    EXPECT_TRUE(logged) << s.Tag;
  }
  EXPECT_TRUE(receiver->Received.empty()) << "dropped";
  // The probe is a known content and must neither throw nor reach the receiver.
  Deliver(server, "P");
  try {
    // Five bytes, neither a probe nor a record. The hex escape ends before the z, which is not a
    // hex digit, so the third byte is 01.
    Deliver(server, "ab\x01z9");
    ADD_FAILURE() << "a 5-byte content is refused";
  } catch (const EQ3XException& e) {
    EXPECT_EQ(std::string(e.what()), "Unexpected msg from=0.1012 len=5 ab\x01z9");
  }
  EXPECT_TRUE(receiver->Received.empty());
  // A state byte outside the three states never reaches the listeners.
  std::string bytes(21, '\0');
  // The length is right, so only the last byte, the state, makes this record unusable. It is
  // dropped without an exception, unlike content of an unknown length.
  bytes[20] = 7;
  Deliver(server, bytes);
  EXPECT_TRUE(receiver->Received.empty());
}

TEST(ExchangerChecks, WantsItsParts) {
  test::TLogCapture log;
  auto f = MakeAs<IQ3XCommEndPointFactory, TRecordingEndPointFactory>();
  auto c = MakeAs<IQ3XMulticastCadencer, TManualCadencer>();
  auto t = [] { return MakeAs<IQ3XChronometer, TQ3XChronometer>(); };
  EXPECT_ANY_THROW(Make<TQ3XCommNetworkInformationExchanger>(nullptr, c, t(), t(), 400, false));
  // All parts are present here, so it is the interval of 0 that is refused.
  EXPECT_ANY_THROW(Make<TQ3XCommNetworkInformationExchanger>(f, c, t(), t(), 0, false));
  // The server side lives at (0, S + 1000) and talks to (S, S + 1000).
  EXPECT_EQ(TQ3XCommNetworkInformationExchanger::OwnAddress(12, true), MakeCommAddress(0, 1012));
  EXPECT_EQ(TQ3XCommNetworkInformationExchanger::PeerAddress(12, true), MakeCommAddress(12, 1012));
}

}  // namespace q3x::qos_manager_test
