// The meeting details in a real window under Xvfb and openbox: the scene
// made by its factory, its meeting service a real client of the management
// server's SOAP stand-in and its waiting room a real client of the JSON
// stand-in; the joins, pushes and answers against recording stages and a
// recording connection service. The seven states are shot as PNG files.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingWaitingListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XLinuxLocaleCountriesImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XMeetingSceneFactory.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingClicks.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XTestLogHook.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingAttendeeServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::meeting_scene_test {

namespace drv = ui::test;
using meeting_edition_fakes::TSceneTestSession;
using meeting_edition_fakes::TWebServices;
using meeting_list_test::TLog;
using meeting_list_test::TRecordingConnectionService;
using meeting_list_test::TRecordingStage;
using meeting_list_test::TTestPeriodicList;

// The signed-in user's address. The records spell it with other capitals, so tests that find the
// user in them also check that case is ignored.
constexpr const char* KMe = "ann@example.org";

// The stage that shows the scene: records its pops too.
class TOwnStage final : public TRecordingStage {
 public:
  // The same log goes to the base and to FLog, so the pops stand in one list with the lines the
  // base writes, in the order of the calls.
  explicit TOwnStage(TLog* ALog) : TRecordingStage(ALog), FLog(ALog) {}
  // Only notes the pop and returns no scene. The scene on show stays owned by the fixture's
  // Controller until the test or TearDown finalizes it.
  Ptr<IQ3XSceneController> PopScene() override {
    FLog->push_back("PopScene");
    return nullptr;
  }

 private:
  TLog* FLog;
};

// Gives null for both the stage and its form accessor, so the scene has to work without a second
// window.
class TNoWindowedStages final : public TInterfacedObject, public IQ3XWindowedStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWindowedStageFactory)
  Ptr<IQ3XStageController> CreateStage(const std::string&, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                       bool, TNotifyEvent, const std::string&,
                                       const Ptr<IQ3XWindowPositionPersistence>&, ui::WindowState) override {
    return nullptr;
  }
  Ptr<IQ3XWindowedStageFormAccessor> GetLastWindowedStageFormAccessor() override { return nullptr; }
};
class TQuietWarnings final : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  // HandleError answers false for every error, and the error state's test then expects the
  // service's text on the scene's own ErrorPanel.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  bool HandleError(const Ptr<IQ3XWebServiceError>&) override { return false; }
};
class TNoToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string&, const IInterfacePtr&, int) override {}
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
};
// Keeps the calls it is asked for.
class TRecordingInstantHelper final : public TInterfacedObject, public IQ3XInstantMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInstantMeetingHelper)
  void Initialize() override {}
  void InviteToAnInstantMeeting(bool, const Ptr<IQ3XInterfaceList>&, bool) override {}
  // Writes one line a call: the kind, then the addresses in list order, such as "VideoCall video"
  // followed by two addresses. A null list leaves just the kind. The entries must answer to
  // IQ3XUserInfos.
  void VideoCall(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers) override {
    std::string line = std::string("VideoCall ") + (AAudioOnly ? "audio" : "video");
    for (int32_t i = 0; AUsers && i < AUsers->GetCount(); ++i)
      line += " " + Query<IQ3XUserInfos>(AUsers->Get(i))->GetEmail();
    Calls.push_back(line);
  }
  void SetInstantMeetingProcessListener(const Ptr<IQ3XInstantMeetingProcessListener>&) override {}
  // A log of its own, apart from the fixture's Calls, so a call back doesn't mix with the stage
  // and connection lines.
  TLog Calls;
};

// What one answer of getMeetingFullInfos says. The defaults give a started weekly meeting with a
// dial-in that the user may organize; a test changes just the fields its case is about.
struct TRecord {
  std::string Subject = "Board";
  // Raw XML, put into the answer as it stands. The capitals differ from KMe on purpose of the
  // check: the user must still count as organizer.
  std::string Organizers = "<string>ANN@Example.ORG</string>";
  // Someone other than the user, so the right to organize can't come from having created the
  // meeting.
  std::string Creator = "boss@x.org";
  bool Started = true;
  std::string State = "STARTED";
  bool Call = false;
  int Duration = 60;
  // Counts the two fixed people of FullXml, so 3 means the user, the creator and p2. Values under
  // 2 still give those two.
  int Attendees = 3;
  // A finished XML element added on top of Attendees: 4 with an extra one makes five rows.
  std::string ExtraAttendee;
  // An empty text leaves the whole element out of the answer rather than sending an empty one.
  std::string Recurrence = "FREQ=WEEKLY;BYDAY=MO,WE";
  bool ConfCall = true;
};

// The values go in unescaped, so they must hold no XML markup. All people get the same userId,
// which leaves the address as what tells them apart.
std::string Attendee(const std::string& AEmail, const std::string& AFirst, const std::string& ALast) {
  return "<MeetingUserInfos><email>" + AEmail + "</email><firstName>" + AFirst + "</firstName><lastName>" +
         ALast + "</lastName><userId>3</userId></MeetingUserInfos>";
}

// Builds the body of the SOAP answer. The meetingId 812 must match the id given by Model() and
// MakeController(), and the uniqueId u812 must match the JSON route, WaitingJson and the pushes,
// or the waiting room and the reloads would concern another meeting.
std::string FullXml(const TRecord& R) {
  std::string attendees = Attendee(KMe, "Ann", "Lee") + Attendee("boss@x.org", "Big", "Boss");
  // Starts at 2 because two people are already in: with Attendees at 4 it adds p2 and p3.
  for (int i = 2; i < R.Attendees; ++i)
    attendees += Attendee("p" + std::to_string(i) + "@x.org", "P" + std::to_string(i), "Person");
  attendees += R.ExtraAttendee;
  return "<call>" + std::string(R.Call ? "true" : "false") + "</call><creatorEmail>" + R.Creator +
         "</creatorEmail><duration>" + std::to_string(R.Duration) +
         "</duration><meetingId>812</meetingId><organizersEmails>" + R.Organizers +
         "</organizersEmails><startDate>2026-07-01T10:00:00Z</startDate><started>" +
         (R.Started ? "true" : "false") + "</started><state>" + R.State + "</state><subject>" + R.Subject +
         "</subject><attendees>" + attendees + "</attendees>" +
         (R.Recurrence.empty() ? "" : "<recurrence>" + R.Recurrence + "</recurrence>") +
         (R.ConfCall
              ? "<confCall><accessCode>1234</accessCode><confCallId>9</confCallId><sipProviders>"
                "<SipProviderInfos><callNumber>+331</callNumber><countryCode>FR</countryCode><name>P</name>"
                "<price>0.1</price><sipProviderId>5</sipProviderId></SipProviderInfos>"
                "<SipProviderInfos><callNumber>+492</callNumber><countryCode>DE</countryCode><name>Q</name>"
                "<price>0.2</price><sipProviderId>6</sipProviderId></SipProviderInfos></sipProviders>"
                "<started>true</started></confCall>"
              : "") +
         "<uniqueId>u812</uniqueId>";
}

test::THttpAnswer FullAnswer(const TRecord& R) { return test::SoapAnswer("getMeetingFullInfos", FullXml(R)); }

// The waiting room's answer, with one entry for each pair of key and full name; the requestId is
// the key with "R-" before it. No pairs give an empty waitingList. The names aren't escaped for
// JSON, so they must hold no quotes or backslashes.
std::string WaitingJson(const std::vector<std::pair<std::string, std::string>>& APeople) {
  std::string list;
  // The comma is put before an entry and only when the list already has one, so neither end gets a
  // stray comma.
  for (const auto& [key, name] : APeople)
    list += (list.empty() ? "" : ",") + std::string(R"({"userKey":")") + key + R"(","fullname":")" + name +
            R"(","requestId":"R-)" + key + R"("})";
  return R"({"id":"u812","subject":"Board","duration":60,"state":"STARTED","serverAddress":"qsv.x.org","attendees":[],"waitingList":[)" +
         list + "]}";
}

// A pushed activity of the given kind about the given meeting. It takes the ready-made meeting
// JSON and exchanges its uniqueId.
IInterfacePtr MeetingEvent(const std::string& ASubType, const std::string& AMeeting) {
  std::string data =
      activity_json::Meeting(ASubType, false, "STARTED", "", activity_json::User("o@x.org", "O"));
  // This text must occur in the ready-made JSON. If it did not, find would give npos and replace
  // would throw, so a changed spelling ends the test instead of pushing an event for the wrong
  // meeting.
  const std::string marker = R"("uniqueId":"U7")";
  data.replace(data.find(marker), marker.size(), R"("uniqueId":")" + AMeeting + "\"");
  return IInterfacePtr(activity_json::Activity("a1", "e1", "MEETING", data));
}

// A listening socket on an address of this test's own range; counts the
// connections that reach it.
class TLoopbackListener {
 public:
  // Port stays 0 when the address can't be bound or listened on, which is how the test learns of
  // the failure.
  TLoopbackListener() {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.227", &a.sin_addr);
    // Port 0 lets the kernel pick a free one, so parallel runs don't collide.
    a.sin_port = 0;
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FSocket, 4) != 0) return;
    socklen_t n = sizeof a;
    // Reads back the port the kernel chose; before this call the structure still holds 0.
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &n);
    Port = ntohs(a.sin_port);
    // Without this, accept in Reached would block for good in the expected case, where nobody has
    // connected.
    fcntl(FSocket, F_SETFL, O_NONBLOCK);
  }
  ~TLoopbackListener() { close(FSocket); }
  // Takes one waiting connection off the queue and tells whether there was one. The kernel
  // completes connections before accept is called, so a single look at the end also finds one that
  // came much earlier.
  bool Reached() {
    const int c = accept(FSocket, nullptr, nullptr);
    if (c >= 0) close(c);
    return c >= 0;
  }
  int Port = 0;

 private:
  int FSocket = -1;
};

// Offers two ways to get a scene. ShowScene takes it from the factory and puts it in a real
// window, for tests that click, measure or take shots. MakeController wires the controller by hand
// without a window, which lets the recording Instant helper in. Both set Controller, Scene and
// View, and the tests then wait with Loaded(1) for the first record.
class MeetingSceneTest : public testing::Test {
 protected:
  // The base address ends in /meet/, which is why the JSON routes of the tests start with
  // /meet/services. The address set on Infos is the one the scene compares with a record's
  // organizers and attendees.
  void SetUp() override {
    ASSERT_TRUE(Session.Start());
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    Infos->SetEmail(KMe);
    Infos->SetFirstName("Ann");
    Infos->SetLastName("Lee");
  }
  // Runs after a failed assertion too, and after a test that has already taken the scene down, so
  // Controller and Viewer may be null here.
  void TearDown() override {
    // The controller goes first, while its view's window and the thread pool still exist.
    if (Controller) FinalizeIntf(Controller);
    Controller = nullptr;
    ui::Form::HideAll();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    // Runs what the steps above left in the main-thread queue while the fixture's members are
    // still alive.
    ProcessMainThreadQueue();
    // Ends the workers before the members they may use, such as the server, are destroyed.
    TerminateThreadPool(Pool);
    // Undoes the sign-in of SetUp, so the next test doesn't find this user's connection.
    SetConnectInfos(nullptr);
  }

  // A new factory at each call, but on the one shared Pool, so TearDown has a single pool to end.
  Ptr<IQ3XAsyncServiceFactory> MeetingServices() {
    return MakeAs<IQ3XAsyncServiceFactory,
                  TWebServices<TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl>>(Pool);
  }
  Ptr<IQ3XAsyncServiceFactory> AttendeeServices() {
    return MakeAs<IQ3XAsyncServiceFactory,
                  TWebServices<TQ3XAsyncMeetingAttendeeService, TQ3XMeetingAttendeeWebServiceFactoryImpl>>(
        Pool);
  }
  // What the scene is opened with. The listing entry carries nothing but the id, so subject,
  // attendees and the rest can come only from the fetched record.
  Ptr<IQ3XSceneModelList> Model() {
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", Infos);
    auto listing = Make<TQ3XMeetingListingInfosImpl>();
    listing->SetMeetingId(812);
    model->AddSceneModel("MeetingListingInfos", IInterfacePtr(Ptr<IQ3XMeetingListingInfos>(listing)));
    // This is the home stage, on which the edition wizard is pushed. The stage that shows the
    // scene, and gets PopScene, is handed to CreateScene separately.
    model->AddSceneModel("StageController", Ptr<IQ3XStageController>(HomeStage));
    return model;
  }
  // The scene as the composition root makes it, in a window of 480 x 720.
  void ShowScene() {
    auto factory = Make<TQ3XMeetingSceneFactory>(
        Ptr<IQ3XMeetingConnectionService>(Connection), MeetingServices(),
        MakeAs<IQ3XWindowedStageFactory, TNoWindowedStages>(),
        MakeAs<IQ3XWebServiceWarningNotifier, TQuietWarnings>(),
        MakeAs<IQ3XUINotificationManager, TNoToasts>(),
        Ptr<IQ3XAsyncServicePeriodicOperation>(Make<TTestPeriodicList>()), AttendeeServices(), Bus);
    // The stage given here is the scene's own; leaving the meeting pops from it.
    Controller = factory->CreateScene(Model(), Ptr<IQ3XStageController>(OwnStage));
    ASSERT_TRUE(Controller);
    // The tests need methods and widgets that the interfaces don't offer, so they reach for the
    // concrete classes. Both pointers are borrowed from Controller.
    Scene = dynamic_cast<TQ3XMeetingSceneController*>(Controller.get());
    View = dynamic_cast<TQ3XMeetingFmxSceneView*>(Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    // A stage window: the popup and the questions cover its scene area.
    test::ExpectWebEngineQuarkBlock();
    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    // The scene must hang in the window before it is shown, or the waits below would measure an
    // empty page.
    View->GetFmxScene()->setParent(Viewer->GetFmxRoot());
    Viewer->setBounds(80, 80, 480, 720);
    ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
    // A window manager may choose its own place and size when it maps a window, so the bounds are
    // asked for again once it is shown.
    Viewer->setBounds(80, 80, 480, 720);
    // The resize is a request that comes back later as an event; measuring at once could still see
    // the old height.
    ASSERT_TRUE(drv::PumpUntil([&] { return Viewer->GetFmxRoot()->height() == 720; }));
    // One more frame, so that GTK has placed the widgets for the new size before the tests measure
    // or click.
    ASSERT_TRUE(drv::WaitFrame(*Viewer));
  }
  // The controller made by hand over a recording view-less scene: the real
  // view, a recording instant-meeting helper.
  void MakeController() {
    // View and controller need each other. The view is made first with no controller, and gets it
    // below through SetController.
    auto* viewObject = TInterfacedFrame::Create<TQ3XMeetingFmxSceneView>(
        nullptr,
        MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
            MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
        MakeAs<IQ3XLocaleCountries, TQ3XLinuxLocaleCountries>(), MakeAs<IQ3XICalRecur, TQ3XICalRecur>(),
        CreateAttendeeListHelper(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(),
                                 "attendee_withmoderator_listboxitemstyle"));
    Ptr<IQ3XAsyncMeetingService> service =
        Query<IQ3XAsyncMeetingService>(MeetingServices()->CreateAsyncService());
    // The wiring of the scene with test doubles in three places: the stages, the connection and
    // the instant-meeting helper. The services are real clients and send their requests to Server.
    auto controller = Make<TQ3XMeetingSceneController>(
        Ptr<IQ3XStageController>(OwnStage), Ptr<IQ3XMeetingView>(static_cast<IQ3XMeetingView*>(viewObject)),
        Infos, 812, Ptr<IQ3XMeetingConnectionService>(Connection), service,
        MakeAs<IQ3XWindowedStageFactory, TNoWindowedStages>(),
        MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        Ptr<IQ3XStageController>(HomeStage), MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>(),
        Ptr<IQ3XInstantMeetingHelper>(Instant), AttendeeServices(), Bus);
    // Must come before Initialize, since the view has had a null controller up to here.
    viewObject->SetController(Ptr<IQ3XMeetingSceneController>(controller));
    Controller = Ptr<IQ3XSceneController>(controller);
    Scene = controller.get();
    View = viewObject;
    // Last, once both sides know each other and the fixture's pointers are set: the tests wait for
    // the first record right after this.
    controller->Initialize();
  }
  // The general wait for something that depends on a service: up to 20 s, and it returns false
  // when the time runs out, so callers wrap it in an assertion.
  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          // Drained before each look at ADone, because results handed over from the pool's threads
          // take effect only when this queue runs on the main thread.
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }
  // Counts the requests since the test began and is not reset. A test that wants to know about one
  // step takes the count before it and compares.
  size_t SoapCalls(const std::string& AOperation) {
    size_t n = 0;
    for (const test::THttpRecordedRequest& r : Server.Requests())
      if (test::ParseSoapRequest(r.Body).Operation == AOperation) ++n;
    return n;
  }
  // Waits for the next record: the state leaves mssWaiting.
  bool Loaded(size_t ARecords) {
    // Both halves are needed. The count alone is reached when the request arrives, before its
    // answer is shown; the hidden animation alone may still belong to the record before. ARecords
    // is a total, so the wait after the second read is Loaded(2).
    return Until(
        [&] { return SoapCalls("getMeetingFullInfos") >= ARecords && !View->waitingAnimation->visible(); });
  }
  // The short pump lets the last changes be drawn before the picture is taken. It needs Viewer, so
  // it works only after ShowScene.
  void Shot(const std::string& AName) {
    drv::Pump(50);
    EXPECT_TRUE(drv::SaveShot(*Viewer, "MeetingScene_" + AName));
  }
  // The names of the action buttons a user would see, in the order of this list, not of the
  // screen. A button's own flag isn't enough, as the whole row can be hidden around it.
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (ui::Control* c :
         {(ui::Control*)View->joinBtn, (ui::Control*)View->modifyBtn, (ui::Control*)View->stopBtn,
          (ui::Control*)View->deleteBtn, (ui::Control*)View->CallBackBtn, (ui::Control*)View->ScheduleBtn})
      if (c->visible() && View->actionsLayout->visible()) names.push_back(c->name());
    return names;
  }
  // Clicks through the real window, so it can't be used in tests that call MakeController.
  bool ClickUntil(ui::Control* AControl, const std::function<bool()>& ADone) {
    return meeting_clicks::ClickUntil(*Viewer, AControl, ADone);
  }
  // Finds a button of the open question by its caption. Null means that there is no question, or
  // no such button, so the tests use it to wait both for a question to open and for it to go.
  ui::Button* DialogButton(const std::string& ACaption) {
    auto* m = dynamic_cast<TQ3XSceneDialogManager*>(View->DialogManager().get());
    if (!m || !m->Dialog()) return nullptr;
    auto* layout = m->Dialog()->findStyleResource<ui::Control>("DialogButtons");
    // Without the style's button area the loop runs over an empty list and the answer is null.
    for (ui::Object* o : layout ? layout->children() : std::vector<ui::Object*>{})
      if (auto* b = dynamic_cast<ui::Button*>(o); b && b->text() == ACaption) return b;
    return nullptr;
  }

  TSceneTestSession Session;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "MeetingSceneTest");
  // Shared with the scene: what a test sends on it reaches the controller as a push would.
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  // Declared before the stages and the connection, which keep its address. Members are destroyed
  // in reverse order, so the log outlives the fixture's own references to them.
  TLog Calls;
  Ptr<TOwnStage> OwnStage = Make<TOwnStage>(&Calls);
  Ptr<TRecordingStage> HomeStage = Make<TRecordingStage>(&Calls);
  Ptr<TRecordingConnectionService> Connection = Make<TRecordingConnectionService>(&Calls);
  Ptr<TRecordingInstantHelper> Instant = Make<TRecordingInstantHelper>();
  Ptr<IQ3XSceneController> Controller;
  // Scene and View are borrowed and valid only as long as Controller holds the scene.
  TQ3XMeetingSceneController* Scene = nullptr;
  TQ3XMeetingFmxSceneView* View = nullptr;
  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
};

// The record as the organizer sees it, then as others see it, stopped, and
// failed: every state shot. Texts of other people show as characters and
// fetch nothing.
TEST_F(MeetingSceneTest, TheSevenStatesWithTheRecordsSections) {
  // Opened first because its port goes into the guest's name below. If a label took the name for
  // markup and loaded the image, the connection would land here.
  TLoopbackListener listener;
  ASSERT_GT(listener.Port, 0);
  const std::string hostile = "<img src=http://127.0.0.227:" + std::to_string(listener.Port) + "/x>";
  TRecord owned;
  owned.Attendees = 10;
  test::THttpAnswer held = FullAnswer(owned);
  // Holds the first answer back for 1.5 s, so the waiting state lasts long enough to be checked
  // and shot.
  held.DelayMs = 1500;
  // Each record below is a copy of the one before with a few changes. The missing recurrence and
  // dial-in set here therefore hold for the three that follow as well.
  TRecord notStartedOwned;
  notStartedOwned.Started = false;
  notStartedOwned.State = "SCHEDULED";
  notStartedOwned.Recurrence.clear();
  notStartedOwned.ConfCall = false;
  TRecord startedOther = notStartedOwned;
  startedOther.Started = true;
  startedOther.State = "STARTED";
  startedOther.Organizers = "<string>boss@x.org</string>";
  startedOther.Creator = KMe;  // the creator alone is no organizer
  TRecord notStartedOther = startedOther;
  notStartedOther.Started = false;
  notStartedOther.State = "SCHEDULED";
  TRecord stoppedCall = notStartedOther;
  stoppedCall.State = "STOPPED";
  stoppedCall.Call = true;
  // One answer for each read, in this order, so the calls of GetMeetingInfos below walk through
  // the states. The fault comes sixth, with blanks around its text that the scene has to strip.
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos",
                  {held, FullAnswer(notStartedOwned), FullAnswer(startedOther), FullAnswer(notStartedOther),
                   FullAnswer(stoppedCall), test::SoapFault("  The meeting store is down  \t")});
  Server.Route(
      "GET", "/meet/services/json/meetings/u812",
      {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, WaitingJson({{"g1", hostile}}))});
  ShowScene();
  // The delayed answer is still out, so the animation shows and the content must not.
  ASSERT_TRUE(Until([&] { return View->waitingAnimation->visible(); }));
  EXPECT_FALSE(View->contentPanel->visible());
  Shot("waiting");

  ASSERT_TRUE(Loaded(1));
  // True through the organizer list alone: the creator is someone else, and the address differs in
  // case.
  EXPECT_TRUE(Scene->CanOrganize());
  // A started meeting can be stopped but not deleted; the next record, not started, has it the
  // other way round.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"joinBtn", "modifyBtn", "stopBtn"}));
  EXPECT_EQ(View->meetingSubjectLbl->text(), "Board");
  // The record gives the creator as an address only. The name comes from the attendee with that
  // address.
  EXPECT_EQ(View->creatorNameLbl->text(), "Big Boss");
  EXPECT_EQ(View->recurValueLbl->text(), "Repeat every week, Monday, Wednesday");
  EXPECT_TRUE(View->RecurLayout->visible());
  EXPECT_EQ(View->ConfCallCodeLbl->text(), "Code: 1234");
  EXPECT_EQ(View->confCallNumLbl->text(), "FR: +331 (0.1)\nDE: +492 (0.2)");
  EXPECT_EQ(View->AttendeeLbl->text(), "Attendees (10)");
  EXPECT_EQ(View->AttendeeListBox->height(), 592);
  // The waiting room is fetched by its own JSON request, so it may appear after the record and
  // needs a wait of its own.
  ASSERT_TRUE(Until([&] { return View->WaitingLayout->visible(); }));
  EXPECT_EQ(View->WaitingLayout->height(), 60);
  EXPECT_TRUE(View->WaitingLabel->visible());
  auto* waitingView = dynamic_cast<TQ3XMeetingWaitingListFMXView*>(View->WaitingListView().get());
  ASSERT_NE(waitingView, nullptr);
  EXPECT_EQ(waitingView->ItemStyleLookup(), "attendee_waiting_listboxitemstyle2");
  auto* name = waitingView->RowOf("g1")->findStyleResource<ui::Label>("AttendeeName");
  ASSERT_NE(name, nullptr);
  // The label must show the markup character for character, tags included.
  EXPECT_EQ(name->text(), hostile);
  // The sections stack in order, each under the one before.
  EXPECT_LT(View->baseInfoLayout->position().y, View->RecurLayout->position().y);
  EXPECT_LT(View->RecurLayout->position().y, View->ConfCallLayout->position().y);
  EXPECT_LT(View->ConfCallLayout->position().y, View->WaitingLayout->position().y);
  EXPECT_LT(View->WaitingLayout->position().y, View->AttendeeListBox->position().y);
  // Kept for the next record, which has two sections fewer above the waiting room.
  const float waitingTop = View->WaitingLabel->position().y;
  Shot("started_owned");
  // The header's Back and the 20 x 20 "..." keep their boxes, captions
  // whole inside (the theme's padding of a text button made them 66 and
  // 50 wide, cut at the box).
  for (ui::Button* b : {View->BackButton, View->WaitingBurger}) {
    SCOPED_TRACE(b->name());
    GtkAllocation box, caption;
    gtk_widget_get_allocation(static_cast<GtkWidget*>(b->gtkWidget()), &box);
    // A GtkButton has no window of its own, so its child's allocation counts from the same origin
    // as the button's and the two boxes can be compared directly.
    gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(b->gtkWidget())), &caption);
    // GTK allocates whole pixels while the control's size is a float, hence the rounding.
    EXPECT_EQ(box.width, std::lround(b->width()));
    EXPECT_EQ(box.height, std::lround(b->height()));
    EXPECT_GE(caption.x, box.x);
    EXPECT_LE(caption.x + caption.width, box.x + box.width);
    EXPECT_GE(caption.y, box.y);
    EXPECT_LE(caption.y + caption.height, box.y + box.height);
  }

  // The popup opens 150 x 96 under its button.
  ASSERT_TRUE(ClickUntil(View->WaitingBurger,
                         [&] { return waitingView->PopupMenu() && waitingView->PopupMenu()->IsOpened(); }));
  EXPECT_EQ(waitingView->PopupMenu()->GetSize().width, 150);
  EXPECT_EQ(waitingView->PopupMenu()->GetSize().height, 96);
  const ui::RectF popup = waitingView->PopupPanel()->absoluteRect();
  const ui::RectF burger = View->WaitingBurger->absoluteRect();
  // The popup's top lies on the button's lower edge and their right edges meet, so it spreads to
  // the left.
  EXPECT_FLOAT_EQ(popup.y, burger.y + burger.height);
  EXPECT_FLOAT_EQ(popup.x + popup.width, burger.x + burger.width);
  Shot("waiting_popup");
  // Closed again so that it doesn't cover the page in the shots that follow.
  waitingView->PopupMenu()->Hide();

  // Asks for the next record in the same scene, which also checks that each state clears what the
  // one before had shown.
  Scene->GetMeetingInfos();
  ASSERT_TRUE(Loaded(2));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"modifyBtn", "deleteBtn"}));
  EXPECT_FALSE(View->RecurLayout->visible());
  EXPECT_FALSE(View->ConfCallLayout->visible());
  // Without the recurrence and the dial-in the waiting room moves up.
  EXPECT_LT(View->WaitingLabel->position().y, waitingTop);
  EXPECT_GT(View->WaitingLabel->position().y, View->baseInfoLayout->position().y);
  Shot("not_started_owned");

  Scene->GetMeetingInfos();
  ASSERT_TRUE(Loaded(3));
  EXPECT_FALSE(Scene->CanOrganize());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"joinBtn"}));
  Shot("started_not_owned");

  Scene->GetMeetingInfos();
  ASSERT_TRUE(Loaded(4));
  // Nobody but an organizer can act before the start, so the whole row is hidden. Checked on the
  // layout itself, as the content panel must stay visible.
  EXPECT_FALSE(View->actionsLayout->visible());
  EXPECT_TRUE(View->contentPanel->visible());
  Shot("not_started_not_owned");

  Scene->GetMeetingInfos();
  ASSERT_TRUE(Loaded(5));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CallBackBtn"}));
  Shot("stopped");

  Scene->GetMeetingInfos();
  ASSERT_TRUE(Until([&] { return View->ErrorPanel->visible(); }));
  // The fault's text without its leading and trailing blanks.
  EXPECT_EQ(View->ErrorLabel->text(), "The meeting store is down");
  EXPECT_FALSE(View->contentPanel->visible());
  Shot("error");
  // No fetch of the guest's "image" in 2 s.
  drv::PumpUntil([] { return ProcessMainThreadQueue(), false; }, 2000);
  // Looked at last, so it covers the time since the guest's name was first shown, with the two
  // seconds of pumping on top.
  EXPECT_FALSE(listener.Reached());
}

// Stop and cancel ask first: No sends nothing, Yes stops and leaves.
TEST_F(MeetingSceneTest, StopAndCancelAskFirst) {
  // The default record is started and organized by the user, which is what makes the stop button
  // visible.
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos", {FullAnswer(TRecord{})});
  test::RouteSoap(Server, "MeetingService", "stopMeeting", {test::SoapAnswer("stopMeeting", "")});
  Server.Route("GET", "/meet/services/json/meetings/u812",
               {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, WaitingJson({}))});
  ShowScene();
  ASSERT_TRUE(Loaded(1));
  ASSERT_TRUE(ClickUntil(View->stopBtn, [&] { return DialogButton("No") != nullptr; }));
  Shot("stop_question");
  // Waits until the question is gone, so the next click on Stop opens a new one rather than
  // meeting the old.
  ASSERT_TRUE(ClickUntil(DialogButton("No"), [&] { return DialogButton("No") == nullptr; }));
  // The lambda drains the queue and then yields false through the comma operator, so the full 300
  // ms pass. A request sent by mistake gets time to reach the server before the count is read.
  drv::PumpUntil([] { return ProcessMainThreadQueue(), false; }, 300);
  EXPECT_EQ(SoapCalls("stopMeeting"), 0u);
  ASSERT_TRUE(ClickUntil(View->stopBtn, [&] { return DialogButton("Yes") != nullptr; }));
  // Done when the stage is called, which comes after the server's answer; exactly one stopMeeting
  // must have been sent by then.
  ASSERT_TRUE(ClickUntil(DialogButton("Yes"), [&] { return !Calls.empty(); }));
  EXPECT_EQ(SoapCalls("stopMeeting"), 1u);
  EXPECT_EQ(Calls, TLog{"PopScene"});
}

// The window closed while a question is open: the scene goes without an
// answer and sends nothing (the sanitizer watches the teardown).
TEST_F(MeetingSceneTest, ClosingTheWindowWithAQuestionOpenSendsNothing) {
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos", {FullAnswer(TRecord{})});
  Server.Route("GET", "/meet/services/json/meetings/u812",
               {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, WaitingJson({}))});
  ShowScene();
  ASSERT_TRUE(Loaded(1));
  ASSERT_TRUE(ClickUntil(View->stopBtn, [&] { return DialogButton("Yes") != nullptr; }));
  // The question is still open here, with neither button pressed.
  Viewer->Close();
  drv::PumpUntil([] { return ProcessMainThreadQueue(), false; }, 300);
  // The scene is taken down by hand in the middle of the test. Controller and Viewer are cleared
  // afterwards so that TearDown doesn't finalize them a second time.
  FinalizeIntf(Controller);
  Controller = nullptr;
  Viewer->Finalize();
  Viewer.reset();
  // Work left over by the two finalizers runs now, so a late answer or request would still be seen
  // by the checks.
  drv::PumpUntil([] { return ProcessMainThreadQueue(), false; }, 300);
  EXPECT_EQ(SoapCalls("stopMeeting"), 0u);
  EXPECT_TRUE(Calls.empty());
}

// The actions: join from elsewhere, modify and its reload, call back,
// create again, the pushes that reload or not, and one waiting room.
TEST_F(MeetingSceneTest, TheActionsOpenWhatTheyShould) {
  // With the default of 3 and the extra one the list is: the user, the creator, p2, and the user
  // again in other capitals.
  TRecord four;
  four.Duration = 4;
  four.ExtraAttendee = Attendee("Ann@EXAMPLE.org", "Ann", "Again");
  TRecord five = four;
  five.Duration = 5;
  // Only the fourth answer says 5 minutes, so the duration shows when the reload caused by the
  // push has arrived.
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos",
                  {FullAnswer(four), FullAnswer(four), FullAnswer(four), FullAnswer(five)});
  // Subject and duration differ from the meeting's on purpose of the check: a new meeting built
  // from them would show "Default" and 15.
  test::RouteSoap(Server, "MeetingService", "getMyDefaultMeetingInfos",
                  {test::SoapAnswer("getMyDefaultMeetingInfos",
                                    "<creatorEmail>ann@example.org</creatorEmail><duration>15</duration>"
                                    "<startDate>2026-07-01T08:00:00Z</startDate><subject>Default</subject>"
                                    "<attendeesEmails><string>ann@example.org</string></attendeesEmails>"
                                    "<iCalendarUid>i</iCalendarUid>")});
  Server.Route("GET", "/meet/services/json/meetings/u812",
               {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, WaitingJson({}))});
  MakeController();
  ASSERT_TRUE(Loaded(1));
  // Held to the end, to compare the object itself after the reload.
  const Ptr<IQ3XMeetingWaitingList> room = Scene->GetMeetingWaitingList();
  ASSERT_NE(room, nullptr);

  // Join while in another meeting: home first, then the join.
  Connection->IsConnected = true;
  Scene->JoinMeeting();
  // The stage and the connection write to the same log, so this checks the order as well: the join
  // must not start before the other scenes are gone.
  EXPECT_EQ(Calls, (TLog{"PopAllAndPush shortCutScene", "AsyncConnect u812 ''"}));
  Calls.clear();

  // Call back: the attendees without the user, whatever the case.
  Scene->VideoCall(false);
  // Both entries of the user are left out, the one in other capitals too; the others keep their
  // order.
  EXPECT_EQ(Instant->Calls, (TLog{"VideoCall video boss@x.org p2@x.org"}));

  // Modify: the wizard on a fresh editable copy, the controller to notify.
  Scene->ModifyMeeting();
  ASSERT_TRUE(Until([&] { return !Calls.empty(); }));
  EXPECT_EQ(Calls, TLog{"PopToFirstAndPush meetingEditionScene"});
  // The home stage keeps the model it was given with the push, so the test can look at what the
  // wizard would get.
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(HomeStage->Model);
  ASSERT_TRUE(model);
  const IQ3XMeetingEditingInfosPtr copy =
      Query<IQ3XMeetingEditingInfos>(model->GetSceneModel("MeetingEditingInfos"));
  ASSERT_TRUE(copy);
  // The two pointers are of different interface types, so both are brought to IInterface before
  // comparing. The edit below then shows that the subject isn't shared either.
  EXPECT_NE(static_cast<IInterface*>(copy.get()), static_cast<IInterface*>(Scene->MeetingInfos().get()));
  copy->SetSubject("Changed");
  EXPECT_EQ(Scene->MeetingInfos()->GetSubject(), "Board");
  const Ptr<IQ3XNotifiable> notifiable = Query<IQ3XNotifiable>(model->GetSceneModel("UpdateNotifiable"));
  ASSERT_TRUE(notifiable);
  // Counted just now rather than assumed, so reads made while modifying don't matter; the
  // notification must add one more.
  const size_t reads = SoapCalls("getMeetingFullInfos");
  notifiable->DoNotify();
  ASSERT_TRUE(Loaded(reads + 1));
  // Emptied before the next action, because the wait after it takes a filled log as the sign that
  // the push has happened.
  Calls.clear();

  // Create again: 4 minutes become 90; the default record is fetched and
  // set aside.
  Scene->CreateNew();
  ASSERT_TRUE(Until([&] { return !Calls.empty(); }));
  EXPECT_EQ(SoapCalls("getMyDefaultMeetingInfos"), 1u);
  const IQ3XMeetingEditingInfosPtr again = Query<IQ3XMeetingEditingInfos>(
      Query<IQ3XSceneModelList>(HomeStage->Model)->GetSceneModel("MeetingEditingInfos"));
  ASSERT_TRUE(again);
  // Four minutes are replaced by 90, while the five minutes of the last record are kept further
  // down. The two cases stand on either side of the limit.
  EXPECT_EQ(again->GetDuration(), 90);
  // Id 0 marks a meeting the server doesn't know yet; 812 would overwrite the old one.
  EXPECT_EQ(again->GetMeetingId(), 0);
  EXPECT_EQ(again->GetSubject(), "Board");
  // The user becomes the creator, though the copied record names someone else.
  EXPECT_EQ(again->GetCreatorEmail(), KMe);
  Calls.clear();

  // Pushes: another meeting or another kind does not reload; an approved
  // request for this one does, and a second organizer answer keeps the room.
  const size_t before = SoapCalls("getMeetingFullInfos");
  // The right kind for the wrong meeting, and below it the right meeting with the wrong kind.
  // Neither may cause a read, which shows that both are checked.
  Bus->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
            MeetingEvent("ATTENDEE_REQUEST_APPROVED", "other"));
  Bus->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, MeetingEvent("UPDATE", "u812"));
  drv::PumpUntil([] { return ProcessMainThreadQueue(), false; }, 300);
  EXPECT_EQ(SoapCalls("getMeetingFullInfos"), before);
  // Now kind and meeting both match, and one more read has to follow.
  Bus->Send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
            MeetingEvent("ATTENDEE_REQUEST_APPROVED", "u812"));
  ASSERT_TRUE(Loaded(before + 1));
  // The same object, not an equal one: a reload must not replace the waiting room that is already
  // running.
  EXPECT_EQ(Scene->GetMeetingWaitingList().get(), room.get());
  // The new record has to be in place before CreateNew copies it, or the old 4 minutes would be
  // used.
  ASSERT_TRUE(Until([&] { return Scene->MeetingInfos()->GetDuration() == 5; }));
  Scene->CreateNew();
  ASSERT_TRUE(Until([&] { return !Calls.empty(); }));
  EXPECT_EQ(Query<IQ3XMeetingEditingInfos>(
                Query<IQ3XSceneModelList>(HomeStage->Model)->GetSceneModel("MeetingEditingInfos"))
                ->GetDuration(),
            5);
}

// Modifying a call opens the invite page with the seats the server counts;
// a failed check of the seats shows the error state.
TEST_F(MeetingSceneTest, ModifyingACallOpensTheInvitePageWithTheSeats) {
  TRecord call;
  call.Call = true;
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos", {FullAnswer(call)});
  // The first check finds 7 seats, the second one fails; the two calls of ModifyMeeting below meet
  // them in this order.
  test::RouteSoap(Server, "MeetingService", "validateMeetingInfos",
                  {test::SoapAnswer("validateMeetingInfos", "7"), test::SoapFault("No seat left")});
  Server.Route("GET", "/meet/services/json/meetings/u812",
               {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, WaitingJson({}))});
  MakeController();
  ASSERT_TRUE(Loaded(1));
  EXPECT_TRUE(Scene->IsCall());
  Scene->ModifyMeeting();
  ASSERT_TRUE(Until([&] { return !Calls.empty(); }));
  // A call goes to the invite page directly, unlike the scheduled meeting, which opens
  // meetingEditionScene.
  EXPECT_EQ(Calls, TLog{"PopToFirstAndPush meetingEditionInviteScene"});
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(HomeStage->Model);
  ASSERT_TRUE(model);
  const Ptr<IQ3XInteger> seats = Query<IQ3XInteger>(model->GetSceneModel("AvailableSeats"));
  ASSERT_TRUE(seats);
  EXPECT_EQ(seats->GetValue(), 7);
  const Ptr<IQ3XBoolean> back = Query<IQ3XBoolean>(model->GetSceneModel("PrevPossible"));
  ASSERT_TRUE(back);
  // The wizard starts on a later page, so the model has to say that going back is allowed.
  EXPECT_TRUE(back->GetValue());
  EXPECT_TRUE(Query<IQ3XMeetingEditingInfos>(model->GetSceneModel("MeetingEditingInfos")));
  // Without this the last check, that the failed attempt pushes nothing, would find the line of
  // the first one.
  Calls.clear();
  Scene->ModifyMeeting();
  ASSERT_TRUE(Until([&] { return View->ErrorPanel->visible(); }));
  EXPECT_EQ(View->ErrorLabel->text(), "No seat left");
  EXPECT_TRUE(Calls.empty());
}

// The attendees stand one a line, each row as wide as the attendee list and
// the list inside the page, also as the window is narrowed and widened after
// the record came.
TEST_F(MeetingSceneTest, TheAttendeesFitThePageAtEveryWidth) {
  TRecord record;
  record.Attendees = 4;
  // A long name and address, whose natural width is more than a narrow page can give. Rows that
  // grew with their text would show here.
  record.ExtraAttendee = Attendee("maximilian.alexander@a-long-domain-name.example.org",
                                  "Maximilian-Alexander", "Wolfeschlegelsteinhausen-Bergerdorff");
  test::RouteSoap(Server, "MeetingService", "getMeetingFullInfos", {FullAnswer(record)});
  Server.Route("GET", "/meet/services/json/meetings/u812",
               {test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}}, WaitingJson({}))});
  ShowScene();
  ASSERT_TRUE(Loaded(1));
  ASSERT_EQ(View->AttendeeListBox->count(), 5);
  // Narrower, wider and narrower again: the last step catches rows that keep the width they had at
  // 900.
  for (int width : {480, 360, 900, 420}) {
    SCOPED_TRACE(width);
    Viewer->setBounds(80, 80, width, 720);
    ASSERT_TRUE(drv::PumpUntil([&] { return Viewer->GetFmxRoot()->width() == width; }));
    ASSERT_TRUE(drv::WaitFrame(*Viewer));
    const ui::RectF page = View->contentPanel->absoluteRect();
    const ui::RectF list = View->AttendeeListBox->absoluteRect();
    EXPECT_GE(list.x, page.x);
    EXPECT_LE(list.x + list.width, page.x + page.width);
    const int listWidth = static_cast<int>(std::lround(list.width));
    GtkAllocation listBox;
    // What GTK really gave the list, next to the width the control reports. GTK may allocate more
    // when a child asks for it, so the two are checked apart.
    gtk_widget_get_allocation(static_cast<GtkWidget*>(View->AttendeeListBox->gtkWidget()), &listBox);
    EXPECT_LE(listBox.width, listWidth);
    // One row a line, one under the other.
    int below = -1;
    // below holds the lower edge of the row before and starts at -1, so the first row may lie at
    // 0.
    for (int i = 0; i < View->AttendeeListBox->count(); ++i) {
      ui::ListBoxItem* row = View->AttendeeListBox->item(i);
      EXPECT_FLOAT_EQ(row->width(), list.width) << "row " << i;
      GtkAllocation box;
      // The row's widget sits inside a wrapper that GTK's list places, so the place within the
      // list is read from the parent.
      gtk_widget_get_allocation(gtk_widget_get_parent(static_cast<GtkWidget*>(row->gtkWidget())), &box);
      EXPECT_LE(box.width, listWidth) << "row " << i;
      // Every row starts at the left edge; two side by side would put the second at a greater x.
      EXPECT_EQ(box.x, 0) << "row " << i;
      EXPECT_GE(box.y, below) << "row " << i;
      below = box.y + box.height;
    }
    // The width goes into the name, so the four shots don't overwrite each other.
    Shot("attendees_" + std::to_string(width));
  }
}

}  // namespace q3x::meeting_scene_test
