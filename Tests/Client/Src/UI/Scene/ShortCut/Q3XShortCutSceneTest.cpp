// The home scene in a real window under Xvfb and openbox: its view and its
// controller, the meeting service a real client of the management server's
// SOAP stand-in, the shared activity actions a recording stand-in whose
// page requests the test answers, the stage, the meeting connection and the
// periodic meetings list recording stand-ins. The layout by window size, the
// meeting list, the notification list's pages and bus messages, the quick
// actions clicked through XTest, the error texts and the clipboard rule.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityFeedFakes.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingShortcutItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutControllerImpl.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutFactoryImpl.h"
#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XRestExceptions.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XVersionInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::home_scene_test {

namespace drv = ui::test;
using namespace rest_activities;
using activity_feed_test::Activity;
using activity_feed_test::Page;
using activity_feed_test::TFeed;
using activity_feed_test::THeldOperation;
using activity_feed_test::TReadActivity;
using meeting_list_test::TLog;
using meeting_list_test::TRecordingConnectionService;
using meeting_list_test::TRecordingStage;
using meeting_list_test::TTestPeriodicList;

// One number answers both questions, so the total and the unread count are equal.
// CountersShowNineAtMost sends it as the payload of the activity infos channel.
class TCounts : public TInterfacedObject, public IActivitiesInfo {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IActivitiesInfo)
  explicit TCounts(int32_t ANotRead) : FNotRead(ANotRead) {}
  int32_t GetNbActivities() override { return FNotRead; }
  int32_t GetNbActivitiesNotRead() override { return FNotRead; }

 private:
  int32_t FNotRead;
};

// The shared actions: page requests held, the other calls recorded.
class TRecordingActions : public TInterfacedObject, public IQ3XActivityCommonController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonController)
  Ptr<IQ3XAsyncServiceOperation> GetActivities(int32_t ACount, bool AOnlyNotRead, TDateTime ABefore,
                                               TDateTime) override {
    // The operation keeps the date, the count and the unread flag it was asked with, so a test can
    // check them. It stays unanswered until AnswerPage picks it by its index here, which is the
    // order of the requests. The fourth argument is dropped.
    Pages.push_back(Make<THeldOperation>(ABefore, ACount, AOnlyNotRead));
    return Ptr<IQ3XAsyncServiceOperation>(Pages.back());
  }
  bool ReadActivityIfNeeded(const IInterfacePtr&) override { return false; }
  // The completion function is never called and no bus message follows, so marking as read changes
  // nothing in the list by itself. ClearAllAndRowButtons relies on that: after "Clear all" it
  // still uses rows 0 and 1.
  void SetRead(const std::vector<IInterfacePtr>& A, bool AValue, std::function<void(bool)>) override {
    std::string uids;
    for (const IInterfacePtr& i : A)
      uids += (uids.empty() ? "" : ",") + Query<IActivity>(i)->GetActivityUID();
    // The UIDs of one call are joined by commas, so the text tells one call for two items,
    // "SetRead a,b 1", from two calls, "SetRead a 1" and "SetRead b 1".
    Calls.push_back("SetRead " + uids + (AValue ? " 1" : " 0"));
  }
  void ForceRead(const std::vector<IInterfacePtr>&, bool, std::function<void(bool)>) override {}
  // Gives for example "Click a 40": the UID, the control number exactly as the row passed it, and
  // " extra" only when a third object came along.
  void ClickOnItem(const IInterfacePtr& AData, int32_t AControl, const IInterfacePtr& AExtra) override {
    Calls.push_back("Click " + Query<IActivity>(AData)->GetActivityUID() + " " + std::to_string(AControl) +
                    (AExtra ? " extra" : ""));
  }
  void SetUp(const Ptr<IQ3XConnectInfos>&) override { Calls.push_back("SetUp"); }
  // This and the other calls with empty bodies leave no trace in Calls. A test that wants to check
  // one of them must record it first.
  void Delete(const IInterfacePtr&, std::function<void(bool)>) override {}
  void Delete(std::function<void(bool)>) override {}
  void SetRead(std::function<void(bool)>) override {}
  void RespondToContactRequest(const IInterfacePtr&, bool, std::function<void(bool)>) override {}
  void ShowConversation(const IInterfacePtr&) override {}
  void ShowMeetingInfos(const IInterfacePtr&) override {}
  void ConnectToMeeting(const IInterfacePtr&) override {}
  void MakeCall(const IInterfacePtr&) override {}
  void ViewRecording(const IInterfacePtr&) override {}
  void ViewRecordingInWebView(const IInterfacePtr&) override {}
  void RejectCall(const IInterfacePtr&) override {}
  std::vector<Ptr<THeldOperation>> Pages;
  std::vector<std::string> Calls;
};

// Records what the controller tells the view, as "op index uid,uid", and
// hands it on to the real view.
class TViewSpy : public TInterfacedObject, public IQ3XShortCutView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XShortCutView, IQ3XSceneView)
  explicit TViewSpy(Ptr<IQ3XShortCutView> AView) : FView(std::move(AView)) {}
  void EnableScheduleButtons(bool AValue) override { FView->EnableScheduleButtons(AValue); }
  void SetErrorMessage(const std::string& AText) override { FView->SetErrorMessage(AText); }
  void SetState(TQ3XShortCutSceneState AState) override { FView->SetState(AState); }
  void UpdateMeetingList(const Ptr<IQ3XInterfaceList>& AList) override { FView->UpdateMeetingList(AList); }
  // The entry is written before the call goes on to the real view, so Ops holds the operations in
  // the order the controller sent them, and the rows change as they would without the spy.
  // Inserting n2 at row 2 gives "insert 2 n2"; replacing the whole list gives index -1 and the
  // UIDs of the new list.
  void UpdateNotificationList(const Ptr<IQ3XInterfaceList>& AList, TQ3XItemListOperation AOperation,
                              int32_t AIndex) override {
    // Indexed by the numeric value of TQ3XItemListOperation, so the names must stay in the order
    // of that enumeration. A new value there needs a name here, otherwise the lookup reads past
    // the end of the array.
    static const char* const kOps[] = {"new", "add", "insert", "update", "delete"};
    std::string uids;
    // Each item has to answer to IActivity, because the result of the query is used without a
    // check.
    for (int32_t i = 0; i < AList->GetCount(); ++i)
      uids += (i ? "," : "") + Query<IActivity>(AList->Get(i))->GetActivityUID();
    Ops.push_back(std::string(kOps[static_cast<int>(AOperation)]) + " " + std::to_string(AIndex) + " " +
                  uids);
    FView->UpdateNotificationList(AList, AOperation, AIndex);
  }
  void UpdateUnreadNotificationsCount(int32_t ACount) override {
    FView->UpdateUnreadNotificationsCount(ACount);
  }
  void SetUserName(const std::string& AFirst, const std::string& ALast) override {
    FView->SetUserName(AFirst, ALast);
  }
  void SetMiscInfo(const std::string& AServer) override { FView->SetMiscInfo(AServer); }
  std::vector<std::string> Ops;

 private:
  Ptr<IQ3XShortCutView> FView;
};

// Gives a new fixed retriever for each request. MeetingFacade passes this factory to the web
// service factory.
class TRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

// Two calls with the same arguments give separate objects with equal contents. The meeting list
// test needs this to show that rows are kept by comparing contents and not object identity.
Ptr<IQ3XMeetingListingInfos> Meeting(const std::string& AId, bool AStarted = false,
                                     const std::string& ASubject = "Review") {
  auto m = Make<TQ3XMeetingListingInfosImpl>();
  m->SetUniqueMeetingId(AId);
  // Gives a number from 0 to 99999 that is the same for the same id within a run. The hash depends
  // on the standard library and two ids may share a number, so tests should look at the unique id
  // or the subject instead.
  m->SetMeetingId(static_cast<int64_t>(std::hash<std::string>{}(AId) % 100000));
  m->SetSubject(ASubject);
  m->SetCreatorEmail("host@example.org");
  // A fixed date, not one taken from the clock: lists built at different moments of a test would
  // otherwise differ and their rows would count as changed.
  m->SetStartDate(EncodeDateTime(2026, 3, 7, 14, 5, 0, 0));
  m->SetDuration(45);
  m->SetStarted(AStarted);
  return Ptr<IQ3XMeetingListingInfos>(m);
}

// Ids and subjects are numbered from AFrom, and the first AStarted meetings count as started.
// Meetings(3, 1) gives m0 started, then m1 and m2 not started, with the subjects "Meeting 0" to
// "Meeting 2".
Ptr<IQ3XInterfaceList> Meetings(int ACount, int AStarted = 0, int AFrom = 0) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = AFrom; i < AFrom + ACount; ++i)
    list->Add(IInterfacePtr(
        Meeting("m" + std::to_string(i), i - AFrom < AStarted, "Meeting " + std::to_string(i))));
  return list;
}

class ShortCutSceneTest : public testing::Test {
 protected:
  // The display and the application must be up before the style book is loaded and the scene is
  // made. A failed ASSERT here skips the test body, but gtest still runs TearDown, which therefore
  // has to cope with a scene that was never built.
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    // The program directory is global to the process, so the old value is kept for TearDown. It
    // points at the source tree before the strings module is created.
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    // The user is signed in against the local HTTP fixture, so the SOAP requests land in
    // Server.Requests(). The last name contains markup on purpose: the welcome panel and the
    // subject of a call must both show its characters unchanged.
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    Infos->SetFirstName("Ann");
    Infos->SetLastName("<b>Lee</b>");
  }
  // The order matters. The scene goes first, while the pool, the connect infos and the strings it
  // was built with still exist; then the worker threads end, and only then are the global connect
  // infos, the strings and the program directory put back.
  void TearDown() override {
    Dismantle();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }

  // The scene and its window go; the next Build starts afresh.
  void Dismantle() {
    // The controller is finalized before its reference is dropped. It can be null here, either
    // because Build never ran or because the test finalized it itself, as the scroll test does.
    if (Controller) Controller->Finalize();
    Controller.reset();
    Spy.reset();
    Ops->Unlink();
    ui::Form::HideAll();
    FForm.reset();
    // Runs what the old scene left in the main thread queue now, so that it cannot run in the
    // middle of the next Build. View keeps its old pointer after this and must not be used until
    // Build sets it again.
    ProcessMainThreadQueue();
    Actions = Make<TRecordingActions>();
    Ops = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
    MyMeetings = Make<TTestPeriodicList>();
  }

  // Makes a new service for each Build on the shared pool and factory helper. The service and its
  // operation factory get the same helper. Requests run on the pool and their answers return
  // through the main thread, which is why waits go through Until, which also runs the main thread
  // queue.
  Ptr<TQ3XAsyncMeetingService> MeetingFacade() {
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TQ3XMeetingWebServiceFactoryImpl>(FactoryHelper, Retrievers),
            CreateProxySettingsCache(), GetMainAsyncCallSender());
    return Make<TQ3XAsyncMeetingService>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
  }

  // The scene in a window of AWidth × AHeight, activated.
  void Build(int AWidth = 1280, int AHeight = 800, bool ADisableSimplifiedUI = false,
             const std::string& AMessages = "true") {
    auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    auto features = Make<TQ3XUserFeaturesManager>(false);
    IQ3XStrStrMapPtr map = NewUStrUStrMap();
    map->AddOrSetValue("Messages", AMessages);
    features->SetFeatures(map);
    context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
    // The same factory object goes to the list helper, which makes the meeting rows, and to the
    // controller. With two objects, what the controller sets on its factory would not reach the
    // rows.
    Items = Make<TQ3XFmxSceneMeetingShortcutItemFactory>();
    auto meetingHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
        Ptr<IQ3XFmxSceneItemFactory>(Items),
        MakeAs<IQ3XSceneModelInfosFilter, TQ3XCurrentSceneModelInfosFilter>());
    // Same helper class as for the meetings but with its own destructor queue, the activity row
    // factory and the dummy filter in place of the current-meetings one.
    auto notificationHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
        MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::NotificationList,
                                                                         Infos),
        MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
    View = TInterfacedFrame::Create<TQ3XShortCutFmxSceneView>(
        nullptr, context, meetingHelper, notificationHelper, std::string(VEXLO_SOURCE_DIR) + "/Res/logo.png",
        ADisableSimplifiedUI);
    // The controller is given the spy and never sees the real view. The opposite direction is
    // direct: the view gets the controller itself, so its calls to the controller are not recorded
    // by the spy.
    Spy = Make<TViewSpy>(Ptr<IQ3XShortCutView>(static_cast<IQ3XShortCutView*>(View)));
    const Ptr<TQ3XAsyncMeetingService> meetings = MeetingFacade();
    Controller = Make<TQ3XShortCutController>(
        Ptr<IQ3XStageController>(Stage), Ptr<IQ3XShortCutView>(Spy),
        Ptr<IQ3XFmxSceneMeetingShortcutItemFactory>(Items), Infos, Ptr<IQ3XAsyncMeetingService>(meetings),
        Ops, Ptr<IQ3XAsyncServicePeriodicOperation>(MyMeetings),
        Ptr<IQ3XMeetingConnectionService>(Connection),
        MakeAs<IQ3XVersionInfos, TQ3XVersionInfosImpl>(TQ3XProtocolVersion(), "", "", "", false, "", "", "",
                                                       "Vexlo <i>Test</i>", true, true, "", "", false, 6),
        Bus, Ptr<IQ3XActivityCommonController>(Actions), IInterfacePtr(Make<TQ3XInterfaceList>()),
        Ptr<IQ3XMainSceneController>(Main));
    // The controller needs a view when it is constructed, so the view can only get its controller
    // afterwards. This comes before Initialize, which may already lead to calls between the two.
    View->SetShortCutController(Ptr<IQ3XShortCutController>(Controller));
    Controller->Initialize();
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, AWidth, AHeight);
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    // The window manager applies the size some time after the window is shown. Without this wait,
    // Activate and the checks on positions and sizes could run on a layout of another width.
    ASSERT_TRUE(Until([&] { return View->Background->width() == AWidth; }));
    Controller->Activate();
  }
  // Runs the main thread queue before each look at the condition, since answers from worker
  // threads arrive there. ADone is called many times and should only look, not act. Callers wrap
  // the result in ASSERT_TRUE, so a condition that never becomes true fails the test instead of
  // hanging it.
  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  // Handling a message can queue another one, and so can the events pumped after it, hence several
  // rounds. Unlike Until it waits for no condition, so it also suits tests which expect that
  // nothing changes.
  void Deliver() {
    for (int i = 0; i < 5; ++i) {
      ProcessMainThreadQueue();
      drv::Pump(0);
    }
  }
  // Returns after the message has been handled, so the caller can check the rows and the recorded
  // operations at once.
  void Send(const char* AChannel, const IInterfacePtr& AMessage) {
    Bus->Send(AChannel, AMessage);
    Deliver();
  }
  void AnswerPage(size_t AIndex, const TActivities& AItems, TDateTime ARequestDate) {
    // Tests that answer the latest request pass Pages.size() - 1. With no request at all that
    // wraps to the largest size_t and fails here, before the vector is read.
    ASSERT_LT(AIndex, Actions->Pages.size());
    Actions->Pages[AIndex]->Answer(IInterfacePtr(MakeAs<IActivityFeed, TFeed>(AItems, ARequestDate)));
  }
  // Reads the activities attached to the rows that are really in the list box, while ListUIDs
  // reads the controller's own list. Comparing the two shows that the screen and the model are in
  // step. A row without an activity gives "?", which matches no UID used here.
  std::vector<std::string> RowUIDs() {
    std::vector<std::string> uids;
    for (int i = 0; i < View->NotificationListBox->count(); ++i) {
      const Ptr<IActivity> a =
          Query<IActivity>(TFmxObjectHelper::GetIntf(View->NotificationListBox->item(i)));
      uids.push_back(a ? a->GetActivityUID() : "?");
    }
    return uids;
  }
  std::vector<std::string> ListUIDs() {
    std::vector<std::string> uids;
    for (const Ptr<IActivity>& a : Controller->Activities().Items()) uids.push_back(a->GetActivityUID());
    return uids;
  }
  // Takes the text from the label inside each row, so it sees what the row displays, such as
  // "Connecting...", and not the subject in the data. A row without that label gives "?" and keeps
  // the indexes right.
  std::vector<std::string> MeetingNames() {
    std::vector<std::string> names;
    for (int i = 0; i < View->MeetingListBox->count(); ++i) {
      auto* label = View->MeetingListBox->item(i)->findStyleResource<ui::Label>("MeetingName");
      names.push_back(label ? label->text() : "?");
    }
    return names;
  }
  // Only the default meeting request is listed with its arguments, as in "getMyDefaultMeetingInfos
  // arg0=true", because the test has to tell a call from a normal meeting. Other operations appear
  // by name alone, so they can be counted whatever their arguments are.
  std::vector<std::string> SoapOperations() {
    std::vector<std::string> ops;
    for (const test::THttpRecordedRequest& r : Server.Requests()) {
      const test::TSoapRequestView v = test::ParseSoapRequest(r.Body);
      std::string args;
      if (v.Operation == "getMyDefaultMeetingInfos")
        for (const auto& [name, value] : v.Args) args += " " + name + "=" + value;
      ops.push_back(v.Operation + args);
    }
    return ops;
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  test::THttpFixture Server;
  // Two worker threads for the meeting service's requests. TearDown ends them explicitly, after
  // the scene is gone.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "HomeSceneTest");
  Ptr<IQ3XWebServiceFactoryHelper> FactoryHelper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
  Ptr<IQ3XProxySettingsRetrieverFactory> Retrievers =
      MakeAs<IQ3XProxySettingsRetrieverFactory, TRetrievers>();
  Ptr<IQ3XConnectInfos> Infos;
  // Declared before Stage and Connection, which hold its address: members are constructed in this
  // order and destroyed in reverse, so the log outlives the fixture's references to both.
  TLog Log;
  Ptr<TRecordingStage> Stage = Make<TRecordingStage>(&Log);
  Ptr<TRecordingConnectionService> Connection = Make<TRecordingConnectionService>(&Log);
  Ptr<TTestPeriodicList> MyMeetings = Make<TTestPeriodicList>();
  Ptr<test::TRecordingMainSceneController> Main = Make<test::TRecordingMainSceneController>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TRecordingActions> Actions = Make<TRecordingActions>();
  Ptr<IQ3XAsyncServiceOperationList> Ops =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  Ptr<TQ3XFmxSceneMeetingShortcutItemFactory> Items;
  // A plain pointer that is valid from Build to Dismantle only.
  TQ3XShortCutFmxSceneView* View = nullptr;
  Ptr<TViewSpy> Spy;
  Ptr<TQ3XShortCutController> Controller;
  std::unique_ptr<ui::Form> FForm;
};

// The dashboard by window size: narrow (no clock, no settings button) below
// 950 unless the simplified UI is off; the scroll range at 600 high.
TEST_F(ShortCutSceneTest, TheLayoutFollowsTheWindowWidth) {
  // The pair 949 and 950 pins the limit itself, and the third case shows that the switch overrides
  // it at 949. In the wide layout a window 600 high gets a range of 795 and so has to scroll,
  // while one 800 high gets exactly 800. The narrow layout stacks more and expects 1105 at both
  // 600 and 700.
  const struct {
    int width, height;
    bool disableSimplified, narrow;
    float range;
  } cases[] = {
      {949, 600, false, true, 1105},  {950, 600, false, false, 795}, {949, 600, true, false, 795},
      {1280, 800, false, false, 800}, {900, 700, false, true, 1105},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.disableSimplified ? " kiosk" : ""));
    Build(c.width, c.height, c.disableSimplified);
    EXPECT_EQ(View->NarrowLayout(), c.narrow);
    EXPECT_EQ(View->DesktopLargeGridLayout->visible(), !c.narrow);
    EXPECT_EQ(View->DesktopScrollBoxTopLayout->height(), c.range);
    // The clock and the settings button stay on the large grid.
    EXPECT_EQ(View->PanelClock->parentControl(), View->DesktopLargeGridLayout);
    EXPECT_EQ(View->ButtonSettings->parentControl(), View->DesktopLargeGridLayout);
    // The meetings panel is a single control that moves between the two grids. The size checks
    // below catch a panel that was moved but got no room in its new place.
    EXPECT_EQ(View->PanelMeetings->parentControl(),
              c.narrow ? View->DesktopGridLayout : View->DesktopLargeGridLayout);
    EXPECT_GT(View->PanelMeetings->width(), 400);
    EXPECT_GT(View->PanelMeetings->height(), 200);
    // One wide and one narrow size are enough for pictures with rows in them; the other sizes
    // check the bare layout only.
    if (c.width == 1280 || c.width == 900) {
      MyMeetings->Deliver(IInterfacePtr(Meetings(3, 1)));
      AnswerPage(Actions->Pages.size() - 1, Page(0, 4), TDateTime{});
      EXPECT_EQ(View->MeetingListBox->count(), 3);
      EXPECT_TRUE(View->ButtonCall->enabled());
      ASSERT_TRUE(Until([&] { return View->NotificationListBox->count() == 4; }));
      // The rows exist at this point but may not be drawn yet, so the window gets a little time
      // before the picture is taken.
      drv::Pump(100);
      ASSERT_TRUE(
          drv::SaveShot(*FForm, "home_scene_" + std::to_string(c.width) + "x" + std::to_string(c.height)));
    }
    Dismantle();
  }
}

// Each tile's caption fits its tile, in the language of the longest ones,
// on both grids: wrapped lines that the tile holds, or an ellipsis at the
// end, never a word cut off at the tile's edge.
TEST_F(ShortCutSceneTest, EachTileCaptionFitsItsTile) {
  SetLanguage(wlFr);
  // One width on each side of the 950 limit, so both grids are measured.
  for (const int width : {1280, 900}) {
    SCOPED_TRACE(width);
    Build(width, 800);
    drv::Pump(100);
    int checked = 0;
    for (ui::Button* tile : {View->ButtonScheduleMeeting, View->ButtonContacts,
                             View->ButtonCreateConversation, View->ButtonSettings}) {
      SCOPED_TRACE(tile->name());
      // In the narrow layout the settings button stays on the hidden large grid, so its parent is
      // asked as well as the button. A tile that is not shown has no meaningful allocation to
      // compare with.
      if (!tile->visible() || !tile->parentControl()->visible()) continue;
      ++checked;
      auto* button = static_cast<GtkWidget*>(tile->gtkWidget());
      GtkWidget* child = gtk_bin_get_child(GTK_BIN(button));
      ASSERT_TRUE(child && GTK_IS_LABEL(child));
      // This is the layout GTK draws from, with wrapping and ellipsis already applied, so its
      // extents are those of the visible text. The width is held against the label and the height
      // against the whole tile.
      PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(child));
      PangoRectangle ink, logical;
      pango_layout_get_pixel_extents(layout, &ink, &logical);
      GtkAllocation label, box;
      gtk_widget_get_allocation(child, &label);
      gtk_widget_get_allocation(button, &box);
      EXPECT_LE(logical.width, label.width) << pango_layout_get_text(layout);
      EXPECT_LE(logical.height, box.height) << pango_layout_get_text(layout);
    }
    // Without this the test would pass if the check above skipped all four tiles.
    EXPECT_GT(checked, 0) << "no tile was shown";
    ASSERT_TRUE(drv::SaveShot(*FForm, "home_scene_tiles_fr_" + std::to_string(width)));
    Dismantle();
  }
  SetLanguage(wlEn);
}

// The welcome panel and the clock: names and the server name as plain text.
TEST_F(ShortCutSceneTest, TheWelcomePanelShowsTheUserAndTheServer) {
  Build();
  EXPECT_FALSE(View->LogoImage->bitmap().empty());
  EXPECT_EQ(View->WelcomeLabel->text(), "Welcome");
  EXPECT_EQ(View->NameLabel->text(), "Ann <b>Lee</b>");
  EXPECT_EQ(View->ServerLabel->text(), "Vexlo <i>Test</i>");
  // Read from the top: the welcome, the name, the server.
  EXPECT_LT(View->WelcomeLabel->position().y, View->NameLabel->position().y);
  EXPECT_LT(View->NameLabel->position().y, View->ServerLabel->position().y);
  GtkWidget* widget = static_cast<GtkWidget*>(View->NameLabel->gtkWidget());
  ASSERT_TRUE(widget && GTK_IS_LABEL(widget));
  // Equal text alone would not prove the point, because a label could hold the same string and
  // still interpret it as markup when drawing.
  EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(widget)));
  const std::string hour = View->HourLabel->text();
  // The clock shows the real time, so only its form can be checked: two characters, a colon at
  // index 2, two characters.
  ASSERT_EQ(hour.size(), 5u);
  EXPECT_EQ(hour[2], ':');
  EXPECT_FALSE(View->DateLabel->text().empty());
  EXPECT_EQ(Actions->Calls, std::vector<std::string>{"SetUp"});
}

// Counters: up to 9 in figures, "+9" above, hidden at 0.
TEST_F(ShortCutSceneTest, CountersShowNineAtMost) {
  Build();
  // Zero comes last on purpose: both counters have been visible by then, so the check shows that
  // they are hidden again and not just that they start hidden.
  for (const auto& [count, text] : std::vector<std::pair<int, std::string>>{{9, "9"}, {10, "+9"}, {0, ""}}) {
    Send(cBusChannel_Activity_Infos, IInterfacePtr(MakeAs<IActivitiesInfo, TCounts>(count)));
    EXPECT_EQ(View->NotificationCountLabel->visible(), count > 0) << count;
    if (count > 0) EXPECT_EQ(View->NotificationCountLabel->text(), text);
    // There are twelve meetings each time and only the number of started ones varies. The counter
    // must follow the started ones: with 0 started it is hidden although twelve meetings are
    // listed.
    MyMeetings->Deliver(IInterfacePtr(Meetings(12, count)));
    EXPECT_EQ(View->MeetingCountLabel->visible(), count > 0) << count;
    if (count > 0) EXPECT_EQ(View->MeetingCountLabel->text(), text);
  }
}

// The meetings in list order; an equal list keeps its rows; the meeting
// being connected shows "Connecting..." (a second notice of the same one
// asks for no refresh); more than 200 end with the "too many" row.
TEST_F(ShortCutSceneTest, TheMeetingListFollowsThePeriodicList) {
  Build();
  MyMeetings->Deliver(IInterfacePtr(Meetings(3)));
  EXPECT_EQ(MeetingNames(), (std::vector<std::string>{"Meeting 0", "Meeting 1", "Meeting 2"}));
  ui::ListBoxItem* first = View->MeetingListBox->item(0);
  // New objects with the same contents. The row pointer checked next stays the same only if the
  // list recognises them as equal and does not rebuild its rows.
  MyMeetings->Deliver(IInterfacePtr(Meetings(3)));
  EXPECT_EQ(View->MeetingListBox->item(0), first);

  const int refreshes = MyMeetings->Refreshes;
  Connection->IsConnecting = true;
  Connection->UniqueMeetingId = "m1";
  Connection->Notify();
  EXPECT_EQ(MyMeetings->Refreshes, refreshes + 1);
  MyMeetings->Deliver(IInterfacePtr(Meetings(3)));
  EXPECT_EQ(View->MeetingListBox->item(0), first);
  // The delivered list equals the one before, so the row of m1 has to change because of the
  // connection state alone, while the row of m0 keeps its object.
  ASSERT_TRUE(Until([&] { return MeetingNames()[1] == "Connecting..."; }));
  Connection->Notify();
  EXPECT_EQ(MyMeetings->Refreshes, refreshes + 1);

  MyMeetings->Deliver(IInterfacePtr(Meetings(201)));
  EXPECT_EQ(View->MeetingListBox->count(), 201);
  EXPECT_EQ(MeetingNames()[199], "Meeting 199");
}

// A click on a started meeting joins it through the pre-meeting setup, on
// another one shows its details; not within 300 ms of a scroll.
TEST_F(ShortCutSceneTest, AMeetingClickRightAfterAScrollIsIgnored) {
  // The simulated clock is in place before Build, so the scene never compares a real time with a
  // simulated one. It moves only by Advance, which makes the 300 ms limit exact however slow the
  // machine is.
  auto clock = Make<test::TSimulatedClock>(int64_t{5'000'000} * TicksPerMillisecond);
  SetClock(Ptr<IQ3XClock>(clock));
  Build();
  // Thirty meetings make the list higher than its box; with a few there would be no scroll range
  // to move in.
  const Ptr<IQ3XInterfaceList> list = Meetings(30);
  MyMeetings->Deliver(IInterfacePtr(list));
  ASSERT_TRUE(Until([&] { return View->MeetingListBox->barMaximum() > 100; }));
  // Puts a second between any scrolling done while the list was filled and the scroll made next.
  clock->Advance(1000);
  View->MeetingListBox->setBarValue(200);
  ASSERT_TRUE(Until([&] { return View->MeetingListBox->barValue() == 200; }));
  drv::Pump(100);
  // 200 ms after the scroll the click must be ignored. Another 101 ms make 301, just past the
  // limit, and the same click is accepted. Meeting 3 is not started, so it leads to the details
  // and not to joining.
  clock->Advance(200);
  View->MeetingClick(list->Get(3));
  EXPECT_TRUE(Main->Calls.empty());
  clock->Advance(101);
  View->MeetingClick(list->Get(3));
  EXPECT_EQ(Main->Calls, std::vector<std::string>{"ShowMeetingInfos"});
  // The controller ends while the simulated clock is still set, and only then does the real one
  // return. Dismantle finds a null controller afterwards and skips this step.
  Controller->Finalize();
  Controller.reset();
  SetClock(nullptr);
}

// The first page replaces the list with one notification per entity; the
// bottom of the list asks for those before the oldest; a page that repeats
// shown ones adds none twice and, adding nothing, asks for no more until
// the list changes; items beyond 20 are dropped.
TEST_F(ShortCutSceneTest, NotificationPagesKeepOneRowPerEntity) {
  Build();
  ASSERT_EQ(Actions->Pages.size(), 1u);
  EXPECT_EQ(Actions->Pages[0]->Before.Value, 0);
  EXPECT_EQ(Actions->Pages[0]->Count, 20);
  EXPECT_TRUE(Actions->Pages[0]->OnlyNotRead);
  TActivities first = Page(0, 20);
  // Item 7 now shares entity e3 with item 3. Of the two, the one later in the page stays: a3 goes,
  // a7 remains, and the recorded list starts a0,a1,a2,a4. 20 items become 19 rows, hence 18
  // commas.
  first[7] = Activity("a7", "e3", 1000 - 7);
  AnswerPage(0, first, TDateTime{});
  EXPECT_EQ(View->NotificationListBox->count(), 19);
  EXPECT_EQ(RowUIDs(), ListUIDs());
  EXPECT_EQ(std::count(Spy->Ops.back().begin(), Spy->Ops.back().end(), ','), 18);
  EXPECT_EQ(Spy->Ops.back().rfind("new -1 a0,a1,a2,a4", 0), 0u);

  TQ3XPaginedListbox* list = View->NotificationListBox;
  ASSERT_TRUE(Until([&] { return list->barMaximum() > 100; }));
  // Moves to the top first, so that going to the bottom is a real change of the bar's value and
  // counts as a scroll.
  list->setBarValue(0);
  list->setBarValue(list->barMaximum());
  ASSERT_TRUE(Until([&] { return Actions->Pages.size() >= 2; }));
  // The next page starts from the creation date of the oldest notification shown, here a19.
  EXPECT_EQ(Actions->Pages[1]->Before.Value, first.back()->GetCreationDatetime().Value);
  // The server's cursor includes the oldest shown one.
  TActivities again = Page(19, 3);
  AnswerPage(1, again, TDateTime(1));
  const std::vector<std::string> listed = ListUIDs();
  // The page brings a19, a20 and a21. The first is already shown, so 19 + 2 = 21.
  EXPECT_EQ(listed.size(), 21u);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "a19"), 1);
  EXPECT_EQ(RowUIDs(), ListUIDs());

  // Nothing new: no further page until the list changes.
  const size_t asked = Actions->Pages.size();
  // Both a20 and a21 are already listed, so this answer adds nothing and the following fetch must
  // not send a request.
  AnswerPage(asked - 1, Page(20, 2), TDateTime(1));
  Controller->FetchNotifications();
  EXPECT_EQ(Actions->Pages.size(), asked);
  // Deleting a0 leaves 20 notifications and lifts the stop. The next fetch is answered with 25
  // items, of which 20 are taken, so the list ends at 20 + 20 = 40.
  Send(cBusChannel_Activity_Delete, IInterfacePtr(Activity("a0", "e0", 1000)));
  Controller->FetchNotifications();
  EXPECT_EQ(Actions->Pages.size(), asked + 1);
  TActivities big = Page(100, 25);
  AnswerPage(asked, big, TDateTime(1));
  EXPECT_EQ(ListUIDs().size(), 40u);
  EXPECT_EQ(RowUIDs(), ListUIDs());
}

// The push and program messages, each against the operations the view got.
TEST_F(ShortCutSceneTest, BusMessagesKeepTheNotificationsInStep) {
  Build();
  AnswerPage(0, Page(0, 5), TDateTime{});  // a0 (minute 1000) ... a4 (minute 996)
  // The cases run in sequence on one scene, and each starts from the list the previous one left,
  // so they cannot be reordered or removed alone. Dates decide the places: x at minute 1005 goes
  // before a0 at 1000, and mid at 999 goes between x and n2 at 998.
  const struct {
    const char* name;
    const char* channel;
    IInterfacePtr payload;
    std::vector<std::string> ops;
    std::vector<std::string> list;
  } cases[] = {
      {"a new activity of a shown entity",
       cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(Activity("n2", "e2", 998)),
       {"delete 2 a2", "insert 2 n2"},
       {"a0", "a1", "n2", "a3", "a4"}},
      {"a read one of a shown entity",
       cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(Activity("r3", "e3", 1010, true)),
       {"delete 3 a3"},
       {"a0", "a1", "n2", "a4"}},
      {"a new entity",
       cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(Activity("x", "ex", 1005)),
       {"insert 0 x"},
       {"x", "a0", "a1", "n2", "a4"}},
      {"the same UID again",
       cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(Activity("x", "ex", 1005)),
       {"update 0 x"},
       {"x", "a0", "a1", "n2", "a4"}},
      {"read elsewhere",
       cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY,
       IInterfacePtr(
           MakeAs<IReadActivity, TReadActivity>(std::vector<std::string>{"e1", "zz"}, TDateTime(46000))),
       {"delete 2 a1"},
       {"x", "a0", "n2", "a4"}},
      {"read elsewhere with no date",
       cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY,
       IInterfacePtr(MakeAs<IReadActivity, TReadActivity>(std::vector<std::string>{"e0"}, TDateTime{})),
       {},
       {"x", "a0", "n2", "a4"}},
      {"read here",
       cBusChannel_Activity_SetRead_True,
       IInterfacePtr(Activity("a0", "e0", 1000, true)),
       {"delete 1 a0"},
       {"x", "n2", "a4"}},
      {"unread, older than the oldest",
       cBusChannel_Activity_SetRead_False,
       IInterfacePtr(Activity("old", "eo", 10)),
       {},
       {"x", "n2", "a4"}},
      {"unread, newer",
       cBusChannel_Activity_SetRead_False,
       IInterfacePtr(Activity("mid", "em", 999)),
       {"insert 1 mid"},
       {"x", "mid", "n2", "a4"}},
      {"the same UID, moved by a later date",
       cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(Activity("mid", "em", 1020)),
       {"delete 1 mid", "insert 0 mid"},
       {"mid", "x", "n2", "a4"}},
      {"deleted",
       cBusChannel_Activity_Delete,
       IInterfacePtr(Activity("n2", "e2", 998)),
       {"delete 2 n2"},
       {"mid", "x", "a4"}},
      {"deleted, not shown",
       cBusChannel_Activity_Delete,
       IInterfacePtr(Activity("none", "e9", 998)),
       {},
       {"mid", "x", "a4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaves only the operations caused by this one message. An empty expectation then means that
    // the view was not touched at all.
    Spy->Ops.clear();
    Send(c.channel, c.payload);
    // A replacement is a delete followed by an insert, and the insert's index counts in the list
    // after the delete: mid, moved to minute 1020, leaves row 1 and comes back at row 0. An
    // unchanged date gives a single update in place.
    EXPECT_EQ(Spy->Ops, c.ops);
    EXPECT_EQ(ListUIDs(), c.list);
    EXPECT_EQ(RowUIDs(), ListUIDs());
  }
  // A conversation read marks its new messages read, -1 nothing.
  Actions->Calls.clear();
  Send(cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH, IInterfacePtr(MakeAs<IQ3XInt64, TQ3XInt64>(-1)));
  EXPECT_TRUE(Actions->Calls.empty());
  Send(cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH, IInterfacePtr(MakeAs<IQ3XInt64, TQ3XInt64>(7)));
  // One call for each notification, in list order, where "Clear all" makes a single call for the
  // whole list.
  EXPECT_EQ(Actions->Calls, (std::vector<std::string>{"SetRead mid 1", "SetRead x 1", "SetRead a4 1"}));
}

// With no notification, one marked unread loads the first page.
TEST_F(ShortCutSceneTest, UnreadOnAnEmptyListLoadsTheFirstPage) {
  Build();
  AnswerPage(0, {}, TDateTime{});
  // The same old date, minute 10, is ignored when newer notifications are shown. An empty list has
  // no oldest entry to compare with, so the controller asks for the first page again, with no date
  // limit, and does not insert the item itself.
  Send(cBusChannel_Activity_SetRead_False, IInterfacePtr(Activity("u", "eu", 10)));
  ASSERT_EQ(Actions->Pages.size(), 2u);
  EXPECT_EQ(Actions->Pages[1]->Before.Value, 0);
}

// "Clear all" marks every shown one read in one call, a row's delete button
// that one only, its other buttons go to the shared actions; a sender named
// like markup shows its characters.
TEST_F(ShortCutSceneTest, ClearAllAndRowButtons) {
  Build();
  EXPECT_FALSE(View->ClearNotificationsLabel->visible());
  AnswerPage(0, {Activity("a", "ea", 900, false, "<b>x</b>"), Activity("b", "eb", 800)}, TDateTime{});
  Actions->Calls.clear();
  ASSERT_TRUE(View->ClearNotificationsLabel->visible());
  // A real click through the X server arrives some time later, so the result has to be waited for.
  // The two row clicks below call the view directly and take effect at once.
  drv::Click(*View->ClearAllLayout);
  ASSERT_TRUE(Until([&] { return !Actions->Calls.empty(); }));
  EXPECT_EQ(Actions->Calls, std::vector<std::string>{"SetRead a,b 1"});
  View->NotificationClick(TFmxObjectHelper::GetIntf(View->NotificationListBox->item(1)),
                          kHomeNotificationDeleteControl);
  View->NotificationClick(TFmxObjectHelper::GetIntf(View->NotificationListBox->item(0)), 40);
  EXPECT_EQ(Actions->Calls, (std::vector<std::string>{"SetRead a,b 1", "SetRead b 1", "Click a 40"}));
  auto* text = dynamic_cast<ui::Label*>(drv::FindNamed(*View->NotificationListBox->item(0), "Subtitle"));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->text().find("<b>x</b>"), std::string::npos);
}

// The quick actions by XTest: a call asks for the default meeting as a
// call, validates it and opens the invite page; the audio call marks that
// one call only; the other buttons open their scenes.
TEST_F(ShortCutSceneTest, QuickActionsOpenTheirScenes) {
  // The answers are registered before the scene is built, so they are ready whenever a click sends
  // its request.
  test::RouteSoap(
      Server, "MeetingService", "getMyDefaultMeetingInfos",
      {test::SoapAnswer(
          "getMyDefaultMeetingInfos",
          "<creatorEmail>ann@example.org</creatorEmail><duration>60</duration><startDate>2026-07-02T09:30:00Z"
          "</startDate><attendeesEmails><string>ann@example.org</string></attendeesEmails>"
          "<iCalendarUid>i</iCalendarUid>")});
  test::RouteSoap(Server, "MeetingService", "validateMeetingInfos",
                  {test::SoapAnswer("validateMeetingInfos", "5")});
  Build();
  // Audio goes first, so the video call after it proves that the audio choice was not carried
  // over.
  for (bool audio : {true, false}) {
    SCOPED_TRACE(audio ? "audio" : "video");
    Log.clear();
    drv::Click(audio ? *View->ButtonAudioCall : *View->ButtonCall);
    ASSERT_TRUE(Until([&] { return !Log.empty(); }));
    EXPECT_EQ(Log, TLog{"PushScene meetingEditionInviteScene"});
    const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(Stage->Model);
    ASSERT_TRUE(model);
    EXPECT_EQ(Query<IQ3XInteger>(model->GetSceneModel("AvailableSeats"))->GetValue(), 5);
    EXPECT_TRUE(Query<IQ3XBoolean>(model->GetSceneModel("PrevPossible"))->GetValue());
    const Ptr<IQ3XMeetingEditingInfos> infos =
        Query<IQ3XMeetingEditingInfos>(model->GetSceneModel("MeetingEditingInfos"));
    ASSERT_TRUE(infos);
    EXPECT_TRUE(infos->GetCall());
    EXPECT_EQ(infos->GetAudioOnly(), audio);
    EXPECT_EQ(infos->GetSubject(), "Call from Ann <b>Lee</b>");
    EXPECT_FALSE(Controller->AudioOnly());
  }
  const std::vector<std::string> ops = SoapOperations();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "getMyDefaultMeetingInfos arg0=true"), 2)
      << testing::PrintToString(ops);
  // One request of each kind for each of the two calls.
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "validateMeetingInfos"), 2);

  // Settings has to stay the last entry: Stage keeps only the model of the latest scene, and the
  // checks after the loop read the one pushed by this button.
  const struct {
    ui::Button* button;
    const char* scene;
  } buttons[] = {
      {View->ButtonScheduleMeeting, "PopToFirstAndPush meetingEditionScene"},
      {View->ButtonCreateConversation, "PopToFirstAndPush conversationGeneralEdition"},
      {View->ButtonSettings, "PushScene settingsScene"},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.scene);
    Log.clear();
    drv::Click(*b.button);
    ASSERT_TRUE(Until([&] { return !Log.empty(); }));
    EXPECT_EQ(Log, TLog{b.scene});
  }
  // The settings scene's model is a boxed true.
  ASSERT_TRUE(Query<IQ3XBoolean>(Stage->Model));
  EXPECT_TRUE(Query<IQ3XBoolean>(Stage->Model)->GetValue());
  drv::Click(*View->ButtonContacts);
  // The contacts button goes to the main scene controller and not to the stage, so the wait looks
  // at Main and not at Log.
  ASSERT_TRUE(Until([&] { return !Main->Calls.empty(); }));
  EXPECT_EQ(Main->Calls, std::vector<std::string>{"ShowOrHideMyContacts"});
}

// The new discussion scene gets the connect infos, an empty attendee list
// and the conversation helper; the button follows the "Messages" option
// exactly.
TEST_F(ShortCutSceneTest, TheNewDiscussionButtonFollowsTheMessagesOption) {
  // Only the exact lower-case "true" enables the button, so this spelling must leave it disabled.
  Build(1280, 800, false, "TRUE");
  EXPECT_FALSE(View->ButtonCreateConversation->enabled());
  // Called directly, since a disabled button cannot be clicked.
  Controller->CreateConversation();
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(Stage->Model);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->GetSceneModel("ConnectInfos"), IInterfacePtr(Infos));
  EXPECT_EQ(Query<IQ3XInterfaceList>(model->GetSceneModel("AttendeesList"))->GetCount(), 0);
  EXPECT_NE(model->GetSceneModel("cConversationHelper"), nullptr);
}

// The error texts: the socket layer's time-out classes in any letter case,
// an expired token in any letter case, else the translated message.
TEST(ShortCutErrorTextTest, ErrorsShowTheirText) {
  // This test runs without the fixture and its window, so it loads the strings itself and puts the
  // global program directory back at the end.
  std::unique_ptr<TStringsModule> strings = std::make_unique<TStringsModule>();
  const std::string old = TQ3XPathManager::ProgramFullDir;
  TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
  ASSERT_TRUE(strings->DataModuleCreate());
  SetLanguage(wlEn);
  // The table below holds pointers into this string, so it must outlive the loop.
  const std::string timeout = "Temporary connectivity issues with the QMDS. Retrying";
  // The class is looked at before the message: EIdResolveError with "JWT Expired" still gives the
  // connectivity text. The token text may stand anywhere in the message, as in "token jwt EXPIRED
  // now", but "jwt" alone is not enough and leaves the translated message.
  const struct {
    const char *cls, *raw, *shown;
  } cases[] = {
      {"EIdReadTimeout", "anything", timeout.c_str()},
      {"eidconnecttimeout", "x", timeout.c_str()},
      {"EIdResolveError", "JWT Expired", timeout.c_str()},
      {"EQ3XWebServiceException", "JWT Expired", "Reconnecting..."},
      {"", "token jwt EXPIRED now", "Reconnecting..."},
      {"EIdSocketError", "jwt", "translated"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HomeErrorText(c.cls, c.raw, "translated"), c.shown) << c.cls << " " << c.raw;
  strings.reset();
  TQ3XPathManager::ProgramFullDir = old;
}

// Failures of the scene's calls as the web services report them: a read
// time-out, an expired token, any other message as it is translated; the
// view leaves its waiting state.
TEST_F(ShortCutSceneTest, FailedCallsShowTheirText) {
  Build();
  const Ptr<IQ3XWebServiceErrorFactory> errors =
      MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>();
  // The failures are named objects because the table keeps only their addresses. The factory then
  // receives each one by its real type through the base reference.
  const EIdReadTimeout timeout;
  const EQ3XJSonExceptionResult expired(1003, "JWT Expired");
  const EIdSocketError refused(111, "Connection refused");
  const struct {
    const std::exception* failure;
    const char* text;
  } cases[] = {{&timeout, "Temporary connectivity issues with the QMDS. Retrying"},
               {&expired, "Reconnecting..."},
               {&refused, nullptr}};
  for (const auto& c : cases) {
    // Each round starts in the waiting state again, so a hidden animation is the work of this
    // Update and not left over from the round before.
    View->SetState(TQ3XShortCutSceneState::megssWaiting);
    const Ptr<IQ3XWebServiceError> error = errors->CreateWebServiceError(*c.failure);
    Controller->Update(IInterfacePtr(error));
    SCOPED_TRACE(error->GetExceptionClass());
    EXPECT_TRUE(View->errorPanel->visible());
    EXPECT_FALSE(View->waitingAnimation->visible());
    // A null text stands for a failure with no wording of its own on this scene; the expected text
    // then comes from the same error object that was reported.
    EXPECT_EQ(View->errorLabel->text(), c.text ? c.text : error->GetExceptionMsg(wseGeneralTranslate));
  }
}

// The push channel's state: lost shows the connectivity text, which the
// next answer clears.
TEST_F(ShortCutSceneTest, ALostPushChannelShowsUntilTheNextAnswer) {
  Build();
  Send(cBusChannel_QMDSComMgr_Websocket_IsConnected, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  EXPECT_TRUE(View->errorPanel->visible());
  EXPECT_EQ(View->errorLabel->text(),
            "Limited connectivity (WebSocket): please contact your network administrator");
  // The error panel does not replace the scene's content, which stays visible both with the
  // message and after it is cleared.
  EXPECT_TRUE(View->CenteredLayout->visible());
  MyMeetings->Deliver(IInterfacePtr(Meetings(1)));
  EXPECT_FALSE(View->errorPanel->visible());
  EXPECT_TRUE(View->CenteredLayout->visible());
}

// A meeting link of the program is cleared from the clipboard; the same in
// capitals and other text stay.
TEST_F(ShortCutSceneTest, OnlyTheProgramsMeetingLinksLeaveTheClipboard) {
  const Ptr<IQ3XClipboard> clipboard = TQ3XClipboard::GetInstance();
  GtkClipboard* desktop = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  for (const auto& [text, kept] : std::vector<std::pair<std::string, bool>>{
           {"q3x://meet?umi=1", false}, {"Q3X://meet?umi=1", true}, {"hello", true}}) {
    SCOPED_TRACE(text);
    clipboard->SetText(text);
    // Waits until the desktop clipboard really offers the new text; otherwise the check below
    // could read the text of the previous round. The extra capture gives the structured binding a
    // name of its own, since C++17 does not allow a lambda to capture the binding directly.
    ASSERT_TRUE(Until([&, &text = text] {
      gchar* now = gtk_clipboard_wait_for_text(desktop);
      const bool same = now && text == now;
      // GTK returns a newly allocated copy, or null when the clipboard holds no text. The copy is
      // released on each poll, and g_free accepts null.
      g_free(now);
      return same;
    }));
    ClearMeetingLinkFromClipboard(*clipboard);
    gchar* now = gtk_clipboard_wait_for_text(desktop);
    // A std::string must not be built from a null pointer, so a clipboard without text is turned
    // into an empty one first.
    const std::string after = now ? now : "";
    g_free(now);
    EXPECT_EQ(after, kept ? text : "");
  }
}

}  // namespace q3x::home_scene_test
