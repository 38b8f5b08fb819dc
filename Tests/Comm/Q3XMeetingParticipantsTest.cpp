// The meeting server's user manager and communication manager: client
// stacks logged in to the loopback meeting server over TCP on the loopback
// address, and what their listeners hear as participants arrive, ask, get
// rights, leave, go silent and move between communication groups; then the
// fixture's two objects on their own, with the rights and groups that
// sequences of arrivals, departures and requests leave behind.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <sstream>

#include "Comm/Q3XMeetingClientHarness.h"
#include "Common/Q3XCommunicationManager.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTcpClient.h"
#include "Packages/Comm/Q3XRemotableObject.h"

namespace q3x::meeting_participants_test {

using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTcpClient;
using meetingserver::TMeetingServerTcpFrontEnd;
using test::TMeetingClient;

// Every call a listener takes, as one line.
class TRecorder {
 public:
  // Remote calls and the waiting test may be on different threads, so the list is touched only
  // under the lock and Lines hands out a copy.
  void Note(std::string ALine) {
    std::lock_guard g(FLock);
    FLines.push_back(std::move(ALine));
  }
  std::vector<std::string> Lines() {
    std::lock_guard g(FLock);
    return FLines;
  }
  size_t Count() { return Lines().size(); }

 private:
  std::mutex FLock;
  std::vector<std::string> FLines;
};

// Gives id, nickname and rights as two hex digits, so session 9 with nickname "Ann 9" and rights
// 0x1C reads "9 Ann 9 1C". The buffer holds the two digits and the terminating zero.
std::string UserText(const Ptr<IQ3XCommUser>& AUser) {
  if (!AUser) return "none";
  char rights[3];
  snprintf(rights, sizeof rights, "%02X", AUser->GetRights().Bits);
  return std::to_string(AUser->GetSessionID()) + " " + AUser->GetNickName() + " " + rights;
}

class TUserListener : public TQ3XRemotableObject, public IQ3XCommUserManagerListener, public TRecorder {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommUserManagerListener)
  void UserChanged(TRemoteArg<Ptr<IQ3XCommUser>> AUser) override { Note("UserChanged " + UserText(AUser)); }
  void NewUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser) override { Note("NewUser " + UserText(AUser)); }
  void DisconnectedUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser) override {
    Note("DisconnectedUser " + UserText(AUser));
  }
  void AskedRightByUser(TRemoteArg<Ptr<IQ3XCommUser>> AUser, TQ3XInMeetingRight ARight) override {
    Note("AskedRightByUser " + UserText(AUser) + " " + InMeetingRightName(ARight));
  }
  void ImminentDisconnection() override { Note("ImminentDisconnection"); }
};

// The kind and the groups as sent (the rebuilt list's own empty group 0,
// in front, left out).
class TCommListener : public TQ3XRemotableObject, public IQ3XCommunicationListener, public TRecorder {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommunicationListener)
  void CommunicationChanged(TQ3XMeetingKind AKind, TRemoteArg<Ptr<IQ3XGroupList>> AGroups) override {
    std::string line = std::to_string(int(AKind));
    // Starting at index 1 skips the rebuilt list's own group. With kind 1, an empty group 0 and a
    // group 1 of sessions 5 and 7, the line is "1 0: 1:5,7". A null list leaves just the kind.
    for (int32_t i = 1; AGroups && i < AGroups->Count(); ++i) {
      const Ptr<IQ3XGroup> g = AGroups->GetGroupByIndex(i);
      line += " " + std::to_string(g->GetGroupId()) + ":";
      for (int32_t m = 0; m < g->Count(); ++m)
        line += (m ? "," : "") + std::to_string(g->GetSessionByIndex(m));
    }
    Note(line);
  }
};

struct MeetingParticipants : ::testing::Test {
  void SetUp() override {
    // Bit 0 is moderation and bit 1 is sharing, as the 03 after a grant of crCanModerate and
    // crCanShare shows further down. So ann, with 3F, can moderate and share, while bo and cy,
    // with 1C, can do neither but can chat.
    server->SetLogin("ann", {"pw", 0, 0x3F});
    server->SetLogin("bo", {"pw", 0, 0x1C});
    server->SetLogin("cy", {"pw", 0, 0x1C});
  }
  void TearDown() override {
    // Clients go before the front end they are connected to; one that a test has already stopped
    // returns at once.
    for (auto& c : clients) c->Stop();
    front.Stop();
  }
  Ptr<TMeetingClient> Join(int32_t ASite, const std::string& ANickname, const std::string& ALogin) {
    // The id is set just before the connection that is to take it. As LogIn waits for the answer,
    // joins never overlap, and the order of the Join calls is the arrival order.
    server->SetNextSessionId(ASite);
    auto c = Make<TMeetingClient>(server, "abc@h", MakeAs<IQ3XNetworkClient, TMeetingServerTcpClient>(),
                                  front.Address());
    c->Nickname = ANickname;
    // The client is stored before it logs in, so TearDown stops it even when the login fails.
    clients.push_back(c);
    EXPECT_TRUE(c->LogIn(ALogin)) << "site " << ASite;
    return c;
  }
  // Returns as soon as the registration has been sent. The listener's first lines come later, so
  // callers wait for them with WaitCount before comparing.
  Ptr<TUserListener> Listen(TMeetingClient& AClient) {
    auto l = Make<TUserListener>();
    AClient.framework->GetCommUserManager()->RegisterListener(Ptr<IQ3XCommUserManagerListener>(l));
    return l;
  }
  Ptr<IQ3XCommunicationManager> CommManager(TMeetingClient& AClient) {
    // Site 0 in the address is the server's side, so calls on this proxy go out through the
    // client's own connection.
    return As<IQ3XCommunicationManager>(AClient.framework->GetProxyClientFactory()->CreateProxyClient(
        IQ3XCommunicationManager::IID, MakeCommAddress(0, cCommunicationManagerObjId), mpHigh));
  }
  // More lines than asked for also end the wait, which is why the tests compare the lines or their
  // count afterwards.
  static bool WaitCount(TRecorder& AListener, size_t ACount) {
    return WaitPumping([&] { return AListener.Count() >= ACount; }, 20000);
  }
  std::shared_ptr<TMeetingServer> server = std::make_shared<TMeetingServer>();
  // Port 0 lets the system choose a free port, and Address() tells the clients which one it was.
  // The front end is built from server, so server has to be declared before it.
  TMeetingServerTcpFrontEnd front{server, "127.0.0.1", 0};
  std::vector<Ptr<TMeetingClient>> clients;
};

using TLines = std::vector<std::string>;

TEST_F(MeetingParticipants, EveryListenerLearnsTheTableInArrivalOrderOnceAndHearsAsks) {
  // The declarators are initialized from left to right, so the sessions arrive as 5, 3, 9. The
  // order is not numeric on purpose of the comparison below: a table sorted by id would differ.
  Ptr<TMeetingClient> a = Join(5, "Ann", "ann"), b = Join(3, "Bo", "bo"), c = Join(9, "Ann", "cy");
  EXPECT_EQ(server->Participants(), (TLines{"5 Ann", "3 Bo", "9 Ann 9"})) << "a second Ann gets its id";
  Ptr<TUserListener> la = Listen(*a), lb = Listen(*b), lc = Listen(*c);
  const TLines table = {"NewUser 5 Ann 3F", "NewUser 3 Bo 1C", "NewUser 9 Ann 9 1C"};
  for (TUserListener* l : {la.get(), lb.get(), lc.get()}) {
    ASSERT_TRUE(WaitCount(*l, 3));
    EXPECT_EQ(l->Lines(), table);
  }
  // A second registration replays nothing; an ask for a held right is
  // refused; an ask from a foreign source too; then C asks to share.
  a->framework->GetCommUserManager()->RegisterListener(Ptr<IQ3XCommUserManagerListener>(la));
  // Session 9 holds 1C, which includes chat, so this is the ask for a right already held.
  c->framework->GetCommUserManager()->AskRight(9, crCanChat);
  b->framework->GetCommUserManager()->AskRight(9, crCanShare);
  // A refused ask tells the listeners nothing, so the server's call log is the evidence that it
  // was handled. The wait matters because B and C use separate connections, which give no order
  // between B's ask and C's next one. The text reads: from site 3, to object 0.121, with source 9.
  ASSERT_TRUE(server->WaitForCall("3 0.121 AskRight(9, 1)", 20000));
  c->framework->GetCommUserManager()->AskRight(9, crCanShare);
  for (TUserListener* l : {la.get(), lb.get(), lc.get()}) {
    ASSERT_TRUE(WaitCount(*l, 4));
    TLines want = table;
    // The table and this single line are expected exactly, so a replay or a notification from a
    // refused ask that arrived before it would show up here.
    want.push_back("AskedRightByUser 9 Ann 9 1C crCanShare");
    EXPECT_EQ(l->Lines(), want);
  }
}

TEST_F(MeetingParticipants, OnlyAModeratorsOwnGiveRightsReachesAllAndRightsComeBackWithoutModeration) {
  Ptr<TMeetingClient> a = Join(5, "Ann", "ann"), b = Join(3, "Bo", "bo"), c = Join(9, "Cy", "cy");
  Ptr<TUserListener> la = Listen(*a), lb = Listen(*b), lc = Listen(*c);
  for (TUserListener* l : {la.get(), lb.get(), lc.get()}) ASSERT_TRUE(WaitCount(*l, 3));
  auto rights = [](TQ3XInMeetingRights R) {
    return Ptr<IQ3XInMeetingRights>(Make<TQ3XInMeetingRightsObj>(R));
  };
  // B is no moderator; B naming A as source is not B's own id.
  b->framework->GetCommUserManager()->GiveRights(3, 9, rights({crCanShare}));
  b->framework->GetCommUserManager()->GiveRights(5, 9, rights({crCanShare}));
  // B's two calls travel over one connection in order, so once the second is logged the first has
  // been handled too. The last argument, 2, is crCanShare as a bit set.
  ASSERT_TRUE(server->WaitForCall("3 0.121 GiveRights(5, 9, 2)", 20000));
  a->framework->GetCommUserManager()->GiveRights(5, 9, rights({crCanModerate, crCanShare}));
  for (TUserListener* l : {la.get(), lb.get(), lc.get()}) {
    ASSERT_TRUE(WaitCount(*l, 4));
    // A grant replaces the rights instead of adding to them: 1C becomes 03, not 1F.
    EXPECT_EQ(l->Lines().back(), "UserChanged 9 Cy 03");
    EXPECT_EQ(l->Count(), 4u) << "the refused calls told nobody";
  }
  // Only C's client hears that it is about to be put out.
  b->framework->GetCommUserManager()->ImminentDisconnection(9);
  // B is no moderator and its call still gets through, unlike its GiveRights. C has its three
  // table lines, the rights change and now this one.
  ASSERT_TRUE(WaitCount(*lc, 5));
  EXPECT_EQ(lc->Lines().back(), "ImminentDisconnection");

  // C leaves and comes back with its login: its rights without moderation.
  c->Stop();
  for (TUserListener* l : {la.get(), lb.get()}) {
    // The fifth line for A and B is the departure, so the warning meant for C has not been counted
    // among theirs.
    ASSERT_TRUE(WaitCount(*l, 5));
    EXPECT_EQ(l->Lines().back(), "DisconnectedUser 9 Cy 03");
  }
  // The new session has another id but the same login, and that login brings back the remembered
  // 03. Its moderation bit is dropped and the login's own 1C has none to give, which leaves 02.
  Ptr<TMeetingClient> again = Join(11, "Cy", "cy");
  for (TUserListener* l : {la.get(), lb.get()}) {
    ASSERT_TRUE(WaitCount(*l, 6));
    EXPECT_EQ(l->Lines().back(), "NewUser 11 Cy 02");
  }
  // A moderator puts B out: B leaves the table and the others hear it.
  a->framework->GetCommUserManager()->ForceUserDisconnection(5, 3);
  // A counts seven lines by now: three for the table, then a rights change, C's departure, C's
  // return and B's removal.
  ASSERT_TRUE(WaitCount(*la, 7));
  EXPECT_EQ(la->Lines().back(), "DisconnectedUser 3 Bo 1C");
  EXPECT_EQ(server->Participants(), (TLines{"5 Ann", "11 Cy"}));
}

TEST_F(MeetingParticipants, ASilentParticipantIsLoggedAt5000MsAndPutOutAfter7000) {
  Ptr<TMeetingClient> a = Join(5, "Ann", "ann"), b = Join(3, "Bo", "bo"), c = Join(9, "Cy", "cy");
  Ptr<TUserListener> la = Listen(*a), lb = Listen(*b);
  for (TUserListener* l : {la.get(), lb.get()}) ASSERT_TRUE(WaitCount(*l, 3));
  // Any block counts as activity; a refused ask answers nothing.
  auto speak = [&](TMeetingClient& AClient, int32_t ASite, int AMark) {
    AClient.framework->GetCommUserManager()->AskRight(ASite, crCanChat);
    ASSERT_TRUE(WaitPumping(
        [&] {
          size_t n = 0;
          // AMark is the number of asks logged for that site so far, not a number of new ones.
          // Waiting for the log entry ensures that the block has reached the server before the
          // test moves the clock again.
          for (const std::string& call : server->Calls())
            n += call.starts_with(std::to_string(ASite) + " 0.121 AskRight");
          return n >= size_t(AMark);
        },
        20000));
  };
  // C speaks at 1999 so that at 9000 its silence is 9000 - 1999 = 7001, just past the limit. B
  // speaks at 4000, which gives exactly 5000: enough for the log line, not for removal.
  server->AdvanceClock(1999);
  speak(*c, 9, 1);
  server->AdvanceClock(2001);  // 4000
  speak(*b, 3, 1);
  server->AdvanceClock(4000);  // 8000
  // Without this A would itself have been silent for 9000 at the last step and would be put out
  // with C.
  speak(*a, 5, 1);
  server->AdvanceClock(1000);  // 9000: the purge reads B at 5000, C at 7001
  // The whole text must match, so the measured milliseconds are checked along with the session.
  auto logged = [&](const std::string& AText) {
    for (const std::string& call : server->Calls())
      if (call == AText) return true;
    return false;
  };
  EXPECT_TRUE(logged("0.121 inactive 3 for 5000 ms"));
  EXPECT_TRUE(logged("0.121 inactive 9 for 7001 ms: disconnected"));
  for (TUserListener* l : {la.get(), lb.get()}) {
    ASSERT_TRUE(WaitCount(*l, 4));
    EXPECT_EQ(l->Lines().back(), "DisconnectedUser 9 Cy 1C");
  }
  EXPECT_EQ(server->Participants(), (TLines{"5 Ann", "3 Bo"}));
  // The closing travels over TCP and reaches C's callback on its own time, so it is waited for
  // instead of checked at once.
  ASSERT_TRUE(WaitPumping([&] { return c->Disconnections.load() > 0; }, 20000)) << "its connection closed";
}

TEST_F(MeetingParticipants, CommunicationStateOnRegistrationOnAskAndThroughVideoPresence) {
  // The kind is set before anyone joins. In kind 1 sessions that are in no bubble are not listed,
  // which is why group 0 stays empty until the switch at the end.
  server->SetMeetingKind(1);
  Ptr<TMeetingClient> a = Join(5, "Ann", "ann"), b = Join(7, "Bo", "bo"), c = Join(9, "Cy", "cy");
  std::vector<Ptr<TCommListener>> listeners;
  for (TMeetingClient* client : {a.get(), b.get(), c.get()}) {
    auto l = Make<TCommListener>();
    CommManager(*client)->RegisterListener(Ptr<IQ3XCommunicationListener>(l));
    // Each listener has its first state before the groups start to change, so all three begin with
    // the same "1 0:".
    ASSERT_TRUE(WaitCount(*l, 1)) << "the state at once";
    listeners.push_back(l);
  }
  Ptr<IQ3XCommunicationManager> manager = CommManager(*a);
  manager->NeedUpdate(Ptr<IQ3XCommunicationListener>(listeners[0]));
  ASSERT_TRUE(WaitCount(*listeners[0], 2));
  // All four moves are sent by A, though they concern 5, 7 and 9: the sessions moved are those in
  // the arguments, not the caller. 5 and 7 form group 1, 9 joins it through 7, 5 leaves it to 7
  // and 9, and when 7 leaves, 9 would be alone, so the group disappears.
  manager->EnterInComm(5, 7);
  manager->EnterInComm(9, 7);
  manager->OutOfAllComm(5);
  manager->OutOfAllComm(7);
  const TLines sequence = {"1 0:", "1 0: 1:5,7", "1 0: 1:5,7,9", "1 0: 1:7,9", "1 0:"};
  for (size_t i = 0; i < listeners.size(); ++i) {
    SCOPED_TRACE(i);
    TLines want = sequence;
    // Listener 0 asked with NeedUpdate while nothing had changed, so it has the empty state twice.
    if (i == 0) want.insert(want.begin(), "1 0:");
    ASSERT_TRUE(WaitCount(*listeners[i], want.size()));
    EXPECT_EQ(listeners[i]->Lines(), want) << "NeedUpdate reached the asker only";
  }
  // A switch to the standard kind puts everybody in group 0.
  manager->SwitchMeetingKind(cMkStandard);
  // Five lines came from the registration and the four moves, and the switch is the sixth.
  ASSERT_TRUE(WaitCount(*listeners[2], 6));
  EXPECT_EQ(listeners[2]->Lines().back(), "0 0:5,7,9");
}

}  // namespace q3x::meeting_participants_test

namespace q3x::meeting_server_comm_manager_test {

using namespace meetingserver;

// Discards outgoing calls, log lines and closings, so the user and communication managers run
// without clients or sockets and the tests read their state directly.
struct TQuietHost : TMeetingObjectHost {
  void CallObject(TAddr, TAddr, const TWire&) override {}
  void NoteLine(std::string) override {}
  void CloseConnection(int32_t) override {}
};

// Steps, separated by ";": "J5:1C" a session joins with its rights, "L5"
// it leaves, "K1" a kind switch, "E5 7" EnterInComm, "O5" OutOfAllComm.
void RunSteps(TUserManager& AUsers, TCommManager& AComm, const std::string& ASteps) {
  std::stringstream steps(ASteps);
  std::string step;
  while (std::getline(steps, step, ';')) {
    while (!step.empty() && step[0] == ' ') step.erase(0, 1);
    const char op = step[0];
    // The rest of the step after its letter, so "E5 7" leaves "5 7" and a becomes 5. A step must
    // not be empty: substr(1) of an empty string throws std::out_of_range.
    std::stringstream args(step.substr(1));
    int32_t a = 0, b = 0;
    char colon = 0;
    std::string rights;
    args >> a;
    // Encodes the call as a client would. The method number is read off first, so that Serve finds
    // the reader at the first argument. The calling session is always 5, whichever session the
    // step is about.
    auto serve = [&](const TWire& AContent, int32_t AMethod) {
      TCallReader reader(AContent);
      int32_t method = 0;
      reader.Method(method);
      AComm.Serve(5, reader, AMethod);
    };
    if (op == 'J') {
      args >> colon >> rights;
      // For "J5:1C" this is session 5 as "u5" with login "l5" and rights 0x1C. The user manager
      // learns of the session before the communication manager, which works on the same users;
      // departures keep that order too.
      AUsers.Arrive(a, "u" + std::to_string(a), "l" + std::to_string(a), FromHex(rights)[0], 0);
      AComm.UserConnected(a);
    } else if (op == 'L') {
      AUsers.Depart(a);
      AComm.UserDisconnected(a);
    } else if (op == 'K') {
      serve(TCallWriter(5).Byte(uint8_t(a)).Bytes(), 5);
    } else if (op == 'E') {
      args >> b;
      serve(TCallWriter(6).Int32(a).Int32(b).Bytes(), 6);
    } else if (op == 'O') {
      serve(TCallWriter(7).Int32(a).Bytes(), 7);
    }
  }
}

TEST(MeetingServerCommManager, GroupsAndRightsAfterEachSequence) {
  struct TCase {
    const char* Name;
    uint8_t Kind;
    std::string Steps, Groups, Rights;
  };
  // Three sessions without moderation. In the video presence cases they start in no group, so "E5
  // 7" opens group 1 with both.
  const std::string three = "J5:1C; J7:1C; J9:1C";
  // Two rules explain the less obvious group texts. Whoever enters is appended: in a standard
  // meeting "E5 7" takes 5 out of 5,7,9 and puts it back last, giving 7,9,5. Ids are not reused:
  // with bubbles 1 (5,6) and 2 (7,8), moving 5 to 7 leaves 6 alone, bubble 1 is dropped and
  // "2:7,8,5" remains; likewise the first bubble after a trip to standard and back is number 2.
  const TCase cases[] = {
      {"a bubble from two sessions in none", cKindVideoPresence, three + "; E5 7", "0: 1:5,7", ""},
      {"a third joins the bubble of the second", cKindVideoPresence, three + "; E5 7; E9 7", "0: 1:5,7,9",
       ""},
      {"leaving keeps a bubble of two", cKindVideoPresence, three + "; E5 7; E9 7; O5", "0: 1:7,9", ""},
      {"a bubble of one is dropped", cKindVideoPresence, three + "; E5 7; E9 7; O5; O7", "0:", ""},
      {"one in none joins the other's group", cKindVideoPresence, "J5:1C; J7:1C; J8:1C; E7 8; E5 7",
       "0: 1:7,8,5", ""},
      {"leaving a bubble of two drops it", cKindVideoPresence, "J5:1C; J6:1C; J7:1C; J8:1C; E5 6; E7 8; E5 7",
       "0: 2:7,8,5", ""},
      {"entering with one's own bubble partner dissolves it", cKindVideoPresence, three + "; E5 7; E5 7",
       "0:", ""},
      {"in a standard meeting everybody stays in group 0", cKindStandard, three + "; E5 7", "0:7,9,5", ""},
      {"to standard and back; ids go on", cKindVideoPresence, three + "; E5 7; K0; K1; E7 9", "0: 2:7,9", ""},
      {"to standard puts everybody in group 0", cKindVideoPresence, three + "; E5 7; K0", "0:5,7,9",
       "5:1C 7:1C 9:1C"},
      {"a leave takes the session out", cKindStandard, three + "; L7", "0:5,9", ""},
      {"a webinar gives non-moderators nothing", cKindWebinar, "J5:3F; J7:1C", "0:5,7", "5:3F 7:00"},
      {"a switch to webinar keeps the passive room, a later join not", cKindStandard,
       "J5:3F; J7:3C; K2; J9:3C", "0:5,7,9", "5:3F 7:20 9:00"},
      {"a switch resets rights to audio, video and chat", cKindWebinar, "J5:3F; J7:02; K1",
       "0:", "5:3F 7:1C"},
      {"a switch to the same kind changes nothing", cKindStandard, "J5:3F; J7:02; K0", "0:5,7", "5:3F 7:02"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuietHost host;
    TUserManager users(host);
    TCommManager comm(host, users);
    // The kind is set before the joins because it decides what a joining session gets: in a
    // webinar 1C becomes 00, while 3F with moderation stays.
    comm.SetKind(c.Kind);
    RunSteps(users, comm, c.Steps);
    EXPECT_EQ(comm.GroupsText(), c.Groups);
    // An empty Rights means that the case is about groups only. Where rights are given, a kind
    // switch leaves moderators as they are and resets the others: K1 turns 02 into 1C, and K2
    // reduces the room's 3C to 20, while a 3C that joins after K2 gets 00.
    if (c.Rights.empty()) continue;
    std::string rights;
    // These are the ids the cases use, in ascending order; those not present are skipped, giving
    // texts such as "5:3F 7:20 9:00".
    for (int32_t s : {5, 6, 7, 8, 9}) {
      if (!users.Exists(s)) continue;
      rights += (rights.empty() ? "" : " ") + std::to_string(s) + ":" + Hex({users.GetRights(s)});
    }
    EXPECT_EQ(rights, c.Rights);
  }
}

TEST(MeetingServerUserManager, RightsAcrossDeparturesAndArrivals) {
  struct TCase {
    const char* Name;
    std::function<void(TUserManager&)> Steps;
    std::string Table;
    uint8_t Rights;  // of the last session in the table
  };
  const TCase cases[] = {
      {"rights come back by login, moderation from the new arrival",
       [](TUserManager& u) {
         u.Arrive(5, "Ann", "ann", 0x1C, 0);
         u.GiveRights(5, 0x03);
         u.Depart(5);
         // The remembered 03 loses bit 0, and the arrival's 1C has bit 0 clear, so 02 results.
         u.Arrive(6, "Ann", "ann", 0x1C, 0);
       },
       "6 Ann", 0x02},
      {"an empty login is a key like any other",
       [](TUserManager& u) {
         u.Arrive(5, "Ann", "", 0x1C, 0);
         u.GiveRights(5, 0x02);
         u.Depart(5);
         // The remembered 02 is kept and bit 0 comes from the arriving 01, which makes 03. The
         // nickname plays no part, since the entry is found by the login.
         u.Arrive(6, "Bo", "", 0x01, 0);
       },
       "6 Bo", 0x03},
      {"the remembered entry is used once",
       [](TUserManager& u) {
         u.Arrive(5, "Ann", "ann", 0x1C, 0);
         u.GiveRights(5, 0x02);
         u.Depart(5);
         u.Arrive(6, "Ann", "ann", 0x1C, 0);
         // Session 6 has used up the entry for "ann", so 7 starts with the 1C it arrives with. It
         // also gets its id added to the nickname, because 6 is still there as Ann.
         u.Arrive(7, "Ann", "ann", 0x1C, 0);
       },
       "6 Ann|7 Ann 7", 0x1C},
      {"a passive room's rights are not remembered",
       [](TUserManager& u) {
         u.Arrive(5, "Room", "room", 0x3C, 0);
         u.GiveRights(5, 0x22);
         u.Depart(5);
         // With the entry kept this would have been 22; the room gets its arriving 3C instead.
         u.Arrive(6, "Room", "room", 0x3C, 0);
       },
       "6 Room", 0x3C},
      {"a known session arriving again changes nothing",
       [](TUserManager& u) {
         u.Arrive(5, "Ann", "ann", 0x1C, 0);
         // The id alone decides that the session is known: neither the new nickname and login nor
         // the higher rights are taken over.
         u.Arrive(5, "Bo", "bo", 0x3F, 0);
       },
       "5 Ann", 0x1C},
      {"nicknames compare with letter case",
       [](TUserManager& u) {
         u.Arrive(5, "Ann", "a", 0x1C, 0);
         u.Arrive(6, "ann", "b", 0x1C, 0);
         u.Arrive(7, "Ann", "c", 0x1C, 0);
       },
       "5 Ann|6 ann|7 Ann 7", 0x1C},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuietHost host;
    TUserManager users(host);
    c.Steps(users);
    std::string table;
    for (const std::string& row : users.Table()) table += (table.empty() ? "" : "|") + row;
    EXPECT_EQ(table, c.Table);
    // Without a separator the table is a single row and is taken whole; otherwise the part after
    // the last one is used.
    const std::string last = table.substr(table.rfind('|') == std::string::npos ? 0 : table.rfind('|') + 1);
    // std::stoi stops at the first character that is not a digit, so "7 Ann 7" gives 7. It throws
    // when there is no number at all, so each case has to leave at least one session in the table.
    EXPECT_EQ(users.GetRights(std::stoi(last)), c.Rights);
  }
}

}  // namespace q3x::meeting_server_comm_manager_test
