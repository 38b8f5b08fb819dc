/*
 * Drives the meeting connection service through joining, refusal, loss, replacement and leaving,
 * and compares what its writer, its observer and the connector's listener recorded. The fixture
 * puts a meeting server behind a TCP front end on a loopback address and joins the service to a
 * connector that reaches it. Outcomes arrive while the test waits, so a test starts an attempt,
 * waits for a line in the writer and then reads the other recordings. The last test replaces the
 * network with a scripted communicator factory, which shows the exact name, address and password
 * the connector was given.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/StartMeeting/Impl/Q3XMeetingConnectionServiceImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XMeetingConnectionEssentialInfosImpl.h"
#include "Client/Src/impl/Q3XMeetingConnectorImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Communicator/Q3XMeetingContextSetup.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {
namespace {

using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTcpFrontEnd;

// The relay the definitions name; the fixture listens on its port 80, the
// TCP layer's own.
constexpr char kRelay[] = "127.0.0.110";

// Normal and error output share one list, so a test can check their order and wait for either kind
// with the same search.
class TRecordingWriter final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool) override { Lines.push_back(AValue); }
  // The prefix keeps errors apart: a failure written as "meeting-connection-failure" is stored as
  // "error: meeting-connection-failure", the text the refused login waits for.
  void WriteError(const std::string& AValue, bool) override { Lines.push_back("error: " + AValue); }
  std::vector<std::string> Lines;
};

// Ignores what Update is passed and samples the service's own flags instead, so the list shows the
// state an observer can read at the moment it is told.
class TCountingObserver final : public TQ3XWeakInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XObserver)
  explicit TCountingObserver(IQ3XMeetingConnectionService* AService) : FService(AService) {}
  // The connecting flag is asked first, so it wins if both flags are set during a change of state.
  void Update(const IInterfacePtr&) override {
    States.push_back(FService->GetConnecting()  ? "connecting"
                     : FService->GetConnected() ? "connected"
                                                : "idle");
  }
  std::vector<std::string> States;

 private:
  // A plain pointer takes no reference, so the observer does not keep the service alive. Update
  // may run only while the service exists.
  IQ3XMeetingConnectionService* FService;
};

struct MeetingConnectionService : ::testing::Test {
  // A fatal assertion here ends the setup and skips the test body, but TearDown still runs, so
  // TearDown has to cope with a half-built fixture.
  void SetUp() override {
    ASSERT_TRUE(Texts.Loaded);
    InitializeTCPNetworkClientUnit();
    // Port 80 of the relay may still be held by an earlier test's socket.
    for (int attempt = 0; attempt < 50 && !FrontEnd; ++attempt) {
      // A constructor that throws leaves FrontEnd null and the loop goes on. Fifty tries with
      // pauses of 100 ms give the port about five seconds to come free before the assertion below
      // fails.
      try {
        FrontEnd = std::make_unique<TMeetingServerTcpFrontEnd>(Server, kRelay, 80);
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    ASSERT_TRUE(FrontEnd) << kRelay << ":80 cannot be bound";
    // The table holds the encoded form of the password set on Infos below, under the same login
    // name. If one of the two changes, the other must follow or the joins are refused.
    Server->SetLogin("ann", TLoginEntry{"enc:czNjcjN0LXB3"});

    // The context gets the same Bus that a test later sends on, which is how an announcement made
    // there can reach the connection.
    test::AddTcpMeetingContextObjects(Ptr<IQ3XApplicationContext>(Context), Bus);

    Connector->SetApplicationContext(Ptr<IQ3XApplicationContext>(Context));
    Connector->SetDialogParentProvider([] { return nullptr; });
    Infos->SetLogin("ann");
    Infos->SetPassword(TQ3XSecureString("s3cr3t-pw"));
    Infos->SetFullname("Ann Lee");
    Infos->SetEmail("ann@vexlo.invalid");
    Service->SetConnectInfos(Infos);
    Service->SetOutputWriter(Ptr<IQ3XOutputWriter>(Writer));
    Service->SetMeetingConnector(Ptr<IQ3XMeetingConnector>(Connector));
    // A fixed number makes an alternative nickname predictable. The scripted test at the end sets
    // no source and so has to accept any number of one to three digits.
    Service->SetNickNameSuffixSource([] { return 7; });
    Connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(Listener));
    Service->RegisterObserver(Ptr<IQ3XObserver>(Observer));
  }
  void TearDown() override {
    // The client side closes while the server is still reachable, and the front end stops after
    // it. FrontEnd is null when the port could not be bound.
    Connector->Shutdown();
    if (FrontEnd) FrontEnd->Stop();
  }
  Ptr<IQ3XMeetingConnectionEssentialInfos> Essentials(const std::string& AUid) {
    auto infos = Make<TQ3XMeetingConnectionEssentialInfos>();
    infos->SetMeetingUid(AUid);
    infos->SetMeetingId(77);
    infos->SetMeetingName("Weekly");
    infos->SetServerAddress("meet.example");
    infos->SetServerRelayAddress(kRelay);
    infos->SetLoggedUserIsOrganizer(true);
    return Ptr<IQ3XMeetingConnectionEssentialInfos>(infos);
  }
  // Counts over the whole test, because the lines are never cleared. The second connection of a
  // test therefore needs ACount 2; with 1 the wait would end at once on the line left by the
  // first.
  bool WaitForLine(const std::string& ALine, size_t ACount = 1) {
    return WaitPumping(
        [&] { return std::count(Writer->Lines.begin(), Writer->Lines.end(), ALine) >= long(ACount); }, 20000);
  }
  // Takes the last entry of the server's list and gives -1 when it is empty, so call it once a
  // connection has been confirmed.
  int32_t OnlySite() {
    const std::vector<int32_t> sites = Server->Sites();
    return sites.empty() ? -1 : sites.back();
  }

  // Members are built in this order and destroyed in reverse, and later ones use earlier ones:
  // FrontEnd takes Server, Connector takes the doubles, and Observer takes the pointer from
  // Service. Keep that order when adding members.
  test::TEnglishTextsAndToasts Texts;
  std::shared_ptr<TMeetingServer> Server = std::make_shared<TMeetingServer>();
  std::unique_ptr<TMeetingServerTcpFrontEnd> FrontEnd;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  // Connector and Service share this object, so its count covers updates asked for by either.
  Ptr<test::TCountingPops> Pops = Make<test::TCountingPops>();
  Ptr<test::TCountingSplash> Splash = Make<test::TCountingSplash>();
  Ptr<test::TRecordingDialogs> Dialogs = Make<test::TRecordingDialogs>();
  Ptr<TQ3XMeetingConnector> Connector =
      Make<TQ3XMeetingConnector>(Ptr<IQ3XAnimatedSplashScreen>(Splash), Ptr<IQ3XPopsEvaluator>(Pops),
                                 Ptr<IQ3XFmxSceneDialogManager>(Dialogs));
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<TQ3XMeetingConnectionService> Service = Make<TQ3XMeetingConnectionService>(
      MakeAs<IQ3XLocalUserMeetingContext, TQ3XLocalUserMeetingContext>(), CreateSecurePasswordStore(),
      Ptr<IQ3XPopsEvaluator>(Pops), MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>());
  Ptr<TRecordingWriter> Writer = Make<TRecordingWriter>();
  Ptr<test::TRecordingConnectorListener> Listener = Make<test::TRecordingConnectorListener>();
  Ptr<TCountingObserver> Observer = Make<TCountingObserver>(Service.get());
};

TEST_F(MeetingConnectionService, JoinsByEssentialInfosThroughTheRelayAndLeaves) {
  // Capturing starts before Connect, so the password check below covers the texts logged during
  // the whole attempt.
  test::TLogCapture log;
  Service->Connect(Essentials("m1"));
  // Nothing has been waited for yet, so Connect itself must set the state before it returns.
  EXPECT_TRUE(Service->GetConnecting());
  ASSERT_TRUE(WaitForLine("connected-to-meeting")) << ::testing::PrintToString(Writer->Lines);
  EXPECT_EQ(Listener->Events, std::vector<std::string>{"Connected"});
  EXPECT_EQ(Observer->States, (std::vector<std::string>{"connecting", "connected"}));
  EXPECT_EQ(Service->GetUniqueMeetingId(), "m1");
  EXPECT_EQ(Service->GetMeetingId(), 77);
  EXPECT_EQ(Connector->CurrentMeetingId(), "m1@meet.example");
  // The organizer flag comes from the stored organizers once connected.
  EXPECT_FALSE(Service->GetIsOrganizer());

  // The fixture logged "ann" in with "enc:" + Base64 of the password (its table
  // holds that password only); the connection address names the server,
  // the connection went to the relay.
  const auto queries = FrontEnd->Queries();
  ASSERT_EQ(queries.size(), 1u);
  // The space in the name travels as %20. Comparing just the start leaves the parameters after the
  // login free to change.
  EXPECT_TRUE(queries[0].starts_with("?meetingid=m1@meet.example&nickname=Ann%20Lee&login=ann&"))
      << queries[0];
  // Neither the encoded password nor a recognisable part of the plain one may appear in a captured
  // text.
  for (const std::string& text : log->Texts()) {
    EXPECT_EQ(text.find("czNjcjN0LXB3"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
  }

  // Disconnect changes the state and writes its line before it returns, so these checks need no
  // wait. The server learns of it over the connection, which is why the detach is waited for.
  EXPECT_TRUE(Service->Disconnect());
  EXPECT_FALSE(Service->GetConnected());
  EXPECT_EQ(Writer->Lines, (std::vector<std::string>{"connected-to-meeting", "not-connected-to-meeting"}));
  EXPECT_TRUE(Server->WaitForCall("detach", 20000));
}

// Changing the table entry makes the fixture's password wrong. The listener must then get one
// "Error" and no "Connected" or "Disconnected", no toast appears, and the meeting uid is empty
// again.
TEST_F(MeetingConnectionService, ARefusedLoginOnlyReportsTheFailure) {
  Server->SetLogin("ann", TLoginEntry{"other"});
  Service->Connect(Essentials("m1"));
  ASSERT_TRUE(WaitForLine("error: meeting-connection-failure"));
  EXPECT_EQ(Listener->Events, std::vector<std::string>{"Error"});
  EXPECT_TRUE(Texts.Toasts->Messages.empty());
  EXPECT_FALSE(Service->GetConnected() || Service->GetConnecting());
  EXPECT_EQ(Service->GetUniqueMeetingId(), "");
}

TEST_F(MeetingConnectionService, DroppedAndAnnouncedEnds) {
  // Dropped by the server: an unwanted loss and one PoP update.
  Service->Connect(Essentials("m1"));
  ASSERT_TRUE(WaitForLine("connected-to-meeting"));
  // The baseline is read after the connection stands, so updates made while joining do not count;
  // the checks compare with this value.
  const int updates = Pops->Updates;
  ASSERT_TRUE(Server->CloseSite(OnlySite()));
  ASSERT_TRUE(WaitForLine("not-connected-to-meeting"));
  EXPECT_EQ(Listener->Events, (std::vector<std::string>{"Connected", "Disconnected UnWantedDisconnection"}));
  EXPECT_EQ(Pops->Updates, updates + 1);
  EXPECT_TRUE(Texts.Toasts->Messages.empty());

  // Announced on the bus first: a normal end, told to the user.
  Listener->Events.clear();
  Service->Connect(Essentials("m2"));
  ASSERT_TRUE(WaitForLine("connected-to-meeting", 2));
  // The announcement has to come before the site is closed. It alone turns the same server-side
  // close from "UnWantedDisconnection" into "NormalDisconnection" with a toast.
  Bus->Send(cBusChannel_CommUserManager_ImminentDisconnection, nullptr);
  ASSERT_TRUE(Server->CloseSite(OnlySite()));
  ASSERT_TRUE(WaitForLine("not-connected-to-meeting", 2));
  EXPECT_EQ(Listener->Events, (std::vector<std::string>{"Connected", "Disconnected NormalDisconnection"}));
  EXPECT_EQ(Texts.Toasts->Messages, std::vector<std::string>{"Communication ended."});
  // Still one above the baseline: that one came from the unannounced loss, and neither the second
  // join nor its announced end added another.
  EXPECT_EQ(Pops->Updates, updates + 1);
}

TEST_F(MeetingConnectionService, ASecondConnectLeavesTheFirstMeetingFirst) {
  Service->Connect(Essentials("m1"));
  ASSERT_TRUE(WaitForLine("connected-to-meeting"));
  // The id is kept now, because once m2 has joined, the last entry may be another site and the
  // detach of the first could not be named.
  const int32_t first = OnlySite();
  // While connecting a further Connect is ignored.
  Service->Connect(Essentials("m2"));
  // This call comes while m2 is still connecting. Two queries in total, the second for m2, prove
  // that m3 never reached the server.
  Service->Connect(Essentials("m3"));
  ASSERT_TRUE(WaitForLine("connected-to-meeting", 2));
  EXPECT_TRUE(Server->WaitForCall("detach " + std::to_string(first), 20000));
  const auto queries = FrontEnd->Queries();
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_TRUE(queries[1].starts_with("?meetingid=m2@meet.example&")) << queries[1];
  // The line for leaving m1 stands before the second connected line, so the old meeting is given
  // up before the new one counts as joined.
  EXPECT_EQ(Writer->Lines, (std::vector<std::string>{"connected-to-meeting", "not-connected-to-meeting",
                                                     "connected-to-meeting"}));
}

// Joining by id takes the stored meeting infos: the relay rule, the
// organizers compared letter case and all, the alternative nickname.
TEST_F(MeetingConnectionService, JoinByIdUsesTheStoredMeetingInfos) {
  Service->SetMeetingInfos(12, "Review", "bo@vexlo.invalid", {"Ann@vexlo.invalid", "ann@vexlo.invalid"},
                           "meet.example", kRelay, true, true);
  Service->Connect("u9", "");
  EXPECT_TRUE(Service->GetIsOrganizer());
  EXPECT_TRUE(Service->GetIsCall());
  EXPECT_TRUE(Service->GetAudioOnly());
  EXPECT_EQ(Service->GetMeetingCreator(), "bo@vexlo.invalid");
  ASSERT_TRUE(WaitForLine("connected-to-meeting"));
  // The flag survives the connection here because the organizers were stored beforehand. In the
  // first test none were stored, and the flag fell back to false.
  EXPECT_TRUE(Service->GetIsOrganizer());
  EXPECT_EQ(Connector->CurrentMeetingId(), "u9@meet.example");
  EXPECT_TRUE(Server->WaitForCall("\"Ann Lee\"", 20000));

  Service->SetMeetingInfos(12, "Review", "bo@vexlo.invalid", {"ANN@vexlo.invalid"}, "meet.example", "", false,
                           false);
  // Without a relay the definition names the server itself, which does
  // not answer here; the attempt only has to start.
  Service->Connect("u10", "");
  EXPECT_FALSE(Service->GetIsOrganizer());
  EXPECT_TRUE(Service->GetConnecting());
}

// Over a scripted communicator: the password the connector is handed, the
// alternative nickname of the taken-name retry, and the service's other
// faces.
TEST(MeetingConnectionServiceAlone, HandsTheConnectorTheEncodedPasswordAndAnAlternativeName) {
  test::TEnglishTextsAndToasts texts;
  auto pops = Make<test::TCountingPops>();
  auto factory = Make<test::TScriptedCommunicatorFactory>();
  auto connector = Make<TQ3XMeetingConnector>(MakeAs<IQ3XAnimatedSplashScreen, test::TCountingSplash>(),
                                              Ptr<IQ3XPopsEvaluator>(pops),
                                              MakeAs<IQ3XFmxSceneDialogManager, test::TRecordingDialogs>(),
                                              Ptr<IQ3XClientCommunicatorFactory>(factory));
  auto service = Make<TQ3XMeetingConnectionService>(
      MakeAs<IQ3XLocalUserMeetingContext, TQ3XLocalUserMeetingContext>(), CreateSecurePasswordStore(),
      Ptr<IQ3XPopsEvaluator>(pops), MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>());
  // The service hands out the evaluator it was built with when asked for that interface, and it
  // must be the same object, not a copy.
  EXPECT_TRUE(SameObject(Query<IQ3XPopsEvaluator>(IInterfacePtr(Ptr<IQ3XMeetingConnectionService>(service))),
                         Ptr<IQ3XPopsEvaluator>(pops)));
  // Without a connector nothing is joined.
  service->Connect("u1", "");
  EXPECT_FALSE(service->GetConnecting());
  // With nothing joined and nothing pending, Disconnect reports success. Inside the loop below it
  // returns false, because an attempt is under way.
  EXPECT_TRUE(service->Disconnect());

  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetLogin("ann");
  infos->SetFirstName("Ann");
  infos->SetLastName("Lee");
  service->SetConnectInfos(infos);
  service->SetMeetingConnector(Ptr<IQ3XMeetingConnector>(connector));
  // Matches the retry's call: first and last name joined, then a number in brackets, as in "Ann
  // Lee (7)". With no relay given, the address is the server "srv" with port 443.
  const std::regex alternative("Connect\\(Ann Lee \\(([0-9]{1,3})\\), srv:443, u1@srv, force=0\\)");
  // The plain "pw" must arrive encoded as "enc:cHc=", while a password that already carries the
  // "enc:" prefix must pass unchanged and not be encoded twice.
  for (const char* password : {"pw", "enc:already"}) {
    SCOPED_TRACE(password);
    infos->SetPassword(TQ3XSecureString(password));
    service->SetMeetingInfos(1, "", "", {}, "srv", "", false, false);
    service->Connect("u1", "");
    EXPECT_TRUE(service->Disconnect() == false);
    EXPECT_EQ(factory->Last().Password, std::string(password) == "pw" ? "enc:cHc=" : "enc:already");
    // The first rejection starts another attempt under an alternative name. The second one, with a
    // different code, ends the attempt and clears the connecting state.
    factory->Last().RaiseRejected(1);
    ASSERT_FALSE(factory->Made.empty());
    std::smatch match;
    ASSERT_EQ(factory->Last().Calls.size(), 1u);
    EXPECT_TRUE(std::regex_match(factory->Last().Calls[0], match, alternative)) << factory->Last().Calls[0];
    factory->Last().RaiseRejected(2);
    EXPECT_FALSE(service->GetConnecting());
  }
  connector->Shutdown();
}

}  // namespace
}  // namespace q3x
