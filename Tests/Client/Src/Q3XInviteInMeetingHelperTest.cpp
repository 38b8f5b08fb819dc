// The in-meeting invitation as the meeting scene makes it (from the
// application context) against the management server fixture over TLS:
// the meeting's description, then its validation, then one invite page on
// the host stage; a fault ends it silently; a host stage gone before the
// answer gets nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XInviteInMeetingHelper.h"
#include "Client/Src/impl/Q3XInviteInMeetingHelperImpl.h"
#include "Fixtures/Q3XManagementServerFixture.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XRecordHelperContext.h"
#include "Support/Q3XTestStageController.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x::invite_in_meeting_test {
namespace {

// A stage that keeps what is pushed on it.
class THostStage final : public test::TTestStageController {
 public:
  // No scene is built: the call is recorded and null returned, so a test reads the outcome from
  // the stage's own fields.
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel,
                                     bool ATransition) override {
    // The transition flag is folded into the recorded name, so one string comparison covers both:
    // a push of "x" with a transition is kept as "x shown", without one as "x".
    Pushed.push_back(AName + (ATransition ? " shown" : ""));
    // Counted outside the instance as well, because a test that has let go of its stage can no
    // longer look at Pushed.
    ++AllPushes;
    Model = Query<IQ3XSceneModelList>(AModel);
    return nullptr;
  }
  std::vector<std::string> Pushed;
  Ptr<IQ3XSceneModelList> Model;
  // Pushes on every host stage, also on those gone since.
  static inline int AllPushes = 0;
};

// The body of the getMeetingFullInfos answer. Its meetingId is the 812 that Make gives the helper,
// and its subject "Board" is what the first test looks for in the editing model.
std::string FullXml() {
  return "<call>false</call><creatorEmail>demo@vexlo.invalid</creatorEmail><duration>60</duration>"
         "<meetingId>812</meetingId><organizersEmails><string>demo@vexlo.invalid</string></organizersEmails>"
         "<startDate>2026-07-01T10:00:00Z</startDate><started>true</started><state>STARTED</state>"
         "<subject>Board</subject><attendees><MeetingUserInfos><email>demo@vexlo.invalid</email>"
         "<firstName>Ann</firstName><lastName>Lee</lastName><userId>3</userId></MeetingUserInfos></attendees>"
         "<uniqueId>u812</uniqueId>";
}

using TAnswers = std::vector<test::THttpAnswer>;

class InviteInMeetingHelperTest : public testing::Test {
 protected:
  // The certificates are made once and shared by the tests of the suite; the server and the helper
  // are made anew by Make.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Invite Test", "invite"); }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }
  // The order matters: the helper is finalized first, then what is still queued for the main
  // thread runs while the server exists, and the server goes last. The check on Helper and the
  // resets make a second call harmless, which the second test needs because it also calls this by
  // hand.
  void TearDown() override {
    if (Helper) FinalizeIntf(Helper);
    Helper = nullptr;
    Deliver();
    Server.reset();
  }
  void Make(TAnswers AFull, TAnswers AValidate) {
    ASSERT_TRUE(Tls->CA.Ok());
    test::TManagementServerOptions options;
    // The answer lists are captured by value, so the routes do not depend on the lifetime of
    // Make's parameters.
    options.MoreRoutes = [AFull, AValidate](test::THttpFixture& AHttp) {
      test::RouteSoap(AHttp, "MeetingService", "getMeetingFullInfos", AFull);
      test::RouteSoap(AHttp, "MeetingService", "validateMeetingInfos", AValidate);
    };
    Server = std::make_unique<test::TManagementServerFixture>(Tls->Chain, Tls->Leaf.KeyFile, options);
    // The "/meet/" base given here is the prefix that Operations looks for in the request targets.
    Context = test::RecordHelperContext(Server->Http().Url("/meet/"), "true");
    // The stage passed here is a plain one that no test looks at; the host stage comes later, with
    // ShowMeetingAttendeesSelection. The last argument is what the first test reads back through
    // IsOrganizer.
    Helper = CreateInviteInMeetingHelper(Context, MakeAs<IQ3XStageController, test::TTestStageController>(),
                                         812, true);
    ASSERT_NE(Helper, nullptr);
  }
  // The MeetingService operations asked so far, in order.
  std::vector<std::string> Operations() {
    std::vector<std::string> ops;
    // Requests to other services of the same server are left out, so the tests can compare the
    // whole list exactly.
    for (const auto& r : Server->Http().Requests())
      if (r.Target.starts_with("/meet/services/MeetingService"))
        ops.push_back(test::ParseSoapRequest(r.Body).Operation);
    return ops;
  }
  static void Deliver() {
    // Repeated until a pass handles nothing, since a delivered call may itself queue another.
    while (ProcessMainThreadQueue() > 0) {
    }
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  std::unique_ptr<test::TManagementServerFixture> Server;
  Ptr<IQ3XApplicationContext> Context;
  Ptr<IQ3XInviteInMeetingHelper> Helper;
};

TEST_F(InviteInMeetingHelperTest, ValidatedMeetingOpensTheInvitePageOnceWithItsModel) {
  Make({test::SoapAnswer("getMeetingFullInfos", FullXml())}, {test::SoapAnswer("validateMeetingInfos", "7")});
  EXPECT_TRUE(Helper->IsOrganizer());
  auto host = q3x::Make<THostStage>();
  Helper->ShowMeetingAttendeesSelection(Ptr<IQ3XStageController>(host));
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return !host->Pushed.empty(); }));
  // The pump stops at the first push. Draining the queue afterwards gives a second push the chance
  // to show up, and the comparison of the whole Pushed list would then fail.
  Deliver();
  EXPECT_EQ(Operations(), (std::vector<std::string>{"getMeetingFullInfos", "validateMeetingInfos"}));
  EXPECT_EQ(host->Pushed, (std::vector<std::string>{"meetingEditionInviteScene shown"}));
  ASSERT_NE(host->Model, nullptr);
  // Compares the pointers, not the contents: the page must share the connection object of the
  // application context.
  EXPECT_EQ(Query<IQ3XConnectInfos>(host->Model->GetSceneModel("ConnectInfos")),
            Query<IQ3XConnectInfos>(Context->GetContextObjectIntf("connectInfos")));
  const auto editing = Query<IQ3XMeetingEditingInfos>(host->Model->GetSceneModel("MeetingEditingInfos"));
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->GetSubject(), "Board");
  // The 7 is the answer of validateMeetingInfos, carried through to the page's model.
  const auto seats = Query<IQ3XInteger>(host->Model->GetSceneModel("AvailableSeats"));
  ASSERT_NE(seats, nullptr);
  EXPECT_EQ(seats->GetValue(), 7);
  const auto prev = Query<IQ3XBoolean>(host->Model->GetSceneModel("PrevPossible"));
  ASSERT_NE(prev, nullptr);
  EXPECT_TRUE(prev->GetValue());
}

TEST_F(InviteInMeetingHelperTest, AFaultOrAHostGoneEndsTheFlowSilently) {
  {
    SCOPED_TRACE("a fault on the description");
    Make({test::SoapFault("No such meeting")}, {test::SoapAnswer("validateMeetingInfos", "7")});
    auto host = q3x::Make<THostStage>();
    Helper->ShowMeetingAttendeesSelection(Ptr<IQ3XStageController>(host));
    ASSERT_TRUE(
        test::TMediaSites::PumpUntil([&] { return !Server->Log().empty() && !Operations().empty(); }));
    // The pump above ends once the request has reached the server, which says nothing yet about
    // the answer; these rounds run what has been queued for the main thread by then.
    for (int i = 0; i < 20; ++i) Deliver();
    EXPECT_EQ(Operations(), (std::vector<std::string>{"getMeetingFullInfos"}));
    EXPECT_TRUE(host->Pushed.empty());
    // Ends the first case by hand, so that Make below starts with a new server and a new helper.
    TearDown();
  }
  {
    SCOPED_TRACE("the host stage gone before the answer");
    Make({test::SoapAnswer("getMeetingFullInfos", FullXml())},
         {test::SoapAnswer("validateMeetingInfos", "7")});
    auto host = q3x::Make<THostStage>();
    Helper->ShowMeetingAttendeesSelection(Ptr<IQ3XStageController>(host));
    // The counter is shared by the stages of the whole process and the first test has already
    // raised it, so it is compared with its value here and not with zero.
    const int before = THostStage::AllPushes;
    host = nullptr;  // the stage closes: the helper holds it weakly
    // Both operations are still asked although the host is gone: losing the stage does not stop
    // the requests, it only leaves the page without a place to open.
    ASSERT_TRUE(test::TMediaSites::PumpUntil([&] { return Operations().size() == 2; }));
    for (int i = 0; i < 20; ++i) Deliver();
    EXPECT_EQ(Operations(), (std::vector<std::string>{"getMeetingFullInfos", "validateMeetingInfos"}));
    EXPECT_EQ(THostStage::AllPushes, before);
  }
}

}  // namespace
}  // namespace q3x::invite_in_meeting_test
