// The attendees panel as a moderator and as a plain attendee meet it: the
// scene made by its factory in a real window under Xvfb and openbox, its
// attendees the real connected user list of a client of the loopback
// meeting server where other clients join (one person twice), its server
// calls a real meeting-attendee client of the management server's HTTP
// stand-in; switches, column titles and menus clicked through XTest, the
// rooms shot as PNG files. The toast's way to the panel goes through the
// displayer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingWaitingListFMXViewImpl.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingClicks.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateControllerImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateDisplayerImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateFactoryImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateFmxSceneViewImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XVisualNotification.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Communicator/Q3XClientCommunicatorFactory.h"
#include "Communicator/Q3XMeetingContextSetup.h"
#include "Communicator/impl/Q3XConnectedUserListImpl.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XComMgrStub.h"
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

namespace q3x::moderate_scene_test {

namespace drv = ui::test;
using meeting_list_test::TLog;
using meeting_list_test::TOneServiceFactory;
using meeting_list_test::TRecordingStage;
using meetingserver::TLoginEntry;
using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTcpFrontEnd;
using TLines = std::vector<std::string>;

// The path holds the same "M1" that ShowPanel passes as the meeting's id; the routes and the
// expected PATCH lines are both built from it.
const std::string KMeeting = "/meet/services/json/meetings/M1";

test::THttpAnswer ModerateJson(int ACode, const std::string& ABody) {
  return test::THttpAnswer(ACode, ACode == 200 ? "OK" : "Error", {{"Content-Type", "application/json"}},
                           ABody);
}

// One client of the meeting: its own context and communicator.
struct TModerateParticipant {
  // The context objects go in before the communicator is made from that context. The connected
  // callback captures this, so a participant must stay at one address, which is why People holds
  // them by pointer.
  TModerateParticipant(const std::string& AHost, std::string ALogin, std::string ANickname)
      : Host(AHost), Login(std::move(ALogin)), Nickname(std::move(ANickname)) {
    test::AddTcpMeetingContextObjects(Ptr<IQ3XApplicationContext>(Context), Bus);
    Communicator =
        Make<TQ3XClientCommunicatorFactory>(Ptr<IQ3XApplicationContext>(Context))->CreateCommunicator();
    Communicator->SetOnConnected([this](TObject*) { Connected = true; });
  }
  // The pointer is null when a test has already ended the connection itself, as the departure of
  // Carol does.
  ~TModerateParticipant() {
    if (Communicator) FinalizeIntf(Communicator);
  }
  // Connected is set by the callback, so the wait keeps pumping for up to 20 seconds and returns
  // false when the connection has not come by then.
  bool Join() {
    TQ3XServer server;
    server.SetAddress(Host);
    server.SetTCPPort(80);
    server.SetLogin(Login);
    server.SetPassword("pw");
    Communicator->Connect(Nickname, server, "room@" + Host, false);
    return WaitPumping([&] { return Connected; }, 20000);
  }
  int32_t Site() { return Context->LocalSessionID(); }
  // Gives the concrete list behind the interface in this client's context, because the tests use
  // it both as user list and as rights manager. OpenMeeting checks it for null before reading it.
  Ptr<TQ3XConnectedUserList> List() {
    return Ptr<TQ3XConnectedUserList>(dynamic_cast<TQ3XConnectedUserList*>(
        Query<IQ3XConnectedUserList>(Context->GetContextObjectIntf(cCtxConnectedUserList)).get()));
  }
  std::string Host, Login, Nickname;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<IQ3XClientCommunicator> Communicator;
  bool Connected = false;
};

// The meeting kind as the server last set it; the panel's objects listen.
class TMeetingKinds final : public TInterfacedObject, public IQ3XLocalCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLocalCommunicationManager)
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  void EnterInComm(TQ3XSessionID, TQ3XSessionID) override {}
  void OutOfAllComm(TQ3XSessionID) override {}
  void Init() override {}
  void NeedUpdate() override {}
  TQ3XMeetingKind GetMeetindKind() override { return Kind; }
  void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& AListener) override {
    Listeners.push_back(AListener);
  }
  void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>& AListener) override {
    // Listeners are compared by object identity, because one object can be held through different
    // interface pointers.
    std::erase_if(Listeners, [&](const auto& l) { return Identity(l) == Identity(AListener); });
  }
  bool IsInComm() override { return false; }
  // The kind is stored before the listeners are told, so one that asks back through GetMeetindKind
  // gets the new value. The loop runs over a copy, since a listener that registers or unregisters
  // during the call would otherwise invalidate the iteration.
  void Switch(TQ3XMeetingKind AKind) {
    Kind = AKind;
    for (const auto& l : std::vector(Listeners)) l->MeetingKindChanged(AKind);
  }
  TQ3XMeetingKind Kind = cMkStandard;
  std::vector<Ptr<IQ3EventsCommunicationManagerListener>> Listeners;
};

// Records the stage each invitation was asked to open on instead of showing a selection. Organizer
// starts as true; the plain attendee's test turns it off before the panel is made.
class TRecordingInvite final : public TInterfacedObject, public IQ3XInviteInMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInviteInMeetingHelper)
  void ShowMeetingAttendeesSelection(const Ptr<IQ3XStageController>& AHost) override {
    Shown.push_back(AHost);
  }
  void SetIsOrganizer(bool AValue) override { Organizer = AValue; }
  bool IsOrganizer() override { return Organizer; }
  bool Organizer = true;
  std::vector<Ptr<IQ3XStageController>> Shown;
};

// Switches on one option and one feature by name; any other option reads as empty and any other
// feature keeps the default its caller passes.
class TModerateFeatures final : public TQ3XUserFeaturesManager {
 public:
  TModerateFeatures() : TQ3XUserFeaturesManager(false) {}
  std::string GetFeatureOption(const std::string& AFeature) override {
    return AFeature == "InviteContact" ? "true" : "";
  }
  bool IsFeatureOn(const std::string& AFeature, bool ADefault) override {
    return AFeature == "EnableDesktopSharing" ? true : ADefault;
  }
};

// Hands out the attendee service for its one getter name and null for every other, so the panel
// can reach no further management service through it.
class TAttendeeComMgr final : public test::TComMgrStub {
 public:
  explicit TAttendeeComMgr(Ptr<IQ3XAsyncServiceFactory> AFactory) : FFactory(std::move(AFactory)) {}

 protected:
  Ptr<IQ3XAsyncServiceFactory> Factory(const std::string& AGetter) override {
    return AGetter == "GetAsyncMeetingAttendeeServiceFactory" ? FFactory : nullptr;
  }

 private:
  Ptr<IQ3XAsyncServiceFactory> FFactory;
};

// Every call builds a new retriever over fresh proxy settings and a fresh cache, so nothing is
// carried over between requests through this object.
class TModerateRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return CreateProxySettingsRetrieverFactory(CreateProxySettings(nullptr, CreateSecurePasswordStore()),
                                               CreateProxySettingsCache())
        ->CreateProxySettingsRetriever();
  }
};

// Keeps a toast's message and its first task, which a test then runs by hand in place of a click.
// A toast without that task adds a message only, so the two lists need not have the same length.
class TModerateToasts final : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string& AMessage, const std::string&, TQ3XVisualNotificationType, bool,
            const Ptr<IQ3XThreadPoolTask>& ABackgroundCallBack, const Ptr<IQ3XThreadPoolTask>&) override {
    Messages.push_back(AMessage);
    if (ABackgroundCallBack) Tasks.push_back(ABackgroundCallBack);
  }
  TLines Messages;
  std::vector<Ptr<IQ3XThreadPoolTask>> Tasks;
};

class ModerateScene : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    ConnectInfos = test::SignInSoapTestUser(Http.Url("/meet/"));
    ConnectInfos->SetPassword(TQ3XSecureString(std::string("jwt:T")));
    // The notification object is global to the process; TearDown clears it so that no later test
    // reaches this fixture's toasts.
    SetVisualNotification(Ptr<IQ3XVisualNotification>(Toasts));
    InitializeTCPNetworkClientUnit();
  }
  // Goes from the panel outwards: controller, window, clients, server, then the queued calls and
  // the pool. The null checks are needed because a test may end before the panel or even the front
  // end exists.
  void TearDown() override {
    if (Controller) FinalizeIntf(Controller);
    Controller = nullptr;
    ui::Form::HideAll();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    People.clear();
    if (FrontEnd) FrontEnd->Stop();
    // Calls queued while the clients left are run here, while the fixture's objects still exist.
    ProcessMainThreadQueue();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
    SetVisualNotification(nullptr);
  }

  // The meeting on AHost: "ann" moderates, bob sees, Carol talks, dave
  // chats only; each joins as AJoining says, in that order.
  void OpenMeeting(const std::string& AHost,
                   const std::vector<std::pair<std::string, std::string>>& AJoining) {
    Host = AHost;
    // The last value is the rights mask. The masks expected further down show its bits: 0x01
    // moderate, 0x02 share, 0x04 talk, 0x08 video and 0x10 chat. Carol's 0x1C is thus chat, video
    // and talk.
    Meeting->SetLogin("ann", TLoginEntry{"pw", 0, 0x3F});
    Meeting->SetLogin("bob", TLoginEntry{"pw", 0, 0x18});
    Meeting->SetLogin("carol", TLoginEntry{"pw", 0, 0x1C});
    Meeting->SetLogin("dave", TLoginEntry{"pw", 0, 0x10});
    // No test counts on from this number; the session ids are read back through Site and SiteOf.
    Meeting->SetNextSessionId(41);
    // Binding throws while the address is not to be had, so it is tried up to 50 times, 100 ms
    // apart, which is about five seconds in all.
    for (int attempt = 0; attempt < 50 && !FrontEnd; ++attempt) {
      try {
        FrontEnd = std::make_unique<TMeetingServerTcpFrontEnd>(Meeting, AHost, 80);
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    // A fatal assertion leaves this helper only, not the test that called it, so the tests ask
    // HasFatalFailure right after the call.
    ASSERT_TRUE(FrontEnd) << AHost << ":80 cannot be bound";
    // Each client is in before the next one starts, so an index in People is the place in the
    // joining order.
    for (const auto& [login, nick] : AJoining) {
      People.push_back(std::make_unique<TModerateParticipant>(AHost, login, nick));
      ASSERT_TRUE(People.back()->Join()) << login;
    }
    // Being connected is not enough: the local list must know everybody, or SiteOf would return -1
    // for a name that has not arrived.
    const size_t count = People.size();
    ASSERT_TRUE(
        WaitPumping([&] { return Me().List() && Me().List()->GetAttendeeList().size() == count; }, 20000));
  }
  // The local client, whose panel is shown, is the one that joined first; there is none before
  // OpenMeeting.
  TModerateParticipant& Me() { return *People[0]; }
  // Looks the name up as the local list shows it. Of two connections with one nickname, the second
  // carries its session id after the name, so "dave" finds the first and "dave " plus the id the
  // second. An unknown name gives -1.
  int32_t SiteOf(const std::string& ANickname) {
    for (const Ptr<IQ3XAttendee>& a : Me().List()->GetAttendeeList())
      if (a->GetNickName() == ANickname) return a->GetSessionID();
    return -1;
  }
  // Builds the real service, error handling and proxy lookup included, so that a menu click ends
  // as an HTTP request the fixture can record. Its operations are given Pool, which has to live
  // until TearDown terminates it.
  Ptr<IQ3XAsyncServiceFactory> AttendeeServices() {
    const auto helper = MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
        MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
        MakeAs<IQ3XWebServiceFactory, TQ3XMeetingAttendeeWebServiceFactoryImpl>(
            MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>(),
            MakeAs<IQ3XProxySettingsRetrieverFactory, TModerateRetrievers>()),
        CreateProxySettingsCache(), GetMainAsyncCallSender());
    const auto service = Make<TQ3XAsyncMeetingAttendeeService>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, Pool));
    return MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(
        IInterfacePtr(Ptr<IQ3XAsyncMeetingAttendeeService>(service)));
  }
  // The panel made by its factory for the local client, shown in a window
  // of 460 x 760.
  void ShowPanel(bool AIsOrganizer) {
    // The session, the application and the framework have to be up before a style book is loaded
    // or a control is made.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    // The scene gets a context of its own rather than the participant's. It shares the
    // participant's user list, but its bus is the fixture's, so a test can send events to the
    // panel alone.
    auto context = Make<TQ3XApplicationContext>();
    context->AddContextObject(cCtxQMDSComMgr,
                              IInterfacePtr(MakeAs<IQ3XQMDSComMgr, TAttendeeComMgr>(AttendeeServices())));
    context->AddContextObject(cCtxConnectInfos, IInterfacePtr(ConnectInfos));
    context->AddContextObject(cCtxFeaturesManager,
                              IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(Make<TModerateFeatures>())));
    context->AddContextObject(cCtxConnectedUserList, IInterfacePtr(Ptr<IQ3XConnectedUserList>(Me().List())));
    context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    // The same list object that serves as the connected user list is also the rights manager, so
    // rows and rights come from one source.
    model->AddSceneModel("meetingRightsManager", IInterfacePtr(Ptr<IQ3XInMeetingRightsManager>(Me().List())));
    model->AddSceneModel("localCommunicationManager",
                         IInterfacePtr(Ptr<IQ3XLocalCommunicationManager>(Kinds)));
    model->AddSceneModel("isOrganizer", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(AIsOrganizer)));
    model->AddSceneModel("inviteInMeetingHelper", IInterfacePtr(Ptr<IQ3XInviteInMeetingHelper>(Invite)));
    // The host stage is a different object from the stage the scene is created on, which lets a
    // test tell where the invitation was opened.
    model->AddSceneModel("hostStageController", IInterfacePtr(Ptr<IQ3XStageController>(HostStage)));
    model->AddSceneModel("meetingUID", IInterfacePtr(MakeAs<IQ3XString, TQ3XString>("M1")));
    Controller = Make<TQ3XModerateFactory>(Ptr<IQ3XApplicationContext>(context))
                     ->CreateScene(IInterfacePtr(model), Ptr<IQ3XStageController>(OwnStage));
    ASSERT_TRUE(Controller);
    Controller->Activate();
    // A plain pointer into the scene, owned through the controller: it must not be used once the
    // controller is finalized.
    View = dynamic_cast<TQ3XModerateFmxSceneView*>(Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    test::ExpectWebEngineQuarkBlock();
    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    // The scene is hung into the window's root before the window is shown, so the first frame
    // already has the panel.
    View->GetFmxScene()->setParent(Viewer->GetFmxRoot());
    Viewer->setBounds(80, 40, 460, 760);
    ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
    // The bounds are set again after showing, since a window manager may place a new window as it
    // likes. The wait for a height of 760 matters to the exact layout heights compared later.
    Viewer->setBounds(80, 40, 460, 760);
    ASSERT_TRUE(drv::PumpUntil([&] { return Viewer->GetFmxRoot()->height() == 760; }));
    ASSERT_TRUE(drv::WaitFrame(*Viewer));
  }
  // Fetched from the view at each use instead of being kept; null when the view is of another
  // class.
  TQ3XAttendeeRightsListFMXView* Attendees() {
    return dynamic_cast<TQ3XAttendeeRightsListFMXView*>(View->AttendeesView().get());
  }
  TQ3XAttendeeRightsListFMXView* Speakers() {
    return dynamic_cast<TQ3XAttendeeRightsListFMXView*>(View->SpeakersView().get());
  }
  // Lists the nicknames in row order, so a comparison checks the sorting too. A null view gives an
  // empty list.
  static TLines Names(TQ3XAttendeeRightsListFMXView* AView) {
    TLines names;
    for (int i = 0; AView && i < AView->GetItemsCount(); ++i)
      names.push_back(AView->GetItemByIndex(i)->GetNickName());
    return names;
  }
  // Goes from nickname to session id to row to the named part of its style. The result is null
  // when the person has no row in that view, as when bob has moved from the attendees to the
  // speakers, so it is looked up anew for each use.
  ui::Control* RowPart(TQ3XAttendeeRightsListFMXView* AView, const std::string& ANickname,
                       const std::string& APart) {
    ui::ListBoxItem* row = AView->RowOf(SiteOf(ANickname));
    return row ? row->findStyleResource<ui::Control>(APart) : nullptr;
  }
  // Runs the queued main-thread calls in every round before it asks, because the results waited
  // for arrive through that queue. Gives up after 20 seconds.
  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  bool ClickUntil(ui::Control* AControl, const std::function<bool()>& ADone) {
    return meeting_clicks::ClickUntil(*Viewer, AControl, ADone);
  }
  // Counts over the whole test so far, with no reset. A search for one id should therefore include
  // the closing bracket, or 4 would also match 41.
  size_t CallsWith(const std::string& AText) {
    size_t n = 0;
    for (const std::string& c : Meeting->Calls()) n += c.find(AText) != std::string::npos;
    return n;
  }
  // Gives target and body of every PATCH so far, in the order recorded, which is why the expected
  // sizes climb from 1 to 4 within one test.
  TLines Patches() {
    TLines out;
    for (const test::THttpRecordedRequest& r : Http.Requests())
      if (r.Method == "PATCH") out.push_back(r.Target + " " + r.Body);
    return out;
  }
  // The short pump lets pending painting finish before the picture is taken.
  void Shot(const std::string& AName) {
    drv::Pump(50);
    EXPECT_TRUE(drv::SaveShot(*Viewer, "ModerateScene_" + AName));
  }
  // The entry AName of the menu open for ANickname ("" for all).
  ui::Control* MenuEntry(const std::string& AName, const std::string& ANickname) {
    // The panel carries the attendee it was opened for, and the header's menu carries none.
    // Comparing the name keeps a test from clicking in a menu that still belongs to another row.
    ui::Panel* panel = Attendees()->PopupPanel();
    const Ptr<IQ3XAttendee> of = panel ? Query<IQ3XAttendee>(TFmxObjectHelper::GetIntf(panel)) : nullptr;
    if (!panel || (of ? of->GetNickName() : "") != ANickname) return nullptr;
    // Only the panel's direct children are searched, not what lies deeper.
    for (ui::Object* o : panel ? panel->children() : std::vector<ui::Object*>{})
      if (auto* c = dynamic_cast<ui::Control*>(o); c && c->name() == AName) return c;
    return nullptr;
  }
  // Returns an empty text while no dialog is open, so it can be polled until the message appears.
  std::string DialogText() {
    auto* m = dynamic_cast<TQ3XSceneDialogManager*>(View->DialogManager().get());
    ui::Label* message = m && m->Dialog() ? m->Dialog()->findStyleResource<ui::Label>("DialogMsg") : nullptr;
    return message ? message->text() : "";
  }
  // Reads the rights from the attendee held by the row, not from the local user list, so it turns
  // true only once the panel itself has taken over the change.
  bool ShownRightsHold(const std::string& ANickname, TQ3XInMeetingRight ARight) {
    ui::ListBoxItem* row = Attendees()->RowOf(SiteOf(ANickname));
    const Ptr<IQ3XAttendee> shown = row ? TQ3XAttendeeRightsListFMXView::RowItem(row) : nullptr;
    return shown && shown->GetRights().Contains(ARight);
  }

  TStringsModule Strings;
  test::THttpFixture Http;
  Ptr<IQ3XConnectInfos> ConnectInfos;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "ModerateSceneTest");
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  std::string Host;
  std::shared_ptr<TMeetingServer> Meeting = std::make_shared<TMeetingServer>();
  std::unique_ptr<TMeetingServerTcpFrontEnd> FrontEnd;
  // The entries stay in joining order, and the local client is the first.
  std::vector<std::unique_ptr<TModerateParticipant>> People;
  Ptr<TModerateToasts> Toasts = Make<TModerateToasts>();
  Ptr<TMeetingKinds> Kinds = Make<TMeetingKinds>();
  Ptr<TRecordingInvite> Invite = Make<TRecordingInvite>();
  // Both stages are given its address, so it is declared before them and destroyed after them.
  TLog Calls;
  Ptr<TRecordingStage> OwnStage = Make<TRecordingStage>(&Calls);
  Ptr<TRecordingStage> HostStage = Make<TRecordingStage>(&Calls);
  Ptr<IQ3XSceneController> Controller;
  TQ3XModerateFmxSceneView* View = nullptr;
  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
};

// The local moderator comes first, dave holds places 1 and 4, Carol 2 and bob 3. The order differs
// from the alphabet, so a sorted panel cannot come from the joining order.
const std::vector<std::pair<std::string, std::string>> KFive = {
    {"ann", "Ann"}, {"dave", "dave"}, {"carol", "Carol"}, {"bob", "bob"}, {"dave", "dave"}};

TQ3XInMeetingRights RightsOf(uint8_t ABits) {
  TQ3XInMeetingRights rights;
  rights.Bits = ABits;
  return rights;
}

// Spells a rights call as the server records it, with the mask in decimal: source 41, destination
// 43 and 0x1D give "41 0.121 GiveRights(41, 43, 29)".
std::string Rights(int32_t ASource, int32_t ADest, int ABits) {
  return std::to_string(ASource) + " 0.121 GiveRights(" + std::to_string(ASource) + ", " +
         std::to_string(ADest) + ", " + std::to_string(ABits) + ")";
}

// As moderator: everybody sorted (both of dave's connections), the
// waiting room and the invite strip; "Talk" for all in a webinar sends each
// attendee its whole new set once and the rows follow the server; a row's
// menu excludes (disconnection, then PATCH "NONE") and grants organizer
// (PATCH "ORGANIZER", crCanModerate); a refused PATCH shows its message;
// losing crCanModerate takes the waiting room and the strip away at once.
TEST_F(ModerateScene, AsModeratorTheRowsSwitchesMenusAndServerCalls) {
  OpenMeeting("127.0.0.171", KFive);
  if (HasFatalFailure()) return;
  // One person waits, with markup in the name, which the row must show as written.
  Http.Route(
      "GET", KMeeting,
      {ModerateJson(
          200,
          R"({"id":"M1","subject":"S","duration":30,"state":"STARTED","serverAddress":"q",)"
          R"("attendees":[],"waitingList":[{"userKey":"w1","fullname":"<b>Wes</b>","requestId":"R1"}]})")});
  // The answers are used in order: the first three PATCH requests succeed and the fourth, Carol's
  // removal from the organizers, is refused. A further PATCH placed before it would move the
  // refusal to another step.
  Http.Route("PATCH", KMeeting + "/attendees",
             {test::THttpAnswer(204, "No Content"), test::THttpAnswer(204, "No Content"),
              test::THttpAnswer(204, "No Content"),
              ModerateJson(500, R"({"code":12,"message":"  The attendee store is down  "})")});
  ShowPanel(true);
  if (HasFatalFailure()) return;
  const int32_t me = Me().Site();
  ASSERT_TRUE(Until([&] { return Attendees()->GetCount() == 5 && View->WaitingListView(); }));
  // The name of dave's second connection is built from its real session id.
  const std::string dave2 = "dave " + std::to_string(People[4]->Site());
  // The sorting ignores case: by character codes "Carol" would stand before "bob".
  EXPECT_EQ(Names(Attendees()), (TLines{"Ann", "bob", "Carol", "dave", dave2}));
  EXPECT_EQ(Names(Speakers()), TLines{});
  ASSERT_TRUE(Until([&] { return View->WaitingLayout->visible(); }));
  EXPECT_EQ(View->WaitingHeader->text(), "Pending (1)");
  auto* waiting = dynamic_cast<TQ3XMeetingWaitingListFMXView*>(View->WaitingListView().get());
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->RowOf("w1")->findStyleResource<ui::Label>("AttendeeName")->text(), "<b>Wes</b>");
  EXPECT_EQ(View->WaitingLayout->height(), 52);
  EXPECT_EQ(View->AttendeesLayout->height(), 252);
  // This is the height of a list without rows; the emptied attendee list of the webinar is
  // expected to have the same.
  EXPECT_FLOAT_EQ(View->SpeakersLayout->height(), 14.5f);
  EXPECT_FALSE(View->SpeakersLayout->visible());
  EXPECT_TRUE(View->BottomLayout->visible());
  EXPECT_TRUE(View->AttendeesEditHeaderLayout->visible());
  EXPECT_FALSE(View->AttendeesDisplayHeaderLayout->visible());
  // Neither of these two may talk yet, so the box is empty, but a moderator can use it.
  for (const std::string& nick : {std::string("bob"), dave2}) {
    SCOPED_TRACE(nick);
    auto* talk = dynamic_cast<ui::CheckBox*>(RowPart(Attendees(), nick, "CanAudio"));
    ASSERT_NE(talk, nullptr);
    EXPECT_TRUE(talk->enabled());
    EXPECT_FALSE(talk->isChecked());
    EXPECT_TRUE(RowPart(Attendees(), nick, "Burger")->visible());
  }
  EXPECT_TRUE(RowPart(Attendees(), "Carol", "CanShare")->visible());
  Shot("moderator");
  // "Invite" opens the invitation flow on the meeting window's stage.
  ASSERT_TRUE(ClickUntil(View->AttendeeButton, [&] { return Invite->Shown.size() == 1; }));
  // The identity check tells the host stage from the panel's own stage; both are of the same
  // class.
  EXPECT_EQ(Identity(Invite->Shown[0]), Identity(Ptr<IQ3XStageController>(HostStage)));

  // A webinar: Ann and Carol talk, so they are the speakers.
  Kinds->Switch(cMkWebinar);
  // The speakers are polled because the panel rearranges its rows after the kind has changed.
  ASSERT_TRUE(Until([&] { return Speakers()->GetCount() == 2; }));
  EXPECT_EQ(Names(Speakers()), (TLines{"Ann", "Carol"}));
  EXPECT_EQ(Names(Attendees()), (TLines{"bob", "dave", dave2}));
  EXPECT_TRUE(View->SpeakersLayout->visible());
  EXPECT_TRUE(View->SpeakersEditHeaderLayout->visible());

  // "Talk" of the attendees' column header: one SetRights per attendee
  // with the whole set and video added, last row first.
  ui::Control* talkTitle = Attendees()->EditHeader()->findStyleResource<ui::Control>("AudioLayout");
  // The pointer is checked before the click, since a style without this part would give null.
  ASSERT_NE(talkTitle, nullptr);
  ASSERT_TRUE(ClickUntil(talkTitle, [&] { return CallsWith(" 0.121 GiveRights(") >= 3; }));
  // The calls are collected in full, so a fourth one that had already arrived would break the
  // comparison below.
  TLines given;
  for (const std::string& c : Meeting->Calls())
    if (c.find(" 0.121 GiveRights(") != std::string::npos) given.push_back(c);
  // bob's 0x18 and dave's 0x10 both become 0x1C once talk, 0x04, and video, 0x08, are added. Ann
  // and Carol are speakers by now and get no call.
  EXPECT_EQ(given, (TLines{Rights(me, People[4]->Site(), 0x1C), Rights(me, People[1]->Site(), 0x1C),
                           Rights(me, People[3]->Site(), 0x1C)}));
  // The server broadcasts: all five talk, so all are speakers.
  ASSERT_TRUE(Until([&] { return Speakers()->GetCount() == 5; }));
  // No row is left here because everyone has moved to the speakers.
  EXPECT_EQ(Attendees()->GetCount(), 0);
  EXPECT_TRUE(dynamic_cast<ui::CheckBox*>(RowPart(Speakers(), "bob", "CanAudio"))->isChecked());
  EXPECT_TRUE(dynamic_cast<ui::CheckBox*>(RowPart(Speakers(), "bob", "CanVideo"))->isChecked());
  EXPECT_FLOAT_EQ(View->AttendeesLayout->height(), 14.5f);
  Shot("webinar");
  Kinds->Switch(cMkStandard);
  ASSERT_TRUE(Until([&] { return Attendees()->GetCount() == 5; }));
  // dave's share switch: his whole set with sharing, then the box follows
  // the broadcast.
  ASSERT_TRUE(ClickUntil(RowPart(Attendees(), "dave", "CanShare"),
                         [&] { return CallsWith(Rights(me, People[1]->Site(), 0x1E)) == 1; }));
  // The call reaching the server does not yet check the box; that takes the broadcast. The mask
  // sent was 0x1C plus 0x02 for sharing, hence 0x1E.
  ASSERT_TRUE(Until(
      [&] { return dynamic_cast<ui::CheckBox*>(RowPart(Attendees(), "dave", "CanShare"))->isChecked(); }));
  // dave's other connection keeps its box empty: rights belong to a session, not to the login.
  EXPECT_FALSE(dynamic_cast<ui::CheckBox*>(RowPart(Attendees(), dave2, "CanShare"))->isChecked());

  // bob's menu: "Exclude attendee" disconnects bob, then one PATCH "NONE".
  ASSERT_TRUE(
      ClickUntil(RowPart(Attendees(), "bob", "Burger"), [&] { return MenuEntry("ExcludeEntry", "bob"); }));
  Shot("menu");
  ASSERT_TRUE(ClickUntil(MenuEntry("ExcludeEntry", "bob"), [&] { return Patches().size() == 1; }));
  EXPECT_EQ(CallsWith(" 0.121 ImminentDisconnection(" + std::to_string(People[3]->Site()) + ")"), 1u);
  // The key sent is the login, and an exclusion is a status of its own rather than a deletion.
  EXPECT_EQ(Patches()[0], KMeeting + R"(/attendees {"attendees":[{"userKey":"bob","status":"NONE"}]})");
  // Carol's menu: "Grant organizer" sends ORGANIZER, then crCanModerate.
  ASSERT_TRUE(ClickUntil(RowPart(Attendees(), "Carol", "Burger"),
                         [&] { return MenuEntry("GrantOrganizerEntry", "Carol"); }));
  ASSERT_TRUE(ClickUntil(MenuEntry("GrantOrganizerEntry", "Carol"), [&] { return Patches().size() == 2; }));
  // The key is the login "carol", not the nickname "Carol" shown in the row.
  EXPECT_EQ(Patches()[1],
            KMeeting + R"(/attendees {"attendees":[{"userKey":"carol","status":"ORGANIZER"}]})");
  // Carol's 0x1C gains the moderate bit 0x01. The mask is awaited at the server first, then the
  // row is checked for the broadcast that follows.
  ASSERT_TRUE(Meeting->WaitForCall(Rights(me, People[2]->Site(), 0x1D), 20000));
  ASSERT_TRUE(Until([&] { return ShownRightsHold("Carol", crCanModerate); }));
  // Ann's own menu offers no exclusion and no removal.
  ASSERT_TRUE(ClickUntil(RowPart(Attendees(), "Ann", "Burger"),
                         [&] { return MenuEntry("RemoveOrganizerEntry", "Ann"); }));
  // The entry is present but disabled; MenuEntry would return null if it were left out.
  EXPECT_FALSE(MenuEntry("ExcludeEntry", "Ann")->enabled());
  EXPECT_FALSE(MenuEntry("RemoveOrganizerEntry", "Ann")->enabled());
  // No entry was chosen, so the menu is closed by hand before the header's is opened.
  Attendees()->PopupMenu()->Hide();
  // "Exclude attendees" of the header's menu, once bob has gone: never the
  // local user nor a moderator (Carol), both of dave's connections in row
  // order, in one PATCH.
  ASSERT_TRUE(Until([&] { return Attendees()->GetCount() == 4; }));
  ui::Control* all = Attendees()->EditHeader()->findStyleResource<ui::Control>("BurgerLayout");
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(ClickUntil(all, [&] { return MenuEntry("ExcludeEntry", ""); }));
  // With no attendee behind it, the header's menu is found under the empty name; it offers
  // granting as well as exclusion.
  EXPECT_TRUE(MenuEntry("GrantOrganizerEntry", ""));
  ASSERT_TRUE(ClickUntil(MenuEntry("ExcludeEntry", ""), [&] { return Patches().size() == 3; }));
  // Both connections share one login, so the same key stands twice, once per row.
  EXPECT_EQ(
      Patches()[2],
      KMeeting +
          R"(/attendees {"attendees":[{"userKey":"dave","status":"NONE"},{"userKey":"dave","status":"NONE"}]})");
  for (int32_t dave : {People[1]->Site(), People[4]->Site()})
    EXPECT_EQ(CallsWith(" 0.121 ImminentDisconnection(" + std::to_string(dave) + ")"), 1u) << dave;
  // bob's disconnection and dave's two make three, which proves that neither Ann nor Carol was
  // disconnected.
  EXPECT_EQ(CallsWith(" 0.121 ImminentDisconnection("), 3u);
  // Carol's "Remove from organizers": the server refuses the PATCH and the
  // panel shows its message.
  ASSERT_TRUE(ClickUntil(RowPart(Attendees(), "Carol", "Burger"),
                         [&] { return MenuEntry("RemoveOrganizerEntry", "Carol"); }));
  ASSERT_TRUE(ClickUntil(MenuEntry("RemoveOrganizerEntry", "Carol"), [&] { return Patches().size() == 4; }));
  // Taking the organizer role away sends the status of a plain attendee, not "NONE", which would
  // exclude Carol.
  EXPECT_EQ(Patches()[3], KMeeting + R"(/attendees {"attendees":[{"userKey":"carol","status":"ATTENDEE"}]})");
  ASSERT_TRUE(Until([&] { return DialogText().find("The attendee store is down") != std::string::npos; }));
  Shot("refused");

  // Ann gives up crCanModerate: the waiting room and the strip go at once.
  ASSERT_TRUE(Me().List()->GiveRights(Me().List()->GetMyAttendee(), RightsOf(0x3E)));
  ASSERT_TRUE(Until([&] { return !View->WaitingListView(); }));
  EXPECT_FALSE(View->WaitingLayout->visible());
  EXPECT_FALSE(View->BottomLayout->visible());
  EXPECT_FALSE(View->AttendeesEditHeaderLayout->visible());
  // The row stays, but its menu is hidden and its switch can no longer be used.
  EXPECT_FALSE(RowPart(Attendees(), "Carol", "Burger")->visible());
  EXPECT_FALSE(RowPart(Attendees(), "Carol", "CanAudio")->enabled());
}

// As a plain attendee: no waiting room, no invite strip, the switches
// disabled and no menu; a rights change forced from this site is refused
// by the meeting server.
TEST_F(ModerateScene, AsAPlainAttendeeNothingIsOfferedAndTheServerRefuses) {
  // bob joins first and is therefore the local user; Ann, the moderator, is People[1].
  OpenMeeting("127.0.0.172", {{"bob", "bob"}, {"ann", "Ann"}, {"carol", "Carol"}});
  if (HasFatalFailure()) return;
  // Set before the panel is made, so that the helper agrees with the organizer flag passed to
  // ShowPanel.
  Invite->Organizer = false;
  ShowPanel(false);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return Attendees()->GetCount() == 3; }));
  EXPECT_FALSE(View->WaitingListView());
  EXPECT_FALSE(View->WaitingLayout->visible());
  EXPECT_FALSE(View->BottomLayout->visible());
  EXPECT_FALSE(View->AttendeesEditHeaderLayout->visible());
  EXPECT_TRUE(View->AttendeesDisplayHeaderLayout->visible());
  EXPECT_EQ(Attendees()->DisplayHeader()->text(), "Attendees (3)");
  // bob's own row is among them: without the moderate right he cannot change his own switches
  // either.
  for (const std::string nick : {"bob", "Ann", "Carol"}) {
    SCOPED_TRACE(nick);
    for (const char* box : {"CanAudio", "CanVideo", "CanShare"})
      EXPECT_FALSE(RowPart(Attendees(), nick, box)->enabled());
    EXPECT_FALSE(RowPart(Attendees(), nick, "Burger")->visible());
  }
  Shot("attendee");
  // Another language: the panel's own texts follow.
  SetLanguage(wlFr);
  // The texts are polled, as they follow the language only once the main loop has run.
  ASSERT_TRUE(Until([&] { return View->TitleLabel->text() == "Participants"; }));
  EXPECT_EQ(View->AttendeeButton->text(), "Inviter");
  SetLanguage(wlEn);
  ASSERT_TRUE(Until([&] { return View->TitleLabel->text() == "Attendees"; }));
  // Forced: the server refuses and nothing changes; Ann's later change
  // shows that the refusal was read before it.
  const int32_t carol = SiteOf("Carol");
  // The call returns true although the server will refuse it, so the result cannot be taken as a
  // sign that the rights changed.
  EXPECT_TRUE(
      Me().List()->GiveRights(Query<IQ3XAttendee>(Me().List()->FindUserBySessionID(carol)), RightsOf(0x3F)));
  // The refused request has to be at the server before Ann's change is sent; otherwise the order
  // the check relies on would not hold.
  ASSERT_TRUE(Meeting->WaitForCall(Rights(Me().Site(), carol, 0x3F), 20000));
  TModerateParticipant& ann = *People[1];
  // Ann adds talk to bob's 0x18. She may, so 0x1C comes back to bob's list and marks the point up
  // to which he has read.
  ASSERT_TRUE(ann.List()->GiveRights(Query<IQ3XAttendee>(ann.List()->FindUserBySessionID(Me().Site())),
                                     RightsOf(0x1C)));
  ASSERT_TRUE(Until([&] { return Me().List()->GetMyRights().Bits == 0x1C; }));
  EXPECT_EQ(Me().List()->FindUserBySessionID(carol)->GetRights().Bits, 0x1C);
  // Row 2 is Carol in the sorted order Ann, bob, Carol, so the panel is checked as well as the
  // list.
  EXPECT_EQ(Query<IQ3XAttendee>(Attendees()->GetItemByIndex(2))->GetRights().Bits, 0x1C);
}

// The rights manager of the meeting, counting how often the attendees are
// read.
class TCountingRights final : public TInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsManager)
  explicit TCountingRights(Ptr<TQ3XConnectedUserList> AList) : L(std::move(AList)) {}
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>& A) override {
    L->SetModerateDisplayerCallFactory(A);
  }
  void AskRight(TQ3XInMeetingRight A) override { L->AskRight(A); }
  TQ3XInMeetingRights GetMyRights() override { return L->GetMyRights(); }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return L->GetMyAttendee(); }
  int32_t GetMyID() override { return L->GetMyID(); }
  bool GiveRights(const Ptr<IQ3XAttendee>& A, TQ3XInMeetingRights R) override { return L->GiveRights(A, R); }
  // The one method that does more than forward: the tests compare Reads before and after an event
  // to see whether the list was filled again.
  TQ3XAttendees GetAttendeeList() override {
    ++Reads;
    return L->GetAttendeeList();
  }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    L->RegisterAsRightsChangeAware(A);
  }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    L->UnRegisterAsRightsChangeAware(A);
  }
  void DisconnectAttendee(int32_t A) override { L->DisconnectAttendee(A); }
  bool IsSpecialGatewayUser(int32_t A) override { return L->IsSpecialGatewayUser(A); }
  Ptr<TQ3XConnectedUserList> L;
  int Reads = 0;
};

// Makes a meeting event as the server pushes it, with the meeting's id set to AMeeting so that
// events of another meeting can be sent too.
IInterfacePtr ModerateEvent(const std::string& ASubType, const std::string& AMeeting) {
  std::string data =
      activity_json::Meeting(ASubType, false, "STARTED", "", activity_json::User("o@x.org", "O"));
  const std::string marker = R"("uniqueId":"U7")";
  // The replacement relies on the sample data holding exactly this marker. Were it missing, find
  // would return npos and replace would throw.
  data.replace(data.find(marker), marker.size(), R"("uniqueId":")" + AMeeting + "\"");
  return IInterfacePtr(activity_json::Activity("a-" + ASubType, "e", "MEETING", data));
}

// A join, a rights change and a departure each change the list once, told
// to its views and its change procedure once; of the push events only an
// approval in this meeting reads the attendees again. A rights-request
// toast's click opens the panel through the displayer, and does nothing
// once the meeting window's controller is gone.
TEST_F(ModerateScene, OneRefreshPerChangeAndTheToastsWayToThePanel) {
  OpenMeeting("127.0.0.173", {{"ann", "Ann"}, {"bob", "bob"}});
  if (HasFatalFailure()) return;
  // Wraps the local client's list, so the rights list under test works on real attendees while its
  // reads are counted.
  auto rights = Make<TCountingRights>(Me().List());
  int changes = 0;
  // The list is made on its own, with no scene or window, and the last argument counts its change
  // notices.
  auto list = Make<TQ3XAttendeeRightsList>(
      "M1", true, Ptr<IQ3XInMeetingRightsManager>(rights), Ptr<IQ3XConnectedUserList>(Me().List()),
      Ptr<IQ3XLocalCommunicationManager>(Kinds), AttendeeServices(), ConnectInfos, Bus, [&] { ++changes; });
  EXPECT_EQ(list->Count(), 2u);
  EXPECT_TRUE(list->GetIsModerator());
  // Filling the list at creation may already count, so the refreshes are measured from here and
  // the notices start again at zero.
  const int filled = list->RefreshCount();
  changes = 0;

  People.push_back(std::make_unique<TModerateParticipant>(Host, "carol", "Carol"));
  ASSERT_TRUE(People.back()->Join());
  ASSERT_TRUE(Until([&] { return list->Count() == 3; }));
  // Anything still queued runs now, so a second refresh for the same join would show in the exact
  // counts below.
  ProcessMainThreadQueue();
  EXPECT_EQ(list->RefreshCount(), filled + 1);
  EXPECT_EQ(changes, 1);
  const Ptr<IQ3XAttendee> bob = Query<IQ3XAttendee>(Me().List()->FindUserBySessionID(People[1]->Site()));
  // bob's 0x18 becomes 0x1C. The number of attendees stays the same, so the wait is on the change
  // notice instead of the count.
  ASSERT_TRUE(list->GiveRights(bob, RightsOf(0x1C)));
  ASSERT_TRUE(Until([&] { return changes == 2; }));
  EXPECT_EQ(list->RefreshCount(), filled + 2);
  FinalizeIntf(People.back()->Communicator);
  // Cleared so that the participant's destructor does not finalize the communicator a second time.
  People.back()->Communicator = nullptr;
  ASSERT_TRUE(Until([&] { return list->Count() == 2; }));
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(list->RefreshCount(), filled + 3);

  struct TCase {
    const char* SubType;
    const char* Meeting;
    int Reads;
  };
  // Two things must hold for a read: the subtype is the approval and the meeting is "M1". Each of
  // the other rows fails one of them.
  const TCase cases[] = {{"ATTENDEE_REQUEST_APPROVED", "M1", 1},
                         {"ATTENDEE_REQUEST_APPROVED", "M2", 0},
                         {"ATTENDEE_REQUEST", "M1", 0},
                         {"ATTENDEE_REQUEST_REJECTED", "M1", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.SubType) + " " + c.Meeting);
    // The reads add up over the cases, so each case is measured against its own starting value.
    const int before = rights->Reads;
    Bus->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, ModerateEvent(c.SubType, c.Meeting));
    // The queue is run twice because a call run in the first round may queue another.
    ProcessMainThreadQueue();
    ProcessMainThreadQueue();
    EXPECT_EQ(rights->Reads - before, c.Reads);
  }
  // The approval made the list read the attendees again, but they were the same as before, so no
  // change was reported.
  EXPECT_EQ(changes, 3);
  list->Finalize();
  // After Finalize the event that caused a read above must cause none, which shows that the list
  // no longer reacts to the bus.
  const int reads = rights->Reads;
  Bus->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
            ModerateEvent("ATTENDEE_REQUEST_APPROVED", "M1"));
  ProcessMainThreadQueue();
  EXPECT_EQ(rights->Reads, reads);

  // The toast's task.
  const auto displayer = MakeAs<IQ3XModerateDisplayer, TQ3XModerateDisplayer>();
  // Ann's user list gets the factory from which the task of a rights-request toast is made;
  // without it the click would have no way to the displayer.
  Me().List()->SetModerateDisplayerCallFactory(
      MakeAs<IQ3XModerateDisplayerCallFactory, TQ3XModerateDisplayerCallFactory>(displayer));
  // This variable keeps the window's controller alive; the displayer does not, as the end of the
  // test shows.
  auto window = Make<test::TRecordingInMeetingController>();
  displayer->SetInMeetingController(Ptr<IQ3XInMeetingController>(window));
  // bob asks for the right to share, and the toast appears at Ann's side, since she moderates.
  People[1]->List()->AskRight(crCanShare);
  ASSERT_TRUE(Until([&] { return Toasts->Tasks.size() == 1; }));
  // Running the stored task stands for the click on the toast.
  Toasts->Tasks[0]->Execute();
  EXPECT_EQ(window->Calls, TLines{"ShowAttendees"});
  window.reset();
  // The same task runs again with the controller gone and must simply return.
  Toasts->Tasks[0]->Execute();
}

}  // namespace q3x::moderate_scene_test
