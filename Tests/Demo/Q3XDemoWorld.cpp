/*
 * Plays the organisation behind the demo client: it keeps users, contacts, meetings,
 * conversations, workspaces and an activity feed in memory and answers the client's SOAP and JSON
 * requests from them. TDemoWorld::Answer takes a recorded request, lets ParseCall tell SOAP from
 * JSON and passes it to AnswerSoap or AnswerJson, or returns false for the requests it leaves to
 * the HTTP fixture. Both read and change the same lists in TImpl, so the public methods take one
 * lock around them. Changes queue event names in Push, and reactions meant for later wait in
 * Scheduled. TakePushEvents runs what has come due and hands the events out, so the world moves on
 * by itself only as often as that method is called.
 */
#include "Demo/Q3XDemoWorld.h"

#include "Demo/Q3XDemoText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string_view>

#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "WebServices/Q3XConversationSoapTypes.h"
#include "WebServices/Q3XMeetingSoapTypes.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XUserSoapTypes.h"
#include "WebServices/RESTCommon.h"

namespace q3x::demo {

namespace {

using test::THttpAnswer;
using test::THttpRecordedRequest;
using json = nlohmann::json;

// The JSON base begins with the SOAP base, so a test for the SOAP base alone also matches JSON
// paths; ParseCall has to rule those out itself.
constexpr std::string_view kSoapBase = "/meet/services/";
constexpr std::string_view kJsonBase = "/meet/services/json";
// One minute as a fraction of a day, the unit the model's times are counted in. Durations are kept
// in minutes and multiplied by this before they are added to a start time.
constexpr double kMinute = 1.0 / 1440.0;

// The model's clock: days as TDateTime counts them, on the local clock.
double NowDays() { return Now().Value; }
// The start of the next quarter hour from now plus ADays days and AHours hours.
double Slot(double ADays, double AHours) {
  // A quarter hour is 15/1440 = 1/96 of a day, and days are whole at midnight, so rounding up to a
  // multiple of it lands on the clock's quarters. At 10:07 the base is 10:15, Slot(0, 2) is 12:15
  // and Slot(0, -0.5) is 9:45; at exactly 10:15 the base stays 10:15.
  const double quarter = 15 * kMinute;
  return std::ceil(NowDays() / quarter) * quarter + ADays + AHours / 24.0;
}

// A null ABody gives an empty body rather than the text "null"; AnswerJson relies on this for
// changes that have nothing to return. The reason phrase only tells 200 from the rest.
THttpAnswer Json(int AStatus, const json& ABody) {
  return THttpAnswer(AStatus, AStatus == 200 ? "OK" : "Error", {{"Content-Type", "application/json"}},
                     ABody.is_null() ? std::string() : ABody.dump());
}

json Date(double ADays) { return TDateTimeConv::ToJSON(TDateTime{ADays}); }

// A fresh token of 32 hexadecimal digits.
std::string RandomToken() {
  // Each draw is a 32-bit number printed as exactly eight digits, so four draws give 32. The zero
  // padding matters: without it a small number such as 0x2a would shorten the token. The buffer's
  // ninth byte is for the terminating zero.
  std::random_device random;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", unsigned(random()));
    token += part;
  }
  return token;
}

// The guests' requests the world keeps at most.
constexpr size_t kMaxGuestRequests = 1000;

// One record as an element named AName. AnswerSoap appends such elements one after another to
// build a list; Content, below, is for answers that return a single record.
template <class R>
std::string Item(std::string_view AName, const R& ARecord) {
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteValue(w, AName, ARecord);
  return out;
}

// The record's fields without an element name of their own, for operations whose return value is
// the record itself.
template <class R>
std::string Content(const R& ARecord) {
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteRecordContent(w, ARecord);
  return out;
}

template <class T>
std::string Scalar(const T& AValue) {
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteScalar(w, "v", AValue);
  // "<v>…</v>": the text alone.
  return out.substr(3, out.size() - 7);
}

// The argument elements of a SOAP request's operation, parsed.
struct TSoapCall {
  // Service is the path after the SOAP base, so "/meet/services/VersionService" gives
  // "VersionService"; Operation is the name of the first element in the Body. Node is the call's
  // own copy, and the pointers Arg returns point into it, so they hold as long as the call does.
  std::string Service, Operation;
  soap::TSoapNode Node;
  const soap::TSoapNode* Arg(std::string_view AName) const { return Node.Child(AName); }
  std::string Text(std::string_view AName) const {
    const soap::TSoapNode* n = Arg(AName);
    return n ? n->Text : std::string();
  }
  // A missing, empty or non-numeric argument reads as 0. No meeting or conversation has the id 0,
  // so a lookup with it finds nothing, and the history's page size takes 0 as "use the default".
  int64_t Number(std::string_view AName) const {
    try {
      return std::stoll(Text(AName));
    } catch (const std::exception&) {
      return 0;
    }
  }
};

// Gives no call for what is not a SOAP request to this server: another method, a path outside the
// SOAP base, a JSON path, XML that does not parse, or a Body without an operation. Answer then
// goes on to test the path as JSON.
std::optional<TSoapCall> ParseCall(const THttpRecordedRequest& R) {
  const std::string path = R.Target.substr(0, R.Target.find('?'));
  if (R.Method != "POST" || !path.starts_with(kSoapBase) || path.starts_with(kJsonBase)) return std::nullopt;
  TSoapCall call;
  call.Service = path.substr(kSoapBase.size());
  try {
    const soap::TSoapNode root = soap::ParseXml(R.Body);
    const soap::TSoapNode* body = root.Child("Body");
    if (!body || body->Children.empty()) return std::nullopt;
    // Copied out of the tree, because root ends with this block while the call is returned to the
    // caller.
    call.Node = body->Children.front();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  call.Operation = call.Node.Name;
  return call;
}

// The e-mail address is the key: contacts, attendees, members and senders name people by it, and
// User compares it exactly, upper and lower case included.
struct TUser {
  std::string Email, First, Last;
  UserOnlineStatusType Status = UserOnlineStatusType::ONLINE;
  std::string Name() const { return First + " " + Last; }
};

// A meeting is known by two keys: the number Id, used by most SOAP operations, and the text Uid,
// used by the JSON paths and connectToMeeting. Start is in days and Duration in minutes. Started
// and Past are separate flags that no meeting here has both set; with neither, it counts as
// scheduled.
struct TMeeting {
  int64_t Id = 0;
  std::string Uid, Subject, Creator;
  double Start = 0;
  int32_t Duration = 30;
  std::vector<std::string> Attendees;
  std::string Recurrence;
  bool Call = false, AudioOnly = false, Started = false, Past = false;
  MeetingType Type = MeetingType::OPENED;
  MeetingMode Mode = MeetingMode::MEETING;
  int64_t Recordings = 0;
};

// Text is kept plain; the Base64 form exists only in the SOAP messages, made by MessageRecord and
// undone by sendMessage. Date is in days.
struct TMessage {
  int64_t Id = 0;
  std::string Sender;
  double Date = 0;
  std::string Text;
};

// An empty Name together with two members marks a private conversation, which is how
// getPrivateConversationAndMessages finds it. Messages are appended as they come, so the last one
// is the newest.
struct TConversation {
  int64_t Id = 0;
  std::string Name, Creator;
  std::vector<std::string> Members;
  std::vector<TMessage> Messages;
};

// A workspace's discussion is a conversation of its own.
struct TWorkspace {
  // The discussion and the meeting are linked by id, not by pointer, because Conversations and
  // Meetings grow and shrink and their elements move. The meeting may be deleted while the
  // workspace stays; readers then answer without one.
  std::string Uid, Name, Topic, Creator;
  std::vector<std::string> Members;
  int64_t ConversationId = 0;
  int64_t MeetingId = 0;
};

// Entity names what the entry is about: a meeting's uid, a person's e-mail address or a message's
// id as text. It is the key for deleting entries and for finding the one to push. Read is 0 while
// the entry is unread.
struct TActivity {
  std::string Uid, Entity;
  std::string Type;  // MEETING, CONTACT, MESSAGE, RECORDING, TRANSCRIPTION
  double Created = 0;
  double Read = 0;
  json Data;
};

}  // namespace

// TImpl's own methods take no lock: they expect the caller to hold Lock, which is not recursive. A
// scheduled action must therefore work on TImpl directly, since calling a public method of
// TDemoWorld from it would lock a second time on the same thread.
struct TDemoWorld::TImpl {
  TDemoWorldOptions Options;
  mutable std::mutex Lock;
  // Positions count, not only the first one: Tick changes the person at 2, Suggestions names those
  // at 1 and 9, and user ids are made from the position. New accounts are appended at the end,
  // which keeps these fixed.
  std::vector<TUser> Users;  // the signed-in user first
  std::vector<std::string> Contacts;
  std::vector<std::string> Pending;  // requests to the user
  std::vector<TMeeting> Meetings;
  std::vector<TConversation> Conversations;
  std::vector<TWorkspace> Workspaces;
  std::vector<TActivity> Activities;
  // Events waiting for the next TakePushEvents: bare names such as "UPDATE_CONTACTS", or
  // "UPDATE_ACTIVITY" with the entry's JSON behind it.
  std::vector<std::string> Push;
  std::map<std::string, std::string> AppSettings;
  // The credentials of the accounts signed up here, by e-mail address.
  std::map<std::string, std::string> SignedUp;
  // The guests' requests to join, by request id: the meeting's uid.
  std::map<std::string, std::string> GuestRequests;
  // One counter for new meetings, messages, conversations, activities and guests' requests, raised
  // before use, so the first number given is 901. It starts above the fixed ids of Populate's
  // meetings (101 to 106) and conversations (201 to 205).
  int64_t NextId = 900;
  // What the world does by itself: at a time (days), an action run with
  // the lock held.
  std::vector<std::pair<double, std::function<void()>>> Scheduled;
  // When the colleague's state changes next, in days; 0 means Tick has not run yet.
  double NextPresenceChange = 0;

  // Only queues the action; it runs in the first Tick at or after its time, so a delay of 4
  // seconds means "at the first poll once 4 seconds have passed". An action should capture ids and
  // copies, not pointers into the lists, which may have changed by then.
  void After(double ASeconds, std::function<void()> AAction) {
    Scheduled.emplace_back(NowDays() + ASeconds / 86400.0, std::move(AAction));
  }
  // Runs what is due: the scheduled actions and, now and then, a colleague
  // whose online state changes.
  void Tick();
  void PushActivity(const TActivity& A);
  json ActivityJson(const TActivity& A) const;

  // The pointer leads into Users and holds until an account is added. Null for an unknown address,
  // which callers must expect: attendees and members can be addresses the client typed.
  const TUser* User(const std::string& AEmail) const {
    for (const TUser& u : Users)
      if (u.Email == AEmail) return &u;
    return nullptr;
  }
  // An unknown person is shown by the address, so a name is there for outside attendees too.
  std::string NameOf(const std::string& AEmail) const {
    const TUser* u = User(AEmail);
    return u ? u->Name() : AEmail;
  }
  // A linear search; the result points into Meetings and is void once a meeting is added or
  // removed.
  TMeeting* Meeting(int64_t AId) {
    for (TMeeting& m : Meetings)
      if (m.Id == AId) return &m;
    return nullptr;
  }
  TMeeting* MeetingByUid(const std::string& AUid) {
    for (TMeeting& m : Meetings)
      if (m.Uid == AUid) return &m;
    return nullptr;
  }
  // The meeting a guest joins by ID and PIN: the started one.
  const TMeeting* GuestMeeting() const {
    // The first in list order wins. Populate puts the stand-up at the front, so a call made later,
    // which also counts as started, does not take its place. Null when the world was given no
    // meeting server and nothing is started.
    for (const TMeeting& m : Meetings)
      if (m.Started && !m.Past) return &m;
    return nullptr;
  }
  TConversation* Conversation(int64_t AId) {
    for (TConversation& c : Conversations)
      if (c.Id == AId) return &c;
    return nullptr;
  }
  TWorkspace* Workspace(const std::string& AUid) {
    for (TWorkspace& w : Workspaces)
      if (w.Uid == AUid) return &w;
    return nullptr;
  }

  void Populate();
  void AddActivity(const std::string& AType, const std::string& AEntity, double ACreated, json AData);
  json ActivityUser(const std::string& AEmail) const {
    return {{"email", AEmail}, {"fullName", NameOf(AEmail)}};
  }
  // The data of a feed entry about a meeting; AKind says what happened to it, such as INVITATION,
  // UPDATE or END. Entries that report an end add their status and end date themselves.
  json MeetingActivity(const TMeeting& M, const char* AKind) const;

  // SOAP records.
  TUserInfos UserRecord(const TUser& U) const;
  ContactInfos ContactRecord(const TUser& U) const;
  MeetingListingInfos ListingRecord(const TMeeting& M) const;
  MeetingFullInfos FullRecord(const TMeeting& M) const;
  MessageInfos MessageRecord(const TConversation& C, const TMessage& M) const;

  bool AnswerSoap(const TSoapCall& C, THttpAnswer& A);
  bool AnswerJson(const std::string& AMethod, const std::string& APath, const std::string& AQuery,
                  const std::string& ABody, THttpAnswer& A);
  json WorkspaceJson(const TWorkspace& W) const;
  json MemberJson(const TWorkspace& W, const std::string& AEmail) const;
  json WorkspaceMeetingJson(const TWorkspace& W, const TMeeting& M) const;
  json MeetingJson(const TMeeting& M) const;
  json ContactJson(const TUser& U) const;
};

// The order matters: users come first because contacts, meetings and conversations take their
// addresses, and the feed comes last because its entries are made from the users and meetings.
// Times are relative to now, so the world looks current whenever it is started.
void TDemoWorld::TImpl::Populate() {
  const TDemoWorldOptions& o = Options;
  Users = {{o.Login, o.FirstName, o.LastName, UserOnlineStatusType::ONLINE},
           {"alice.martin@vexlo.invalid", "Alice", "Martin", UserOnlineStatusType::ONLINE},
           {"bruno.keller@vexlo.invalid", "Bruno", "Keller", UserOnlineStatusType::AWAY},
           {"chloe.nakamura@vexlo.invalid", "Chloe", "Nakamura", UserOnlineStatusType::ONLINE},
           {"david.okafor@vexlo.invalid", "David", "Okafor", UserOnlineStatusType::BUSY},
           {"elena.rossi@vexlo.invalid", "Elena", "Rossi", UserOnlineStatusType::OFFLINE},
           {"farid.haddad@vexlo.invalid", "Farid", "Haddad", UserOnlineStatusType::ONLINE},
           {"greta.lind@vexlo.invalid", "Greta", "Lind", UserOnlineStatusType::AWAY},
           {"hugo.silva@vexlo.invalid", "Hugo", "Silva", UserOnlineStatusType::OFFLINE},
           {"ines.duarte@vexlo.invalid", "Ines", "Duarte", UserOnlineStatusType::ONLINE},
           {"jonas.berg@vexlo.invalid", "Jonas", "Berg", UserOnlineStatusType::ONLINE},
           {"kim.park@vexlo.invalid", "Kim", "Park", UserOnlineStatusType::BUSY}};
  // Users 1 to 8 are contacts and user 9 has a request waiting. Users 10 and 11 are neither, which
  // leaves two known people whom requestContact can add.
  for (size_t i = 1; i <= 8; ++i) Contacts.push_back(Users[i].Email);
  Pending = {Users[9].Email};
  const std::string me = o.Login;
  // References into Users, good only while that list does not grow; nothing further down in this
  // method adds a user.
  const std::string& alice = Users[1].Email;
  const std::string& bruno = Users[2].Email;
  const std::string& chloe = Users[3].Email;
  const std::string& david = Users[4].Email;
  // Meetings: one started now (the one to join), one later today, one
  // tomorrow, a weekly one, and two past ones (one recorded).
  const auto meeting = [](int64_t AId, const char* AUid, const char* ASubject, const std::string& ACreator,
                          double AStart, int32_t ADuration, std::vector<std::string> AAttendees) {
    TMeeting m;
    m.Id = AId;
    m.Uid = AUid;
    m.Subject = ASubject;
    m.Creator = ACreator;
    m.Start = AStart;
    m.Duration = ADuration;
    m.Attendees = std::move(AAttendees);
    return m;
  };
  // The stand-up begins half an hour before the next quarter and lasts 45 minutes, so it is under
  // way whenever the world is made. At 10:07 it runs from 9:45 to 10:30; it always has at least 15
  // minutes left at that moment.
  Meetings = {
      meeting(101, "demo-standup", "Morning stand-up", alice, Slot(0, -0.5), 45, {me, alice, bruno, chloe}),
      meeting(102, "demo-design", "Design review", me, Slot(0, 2), 60, {me, chloe, david}),
      meeting(103, "demo-planning", "Quarterly planning", bruno, Slot(1, 1), 90, {me, alice, bruno, david}),
      meeting(104, "demo-weekly", "Weekly team sync", me, Slot(2, 0), 30, {me, alice, bruno, chloe, david}),
      meeting(105, "demo-kickoff", "Project kick-off", chloe, Slot(-1, -3), 60, {me, chloe, alice}),
      meeting(106, "demo-retro", "Sprint retrospective", me, Slot(-3, -2), 45, {me, bruno, david})};
  // Without a meeting server there is nothing to connect to, so the stand-up is then only
  // scheduled. That also closes the guests' road, since GuestMeeting finds no started meeting.
  Meetings[0].Started = !o.MeetingServer.empty();
  Meetings[1].Type = MeetingType::SECURED;
  Meetings[3].Recurrence = "FREQ=WEEKLY;BYDAY=MO";
  Meetings[4].Past = Meetings[5].Past = true;
  Meetings[4].Recordings = 1;
  // The conversations without a name are the private ones. Within each, messages go from oldest to
  // newest, as the operation that lists last messages takes the one at the back.
  Conversations = {
      {201,
       "",
       alice,
       {me, alice},
       {{2011, alice, NowDays() - 40 * kMinute, "Hi Dana, are you joining the stand-up?"},
        {2012, me, NowDays() - 38 * kMinute, "Yes, in a minute."},
        {2013, alice, NowDays() - 5 * kMinute, "Great, see you there."}}},
      {202,
       "Launch team",
       bruno,
       {me, bruno, chloe, david},
       {{2021, bruno, NowDays() - 3 * 60 * kMinute, "The slides are in the workspace."},
        {2022, chloe, NowDays() - 2 * 60 * kMinute, "Thanks, I'll review them today."}}},
      {203, "", david, {me, david}, {{2031, david, NowDays() - 1.2, "Can we move our call to Thursday?"}}},
  };
  Conversations.push_back({204,
                           "Product launch",
                           bruno,
                           {me, bruno, chloe, david},
                           {{3011, bruno, NowDays() - 60 * kMinute, "Welcome to the launch workspace."},
                            {3012, chloe, NowDays() - 30 * kMinute, "The press kit draft is ready."}}});
  Conversations.push_back({205,
                           "Design guild",
                           chloe,
                           {me, chloe, alice},
                           {{3021, chloe, NowDays() - 2, "New icons are up for review."}}});
  // The last two values of each are the ids of its conversation and its meeting: "ws-launch" uses
  // conversation 204 and meeting 103. They must match the ids given above, or the workspace shows
  // no discussion or meeting.
  Workspaces = {
      {"ws-launch",
       "Product launch",
       "Everything about the spring launch",
       bruno,
       {me, bruno, chloe, david},
       204,
       103},
      {"ws-design",
       "Design guild",
       "Sketches, reviews and the design system",
       chloe,
       {me, chloe, alice},
       205,
       102},
  };
  AppSettings = {{"meetingDurations", "15,30,45,60,90,120"}};
  // The activity feed: one of every kind the feed shows.
  AddActivity("MEETING", "demo-design", NowDays() - 50 * kMinute, MeetingActivity(Meetings[1], "INVITATION"));
  AddActivity("MEETING", "demo-planning", NowDays() - 45 * kMinute, MeetingActivity(Meetings[2], "UPDATE"));
  // Mirrors Pending: the same person who waits there for an answer appears in the feed as the
  // sender.
  AddActivity(
      "CONTACT", Users[9].Email, NowDays() - 30 * kMinute,
      {{"type", "REQUEST"}, {"sender", ActivityUser(Users[9].Email)}, {"recipient", ActivityUser(me)}});
  AddActivity("CONTACT", Users[8].Email, NowDays() - 3.0,
              {{"type", "REQUEST_ACCEPTED"},
               {"sender", ActivityUser(me)},
               {"recipient", ActivityUser(Users[8].Email)}});
  // The entity is the id of the message as text, as for the replies sendMessage schedules; it
  // belongs to the last message of conversation 201 and repeats its text and time.
  AddActivity("MESSAGE", "2013", NowDays() - 5 * kMinute,
              {{"type", "MESSAGE"},
               {"conversationId", 201},
               {"messageId", 2013},
               {"conversationName", ""},
               {"sender", ActivityUser(alice)},
               {"message", "Great, see you there."}});
  AddActivity("RECORDING", "demo-kickoff", NowDays() - 0.9,
              {{"type", "RECORDING"},
               {"meetingCreator", ActivityUser(chloe)},
               {"meetingSubject", "Project kick-off"},
               {"meetingLink", "https://localhost/meet/recordings/demo-kickoff"}});
  AddActivity("TRANSCRIPTION", "demo-kickoff-t", NowDays() - 0.8,
              {{"type", "TRANSCRIPTION"},
               {"meetingCreator", ActivityUser(chloe)},
               {"meetingSubject", "Project kick-off"},
               {"meetingLink", "https://localhost/meet/transcriptions/demo-kickoff"}});
  TMeeting ended = Meetings[5];
  // Built in a lambda called on the spot, because an ended meeting needs two fields more than
  // MeetingActivity gives. The end is the start plus the duration turned into days: 45 minutes are
  // 45/1440 = 0.03125.
  AddActivity("MEETING", "demo-retro", NowDays() - 2.9, [&] {
    json d = MeetingActivity(ended, "END");
    d["status"] = "SUCCESS";
    d["endDate"] = Date(ended.Start + ended.Duration * kMinute);
    return d;
  }());
}

// Called from TakePushEvents with the lock held. Actions that are due run in the order they were
// queued, not by their times, when several have come due since the last call.
void TDemoWorld::TImpl::Tick() {
  const double now = NowDays();
  // Due actions are moved out of Scheduled before the first one runs. An action that calls After
  // would grow that list, and running it inside the loop would leave the iterator invalid.
  std::vector<std::function<void()>> due;
  for (auto it = Scheduled.begin(); it != Scheduled.end();)
    if (it->first <= now) {
      due.push_back(std::move(it->second));
      it = Scheduled.erase(it);
    } else {
      ++it;
    }
  for (const std::function<void()>& action : due) action();
  // The first call only sets the time, 20 seconds ahead; later changes follow at least 30 seconds
  // apart. Missed changes are not made up for: after a long pause there is one change, not
  // several.
  if (NextPresenceChange == 0) NextPresenceChange = now + 20.0 / 86400.0;
  if (now >= NextPresenceChange) {
    NextPresenceChange = now + 30.0 / 86400.0;
    // Starts as AWAY, so the first change brings this colleague online and the next sends him away
    // again. The event makes the change known; without it the client would have no sign that its
    // contact list is out of date.
    TUser& bruno = Users[2];
    bruno.Status = bruno.Status == UserOnlineStatusType::ONLINE ? UserOnlineStatusType::AWAY
                                                                : UserOnlineStatusType::ONLINE;
    Push.push_back("UPDATE_CONTACTS");
  }
}

// An unread entry has a JSON null as its read date; turning the 0 into a date would give an old
// but real one, and the entry would look read.
json TDemoWorld::TImpl::ActivityJson(const TActivity& a) const {
  return {{"activityUID", a.Uid},
          {"entityUID", a.Entity},
          {"type", a.Type},
          {"creationDatetime", Date(a.Created)},
          {"readDatetime", a.Read != 0 ? Date(a.Read) : json(nullptr)},
          {"popupDisabled", false},
          {"data", a.Data}};
}

// Pushes the entry as it is now, the JSON on the same line as the event's name. AddActivity does
// not push by itself, so that Populate can fill the feed without sending events.
void TDemoWorld::TImpl::PushActivity(const TActivity& A) {
  Push.push_back("UPDATE_ACTIVITY " + ActivityJson(A).dump());
}

json TDemoWorld::TImpl::MeetingActivity(const TMeeting& M, const char* AKind) const {
  return {{"type", AKind},
          {"id", M.Id},
          {"uniqueId", M.Uid},
          {"call", M.Call},
          {"audioOnly", M.AudioOnly},
          {"subject", M.Subject},
          {"creator", ActivityUser(M.Creator)},
          {"nbAttendees", M.Attendees.size()},
          {"startDate", Date(M.Start)},
          {"duration", M.Duration},
          {"state", M.Past      ? "STOPPED"
                    : M.Started ? "STARTED"
                                : "SCHEDULED"}};
}

// Keeps the feed sorted from newest to oldest, which GET /activities returns as it stands and
// createMeeting relies on when it takes the entry just added from the front. The sort moves
// entries, so references into Activities do not outlive this call.
void TDemoWorld::TImpl::AddActivity(const std::string& AType, const std::string& AEntity, double ACreated,
                                    json AData) {
  TActivity a;
  a.Uid = "act-" + std::to_string(++NextId);
  a.Entity = AEntity;
  a.Type = AType;
  a.Created = ACreated;
  a.Data = std::move(AData);
  Activities.push_back(std::move(a));
  std::sort(Activities.begin(), Activities.end(),
            [](const TActivity& L, const TActivity& R) { return L.Created > R.Created; });
}

// U must be an element of Users, never a copy: the user id is 1000 plus its position, taken from
// its address. The signed-in user gets 1000 and the one at position 3 gets 1003. ContactJson makes
// the same number, so both interfaces agree.
TUserInfos TDemoWorld::TImpl::UserRecord(const TUser& U) const {
  TUserInfos r;
  r.userType.Set(EQ3XUserType::REGISTERED);
  r.email.Set(U.Email);
  r.firstName.Set(U.First);
  r.lastName.Set(U.Last);
  r.language.Set("en");
  r.timeZoneID.Set("Europe/Paris");
  r.onlineStatus.Set(U.Status);
  r.userId.Set(static_cast<int64_t>(1000 + (&U - Users.data())));
  return r;
}

ContactInfos TDemoWorld::TImpl::ContactRecord(const TUser& U) const {
  ContactInfos r;
  // Fills the part a contact shares with a user by assigning to the base class; only the source
  // fields are the contact's own.
  static_cast<TUserInfos&>(r) = UserRecord(U);
  r.source.Set(ContactInfosSource::PERSONAL);
  r.sourcePersonal.Set(true);
  return r;
}

// Also the base of FullRecord, so a field set here can show in the lists and in the full view
// alike.
MeetingListingInfos TDemoWorld::TImpl::ListingRecord(const TMeeting& M) const {
  MeetingListingInfos r;
  r.call.Set(M.Call);
  r.audioOnly.Set(M.AudioOnly);
  r.creatorEmail.Set(M.Creator);
  r.duration.Set(M.Duration);
  r.meetingId.Set(M.Id);
  r.mode.Set(M.Mode);
  r.mustSendEmails.Set(false);
  r.organizersEmails.Set({M.Creator});
  r.startDate.Set(TDateTime{M.Start});
  r.started.Set(M.Started);
  r.state.Set(M.Started ? MeetingState::STARTED : MeetingState::SCHEDULED);
  r.strictDuration.Set(false);
  r.subject.Set(M.Subject);
  r.timeZone.Set("Europe/Paris");
  r.type.Set(M.Type);
  const double end = M.Start + M.Duration * kMinute;
  // Seconds until the planned end, never below 0 once the meeting has run over. With an end at
  // 10:30 and now at 10:20 it is 600.
  r.remainingTime.Set(static_cast<int64_t>(std::max(0.0, (end - NowDays()) * 86400.0)));
  // Left unset for a meeting that is not started, as there is no server to join yet.
  if (M.Started) r.serverAddress.Set(Options.MeetingServer);
  r.uniqueId.Set(M.Uid);
  return r;
}

MeetingFullInfos TDemoWorld::TImpl::FullRecord(const TMeeting& M) const {
  MeetingFullInfos r;
  // Copies only the fields both records inherit from MeetingBaseInfos; the attendees, recurrence
  // and calendar uid are then added here.
  static_cast<MeetingBaseInfos&>(r) = static_cast<const MeetingBaseInfos&>(ListingRecord(M));
  r.attendeesEmails.Set(M.Attendees);
  r.iCalendarUid.Set(M.Uid + "@vexlo.invalid");
  r.recurrence.Set(M.Recurrence);
  std::vector<TMeetingUserInfos> attendees;
  // Attendees the world does not know get no user record, but their addresses stay in
  // attendeesEmails, so the two lists can differ in length.
  for (const std::string& e : M.Attendees)
    if (const TUser* u = User(e)) {
      TMeetingUserInfos a;
      static_cast<TUserInfos&>(a) = UserRecord(*u);
      attendees.push_back(a);
    }
  r.attendees.Set(attendees);
  r.uniqueId.Set(M.Uid);
  return r;
}

MessageInfos TDemoWorld::TImpl::MessageRecord(const TConversation& C, const TMessage& M) const {
  MessageInfos r;
  r.conversationId.Set(C.Id);
  r.conversationName.Set(C.Name);
  r.date.Set(TDateTime{M.Date});
  // Only the user's own messages count as read; the world does not keep track of what the client
  // has opened.
  r.isRead.Set(M.Sender == Options.Login);
  r.message.Set(EncodeBase64(M.Text));
  r.messageId.Set(M.Id);
  r.senderEmail.Set(M.Sender);
  r.senderName.Set(NameOf(M.Sender));
  // Everyone in the conversation but the signed-in user, so a private one is named after the other
  // person: 201 gives "Alice Martin" and 202 gives "Bruno Keller, Chloe Nakamura, David Okafor".
  std::string names;
  for (const std::string& e : C.Members)
    if (e != Options.Login) names += (names.empty() ? "" : ", ") + NameOf(e);
  r.usersName.Set(names);
  return r;
}

// Chooses by the operation's name alone; the service matters only for the log line at the end.
// Returns true on each path, faults and unknown operations included, so a request that gets here
// is never handed back to the fixture. The caller holds the lock.
bool TDemoWorld::TImpl::AnswerSoap(const TSoapCall& C, THttpAnswer& A) {
  const std::string& op = C.Operation;
  const std::string& me = Options.Login;
  const auto answer = [&](const std::string& AReturn) {
    A = test::SoapAnswer(op, AReturn);
    return true;
  };
  // Meetings.
  if (op == "getMyMeetingsToAttend") {
    // Past meetings are left to the history, and a meeting without the user among its attendees is
    // not listed; this is why createMeeting adds the user when the client did not.
    std::string items;
    for (const TMeeting& m : Meetings)
      if (!m.Past && std::find(m.Attendees.begin(), m.Attendees.end(), me) != m.Attendees.end())
        items += Item("MeetingListingInfos", ListingRecord(m));
    return answer(items);
  }
  if (op == "getMyMeetingsHistory") {
    std::vector<const TMeeting*> past;
    for (const TMeeting& m : Meetings)
      if (m.Past) past.push_back(&m);
    // arg0 is the index of the first meeting wanted and arg1 the page's size, 20 when missing or
    // not positive. The count returned is the total number of past meetings, not the page's. With
    // two past meetings, arg0 = 1 and arg1 = 5, the page holds one item and the count is 2; a
    // first index past the end gives an empty page.
    const int64_t first = std::max<int64_t>(0, C.Number("arg0"));
    const int64_t count = C.Number("arg1") > 0 ? C.Number("arg1") : 20;
    MeetingsHistoryInfos page;
    page.firstIndex.Set(static_cast<int32_t>(first));
    page.count.Set(static_cast<int32_t>(past.size()));
    std::vector<MeetingHistoryInfos> items;
    for (int64_t i = first; i < static_cast<int64_t>(past.size()) && i < first + count; ++i) {
      MeetingHistoryInfos h;
      h.countAttachments.Set(past[i]->Recordings);
      h.creatorEmail.Set(past[i]->Creator);
      h.duration.Set(past[i]->Duration);
      h.meetingId.Set(past[i]->Id);
      h.uniqueId.Set(past[i]->Uid);
      h.startDateTime.Set(TDateTime{past[i]->Start});
      h.subject.Set(past[i]->Subject);
      items.push_back(h);
    }
    page.items.Set(items);
    return answer(Content(page));
  }
  if (op == "getMeetingFullInfos") {
    const TMeeting* m = Meeting(C.Number("arg0"));
    if (!m) {
      A = test::SoapFault("Meeting not found", "MeetingNotFoundException");
      return true;
    }
    return answer(Content(FullRecord(*m)));
  }
  if (op == "getMyDefaultMeetingInfos") {
    // What the client starts its form from. Calls and meetings differ in the duration, 60 or 30
    // minutes, and in being started at once. The id 0 marks a meeting not created yet.
    const bool call = C.Text("arg0") == "true";
    MeetingEditingInfos r;
    r.call.Set(call);
    r.creatorEmail.Set(me);
    r.duration.Set(call ? 60 : 30);
    r.meetingId.Set(0);
    r.mode.Set(MeetingMode::MEETING);
    r.mustSendEmails.Set(true);
    r.organizersEmails.Set({me});
    r.startDate.Set(TDateTime{Slot(0, 0)});
    r.started.Set(call);
    r.strictDuration.Set(false);
    r.subject.Set("");
    r.timeZone.Set("Europe/Paris");
    r.type.Set(MeetingType::OPENED);
    r.attendeesEmails.Set({me});
    r.iCalendarUid.Set("");
    return answer(Content(r));
  }
  if (op == "validateMeetingInfos") return answer("25");
  if (op == "createMeeting" || op == "makeCall" || op == "updateMeeting") {
    // Creating, calling and updating share the code below. If the argument is missing or cannot be
    // read, the record keeps its initial values and the fallbacks below fill in the subject, start
    // and duration.
    MeetingEditingInfos in;
    if (const soap::TSoapNode* arg = C.Arg("arg0")) {
      try {
        in = soap::ReadRecord<MeetingEditingInfos>(*arg);
      } catch (const std::exception&) {
      }
    }
    // An update whose id is unknown, or whose meeting was deleted meanwhile, goes on as a new
    // meeting.
    TMeeting* m = op == "updateMeeting" ? Meeting(in.meetingId.Get()) : nullptr;
    TMeeting created;
    // m points to the local record until it is added to Meetings further down; comparing m with
    // its address later tells a new meeting from a changed one.
    if (!m) {
      created.Id = ++NextId;
      created.Uid = "demo-" + std::to_string(created.Id);
      created.Creator = me;
      m = &created;
    }
    m->Subject = in.subject.Get().empty() ? (op == "makeCall" ? "Call" : "New meeting") : in.subject.Get();
    m->Start = in.startDate.Value ? in.startDate.Value->Value : Slot(0, 0);
    m->Duration = in.duration.Get() > 0 ? in.duration.Get() : 30;
    m->Attendees = in.attendeesEmails.Get();
    // The user is always among the attendees and, when missing, goes to the front; otherwise the
    // new meeting would not appear in getMyMeetingsToAttend.
    if (std::find(m->Attendees.begin(), m->Attendees.end(), me) == m->Attendees.end())
      m->Attendees.insert(m->Attendees.begin(), me);
    m->Recurrence = in.recurrence.Get();
    m->Call = op == "makeCall";
    m->AudioOnly = in.audioOnly.Get();
    m->Type = in.type.Get();
    m->Mode = in.mode.Get();
    m->Started = m->Call && !Options.MeetingServer.empty();
    const int64_t id = m->Id;
    if (m->Call) {
      // The called people answer after a few seconds; a busy one declines.
      const std::vector<std::string> callees = m->Attendees;
      // Captures the id and a copy of the attendees, not m: at this point a new call still lives
      // in a local variable, and by the time this runs the list may have moved. If the call was
      // cancelled within the 4 seconds, Meeting finds nothing and nobody answers.
      After(4, [this, id, callees] {
        TMeeting* call = Meeting(id);
        if (!call) return;
        for (const std::string& e : callees) {
          const TUser* u = User(e);
          // Skips the caller and addresses the world does not know; those never answer.
          if (!u || e == Options.Login) continue;
          const bool declines = u->Status == UserOnlineStatusType::BUSY;
          json d = MeetingActivity(*call, declines ? "END" : "STOP_RINGING");
          if (declines) {
            d["status"] = "REJECTED";
            d["endDate"] = Date(NowDays());
          }
          // The entry's creator becomes the person who answers, so that the client can tell whose
          // reaction it is; MeetingActivity had put the caller there.
          d["creator"] = ActivityUser(e);
          AddActivity("MEETING", call->Uid, NowDays(), d);
          // The window of one second picks up the answers just added. The call's own INVITATION
          // entry has the same entity but is about 4 seconds old by now and is not pushed again.
          for (const TActivity& a : Activities)
            if (a.Entity == call->Uid && a.Created >= NowDays() - 1.0 / 86400.0) PushActivity(a);
        }
        Push.push_back("UPDATE_MEETINGS");
      });
    }
    if (m == &created) {
      // Copied into the list first; the feed entry is then made from the stored meeting. The
      // reference holds because nothing below adds to Meetings.
      Meetings.push_back(created);
      const TMeeting& added = Meetings.back();
      // The organiser's feed tells the meeting is scheduled (the invited
      // people's feeds tell them they are invited).
      AddActivity("MEETING", added.Uid, NowDays(), MeetingActivity(added, "INVITATION"));
      // The entry just made carries the current time, so the sorted feed has it in front.
      PushActivity(Activities.front());
      Push.push_back("UPDATE_MEETINGS");
    }
    if (op == "updateMeeting") return answer("");
    return answer(std::to_string(id));
  }
  if (op == "deleteMeeting" || op == "deleteMeetingWithoutSendingEmails" || op == "stopMeeting") {
    const int64_t id = C.Number("arg0");
    // Past meetings stay, so the history cannot be emptied this way. Stopping a meeting removes it
    // just as deleting does. An unknown id removes nothing, yet the event and the empty answer are
    // the same.
    std::erase_if(Meetings, [&](const TMeeting& m) { return m.Id == id && !m.Past; });
    Push.push_back("UPDATE_MEETINGS");
    return answer("");
  }
  if (op == "connectToMeeting") {
    // Whoever created the meeting is its organiser; an unknown uid is answered as ATTENDEE rather
    // than with a fault.
    const TMeeting* m = MeetingByUid(C.Text("arg0"));
    return answer(m && m->Creator == me ? "ORGANIZER" : "ATTENDEE");
  }
  if (op == "disconnectFromMeeting" || op == "rejectCall" || op == "startRecordingMeeting" ||
      op == "stopRecordingMeeting")
    return answer("");
  // Contacts.
  if (op == "getMyContactList" || op == "getMyPendingReceivedContact") {
    std::string items;
    for (const std::string& e : op == "getMyContactList" ? Contacts : Pending)
      if (const TUser* u = User(e)) items += Item("ContactInfos", ContactRecord(*u));
    return answer(items);
  }
  if (op == "respondToContactRequest") {
    const std::string email = C.Text("arg0");
    const bool accepted = C.Text("arg1") == "true";
    // Only a request that was still waiting can make a contact. Answering the same one twice
    // returns "false" the second time and leaves the contacts as they are; a refusal just takes
    // the request away.
    const bool was = std::erase(Pending, email) > 0;
    if (was && accepted && std::find(Contacts.begin(), Contacts.end(), email) == Contacts.end())
      Contacts.push_back(email);
    Push.push_back("UPDATE_PENDING_CONTACTS");
    Push.push_back("UPDATE_CONTACTS");
    return answer(was ? "true" : "false");
  }
  if (op == "requestContact") {
    const std::string email = C.Text("arg0");
    // The demo's people accept at once.
    const bool known = User(email) != nullptr;
    // Asking for someone who is a contact already adds no second entry but still answers "true";
    // "false" means the address belongs to nobody here.
    if (known && std::find(Contacts.begin(), Contacts.end(), email) == Contacts.end())
      Contacts.push_back(email);
    Push.push_back("UPDATE_CONTACTS");
    return answer(known ? "true" : "false");
  }
  if (op == "deleteContact") {
    std::erase(Contacts, C.Text("arg0"));
    Push.push_back("UPDATE_CONTACTS");
    return answer("");
  }
  // Users.
  if (op == "getMyUserInfos") return answer(Content(UserRecord(Users.front())));
  if (op == "getUserInfosIfExists") {
    const TUser* u = User(C.Text("arg0"));
    // An unknown address gets an empty return value, not a fault, as the operation's name asks
    // whether the user exists.
    return answer(u ? Content(UserRecord(*u)) : std::string());
  }
  if (op == "updateMyOnlineStatus" || op == "addDeviceToken" || op == "updateUser" ||
      op == "setPreferredQSV" || op == "setListPingableQSV")
    return answer("");
  if (op == "getServers") return answer("");
  if (op == "getAppSetting") {
    const auto it = AppSettings.find(C.Text("arg0"));
    // The value may be one the client set with changeAppSetting, so it is escaped before it goes
    // into the XML answer: "a<b" would otherwise break the document. An unknown key gives an empty
    // value.
    return answer(it == AppSettings.end() ? std::string() : soap::XmlEscape(it->second));
  }
  if (op == "changeAppSetting") {
    AppSettings[C.Text("arg0")] = C.Text("arg1");
    return answer("true");
  }
  // Conversations and messages.
  if (op == "getLastMessageForAllConversations") {
    // Conversations without messages are passed over; a private one opened for the first time is
    // empty, and taking the last message of an empty list is not allowed.
    std::string items;
    for (const TConversation& c : Conversations)
      if (!c.Messages.empty()) items += Item("MessageInfos", MessageRecord(c, c.Messages.back()));
    return answer(items);
  }
  if (op == "getLastMessagesByConversation") {
    std::string items;
    if (const TConversation* c = Conversation(C.Number("arg0")))
      for (const TMessage& m : c->Messages) items += Item("MessageInfos", MessageRecord(*c, m));
    return answer(items);
  }
  if (op == "sendMessage") {
    TConversation* c = Conversation(C.Number("arg0"));
    if (!c) {
      A = test::SoapFault("Conversation not found", "ConversationNotFoundException");
      return true;
    }
    std::string text;
    // Text that is not valid Base64 is taken as it was sent instead of being refused.
    if (!DecodeBase64(C.Text("arg1"), text)) text = C.Text("arg1");
    TMessage m{++NextId, me, NowDays(), text};
    c->Messages.push_back(m);
    Push.push_back("UPDATE_MESSAGES");
    // Someone of the conversation answers a few seconds later.
    std::string other;
    // The first member who is not the user answers, so in "Launch team" it is Bruno. A
    // conversation with nobody else in it gets no reply.
    for (const std::string& e : c->Members)
      if (e != me && other.empty()) other = e;
    if (!other.empty()) {
      const int64_t id = c->Id;
      // The conversation is looked up again by id, since it may have been deleted or moved in the
      // 3 seconds. The reply's id serves as the activity's entity, and by it the loop at the end
      // finds the entry to push.
      After(3, [this, id, other] {
        TConversation* conversation = Conversation(id);
        if (!conversation) return;
        TMessage reply{++NextId, other, NowDays(), "Thanks, " + Options.FirstName + "! Noted."};
        conversation->Messages.push_back(reply);
        AddActivity("MESSAGE", std::to_string(reply.Id), reply.Date,
                    {{"type", "MESSAGE"},
                     {"conversationId", id},
                     {"messageId", reply.Id},
                     {"conversationName", conversation->Name},
                     {"sender", ActivityUser(other)},
                     {"message", reply.Text}});
        Push.push_back("UPDATE_MESSAGES");
        for (const TActivity& a : Activities)
          if (a.Entity == std::to_string(reply.Id)) PushActivity(a);
      });
    }
    return answer(std::to_string(m.Id));
  }
  if (op == "deleteMessage") {
    // Message ids are unique over all conversations, so the search needs no conversation id.
    const int64_t id = C.Number("arg0");
    for (TConversation& c : Conversations)
      std::erase_if(c.Messages, [&](const TMessage& m) { return m.Id == id; });
    Push.push_back("UPDATE_MESSAGES");
    return answer("");
  }
  if (op == "getPrivateConversationAndMessages") {
    const std::string other = C.Text("arg0");
    // Looks for a conversation without a name that has exactly two members, the other person among
    // them; named ones with two members do not count. If there is none, an empty one is made, so
    // the client always gets an id to write to.
    TConversation* found = nullptr;
    for (TConversation& c : Conversations)
      if (c.Name.empty() && c.Members.size() == 2 &&
          std::find(c.Members.begin(), c.Members.end(), other) != c.Members.end())
        found = &c;
    if (!found) {
      Conversations.push_back({++NextId, "", me, {me, other}, {}});
      // Taken after the insertion, which may move the elements.
      found = &Conversations.back();
    }
    ConversationMessages r;
    r.conversationId.Set(found->Id);
    std::vector<MessageInfos> messages;
    for (const TMessage& m : found->Messages) messages.push_back(MessageRecord(*found, m));
    r.messages.Set(messages);
    return answer(Content(r));
  }
  if (op == "createConversation") {
    ConversationEditingInfo in;
    if (const soap::TSoapNode* arg = C.Arg("arg0")) {
      try {
        in = soap::ReadRecord<ConversationEditingInfo>(*arg);
      } catch (const std::exception&) {
      }
    }
    TConversation c{++NextId, in.conversationName.Get(), me, in.membersEmails.Get(), {}};
    // The user must be a member of a conversation they create; here they go to the end, unlike a
    // meeting's attendees.
    if (std::find(c.Members.begin(), c.Members.end(), me) == c.Members.end()) c.Members.push_back(me);
    Conversations.push_back(c);
    Push.push_back("UPDATE_MESSAGES");
    return answer(std::to_string(c.Id));
  }
  if (op == "getConversationById") {
    const TConversation* c = Conversation(C.Number("arg0"));
    if (!c) return answer("");
    // With the push channel up, the client loads an opened conversation's
    // messages when told they changed, and listens for them once the scene
    // shows: the world tells it a moment after the scene asked, and again
    // a few times, as a loaded machine may show the scene late.
    for (const double seconds : {1.0, 2.0, 4.0, 8.0, 16.0})
      After(seconds, [this] { Push.push_back("UPDATE_MESSAGES"); });
    ConversationFullInfo r;
    r.conversationId.Set(c->Id);
    r.conversationName.Set(c->Name);
    r.creationDate.Set(TDateTime{NowDays() - 7});
    r.creatorEmail.Set(c->Creator);
    r.moderatorsEmails.Set({c->Creator});
    r.topic.Set("");
    std::vector<TUserInfos> members;
    for (const std::string& e : c->Members)
      if (const TUser* u = User(e)) members.push_back(UserRecord(*u));
    r.conversationMembers.Set(members);
    return answer(Content(r));
  }
  if (op == "updateConversation" || op == "deleteConversation") {
    // An update is accepted without changing the model; only a deletion takes effect. The event is
    // sent for both.
    if (op == "deleteConversation") {
      const int64_t id = C.Number("arg0");
      std::erase_if(Conversations, [&](const TConversation& c) { return c.Id == id; });
    }
    Push.push_back("UPDATE_MESSAGES");
    return answer("");
  }
  if (op == "refreshMyToken") {
    // The same tokens at each refresh, the ones the sign-in answers carry too, so a running
    // session goes on unchanged.
    TUserToken t;
    t.sessionToken.Set(Options.SessionToken);
    t.sessionTokenExpiryDelay.Set(3600);
    t.refreshToken.Set(Options.RefreshToken);
    t.refreshTokenExpiryDelay.Set(86400);
    return answer(Content(t));
  }
  // What the world has no model for (an account made by an administrator,
  // a file uploaded for a meeting, a PIN code sign-in) is accepted with
  // nothing to tell, and listed on standard error.
  std::fprintf(stderr, "[world] no model for %s %s\n", C.Service.c_str(), op.c_str());
  return answer("");
}

// An address without an account still gives a full entry, offline and with blank names, so a
// member list keeps its length.
json TDemoWorld::TImpl::MemberJson(const TWorkspace& W, const std::string& AEmail) const {
  const TUser* u = User(AEmail);
  const UserOnlineStatusType status = u ? u->Status : UserOnlineStatusType::OFFLINE;
  return {{"isModerator", AEmail == W.Creator},
          {"isConnected", status == UserOnlineStatusType::ONLINE},
          {"usertype", "REGISTERED"},
          {"firstName", u ? u->First : ""},
          {"lastName", u ? u->Last : ""},
          {"email", AEmail},
          {"language", "en"},
          {"timezone", "Europe/Paris"},
          {"onlinestatus", std::string(soap::EnumText(status))},
          {"canaddascontact", std::find(Contacts.begin(), Contacts.end(), AEmail) == Contacts.end()},
          {"contactInfosSource", "PERSONAL"}};
}

json TDemoWorld::TImpl::WorkspaceJson(const TWorkspace& W) const {
  // Counts members who are ONLINE; AWAY and BUSY do not count. For "ws-launch" that is 2 at first
  // (the user and Chloe) and 3 while Bruno is online.
  int connected = 0;
  for (const std::string& e : W.Members)
    if (const TUser* u = User(e)) connected += u->Status == UserOnlineStatusType::ONLINE;
  // Stays empty when the workspace's meeting has been deleted.
  std::string meeting;
  for (const TMeeting& m : Meetings)
    if (m.Id == W.MeetingId) meeting = m.Uid;
  // The unread count is a fixed 1 for each workspace, and /workspaces/info returns the number of
  // workspaces as the total, so the two agree; change them together.
  return {{"name", W.Name},
          {"topic", W.Topic},
          {"membersCount", W.Members.size()},
          {"connectedMembersCount", connected},
          {"uniqueMeetingId", meeting},
          {"countUnreadMessages", 1},
          {"conversationId", W.ConversationId},
          {"uid", W.Uid}};
}

json TDemoWorld::TImpl::WorkspaceMeetingJson(const TWorkspace& W, const TMeeting& M) const {
  return {{"uniqueMeetingId", M.Uid},
          {"serverAddress", M.Started ? Options.MeetingServer : ""},
          {"serverRelay", ""},
          {"meetingId", M.Id},
          {"creator", M.Creator},
          {"isOrganizer", M.Creator == Options.Login},
          {"isCall", false},
          {"audioOnly", false},
          {"name", W.Name}};
}

// The same flags as in MeetingActivity, read in the other order; the result is the same because no
// meeting is both started and past.
json TDemoWorld::TImpl::MeetingJson(const TMeeting& M) const {
  json attendees = json::array();
  for (const std::string& e : M.Attendees)
    attendees.push_back(
        {{"userKey", e}, {"fullname", NameOf(e)}, {"organizer", e == M.Creator}, {"unauthenticated", false}});
  return {{"uniqueId", M.Uid},
          {"startDateTime", Date(M.Start)},
          {"duration", M.Duration},
          {"attendees", attendees},
          {"serverAddress", M.Started ? Options.MeetingServer : ""},
          {"audioOnly", M.AudioOnly},
          {"subject", M.Subject},
          {"id", M.Id},
          {"creatorEmail", M.Creator},
          {"call", M.Call},
          {"state", M.Started ? "STARTED"
                    : M.Past  ? "STOPPED"
                              : "SCHEDULED"}};
}

json TDemoWorld::TImpl::ContactJson(const TUser& U) const {
  return {{"email", U.Email},
          {"firstName", U.First},
          {"lastName", U.Last},
          {"sourcePersonal", true},
          {"userId", 1000 + (&U - Users.data())},
          {"onlineStatus", std::string(soap::EnumText(U.Status))}};
}

// APath comes without the base and the query. The order of the tests matters: exact paths and
// special prefixes must stand before the general "/meetings/" and "/workspaces/" ones, which would
// take them for a uid. Like AnswerSoap it answers whatever it gets and returns true, and it
// expects the lock to be held.
bool TDemoWorld::TImpl::AnswerJson(const std::string& AMethod, const std::string& APath,
                                   const std::string& AQuery, const std::string& ABody, THttpAnswer& A) {
  const auto ok = [&](const json& ABodyJson) {
    A = Json(200, ABodyJson);
    return true;
  };
  // Compares the whole path, so "/activities" does not match "/activities/info".
  const auto is = [&](const char* AVerb, std::string_view AWhere) {
    return AMethod == AVerb && APath == AWhere;
  };
  // The activity feed.
  if (is("GET", "/activities")) {
    json items = json::array();
    for (const TActivity& a : Activities) items.push_back(ActivityJson(a));
    // The feed is short: one page holds it, and a page asked for before the
    // oldest date is empty.
    if (AQuery.find("beforeDate=") != std::string::npos) items = json::array();
    return ok({{"requestDate", Date(NowDays())}, {"count", items.size()}, {"items", items}});
  }
  if (is("GET", "/activities/info")) {
    int unread = 0;
    for (const TActivity& a : Activities) unread += a.Read == 0;
    return ok({{"nbActivities", Activities.size()}, {"nbActivitiesNotRead", unread}});
  }
  if (is("PATCH", "/activities")) {
    // Marks the whole feed as read at once; entries read before keep their first date.
    for (TActivity& a : Activities)
      if (a.Read == 0) a.Read = NowDays();
    return ok(nullptr);
  }
  if (AMethod == "DELETE" && APath.starts_with("/activities")) {
    // A path of at most 18 characters names no entity, and then the whole feed is cleared. In a
    // longer one the rest is the entity, and only its entries go.
    const std::string entity = APath.size() > 18 ? APath.substr(18) : std::string();
    std::erase_if(Activities, [&](const TActivity& a) { return entity.empty() || a.Entity == entity; });
    return ok(nullptr);
  }
  // The sign-ins the management fixture leaves: a code sent by mail, an
  // API key (the demo takes any).
  if (is("POST", "/login/otp") || is("POST", "/v1/login/apikey"))
    return ok({{"sessionToken", Options.SessionToken},
               {"sessionTokenExpiryDelay", 3600},
               {"refreshToken", Options.RefreshToken},
               {"refreshTokenExpiryDelay", 86400},
               {"rememberMeToken", ""}});
  // Sign-up: the form's constraints and a new account.
  if (is("GET", "/signup/constraints"))
    return ok({{"firstname", {{"minimumSize", 1}, {"maxLength", 64}}},
               {"lastname", {{"minimumSize", 1}, {"maxLength", 64}}},
               {"password",
                {{"minimumSize", 8},
                 {"maxLength", 64},
                 {"oneLowercaseRequired", true},
                 {"oneUppercaseRequired", true},
                 {"oneSpecialCharacterRequired", false},
                 {"oneDigitRequired", true}}}});
  if (is("POST", "/signup/user") || is("POST", "/signup/user/registration-email") ||
      is("PATCH", "/signup/validate")) {
    // Parsing without exceptions: a malformed body gives a value that is not an object, so nothing
    // is stored and the request is still accepted.
    const json body = json::parse(ABody, nullptr, false);
    // Of the three routes only this one changes the model. An address that has an account is not
    // added twice, and the password goes to SignedUp, where Answer looks it up at a later sign-in.
    if (APath == "/signup/user" && body.is_object() && body.contains("email") && body["email"].is_string()) {
      const std::string email = body["email"];
      if (!User(email))
        Users.push_back({email, body.value("firstname", std::string("New")),
                         body.value("lastname", std::string("User")), UserOnlineStatusType::OFFLINE});
      if (body.contains("password") && body["password"].is_string()) SignedUp[email] = body["password"];
    }
    return ok(nullptr);
  }
  if (is("GET", "/users/me/features"))
    return ok({{"features", json::array({{{"key", "chat"}, {"value", "true"}},
                                         {{"key", "screenSharing"}, {"value", "true"}},
                                         {{"key", "recording"}, {"value", "true"}},
                                         {{"key", "Messages"}, {"value", "true"}},
                                         // The wizard's mode and security pages.
                                         {{"key", "AdvancedCollaboration"}, {"value", "true"}},
                                         {{"key", "PinCode"}, {"value", "true"}},
                                         {{"key", "WorkspacesEnabled"}, {"value", "true"}}})}});
  if (is("PATCH", "/users/me/online-status") || is("POST", "/devices/token") ||
      is("POST", "/statistics/qsv") || is("PATCH", "/users-qsv/set-reachable"))
    return ok(nullptr);
  if (is("GET", "/users-qsv")) return ok({{"items", json::array()}});
  // Workspaces; their discussions are conversations (above, in SOAP).
  if (is("GET", "/workspaces/info")) return ok({{"totalUnreadMessages", Workspaces.size()}});
  if (is("GET", "/workspaces")) {
    json items = json::array();
    for (const TWorkspace& w : Workspaces) items.push_back(WorkspaceJson(w));
    return ok({{"items", items}, {"nextCursor", ""}});
  }
  if (APath.starts_with("/workspaces/")) {
    // Cuts the path after the 12 characters of "/workspaces/": from
    // "/workspaces/ws-launch/members" come the uid "ws-launch" and the tail "/members". A path
    // that ends with the uid has an empty tail and asks for the workspace itself.
    const std::string rest = APath.substr(12);
    const std::string uid = rest.substr(0, rest.find('/'));
    const std::string tail = rest.size() > uid.size() ? rest.substr(uid.size()) : std::string();
    TWorkspace* w = Workspace(uid);
    if (!w) {
      A = Json(404, {{"exception", {{"code", 1004}, {"message", "No such workspace"}}}});
      return true;
    }
    if (tail.empty()) return ok(WorkspaceJson(*w));
    if (tail == "/logged-user") return ok(MemberJson(*w, Options.Login));
    if (tail == "/members" && AMethod == "GET") {
      json items = json::array();
      for (const std::string& e : w->Members) items.push_back(MemberJson(*w, e));
      return ok({{"items", items}, {"nextCursor", ""}});
    }
    // The 9 characters of "/members/" are cut off; what remains is the member's e-mail address.
    if (tail.starts_with("/members/") && AMethod == "GET") return ok(MemberJson(*w, tail.substr(9)));
    if (tail == "/meeting") {
      // An empty object, not a 404, when the workspace's meeting is gone. Tails not matched in
      // this block fall through to the end of the method, where they are logged.
      if (const TMeeting* m = Meeting(w->MeetingId)) return ok(WorkspaceMeetingJson(*w, *m));
      return ok(json::object());
    }
    if (tail == "/messages") return ok(json::object());
    if (tail == "/files" && AMethod == "GET") return ok({{"items", json::array()}, {"count", 0}});
  }
  // A guest's road into the started meeting: the meeting found by its ID
  // and PIN, the guest's request to join (granted at once: whoever has the
  // PIN is let in) and that request's status.
  if (is("GET", "/meetings")) {
    // The ID and the PIN must both match, compared as they were sent, without decoding. A wrong
    // ID, a wrong PIN and no started meeting give the same 404.
    const TMeeting* m = GuestMeeting();
    if (m && DemoQueryValue(AQuery, "sumi") == Options.GuestMeetingId &&
        DemoQueryValue(AQuery, "pinCode") == Options.GuestPin)
      return ok({{"uid", m->Uid},
                 {"subject", m->Subject},
                 {"startDateTime", Date(m->Start)},
                 {"creatorEmail", m->Creator},
                 {"state", "STARTED"}});
    A = Json(404, {{"exception", {{"code", 1003}, {"message", "No started meeting has this ID and PIN"}}}});
    return true;
  }
  // The prefix has 10 characters and the suffix 35, so a length above 45 leaves at least one for
  // the uid. Without that test a path where both share one slash, 44 characters long, would match
  // and the length computed below would wrap around. For "demo-standup" the path has 57 characters
  // and 57 - 45 = 12 are the uid.
  if (AMethod == "POST" && APath.size() > 45 && APath.starts_with("/meetings/") &&
      APath.ends_with("/unauthenticated-attendees-requests")) {
    const std::string uid = APath.substr(10, APath.size() - 10 - 35);
    const TMeeting* m = GuestMeeting();
    const json body = json::parse(ABody, nullptr, false);
    // Only the started meeting takes guests, and the body must give a name as a string. The count
    // of kept requests is bounded, because requests are never removed; once it is reached, further
    // guests are refused.
    if (!m || m->Uid != uid || !body.is_object() || !body.contains("userFullName") ||
        !body["userFullName"].is_string() || GuestRequests.size() >= kMaxGuestRequests) {
      A = Json(403, {{"exception", {{"code", 1005}, {"message", "The request cannot be taken"}}}});
      return true;
    }
    const std::string request = "guest-" + std::to_string(++NextId);
    GuestRequests[request] = uid;
    // Each guest gets fresh random tokens instead of the account's. The world does not keep them;
    // the request id alone is remembered, for the status asked next.
    return ok({{"uniqueRequestId", request},
               {"userToken",
                {{"sessionToken", RandomToken()},
                 {"sessionTokenExpiryDelay", 3600},
                 {"refreshToken", RandomToken()},
                 {"refreshTokenExpiryDelay", 86400}}}});
  }
  // Must stand before the general "/meetings/" branch, which would read "attendees-requests" as a
  // uid. The prefix has 29 characters and the rest is the request id.
  if (AMethod == "GET" && APath.starts_with("/meetings/attendees-requests/")) {
    // A request the world did not take was not granted.
    return ok({{"status", GuestRequests.count(APath.substr(29)) ? "APPROVED" : "REJECTED"}});
  }
  // Meetings over JSON: the lists, one meeting, the user's status in it.
  if (is("GET", "/meetings/actual")) {
    json items = json::array();
    for (const TMeeting& m : Meetings)
      if (!m.Past) items.push_back(MeetingJson(m));
    return ok({{"items", items}});
  }
  if (APath.starts_with("/meetings/") && AMethod == "GET") {
    // Cut like a workspace's path, after the 10 characters of "/meetings/". An unknown uid or tail
    // falls through and ends as an empty object.
    const std::string rest = APath.substr(10);
    const std::string uid = rest.substr(0, rest.find('/'));
    const std::string tail = rest.size() > uid.size() ? rest.substr(uid.size()) : std::string();
    if (TMeeting* m = MeetingByUid(uid)) {
      if (tail.empty()) {
        // One meeting on its own has other field names than one in a list: "id" becomes
        // "meetingId" and "startDateTime" becomes "startDate". The list form is built first and
        // then changed, so the fields both share come from one place.
        json r = MeetingJson(*m);
        r.erase("uniqueId");
        r.erase("startDateTime");
        r.erase("creatorEmail");
        r.erase("id");
        r.erase("call");
        r["meetingId"] = m->Id;
        r["startDate"] = Date(m->Start);
        r["recurrence"] = m->Recurrence;
        r["timeZone"] = "Europe/Paris";
        r["description"] = "";
        r["strictDuration"] = false;
        r["mode"] = "MEETING";
        return ok(r);
      }
      if (tail == "/my-status")
        return ok({{"status", m->Creator == Options.Login ? "ORGANIZER" : "ATTENDEE"}});
      if (tail == "/attachments") return ok({{"items", json::array()}});
    }
  }
  // Contacts over JSON.
  if (is("GET", "/contacts") || is("GET", "/contacts/pending")) {
    json items = json::array();
    for (const std::string& e : APath == "/contacts" ? Contacts : Pending)
      if (const TUser* u = User(e)) items.push_back(ContactJson(*u));
    return ok({{"items", items}});
  }
  if (is("GET", "/contacts/search")) {
    // The search text is not looked at: everyone but the signed-in user is returned, people who
    // are contacts already included.
    json items = json::array();
    for (const TUser& u : Users)
      if (u.Email != Options.Login)
        items.push_back({{"firstName", u.First}, {"lastName", u.Last}, {"email", u.Email}});
    return ok({{"items", items}});
  }
  if (APath.starts_with("/users/") && AMethod == "GET") {
    if (const TUser* u = User(APath.substr(7)))
      return ok({{"firstName", u->First}, {"lastName", u->Last}, {"email", u->Email}});
  }
  // What the world has no model for changes nothing: a change is accepted
  // and a question is answered with nothing to tell. Such requests are
  // listed on standard error, so that the demo's gaps show.
  std::fprintf(stderr, "[world] no model for %s %s\n", AMethod.c_str(), APath.c_str());
  return ok(AMethod == "GET" ? json::object() : json(nullptr));
}

// The options must be in place before Populate, which takes the login, the names and the meeting
// server from them. No lock is needed, as nobody else can reach the object yet.
TDemoWorld::TDemoWorld(TDemoWorldOptions AOptions) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Options = std::move(AOptions);
  FImpl->Populate();
}

// Defined here because TImpl is complete only in this file, and destroying the pointer to it needs
// the complete type.
TDemoWorld::~TDemoWorld() = default;

// The handler keeps a plain pointer to this world, so the world must outlive the fixture's use of
// the handler.
void TDemoWorld::Serve(test::THttpFixture& AHttp) {
  AHttp.SetHandler([this](const THttpRecordedRequest& R, THttpAnswer& A) { return Answer(R, A); });
}

// True means A holds the answer; false leaves the request to the fixture. SOAP is parsed before
// the lock is taken, as parsing touches nothing shared.
bool TDemoWorld::Answer(const THttpRecordedRequest& R, THttpAnswer& A) {
  if (const std::optional<TSoapCall> call = ParseCall(R)) {
    // The version answer is the management server fixture's own.
    if (call->Service == "VersionService") return false;
    std::lock_guard g(FImpl->Lock);
    return FImpl->AnswerSoap(*call, A);
  }
  // Without a question mark q is npos, and the substring then is the whole target.
  const size_t q = R.Target.find('?');
  const std::string path = R.Target.substr(0, q);
  const std::string query = q == std::string::npos ? std::string() : R.Target.substr(q + 1);
  if (!path.starts_with(kJsonBase)) return false;
  // The sign-in routes stay the management fixture's own.
  const std::string rest = path.substr(kJsonBase.size());
  // Compared as whole paths: "/users/me" is left to the fixture, while "/users/me/features" goes
  // on to AnswerJson.
  static const std::set<std::string> signIn = {"/users/me",
                                               "/login/password",
                                               "/v1/login/password",
                                               "/login/refresh-token",
                                               "/v1/login/refresh",
                                               "/login/sso",
                                               "/v1/login/authorization-code",
                                               "/login/remember-me-token",
                                               "/v1/login/remember-me-token",
                                               "/login/otp/send-request",
                                               "/captcha",
                                               "/users/privacy"};
  std::lock_guard g(FImpl->Lock);
  // A password sign-in is the fixture's, unless it is an account signed up
  // here: that one then sees the organisation as the demo's account does.
  if (R.Method == "POST" && rest.ends_with("/login/password")) {
    const json body = json::parse(R.Body, nullptr, false);
    if (body.is_object() && body.contains("username") && body["username"].is_string() &&
        body.contains("password") && body["password"].is_string()) {
      // An address not signed up here or a wrong password is not refused at this point: both login
      // paths are in the set above, so the request goes to the fixture, which decides.
      const auto at = FImpl->SignedUp.find(body["username"].get<std::string>());
      if (at != FImpl->SignedUp.end() && at->second == body["password"].get<std::string>()) {
        A = Json(200, {{"sessionToken", FImpl->Options.SessionToken},
                       {"sessionTokenExpiryDelay", 3600},
                       {"refreshToken", FImpl->Options.RefreshToken},
                       {"refreshTokenExpiryDelay", 86400},
                       {"rememberMeToken", ""}});
        return true;
      }
    }
  }
  // Has to come before AnswerJson, which would answer these routes itself with an empty result.
  if (signIn.count(rest)) return false;
  return FImpl->AnswerJson(R.Method, rest, query, R.Body, A);
}

// The only place that runs Tick. It does so before the swap, so events caused by actions just run
// are part of this batch. The swap empties the queue, and each event is handed out once.
std::vector<std::string> TDemoWorld::TakePushEvents() {
  std::lock_guard g(FImpl->Lock);
  FImpl->Tick();
  std::vector<std::string> events;
  events.swap(FImpl->Push);
  return events;
}

std::vector<std::string> TDemoWorld::Suggestions() const {
  std::lock_guard g(FImpl->Lock);
  std::vector<std::string> lines;
  // Lists what is started at the moment of the call, so without a meeting server the lines about
  // joining are absent.
  for (const TMeeting& m : FImpl->Meetings)
    if (m.Started) {
      lines.push_back("join the started meeting \"" + m.Subject + "\" from the home scene's list");
      lines.push_back(
          "or join it as a guest: start the demo with --signed-out, go back (\xE2\x86\x90) from the sign-in, "
          "choose \"Join with a meeting code\", type the meeting ID " +
          FImpl->Options.GuestMeetingId + " and the PIN " + FImpl->Options.GuestPin +
          ", then your name, and \"Join the meeting\"");
    }
  // Position 1 is an online contact, and somebody who is not busy accepts the call; position 9 is
  // the person whose request waits in Pending.
  lines.push_back("call " + FImpl->Users[1].Name() +
                  " (a contact, online) from My contacts: the call is answered");
  lines.push_back("schedule a meeting with \"Schedule a meeting\": it shows in the meeting lists");
  lines.push_back("answer " + FImpl->Users[9].Name() + "'s contact request, and write in a conversation");
  return lines;
}

std::string TDemoWorld::GuestMeetingSubject() const {
  std::lock_guard g(FImpl->Lock);
  const TMeeting* m = FImpl->GuestMeeting();
  // Empty when no meeting is open to guests.
  return m ? m->Subject : std::string();
}

int TDemoWorld::GuestRequests() const {
  std::lock_guard g(FImpl->Lock);
  // Counts the requests granted since the world was made; refused ones are not stored.
  return int(FImpl->GuestRequests.size());
}

std::vector<std::string> TDemoWorld::MeetingSubjects() const {
  std::lock_guard g(FImpl->Lock);
  std::vector<std::string> r;
  for (const TMeeting& m : FImpl->Meetings)
    if (!m.Past) r.push_back(m.Subject);
  return r;
}

std::vector<std::string> TDemoWorld::MessageTexts(const std::string& AConversationName) const {
  std::lock_guard g(FImpl->Lock);
  // Collects from every conversation of that name, in list order. An empty name therefore gives
  // the texts of all private conversations together.
  std::vector<std::string> r;
  for (const TConversation& c : FImpl->Conversations)
    if (c.Name == AConversationName)
      for (const TMessage& m : c.Messages) r.push_back(m.Text);
  return r;
}

}  // namespace q3x::demo
