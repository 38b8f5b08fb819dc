// The demo world against every call the client makes to the management
// server: the SOAP operations gathered from the SOAP clients' sources and
// the REST operations from the typed clients' own operation tables, each
// sent over HTTPS to the management server fixture serving the world and
// answered without an error in a form the client's own decoders read. Then
// what one scene changes is seen by the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Demo/Q3XDemoWorld.h"
#include "Fixtures/Q3XManagementServerFixture.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "WebServices/Q3XJX2.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/impl/Q3XActivityServiceRESTImpl.h"
#include "WebServices/impl/Q3XCaptchaServiceRESTImpl.h"
#include "WebServices/impl/Q3XContactServiceRESTImpl.h"
#include "WebServices/impl/Q3XDeviceTokenServiceRESTImpl.h"
#include "WebServices/impl/Q3XEventServiceRESTImpl.h"
#include "WebServices/impl/Q3XLoginServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingAttendeeRequestServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingWebServiceImpl.h"
#include "WebServices/impl/Q3XSettingServiceRESTImpl.h"
#include "WebServices/impl/Q3XSignUpServiceRESTImpl.h"
#include "WebServices/impl/Q3XStatisticServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserserverQSVServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspaceFilesServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspaceServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspacemembersServiceRESTImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::demo_world_test {

namespace fs = std::filesystem;

const std::string kJson = "/meet/services/json";

std::string ReadText(const fs::path& AFile) {
  std::ifstream in(AFile);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One SOAP operation the client invokes, with the service its port names.
struct TSoapOperation {
  std::string Service, Operation, File;
};

// Every SOAP operation the clients in Src/WebServices/impl invoke by name:
// the operation of each Invoke on a port (or of the helpers that invoke for
// it), with the service of the port type named last before it in the file
// (or first in its header).
std::vector<TSoapOperation> GatherSoapOperations() {
  const std::regex invoke(
      R"re((?:Invoke|InvokeWithAttachments)\(\s*\w+->Namespace\(\),\s*"(\w+)"|(?:CallWithMeetingId|SendEditingInfosForId|ContactList)\("(\w+)")re");
  const std::regex port(R"((\w+)ServicePortType)");
  std::vector<TSoapOperation> ops;
  for (const auto& entry : fs::directory_iterator(fs::path(VEXLO_SOURCE_DIR) / "Src/WebServices/impl")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string text = ReadText(entry.path());
    fs::path header = entry.path();
    header.replace_extension(".h");
    std::smatch first;
    const std::string headerText = fs::exists(header) ? ReadText(header) : std::string();
    std::string fallback = std::regex_search(headerText, first, port) ? first[1].str() : std::string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), invoke); it != std::sregex_iterator();
         ++it) {
      const std::string op = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      std::string service = fallback;
      const std::string before = text.substr(0, it->position());
      for (auto p = std::sregex_iterator(before.begin(), before.end(), port); p != std::sregex_iterator();
           ++p)
        service = (*p)[1].str();
      ops.push_back({service + "Service", op, entry.path().filename().string()});
    }
  }
  return ops;
}

// The typed REST clients' tables: every operation the client sends to the
// management server's JSON side. (The cloud storage client's table names
// another server and is left out.)
std::vector<std::pair<std::string, std::span<const rest::TRESTOperation>>> RestTables() {
  using namespace rest;
  return {{"Activity", TQ3XActivityServiceREST::Operations()},
          {"Captcha", TQ3XCaptchaServiceREST::Operations()},
          {"Contact", TQ3XContactServiceREST::Operations()},
          {"DeviceToken", TQ3XDeviceTokenServiceREST::Operations()},
          {"Event", TQ3XEventServiceREST::Operations()},
          {"Login", TQ3XLoginServiceREST::Operations()},
          {"MeetingAttendeeRequest", TQ3XMeetingAttendeeRequestServiceREST::Operations()},
          {"Meeting", TQ3XMeetingServiceREST::Operations()},
          {"Setting", TQ3XSettingServiceREST::Operations()},
          {"SignUp", TQ3XSignUpServiceREST::Operations()},
          {"Statistic", TQ3XStatisticServiceREST::Operations()},
          {"User", TQ3XUserServiceREST::Operations()},
          {"UserserverQSV", TQ3XUserserverQSVServiceREST::Operations()},
          {"WorkspaceFiles", TQ3XWorkspaceFilesServiceREST::Operations()},
          {"Workspace", TQ3XWorkspaceServiceREST::Operations()},
          {"Workspacemembers", TQ3XWorkspacemembersServiceREST::Operations()}};
}

// A path template filled with things the world holds.
std::string Filled(std::string APath) {
  static const std::map<std::string, std::string> values = {{"{uid}", "demo-standup"},
                                                            {"{id}", "101"},
                                                            {"{email}", "alice.martin@vexlo.invalid"},
                                                            {"{contactEmail}", "ines.duarte@vexlo.invalid"},
                                                            {"{entityUID}", "demo-design"},
                                                            {"{requestId}", "r1"},
                                                            {"{fileUid}", "f1"},
                                                            {"{platform}", "linux"}};
  // A workspace's routes name a workspace.
  if (APath.starts_with("/workspaces/{uid}")) APath.replace(12, 5, "ws-launch");
  for (const auto& [key, value] : values)
    for (size_t at = APath.find(key); at != std::string::npos; at = APath.find(key))
      APath.replace(at, key.size(), value);
  return APath;
}

struct TAnswer {
  int Status = 0;
  std::string Body;
};

class DemoWorldRoutesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Demo World Test", "world"); }
  static void TearDownTestSuite() { delete Tls; }
  void SetUp() override {
    ASSERT_TRUE(Tls->CA.Ok());
    test::TManagementServerOptions options;
    options.RememberMeToken = "M1";
    options.MoreRoutes = [this](test::THttpFixture& AHttp) { World.Serve(AHttp); };
    options.PushSource = [this] { return World.TakePushEvents(); };
    Server = std::make_unique<test::TManagementServerFixture>(Tls->Chain, Tls->Leaf.KeyFile, options);
  }
  // One request by curl (the fixture's leaf is checked against the test CA).
  TAnswer Send(const std::string& AMethod, const std::string& ATarget, const std::string& ABody,
               const std::string& AType) {
    const std::string body = Dir.Write("body", ABody);
    const std::string out = test::RunCommand(
        "curl -s --max-time 30 --cacert " + test::ShellQuote(Tls->CA.Root().CertFile) + " -X " + AMethod +
        " -H " + test::ShellQuote("Content-Type: " + AType) +
        " -H 'Authorization: Bearer S1' --data-binary @" + test::ShellQuote(body) + " -w '\\n%{http_code}' " +
        test::ShellQuote("https://localhost:" + std::to_string(Server->Port()) + ATarget));
    TAnswer a;
    const size_t cut = out.rfind('\n');
    if (cut == std::string::npos) return a;
    a.Body = out.substr(0, cut);
    a.Status = std::atoi(out.c_str() + cut + 1);
    return a;
  }
  TAnswer Soap(const std::string& AService, const std::string& AOperation, const std::string& AArgs = {}) {
    return Send("POST", "/meet/services/" + AService,
                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns:" +
                    AOperation + " xmlns:ns=\"http://ws.meet.vexlo.net/\">" + AArgs + "</ns:" + AOperation +
                    "></soap:Body></soap:Envelope>",
                "text/xml; charset=utf-8");
  }
  TAnswer Rest(const std::string& AMethod, const std::string& APath, const std::string& ABody = "{}") {
    return Send(AMethod, kJson + APath, ABody, "application/json");
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  test::TTempDir Dir;
  // With its meeting server: the stand-up is started.
  demo::TDemoWorld World{[] {
    demo::TDemoWorldOptions o;
    o.MeetingServer = "127.0.0.1";
    return o;
  }()};
  std::unique_ptr<test::TManagementServerFixture> Server;
};

// The client's SOAP envelope reader takes every answer without a fault.
TEST_F(DemoWorldRoutesTest, EverySoapOperationOfTheClientIsAnswered) {
  const std::vector<TSoapOperation> ops = GatherSoapOperations();
  // The gathering finds the clients' calls (a change of their form would
  // leave the table empty).
  std::set<std::string> names;
  for (const TSoapOperation& op : ops) names.insert(op.Operation);
  for (const char* known : {"getMyMeetingsToAttend", "createMeeting", "getMyContactList", "sendMessage"})
    EXPECT_TRUE(names.count(known)) << known;
  for (const TSoapOperation& op : ops) {
    SCOPED_TRACE(op.File + ": " + op.Service + " " + op.Operation);
    // A conversation's operations name a conversation, the others a meeting.
    const bool conversation = op.Operation.find("Message") != std::string::npos ||
                              op.Operation.find("Conversation") != std::string::npos;
    TAnswer a = Soap(op.Service, op.Operation, conversation ? "<arg0>201</arg0>" : "<arg0>101</arg0>");
    EXPECT_EQ(a.Status, 200) << a.Body;
    try {
      const soap::TSoapNode answer = soap::ReadSoapAnswer(a.Body);
      EXPECT_EQ(answer.Name, op.Operation + "Response");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Each REST operation's answer decodes into the operation's own answer class.
TEST_F(DemoWorldRoutesTest, EveryRestOperationOfTheClientIsAnswered) {
  size_t tables = 0;
  for (const auto& [name, rows] : RestTables()) {
    ++tables;
    for (const rest::TRESTOperation& row : rows) {
      std::string path = Filled(std::string(row.Path));
      // The guest's lookup names the started meeting by its ID and PIN.
      if (row.Name == "GetMeetingByShortUniqueIdAndPinCode")
        path += "?sumi=" + demo::TDemoWorldOptions().GuestMeetingId +
                "&pinCode=" + demo::TDemoWorldOptions().GuestPin;
      SCOPED_TRACE(name + "." + std::string(row.Name) + ": " + std::string(row.Verb) + " " + path);
      const std::string verb = AsciiUpperCopy(std::string(row.Verb));
      const std::string body =
          row.Name.starts_with("LoginWithPassword")
              ? R"({"username":"demo@vexlo.invalid","password":")" +
                    std::string(HashPasswordScryptSha1("demo@vexlo.invalid",
                                                       TQ3XSecureString(std::string_view("demo")))) +
                    "\"}"
          : row.Name.starts_with("LoginWithRememberMeToken") ? std::string(R"({"rememberMeToken":"M1"})")
          : row.Name == "CreateMeetingAttendeeRequestForUnauthenticatedUser"
              ? std::string(R"({"userFullName":"Gwen Guest"})")
              : std::string("{}");
      const TAnswer a = Rest(verb, path, body);
      EXPECT_GE(a.Status, 200) << a.Body;
      EXPECT_LT(a.Status, 300) << a.Body;
      try {
        const Ptr<TIJX2> decoded = row.Answer().NewBare();
        JX2FromJSON(a.Body, *decoded);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << a.Body;
      }
    }
  }
  // Every operation table of the REST clients is in the list above.
  size_t defined = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(VEXLO_SOURCE_DIR) / "Src/WebServices/impl"))
    if (entry.path().extension() == ".cpp" && entry.path().filename() != "Q3XNimbrelWebServiceImpl.cpp") {
      const std::string text = ReadText(entry.path());
      for (size_t at = text.find("::Operations() {"); at != std::string::npos;
           at = text.find("::Operations() {", at + 1))
        ++defined;
    }
  EXPECT_EQ(tables, defined);
}

// What the scenes read from the lists, with the decoders they read it with:
// the meetings to attend, the activity feed, the workspaces and a
// workspace's members and meeting.
TEST_F(DemoWorldRoutesTest, TheScenesListsDecodeWithContent) {
  TAnswer a = Soap("MeetingService", "getMyMeetingsToAttend");
  const Ptr<IQ3XInterfaceList> meetings = MeetingsToAttendFromAnswer(soap::ReadSoapAnswer(a.Body), nullptr);
  ASSERT_TRUE(meetings);
  EXPECT_GE(meetings->GetCount(), 4);

  a = Rest("GET", "/activities?count=20&onlyNotRead=true");
  const Ptr<rest_activities::IActivityFeed> feed = rest_activities::TActivityFeed::Deserialize(a.Body);
  ASSERT_TRUE(feed);
  std::set<rest_activities::TActivityType> kinds;
  for (const Ptr<rest_activities::IActivity>& item : feed->GetItems()) kinds.insert(item->GetType());
  // One of every kind the feed shows.
  EXPECT_EQ(kinds.size(), 5u);

  a = Rest("GET", "/workspaces?limit=20");
  const Ptr<IWorkspaceList> workspaces = TWorkspaceList::Deserialize(a.Body);
  ASSERT_TRUE(workspaces && workspaces->GetItems());
  EXPECT_EQ(workspaces->GetItems()->GetCount(), 2);
  EXPECT_TRUE(TWorkspaceMembers::Deserialize(Rest("GET", "/workspaces/ws-launch/members").Body));
  EXPECT_TRUE(TWorkspaceMember::Deserialize(Rest("GET", "/workspaces/ws-launch/logged-user").Body));
  EXPECT_TRUE(TWorkspaceMeeting::Deserialize(Rest("GET", "/workspaces/ws-launch/meeting").Body));
}

// A meeting scheduled shows in the lists and in the feed; a message sent
// shows in its conversation and is answered; an accepted contact request
// moves the requester into the contacts; the changes come by push.
TEST_F(DemoWorldRoutesTest, AChangeInOneSceneShowsInTheOthers) {
  const std::string created =
      Soap("MeetingService", "createMeeting",
           "<arg0><duration>30</duration><startDate>2026-12-30T09:00:00Z</startDate><subject>Road "
           "check</subject>"
           "<attendeesEmails><string>alice.martin@vexlo.invalid</string></attendeesEmails></arg0>")
          .Body;
  EXPECT_NE(created.find("<return>"), std::string::npos) << created;
  EXPECT_NE(Soap("MeetingService", "getMyMeetingsToAttend").Body.find("Road check"), std::string::npos);
  EXPECT_NE(Rest("GET", "/activities").Body.find("Road check"), std::string::npos);

  Soap("MessageService", "sendMessage",
       "<arg0>202</arg0><arg1>" + EncodeBase64("Ready for the launch?") + "</arg1>");
  EXPECT_EQ(World.MessageTexts("Launch team").back(), "Ready for the launch?");
  const std::string messages =
      Soap("MessageService", "getLastMessagesByConversation", "<arg0>202</arg0>").Body;
  EXPECT_NE(messages.find(EncodeBase64("Ready for the launch?")), std::string::npos);

  EXPECT_NE(Soap("ContactService", "respondToContactRequest",
                 "<arg0>ines.duarte@vexlo.invalid</arg0><arg1>true</arg1>")
                .Body.find("true"),
            std::string::npos);
  EXPECT_NE(Soap("ContactService", "getMyContactList").Body.find("ines.duarte@vexlo.invalid"),
            std::string::npos);
  EXPECT_EQ(Soap("ContactService", "getMyPendingReceivedContact").Body.find("ines.duarte"),
            std::string::npos);

  std::set<std::string> pushed;
  for (const std::string& e : World.TakePushEvents()) pushed.insert(e.substr(0, e.find(' ')));
  for (const char* e : {"UPDATE_MEETINGS", "UPDATE_MESSAGES", "UPDATE_CONTACTS", "UPDATE_PENDING_CONTACTS"})
    EXPECT_TRUE(pushed.count(e)) << e;
}

}  // namespace q3x::demo_world_test
