// The activity list in a real window under Xvfb and openbox: the view and
// the controller over the application bus, the shared activity actions a
// recording stand-in whose page requests the test answers. Paging (with a
// held answer), one row per entity, the push and program messages, the
// menus and their actions through XTest clicks, and a sender's name shown
// as plain text.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneControllerImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityFeedFakes.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::activity_list_test {

namespace drv = ui::test;
using namespace rest_activities;
using activity_feed_test::Activity;
using activity_feed_test::Page;
using activity_feed_test::TFeed;
using activity_feed_test::THeldOperation;
using activity_feed_test::TReadActivity;

class TSuccess : public TInterfacedObject, public IQ3XWebServiceSuccess {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceSuccess)
};

// The shared actions: page requests held, the server's answers to the
// other calls given by Succeed, and the bus messages the real ones send.
class TRecordingActions : public TInterfacedObject, public IQ3XActivityCommonController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonController)
  Ptr<IQ3XAsyncServiceOperation> GetActivities(int32_t ACount, bool, TDateTime ABefore, TDateTime) override {
    Pages.push_back(Make<THeldOperation>(ABefore, ACount));
    return Ptr<IQ3XAsyncServiceOperation>(Pages.back());
  }
  bool ReadActivityIfNeeded(const IInterfacePtr&) override { return false; }
  void SetRead(const std::vector<IInterfacePtr>& A, bool AValue, std::function<void(bool)>) override {
    for (const IInterfacePtr& i : A)
      Calls.push_back(std::string("SetRead ") + Query<IActivity>(i)->GetActivityUID() +
                      (AValue ? " 1" : " 0"));
  }
  void ForceRead(const std::vector<IInterfacePtr>&, bool, std::function<void(bool)>) override {}
  void ClickOnItem(const IInterfacePtr& AData, int32_t AControl, const IInterfacePtr& AStage) override {
    Calls.push_back("Click " + Query<IActivity>(AData)->GetActivityUID() + " " + std::to_string(AControl) +
                    (AStage ? " stage" : ""));
  }
  void SetUp(const Ptr<IQ3XConnectInfos>&) override { Calls.push_back("SetUp"); }
  void Delete(const IInterfacePtr& A, std::function<void(bool)>) override {
    Calls.push_back("Delete " + Query<IActivity>(A)->GetActivityUID());
  }
  void Delete(std::function<void(bool)> ACallback) override {
    Calls.push_back("DeleteAll");
    ACallback(Succeed);
  }
  void SetRead(std::function<void(bool)> ACallback) override {
    Calls.push_back("SetReadAll");
    ACallback(Succeed);
  }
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
  bool Succeed = true;
};

// What the view is told, as "op index uid,uid".
class TBusRecorder : public TQ3XWeakInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    const Ptr<IActivity> a = Query<IActivity>(APayLoad);
    Received.push_back(AChannel + " " + (a ? a->GetActivityUID() : "-"));
  }
  std::vector<std::string> Received;
};

class ActivityListSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    Infos = test::SignInSoapTestUser("https://127.0.0.70/meet/");
    for (const char* c :
         {cBusChannel_Activity_SetRead_True, cBusChannel_Activity_SetRead_False, cBusChannel_Activity_Delete})
      Bus->Subscribe(Ptr<IQ3XBusReceiver>(Recorder), c, true);

    auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
        MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::ActivityList,
                                                                         CreateConnectInfos()),
        MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
    View = TInterfacedFrame::Create<TQ3XActivityListFmxSceneView>(helper);
    ViewIntf = Ptr<IQ3XActivityListSceneView>(static_cast<IQ3XActivityListSceneView*>(View));
    Controller = Make<TQ3XActivityListSceneController>(
        Ptr<IQ3XStageController>(Stage), ViewIntf,
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), Infos,
        Ptr<IQ3XActivityCommonController>(Actions), Bus);
    View->SetController(Ptr<IQ3XActivityListSceneController>(Controller));
    Controller->Initialize();

    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    Viewer->setBounds(80, 80, 480, 640);
    View->GetFmxScene()->setParent(Viewer->GetFmxRoot());
    ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
  }
  void TearDown() override {
    Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(Recorder));
    if (Controller) Controller->Finalize();
    Controller.reset();
    ViewIntf.reset();
    ui::Form::HideAll();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    ProcessMainThreadQueue();
    SetConnectInfos(nullptr);
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }

  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  // Lets the queued bus deliveries run.
  void Deliver() {
    for (int i = 0; i < 5; ++i) {
      ProcessMainThreadQueue();
      drv::Pump(0);
    }
  }
  // Activate and the answer to its request.
  void Load(const TActivities& AItems) {
    Controller->Activate();
    ASSERT_FALSE(Actions->Pages.empty());
    Actions->Pages.back()->Answer(IInterfacePtr(MakeAs<IActivityFeed, TFeed>(AItems, TDateTime{})));
  }
  std::vector<std::string> RowUIDs() {
    std::vector<std::string> uids;
    for (int i = 0; i < View->ActivityListBox->count(); ++i) {
      const Ptr<IActivity> a = Query<IActivity>(TFmxObjectHelper::GetIntf(View->ActivityListBox->item(i)));
      uids.push_back(a ? a->GetActivityUID() : "?");
    }
    return uids;
  }
  std::vector<std::string> ListUIDs() {
    std::vector<std::string> uids;
    for (const Ptr<IActivity>& a : Controller->Rows().Items()) uids.push_back(a->GetActivityUID());
    return uids;
  }
  ui::Control* RowPart(int AIndex, const std::string& AName) {
    return dynamic_cast<ui::Control*>(drv::FindNamed(*View->ActivityListBox->item(AIndex), AName));
  }
  void Send(const char* AChannel, const IInterfacePtr& AMessage) {
    Bus->Send(AChannel, AMessage);
    Deliver();
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TBusRecorder> Recorder = Make<TBusRecorder>();
  Ptr<TRecordingActions> Actions = Make<TRecordingActions>();
  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  TQ3XActivityListFmxSceneView* View = nullptr;
  Ptr<IQ3XActivityListSceneView> ViewIntf;
  Ptr<TQ3XActivityListSceneController> Controller;
  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
};

// Activate asks for the 20 newest; two activities of one entity leave one
// row, the later in feed order; the bottom of the list asks for the 20
// older than the oldest row, once while that answer is held, and appends it.
TEST_F(ActivityListSceneTest, PagesAreLoadedOnceAtATimeWithOneRowPerEntity) {
  EXPECT_EQ(Actions->Calls, std::vector<std::string>{"SetUp"});
  EXPECT_TRUE(View->WaitAniIndicator->visible());
  TActivities first = Page(0, 20);
  first[7] = Activity("a7", "e3", 1000 - 7);
  Load(first);
  ASSERT_EQ(Actions->Pages.size(), 1u);
  EXPECT_EQ(Actions->Pages[0]->Before.Value, 0);
  EXPECT_EQ(Actions->Pages[0]->Count, 20);
  EXPECT_EQ(View->ActivityListBox->count(), 19);
  EXPECT_EQ(RowUIDs(), ListUIDs());
  const std::vector<std::string> shown = RowUIDs();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "a3"), 0);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "a7"), 1);
  EXPECT_FALSE(View->WaitAniIndicator->visible());

  TQ3XPaginedListbox* list = View->ActivityListBox;
  ASSERT_TRUE(Until([&] { return list->barMaximum() > 100; }));
  list->setBarValue(0);
  list->setBarValue(list->barMaximum());
  ASSERT_TRUE(Until([&] { return Actions->Pages.size() == 2; }));
  EXPECT_EQ(Actions->Pages[1]->Before.Value, first.back()->GetCreationDatetime().Value);
  // The answer is held: more bottoms and a read message on no row ask nothing.
  list->setBarValue(0);
  list->setBarValue(list->barMaximum());
  View->ActivityListBoxAtBottom();
  drv::Pump(50);
  EXPECT_EQ(Actions->Pages.size(), 2u);
  Actions->Pages[1]->Answer(IInterfacePtr(MakeAs<IActivityFeed, TFeed>(Page(20, 20), TDateTime(1))));
  EXPECT_EQ(View->ActivityListBox->count(), 39);
  EXPECT_EQ(RowUIDs(), ListUIDs());
  View->ActivityListBoxAtBottom();
  EXPECT_EQ(Actions->Pages.size(), 3u);
  ASSERT_TRUE(drv::SaveShot(*Viewer, "activity_list_paged"));
}

TEST_F(ActivityListSceneTest, AShortListDoesNotPage) {
  Load(Page(0, 3));
  ASSERT_GT(View->ActivityListBox->height(), 450);
  View->ActivityListBoxAtBottom();
  EXPECT_EQ(Actions->Pages.size(), 1u);
}

// The push and program messages, each against the rows they change.
TEST_F(ActivityListSceneTest, BusMessagesKeepTheRowsInStep) {
  Load(Page(0, 5));  // a0 (minute 1000) ... a4 (minute 996)
  // A new activity of a listed entity: its old row goes, the new one comes
  // in at its date.
  Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, IInterfacePtr(Activity("n2", "e2", 1001)));
  EXPECT_EQ(ListUIDs(), (std::vector<std::string>{"n2", "a0", "a1", "a3", "a4"}));
  EXPECT_EQ(RowUIDs(), ListUIDs());
  // The server read, then unread the entities' activities.
  Send(cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY,
       IInterfacePtr(
           MakeAs<IReadActivity, TReadActivity>(std::vector<std::string>{"e1", "zz"}, TDateTime(46000))));
  EXPECT_TRUE(Controller->Rows().At(2)->IsRead());
  EXPECT_FALSE(RowPart(2, "Unread")->visible());
  Send(cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY,
       IInterfacePtr(MakeAs<IReadActivity, TReadActivity>(std::vector<std::string>{"e1"}, TDateTime{})));
  EXPECT_FALSE(Controller->Rows().At(2)->IsRead());
  EXPECT_TRUE(RowPart(2, "Unread")->visible());

  // A read change of an activity older than the oldest row is ignored; of
  // a newer one not listed, it comes in at its date.
  Send(cBusChannel_Activity_SetRead_True, IInterfacePtr(Activity("old", "eo", 10, true)));
  EXPECT_EQ(View->ActivityListBox->count(), 5);
  Send(cBusChannel_Activity_SetRead_False, IInterfacePtr(Activity("mid", "em", 998)));
  EXPECT_EQ(ListUIDs(), (std::vector<std::string>{"n2", "a0", "a1", "mid", "a3", "a4"}));
  EXPECT_EQ(RowUIDs(), ListUIDs());
  // A listed one is replaced in place.
  Send(cBusChannel_Activity_SetRead_True, IInterfacePtr(Activity("a3", "e3", 997, true)));
  EXPECT_TRUE(Query<IActivity>(TFmxObjectHelper::GetIntf(View->ActivityListBox->item(4)))->IsRead());
  Send(cBusChannel_Activity_Delete, IInterfacePtr(Activity("a0", "e0", 1000)));
  Send(cBusChannel_Activity_Delete, IInterfacePtr(Activity("none", "e9", 1000)));
  EXPECT_EQ(ListUIDs(), (std::vector<std::string>{"n2", "a1", "mid", "a3", "a4"}));
  EXPECT_EQ(RowUIDs(), ListUIDs());
  Send(cBusChannel_Activity_Infos, nullptr);
  EXPECT_EQ(RowUIDs(), ListUIDs());
}

// With no row, read messages load the first page, once.
TEST_F(ActivityListSceneTest, ReadMessagesOnAnEmptyListLoadOnePage) {
  Send(cBusChannel_Activity_SetRead_True, IInterfacePtr(Activity("x", "ex", 10, true)));
  Send(cBusChannel_Activity_SetRead_True, IInterfacePtr(Activity("y", "ey", 11, true)));
  ASSERT_EQ(Actions->Pages.size(), 1u);
  EXPECT_EQ(Actions->Pages[0]->Before.Value, 0);
}

// The row menu's texts follow the read state; its buttons act on that
// activity; the group menu marks all read and deletes all, and the rows go
// when the bus messages come back.
TEST_F(ActivityListSceneTest, MenusActOnOneRowOrOnAll) {
  TActivities items = Page(0, 3);
  items[1] = Activity("a1", "e1", 999, true);
  Load(items);
  ASSERT_TRUE(View->GroupActionsButton->visible());
  EXPECT_FALSE(View->NoNotificationLabel->visible());

  drv::Click(*RowPart(1, "Submenu"));
  ASSERT_TRUE(Until([&] { return View->MenuOpened(); }));
  EXPECT_EQ(View->MarkReadButton->text(), "Mark as unread");
  EXPECT_EQ(View->DeleteButton->text(), "Delete");
  EXPECT_EQ(Query<IActivity>(View->MenuActivity())->GetActivityUID(), "a1");
  ASSERT_TRUE(drv::SaveShot(*Viewer, "activity_list_row_menu"));
  drv::Click(*View->MarkReadButton);
  ASSERT_TRUE(Until([&] { return !View->MenuOpened(); }));
  EXPECT_EQ(Actions->Calls.back(), "SetRead a1 0");

  drv::Click(*RowPart(0, "Submenu"));
  ASSERT_TRUE(Until([&] { return View->MenuOpened(); }));
  EXPECT_EQ(View->MarkReadButton->text(), "Mark as read");
  drv::Click(*View->DeleteButton);
  ASSERT_TRUE(Until([&] { return !View->MenuOpened(); }));
  EXPECT_EQ(Actions->Calls.back(), "Delete a0");

  drv::Click(*RowPart(2, "RightButton"));
  ASSERT_TRUE(Until([&] { return Actions->Calls.back() == "Click a2 40 stage"; }));

  drv::Click(*View->GroupActionsButton);
  ASSERT_TRUE(Until([&] { return View->MenuOpened(); }));
  EXPECT_EQ(View->MarkReadButton->text(), "Mark all as read");
  EXPECT_EQ(View->DeleteButton->text(), "Delete all");
  EXPECT_EQ(View->MenuActivity(), nullptr);
  drv::Click(*View->MarkReadButton);
  ASSERT_TRUE(Until([&] { return !View->MenuOpened(); }));
  Deliver();
  // Only the two unread ones were sent.
  EXPECT_EQ(Recorder->Received,
            (std::vector<std::string>{"Activity.SetRead(true) a0", "Activity.SetRead(true) a2"}));
  Recorder->Received.clear();
  // All read now: marking all sends nothing more.
  Controller->SetRead();
  Deliver();
  EXPECT_TRUE(Recorder->Received.empty());

  // A failed delete of all leaves the rows.
  Actions->Succeed = false;
  Controller->Delete();
  Deliver();
  EXPECT_EQ(View->ActivityListBox->count(), 3);
  Actions->Succeed = true;
  drv::Click(*View->GroupActionsButton);
  ASSERT_TRUE(Until([&] { return View->MenuOpened(); }));
  drv::Click(*View->DeleteButton);
  ASSERT_TRUE(Until([&] { return View->ActivityListBox->count() == 0; }));
  EXPECT_TRUE(View->NoNotificationLabel->visible());
  EXPECT_FALSE(View->GroupActionsButton->visible());
  EXPECT_TRUE(ListUIDs().empty());
  ASSERT_TRUE(drv::SaveShot(*Viewer, "activity_list_empty"));
}

// Names and messages come from other people: a sender named like markup
// shows its characters.
TEST_F(ActivityListSceneTest, ASendersNameShowsAsText) {
  Load({Activity("m", "em", 500, false, "<b>x</b>")});
  auto* text = dynamic_cast<ui::Label*>(RowPart(0, "Subtitle"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "c - <b>x</b>");
  GtkWidget* widget = static_cast<GtkWidget*>(text->gtkWidget());
  ASSERT_TRUE(widget && GTK_IS_LABEL(widget));
  EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(widget)));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(widget)), "c - <b>x</b>");
}

}  // namespace q3x::activity_list_test
