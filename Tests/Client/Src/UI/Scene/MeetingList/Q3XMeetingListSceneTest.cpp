// The "Meetings" page in a real window under Xvfb and openbox: the scene
// made by its factory, its meeting service a real client of the management
// server's SOAP stand-in, the tabs clicked through XTest. The upcoming list
// in received order and its empty text, the history's pages as the server
// saw them asked for (one at a time, a failed one shown and tried again),
// the joins and leaves of a row against a recording connection service, the
// click guard after a scroll on the simulated clock, and a recording's
// address with a hostile id.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XPushFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XLoopbackTlsCA.h"
#include "Support/Q3XPushTunnel.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/Q3XQMDSComMgrFactory.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::meeting_list_test {

namespace drv = ui::test;

// A text distinctive enough that finding it in the captured log can only mean that the password
// was written there.
constexpr const char* kPassword = "pw-Zq81-secret";

// The subject goes into the XML as it is, so a caller has to escape it. AIndex gives both ids: 3
// becomes meeting id 3 and unique id u3. The start date is the same for all rows and gives no
// order of its own.
std::string ListingXml(int AIndex, const std::string& ASubject) {
  return "<MeetingListingInfos><call>false</call><creatorEmail>boss@x.org</creatorEmail><duration>30</"
         "duration>"
         "<meetingId>" +
         std::to_string(AIndex) + "</meetingId><startDate>2026-07-01T08:00:00Z</startDate>" + "<subject>" +
         ASubject + "</subject><uniqueId>u" + std::to_string(AIndex) + "</uniqueId></MeetingListingInfos>";
}

// A page of ACount past meetings from AFirst on.
std::string HistoryXml(int AFirst, int ACount) {
  // The index runs through all the ids and the subject: HistoryXml(50, 20) holds Past 50 to Past
  // 69 with the unique ids h50 to h69 and the meeting ids 1050 to 1069.
  std::string items;
  for (int i = AFirst; i < AFirst + ACount; ++i)
    items +=
        "<MeetingHistoryInfos><countAttachments>0</countAttachments><creatorEmail>boss@x.org</creatorEmail>"
        "<duration>20</duration><meetingId>" +
        std::to_string(1000 + i) + "</meetingId><uniqueId>h" + std::to_string(i) +
        "</uniqueId><startDateTime>2026-06-01T08:00:00Z</startDateTime><subject>Past " + std::to_string(i) +
        "</subject></MeetingHistoryInfos>";
  // The total stays at 500 whatever the page holds, far above the 90 rows that the longest test
  // reads, so the end of the history is never reached here.
  return "<count>500</count><firstIndex>" + std::to_string(AFirst) + "</firstIndex><items>" + items +
         "</items>";
}

class TRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

// Sets up the display, the styles, the strings and the signed-in user once per test, but no scene:
// a test calls ShowScene, or a derived fixture builds its own controller and calls Show.
// Controller, View and FForm are therefore null until then. Answers are fetched on Pool and take
// effect on the main thread, so a test waits for them with Until instead of checking straight
// away.
class MeetingListSceneTest : public testing::Test {
 protected:
  // The order matters: the display session and the application come first, then the framework and
  // its styles, and only then the strings and the user. A failed ASSERT here skips the test body,
  // but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    // The program directory is a static shared by the whole process, so the old value is kept for
    // TearDown. It is switched before the strings module is created below.
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    // The tests compare shown texts in English, such as the Upcoming and Past tab captions.
    SetLanguage(wlEn);
    // The server is a member and already listening when SetUp runs, so its address can go into the
    // connect infos here.
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    Infos->SetPassword(TQ3XSecureString(std::string(kPassword)));
  }
  void TearDown() override {
    // The controller goes first, while the window, the strings and the pool still exist. A test or
    // derived fixture that has finalised it already sets the pointer to null, and this step is
    // then skipped.
    if (Controller) FinalizeIntf(Controller);
    Controller = nullptr;
    // Null when the test took its list from elsewhere or failed before it built one.
    if (Upcoming) Upcoming->Unlink();
    Ops->Unlink();
    ui::Form::HideAll();
    FForm.reset();
    // Work already queued for the main thread is run now, while the strings module and the pool
    // are still there.
    ProcessMainThreadQueue();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }

  // A meeting facade that reaches the stand-in, not set up.
  Ptr<TQ3XAsyncMeetingService> MeetingFacade() {
    // One helper serves both the facade and its operation factory, and each call builds a new pair
    // with its own proxy settings cache. The thread pool and the factory helper are shared by all
    // facades of the test. ShowScene sets up only the facade that it reads the upcoming list from;
    // the one for the scene is handed over as it is.
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TQ3XMeetingWebServiceFactoryImpl>(FactoryHelper, Retrievers),
            CreateProxySettingsCache(), GetMainAsyncCallSender());
    return Make<TQ3XAsyncMeetingService>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
  }

  // The scene as the main scene makes it, shown in a window of 480 × 640;
  // the upcoming list read from the stand-in at each refresh.
  void ShowScene() {
    const Ptr<TQ3XAsyncMeetingService> upcomingFacade = MeetingFacade();
    upcomingFacade->SetUp(Ptr<IQ3XBaseConnectInfos>(Infos));
    // The operation is handed to the fake list, which starts it at each Refresh. Nothing runs on a
    // timer, so each request for upcoming meetings comes from a Refresh that the fake counts.
    Upcoming = Make<TTestPeriodicList>(upcomingFacade->GetMyMeetingsToAttend());
    auto factory = Make<TQ3XMeetingListFactory>(
        Ptr<IQ3XMeetingConnectionService>(Connection), Ptr<IQ3XAsyncServicePeriodicOperation>(Upcoming),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(
            IInterfacePtr(Ptr<IQ3XAsyncMeetingService>(MeetingFacade()))));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    // The scene finds its inputs by these names. The home stage travels in the model while the
    // scene's own stage is an argument of CreateScene, and the two must not be swapped: the tests
    // check which one a scene was pushed on.
    model->AddSceneModel("ConnectInfos", Infos);
    model->AddSceneModel("StageController", Ptr<IQ3XStageController>(HomeStage));
    Controller = factory->CreateScene(model, Ptr<IQ3XStageController>(OwnStage));
    ASSERT_TRUE(Controller);
    Show();
    // Activation is what registers the observers and asks for the first list, so nothing arrives
    // before the view is in its window.
    Controller->Activate();
  }
  void Show() {
    // View is a plain pointer to the controller's view and owns nothing. Once the controller is
    // finalised it must not be used any more.
    View =
        dynamic_cast<TQ3XMeetingListFmxSceneView*>(Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(80, 80, 480, 640);
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  }
  // The queue is worked off in each round before the condition is checked, because answers from
  // the pool's threads reach the view through it; pumping window events alone would not bring them
  // in. When the limit runs out the result is false, so callers wrap the call in ASSERT_TRUE.
  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  // The history pages the stand-in was asked for, as "start,count".
  std::vector<std::string> HistoryRequests() {
    std::vector<std::string> pages;
    for (const test::THttpRecordedRequest& r : Server.Requests()) {
      const test::TSoapRequestView v = test::ParseSoapRequest(r.Body);
      // Pages are listed in the order they arrived, including those answered with a fault. A
      // request for 20 rows from row 50 on reads as 50,20.
      if (v.Operation == "getMyMeetingsHistory") pages.push_back(v.Arg("arg0") + "," + v.Arg("arg1"));
    }
    return pages;
  }
  size_t UpcomingRequests() {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Server.Requests())
      if (test::ParseSoapRequest(r.Body).Operation == "getMyMeetingsToAttend") ++n;
    return n;
  }
  std::vector<std::string> RowTexts(ui::ListBox* AList, const std::string& AName) {
    std::vector<std::string> texts;
    for (int i = 0; i < AList->count(); ++i) {
      auto* label = AList->item(i)->findStyleResource<ui::Label>(AName);
      // A row without such a label gets a placeholder text instead of being left out, so the
      // positions in the result stay those of the rows.
      texts.push_back(label ? label->text() : "<none>");
    }
    return texts;
  }
  void ScrollHistoryToBottom() {
    TQ3XPaginedListbox* list = View->PaginedListbox();
    // Rows may be in the list before it is laid out, so the maximum is waited for; until then the
    // bar would have nowhere to go.
    ASSERT_TRUE(Until([&] { return list->barMaximum() > 100; }));
    // Back to the top first, since a bar that already stands at its maximum would not move, and
    // the second call would not count as reaching the bottom again.
    list->setBarValue(0);
    list->setBarValue(list->barMaximum());
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  std::unique_ptr<ui::Form> FForm;
  test::TLogCapture Log;
  test::TDeviceInfosSetup DeviceInfos;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  // Two worker threads, ended by TearDown.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "MeetingListTest");
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      MakeAs<IQ3XProxySettingsRetrieverFactory, TRetrievers>();
  Ptr<IQ3XAsyncServiceOperationList> Ops =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  // Both stages and the connection service hold a pointer to this log. It has to be declared
  // before them, so that it is built first and destroyed last.
  TLog Calls;
  // Takes what the scene pushes over itself, such as the details of a meeting.
  Ptr<TRecordingStage> OwnStage = Make<TRecordingStage>(&Calls);
  // Writes to the same log as OwnStage, so the text of a call doesn't tell which stage it went to;
  // the Model of each does.
  Ptr<TRecordingStage> HomeStage = Make<TRecordingStage>(&Calls);
  Ptr<TRecordingConnectionService> Connection = Make<TRecordingConnectionService>(&Calls);
  // Made by ShowScene with a real operation, or by Build in the derived fixture without one.
  Ptr<TTestPeriodicList> Upcoming;
  Ptr<IQ3XSceneController> Controller;
  TQ3XMeetingListFmxSceneView* View = nullptr;
};

// The upcoming rows keep the server's order, the subject shows as plain
// characters; the history is read once (50, then 20 at the bottom), a second
// bottom while a page is under way asks nothing, a fault shows its message
// above the rows it keeps and the next bottom tries again. No password
// reaches the log.
TEST_F(MeetingListSceneTest, UpcomingInOrderAndTheHistoryPageByPage) {
  // The ids arrive as 3, 1, 2 and the subjects as Zeta, a text with angle brackets, and Alpha.
  // Neither is sorted, so a view that sorted by id or by name would fail the comparison below.
  test::RouteSoap(Server, "MeetingService", "getMyMeetingsToAttend",
                  {test::SoapAnswer("getMyMeetingsToAttend", ListingXml(3, "Zeta") +
                                                                 ListingXml(1, "&lt;b&gt;x&lt;/b&gt;") +
                                                                 ListingXml(2, "Alpha"))});
  test::THttpAnswer held = test::SoapAnswer("getMyMeetingsHistory", HistoryXml(50, 20));
  // Holds back the second page long enough for the test to reach the bottom again while it is
  // still under way.
  held.DelayMs = 1500;
  // The answers are used up one per request: rows 0 to 49, rows 50 to 69 late, a fault, then rows
  // 70 to 89. A request too many would shift all the later steps.
  test::RouteSoap(Server, "MeetingService", "getMyMeetingsHistory",
                  {test::SoapAnswer("getMyMeetingsHistory", HistoryXml(0, 50)), held,
                   test::SoapFault("History store unavailable"),
                   test::SoapAnswer("getMyMeetingsHistory", HistoryXml(70, 20))});
  ShowScene();
  ASSERT_TRUE(Until([&] { return View->MeetingListBox->count() == 3; }));
  EXPECT_EQ(RowTexts(View->MeetingListBox, "MeetingName"),
            (std::vector<std::string>{"Zeta", "<b>x</b>", "Alpha"}));
  EXPECT_FALSE(View->NoMeetingLabel->visible());
  EXPECT_FALSE(View->WaitAniIndicator->visible());
  EXPECT_TRUE(View->ScheduleButton->visible());
  // Gives the window time to draw before the picture is taken.
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-list-upcoming"));
  EXPECT_TRUE(HistoryRequests().empty()) << "the history waits for its tab";

  // The first opening of the tab is what asks for the first page.
  drv::Click(*View->HistoryTab);
  ASSERT_TRUE(Until([&] { return View->PaginedListbox()->count() == 50; }));
  EXPECT_EQ(HistoryRequests(), std::vector<std::string>{"0,50"});
  EXPECT_TRUE(View->HistoryLayout->visible());
  EXPECT_FALSE(View->MeetingListBox->visible());

  // Two bottoms while the second page is held: one request.
  ScrollHistoryToBottom();
  // Waits for the request to arrive, not for its answer, so that the page is certain to be pending
  // when the bottom is reached the second time.
  ASSERT_TRUE(Until([&] { return HistoryRequests().size() == 2; }));
  EXPECT_TRUE(View->HistoryPagePending());
  ScrollHistoryToBottom();
  ASSERT_TRUE(Until([&] { return View->PaginedListbox()->count() == 70; }));
  // A second request by the repeated scroll would stand here as a third entry, and it would also
  // have used up the fault meant for later.
  EXPECT_EQ(HistoryRequests(), (std::vector<std::string>{"0,50", "50,20"}));
  // Row 50 is the first of the second page: the 20 new rows are appended behind the first 50.
  EXPECT_EQ(RowTexts(View->PaginedListbox(), "MeetingName")[50], "Past 50");

  // Back and forth: nothing more is read.
  drv::Click(*View->ScheduledTab);
  ASSERT_TRUE(Until([&] { return View->MeetingListBox->visible(); }));
  drv::Click(*View->HistoryTab);
  ASSERT_TRUE(Until([&] { return View->HistoryLayout->visible(); }));
  drv::Pump(100);
  // Opening the history tab again does not read the first page anew.
  EXPECT_EQ(HistoryRequests().size(), 2u);

  // A fault: its message shown as the server gave it, the rows kept.
  ScrollHistoryToBottom();
  ASSERT_TRUE(Until([&] { return View->HistoryErrorLabel->visible(); }));
  EXPECT_EQ(View->HistoryErrorLabel->text(), "History store unavailable");
  EXPECT_EQ(View->PaginedListbox()->count(), 70);
  // The start of a page is the number of rows already there, so 70 rows ask for 20 more from 70
  // on.
  EXPECT_EQ(HistoryRequests().back(), "70,20");
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-list-history-error"));
  // The next bottom tries the same page again.
  ScrollHistoryToBottom();
  ASSERT_TRUE(Until([&] { return View->PaginedListbox()->count() == 90; }));
  // The fault did not move the position: the same page stands twice, and the 20 rows of the second
  // try bring the list from 70 to 90.
  EXPECT_EQ(HistoryRequests(), (std::vector<std::string>{"0,50", "50,20", "70,20", "70,20"}));

  // Checked at the end, so that the log covers the good answers, the fault and the retry alike.
  for (const auto& line : Log->Texts()) {
    EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
  }
}

// An empty answer: the text on the upcoming tab only.
TEST_F(MeetingListSceneTest, AnEmptyAnswerSaysSoOnTheUpcomingTabOnly) {
  // A valid answer without a single meeting, which is not the same as a fault or as no answer yet.
  test::RouteSoap(Server, "MeetingService", "getMyMeetingsToAttend",
                  {test::SoapAnswer("getMyMeetingsToAttend", "")});
  // The history has rows, so the two tabs differ and a text that belongs to the upcoming list
  // would stand out over them.
  test::RouteSoap(Server, "MeetingService", "getMyMeetingsHistory",
                  {test::SoapAnswer("getMyMeetingsHistory", HistoryXml(0, 2))});
  ShowScene();
  ASSERT_TRUE(Until([&] { return View->NoMeetingLabel->visible(); }));
  EXPECT_EQ(View->NoMeetingLabel->text(), "You have no meeting in progress.");
  EXPECT_EQ(View->MeetingListBox->count(), 0);
  EXPECT_EQ(View->SceneTitle->text(), "Meetings");
  EXPECT_EQ(View->ScheduledTab->text(), "Upcoming");
  EXPECT_EQ(View->HistoryTab->text(), "Past");
  EXPECT_EQ(View->Caption(), "My Meetings");
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-list-empty"));
  drv::Click(*View->HistoryTab);
  ASSERT_TRUE(Until([&] { return View->PaginedListbox()->count() == 2; }));
  EXPECT_FALSE(View->NoMeetingLabel->visible());
  drv::Click(*View->ScheduledTab);
  // The empty text is tied to the upcoming tab, so it comes back with the tab.
  ASSERT_TRUE(Until([&] { return View->NoMeetingLabel->visible(); }));
}

// A covered scene hears neither the periodic list nor the connection
// service; activated again it asks for a fresh list.
TEST_F(MeetingListSceneTest, ACoveredSceneHearsNothing) {
  test::RouteSoap(Server, "MeetingService", "getMyMeetingsToAttend",
                  {test::SoapAnswer("getMyMeetingsToAttend", ListingXml(1, "One"))});
  ShowScene();
  ASSERT_TRUE(Until([&] { return View->MeetingListBox->count() == 1; }));
  // Exactly one refresh, made by the activation in ShowScene.
  EXPECT_EQ(Upcoming->Refreshes, 1);
  EXPECT_EQ(Connection->Observers.size(), 1u);
  Controller->Deactivate();
  EXPECT_TRUE(Upcoming->Observers.empty());
  EXPECT_TRUE(Connection->Observers.empty());
  // An empty list, so that its arrival would show as the one row disappearing.
  auto two = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Nobody is registered at this point, but the fake still keeps the list as its last answer, and
  // the check after the next activation rests on that.
  Upcoming->Deliver(two);
  Connection->Notify();
  EXPECT_EQ(View->MeetingListBox->count(), 1);
  // The connection notice went unheard too, as a scene that heard it would have asked for a
  // refresh.
  EXPECT_EQ(Upcoming->Refreshes, 1);
  // The scene registers again and gets the empty list within this call, so the row is gone without
  // any waiting. The answer to the new refresh needs the main thread queue, which is not worked
  // off before the checks.
  Controller->Activate();
  // The last answer at once, then a refresh.
  EXPECT_EQ(View->MeetingListBox->count(), 0);
  EXPECT_EQ(Upcoming->Refreshes, 2);
}

// Listings differ in the unique id alone, which is what the join rules compare. The other fields
// are fixed so that a row has something to show.
Ptr<IQ3XMeetingListingInfos> Listing(const std::string& AId) {
  auto m = Make<TQ3XMeetingListingInfosImpl>();
  m->SetUniqueMeetingId(AId);
  m->SetSubject("Weekly");
  m->SetCreatorEmail("host@example.org");
  m->SetStartDate(EncodeDateTime(2026, 3, 9, 14, 5, 0, 0));
  m->SetState(MeetingState::STARTED);
  return Ptr<IQ3XMeetingListingInfos>(m);
}

// The controller over fakes only, its view shown.
class MeetingListJoinTest : public MeetingListSceneTest {
 protected:
  // Puts the parts together by hand instead of through the factory, so that the test keeps hold of
  // the item factory and the help service. The scene is shown but not activated: a test that needs
  // the observers registered calls Activate itself.
  void Build() {
    auto items = Make<TQ3XFmxSceneMeetingItemFactory>();
    Items = items;
    // Each list gets a helper of its own with its own destructor queue and filter; only the item
    // factory differs between the upcoming list and the history.
    auto helper = [](const IQ3XFmxSceneItemFactoryPtr& AFactory) {
      return MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
          MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(), AFactory,
          MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
    };
    // The item factory given to the first helper is the same object that the controller receives
    // below. That is how a meeting marked by the controller shows in the rows made by the view.
    auto* view = TInterfacedFrame::Create<TQ3XMeetingListFmxSceneView>(
        helper(IQ3XFmxSceneItemFactoryPtr(items)),
        helper(MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneMeetingHistoryItemFactory>()));
    // Without an operation a refresh is only counted, and the rows come from the lists that the
    // test delivers.
    Upcoming = Make<TTestPeriodicList>();
    auto controller = Make<TQ3XMeetingListController>(
        Ptr<IQ3XStageController>(OwnStage), Ptr<IQ3XStageController>(HomeStage),
        Ptr<IQ3XMeetingListView>(static_cast<IQ3XMeetingListView*>(view)),
        Ptr<IQ3XAsyncServicePeriodicOperation>(Upcoming), Ptr<IQ3XMeetingConnectionService>(Connection),
        Infos, Ptr<IQ3XFmxSceneMeetingItemFactory>(items), Ptr<IQ3XAsyncMeetingService>(MeetingFacade()), Ops,
        Ptr<IQ3XHelpService>(Help));
    // View and controller need each other: the controller is made with the view, then the view is
    // told of the controller, and only after that is Initialize called.
    view->SetController(Ptr<IQ3XMeetingListController>(controller));
    controller->Initialize();
    Controller = Ptr<IQ3XSceneController>(controller);
    Show();
  }
  Ptr<TQ3XFmxSceneMeetingItemFactory> Items;
  Ptr<TRecordingHelpService> Help = Make<TRecordingHelpService>();
};

TEST_F(MeetingListJoinTest, JoinLeaveAndHomeByConnectionState) {
  Build();
  // The row clicked is always m1; current is the meeting that the connection service reports.
  // Control 0 is the row itself, 1 joins and 3 leaves. Joining while m2 is current first returns
  // to the home scene and then connects, while joining m1 when it is already current only returns.
  // Ids are compared exactly, so M1 counts as another meeting. Leaving disconnects before the
  // scene changes.
  const struct {
    const char* name;
    bool connected, connecting;
    const char* current;
    int control;
    TLog calls;
  } cases[] = {
      {"not in a meeting", false, false, "", 1, {"AsyncConnect m1 ''"}},
      {"in another meeting", true, false, "m2", 1, {"PopAllAndPush shortCutScene", "AsyncConnect m1 ''"}},
      {"in that meeting", true, false, "m1", 1, {"PopAllAndPush shortCutScene"}},
      {"connecting to it", false, true, "m1", 1, {"PopAllAndPush shortCutScene"}},
      {"connecting to another", false, true, "m2", 1, {"PopAllAndPush shortCutScene", "AsyncConnect m1 ''"}},
      {"ids differ in letter case",
       true,
       false,
       "M1",
       1,
       {"PopAllAndPush shortCutScene", "AsyncConnect m1 ''"}},
      {"leave", true, false, "m1", 3, {"Disconnect", "PopAllAndPush shortCutScene"}},
      {"the row itself", false, false, "", 0, {"PushScene meetingScene"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three connection fields and the log are set anew for each case, since the leave case
    // clears the connected flag on its way.
    Calls.clear();
    Connection->IsConnected = c.connected;
    Connection->IsConnecting = c.connecting;
    Connection->UniqueMeetingId = c.current;
    View->ClickOnItem(IInterfacePtr(Listing("m1")), c.control);
    EXPECT_EQ(Calls, c.calls);
  }
  // The details get the connect infos, the record and the home stage.
  Ptr<IQ3XSceneModelList> model;
  // The stage still holds the model of the last case, the click on the row itself, so moving that
  // case means moving this check.
  ASSERT_TRUE(Supports<IQ3XSceneModelList>(OwnStage->Model, model));
  EXPECT_TRUE(SameObject(model->GetSceneModel("ConnectInfos"), Infos));
  EXPECT_TRUE(Supports<IQ3XMeetingListingInfos>(model->GetSceneModel("MeetingListingInfos")));
  EXPECT_TRUE(SameObject(model->GetSceneModel("StageController"), Ptr<IQ3XStageController>(HomeStage)));
  // Scheduling: the wizard's model is the connect infos themselves.
  Calls.clear();
  Ptr<IQ3XMeetingListController>(Query<IQ3XMeetingListController>(Controller))->ScheduleMeeting();
  EXPECT_EQ(Calls, TLog{"PopToFirstAndPush meetingEditionScene"});
  // The log names the call only; the model found on the home stage shows that the wizard was
  // opened there and not over the list.
  EXPECT_TRUE(SameObject(HomeStage->Model, Infos));
}

TEST_F(MeetingListJoinTest, TheConnectionStateMarksTheRowsAndRefreshes) {
  Build();
  // Set before the activation, so the factory knows the current meeting before the first row is
  // made.
  Connection->IsConnected = true;
  Connection->UniqueMeetingId = "m1";
  Controller->Activate();
  EXPECT_EQ(Upcoming->Refreshes, 1);
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(IInterfacePtr(Listing("m1")));
  // Delivered by hand, so the row is there as soon as the call returns and no waiting is needed.
  Upcoming->Deliver(list);
  ASSERT_EQ(View->MeetingListBox->count(), 1);
  // The connected meeting's row shows the leave control.
  ui::StyledButton* button = nullptr;
  // The button is looked up by its style name within the row, and the glyph within that button,
  // since neither is a field of the view.
  ASSERT_TRUE(TStyledControlHelper::TryFindChild(View->MeetingListBox->item(0), "shortcut1", button));
  ui::Path* glyph = nullptr;
  ASSERT_TRUE(TStyledControlHelper::TryFindChild(button, "glyph", glyph));
  EXPECT_EQ(glyph->dataStyleLookup(), "call_end_light_pathstyle");
  // Connecting to it: the factory hears it and the list is asked again.
  Connection->IsConnected = false;
  Connection->IsConnecting = true;
  // The fields alone change nothing; the scene reads them when it is notified. Each notice leads
  // to one refresh, hence 2 here and 3 after the next.
  Connection->Notify();
  EXPECT_EQ(Upcoming->Refreshes, 2);
  // SetConnectingMeeting returns false when the id is already the marked one, which makes it a way
  // to read the mark. On the last line of the test it returns true, because the second notice had
  // cleared it.
  EXPECT_FALSE(Items->SetConnectingMeeting("m1")) << "already marked as connecting";
  Connection->IsConnecting = false;
  Connection->Notify();
  EXPECT_EQ(Upcoming->Refreshes, 3);
  EXPECT_TRUE(Items->SetConnectingMeeting("m1")) << "the mark was cleared";
}

// A click 299 ms after a scroll of the upcoming list does nothing, 301 ms
// after it opens the details.
TEST_F(MeetingListJoinTest, AClickRightAfterAScrollIsIgnored) {
  // The simulated clock starts at 5,000,000 ms, given in ticks, and moves only through Advance. It
  // is installed before Build, so the view runs on it from its first moment.
  auto clock = Make<test::TSimulatedClock>(int64_t{5'000'000} * TicksPerMillisecond);
  SetClock(Ptr<IQ3XClock>(clock));
  Build();
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Thirty rows are more than the window can show, which gives the scroll bar enough range for the
  // value 200.
  for (int i = 0; i < 30; ++i) list->Add(IInterfacePtr(Listing("m" + std::to_string(i))));
  View->UpdateList(list);
  ASSERT_TRUE(Until([&] { return View->MeetingListBox->barMaximum() > 100; }));
  // Puts a full second between the filling of the list and the scroll, so that only the scroll
  // below can be what blocks the click.
  clock->Advance(1000);
  View->MeetingListBox->setBarValue(200);
  ASSERT_TRUE(Until([&] { return View->MeetingListBox->barValue() == 200; }));
  // The scroll and the layout it starts settle; the clock stands still.
  drv::Pump(100);
  // Now 299 ms after the scroll, still inside the guard.
  clock->Advance(299);
  View->ClickOnItem(list->Get(3), 0);
  EXPECT_TRUE(Calls.empty());
  // 299 + 2 = 301 ms after the scroll. The ignored click must not have started a new wait, or this
  // one would be refused as well.
  clock->Advance(2);
  View->ClickOnItem(list->Get(3), 0);
  EXPECT_EQ(Calls, TLog{"PushScene meetingScene"});
  // The controller and its view end while the simulated clock is still in place; the clock is
  // removed only afterwards. The null pointer tells TearDown that this is done.
  FinalizeIntf(Controller);
  Controller = nullptr;
  SetClock(nullptr);
}

// The window may go before the view: the tabs it destroys one by one touch
// nothing of the view, nor does the view touch them afterwards.
TEST_F(MeetingListJoinTest, TheWindowMayGoBeforeTheView) {
  Build();
  // The scene is a child of the form, so its controls go with the window while the view itself
  // lives on. View must not be used from here on.
  FForm.reset();
  // Anything that the closing window queued runs now, with the view still alive; the second call
  // does the same after the view has been finalised. The test has no expectations of its own: it
  // passes when all this runs through without a crash.
  ProcessMainThreadQueue();
  FinalizeIntf(Controller);
  Controller = nullptr;
  ProcessMainThreadQueue();
}

// A recording's id is one path segment of the address the browser gets.
TEST_F(MeetingListJoinTest, ARecordingIdIsEncodedAsOnePathSegment) {
  Build();
  auto controller = Query<IQ3XMeetingListController>(Controller);
  // In the first id the slash would start a new segment, the question mark a query and the hash a
  // fragment, so they become %2F, %3F and %23. The one hash left is that of the attachments
  // fragment, which the program adds itself. The second id has only letters, digits and a hyphen
  // and stays as it is.
  const struct {
    const char* id;
    const char* url;
  } cases[] = {
      {"a/b?c#d", "/meet/meeting/a%2Fb%3Fc%23d#attachments"},
      {"8f2e-41", "/meet/meeting/8f2e-41#attachments"},
  };
  for (const auto& c : cases) {
    auto past = Make<TQ3XMeetingHistoryInfosImpl>();
    past->SetUniqueId(c.id);
    past->SetCountAttachments(1);
    // Emptied for each case, so that a size of 1 means one address opened by this one click.
    Help->Opened.clear();
    View->ClickOnItem(IInterfacePtr(Ptr<IQ3XMeetingHistoryInfos>(past)), kMeetingItemRecordingsControl);
    ASSERT_EQ(Help->Opened.size(), 1u);
    // The expected address starts with the test server's, the same base that the signed-in user's
    // connect infos carry.
    EXPECT_EQ(Help->Opened[0], Server.Url(c.url));
  }
  // A past meeting's row itself opens its details with the history record.
  Calls.clear();
  auto past = Make<TQ3XMeetingHistoryInfosImpl>();
  View->ClickOnItem(IInterfacePtr(Ptr<IQ3XMeetingHistoryInfos>(past)), 0);
  EXPECT_EQ(Calls, TLog{"PushScene meetingScene"});
  Ptr<IQ3XSceneModelList> model;
  ASSERT_TRUE(Supports<IQ3XSceneModelList>(OwnStage->Model, model));
  // The details scene finds a past meeting under the same name as an upcoming one, so it has to
  // tell the two by their interface.
  EXPECT_TRUE(SameObject(model->GetSceneModel("MeetingListingInfos"), Ptr<IQ3XMeetingHistoryInfos>(past)));
}

// ---------------------------------------------------------------------------
// The scene over the communication manager's own list of the meetings to
// attend, against the HTTP fixture over TLS with the push channel on the
// push fixture; the clock stands still, so every list request is the
// scene's or the push channel's.
class MeetingListServerTest : public MeetingListSceneTest {
 protected:
  // The certificates are made once for the whole suite and shared by its tests through the static
  // pointer; the matching TearDownTestSuite frees them.
  static void SetUpTestSuite() { Tls = new test::TLoopbackTlsCA("Vexlo Meetings Test", "meetings"); }
  static void TearDownTestSuite() {
    delete Tls;
    Tls = nullptr;
  }
  void SetUp() override {
    // The base comes first, as it creates the connect infos that are redirected to the TLS server
    // further down.
    MeetingListSceneTest::SetUp();
    ASSERT_TRUE(Tls->CA.Ok());
    Served = std::make_unique<test::THttpFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    Push = std::make_unique<test::TPushFixture>(Tls->Chain, Tls->Leaf.KeyFile);
    // The tunnel needs the push fixture's port, and the retriever factory below needs the
    // tunnel's, so the three are made in this order.
    Tunnel = std::make_unique<test::TPushTunnel>(Push->Port());
    ASSERT_NE(Tunnel->Port(), 0);
    // The manager's other lists are not served: they fail and are logged.
    Served->SetLenient(true);
    // Version 0 has 2 rows, version 1 has 3 and version 2 has 4, so the number of rows alone tells
    // which answer the view shows. The meeting ids don't overlap: version 1 holds 11, 12 and 13.
    for (int version = 0; version < 3; ++version) {
      std::string items;
      for (int i = 1; i <= version + 2; ++i)
        items += ListingXml(10 * version + i, "V" + std::to_string(version));
      Served->RouteIf("POST", "/meet/services/MeetingService",
                      [this, version](const test::THttpRecordedRequest& R) {
                        // Looked up anew for each request: all three routes share one path, and
                        // the one whose version is current answers.
                        return ListVersion == version &&
                               test::ParseSoapRequest(R.Body).Operation == "getMyMeetingsToAttend";
                      },
                      {test::SoapAnswer("getMyMeetingsToAttend", items)});
    }
    const Ptr<IQ3XApplicationContext> context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    // The context is filled before the manager is created from it. With these entries the manager
    // takes its proxy settings from the test, and the retriever leads it to the tunnel's port.
    context->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(Make<test::TNoProxyCache>()));
    context->AddContextObject(cCtxProxySettingsRetrieverFactory,
                              IInterfacePtr(Make<test::TTunnelRetrieverFactory>(Tunnel->Port())));
    context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Make<TQ3XUserFeaturesManager>(false)));
    // From here on the user belongs to the TLS server; the plain one of the base fixture gets no
    // request for this scene.
    Infos->SetQMDSAddress(Served->Url("/meet/"));
    Infos->SetLogin("alice@example.org");
    Infos->SetPassword(TQ3XSecureString("jwt:S1"));
    Mgr = CreateQMDSComMgr(context, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
                           MakeAs<IQ3XBus, TQ3XBusSimpleImpl>(), MakeAs<IQ3XOSTools, test::TFakeOSTools>());
    ASSERT_TRUE(Mgr);
    Mgr->StartUserEventsRefresh(Infos);
    // The push channel has to be open before a test pushes an event, and the manager's own first
    // list request is waited for so that it does not mix with those that follow.
    ASSERT_TRUE(Until([&] { return Mgr->IsWebSocketEnable() && ListRequests() >= 1; }));
  }
  void TearDown() override {
    // The scene listens to the manager's list, so it is finalised before the manager. Both
    // pointers are null when the base's TearDown runs, which then skips its own step for the
    // controller.
    if (Controller) FinalizeIntf(Controller);
    Controller = nullptr;
    if (Mgr) FinalizeIntf(Mgr);
    Mgr = nullptr;
    MeetingListSceneTest::TearDown();
  }
  size_t ListRequests() const {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Served->Requests())
      n += test::ParseSoapRequest(r.Body).Operation == "getMyMeetingsToAttend";
    return n;
  }
  bool Rows(int ACount) {
    // Waits for exactly this number, so a list rebuilt with the rows of two versions together
    // would not pass.
    return Until([&] { return View->MeetingListBox->count() == ACount; });
  }

  static inline test::TLoopbackTlsCA* Tls = nullptr;
  // Simulated time for the whole test, so that no periodic refresh falls due and a new list has to
  // come from an activation or a push.
  test::TSimulatedTime Time;
  std::unique_ptr<test::THttpFixture> Served;
  std::unique_ptr<test::TPushFixture> Push;
  std::unique_ptr<test::TPushTunnel> Tunnel;
  // Written by the test and read in the route conditions, which run while the server handles a
  // request, hence atomic.
  std::atomic<int> ListVersion{0};
  Ptr<IQ3XQMDSComMgr> Mgr;
};

TEST_F(MeetingListServerTest, AnUpdateMeetingsEventRebuildsTheListAndACoveredSceneHearsNothing) {
  // Built by the factory as in ShowScene, but with the manager's own periodic list and service
  // factory. Upcoming stays null in this test.
  auto factory = Make<TQ3XMeetingListFactory>(Ptr<IQ3XMeetingConnectionService>(Connection),
                                              Mgr->GetPeriodicOp_GetMyMeetingsToAttend(),
                                              Mgr->GetAsyncMeetingServiceFactory());
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", Infos);
  model->AddSceneModel("StageController", Ptr<IQ3XStageController>(HomeStage));
  Controller = factory->CreateScene(model, Ptr<IQ3XStageController>(OwnStage));
  ASSERT_TRUE(Controller);
  Show();
  Controller->Activate();
  ASSERT_TRUE(Rows(2));
  EXPECT_EQ(RowTexts(View->MeetingListBox, "MeetingName"), (std::vector<std::string>{"V0", "V0"}));

  // Switched before the event is pushed. The other way round, the request that the event causes
  // could still be answered with the old version.
  ListVersion = 1;
  Push->Push("UPDATE_MEETINGS");
  ASSERT_TRUE(Rows(3));
  EXPECT_EQ(RowTexts(View->MeetingListBox, "MeetingName")[2], "V1");

  // Covered by another scene: the next answer and a connection change
  // reach another observer of the list, not the scene.
  int probed = 0;
  // Counts lists only, so an error handed to the observers does not pass for an answer.
  const Ptr<IQ3XObserver> probe = closure::IQ3XObserver([&](const IInterfacePtr& AList) {
    if (Supports<IQ3XInterfaceList>(AList)) ++probed;
  });
  // Registered without an update at once, so the count starts at zero and rises only with an
  // answer that comes after this point.
  Mgr->GetPeriodicOp_GetMyMeetingsToAttend()->AddObserver(probe, false);
  Controller->Deactivate();
  ListVersion = 2;
  Connection->Notify();
  Push->Push("UPDATE_MEETINGS");
  // The probe proves that the new list was handed out. Without this wait, the 3 rows below could
  // simply mean that the answer was still on its way.
  ASSERT_TRUE(Until([&] { return probed >= 1; }));
  EXPECT_EQ(View->MeetingListBox->count(), 3);
  // Back on top: the last answer at once.
  Controller->Activate();
  // Version 2 has 2 + 2 = 4 rows. The scene missed them while it was covered and gets them through
  // its new registration.
  ASSERT_TRUE(Rows(4));
  // The probe refers to a local variable of this test and the manager outlives the test body, so
  // it has to be taken off the list here.
  Mgr->GetPeriodicOp_GetMyMeetingsToAttend()->RemoveObserver(probe);
  // The token went over the push channel and in every call, never to the
  // log.
  for (const auto& line : Log->Texts()) EXPECT_EQ(line.find("jwt:S1"), std::string::npos) << line;
}

}  // namespace q3x::meeting_list_test
