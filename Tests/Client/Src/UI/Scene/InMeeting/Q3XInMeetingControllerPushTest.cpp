// The meeting scene's controller hears the waiting room from the push
// channel itself: the push fixture sends "UPDATE_ACTIVITY" lines over TLS,
// the program's push channel puts the activities on the process bus, and
// the controller sets the attendees waiting for its own meeting only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingControllerDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Fixtures/Q3XPushFixture.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XTestCA.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XTestThemeChanger.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XPushChannelImpl.h"

namespace q3x::test {
namespace {

using namespace in_meeting_controller;

// The push channel's manager side: signed in, nothing else to do.
class TPushHost final : public TInterfacedObject, public IQ3XPushChannelHost {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPushChannelHost)
  TPushHost() : Infos(CreateConnectInfos()) {
    Infos->SetLogin("alice@example.org");
    Infos->SetPassword(TQ3XSecureString("jwt:S1"));
  }
  // Stays false for the whole test, so the channel ends through its own Finalize at the bottom of
  // the test and not because its host went away.
  bool IsFinalized() override { return false; }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return Infos; }
  bool IsWorkspaceEnabled() override { return false; }
  void RestartUserEventsPeriodicWebservices(int32_t) override {}
  void StopConversationCadencer() override {}
  void StopWorkspaceMembersCadencer() override {}
  void EnableConversationPeriodicWebservices() override {}
  void RestartWorkspaceMembersCadencer() override {}
  void RefreshAllPeriodicOperations() override {}
  void Refresh(TQ3XPushRefresh) override {}
  Ptr<IQ3XConnectInfos> Infos;
};

class TRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, TFixedProxyRetriever>();
  }
};

// The "UPDATE_ACTIVITY" line of a waiting-room activity of AMeeting about
// user AKey.
std::string WaitingLine(const std::string& ASubType, const std::string& AMeeting, const std::string& AKey) {
  // The extra fields start with a comma because they are appended after the members the builder
  // has already written.
  std::string data =
      activity_json::Meeting(ASubType, false, "STARTED", "", activity_json::User("o@x.org", "O"), 2, "[]",
                             R"(,"target":"ORGANIZER","waitingUser":{"userKey":")" + AKey +
                                 R"(","fullname":"Wendy","requestId":"R"})");
  // The builder writes the fixed id "U7", which is swapped here for AMeeting. If the marker were
  // not in the text, find would give npos and replace would throw std::out_of_range, so no line
  // could go out under the wrong meeting.
  const std::string marker = R"("uniqueId":"U7")";
  data.replace(data.find(marker), marker.size(), R"("uniqueId":")" + AMeeting + "\"");
  // The UID joins subtype and key, for example "a-ATTENDEE_REQUESTu1", so the three lines pushed
  // below carry different UIDs. The data goes in as a nested JSON object, not as a quoted string.
  return R"(UPDATE_ACTIVITY {"activityUID":"a-)" + ASubType + AKey +
         R"(","entityUID":"e","type":"MEETING","creationDatetime":"2026-03-01T10:00:00.000Z","readDatetime":null,"data":)" +
         data + "}";
}

TEST(InMeetingControllerPush, PushedWaitingRoomActivitiesOfThisMeetingSetTheAttendeesWaiting) {
  TTestCA ca{"Vexlo Meeting Push Test"};
  ASSERT_TRUE(ca.Ok());
  // The certificate must name localhost, the host in the URL given to Start below.
  TTestCert leaf = ca.IssueLeaf("push", "localhost", "DNS:localhost,IP:127.0.0.1");
  const std::string chain = WriteChainFile(ca.Folder() + "/push-chain.pem", leaf, ca.Intermediate());
  QztTLSSetTrustFolder(ca.TrustDir().c_str());
  TLogCapture log;
  auto server = std::make_unique<TPushFixture>(chain, leaf.KeyFile);

  // The doubles write into this journal, so it is declared before them and outlives them.
  TJournal journal;
  auto view = Make<TRecordingView>(journal);
  auto content = Make<TContent>(journal);
  TQ3XInMeetingControllerArgs a;
  a.InMeetingView = Ptr<IQ3XInMeetingView>(view);
  a.InMeetingContentManager = Ptr<IQ3XInMeetingContentManager>(content);
  a.ChatManager = Ptr<IQ3XChatManager>(content->Chat);
  a = WithDoubles(a, journal);
  // Built before the channel starts, so no activity can pass before it listens. Initialize is not
  // called: the waiting room has to work from construction alone, without the content set-up.
  auto controller = Make<TQ3XInMeetingController>(a);

  TQ3XPushChannelSettings settings;
  // Ten minutes, far beyond the 15-second waits, so no periodic restart check falls into the test.
  settings.RestartCheckPeriodMs = 600000;
  auto channel = Make<TQ3XPushChannel>(MakeAs<IQ3XPushChannelHost, TPushHost>(),
                                       MakeAs<IQ3XProxySettingsRetrieverFactory, TRetrievers>(), settings);
  channel->Start("https://localhost:" + std::to_string(server->Port()));
  ASSERT_TRUE(WaitPumping([&] { return channel->IsAuthenticated(); }, 15000));

  // Another meeting's request, then this meeting's: only the second counts;
  // the approval clears it.
  server->Push(WaitingLine("ATTENDEE_REQUEST", "M2", "k9"));
  // Were M2 not filtered out, k9 would be counted first and the log line for u1 would end in "2
  // waiting" instead of "1 waiting".
  server->Push(WaitingLine("ATTENDEE_REQUEST", "M1", "u1"));
  ASSERT_TRUE(WaitPumping([&] { return !view->Waiting.empty(); }, 15000));
  EXPECT_EQ(view->Waiting, (std::vector<bool>{true}));
  const std::vector<std::string> texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "WAIT Request User u1 Wendy, 1 waiting"), texts.end());
  server->Push(WaitingLine("ATTENDEE_REQUEST_APPROVED", "M1", "u1"));
  // The view keeps each value it is told, so the approval adds a second entry, false, after the
  // first true.
  ASSERT_TRUE(WaitPumping([&] { return view->Waiting.size() == 2; }, 15000));
  EXPECT_EQ(view->Waiting, (std::vector<bool>{true, false}));

  // The channel goes first so that nothing more is pushed to the controller. The queue is then run
  // to clear work either of them left there, and the server closes once its client is gone.
  channel->Finalize();
  channel = nullptr;
  controller->Finalize();
  controller = nullptr;
  ProcessMainThreadQueue();
  server.reset();
  // The folder was set through a free function, not on the channel, so it is reset here
  // explicitly.
  QztTLSSetTrustFolder(nullptr);
}

}  // namespace
}  // namespace q3x::test
