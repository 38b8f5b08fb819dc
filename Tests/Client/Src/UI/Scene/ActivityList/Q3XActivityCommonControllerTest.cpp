// The shared activity actions over services whose calls the test answers:
// what reaches the server, in which order the bus hears of it, what a
// failure leaves, and which clicks open, answer or call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Support/Q3XHeldServiceCall.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XTestStageController.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::activity_actions_test {

using namespace rest_activities;
using namespace activity_json;

using THeldCall = test::THeldServiceCall;

// The UIDs are joined in list order with a comma before each but the first, so E1 and E3 give
// "E1,E3" and an empty list gives "". A held call's name can thus show which activities were sent
// and in what order.
std::string Uids(const TActivities& A) {
  std::string s;
  for (const auto& a : A) s += (s.empty() ? "" : ",") + a->GetEntityUID();
  return s;
}

// Swallows its arguments and expands to nothing. It is picked for the two methods that TServices
// writes out by hand, since a generated override beside the handwritten one would define the same
// method twice.
#define Q3X_ACTIONS_TEST_SKIP(...)
// One PICK line per method of the two service lists, choosing what generates its override. The
// right-hand names are looked up only when the list is expanded inside TServices, so they may
// stand here before their definitions. A method added to a list needs a line here too, or its
// entry does not expand and the class fails to compile.
#define Q3X_ACTIONS_TEST_PICK_GetInfos Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_GetMeetingUID Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_PostJoinMeeting Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_PostAnonymousJoinMeeting Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_DeleteAttendees Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_PatchAttendeesStatus Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_GetWaitingList Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_GetMyStatus Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_GetWaitingRequestStatus Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_GetUserMe Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_GetUserMeFeatures Q3X_ACTIONS_TEST_AF
#define Q3X_ACTIONS_TEST_PICK_PatchWaitingUserStatus Q3X_ACTIONS_TEST_SKIP
// The contact list passes eight arguments per method, the attendee list five, so its methods go to
// a generator of their own.
#define Q3X_ACTIONS_TEST_PICK_GetMyContactList Q3X_ACTIONS_TEST_WS
#define Q3X_ACTIONS_TEST_PICK_RequestContact Q3X_ACTIONS_TEST_WS
#define Q3X_ACTIONS_TEST_PICK_GetMyPendingReceivedContact Q3X_ACTIONS_TEST_WS
#define Q3X_ACTIONS_TEST_PICK_DeleteContact Q3X_ACTIONS_TEST_WS
#define Q3X_ACTIONS_TEST_PICK_RespondToContactRequest Q3X_ACTIONS_TEST_SKIP

// The three services of the actions in one object; each call is held.
class TServices : public TInterfacedObject,
                  public IQ3XAsyncActivitiesService,
                  public IQ3XAsyncContactService,
                  public IQ3XAsyncMeetingAttendeeService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncActivitiesService, IQ3XAsyncContactService,
                 IQ3XAsyncMeetingAttendeeService, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  // The same call object goes to the caller and into Calls, so the test can answer later what the
  // controller has started. Nothing completes by itself, which lets a test look at the state
  // between a request and its answer.
  Ptr<IQ3XAsyncServiceOperation> Hold(std::string AName) {
    Calls.push_back(Make<THeldCall>(std::move(AName)));
    return Ptr<IQ3XAsyncServiceOperation>(Calls.back());
  }
  Ptr<IQ3XAsyncServiceOperation> GetActivities(TDateTime, int32_t, bool, TDateTime) override {
    return Hold("GetActivities");
  }
  Ptr<IQ3XAsyncServiceOperation> GetActivitiesInfo() override { return Hold("GetActivitiesInfo"); }
  Ptr<IQ3XAsyncServiceOperation> Delete(const Ptr<IActivity>& A) override {
    return Hold("DELETE activities/entity/" + A->GetEntityUID());
  }
  Ptr<IQ3XAsyncServiceOperation> Delete() override { return Hold("DELETE activities"); }
  // Without a list of activities the call concerns all of them, so its name carries no UIDs. This
  // keeps it apart from the next overload in the expected names.
  Ptr<IQ3XAsyncServiceOperation> SetRead(bool AValue) override {
    return Hold(AValue ? "PATCH SET_READ_ALL" : "PATCH SET_UNREAD_ALL");
  }
  Ptr<IQ3XAsyncServiceOperation> SetRead(const TActivities& A, bool AValue) override {
    return Hold(std::string(AValue ? "PATCH SET_READ " : "PATCH SET_UNREAD ") + Uids(A));
  }
  Ptr<IQ3XAsyncServiceOperation> SetRead(const std::string& AEntity, bool) override {
    return Hold("PATCH " + AEntity);
  }
  Ptr<IQ3XAsyncServiceOperation> PatchWaitingUserStatus(const std::string& AMeeting,
                                                        WaitingUserStatus AStatus,
                                                        const std::string& ARequest) override {
    // Any status other than APPROVED is recorded as REJECTED. For meeting U7 and request R1 an
    // approval reads "PATCH waiting U7 APPROVED R1".
    return Hold("PATCH waiting " + AMeeting + " " +
                (AStatus == WaitingUserStatus::APPROVED ? "APPROVED" : "REJECTED") + " " + ARequest);
  }
  Ptr<IQ3XAsyncServiceOperation> RespondToContactRequest(const std::string& AEmail, bool AResponse) override {
    return Hold("RespondToContactRequest " + AEmail + (AResponse ? " yes" : " no"));
  }
// Only the name and the parameter list of an entry are used. The override records the bare method
// name, so an unexpected call to it still shows up in Names().
#define Q3X_ACTIONS_TEST_AF(Name, Params, Captures, Answer, Call) \
  Ptr<IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) override { return Hold(#Name); }
// Pastes the method name onto the PICK prefix to reach its generator, then passes the name on
// again as the first argument because the pasting has used it up.
#define Q3X_ACTIONS_TEST_AF_PICK(Name, ...) Q3X_ACTIONS_TEST_PICK_##Name(Name, __VA_ARGS__)
// The calls these tests do not make take their parameters unnamed in use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  Q3X_ASYNC_MEETINGATTENDEE_METHODS(Q3X_ACTIONS_TEST_AF_PICK)
#define Q3X_ACTIONS_TEST_WS(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override { return Hold(#METHOD); }
#define Q3X_ACTIONS_TEST_WS_PICK(METHOD, ...) Q3X_ACTIONS_TEST_PICK_##METHOD(METHOD, __VA_ARGS__)
  Q3X_ASYNC_CONTACT_SERVICE(Q3X_ACTIONS_TEST_WS_PICK)
#pragma GCC diagnostic pop
  std::vector<std::string> Names() const {
    // Answered calls stay in Calls, so this is the whole history of the test, oldest first. An
    // expected list must name the earlier calls as well as the new one.
    std::vector<std::string> n;
    for (const auto& c : Calls) n.push_back(c->Name);
    return n;
  }
  // Answers the newest call.
  void Answer(const IInterfacePtr& AAnswer) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_FALSE(Calls.empty());
    // The observer has to be there before an answer can be delivered, so a call that was made but
    // has no listener fails here instead of dereferencing null.
    ASSERT_TRUE(Calls.back()->Observer);
    // The update may make the controller issue its next call before it returns. That call becomes
    // the newest, so a second Answer goes to the follow-up: first the PATCH of a join request,
    // then its DELETE.
    Calls.back()->Observer->Update(AAnswer);
  }
  std::vector<Ptr<THeldCall>> Calls;
};

// Writes each bus message down as its channel, followed by the entity UID when the payload is an
// activity. A delete of E1 reads "Activity.Delete E1", while a message without an activity leaves
// the channel alone, as with "Activity.ResetCount".
class TBusProbe : public TQ3XWeakInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    const Ptr<IActivity> a = Query<IActivity>(APayLoad);
    Heard.push_back(AChannel + (a ? " " + a->GetEntityUID() : ""));
  }
  std::vector<std::string> Heard;
};

class THelp : public TInterfacedObject, public IQ3XHelpService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XHelpService)
  void OpenURL(const std::string& AUrl) override { Opened.push_back(AUrl); }
  // The prefix separates pages opened on the server from plain URLs, since both kinds land in the
  // same list.
  void OpenQmdsURL(const std::string& AUrl) override { Opened.push_back("server/" + AUrl); }
  void OpenQMDSUrl() override {}
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void ShowHelp() override {}
  void ContactSupport() override {}
  void VisitVexloWebSite() override {}
  void OpenImportContactsPage() override {}
  void OpenForgotPasswordPage() override {}
  void OpenCreateFreeAccount() override {}
  void OpenDeleteMyAccount() override {}
  bool CanOpenQMDSUrl() override { return true; }
  std::string GetViewRecordingPage(const Ptr<IQ3XString>&) override { return {}; }
  std::string GetReadTranscriptionPage(const Ptr<IQ3XString>&) override { return {}; }
  // Returns a recognisable path built from the meeting's ID. Together with the prefix of
  // OpenQmdsURL, a recording of meeting M5 ends up as "server/attachments/M5".
  std::string GetMeetingAttachmentsUri(const std::string& AUniqueID) override {
    return "attachments/" + AUniqueID;
  }
  Ptr<IQ3XString> GetJavascriptLogin() override { return nullptr; }
  Ptr<IQ3XString> GetJavascriptSso() override { return nullptr; }
  std::vector<std::string> Opened;
};

class TWindow : public TInterfacedObject, public IQ3XMainFormManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainFormManager)
  void Minimize(bool) override {}
  void Fullscreen(bool) override {}
  bool FullScreenEnabled() override { return false; }
  // Hide(false) is what brings the window back, so only that value is counted as a showing.
  void Hide(bool AEnable) override { Shown += AEnable ? 0 : 1; }
  void Reduce(TQ3XMainFormReduceState) override {}
  TQ3XMainFormReduceState GetReduceState() override { return {}; }
  void StayOnTop(bool) override {}
  void ToggleMinimize() override {}
  void ToggleHide() override {}
  int Shown = 0;
};

class TCalls : public TInterfacedObject, public IQ3XInstantMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInstantMeetingHelper)
  void Initialize() override {}
  void InviteToAnInstantMeeting(bool, const Ptr<IQ3XInterfaceList>&, bool) override {}
  // Flattens a placed call to one string: audio or video, then email, first name and user ID for
  // each user in list order. Every entry of the list must answer to IQ3XUserInfos, because it is
  // read without a check.
  void VideoCall(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers) override {
    std::string s = AAudioOnly ? "audio" : "video";
    for (int32_t i = 0; i < AUsers->GetCount(); ++i) {
      const auto u = Query<IQ3XUserInfos>(AUsers->Get(i));
      s += " " + u->GetEmail() + "/" + u->GetFirstName() + "/" + std::to_string(u->GetUserId());
    }
    Placed.push_back(s);
  }
  void SetInstantMeetingProcessListener(const Ptr<IQ3XInstantMeetingProcessListener>&) override {}
  std::vector<std::string> Placed;
};

// The desktop: whether a web view can show pages, and the raised windows.
class TDesktop : public TQ3XOSUITools {
 public:
  // The tests leave this false, and a click on a recording then shows up in the help service's
  // list of opened pages.
  bool UseWebview() override { return Webview; }
  void SetOnTop(TQ3XFormHandle) override { ++Raised; }
  bool Webview = false;
  int Raised = 0;
};

// Outcomes are told apart by the interface the answer object carries. This one carries
// IQ3XWebServiceSuccess, the one below IQ3XWebServiceError, and a contact answer is an IQ3XBoolean
// instead.
IInterfacePtr Success() { return IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>()); }
IInterfacePtr Failure() {
  return IInterfacePtr(MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>("refused", "", false, false, -1));
}

class ActivityCommonControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The probe hears only these four channels; a message on another one would not appear in
    // Heard.
    for (const char* channel : {cBusChannel_Activity_Delete, cBusChannel_Activity_SetRead_True,
                                cBusChannel_Activity_SetRead_False, cBusChannel_Activity_ResetCount})
      Bus->Subscribe(Ptr<IQ3XBusReceiver>(Probe), channel, false);
    // This is the signed-in user. ReadActivityIfNeeded tells placed calls from received ones by
    // the creator, so the email has to match the one the test data uses for the user's own calls.
    ConnectInfos->SetEmail("me@x.org");
    Controller = Make<TQ3XActivityCommonController>(
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        Ptr<IQ3XAsyncActivitiesService>(Services), Ptr<IQ3XAsyncContactService>(Services),
        Ptr<IQ3XAsyncMeetingAttendeeService>(Services), Ptr<IQ3XMainSceneController>(MainScene),
        Ptr<IQ3XInstantMeetingHelper>(Calls), Ptr<IQ3XHelpService>(Help), Ptr<IQ3XMainFormManager>(Window),
        Bus, Ptr<IQ3XOSUITools>(Desktop));
    // Must come before any use of the controller that depends on who is signed in: without it
    // ReadActivityIfNeeded reads nothing.
    Controller->SetUp(ConnectInfos);
  }
  void TearDown() override {
    // Ends the controller while the services, bus and scene it was given are still held by the
    // fixture.
    Controller->Finalize();
    Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(Probe));
  }

  Ptr<TServices> Services = Make<TServices>();
  Ptr<TBusProbe> Probe = Make<TBusProbe>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  // A test can drop this pointer to play a main scene that has gone away; the controller is
  // expected not to keep the scene alive by itself.
  Ptr<test::TRecordingMainSceneController> MainScene = Make<test::TRecordingMainSceneController>();
  Ptr<TCalls> Calls = Make<TCalls>();
  Ptr<THelp> Help = Make<THelp>();
  Ptr<TWindow> Window = Make<TWindow>();
  Ptr<TDesktop> Desktop = Make<TDesktop>();
  Ptr<IQ3XConnectInfos> ConnectInfos = CreateConnectInfos();
  // Left empty until SetUp, because it is built from the members above and needs the email set
  // first.
  Ptr<TQ3XActivityCommonController> Controller;
};

TEST_F(ActivityCommonControllerTest, AcceptingAJoinRequestApprovesItThenDeletesTheEntity) {
  const auto request = Activity("A1", "E1", "MEETING", JoinRequest("Ann", "R1"));
  // Code 35 accepts. The meeting U7 and the request R1 in the expected call both come from the
  // activity's JSON data.
  Controller->ClickOnItem(IInterfacePtr(request), 35, nullptr);
  ASSERT_EQ(Services->Names(), std::vector<std::string>{"PATCH waiting U7 APPROVED R1"});
  Services->Answer(Success());
  ASSERT_EQ(Services->Names().back(), "DELETE activities/entity/E1");
  // The approval alone must not announce anything: the row is gone only once the server has
  // confirmed the delete as well.
  EXPECT_TRUE(Probe->Heard.empty());
  Services->Answer(Success());
  EXPECT_EQ(Probe->Heard, std::vector<std::string>{"Activity.Delete E1"});
  // Accepting ends in a delete, so the activity is not marked as read on the way.
  EXPECT_FALSE(request->IsRead());
}

TEST_F(ActivityCommonControllerTest, AFailedAnswerToAJoinRequestDeletesNothing) {
  const auto request = Activity("A1", "E1", "MEETING", JoinRequest());
  // Code 36 refuses the request. It takes the same two-step path as accepting, with REJECTED as
  // the status.
  Controller->ClickOnItem(IInterfacePtr(request), 36, nullptr);
  EXPECT_EQ(Services->Names(), std::vector<std::string>{"PATCH waiting U7 REJECTED R1"});
  Services->Answer(Failure());
  // Still one call: the error stops the chain before the DELETE, so the user can answer the
  // request again.
  EXPECT_EQ(Services->Calls.size(), 1u);
  EXPECT_TRUE(Probe->Heard.empty());
}

TEST_F(ActivityCommonControllerTest, SetReadSendsOnlyWhatChangesAndTellsTheBusInOrderAfterTheServer) {
  const auto a = Activity("A1", "E1", "MESSAGE", Message("", "Eve", "hi"));
  // Already read, so it must be missing from the request, from the bus messages and from the
  // changes.
  const auto b = Activity("A2", "E2", "MESSAGE", Message("", "Eve", "hi"), true);
  const auto c = Activity("A3", "E3", "MESSAGE", Message("", "Eve", "hi"));
  std::vector<bool> outcome;
  Controller->SetRead({IInterfacePtr(a), IInterfacePtr(b), IInterfacePtr(c)}, true,
                      [&](bool AOk) { outcome.push_back(AOk); });
  // Three activities go in but only the two unread ones are sent, in one call and in their given
  // order. The ASSERT matters because the answer below needs a pending call.
  ASSERT_EQ(Services->Names(), std::vector<std::string>{"PATCH SET_READ E1,E3"});
  // SetRead waits for the server: until the answer arrives the local flag keeps its old value.
  EXPECT_FALSE(a->IsRead());
  Services->Answer(Success());
  EXPECT_TRUE(a->IsRead() && c->IsRead());
  EXPECT_EQ(Probe->Heard,
            (std::vector<std::string>{"Activity.SetRead(true) E1", "Activity.SetRead(true) E3"}));
  EXPECT_EQ(outcome, std::vector<bool>{true});

  // Nothing left to change: no call, no message, no callback.
  Controller->SetRead({IInterfacePtr(a), IInterfacePtr(c)}, true, [&](bool AOk) { outcome.push_back(AOk); });
  Controller->ForceRead({IInterfacePtr(a)}, true, [&](bool AOk) { outcome.push_back(AOk); });
  // The count is still that of the first request, which shows that ForceRead filters out unchanged
  // activities just as SetRead does.
  EXPECT_EQ(Services->Calls.size(), 1u);
  EXPECT_EQ(outcome.size(), 1u);
}

TEST_F(ActivityCommonControllerTest, ForceReadChangesAtOnceAndKeepsItsChangeOnFailure) {
  const auto a = Activity("A1", "E1", "MESSAGE", Message("", "Eve", "hi"), true);
  // Starts as true so that the false checked below can only come from the callback.
  bool outcome = true;
  Controller->ForceRead({IInterfacePtr(a)}, false, [&](bool AOk) { outcome = AOk; });
  // No answer has been given yet. Unlike SetRead, ForceRead changes the flag and tells the bus
  // first, then waits for the server.
  EXPECT_FALSE(a->IsRead());
  EXPECT_EQ(Probe->Heard, std::vector<std::string>{"Activity.SetRead(false) E1"});
  EXPECT_EQ(Services->Names(), std::vector<std::string>{"PATCH SET_UNREAD E1"});
  Services->Answer(Failure());
  EXPECT_FALSE(outcome);
  // The failure reaches the callback, but the flag is not rolled back.
  EXPECT_FALSE(a->IsRead());
}

TEST_F(ActivityCommonControllerTest, DeleteAllAndReadAllResetTheCountOnlyOnSuccess) {
  // The explicit std::function type selects the overload for all activities. It is empty, so the
  // controller must test a callback before calling it; calling an empty std::function throws.
  Controller->Delete(std::function<void(bool)>{});
  Services->Answer(Success());
  Controller->SetRead(std::function<void(bool)>{});
  Services->Answer(Success());
  Controller->SetRead(std::function<void(bool)>{});
  Services->Answer(Failure());
  EXPECT_EQ(Services->Names(),
            (std::vector<std::string>{"DELETE activities", "PATCH SET_READ_ALL", "PATCH SET_READ_ALL"}));
  // Three requests but two messages: the refused one leaves the count alone.
  EXPECT_EQ(Probe->Heard, (std::vector<std::string>{"Activity.ResetCount", "Activity.ResetCount"}));
}

TEST_F(ActivityCommonControllerTest, ReadActivityIfNeededReadsOnlyCallsThatNeedNoAttention) {
  // The creator decides the direction of a call. One created by the signed-in user was placed, one
  // created by the other person was received.
  const std::string me = User("me@x.org", "Me"), ann = User("ann@x.org", "Ann");
  struct Case {
    const char* what;
    std::string data;
    bool read, expected;
  } cases[] = {
      {"read already", Meeting("INVITATION", true, "STOPPED", "SUCCESS", ann), true, false},
      {"meeting", Meeting("END", false, "STOPPED", "SUCCESS", ann), false, false},
      {"received, missed", Meeting("END", true, "STOPPED", "MISSED", ann), false, false},
      {"received, ringing", Meeting("INVITATION", true, "STARTED", "", ann), false, false},
      {"received, stopped", Meeting("END", true, "STOPPED", "SUCCESS", ann), false, true},
      {"received, rejected", Meeting("END", true, "STOPPED", "REJECTED", ann), false, true},
      {"placed, missed", Meeting("END", true, "STOPPED", "MISSED", me), false, false},
      {"placed, started", Meeting("INVITATION", true, "STARTED", "", me), false, true},
  };
  // A missed call stays unread in either direction. A started one is read when the user placed it
  // but not when it is still ringing for them, and a meeting that is not a call is never read
  // here.
  for (const Case& c : cases) {
    const auto a = Activity("A", "E", "MEETING", c.data, c.read);
    EXPECT_EQ(Controller->ReadActivityIfNeeded(IInterfacePtr(a)), c.expected) << c.what;
    // The flag is already set although no request has been answered, so this path changes the
    // activity at once.
    if (c.expected) {
      EXPECT_TRUE(a->IsRead()) << c.what;
    }
  }
  // Before SetUp nothing is read.
  auto fresh = Make<TQ3XActivityCommonController>(
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      Ptr<IQ3XAsyncActivitiesService>(Services), Ptr<IQ3XAsyncContactService>(Services),
      Ptr<IQ3XAsyncMeetingAttendeeService>(Services), Ptr<IQ3XMainSceneController>(MainScene),
      Ptr<IQ3XInstantMeetingHelper>(Calls), Ptr<IQ3XHelpService>(Help), Ptr<IQ3XMainFormManager>(Window),
      Bus);
  // The data is that of the "received, stopped" case, which is read once the controller is set up.
  // Only the missing SetUp makes the result false.
  EXPECT_FALSE(fresh->ReadActivityIfNeeded(
      IInterfacePtr(Activity("A", "E", "MEETING", Meeting("END", true, "STOPPED", "SUCCESS", ann)))));
  // TearDown finalizes only the fixture's controller, so this second one has to be ended here.
  fresh->Finalize();
}

TEST_F(ActivityCommonControllerTest, ClicksOpenThroughTheMainSceneAndMarkRead) {
  const auto meeting =
      Activity("A1", "E1", "MEETING", Meeting("INVITATION", false, "STARTED", "", User("a@x", "A")));
  const auto message = Activity("A2", "E2", "MESSAGE", Message("Team", "Eve", "hi"));
  const auto recording = Activity("A3", "E3", "RECORDING", Recording());
  const auto stage = Make<test::TTestStageController>();
  // Code 10 with a sub-stage shows the meeting inside that stage. The next two clicks pass none:
  // 11 connects to the meeting and 21 rejects the call.
  Controller->ClickOnItem(IInterfacePtr(meeting), 10, IInterfacePtr(stage));
  Controller->ClickOnItem(IInterfacePtr(meeting), 11, nullptr);
  Controller->ClickOnItem(IInterfacePtr(meeting), 21, nullptr);
  Controller->ClickOnItem(IInterfacePtr(message), 40, nullptr);
  Controller->ClickOnItem(IInterfacePtr(recording), 50, nullptr);
  Controller->ClickOnItem(IInterfacePtr(recording), 99, nullptr);
  EXPECT_EQ(MainScene->Calls, (std::vector<std::string>{"ShowMeetingInfosInStage", "AsyncConnectToMeeting",
                                                        "RejectCall", "ShowConversation"}));
  // The M5 is the "m" parameter of the recording's meeting link, and the page is opened through
  // the help service, not the main scene.
  EXPECT_EQ(Help->Opened, std::vector<std::string>{"server/attachments/M5"});
  // Each action marks its activity read (once the server agrees); code 99
  // does nothing.
  EXPECT_EQ(Services->Names(),
            (std::vector<std::string>{"PATCH SET_READ E1", "PATCH SET_READ E1", "PATCH SET_READ E1",
                                      "PATCH SET_READ E2", "PATCH SET_READ E3"}));
}

TEST_F(ActivityCommonControllerTest, WithTheMainSceneGoneASubStageClickDoesNothingAtAll) {
  const auto message = Activity("A2", "E2", "MESSAGE", Message("", "Eve", "hi"));
  // Releases the last reference the test holds, so the controller finds no scene when it handles
  // the next click.
  MainScene.reset();
  Controller->ClickOnItem(IInterfacePtr(message), 40, IInterfacePtr(Make<test::TTestStageController>()));
  // The click needs the scene to fill the sub-stage, so it is dropped before the step that marks
  // the activity as read.
  EXPECT_TRUE(Services->Calls.empty());
  // Without a sub-stage the activity is still marked read.
  Controller->ClickOnItem(IInterfacePtr(message), 40, nullptr);
  EXPECT_EQ(Services->Names(), std::vector<std::string>{"PATCH SET_READ E2"});
}

TEST_F(ActivityCommonControllerTest, CallingBackCallsTheCalleesAsRegisteredUsers) {
  const auto call = Activity(
      "A1", "E1", "MEETING",
      Meeting("END", true, "STOPPED", "MISSED", User("ann@x.org", "Ann"), 3,
              "[" + User("bob@x.org", "Bob B") + "," + User("me@x.org", "Me") + "]", R"(,"audioOnly":true)"));
  Controller->ClickOnItem(IInterfacePtr(call), 12, nullptr);
  // The creator who placed the missed call is not dialled; the callees are, the signed-in user
  // among them. The whole full name, "Bob B", arrives as the first name and the user ID is 0.
  EXPECT_EQ(Calls->Placed, std::vector<std::string>{"audio bob@x.org/Bob B/0 me@x.org/Me/0"});
  // No callee: nothing is placed.
  Controller->MakeCall(
      IInterfacePtr(Activity("A2", "E2", "MEETING", Meeting("END", true, "STOPPED", "", User("a@x", "A")))));
  // The second activity has the default callees "[]", so the count stays at the one call placed
  // above.
  EXPECT_EQ(Calls->Placed.size(), 1u);
}

TEST_F(ActivityCommonControllerTest, AContactAnswerMarksReadOnlyWhenTheServerSaysTrue) {
  const auto request = Activity("A1", "E1", "CONTACT", Contact("REQUEST"));
  // Code 30 accepts and 31 declines. The answer is addressed to the sender of the request, not to
  // its recipient.
  Controller->ClickOnItem(IInterfacePtr(request), 30, nullptr);
  EXPECT_EQ(Services->Names(), std::vector<std::string>{"RespondToContactRequest bob@x.org yes"});
  // A false is a regular answer, not an error, yet it means the request was not settled, so no
  // read call may follow.
  Services->Answer(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  EXPECT_EQ(Services->Calls.size(), 1u);
  Controller->ClickOnItem(IInterfacePtr(request), 31, nullptr);
  Services->Answer(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  // This time the contact was declined. The activity is marked as read because the server said
  // true, whichever answer the user gave.
  EXPECT_EQ(Services->Names().back(), "PATCH SET_READ E1");
}

// The list is a1, x, a2, b, where a1 and a2 share entity E. Given a1, only a2 goes; given a3,
// which is of E but not in the list, both a1 and a2 go.
TEST(ActivityEntityLists, OtherActivitiesOfTheEntityAreLeftOut) {
  const auto a1 = Activity("A1", "E", "MESSAGE", Message("", "Eve", "hi"));
  const auto a2 = Activity("A2", "E", "MESSAGE", Message("", "Eve", "hi"));
  const auto b = Activity("B", "F", "MESSAGE", Message("", "Eve", "hi"));
  const auto a3 = Activity("A3", "E", "MESSAGE", Message("", "Eve", "hi"));
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Not an activity at all: such an entry has no entity to compare and must be kept in its place.
  const IInterfacePtr x = IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(1));
  for (const IInterfacePtr& i : {IInterfacePtr(a1), x, IInterfacePtr(a2), IInterfacePtr(b)}) list->Add(i);
  struct Case {
    Ptr<IActivity> given;
    std::vector<IInterfacePtr> kept;
    std::vector<int32_t> removed;
  } cases[] = {{a1, {IInterfacePtr(a1), x, IInterfacePtr(b)}, {2}}, {a3, {x, IInterfacePtr(b)}, {0, 2}}};
  for (const Case& c : cases) {
    std::vector<int32_t> removed;
    // The callback gets positions in the original list, not in the shrinking result: dropping a1
    // and a2 reports 0 and 2, not 0 and 1.
    const auto result = RemoveActivitiesOfSameEntity(list, c.given, [&](int32_t i) { removed.push_back(i); });
    std::vector<IInterfacePtr> kept;
    for (int32_t i = 0; i < result->GetCount(); ++i) kept.push_back(result->Get(i));
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(removed, c.removed);
  }
  // The result is a new list; the one passed in keeps its four entries.
  EXPECT_EQ(list->GetCount(), 4);
  // A null list gives an empty list and not null, so callers can read the count without a check.
  EXPECT_EQ(RemoveActivitiesOfSameEntity(nullptr, a1, nullptr)->GetCount(), 0);
}

}  // namespace q3x::activity_actions_test
