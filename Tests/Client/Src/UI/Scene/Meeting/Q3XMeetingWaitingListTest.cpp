// The waiting room of a meeting: the model with a real meeting-attendee
// client of the HTTP stand-in and activities from the push channel's JSON
// sent on the in-process bus; the list view in a real window under Xvfb,
// its buttons clicked through XTest.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingWaitingListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingWaitingListImpl.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingClicks.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingAttendeeServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::waiting_list_test {

namespace drv = ui::test;
using meeting_list_test::TOneServiceFactory;

// The path is what the fixture's "/meet/" base address and the client add up to for meeting M1.
// Infos, MakeList and the push cases use the same id, so they must change together.
const std::string KMeeting = "/meet/services/json/meetings/M1";

// The same JSON object serves as an entry of "waitingList" and as the "waitingUser" of a push. The
// values are pasted in without escaping, so a name must not hold a quote or a backslash.
std::string Person(const std::string& AKey, const std::string& AName, const std::string& ARequest) {
  return R"({"userKey":")" + AKey + R"(","fullname":")" + AName + R"(","requestId":")" + ARequest + R"("})";
}
// Joins the people with commas, none before the first since the list is still empty then. An empty
// vector gives "waitingList":[].
std::string Infos(const std::vector<std::string>& AWaiting) {
  std::string list;
  for (const std::string& p : AWaiting) list += (list.empty() ? "" : ",") + p;
  return R"({"id":"M1","subject":"S","duration":30,"state":"STARTED","serverAddress":"qsv.x.org","attendees":[],"waitingList":[)" +
         list + "]}";
}
test::THttpAnswer Json(const std::string& ABody) {
  return test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, ABody);
}
// Status and JSON body of a failed call. The tests look only for the text between the padding
// spaces of the message.
const test::THttpAnswer KRefused(403, "Forbidden", {{"Content-Type", "application/json"}},
                                 R"({"code":41,"message":"  Only organizers answer requests  "})");

// A meeting push event of ASubType for AMeeting about the person.
IInterfacePtr Event(const std::string& ASubType, const std::string& AMeeting, const std::string& APerson,
                    const std::string& AActivityType = "MEETING") {
  std::string data =
      activity_json::Meeting(ASubType, false, "STARTED", "", activity_json::User("o@x.org", "O"), 2, "[]",
                             R"(,"target":"ORGANIZER","waitingUser":)" + APerson);
  // The JSON helper writes the fixed meeting id U7, which is swapped here for AMeeting, so "M2"
  // yields "uniqueId":"M2". If the marker were not in the text, find would return npos and replace
  // would throw std::out_of_range, so no event with the wrong meeting goes out.
  const std::string marker = R"("uniqueId":"U7")";
  data.replace(data.find(marker), marker.size(), R"("uniqueId":")" + AMeeting + "\"");
  return IInterfacePtr(activity_json::Activity("a-" + ASubType, "e", AActivityType, data));
}

class TRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    // Each call builds a new factory with its own settings and cache, so no proxy state carries
    // over from one retriever to the next.
    return CreateProxySettingsRetrieverFactory(CreateProxySettings(nullptr, CreateSecurePasswordStore()),
                                               CreateProxySettingsCache())
        ->CreateProxySettingsRetriever();
  }
};

// Shared ground of the tests: Fill creates the list and loads it over HTTP, Push changes it over
// the bus, and ShowView puts a view on it. ShowView hands List to the view, so Fill or MakeList
// has to run first.
class MeetingWaitingListTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Strings.DataModuleCreate());
    // The button texts are compared with English words such as "Deny" and "Accept All", so the
    // language is fixed.
    SetLanguage(wlEn);
    ConnectInfos = test::SignInSoapTestUser(Server.Url("/meet/"));
    ConnectInfos->SetPassword(TQ3XSecureString(std::string("jwt:T")));
  }
  // Takes things down from the user to the used: the view holds the list, so it is finalized
  // first. A test may have made neither of them, or no window, hence the null checks.
  void TearDown() override {
    if (View) FinalizeIntf(View);
    View = nullptr;
    if (List) List->Finalize();
    List = nullptr;
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    // Calls still waiting for the main thread run here, when view and list are already finalized,
    // and before the pool and the connect infos go.
    ProcessMainThreadQueue();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }

  void MakeList() {
    // The helper delivers through the main-thread sender, so an answer reaches the list only while
    // the test pumps the queue; Until does that. The service and its operation factory share this
    // one helper.
    const auto helper = MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
        MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
        MakeAs<IQ3XWebServiceFactory, TQ3XMeetingAttendeeWebServiceFactoryImpl>(FactoryHelper, Retrievers),
        CreateProxySettingsCache(), GetMainAsyncCallSender());
    const auto service = Make<TQ3XAsyncMeetingAttendeeService>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
    // The list is bound to meeting M1 and to the bus that Push sends on. The callback captures the
    // fixture, so the list must be finalized before the fixture goes, as TearDown does.
    List = Make<TQ3XMeetingWaitingList>(MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(
                                            IInterfacePtr(Ptr<IQ3XAsyncMeetingAttendeeService>(service))),
                                        ConnectInfos, "M1", Bus, [this] { ++Changes; });
  }
  // The list filled from the stand-in with AWaiting.
  void Fill(const std::vector<std::string>& AWaiting) {
    Server.Route("GET", KMeeting, {Json(Infos(AWaiting))});
    // A second Fill in one test reuses the list and only loads it again from the new route.
    if (!List) MakeList();
    // The wait compares with the count so far, because earlier callbacks would otherwise end it at
    // once.
    const int before = Changes;
    std::string failure;
    List->RequestItems([&failure](const std::string& AMessage) { failure = AMessage; });
    // A successful read shows as a change, a failed one as a message. Waiting for either lets a
    // refused request fail quickly with its text instead of running into the time limit.
    ASSERT_TRUE(Until([&] { return Changes > before || !failure.empty(); }));
    ASSERT_EQ(failure, "");
  }
  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          // The queue runs before the condition is tested, so a callback delivered in this pass
          // already counts in it.
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  // Sends AEvent on the bus and lets the forced main-thread delivery run.
  void Push(const IInterfacePtr& AEvent) {
    Bus->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, AEvent);
    // A call run by the first pass can itself queue another; the second pass runs that one too, so
    // callers can check counts as soon as Push returns.
    ProcessMainThreadQueue();
    ProcessMainThreadQueue();
  }
  // User keys in the order the view shows them, which can differ from the order they were filled
  // in. Without a view the result is empty.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    const Ptr<TQ3XMeetingWaitingListFMXView> probe = View;
    if (probe)
      for (int i = 0; i < probe->GetItemsCount(); ++i) keys.push_back(probe->GetItemByIndex(i)->GetUserKey());
    return keys;
  }
  // The bodies of the PATCH requests, in order.
  std::vector<std::string> Patches() {
    std::vector<std::string> bodies;
    for (const test::THttpRecordedRequest& r : Server.Requests())
      if (r.Method == "PATCH") bodies.push_back(r.Body);
    return bodies;
  }
  // Counts what has arrived at the server, which says nothing yet about whether the answer has
  // come back to the list.
  size_t PatchCount() { return Patches().size(); }

  // A window with the view's list over the whole of it.
  void ShowView() {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    // The style is switched before any control exists. Row buttons and labels are found as
    // resources of that style, so without it RowButton would have nothing to return.
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    // The empty style name and the height 0 are deliberate: the view then falls back to its own
    // defaults, which the sorting test checks as "attendee_waiting_listboxitemstyle" and 50.
    View = Make<TQ3XMeetingWaitingListFMXView>(Ptr<IQ3XMeetingWaitingList>(List), nullptr, "", 0);
    // A stage window: the popup covers its scene area.
    test::ExpectWebEngineQuarkBlock();
    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    ui::Control* root = Viewer->GetFmxRoot();
    // A strip 40 high holds the popup's button at its right end, and the view gets the rest. The
    // popup is 150 wide and the button 20, so with right edges lined up the popup reaches 130
    // further left than the button.
    auto* top = new ui::Layout(Viewer.get());
    top->setParent(root);
    top->setAlign(ui::Align::Top);
    top->setHeight(40);
    Burger = new ui::Button(Viewer.get());
    Burger->setParent(top);
    Burger->setAlign(ui::Align::Right);
    Burger->setWidth(20);
    auto* host = new ui::Layout(Viewer.get());
    host->setParent(root);
    host->setAlign(ui::Align::Client);
    View->SetParent(host, ui::Align::Client);
    View->SetPopupStyles("meeting_popupmenu", "meeting_item_popupmenu");
    Viewer->setBounds(80, 80, 420, 400);
    ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
    // The bounds are set again once the window is up, and the wait below holds until the scene has
    // really taken the height. Clicks and popup rectangles depend on the final layout.
    Viewer->setBounds(80, 80, 420, 400);
    ASSERT_TRUE(drv::PumpUntil([&] { return Viewer->GetFmxRoot()->height() == 400; }));
    ASSERT_TRUE(drv::WaitFrame(*Viewer));
  }
  bool ClickUntil(ui::Control* AControl, const std::function<bool()>& ADone) {
    return meeting_clicks::ClickUntil(*Viewer, AControl, ADone);
  }
  // Looks the row up anew on each call. Null means either that the person has no row or that the
  // row's style has no control of that name.
  ui::Control* RowButton(const std::string& AKey, const std::string& AName) {
    ui::ListBoxItem* row = View->RowOf(AKey);
    return row ? row->findStyleResource<ui::Control>(AName) : nullptr;
  }

  // Members are destroyed in reverse order, so the strings and the server outlive the pool, the
  // list, the view and the window declared after them.
  TStringsModule Strings;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> ConnectInfos;
  // With two workers, requests sent together can overlap, so tests must not rely on their order of
  // arrival at the server.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "WaitingListTest");
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      MakeAs<IQ3XProxySettingsRetrieverFactory, TRetrievers>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TQ3XMeetingWaitingList> List;
  Ptr<TQ3XMeetingWaitingListFMXView> View;
  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
  // Created by ShowView with the window as its owner, so the pointer is good only between ShowView
  // and the release of Viewer.
  ui::Button* Burger = nullptr;
  // Runs of the list's change callback. Tests set it to 0 or remember its value before a step.
  int Changes = 0;
};

// GetInfos fills the room; the push events add and remove people by user
// key, whoever answered; events of another meeting, of another kind or of
// another activity type change nothing and run no callback.
TEST_F(MeetingWaitingListTest, TheServerFillsItAndPushEventsKeepItCurrent) {
  // The capture has to exist before the failed read further down, whose log line it must hold.
  test::TLogCapture log;
  Fill({Person("k1", "Zoe", "R1"), Person("k2", "adam", "R2")});
  EXPECT_EQ(List->Count(), 2u);
  // Creating the list sends nothing by itself: the one GET comes from RequestItems.
  ASSERT_EQ(Server.Requests().size(), 1u);
  EXPECT_EQ(Server.Requests()[0].Method, "GET");
  EXPECT_EQ(Server.Requests()[0].Target, KMeeting);

  struct TCase {
    const char* Name;
    IInterfacePtr Event;
    size_t Count;
    int Callbacks;
  };
  // The cases run in order on the same list, so each count builds on the one before: 2 people plus
  // k3 make 3, the next four leave 3, k1 going makes 2 and k3 going makes 1. Moving a case changes
  // the expected numbers after it.
  const std::vector<TCase> cases = {
      {"a request adds", Event("ATTENDEE_REQUEST", "M1", Person("k3", "Cid", "R3")), 3, 1},
      {"the same request again only runs the callback",
       Event("ATTENDEE_REQUEST", "M1", Person("k3", "Cid", "R3")), 3, 1},
      {"another meeting", Event("ATTENDEE_REQUEST", "M2", Person("k4", "Dan", "R4")), 3, 0},
      {"another kind of meeting event", Event("UPDATE", "M1", Person("k1", "Zoe", "R1")), 3, 0},
      {"not a meeting activity", Event("ATTENDEE_REQUEST", "M1", Person("k5", "Eve", "R5"), "CONTACT"), 3, 0},
      {"approved elsewhere removes", Event("ATTENDEE_REQUEST_APPROVED", "M1", Person("k1", "Zoe", "R1")), 2,
       1},
      {"rejected removes", Event("ATTENDEE_REQUEST_REJECTED", "M1", Person("k3", "Cid", "R3")), 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reset for each case, so Callbacks is the number for this one event and not a running total.
    Changes = 0;
    Push(c.Event);
    EXPECT_EQ(List->Count(), c.Count);
    EXPECT_EQ(Changes, c.Callbacks);
  }
  // A failed read keeps the content and reports the message.
  Server.Route("GET", KMeeting, {KRefused});
  std::string failure;
  List->RequestItems([&](const std::string& AMessage) { failure = AMessage; });
  ASSERT_TRUE(Until([&] { return !failure.empty(); }));
  EXPECT_NE(failure.find("Only organizers answer requests"), std::string::npos);
  // The one left is k2, the only person that no push removed.
  EXPECT_EQ(List->Count(), 1u);
  bool logged = false;
  // Only the start of the line is compared, as the rest depends on the exception's text.
  for (const std::string& line : log->Texts())
    logged |= line.starts_with("TQ3XMeetingWaitingList GetInfos exception ");
  EXPECT_TRUE(logged);
  // Once finalized, pushes and answers do nothing.
  List->Finalize();
  Changes = 0;
  Push(Event("ATTENDEE_REQUEST", "M1", Person("k9", "Ivy", "R9")));
  EXPECT_EQ(Changes, 0);
  // Cleared because the list is finalized already; TearDown then skips it.
  List = nullptr;
}

// Accept and refuse send the request id (not the user key) with the status;
// only a failure reaches the callback; the person stays until the push.
TEST_F(MeetingWaitingListTest, AnswersSendTheRequestIdAndReportOnlyFailures) {
  Fill({Person("k1", "Zoe", "R1")});
  // The answers are used up in order: the accept gets the 204, the refusal after it the 403.
  Server.Route("PATCH", KMeeting + "/attendees-requests", {test::THttpAnswer(204, "No Content"), KRefused});
  // Key and request id differ on purpose, so the bodies show which of the two was sent.
  const IQ3XMeetingUserPtr zoe =
      MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>("k1", "Zoe", false, false, "R1");
  std::vector<std::string> failures;
  List->Accept(zoe, [&](const std::string& AMessage) { failures.push_back(AMessage); });
  ASSERT_TRUE(Until([&] { return PatchCount() == 1; }));
  // The server has the request, but its answer may still be under way. The comma expression runs
  // the queue and then yields false, so this pumps for the full time and gives a wrong failure
  // report the chance to arrive.
  drv::PumpUntil([] { return ProcessMainThreadQueue(), false; }, 300);
  EXPECT_TRUE(failures.empty());
  List->Refuse(zoe, [&](const std::string& AMessage) { failures.push_back(AMessage); });
  ASSERT_TRUE(Until([&] { return !failures.empty(); }));
  // Neither the approved nor the refused call touches the content; no push was sent, so Zoe is
  // still there.
  EXPECT_EQ(List->Count(), 1u);
  const std::vector<std::string> bodies = Patches();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_NE(bodies[0].find(R"("listRequestId":["R1"])"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[0].find(R"("status":"APPROVED")"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[1].find(R"("status":"REJECTED")"), std::string::npos) << bodies[1];
  EXPECT_EQ(bodies[0].find("k1"), std::string::npos);
}

// The view under Xvfb: defaults for an empty style and a bad height; rows in
// case-blind name order, a lone newcomer before its equals; a row's accept
// disables it, a failed request enables it again, a successful one keeps it
// disabled until the push removes the person; the popup opens 150 x 96
// under its button, right edges lined up, and answers every row once, in
// row order, by request id; names show as plain characters.
TEST_F(MeetingWaitingListTest, TheViewSortsAnswersByRowAndAnswersEverybodyFromThePopup) {
  // The names are filled out of order. The character "<" sorts before the letters, so k3 comes
  // first, then Adam, then zoe.
  Fill({Person("k1", "zoe", "R1"), Person("k2", "Adam", "R2"), Person("k3", "<img src=x>", "R3")});
  ShowView();
  EXPECT_EQ(View->ItemStyleLookup(), "attendee_waiting_listboxitemstyle");
  EXPECT_EQ(View->ItemHeight(), 50);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"k3", "k2", "k1"}));
  // "ADAM" and "Adam" are equal when case is ignored, so the place of k4 directly before k2 shows
  // where a newcomer goes among equals.
  Push(Event("ATTENDEE_REQUEST", "M1", Person("k4", "ADAM", "R4")));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"k3", "k4", "k2", "k1"}));
  auto* name = View->RowOf("k3")->findStyleResource<ui::Label>("AttendeeName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "<img src=x>");
  EXPECT_EQ(View->RowOf("k3")->height(), 50);
  ui::Control* accept = RowButton("k2", "AcceptButton");
  ASSERT_NE(accept, nullptr);
  // The row's buttons carry its person.
  ASSERT_TRUE(Query<IQ3XMeetingUser>(TFmxObjectHelper::GetIntf(accept)));
  EXPECT_EQ(Query<IQ3XMeetingUser>(TFmxObjectHelper::GetIntf(accept))->GetUserKey(), "k2");
  ASSERT_NE(RowButton("k2", "RefuseButton"), nullptr);
  EXPECT_EQ(static_cast<ui::Button*>(accept)->text(), "Accept");
  EXPECT_EQ(static_cast<ui::Button*>(RowButton("k2", "RefuseButton"))->text(), "Deny");

  // The accept click meets the 403 and the refuse click after it a 204, so one row goes through
  // both outcomes.
  Server.Route("PATCH", KMeeting + "/attendees-requests",
               {KRefused, test::THttpAnswer(204, "No Content"), test::THttpAnswer(204, "No Content")});
  ASSERT_TRUE(ClickUntil(accept, [&] { return PatchCount() == 1; }));
  EXPECT_NE(Patches()[0].find("\"R2\""), std::string::npos) << Patches()[0];
  // The row comes back only when the failure has reached the main thread, hence Until, which also
  // runs the queue.
  ASSERT_TRUE(Until([&] { return View->RowOf("k2")->enabled(); }));
  // The row is disabled by the click itself, before an answer is there, so this ends the clicking
  // without waiting for the server.
  ASSERT_TRUE(ClickUntil(RowButton("k2", "RefuseButton"), [&] { return !View->RowOf("k2")->enabled(); }));
  ASSERT_TRUE(Until([&] { return PatchCount() == 2; }));
  // Gives the 204 time to be handled; only after that does a row that is still disabled prove
  // something.
  drv::PumpUntil([] { return ProcessMainThreadQueue(), false; }, 300);
  EXPECT_FALSE(View->RowOf("k2")->enabled());
  Push(Event("ATTENDEE_REQUEST_REJECTED", "M1", Person("k2", "Adam", "R2")));
  EXPECT_EQ(View->RowOf("k2"), nullptr);
  EXPECT_EQ(View->GetCount(), 3);

  // One answer is enough for the three requests that follow, as the last answer of a route is
  // repeated.
  Server.Route("PATCH", KMeeting + "/attendees-requests", {test::THttpAnswer(204, "No Content")});
  // Two PATCH requests were sent so far and three rows are left (k3, k4, k1), so the wait below
  // ends at 2 + 3 = 5.
  const size_t before = PatchCount();
  View->PopupAll(Burger);
  ASSERT_NE(View->PopupPanel(), nullptr);
  ASSERT_TRUE(View->PopupMenu()->IsOpened());
  EXPECT_EQ(View->PopupMenu()->GetSize().width, 150);
  EXPECT_EQ(View->PopupMenu()->GetSize().height, 96);
  // Button and popup have different parents, so they are compared in absolute coordinates.
  const ui::RectF panel = View->PopupPanel()->absoluteRect();
  const ui::RectF burger = Burger->absoluteRect();
  EXPECT_FLOAT_EQ(panel.x + panel.width, burger.x + burger.width);
  EXPECT_FLOAT_EQ(panel.y, burger.y + burger.height);
  ASSERT_TRUE(drv::SaveShot(*Viewer, "MeetingWaitingList_popup"));
  auto* acceptAll = dynamic_cast<ui::StyledButton*>(View->PopupPanel()->findByName("AcceptAllButton"));
  ASSERT_NE(acceptAll, nullptr);
  EXPECT_EQ(acceptAll->text(), "Accept All");
  // The click is over with the first request that arrives; the others of the same click are
  // awaited separately.
  ASSERT_TRUE(ClickUntil(acceptAll, [&] { return PatchCount() > before; }));
  ASSERT_TRUE(Until([&] { return PatchCount() == before + 3; }));
  // Two calls run at once on the pool: the server may see them in either
  // order; each row's request id once, all approvals.
  std::multiset<std::string> ids;
  const std::vector<std::string> bodies = Patches();
  // Starts after the two requests of the single row, whose bodies belong to the earlier steps.
  for (size_t i = before; i < bodies.size(); ++i) {
    EXPECT_NE(bodies[i].find(R"("status":"APPROVED")"), std::string::npos) << bodies[i];
    // The id is searched with its quotes, so "R1" would not match inside "R10". A multiset keeps
    // duplicates, so a row answered twice would show.
    for (const char* id : {"R1", "R3", "R4"})
      if (bodies[i].find(std::string("\"") + id + "\"") != std::string::npos) ids.insert(id);
  }
  EXPECT_EQ(ids, (std::multiset<std::string>{"R1", "R3", "R4"}));
  EXPECT_FALSE(View->PopupMenu()->IsOpened());
}

// The waiting room's answers as the view makes them, without a server:
// accept-all asks once per row, top to bottom, and closes the popup.
class TRecordingWaitingList final : public TQ3XRemoteList<std::string, IQ3XMeetingUserPtr>,
                                    public IQ3XMeetingWaitingList {
 public:
  using TBase = TQ3XRemoteList<std::string, IQ3XMeetingUserPtr>;
  // The alias TBase is needed here: the comma between the template arguments would otherwise split
  // the macro's argument.
  Q3X_IMPLEMENTS(TBase, IQ3XMeetingWaitingList)
  TRecordingWaitingList() : TBase(nullptr) {}
  std::string GetKey(const IQ3XMeetingUserPtr& AValue) override { return AValue->GetUserKey(); }
  // Only the name counts as a change. A person with the same key and name but another request id
  // is equal for DiffItems.
  bool IsEqual(const IQ3XMeetingUserPtr& A, const IQ3XMeetingUserPtr& B) override {
    return A->GetFullname() == B->GetFullname();
  }
  // A new object with the same key, name and request id; both flags are set to false, not taken
  // over.
  IQ3XMeetingUserPtr Clone(const IQ3XMeetingUserPtr& AValue) override {
    return MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>(AValue->GetUserKey(), AValue->GetFullname(), false,
                                                        false, AValue->GetRequestUID());
  }
  // Nothing to load: the tests put the people in with FillItems and DiffItems.
  void RequestItems(TQ3XRemoteListExceptProc) override {}
  // Records the call at once and never uses the failure callback. The item stays in the list, so a
  // later round meets the same rows.
  void Accept(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc) override {
    Calls.push_back("Accept " + AItem->GetRequestUID());
  }
  void Refuse(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc) override {
    Calls.push_back("Refuse " + AItem->GetRequestUID());
  }
  std::vector<std::string> Calls;
};

TEST_F(MeetingWaitingListTest, AnsweringEverybodyGoesRowByRowInRowOrder) {
  const Ptr<TRecordingWaitingList> list = Make<TRecordingWaitingList>();
  // Filled in reverse on purpose. Ignoring case the rows are Al, bea, Zed, so the ids run R3, R2,
  // R1. An order by character code would put Zed before bea and give R3, R1, R2.
  list->FillItems({MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>("k1", "Zed", false, false, "R1"),
                   MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>("k2", "bea", false, false, "R2"),
                   MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>("k3", "Al", false, false, "R3")});
  List = nullptr;
  // ShowView builds its view on List, so a list must exist, though it stays empty here. The view
  // under test is the second one, on the recording list.
  MakeList();
  ShowView();
  const Ptr<TQ3XMeetingWaitingListFMXView> view =
      Make<TQ3XMeetingWaitingListFMXView>(Ptr<IQ3XMeetingWaitingList>(list), nullptr, "", 0);
  view->SetParent(Viewer->GetFmxRoot(), ui::Align::Bottom);
  view->SetPopupStyles("meeting_popupmenu", "meeting_item_popupmenu");
  // Both rounds go over the same three rows, since the recording list removes nobody; that is why
  // six calls are expected.
  for (const char* action : {"RefuseAllButton", "AcceptAllButton"}) {
    SCOPED_TRACE(action);
    view->PopupAll(Burger);
    ASSERT_TRUE(view->PopupMenu()->IsOpened());
    auto* button = dynamic_cast<ui::Control*>(view->PopupPanel()->findByName(action));
    ASSERT_NE(button, nullptr);
    // Clicked directly and not through XTest: the calls are recorded inside doClick, so they can
    // be checked without pumping.
    button->doClick();
    EXPECT_FALSE(view->PopupMenu()->IsOpened());
  }
  EXPECT_EQ(list->Calls, (std::vector<std::string>{"Refuse R3", "Refuse R2", "Refuse R1", "Accept R3",
                                                   "Accept R2", "Accept R1"}));
  // TearDown knows only View and List, so this pair is finalized here, the view before the list it
  // uses.
  view->Finalize();
  list->Finalize();
}

// A batch with changes fills again only the rows that changed, each once:
// the others keep what they show.
class TCountingView final : public TQ3XMeetingWaitingListFMXView {
 public:
  using TQ3XMeetingWaitingListFMXView::TQ3XMeetingWaitingListFMXView;
  // Counts each time a row is filled, then lets the base class do the filling.
  void ItemApplyStyleLookup(ui::Control* ASender) override {
    ++Fills;
    TQ3XMeetingWaitingListFMXView::ItemApplyStyleLookup(ASender);
  }
  int Fills = 0;
};

TEST_F(MeetingWaitingListTest, ABatchOfChangesFillsOnlyTheChangedRowsOnce) {
  const Ptr<TRecordingWaitingList> list = Make<TRecordingWaitingList>();
  // Gives the same twenty keys each time; the first AChanged people are named "Changed", the
  // others "Guest". Between people(0) and people(5) only k0 to k4 differ, and only by name, which
  // is what IsEqual compares.
  const auto people = [](int AChanged) {
    std::vector<IQ3XMeetingUserPtr> batch;
    for (int i = 0; i < 20; ++i)
      batch.push_back(MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>(
          "k" + std::to_string(i), (i < AChanged ? "Changed " : "Guest ") + std::to_string(i), false, false,
          "r"));
    return batch;
  };
  list->FillItems(people(0));
  MakeList();
  ShowView();
  const Ptr<TCountingView> view = Make<TCountingView>(Ptr<IQ3XMeetingWaitingList>(list), nullptr, "", 0);
  view->SetParent(Viewer->GetFmxRoot(), ui::Align::Bottom);
  ASSERT_EQ(view->GetCount(), 20);
  // Drops the fills made while the view was first built, so that only those of the batch are
  // counted.
  view->Fills = 0;
  list->DiffItems(people(5));
  // Five rows moved and filled, the fifteen others untouched.
  EXPECT_EQ(view->Fills, 5);
  EXPECT_EQ(view->GetCount(), 20);
  for (int i = 0; i < 20; ++i) {
    const std::string name = view->GetItemByIndex(i)->GetFullname();
    // The five renamed people must be at the top, because "Changed" sorts before "Guest". Only the
    // prefix is checked: as text "Guest 10" comes before "Guest 5", so the numbers do not follow
    // the index.
    EXPECT_EQ(name.rfind("Changed ", 0) == 0, i < 5) << i << " " << name;
  }
  view->Finalize();
  list->Finalize();
}

}  // namespace q3x::waiting_list_test
