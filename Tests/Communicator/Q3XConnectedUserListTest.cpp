// The meeting's connected user list and the factories that publish it:
// which network layer a context selects, then three client stacks built by
// the communicator factory meeting on the loopback meeting server over TCP,
// with what their application contexts, lists, toasts and buses show as
// participants arrive, ask for rights, are put out, or try to play the
// server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Communicator/Q3XClientCommunicatorFactory.h"
#include "Communicator/Q3XMeetingContextSetup.h"
#include "Communicator/impl/Q3XConnectedUserListImpl.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::connected_user_list_test {

using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTcpFrontEnd;
using TLines = std::vector<std::string>;

// ---------------------------------------------------------------------------
// The network layer a context selects.

class TCountingFeatures : public TQ3XUserFeaturesManager {
 public:
  TCountingFeatures() : TQ3XUserFeaturesManager(false) {}
  std::string GetFeatureOption(const std::string& AFeature) override {
    ++Asked;
    return AFeature == "QsvNetworkLayer" ? Option : std::string();
  }
  std::string Option;
  int Asked = 0;
};

TEST(CommunicatorFactory, LayerComesFromTheIniThenTheFeatureOptionIgnoringCase) {
  struct TCase {
    const char* Ini;      // nullptr: no "IniConfig"
    const char* Feature;  // nullptr: no "FeaturesManager"
    TQ3XNetworkLayer Layer;
    bool FeaturesAsked;
  };
  const TCase cases[] = {
      {"TCP", "http1", nlTCP, false},
      {"", "http1", nlHTTP1, true},
      {"QUIC", nullptr, nlQuic, false},
      {"udp", "quic", nlAuto, false},
      {nullptr, nullptr, nlAuto, false},
      {"", nullptr, nlAuto, false},
      {"WebSocket", nullptr, nlWebSocket, false},
      {nullptr, "Tcp", nlTCP, true},
      {"", "", nlAuto, true},
      {"tcp ", nullptr, nlAuto, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Ini ? c.Ini : "(no ini)") + " / " + (c.Feature ? c.Feature : "(no features)"));
    auto context = Make<TQ3XApplicationContext>();
    if (c.Ini) {
      auto ini = Make<TQ3XIniConfig>("/nonexistent/config.ini", "/nonexistent/master.ini");
      ini->Network()->Layer = c.Ini;
      context->AddContextObject(cCtxIniConfig, IInterfacePtr(ini));
    }
    auto features = Make<TCountingFeatures>();
    if (c.Feature) {
      features->Option = c.Feature;
      context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
    }
    EXPECT_EQ(SelectNetworkLayer(Ptr<IQ3XApplicationContext>(context)), c.Layer);
    EXPECT_EQ(features->Asked > 0, c.FeaturesAsked);
  }
}

TEST(CommunicatorFactory, TheCommunicatorGetsTheInternalBus) {
  auto context = Make<TQ3XApplicationContext>();
  const Ptr<IQ3XBus> bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(bus));
  context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(CreateProxySettingsCache()));
  const Ptr<IQ3XClientCommunicator> communicator =
      Make<TQ3XClientCommunicatorFactory>(Ptr<IQ3XApplicationContext>(context))->CreateCommunicator();
  ASSERT_TRUE(communicator);
  EXPECT_EQ(Identity(communicator->GetBus()), Identity(bus));
  FinalizeIntf(communicator);
}

// ---------------------------------------------------------------------------
// Three participants on the loopback meeting server.

inline constexpr const char* cMeetingNames[] = {cCtxCommunicationManager, cCtxConnectedUserList,
                                                cCtxServerKey, cCtxKeysProvider, cCtxMediaGraphEngine};

bool IsMeetingName(const std::string& AName) {
  for (const char* n : cMeetingNames)
    if (AName == n) return true;
  return false;
}

// Records, in order, "+name" for each meeting object published and
// "-name" for each one taken out.
class TRecordingContext : public TQ3XApplicationContext {
 public:
  using TQ3XApplicationContext::AddContextObject;
  bool AddContextObject(const std::string& AObjectName, const IInterfacePtr& AObject) override {
    if (IsMeetingName(AObjectName)) Note("+" + AObjectName);
    return TQ3XApplicationContext::AddContextObject(AObjectName, AObject);
  }
  bool RemoveContextObject(const std::string& AObjectName) override {
    if (IsMeetingName(AObjectName)) Note("-" + AObjectName);
    return TQ3XApplicationContext::RemoveContextObject(AObjectName);
  }
  TLines Lines() {
    std::lock_guard g(FLock);
    return FLines;
  }

 private:
  void Note(std::string ALine) {
    std::lock_guard g(FLock);
    FLines.push_back(std::move(ALine));
  }
  std::mutex FLock;
  TLines FLines;
};

// Every toast, as one line, with whether it came with a background action.
class TRecordingToasts : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string& AMessage, const std::string& ATitle, TQ3XVisualNotificationType AType,
            bool APlaySound, const Ptr<IQ3XThreadPoolTask>& ABackgroundCallBack,
            const Ptr<IQ3XThreadPoolTask>& AButtonCallBack) override {
    EXPECT_TRUE(IsMainThread());
    Lines.push_back(AMessage + " | " + ATitle + " | " + std::to_string(int(AType)) + " | " +
                    (APlaySound ? "sound" : "silent") + " | " + (ABackgroundCallBack ? "task" : "-") +
                    (AButtonCallBack ? " | button" : ""));
  }
  TLines Lines;
};

struct TPanelTask : TInterfacedObject, IQ3XThreadPoolTask {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  void Execute() override {}
};

struct TPanelTaskFactory : TInterfacedObject, IQ3XModerateDisplayerCallFactory {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModerateDisplayerCallFactory)
  Ptr<IQ3XThreadPoolTask> CreateTask() override { return MakeAs<IQ3XThreadPoolTask, TPanelTask>(); }
};

class TChangeListener : public TQ3XWeakInterfacedObject, public IQ3XConnectedUserChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XConnectedUserChangeAware)
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override {
    Lines.push_back("connected " + std::to_string(ASessionID) + " " + ANickName +
                    (ALocalUser ? " local" : ""));
  }
  void UserDisconnected(int32_t ASessionID) override {
    Lines.push_back("disconnected " + std::to_string(ASessionID));
  }
  TLines Lines;
};

class TRightsListener : public TInterfacedObject, public IQ3XInMeetingRightsChangeAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsChangeAware)
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override {
    char bits[3];
    snprintf(bits, sizeof bits, "%02X", AAttendee->GetRights().Bits);
    Lines.push_back(std::to_string(AAttendee->GetSessionID()) + " " + bits);
  }
  TLines Lines;
};

class TBusRecorder : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override {
    Ptr<IQ3XInteger> value;
    Lines.push_back(ASourceChannel + " " +
                    (Supports<IQ3XInteger>(APayLoad, value) ? std::to_string(value->GetValue()) : "?"));
  }
  TLines Lines;
};

// One participant: its own recording context ("IniConfig" naming the TCP
// layer, the proxy cache, the bus, the random data) and a communicator of
// the communicator factory, with its events as lines.
struct TParticipant {
  TParticipant(const std::string& AHost, std::string ALogin, std::string ANickname)
      : Host(AHost), Login(std::move(ALogin)), Nickname(std::move(ANickname)) {
    test::AddTcpMeetingContextObjects(Ptr<IQ3XApplicationContext>(Context), Bus);
    Bus->Subscribe(Ptr<IQ3XBusReceiver>(BusLines), cBusChannel_CommUserManager_ImminentDisconnection, false);
    Communicator =
        Make<TQ3XClientCommunicatorFactory>(Ptr<IQ3XApplicationContext>(Context))->CreateCommunicator();
    Communicator->SetOnConnected([this](TObject*) { Events.push_back("Connected"); });
    Communicator->SetOnConnectRejected(
        [this](int32_t ACode) { Events.push_back("Rejected " + std::to_string(ACode)); });
    Communicator->SetOnDisconnected(
        [this](const std::string& AReason) { Events.push_back("Disconnected '" + AReason + "'"); });
    Communicator->SetOnConnectionError([this](TObject*) { Events.push_back("ConnectionError"); });
  }
  ~TParticipant() { Leave(); }

  bool Join() {
    TQ3XServer server;
    server.SetAddress(Host);
    server.SetTCPPort(80);
    server.SetLogin(Login);
    server.SetPassword("pw");
    Communicator->Connect(Nickname, server, "room@" + Host, false);
    return WaitPumping([&] { return !Events.empty(); }, 20000) && Events[0] == "Connected";
  }
  void Leave() {
    if (Communicator) FinalizeIntf(Communicator);
    Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(BusLines));
  }
  int32_t Site() { return Context->LocalSessionID(); }
  Ptr<TQ3XConnectedUserList> List() {
    return Ptr<TQ3XConnectedUserList>(dynamic_cast<TQ3XConnectedUserList*>(
        Query<IQ3XConnectedUserList>(Context->GetContextObjectIntf(cCtxConnectedUserList)).get()));
  }
  Ptr<IQ3XCommFramework> Framework() {
    return Query<IQ3XCommFramework>(Context->GetContextObjectIntf(cCtxCommFrameWork));
  }
  // Waits until the list holds ACount participants.
  bool WaitForUsers(size_t ACount) {
    return WaitPumping(
        [&] {
          const Ptr<TQ3XConnectedUserList> list = List();
          return list && list->GetAttendeeList().size() >= ACount;
        },
        20000);
  }

  std::string Host, Login, Nickname;
  Ptr<TRecordingContext> Context = Make<TRecordingContext>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TBusRecorder> BusLines = Make<TBusRecorder>();
  Ptr<IQ3XClientCommunicator> Communicator;
  TLines Events;
};

// The meeting server on AHost:80 (the TCP layer's port), "ann" a
// moderator, "bo" with audio, video and chat, "cy" with video and chat.
struct ConnectedUserList : ::testing::Test {
  void Open(const std::string& AHost) {
    Host = AHost;
    InitializeTCPNetworkClientUnit();
    Server->SetLogin("ann", TLoginEntry{"pw", 0, 0x3F});
    Server->SetLogin("bo", TLoginEntry{"pw", 0, 0x1C});
    Server->SetLogin("cy", TLoginEntry{"pw", 0, 0x18});
    Server->SetNextSessionId(31);
    // Port 80 of the address may still be held by an earlier test's socket.
    for (int attempt = 0; attempt < 50 && !FrontEnd; ++attempt) {
      try {
        FrontEnd = std::make_unique<TMeetingServerTcpFrontEnd>(Server, AHost, 80);
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    ASSERT_TRUE(FrontEnd) << AHost << ":80 cannot be bound";
    SetVisualNotification(Ptr<IQ3XVisualNotification>(Toasts));
  }
  // Ann, Bo and Cy join in this order (the nicknames may be replaced).
  void JoinThree(const std::string& ABoNickname = "Bo") {
    const std::vector<std::pair<std::string, std::string>> joining = {
        {"ann", "Ann"}, {"bo", ABoNickname}, {"cy", "Cy"}};
    for (const auto& [login, nick] : joining) {
      People.push_back(std::make_unique<TParticipant>(Host, login, nick));
      ASSERT_TRUE(People.back()->Join()) << login;
    }
    for (auto& p : People) ASSERT_TRUE(p->WaitForUsers(3));
  }
  void TearDown() override {
    People.clear();
    if (FrontEnd) FrontEnd->Stop();
    SetVisualNotification(nullptr);
  }
  TParticipant& Ann() { return *People[0]; }
  TParticipant& Bo() { return *People[1]; }
  TParticipant& Cy() { return *People[2]; }
  Ptr<IQ3XCommUser> Record(int32_t ASession, const std::string& ANick, TQ3XInMeetingRights ARights) {
    return MakeAs<IQ3XCommUser, TQ3XCommUser>(ASession, ANick, 0, ARights, "l" + std::to_string(ASession));
  }

  std::string Host;
  std::shared_ptr<TMeetingServer> Server = std::make_shared<TMeetingServer>();
  std::unique_ptr<TMeetingServerTcpFrontEnd> FrontEnd;
  Ptr<TRecordingToasts> Toasts = Make<TRecordingToasts>();
  std::vector<std::unique_ptr<TParticipant>> People;
};

TEST_F(ConnectedUserList, TheDependantPublishesTheFiveMeetingObjectsInOrderAndTakesThemOut) {
  Open("127.0.0.30");
  JoinThree();
  if (HasFatalFailure()) return;
  const TLines published = {"+CommunicationManager", "+ConnectedUserListName", "+ServerKey", "+KeysProvider",
                            "+MediaGraphEngine"};
  for (auto& p : People) {
    SCOPED_TRACE(p->Login);
    EXPECT_EQ(p->Context->Lines(), published);
    const Ptr<TQ3XApplicationContext> ctx = p->Context;
    // Each a real object; the list answers as both of its faces, the local
    // key sits under the site the server gave.
    EXPECT_TRUE(Query<IQ3XCommunicationManager>(ctx->GetContextObjectIntf(cCtxCommunicationManager)));
    const IInterfacePtr list = ctx->GetContextObjectIntf(cCtxConnectedUserList);
    ASSERT_TRUE(Query<IQ3XConnectedUserList>(list));
    const Ptr<IQ3XInMeetingRightsManager> rights = Query<IQ3XInMeetingRightsManager>(list);
    ASSERT_TRUE(rights);
    EXPECT_GE(p->Site(), 31);
    EXPECT_EQ(rights->GetMyID(), p->Site());
    const Ptr<IQ3XServerKey> serverKey = Query<IQ3XServerKey>(ctx->GetContextObjectIntf(cCtxServerKey));
    ASSERT_TRUE(serverKey);
    const Ptr<IQ3XKeysProvider> keys = Query<IQ3XKeysProvider>(ctx->GetContextObjectIntf(cCtxKeysProvider));
    ASSERT_TRUE(keys);
    TQ3XSecureString key;
    EXPECT_TRUE(keys->GetKey(p->Site(), key));
    EXPECT_FALSE(key.IsEmpty());
    EXPECT_FALSE(keys->GetKey(p->Site() + 100, key));
    EXPECT_TRUE(Query<IQ3XMediaGraphEngine>(ctx->GetContextObjectIntf(cCtxMediaGraphEngine)));
    // The list is the one the server calls: all three, in arrival order.
    TLines names;
    for (const Ptr<IQ3XAttendee>& a : rights->GetAttendeeList()) names.push_back(a->GetNickName());
    EXPECT_EQ(names, (TLines{"Ann", "Bo", "Cy"}));
  }
  // The framework ends: the five leave, in the dependant's order.
  Ptr<TChangeListener> listener = Make<TChangeListener>();
  Ann().List()->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(listener));
  const Ptr<TQ3XConnectedUserList> annList = Ann().List();
  Ann().Leave();
  TLines all = published;
  for (const char* n : {"-CommunicationManager", "-MediaGraphEngine", "-ServerKey", "-KeysProvider",
                        "-ConnectedUserListName"})
    all.push_back(n);
  EXPECT_EQ(Ann().Context->Lines(), all);
  for (const char* name : cMeetingNames) EXPECT_FALSE(Ann().Context->GetContextObjectIntf(name)) << name;
  // No change listener survives the meeting.
  const size_t heard = listener->Lines.size();
  annList->DisconnectedUser(Record(Bo().Site(), "Bo", {}));
  EXPECT_EQ(listener->Lines.size(), heard);
}

TEST_F(ConnectedUserList, ListenersRightsAndRequestsAsTheServerTellsThem) {
  Open("127.0.0.31");
  JoinThree();
  if (HasFatalFailure()) return;
  const int32_t a = Ann().Site(), b = Bo().Site(), c = Cy().Site();
  const std::string as = std::to_string(a), bs = std::to_string(b), cs = std::to_string(c);
  const Ptr<TQ3XConnectedUserList> list = Ann().List();

  // A late change listener hears the three in arrival order, local flag
  // only for itself; a second registration adds nothing.
  auto late = Make<TChangeListener>();
  list->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(late));
  list->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(late));
  EXPECT_EQ(late->Lines,
            (TLines{"connected " + as + " Ann local", "connected " + bs + " Bo", "connected " + cs + " Cy"}));

  // Exact nicknames only; gateway users by their nickname's markers.
  EXPECT_TRUE(list->IsUserConnected("Bo"));
  EXPECT_FALSE(list->IsUserConnected("bo"));
  EXPECT_FALSE(list->IsUserConnected("Bo "));
  EXPECT_FALSE(list->IsSpecialGatewayUser(b));
  EXPECT_FALSE(list->IsSpecialGatewayUser(999));
  EXPECT_EQ(list->GetMyRights().Bits, 0x3F);
  EXPECT_EQ(Cy().List()->GetMyRights().Bits, 0x18);

  // A second list on Ann's framework is empty until the server's replay
  // arrives: no rights, no attendee, its id all along; a rights listener
  // registered then hears only the arrivals; one registered after the
  // local entry came is told at once.
  auto second = Make<TQ3XConnectedUserList>(a, Ann().Framework()->GetCommUserManager());
  EXPECT_EQ(second->GetMyRights(), TQ3XInMeetingRights());
  EXPECT_FALSE(second->GetMyAttendee());
  EXPECT_EQ(second->GetMyID(), a);
  auto early = Make<TRightsListener>();
  second->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(early));
  EXPECT_TRUE(early->Lines.empty());
  ASSERT_TRUE(WaitPumping([&] { return second->GetAttendeeList().size() == 3; }, 20000));
  EXPECT_EQ(early->Lines, (TLines{as + " 3F", bs + " 1C", cs + " 18"}));
  auto after = Make<TRightsListener>();
  second->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(after));
  EXPECT_EQ(after->Lines, TLines{as + " 3F"});
  ASSERT_TRUE(second->GetMyAttendee());
  EXPECT_EQ(second->GetMyAttendee()->GetNickName(), "Ann");

  // Requests reach the toasts of moderators only, for sharing and talking
  // when the asker lacks the right, and only with a panel task factory.
  struct TAsk {
    TParticipant* At;
    int32_t Asker;
    TQ3XInMeetingRight Right;
    bool Factory;
    const char* Toast;  // nullptr: none
  };
  const TAsk asks[] = {
      {&Ann(), b, crCanShare, false, nullptr},
      {&Ann(), b, crCanShare, true, "Bo wants the right to share | Rights request | 2 | sound | task"},
      {&Ann(), c, crCanSendAudio, true, "Cy wants the right to talk | Rights request | 2 | sound | task"},
      {&Ann(), b, crCanSendAudio, true, nullptr},  // Bo talks already
      {&Ann(), b, crCanSendVideo, true, nullptr},
      {&Ann(), b, crCanChat, true, nullptr},
      {&Ann(), b, crCanModerate, true, nullptr},
      {&Ann(), 999, crCanShare, true, nullptr},  // nobody in the list
      {&Cy(), b, crCanShare, true, nullptr},     // Cy is no moderator
  };
  for (const TAsk& ask : asks) {
    SCOPED_TRACE(std::to_string(ask.Asker) + " asks " + InMeetingRightName(ask.Right) + " at " +
                 ask.At->Login);
    const Ptr<TQ3XConnectedUserList> at = ask.At->List();
    at->SetModerateDisplayerCallFactory(ask.Factory
                                            ? MakeAs<IQ3XModerateDisplayerCallFactory, TPanelTaskFactory>()
                                            : Ptr<IQ3XModerateDisplayerCallFactory>());
    Toasts->Lines.clear();
    at->AskedRightByUser(Record(ask.Asker, "X", {}), ask.Right);
    EXPECT_EQ(Toasts->Lines, ask.Toast ? TLines{ask.Toast} : TLines{});
  }

  // The same through the server: Bo asks to share, Ann's list shows it.
  Toasts->Lines.clear();
  Bo().List()->AskRight(crCanShare);
  ASSERT_TRUE(WaitPumping([&] { return !Toasts->Lines.empty(); }, 20000));
  EXPECT_EQ(Toasts->Lines, TLines{"Bo wants the right to share | Rights request | 2 | sound | task"});

  // Ann gives Cy the right to share: every rights listener hears Cy's new
  // rights; only Cy's own list shows the rights toast.
  auto annRights = Make<TRightsListener>(), cyRights = Make<TRightsListener>();
  list->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(annRights));
  Cy().List()->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(cyRights));
  Toasts->Lines.clear();
  EXPECT_TRUE(list->GiveRights(Query<IQ3XAttendee>(list->FindUserBySessionID(c)),
                               TQ3XInMeetingRights{crCanShare, crCanSendVideo, crCanChat}));
  ASSERT_TRUE(
      WaitPumping([&] { return annRights->Lines.size() >= 2 && cyRights->Lines.size() >= 2; }, 20000));
  EXPECT_EQ(annRights->Lines, (TLines{as + " 3F", cs + " 1A"}));
  EXPECT_EQ(cyRights->Lines, (TLines{cs + " 18", cs + " 1A"}));
  EXPECT_EQ(Toasts->Lines, TLines{"Your rights in the meeting have changed |  | 2 | silent | -"});
  // Unchanged rights still toast the local user; a change of an unknown
  // session tells nobody; a repeated arrival changes nothing.
  Toasts->Lines.clear();
  Cy().List()->UserChanged(Record(c, "Cy", {crCanShare, crCanSendVideo, crCanChat}));
  Cy().List()->UserChanged(Record(999, "Nobody", {}));
  list->NewUser(Record(b, "Bo again", {crCanModerate}));
  EXPECT_EQ(Toasts->Lines, TLines{"Your rights in the meeting have changed |  | 2 | silent | -"});
  EXPECT_EQ(cyRights->Lines.size(), 3u);
  EXPECT_EQ(list->FindUserBySessionID(b)->GetNickName(), "Bo");
  EXPECT_EQ(list->FindUserBySessionID(b)->GetRights().Bits, 0x1C);
  EXPECT_EQ(list->GetAttendeeList().size(), 3u);
  // A rights listener registered twice is told twice; unregistering drops
  // one registration at a time.
  list->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(annRights));
  size_t before = annRights->Lines.size();
  list->UserChanged(Record(b, "Bo", {crCanChat}));
  EXPECT_EQ(annRights->Lines.size(), before + 2);
  list->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(annRights));
  before = annRights->Lines.size();
  list->UserChanged(Record(b, "Bo", {crCanSendAudio}));
  EXPECT_EQ(annRights->Lines.size(), before + 1);
  EXPECT_EQ(annRights->Lines.back(), bs + " 04");
}

TEST_F(ConnectedUserList, GatewayUsersAreKnownByCaseSensitiveNicknameMarkers) {
  struct TCase {
    const char* Nick;
    bool Gateway;
  };
  const TCase cases[] = {{"Lobby Room SIP 2", true}, {"Room H.323", true}, {"Phone", true},
                         {"iPhone user", true},      {"room sip", false},  {"Room  SIP", false},
                         {"phone", false},           {"Room H323", false}};
  for (const TCase& c : cases)
    EXPECT_EQ(
        Make<TQ3XConnectedUserEntry>(1, "", c.Nick, false, TQ3XInMeetingRights())->IsSpecialGatewayUser(),
        c.Gateway)
        << c.Nick;
}

// Another participant's nickname stays the characters it is: no markup is
// made of it and nothing is fetched for it.
TEST_F(ConnectedUserList, AnAskersNicknameReachesTheToastLiterally) {
  const std::string hostile = "<b>Ann</b>&amp;<img src=http://127.0.0.1:9/x>";
  // A listener where the image would be fetched from, if anything did.
  const int sink = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(9);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool listening = bind(sink, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && listen(sink, 4) == 0;
  Open("127.0.0.32");
  JoinThree(hostile);
  if (HasFatalFailure()) return;
  Ann().List()->SetModerateDisplayerCallFactory(
      MakeAs<IQ3XModerateDisplayerCallFactory, TPanelTaskFactory>());
  Bo().List()->AskRight(crCanShare);
  ASSERT_TRUE(WaitPumping([&] { return !Toasts->Lines.empty(); }, 20000));
  EXPECT_EQ(Toasts->Lines, TLines{hostile + " wants the right to share | Rights request | 2 | sound | task"});
  EXPECT_TRUE(Ann().List()->IsUserConnected(hostile));
  RunMainContextUntilIdle();
  if (listening) EXPECT_LT(accept(sink, nullptr, nullptr), 0) << "something connected to port 9";
  close(sink);
}

TEST_F(ConnectedUserList, DisconnectAttendeeWarnsAtOnceAndForcesTwoSecondsLater) {
  test::TSimulatedTime sim;
  Open("127.0.0.33");
  JoinThree();
  if (HasFatalFailure()) return;
  const int32_t a = Ann().Site(), c = Cy().Site();
  auto annHears = Make<TChangeListener>(), boHears = Make<TChangeListener>();
  Ann().List()->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(annHears));
  Bo().List()->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(boHears));
  const std::string force = std::to_string(a) + " 0.121 ForceUserDisconnection(" + std::to_string(a) + ", " +
                            std::to_string(c) + ")";

  Ann().List()->DisconnectAttendee(c);
  ASSERT_TRUE(Server->WaitForCall(
      std::to_string(a) + " 0.121 ImminentDisconnection(" + std::to_string(c) + ")", 20000));
  // Cy's list tells Cy's bus, once, with the boxed 1337.
  ASSERT_TRUE(WaitPumping([&] { return !Cy().BusLines->Lines.empty(); }, 20000));
  EXPECT_EQ(Cy().BusLines->Lines, TLines{"CommUserManager.ImminentDisconnection 1337"});
  EXPECT_TRUE(Ann().BusLines->Lines.empty());
  sim->Advance(1999);
  RunMainContextUntilIdle();
  for (const std::string& call : Server->Calls())
    EXPECT_EQ(call.find("ForceUserDisconnection"), std::string::npos) << call;

  sim->Advance(1);
  ASSERT_TRUE(Server->WaitForCall(force, 20000));
  // Cy's communicator hears the end as announced; the others lose Cy.
  ASSERT_TRUE(WaitPumping([&] { return Cy().Events.size() >= 2; }, 20000));
  EXPECT_EQ(Cy().Events, (TLines{"Connected", "Disconnected ''"}));
  ASSERT_TRUE(WaitPumping([&] { return annHears->Lines.size() >= 4 && boHears->Lines.size() >= 4; }, 20000));
  EXPECT_EQ(annHears->Lines.back(), "disconnected " + std::to_string(c));
  EXPECT_EQ(boHears->Lines.back(), "disconnected " + std::to_string(c));
  EXPECT_FALSE(Ann().List()->FindUserBySessionID(c));
  EXPECT_EQ(Ann().Events, TLines{"Connected"});
  // One forced disconnection only.
  sim->Advance(5000);
  RunMainContextUntilIdle();
  size_t forced = 0;
  for (const std::string& call : Server->Calls())
    forced += call.find("ForceUserDisconnection") != std::string::npos;
  EXPECT_EQ(forced, 1u);
}

// A participant who learns the list's address cannot play the server: what
// its stack sends straight to the list is logged and changes nothing.
TEST_F(ConnectedUserList, CallsStraightFromAParticipantAreDroppedAndLogged) {
  Open("127.0.0.34");
  JoinThree();
  if (HasFatalFailure()) return;
  const int32_t a = Ann().Site(), b = Bo().Site();
  // The list's address, as Ann's stack registered it with the server.
  std::string address;
  const std::string prefix = std::to_string(a) + " 0.121 RegisterListener(";
  for (const std::string& call : Server->Calls())
    if (call.starts_with(prefix)) address = call.substr(prefix.size(), call.size() - prefix.size() - 1);
  ASSERT_FALSE(address.empty());
  const size_t dot = address.find('.');
  const TQ3XCommAddress target =
      MakeCommAddress(std::stoi(address.substr(0, dot)), std::stoi(address.substr(dot + 1)));

  test::TLogCapture log;
  const Ptr<IQ3XCommUserManagerListener> forged =
      As<IQ3XCommUserManagerListener>(Bo().Framework()->GetProxyClientFactory()->CreateProxyClient(
          IQ3XCommUserManagerListener::IID, target, mpHigh));
  ASSERT_TRUE(forged);
  forged->NewUser(Record(77, "Mallory", {crCanModerate}));
  forged->UserChanged(Record(b, "Bo", {crCanModerate}));
  forged->ImminentDisconnection();
  auto dropped = [&] {
    size_t n = 0;
    for (const std::string& t : log->Texts())
      n += t.find("dropped: only the meeting server may call it") != std::string::npos;
    return n;
  };
  ASSERT_TRUE(WaitPumping([&] { return dropped() >= 3; }, 20000));
  // Each names the call and the participant's site.
  for (const char* call : {"NewUser", "UserChanged", "ImminentDisconnection"}) {
    const std::string start = std::string(call) + " from " + std::to_string(b) + ".";
    bool found = false;
    for (const std::string& t : log->Texts()) found = found || t.starts_with(start);
    EXPECT_TRUE(found) << start;
  }
  const Ptr<TQ3XConnectedUserList> list = Ann().List();
  EXPECT_FALSE(list->FindUserBySessionID(77));
  EXPECT_EQ(list->FindUserBySessionID(b)->GetRights().Bits, 0x1C);
  EXPECT_TRUE(Toasts->Lines.empty());
  EXPECT_TRUE(Ann().BusLines->Lines.empty());
  // The next loss of the connection is still an unwanted one.
  ASSERT_TRUE(Server->CloseSite(a));
  ASSERT_TRUE(WaitPumping([&] { return Ann().Events.size() >= 2; }, 20000));
  EXPECT_EQ(Ann().Events[1], "Disconnected 'DisconnectionUnwanted'");
}

}  // namespace q3x::connected_user_list_test
