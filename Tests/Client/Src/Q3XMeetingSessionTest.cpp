// The meeting session and the passive remote rooms. The live cases run
// real client stacks on the loopback meeting server (over TCP) and the
// meeting's record on the management server's SOAP stand-in: invitations
// and removals by a moderator and by others, the bounded waits, a meeting
// id beyond 32 bits, and the rooms of a config.ini following a meeting
// from its start to its end. The listener rules and the room states run
// against a scripted session.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XMeetingSessionImpl.h"
#include "Client/Src/impl/Q3XPassiveRemoteRoomImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Communicator/Q3XClientCommunicatorFactory.h"
#include "Communicator/Q3XMeetingContextSetup.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Support/Q3XAttendeesRightsManager.h"
#include "Support/Q3XComMgrStub.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XScriptedMeetingSession.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::meeting_session_test {

using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTcpFrontEnd;
using TLines = std::vector<std::string>;
using S = EPassiveRemoteRoomState;

// Beyond 32 bits: narrowed, it would name meeting 1.
constexpr int64_t kMeetingId = 4294967297;
constexpr const char* kRoom = "room1@example.test";

// ---------------------------------------------------------------------------
// Listeners that write what they hear as lines.

class TSessionListener : public TInterfacedObject, public IQ3XMeetingSessionListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingSessionListener)
  TSessionListener(std::string AName, TLines& ALines) : FName(std::move(AName)), FLines(ALines) {}
  void OnStarted(const Ptr<IQ3XMeetingSession>&) override { FLines.push_back(FName + " started"); }
  void OnChanged(const Ptr<IQ3XMeetingSession>&) override { FLines.push_back(FName + " changed"); }
  void OnConnected(const Ptr<IQ3XMeetingSession>&, const Ptr<IQ3XAttendee>& AAttendee) override {
    FLines.push_back(FName + " connected " + AAttendee->GetLogin());
  }

 private:
  std::string FName;
  TLines& FLines;
};

class TRoomListener : public TInterfacedObject, public IQ3XPassiveRemoteRoomListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPassiveRemoteRoomListener)
  TRoomListener(std::string AName, TLines& ALines) : FName(std::move(AName)), FLines(ALines) {}
  void StateChanged(const Ptr<IQ3XPassiveRemoteRoom>& ASender, int32_t AIndex) override {
    static constexpr const char* names[] = {"disconnected", "invited", "connected"};
    FLines.push_back(FName + " " + std::to_string(AIndex) + " " +
                     names[static_cast<int>(ASender->GetState(AIndex))]);
  }

 private:
  std::string FName;
  TLines& FLines;
};

using test::TScriptedSession;

// Rooms over a context holding the connection service's stand-in, with
// scripted sessions.
struct TRoomsOverScript {
  explicit TRoomsOverScript(const std::vector<std::string>& ALogins,
                            const std::vector<std::string>& ATitles = {}) {
    Context->AddContextObject(cCtxMeetingConnectionService,
                              IInterfacePtr(Ptr<IQ3XMeetingConnectionService>(Connection)));
    Rooms = Make<TQ3XPassiveRemoteRoom>(Ptr<IQ3XApplicationContext>(Context), ALogins, ATitles,
                                        [this](const Ptr<IQ3XApplicationContext>&, int64_t AId) {
                                          Made.push_back(AId);
                                          Session = Make<TScriptedSession>();
                                          return Ptr<IQ3XMeetingSession>(Session);
                                        });
  }
  ~TRoomsOverScript() {
    FinalizeIntf(Rooms);
    Context->Clear();
  }
  void Connect(int64_t AId) {
    Connection->SetCurrentMeeting(false, AId);
    Connection->SetConnectionState(true, false);
    Connection->NotifyObservers();
  }
  void Leave() {
    Connection->SetConnectionState(false, false);
    Connection->NotifyObservers();
  }
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<TQ3XMeetingConnectionServicePlaceholder> Connection = Make<TQ3XMeetingConnectionServicePlaceholder>();
  Ptr<TQ3XPassiveRemoteRoom> Rooms;
  Ptr<TScriptedSession> Session;
  std::vector<int64_t> Made;
};

TEST(PassiveRemoteRooms, RoomsComeFromConfigIniSkippingEmptyLogins) {
  test::TTempDir dir;
  const std::string file = (dir.Path() / "config.ini").string();
  std::ofstream(file) << "[Passive remote room.T1]\nLogin = a@example.test\n"
                         "[Passive remote room.T2]\nLogin =\n"
                         "[Passive remote room.T3]\nLogin = b@example.test\n";
  auto ini = Make<TQ3XIniConfig>(file, (dir.Path() / "master.ini").string());
  ini->Load();
  const auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  const Ptr<IQ3XPassiveRemoteRoom> rooms = CreatePassiveRemoteRoom(context, *ini->PassiveRemoteRooms());
  ASSERT_EQ(rooms->GetItemsCount(), 2);
  EXPECT_EQ(rooms->GetLogin(0) + " " + rooms->GetTitle(0), "a@example.test T1");
  EXPECT_EQ(rooms->GetLogin(1) + " " + rooms->GetTitle(1), "b@example.test T3");
  EXPECT_EQ(rooms->GetLoginIndex("B@Example.TEST"), 1);
  EXPECT_EQ(rooms->GetLoginIndex("c@example.test"), -1);
  // Past the end: empty texts, disconnected, not available.
  EXPECT_EQ(rooms->GetLogin(2), "");
  EXPECT_EQ(rooms->GetTitle(-1), "");
  EXPECT_EQ(rooms->GetState(2), S::disconnected);
  EXPECT_FALSE(rooms->IsAvailable(2));
  EXPECT_TRUE(rooms->IsAvailable(1));
  FinalizeIntf(rooms);
}

TEST(PassiveRemoteRooms, WithoutRoomsTheMeetingsAreNotFollowed) {
  TRoomsOverScript t({"", ""}, {"T1", "T2"});
  EXPECT_EQ(t.Rooms->GetItemsCount(), 0);
  EXPECT_EQ(t.Rooms->ConnectionService(), nullptr);
  t.Connect(7);
  EXPECT_TRUE(t.Made.empty());
  EXPECT_FALSE(t.Rooms->CanModerate());
  t.Rooms->RemoveAll([] { ADD_FAILURE() << "no wait without a meeting"; });
}

// Each change sets every room's state from the session: connected only
// when also invited.
TEST(PassiveRemoteRooms, StatesFollowTheSessionAndTheLocalLoginIsNotOffered) {
  TRoomsOverScript t({"a@x", "b@x", "Me@X"});
  TLines heard;
  t.Rooms->AddListener(MakeAs<IQ3XPassiveRemoteRoomListener, TRoomListener>("L", heard));
  EXPECT_TRUE(t.Rooms->IsAvailable(2));
  t.Connect(kMeetingId);
  ASSERT_EQ(t.Made, std::vector<int64_t>{kMeetingId});
  t.Session->MyLogin = "me@x";
  EXPECT_TRUE(t.Rooms->IsAvailable(0));
  EXPECT_FALSE(t.Rooms->IsAvailable(2));

  struct TStep {
    std::map<std::string, bool> Invited, Connected;
    TLines Heard;
  };
  const TStep steps[] = {
      {{}, {{"a@x", true}}, {}},                              // connected, not invited
      {{{"a@x", true}}, {}, {"L 0 invited"}},                 // invited
      {{{"a@x", true}}, {{"a@x", true}}, {"L 0 connected"}},  // and joined
      {{{"b@x", true}}, {{"a@x", true}}, {"L 0 disconnected", "L 1 invited"}},
      {{{"b@x", true}}, {{"a@x", true}}, {}},  // nothing new
  };
  for (const TStep& step : steps) {
    heard.clear();
    t.Session->Invited = step.Invited;
    t.Session->Connected = step.Connected;
    t.Session->Changed();
    EXPECT_EQ(heard, step.Heard);
  }
  // The session is told to invite and remove the room's login, never the
  // local user's own login nor an index out of the list.
  t.Rooms->Invite(0, [] {});
  t.Rooms->Remove(5, [] {});
  t.Rooms->Invite(2, nullptr);
  t.Rooms->Remove(2, nullptr);
  // Another connected meeting replaces the session, and leaving drops it:
  // each time the rooms are withdrawn through the old session, which is
  // then finalized; the states stay.
  const Ptr<TScriptedSession> first = t.Session;
  t.Connect(8);
  EXPECT_EQ(first->Calls, (TLines{"Invite a@x waiting", "Remove a@x", "Remove b@x", "Finalize"}));
  EXPECT_EQ(t.Made, (std::vector<int64_t>{kMeetingId, 8}));
  const Ptr<TScriptedSession> second = t.Session;
  t.Leave();
  EXPECT_EQ(second->Calls, (TLines{"Remove a@x", "Remove b@x", "Remove Me@X", "Finalize"}));
  EXPECT_EQ(t.Rooms->Session(), nullptr);
  EXPECT_EQ(t.Rooms->GetState(0), S::disconnected);
  EXPECT_EQ(t.Rooms->GetState(1), S::invited);
  t.Rooms->Invite(0, nullptr);
  EXPECT_EQ(second->Calls.size(), 4u);
}

// The same rules for both listener lists: an entry at most once, moved when
// added again, a freed entry kept in place and skipped.
TEST(PassiveRemoteRooms, BothListenerListsFollowOneRule) {
  struct TList {
    const char* Name;
    std::function<void(int32_t, const std::string&)> Insert;  // index -1: Add
    std::function<void(int32_t)> Free;
    std::function<void(const std::string&)> Remove;
    std::function<void()> Notify;
  };
  TLines heard;
  std::map<std::string, Ptr<IQ3XMeetingSessionListener>> sessionListeners;
  std::map<std::string, Ptr<IQ3XPassiveRemoteRoomListener>> roomListeners;
  for (const char* n : {"A", "B", "C"}) {
    sessionListeners[n] = MakeAs<IQ3XMeetingSessionListener, TSessionListener>(n, heard);
    roomListeners[n] = MakeAs<IQ3XPassiveRemoteRoomListener, TRoomListener>(n, heard);
  }
  auto session = Make<TQ3XMeetingSession>(nullptr, 1);
  TRoomsOverScript t({"a@x"});
  t.Connect(1);
  bool invited = false;
  const TList lists[] = {
      {"session",
       [&](int32_t i, const std::string& n) {
         if (i < 0)
           session->AddListener(sessionListeners[n]);
         else
           session->InsertListener(i, sessionListeners[n]);
       },
       [&](int32_t i) { session->FreeListener(i); },
       [&](const std::string& n) { session->RemoveListener(sessionListeners[n]); },
       [&] { session->UserDisconnected(5); }},
      {"rooms",
       [&](int32_t i, const std::string& n) {
         if (i < 0)
           t.Rooms->AddListener(roomListeners[n]);
         else
           t.Rooms->InsertListener(i, roomListeners[n]);
       },
       [&](int32_t i) { t.Rooms->FreeListener(i); },
       [&](const std::string& n) { t.Rooms->RemoveListener(roomListeners[n]); },
       [&] {
         invited = !invited;
         t.Session->Invited =
             invited ? std::map<std::string, bool>{{"a@x", true}} : std::map<std::string, bool>{};
         t.Session->Changed();
       }},
  };
  struct TCase {
    const char* What;
    std::function<void(const TList&)> Do;
    TLines Order;  // who hears, in order
  };
  const TCase cases[] = {
      {"added twice is heard once",
       [](const TList& l) {
         l.Insert(-1, "A");
         l.Insert(-1, "A");
       },
       {"A"}},
      {"added again moves to the end",
       [](const TList& l) {
         l.Insert(-1, "B");
         l.Insert(-1, "C");
         l.Insert(-1, "A");
       },
       {"B", "C", "A"}},
      {"inserted at an index", [](const TList& l) { l.Insert(1, "A"); }, {"B", "A", "C"}},
      {"a freed entry is skipped and keeps its place",
       [](const TList& l) {
         l.Free(0);
         l.Insert(1, "B");
       },
       {"B", "A", "C"}},
      {"removed",
       [](const TList& l) {
         l.Remove("A");
         l.Remove("A");
       },
       {"B", "C"}},
  };
  for (const TList& list : lists) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(list.Name) + ": " + c.What);
      c.Do(list);
      heard.clear();
      list.Notify();
      TLines who;
      for (const std::string& line : heard) who.push_back(line.substr(0, 1));
      EXPECT_EQ(who, c.Order);
    }
  }
  FinalizeIntf(session);
}

// A configured room that joins loses audio and video sending and becomes
// a passive room, its other rights kept; other attendees, and the local
// user configured as a room, are left alone.
TEST(PassiveRemoteRooms, AJoiningRoomBecomesPassive) {
  TRoomsOverScript t({"room@x", "me@x"});
  t.Connect(1);
  t.Session->MyLogin = "me@x";
  const auto attendee = [](const char* ALogin) {
    return MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(
        9, "N", ALogin, TQ3XInMeetingRights{crCanShare, crCanSendAudio, crCanSendVideo, crCanChat}, false);
  };
  for (const char* login : {"ROOM@x", "bo@x", "ME@x"})
    t.Rooms->OnConnected(Ptr<IQ3XMeetingSession>(t.Session), attendee(login));
  const uint8_t expected = TQ3XInMeetingRights{crCanShare, crCanChat, crPassiveRemoteRoom}.Bits;
  EXPECT_EQ(t.Session->Calls, TLines{"SetRights ROOM@x " + std::to_string(expected)});
}

// Logins compare with A to Z folded only; without a meeting record nobody
// is invited, and nobody moderates.
TEST(MeetingSessionLogins, ConnectedIgnoresOnlyAsciiLetterCase) {
  auto rights = Make<test::TAttendeesRightsManager>();
  for (const char* login : {"Elodie@Example.test", "\xC3\x89mile@example.test"})
    rights->Attendees.push_back(
        MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(4, "N", login, TQ3XInMeetingRights{}, false));
  auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  context->AddContextObject(cCtxConnectedUserList, IInterfacePtr(Ptr<IQ3XInMeetingRightsManager>(rights)));
  auto session = Make<TQ3XMeetingSession>(context, 1);
  const std::pair<const char*, bool> cases[] = {
      {"elodie@example.TEST", true},        {"\xC3\x89MILE@EXAMPLE.TEST", true},
      {"\xC3\xA9mile@example.test", false},  // the accented letter in another case
      {"elodie@example.test ", false},      {"", false},
  };
  for (const auto& [login, connected] : cases) {
    SCOPED_TRACE(login);
    EXPECT_EQ(session->IsConnected(login), connected);
    EXPECT_FALSE(session->IsInvited(login));
  }
  EXPECT_FALSE(session->CanModerate());
  EXPECT_EQ(session->GetMyLogin(), "");
  TLines heard;
  session->AddListener(MakeAs<IQ3XMeetingSessionListener, TSessionListener>("L", heard));
  session->Invite("elodie@example.test", [] { ADD_FAILURE() << "no wait"; });
  session->Remove("elodie@example.test", [] { ADD_FAILURE() << "no wait"; });
  EXPECT_TRUE(heard.empty());
  FinalizeIntf(session);
}

// ---------------------------------------------------------------------------
// Live: the meeting server and the management server on loopback.

// The management server's side as the session reaches it: the meeting
// service factory, real SOAP clients on a pool of their own.
class TComMgr : public test::TComMgrStub {
 public:
  explicit TComMgr(Ptr<IQ3XThreadPool> APool)
      : FMeetings(
            MakeAs<IQ3XAsyncServiceFactory, meeting_edition_fakes::TWebServices<
                                                TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl>>(
                std::move(APool))) {}

 protected:
  Ptr<IQ3XAsyncServiceFactory> Factory(const std::string& AGetter) override {
    return AGetter == "GetAsyncMeetingServiceFactory" ? FMeetings : nullptr;
  }

 private:
  Ptr<IQ3XAsyncServiceFactory> FMeetings;
};

// One participant's client stack, joined under its login.
struct TParticipant {
  TParticipant(const std::string& AHost, std::string ALogin) : Host(AHost), Login(std::move(ALogin)) {
    test::AddTcpMeetingContextObjects(Ptr<IQ3XApplicationContext>(Context), Bus);
    Communicator =
        Make<TQ3XClientCommunicatorFactory>(Ptr<IQ3XApplicationContext>(Context))->CreateCommunicator();
    Communicator->SetOnConnected([this](TObject*) { Connected = true; });
  }
  ~TParticipant() { Leave(); }
  bool Join() {
    TQ3XServer server;
    server.SetAddress(Host);
    server.SetTCPPort(80);
    server.SetLogin(Login);
    server.SetPassword("pw");
    Communicator->Connect(Login.substr(0, Login.find('@')), server, "room@" + Host, false);
    // Joined once the list holds the participant's own entry.
    return WaitPumping(
        [&] {
          const Ptr<IQ3XInMeetingRightsManager> rights = Connected ? Rights() : nullptr;
          return rights && rights->GetMyAttendee();
        },
        20000);
  }
  void Leave() {
    if (Communicator) FinalizeIntf(Communicator);
    Communicator.reset();
  }
  int32_t Site() { return Context->LocalSessionID(); }
  Ptr<IQ3XInMeetingRightsManager> Rights() {
    return Query<IQ3XInMeetingRightsManager>(Context->GetContextObjectIntf(cCtxConnectedUserList));
  }

  std::string Host, Login;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<IQ3XClientCommunicator> Communicator;
  bool Connected = false;
};

// A record of the meeting with its attendees and organizers.
std::string RecordXml(const TLines& AAttendees, const TLines& AOrganizers = {}) {
  std::string xml = "<creatorEmail>ann@example.test</creatorEmail><duration>60</duration><meetingId>" +
                    std::to_string(kMeetingId) +
                    "</meetingId><startDate>2026-07-01T10:00:00Z</startDate><subject>Board</subject>";
  for (const std::string& o : AOrganizers) xml += "<organizersEmails>" + o + "</organizersEmails>";
  xml += "<attendees>";
  for (const std::string& a : AAttendees)
    xml += "<MeetingUserInfos><email>" + a + "</email><userId>3</userId></MeetingUserInfos>";
  return xml + "</attendees><uniqueId>u1</uniqueId>";
}

// "ann" moderates; "bo" and the room send audio, video and chat.
// Holds a pool thread until the gate opens.
struct TGateTask : TInterfacedObject, IQ3XThreadPoolTask {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  explicit TGateTask(std::shared_future<void> AGate) : Gate(std::move(AGate)) {}
  void Execute() override { Gate.wait(); }
  std::shared_future<void> Gate;
};

struct MeetingSessionLive : ::testing::Test {
  void Open(const std::string& AHost) {
    Host = AHost;
    InitializeTCPNetworkClientUnit();
    Server->SetLogin("ann@example.test", TLoginEntry{"pw", 0, 0x3F});
    Server->SetLogin("bo@example.test", TLoginEntry{"pw", 0, 0x1C});
    Server->SetLogin(kRoom, TLoginEntry{"pw", 0, 0x1C});
    for (int attempt = 0; attempt < 50 && !FrontEnd; ++attempt) {
      try {
        FrontEnd = std::make_unique<TMeetingServerTcpFrontEnd>(Server, AHost, 80);
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    ASSERT_TRUE(FrontEnd) << AHost << ":80 cannot be bound";
    Infos = test::SignInSoapTestUser(Soap.Url("/meet/"));
    // A participant joining after the first list shows a toast.
    SetVisualNotification(Ptr<IQ3XVisualNotification>(Toasts));
  }
  void TearDown() override {
    SetVisualNotification(nullptr);
    for (const auto& s : Sessions) FinalizeIntf(s);
    Sessions.clear();
    People.clear();
    if (FrontEnd) FrontEnd->Stop();
    // The pool's last calls may be waiting on an answer the fixture holds:
    // they end with the fixture instead of running out their delay.
    Soap.Stop();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }
  Ptr<test::TRecordingToasts> Toasts = Make<test::TRecordingToasts>();
  TParticipant& Join(const std::string& ALogin) {
    People.push_back(std::make_unique<TParticipant>(Host, ALogin));
    EXPECT_TRUE(People.back()->Join()) << ALogin;
    return *People.back();
  }
  // Publishes the management server's side in the participant's context.
  void Publish(TParticipant& AWho) {
    AWho.Context->AddContextObject(cCtxQMDSComMgr, IInterfacePtr(MakeAs<IQ3XQMDSComMgr, TComMgr>(Pool)));
    AWho.Context->AddContextObject(cCtxConnectInfos, IInterfacePtr(Infos));
  }
  Ptr<TQ3XMeetingSession> NewSession(TParticipant& AWho, TLines& AHeard) {
    Publish(AWho);
    auto s = Make<TQ3XMeetingSession>(Ptr<IQ3XApplicationContext>(AWho.Context), kMeetingId);
    s->AddListener(MakeAs<IQ3XMeetingSessionListener, TSessionListener>("L", AHeard));
    Sessions.push_back(s);
    return s;
  }
  void ServeRecord(const std::string& AXml, int ADelayMs = 0) {
    test::THttpAnswer answer = test::SoapAnswer("getMeetingFullInfos", AXml);
    answer.DelayMs = ADelayMs;
    test::RouteSoap(Soap, "MeetingService", "getMeetingFullInfos", {answer});
  }
  bool Until(const std::function<bool()>& ADone) { return WaitPumping(ADone, 20000); }
  std::vector<test::TSoapRequestView> Requests(const std::string& AOperation) {
    std::vector<test::TSoapRequestView> r;
    for (const test::THttpRecordedRequest& q : Soap.Requests())
      if (test::TSoapRequestView v = test::ParseSoapRequest(q.Body); v.Operation == AOperation)
        r.push_back(v);
    return r;
  }
  std::vector<std::string> Bodies(const std::string& AOperation) {
    std::vector<std::string> r;
    for (const test::THttpRecordedRequest& q : Soap.Requests())
      if (test::ParseSoapRequest(q.Body).Operation == AOperation) r.push_back(q.Body);
    return r;
  }
  bool ServerHeard(const std::string& AText) {
    for (const std::string& call : Server->Calls())
      if (call.find(AText) != std::string::npos) return true;
    return false;
  }
  // Passes of the main loop for a wait, each a little apart.
  TProcessMessagesCallback Pump(int& ACount) {
    return [&ACount] {
      ++ACount;
      ProcessMainThreadQueue();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
  }

  std::string Host;
  std::shared_ptr<TMeetingServer> Server = std::make_shared<TMeetingServer>();
  std::unique_ptr<TMeetingServerTcpFrontEnd> FrontEnd;
  test::THttpFixture Soap;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "MeetingSessionTest");
  std::vector<std::unique_ptr<TParticipant>> People;
  std::vector<Ptr<TQ3XMeetingSession>> Sessions;
};

TEST_F(MeetingSessionLive, AModeratorInvitesOnceFromTheAddressAloneOthersSendNothing) {
  Open("127.0.0.243");
  ServeRecord(RecordXml({"old@example.test"}), 400);
  test::RouteSoap(Soap, "MeetingService", "updateMeeting", {test::SoapAnswer("updateMeeting", "")});
  TParticipant& ann = Join("ann@example.test");
  TParticipant& bo = Join("bo@example.test");
  if (HasFailure()) return;
  ASSERT_TRUE(Until([&] { return ann.Rights()->GetAttendeeList().size() == 2; }));
  TLines annHeard, boHeard;
  const Ptr<TQ3XMeetingSession> annSession = NewSession(ann, annHeard);
  const Ptr<TQ3XMeetingSession> boSession = NewSession(bo, boHeard);
  EXPECT_EQ(annSession->GetMyLogin(), "ann@example.test");
  EXPECT_TRUE(annSession->CanModerate());
  EXPECT_FALSE(boSession->CanModerate());
  EXPECT_TRUE(annSession->IsConnected("BO@example.TEST"));
  int32_t id = -1;
  EXPECT_TRUE(annSession->IsConnected("bo@example.test", id));
  EXPECT_EQ(id, bo.Site());
  EXPECT_FALSE(annSession->IsConnected("bo@example.test ", id));
  EXPECT_EQ(id, 0);

  // Before the record arrived nothing is sent, nobody is told.
  annSession->Invite(kRoom, [] { ADD_FAILURE() << "no wait"; });
  EXPECT_FALSE(annSession->IsInvited("old@example.test"));
  ASSERT_TRUE(Until(
      [&] { return annSession->IsInvited("OLD@example.test") && boSession->IsInvited("old@example.test"); }));
  // The record was asked for under the whole id.
  for (const test::TSoapRequestView& q : Requests("getMeetingFullInfos"))
    EXPECT_EQ(q.Arg("arg0"), "4294967297");
  EXPECT_EQ(annHeard, (TLines{"L started", "L changed"}));

  struct TNoOp {
    const char* What;
    Ptr<TQ3XMeetingSession> By;
    std::string Login;
  };
  for (const TNoOp& c : {TNoOp{"by a non-moderator", boSession, kRoom},
                         TNoOp{"already invited", annSession, "Old@Example.test"}}) {
    SCOPED_TRACE(c.What);
    annHeard.clear();
    boHeard.clear();
    c.By->Invite(c.Login, [] { ADD_FAILURE() << "no wait"; });
    EXPECT_TRUE(annHeard.empty());
    EXPECT_TRUE(boHeard.empty());
  }
  EXPECT_TRUE(Requests("updateMeeting").empty());

  int passes = 0;
  annSession->Invite(kRoom, Pump(passes));
  EXPECT_TRUE(annSession->IsInvited(kRoom));
  EXPECT_EQ(annHeard, TLines{"L changed"});
  ASSERT_TRUE(Until([&] { return annSession->OperationCancelled() == 0 && annHeard.size() == 2; }));
  const std::vector<std::string> updates = Bodies("updateMeeting");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_NE(updates[0].find("<meetingId>4294967297</meetingId>"), std::string::npos) << updates[0];
  EXPECT_NE(
      updates[0].find("<attendeesEmails><string>old@example.test</string><string>room1@example.test</string>"
                      "</attendeesEmails>"),
      std::string::npos)
      << updates[0];
  // The new attendee is a registered user named from the address alone.
  const Ptr<IQ3XInterfaceList> attendees = annSession->MeetingInfos()->GetAttendees();
  const IQ3XUserInfosPtr added = Query<IQ3XUserInfos>(attendees->Get(attendees->GetCount() - 1));
  ASSERT_TRUE(added);
  const IQ3XUserInfosPtr fromAddress =
      TQ3XUserInfosUtil().CreateUserInfos(EQ3XUserType::REGISTERED, kRoom, "", "");
  EXPECT_EQ(added->GetUserType(), EQ3XUserType::REGISTERED);
  EXPECT_EQ(added->GetEmail(), kRoom);
  EXPECT_EQ(added->GetFirstName() + "|" + added->GetLastName(),
            fromAddress->GetFirstName() + "|" + fromAddress->GetLastName());
}

TEST_F(MeetingSessionLive, RemovePutsOutTheConnectedAndUpdatesOnlyForTheInvited) {
  test::TSimulatedTime sim;
  Open("127.0.0.244");
  ServeRecord(
      RecordXml({"ann@example.test", "away@example.test"}, {"AWAY@example.test", "ann@example.test"}));
  test::RouteSoap(Soap, "MeetingService", "updateMeeting", {test::SoapAnswer("updateMeeting", "")});
  TParticipant& ann = Join("ann@example.test");
  TParticipant& room = Join(kRoom);
  if (HasFailure()) return;
  ASSERT_TRUE(Until([&] { return ann.Rights()->GetAttendeeList().size() == 2; }));
  TLines heard;
  const Ptr<TQ3XMeetingSession> session = NewSession(ann, heard);
  ASSERT_TRUE(Until([&] { return session->IsInvited("away@example.test"); }));

  // Connected, not invited: the warning now, the forced disconnection
  // 2000 ms later, no update.
  const std::string a = std::to_string(ann.Site()), r = std::to_string(room.Site());
  heard.clear();
  session->Remove(kRoom, nullptr);
  EXPECT_EQ(heard, TLines{"L changed"});
  ASSERT_TRUE(Server->WaitForCall(a + " 0.121 ImminentDisconnection(" + r + ")", 20000));
  sim->Advance(1999);
  RunMainContextUntilIdle();
  EXPECT_FALSE(ServerHeard("ForceUserDisconnection"));
  sim->Advance(1);
  ASSERT_TRUE(Server->WaitForCall(a + " 0.121 ForceUserDisconnection(" + a + ", " + r + ")", 20000));
  ASSERT_TRUE(Until([&] { return !session->IsConnected(kRoom); }));
  EXPECT_TRUE(Requests("updateMeeting").empty());

  // Invited, not connected: only the update, without the attendee and
  // without the organizer whose address differs in case.
  const size_t calls = Server->Calls().size();
  session->Remove("away@example.test", nullptr);
  ASSERT_TRUE(Until([&] { return Requests("updateMeeting").size() == 1; }));
  const std::string body = Bodies("updateMeeting")[0];
  EXPECT_NE(body.find("<attendeesEmails><string>ann@example.test</string></attendeesEmails>"),
            std::string::npos)
      << body;
  EXPECT_EQ(body.find("AWAY@example.test"), std::string::npos) << body;
  EXPECT_NE(body.find("ann@example.test</string></organizersEmails>"), std::string::npos) << body;
  EXPECT_FALSE(session->IsInvited("away@example.test"));
  for (size_t i = calls; i < Server->Calls().size(); ++i)
    EXPECT_EQ(Server->Calls()[i].find("Disconnection"), std::string::npos) << Server->Calls()[i];
}

// The record lists an address three times: after the first is removed the
// address is still invited, and the wait runs on until the server's failed
// answer.
TEST_F(MeetingSessionLive, AFailedUpdateEndsTheWaitAndAFinalizedSessionEndsItToo) {
  Open("127.0.0.245");
  ServeRecord(RecordXml({"twice@example.test", "twice@example.test", "twice@example.test"}));
  test::THttpAnswer fault = test::SoapFault("Meeting store unavailable", "MeetingException");
  fault.DelayMs = 300;
  test::RouteSoap(Soap, "MeetingService", "updateMeeting", {fault});
  TParticipant& ann = Join("ann@example.test");
  if (HasFailure()) return;
  TLines heard;
  const Ptr<TQ3XMeetingSession> session = NewSession(ann, heard);
  ASSERT_TRUE(Until([&] { return session->IsInvited("twice@example.test"); }));

  int passes = 0;
  session->Remove("twice@example.test", Pump(passes));
  EXPECT_EQ(session->OperationCancelled(), 1) << "the wait ended before the answer";
  EXPECT_GT(passes, 0);
  EXPECT_TRUE(session->IsInvited("twice@example.test"));
  EXPECT_EQ(Requests("updateMeeting").size(), 1u);
  // The failure was followed by a change; the record is kept.
  EXPECT_EQ(heard, (TLines{"L started", "L changed", "L changed", "L changed"}));

  // A wait whose session is finalized meanwhile ends at once.
  passes = 0;
  session->Remove("twice@example.test", [&] {
    ++passes;
    FinalizeIntf(session);
  });
  EXPECT_EQ(passes, 1);
  EXPECT_TRUE(session->IsFinalized());
}

// The rooms follow a real meeting: the session made for the connected
// meeting withdraws the rooms at its start, a room invited then joining is
// invited then connected and made passive on the server, and leaving
// withdraws it again through the session.
// The withdrawal on leaving is queued while the pool's threads are busy, so
// that the session is finalized before the update is sent: it must still go.
TEST_F(MeetingSessionLive, RoomsFollowTheMeetingFromStartToEnd) {
  Open("127.0.0.246");
  ServeRecord(RecordXml({"ann@example.test", kRoom}));
  test::RouteSoap(Soap, "MeetingService", "updateMeeting", {test::SoapAnswer("updateMeeting", "")});
  TParticipant& ann = Join("ann@example.test");
  if (HasFailure()) return;
  Publish(ann);
  auto connection = Make<TQ3XMeetingConnectionServicePlaceholder>();
  ann.Context->AddContextObject(cCtxMeetingConnectionService,
                                IInterfacePtr(Ptr<IQ3XMeetingConnectionService>(connection)));
  auto rooms = Make<TQ3XPassiveRemoteRoom>(Ptr<IQ3XApplicationContext>(ann.Context),
                                           std::vector<std::string>{kRoom, "ANN@example.test"},
                                           std::vector<std::string>{"Hall", "Self"});
  TLines heard;
  rooms->AddListener(MakeAs<IQ3XPassiveRemoteRoomListener, TRoomListener>("L", heard));
  connection->SetCurrentMeeting(true, kMeetingId);
  connection->SetConnectionState(false, true);
  connection->NotifyObservers();
  EXPECT_EQ(rooms->Session(), nullptr);
  connection->SetConnectionState(true, false);
  connection->NotifyObservers();
  ASSERT_NE(rooms->Session(), nullptr);
  EXPECT_EQ(rooms->Session()->GetMeetingId(), kMeetingId);
  EXPECT_TRUE(rooms->CanModerate());
  EXPECT_TRUE(rooms->IsAvailable(0));
  EXPECT_FALSE(rooms->IsAvailable(1));

  // The start withdraws the room the record held; the local user, though
  // configured as a room, is neither put out nor withdrawn, and shows as
  // connected.
  ASSERT_TRUE(Until([&] { return Requests("updateMeeting").size() == 1; }));
  EXPECT_EQ(Bodies("updateMeeting")[0].find(kRoom), std::string::npos);
  EXPECT_NE(Bodies("updateMeeting")[0].find("<string>ann@example.test</string>"), std::string::npos);
  EXPECT_FALSE(ServerHeard("Disconnection"));
  EXPECT_EQ(heard, TLines{"L 1 connected"});
  EXPECT_EQ(rooms->GetState(0), S::disconnected);
  heard.clear();

  int passes = 0;
  rooms->Invite(0, Pump(passes));
  EXPECT_EQ(heard, TLines{"L 0 invited"});
  ASSERT_TRUE(Until([&] { return Requests("updateMeeting").size() == 2; }));
  EXPECT_NE(Bodies("updateMeeting")[1].find(kRoom), std::string::npos);

  TParticipant& room = Join(kRoom);
  if (HasFailure()) return;
  ASSERT_TRUE(Until([&] { return rooms->GetState(0) == S::connected; }));
  EXPECT_EQ(heard, (TLines{"L 0 invited", "L 0 connected"}));
  // Audio and video sending go, the passive-room right comes: 0x1C to 0x30.
  const std::string give = std::to_string(ann.Site()) + " 0.121 GiveRights(" + std::to_string(ann.Site()) +
                           ", " + std::to_string(room.Site()) + ", 48)";
  ASSERT_TRUE(Server->WaitForCall(give, 20000));
  ASSERT_TRUE(Until([&] {
    for (const Ptr<IQ3XAttendee>& a : ann.Rights()->GetAttendeeList())
      if (a->GetLogin() == kRoom) return a->GetRights().Bits == 0x30;
    return false;
  }));

  // Leaving: the room is withdrawn through the session, which is then
  // dropped; the state stays as it was.
  const size_t updates = Requests("updateMeeting").size();
  const size_t before = heard.size();
  std::promise<void> open;
  const std::shared_future<void> gate = open.get_future().share();
  for (int i = 0; i < 2; ++i) Pool->QueueTask(MakeAs<IQ3XThreadPoolTask, TGateTask>(gate));
  connection->SetConnectionState(false, false);
  connection->NotifyObservers();
  EXPECT_EQ(rooms->Session(), nullptr);
  open.set_value();
  ASSERT_TRUE(Until([&] { return Requests("updateMeeting").size() == updates + 1; }));
  EXPECT_EQ(Bodies("updateMeeting").back().find(kRoom), std::string::npos);
  EXPECT_EQ(rooms->GetState(0), S::connected);
  EXPECT_EQ(heard.size(), before);
  FinalizeIntf(rooms);
}

// What the tray's Exit asks for: every room removed while the user
// interface keeps running. Two invited rooms are connected and the
// management server keeps its answers past every limit; each removal
// waits at most about two seconds for its room to leave, and the record's
// update is not waited for.
TEST_F(MeetingSessionLive, RemoveAllIsBoundedWhenTheServerDoesNotAnswer) {
  Open("127.0.0.247");
  ServeRecord(RecordXml({"ann@example.test"}));
  test::THttpAnswer late = test::SoapAnswer("updateMeeting", "");
  late.DelayMs = 5200;
  test::RouteSoap(Soap, "MeetingService", "updateMeeting", {late});
  TParticipant& ann = Join("ann@example.test");
  TParticipant& room1 = Join(kRoom);
  TParticipant& room2 = Join("bo@example.test");
  if (HasFailure()) return;
  ASSERT_TRUE(Until([&] { return ann.Rights()->GetAttendeeList().size() == 3; }));
  TLines heard;
  const Ptr<TQ3XMeetingSession> session = NewSession(ann, heard);
  ASSERT_TRUE(Until([&] { return session->IsInvited("ann@example.test"); }));
  // The rooms hold this session as the running meeting's; its record came
  // already, so nothing is withdrawn at the start.
  auto context = Make<TQ3XApplicationContext>();
  auto connection = Make<TQ3XMeetingConnectionServicePlaceholder>();
  context->AddContextObject(cCtxMeetingConnectionService,
                            IInterfacePtr(Ptr<IQ3XMeetingConnectionService>(connection)));
  auto rooms = Make<TQ3XPassiveRemoteRoom>(
      Ptr<IQ3XApplicationContext>(context), std::vector<std::string>{kRoom, "bo@example.test"},
      std::vector<std::string>{},
      [&](const Ptr<IQ3XApplicationContext>&, int64_t) { return Ptr<IQ3XMeetingSession>(session); });
  connection->SetConnectionState(true, false);
  connection->NotifyObservers();
  ASSERT_NE(rooms->Session(), nullptr);
  rooms->Invite(0, nullptr);
  rooms->Invite(1, nullptr);
  EXPECT_EQ(rooms->GetState(0), S::connected);
  EXPECT_EQ(rooms->GetState(1), S::connected);

  int passes = 0;
  const auto start = std::chrono::steady_clock::now();
  rooms->RemoveAll(Pump(passes));
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_LT(spent, std::chrono::seconds(12));
  EXPECT_GT(passes, 0);
  EXPECT_FALSE(session->IsInvited(kRoom));
  EXPECT_FALSE(session->IsInvited("bo@example.test"));
  for (TParticipant* p : {&room1, &room2})
    EXPECT_TRUE(ServerHeard(std::to_string(ann.Site()) + " 0.121 ImminentDisconnection(" +
                            std::to_string(p->Site()) + ")"));
  FinalizeIntf(rooms);
  context->Clear();
}

}  // namespace q3x::meeting_session_test
