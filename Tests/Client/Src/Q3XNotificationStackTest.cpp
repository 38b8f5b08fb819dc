// The toast stack with real popup windows under Xvfb (work area 1920 x 1080),
// the real information scene, the toasts' wave player over recorded paplay
// runs, the in-process bus and the simulated clock.
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/impl/Q3XInformationNotificationImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Client/Src/impl/Q3XUINotificationStackManagerImpl.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerCrossImpl.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerLinuxImpl.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestAppController.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageView.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XWindowedPopupFmxStageViewer.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x {
namespace notification_stack_test {

namespace drv = ui::test;

using rest_activities::IActivity;
using rest_activities::TActivity;

// -- fakes of the neighbours

class TWorkAreaTools : public TQ3XOSUITools {
 public:
  // The whole 1920 x 1080 screen comes back, and the tops the tests expect follow from it: a toast
  // 125 high in the lowest place has its top at 1080 - 125 = 955.
  TRect GetTaskbarParameters() override { return {0, 0, 1920, 1080}; }
  bool MainFormIsMinimized() override { return Minimized; }
  // Read afresh on each call, so a test can flip it between two messages and see the stack decide
  // differently.
  bool Minimized = false;
};

// A connector that opens no connection. A test writes MeetingId by hand and passes the object to
// the stack's OnMeetingConnected to act out joining a meeting.
class TFakeConnector : public TInterfacedObject, public IQ3XMeetingConnector {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnector)
  void Connect(const TQ3XServer&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
  bool Disconnect() override { return true; }
  Ptr<IQ3XClientCommunicator> GetClientCommunicator() override { return nullptr; }
  void BroadcastConnected() override {}
  void BroadcastDisconnected(TQ3XDisconnectionKind) override {}
  std::string CurrentMeetingId() override { return MeetingId; }
  std::string CurrentPinId() override { return {}; }
  void AddListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) override {
    Listeners.push_back(AListener);
  }
  void RemoveListener(const Ptr<IQ3XMeetingConnectorListener>& AListener) override {
    // Compared by object identity through SameObject. If a listener was added twice, both entries
    // go in one call; an unknown listener changes nothing.
    std::erase_if(Listeners, [&](const auto& l) { return SameObject(l, AListener); });
  }
  void StopMeeting() override {}
  std::string MeetingId;
  std::vector<Ptr<IQ3XMeetingConnectorListener>> Listeners;
};

// The stack's view of the meeting connection, with nearly all answers neutral. What the tests
// steer is Connected, which selects the soft ring, and Connector, which carries the meeting id.
class TFakeService : public TInterfacedObject, public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return nullptr; }
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  std::string GetMeetingName() override { return {}; }
  std::string GetMeetingCreator() override { return {}; }
  bool GetIsOrganizer() override { return false; }
  bool GetAudioOnly() override { return false; }
  void RegisterObserver(const Ptr<IQ3XObserver>&) override {}
  void UnregisterObserver(const Ptr<IQ3XObserver>&) override {}
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  bool GetConnected() override { return Connected; }
  bool GetConnecting() override { return false; }
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void SetMeetingInfos(int64_t, const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&, const std::string&, bool, bool) override {}
  void Connect(const std::string&, const std::string&) override {}
  void AsyncConnect(const std::string&, const std::string&) override {}
  void Retry() override {}
  bool GetIsCall() override { return false; }
  std::string GetUniqueMeetingId() override { return {}; }
  int64_t GetMeetingId() override { return 0; }
  bool Disconnect() override { return true; }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>&) override {}
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>&) override {}
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>&) override {}
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return Connector; }
  bool Connected = false;
  // Made with the service, so GetMeetingConnector and the direct calls to OnMeetingConnected in
  // the tests hand over the same object.
  Ptr<TFakeConnector> Connector = Make<TFakeConnector>();
};

// Keeps the last shown date in memory. Writes counts the calls, so a test can tell a date that was
// left alone from one that was written again with the same value.
class TFakeStore : public TInterfacedObject, public IQ3XNotificationStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNotificationStore)
  TDateTime ReadLastDate() override { return Last; }
  void WriteLastDate(TDateTime ADate) override {
    Last = ADate;
    ++Writes;
  }
  TDateTime Last;
  int Writes = 0;
};

class TFakeMenu : public test::TRecordingMenuManager {
 public:
  // The menu must count as open for the case where a message of the conversation on screen is
  // force-read without a toast.
  TFakeMenu() { State = TQ3XMainMenuState::mOpen; }
};

// The activity item: a label with the activity's entity in the toast.
class TFakeItemFactory : public TInterfacedObject, public IQ3XFmxStyledControlFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxStyledControlFactory)
  void AddControl(ui::StyledControl* ARoot, const IInterfacePtr& AData,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool) override {
    auto* label = new ui::Label(ARoot);
    label->setParent(ARoot);
    label->setAlign(ui::Align::Client);
    // The data must be an IActivity, because the query result is used without a check.
    label->setText(Query<IActivity>(AData)->GetEntityUID());
    // The latest listener is kept so that a test can send item click codes straight to it, without
    // a real control to click.
    Listener = AListener;
    ++Added;
  }
  void RemoveControl(ui::StyledControl*) override { ++Removed; }
  IQ3XFmxSceneItemClickListenerPtr Listener;
  int Added = 0, Removed = 0;
};

// Records the calls the stack makes as short texts, so that a test compares both the calls and
// their order in one vector.
class TFakeActivityController : public TInterfacedObject, public IQ3XActivityCommonController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonController)
  Ptr<IQ3XAsyncServiceOperation> GetActivities(int32_t ACount, bool AOnlyNotRead, TDateTime,
                                               TDateTime AAfter) override {
    // The date is written with std::to_string, which gives six decimals: 45000.5 is logged as
    // "45000.500000". The unnamed date argument is not logged.
    Log.push_back("GetActivities " + std::to_string(ACount) + (AOnlyNotRead ? " unread " : " all ") +
                  std::to_string(AAfter.Value));
    // No operation is returned and no activities are delivered; the feed test hands its feed to
    // Stack->Update itself.
    return nullptr;
  }
  bool ReadActivityIfNeeded(const IInterfacePtr&) override { return false; }
  // The callback reports success before the call returns, so whatever the caller does on success
  // has happened by the next line of the test. The list must hold at least one activity, since
  // at(0) throws on an empty one.
  void SetRead(const std::vector<IInterfacePtr>& A, bool, std::function<void(bool)> ACallback) override {
    Log.push_back("SetRead " + Query<IActivity>(A.at(0))->GetActivityUID());
    ACallback(true);
  }
  // Logged under a different word than SetRead, so a test can tell a forced read from one the user
  // asked for.
  void ForceRead(const std::vector<IInterfacePtr>& A, bool, std::function<void(bool)> ACallback) override {
    Log.push_back("ForceRead " + Query<IActivity>(A.at(0))->GetActivityUID());
    ACallback(true);
  }
  void ClickOnItem(const IInterfacePtr& AData, int32_t ACode, const IInterfacePtr&) override {
    Log.push_back("Click " + Query<IActivity>(AData)->GetActivityUID() + " " + std::to_string(ACode));
  }
  void SetUp(const Ptr<IQ3XConnectInfos>&) override {}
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
  std::vector<std::string> Log;
};

// Hands out one shared controller however often it is asked, so its log runs on across calls,
// while Made shows how many times the stack asked.
class TFakeControllerFactory : public TInterfacedObject, public IQ3XActivityCommonControllerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonControllerFactory)
  Ptr<IQ3XActivityCommonController> CreateController(const Ptr<IQ3XUINotificationManager>&) override {
    ++Made;
    return Ptr<IQ3XActivityCommonController>(Controller);
  }
  Ptr<TFakeActivityController> Controller = Make<TFakeActivityController>();
  int Made = 0;
};

class TFakeMainScene : public test::TRecordingMainSceneController {};

// Stands in for the action behind a toast's button; Runs shows that one click runs it once.
class TCountingTask : public TInterfacedObject, public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  void Execute() override { ++Runs; }
  int Runs = 0;
};

class TBusRecorder : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string&) override {
    // A payload that is not a string is recorded as "?", so a wrong payload shows up in the
    // compared vector and does not vanish.
    Received.push_back(Query<IQ3XString>(APayLoad) ? Query<IQ3XString>(APayLoad)->GetValue() : "?");
  }
  std::vector<std::string> Received;
};

// -- activities

std::string Iso(int ASecond) {
  // The result has 24 characters for seconds from 0 to 59, so 40 bytes are ample. The seconds are
  // padded to two digits, as in 5 giving 09:00:05, which keeps the text a valid ISO time.
  char text[40];
  snprintf(text, sizeof text, "2024-01-31T09:00:%02d.000Z", ASecond);
  return text;
}

// Builds the activity through the real JSON reader. The arguments are pasted in unescaped, so they
// must hold no quotes or backslashes. The meeting's uniqueId is "M-" plus the entity: entity "j"
// gives "M-j", which the joining test relies on.
Ptr<IActivity> MeetingActivity(const std::string& AUID, const std::string& AEntity, const std::string& AType,
                               const std::string& AState, int ASecond = 0) {
  return TActivity::Deserialize(
      R"({"activityUID":")" + AUID + R"(","entityUID":")" + AEntity +
      R"(","type":"MEETING","creationDatetime":")" + Iso(ASecond) +
      R"(","readDatetime":null,"data":{"type":")" + AType + R"(","id":1,"uniqueId":"M-)" + AEntity +
      R"(","subject":"S","state":")" + AState +
      R"(","creator":{"email":"a@x","fullName":"A"},"startDate":"2024-01-31T09:00:00.000Z"}})");
}

// AConversation goes into the JSON as a bare number. The stack compares it with the conversation
// on screen, so 77 matches a refresh message carrying 77. The two UIDs must hold no quotes.
Ptr<IActivity> MessageActivity(const std::string& AUID, const std::string& AEntity, int64_t AConversation,
                               int ASecond = 0) {
  return TActivity::Deserialize(
      R"({"activityUID":")" + AUID + R"(","entityUID":")" + AEntity +
      R"(","type":"MESSAGE","creationDatetime":")" + Iso(ASecond) +
      R"(","readDatetime":null,"data":{"type":"NEW","conversationId":)" + std::to_string(AConversation) +
      R"(,"messageId":1,"conversationName":"c","sender":{"email":"e@x","fullName":"E"},"message":"hi"}})");
}

// The place of a window as the X server says (xwininfo).
ui::PointF XPlace(ui::Form& AForm) {
  GdkWindow* w = gtk_widget_get_window(static_cast<GtkWidget*>(AForm.gtkWindow()));
  // A form without a GDK window yet has no X id to ask about. The answer -1, -1 matches none of
  // the expected places, so a waiting caller just tries again.
  if (!w) return {-1, -1};
  int exitCode = 0;
  const std::vector<std::string> lines =
      TPosixUtils::Run("xwininfo", {"-id", std::to_string(gdk_x11_window_get_xid(w))}, exitCode);
  // Stays at -1 if xwininfo prints no such line, for instance because the window has gone in the
  // meantime.
  ui::PointF p{-1, -1};
  for (const std::string& l : lines) {
    // Everything after the colon is parsed and stof skips the leading blanks, so "Absolute
    // upper-left X:  1550" gives 1550.
    if (l.find("Absolute upper-left X:") != std::string::npos) p.x = std::stof(l.substr(l.find(':') + 1));
    if (l.find("Absolute upper-left Y:") != std::string::npos) p.y = std::stof(l.substr(l.find(':') + 1));
  }
  return p;
}

// Wires the real stack, its waiting queue and the real information scene to the fakes. Pushes go
// in through Delayed, which passes them to Stack or keeps them waiting; Stack then asks Registry
// or Items for the content. Bus, Player and StageSound are shared by the stack and the scene, so
// both are seen by the same recorders.
class NotificationStackTest : public testing::Test {
 protected:
  void SetUp() override {
    // These are fatal checks: without an X session or a started app, the test body is skipped and
    // the rest of the set-up is not run.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    test::ExpectWebEngineQuarkBlock();
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    // With the manual clock, slides move when a test calls advance and not with real time. The
    // clock is one shared instance, so TearDown has to set it back.
    ui::AnimationClock::instance().setManual(true);
    // The player runs on an app factory that records command lines in Paplay, which is where
    // SoundsPlayed finds the file names.
    Player = MakeAs<IQ3XSimpleWavePlayer, media_player::TQ3XSimpleWavePlayer>(
        MakeAs<IQ3XSimpleWavePlayer, TQ3XSimpleWavePlayer>(test::TestAppControllerFactory(Paplay)));
    // Mute is read through the lambda at the time of asking, so a test can change the setting
    // after the stack has been built.
    StageSound = Make<TQ3XStagePlaySound>([this] { return Mute; });
    Registry = Make<TQ3XGenericSceneFactory>();
    // The key must be the same text the tests pass to PushNotification, because the scene is
    // looked up by it.
    Registry->RegisterFactory("informationNotificationScene",
                              MakeAs<IQ3XSceneFactory, TQ3XInformationNotificationFactory>(
                                  GetSoundsDir(), Ptr<IQ3XStagePlaySound>(StageSound),
                                  MakeAs<IQ3XStageView, test::TTestStageView>(), Bus, Player));
    Stack = Make<TQ3XUINotificationStackManager>(
        Registry, Ptr<IQ3XFmxStyledControlFactory>(Items),
        Ptr<IQ3XActivityCommonControllerFactory>(Controllers), Ptr<IQ3XMeetingConnectionService>(Service),
        Ptr<IQ3XNotificationStore>(Store), Ptr<IQ3XOSUITools>(Tools),
        MakeAs<IQ3XUIInterfaceQueue, TQ3XUIInterfaceQueue>(),
        MakeAs<IQ3XUINotificationFactory, TQ3XUINotificationFactory>(), Bus, Player, GetSoundsDir(),
        Ptr<IQ3XStagePlaySound>(StageSound), Ptr<IQ3XMainMenuManager>(Menu));
    // The queue needs the stack when it is made and the stack needs the queue as well, so the
    // second half of the link is set once both exist.
    Delayed = Make<TQ3XDelayedUINotificationManager>(Ptr<IQ3XUINotificationManager>(Stack),
                                                     MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>());
    Stack->SetDelayedUINotificationManager(Ptr<IQ3XUINotificationManager>(Delayed));
  }
  void TearDown() override {
    SetMainSceneController(nullptr);
    // TearDown also runs after a failed check in SetUp, when Stack may not have been made yet.
    if (Stack) {
      Stack->FlushAllNotifications();
      Stack->Finalize();
    }
    Delayed.reset();
    Stack.reset();
    Player.reset();
    // A queued call may queue another, so the loop goes on until a pass finds nothing. It runs
    // before the main form is destroyed and before the next test begins.
    while (ProcessMainThreadQueue() > 0) {
    }
    ui::AnimationClock::instance().setManual(false);
    // The app must not keep a pointer to a form that the next line deletes. Another main form, if
    // one is set, is left alone.
    if (ui::App::mainForm() == MainForm.get()) ui::App::setMainForm(nullptr);
    MainForm.reset();
  }

  // A toast of the information scene with AText.
  void PushText(const std::string& AText, int ALifeTime = 10000) {
    // The bag carries the message alone. With no MessageType the toast is an information one, and
    // with no callback its button stays hidden; the first test checks both.
    auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
    bag->SetParam(RawByteString("Message"), TQ3XVariant(AText));
    // Goes through Delayed and not straight to the stack, so the text can end up waiting when the
    // queue is stopped or the screen is full.
    Delayed->PushNotification("informationNotificationScene", IInterfacePtr(bag), ALifeTime);
  }
  // Index 0 is the oldest toast and the highest on the screen. The index must be below ItemsCount,
  // and the reference owns nothing, so it must not be used once its toast has gone.
  TQ3XWindowedPopupFmxStageViewer& Popup(int32_t AIndex) {
    return *dynamic_cast<TQ3XWindowedPopupFmxStageViewer*>(
        Stack->StageController(AIndex)->GetStageView().get());
  }
  // Meant for toasts of the information scene: for a scene view of another type the cast gives
  // null. The returned pointer shares ownership, so the view outlives later changes to the stack
  // while a test holds it.
  Ptr<TQ3XInformationNotificationFmxSceneView> SceneView(int32_t AIndex) {
    Ptr<IQ3XSceneController> scene = Stack->StageController(AIndex)->GetLastScene();
    return Ptr<TQ3XInformationNotificationFmxSceneView>(
        dynamic_cast<TQ3XInformationNotificationFmxSceneView*>(scene->GetSceneView().get()));
  }
  // The pointer comes over the control, then clicks, as a user's does (a
  // press at once after a jump onto a toast the window manager has not
  // seen the pointer enter is lost).
  static void ClickAsAUser(const ui::Control& AControl) {
    drv::Hover(AControl);
    // Time for the enter event to arrive before the press.
    drv::Pump(100);
    drv::Click(AControl);
  }
  void FinishAnimations() {
    // One jump of the manual clock past the end of the slides. The pump after it lets the event
    // loop pass the new places on to the windows.
    ui::AnimationClock::instance().advance(2.0);
    drv::Pump(20);
  }
  // Waits until the X server has the toasts at these tops (oldest first);
  // the bound is generous, a loaded window manager moves windows late.
  bool WindowsAt(const std::vector<float>& ATops) {
    return drv::PumpUntil(
        [&] {
          // The count is compared first, at each poll, so that Popup is not asked for an index
          // that has no toast.
          if (Stack->ItemsCount() != static_cast<int32_t>(ATops.size())) return false;
          // Exact comparison works because xwininfo prints whole pixels. All toasts share the left
          // edge 1550 and differ in their tops.
          for (size_t i = 0; i < ATops.size(); ++i)
            if (XPlace(Popup(static_cast<int32_t>(i))) != (ui::PointF{1550, ATops[i]})) return false;
          return true;
        },
        30000);
  }
  std::vector<std::string> SoundsPlayed() {
    // Started is shared with the recording side, so it is read under its lock. The lock is let go
    // on return, and a caller must not already hold it.
    std::lock_guard g(Paplay->Lock);
    std::vector<std::string> names;
    // Takes what lies between the last slash and the last quote of the command line: from paplay
    // '/s/ring.wav' it cuts "ring.wav", with the quote at 19, the slash at 10 and so 19 - 10 - 1 =
    // 8 characters.
    for (const std::string& l : Paplay->Started)
      names.push_back(l.substr(l.rfind('/') + 1, l.rfind('\'') - l.rfind('/') - 1));
    return names;
  }

  TStringsModule Strings;
  std::shared_ptr<test::TTestAppRecord> Paplay = std::make_shared<test::TTestAppRecord>();
  // Empty means that no mute setting has been made, which is how each test starts.
  std::optional<TQ3XMuteNotifications> Mute;
  Ptr<IQ3XSimpleWavePlayer> Player;
  Ptr<TQ3XStagePlaySound> StageSound;
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TQ3XGenericSceneFactory> Registry;
  Ptr<TFakeItemFactory> Items = Make<TFakeItemFactory>();
  Ptr<TFakeControllerFactory> Controllers = Make<TFakeControllerFactory>();
  Ptr<TFakeService> Service = Make<TFakeService>();
  Ptr<TFakeStore> Store = Make<TFakeStore>();
  Ptr<TWorkAreaTools> Tools = Make<TWorkAreaTools>();
  Ptr<TFakeMenu> Menu = Make<TFakeMenu>();
  Ptr<TQ3XUINotificationStackManager> Stack;
  Ptr<TQ3XDelayedUINotificationManager> Delayed;
  std::unique_ptr<ui::Form> MainForm;
};

TEST_F(NotificationStackTest, ThreeToastsStackUpAndClosingTheMiddleOneMovesTheOldestDown) {
  // The text mixes tags, an entity and an unclosed link, so any step that treated it as markup
  // would change what the label holds.
  PushText("<i>Eve</i>\n\n<b>x</b> &amp; <a href=\"https://a\">");
  PushText("second");
  PushText("third");
  ASSERT_EQ(Stack->ItemsCount(), 3);
  FinishAnimations();
  // The newest toast takes the lowest place at 955, and each older one sits 125 higher: 955, 830,
  // 705.
  EXPECT_TRUE(WindowsAt({705, 830, 955}));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Popup(i).height(), 125);
  drv::SaveShot(Popup(0), "toasts_oldest");

  // Text from others is shown as it is, never as markup.
  Ptr<TQ3XInformationNotificationFmxSceneView> first = SceneView(0);
  EXPECT_EQ(first->MessageLabel->text(), "<i>Eve</i>\n\n<b>x</b> &amp; <a href=\"https://a\">");
  // Comparing the text alone would not be enough, so the GTK label itself is asked whether it
  // parses markup.
  EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(first->MessageLabel->gtkWidget())));
  EXPECT_EQ(first->captionLabel->text(), "Information");
  EXPECT_EQ(first->Icon->styleName(), "icon_info_panelstyle");
  EXPECT_FALSE(first->button->visible());

  // The middle one's close button: the oldest moves into its place.
  ui::Form& oldest = Popup(0);
  ClickAsAUser(*SceneView(1)->CloseButton);
  // Closing passes through the main thread queue, so the wait has to empty that queue besides
  // pumping window events.
  ASSERT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return Stack->ItemsCount() == 2;
  }));
  FinishAnimations();
  EXPECT_EQ(&Popup(0), &oldest);
  // The newest toast keeps 955; the oldest comes down one place, from 705 to 830.
  EXPECT_TRUE(WindowsAt({830, 955}));
  drv::SaveShot(Popup(0), "toasts_after_close");
}

TEST_F(NotificationStackTest, LifetimesEndOnTheTickAndStopKeepsPushesWaiting) {
  // Made before the first push, so that the lifetimes are measured on the simulated clock from
  // their start.
  test::TSimulatedTime sim;
  // A lifetime of 0 does not keep the toast off the screen: it is shown and then goes on the next
  // tick.
  PushText("at once", 0);
  PushText("later", 10000);
  ASSERT_EQ(Stack->ItemsCount(), 2);
  sim->Advance(100);
  ASSERT_EQ(Stack->ItemsCount(), 1);
  EXPECT_EQ(SceneView(0)->MessageLabel->text(), "later");
  // 100 + 9800 = 9900, still short of the lifetime of 10000. The next 200 make it 10100 and the
  // toast ends.
  sim->Advance(9800);
  EXPECT_EQ(Stack->ItemsCount(), 1);
  sim->Advance(200);
  EXPECT_EQ(Stack->ItemsCount(), 0);

  // Stop holds pushes back without dropping them. Start then shows them within the call, in the
  // order they were pushed, so "one" becomes the oldest.
  Delayed->Stop();
  PushText("one");
  PushText("two");
  EXPECT_EQ(Stack->ItemsCount(), 0);
  Delayed->Start();
  ASSERT_EQ(Stack->ItemsCount(), 2);
  EXPECT_EQ(SceneView(0)->MessageLabel->text(), "one");
  EXPECT_EQ(SceneView(1)->MessageLabel->text(), "two");
}

TEST_F(NotificationStackTest, AFloodShowsWhatFitsAndTheQueueKeepsTheNewestHundred) {
  // Set up before the flood, because the dropped entries are counted from the log lines.
  test::TLogCapture capture;
  // This test runs on real time, so the long lifetime keeps toasts from expiring during the flood
  // and letting waiting ones in.
  for (int i = 0; i < 500; ++i) PushText("flood " + std::to_string(i), 60000);
  // 8 × 125 fit in 1080.
  ASSERT_EQ(Stack->ItemsCount(), 8);
  int drops = 0;
  for (const test::TLoggedLine& l : capture->Lines()) drops += l.Text.find("queue full") != std::string::npos;
  // The first 8 are shown and 492 go to the queue. It keeps 100, numbers 400 to 499, so 392 are
  // dropped, numbers 8 to 399.
  EXPECT_EQ(drops, 500 - 8 - 100);
  // Closing one lets the oldest kept entry in (number 400).
  Stack->StageController(0)->GetStageView()->Close();
  // The toasts after the closed one move down an index, 1 to 7 becoming 0 to 6, and the entry from
  // the queue arrives as number 7.
  ASSERT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return SceneView(7)->MessageLabel->text() == "flood 400";
  }));
  EXPECT_EQ(Stack->ItemsCount(), 8);
  // Flushing through Delayed also clears the 99 entries still waiting, so none of them moves up
  // into the freed places.
  Delayed->FlushAllNotifications();
  EXPECT_EQ(Stack->ItemsCount(), 0);
}

TEST_F(NotificationStackTest, AStartedMeetingRingsThreeTimesAndClosingStopsIt) {
  test::TSimulatedTime sim;
  // An activity goes in through PushData and is drawn by the item factory, which is why
  // Items->Added counts it.
  Delayed->PushData(IInterfacePtr(MeetingActivity("a1", "m1", "UPDATE", "STARTED")), 10000);
  ASSERT_EQ(Stack->ItemsCount(), 1);
  EXPECT_EQ(Items->Added, 1);
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::string>{"ring.wav"}));
  // A second toast (a message) does not cut the ring.
  Delayed->PushData(IInterfacePtr(MessageActivity("a2", "c2", 9)), 10000);
  // Rings come at 0, 3333 and 6666. The three steps end at 9999, just short of the toast's
  // lifetime of 10000, so the fourth ring is absent because the count is used up and not because
  // the toast has expired.
  sim->Advance(3333);
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::string>{"ring.wav", "ring.wav"}));
  sim->Advance(3333);
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::string>{"ring.wav", "ring.wav", "ring.wav"}));
  sim->Advance(3333);
  EXPECT_EQ(SoundsPlayed().size(), 3u);

  // Closing the toast stops a ring that is still to come.
  Delayed->FlushAllNotifications();
  {
    // Held for this block alone, since SoundsPlayed takes the same lock further down.
    std::lock_guard g(Paplay->Lock);
    Paplay->Started.clear();
  }
  Delayed->PushData(IInterfacePtr(MeetingActivity("a3", "m3", "UPDATE", "STARTED")), 10000);
  // 1000 is before the second ring at 3333, so the toast is closed while two rings are still due.
  sim->Advance(1000);
  Stack->StageController(0)->GetStageView()->Close();
  while (ProcessMainThreadQueue() > 0) {
  }
  EXPECT_EQ(Stack->ItemsCount(), 0);
  // Long enough for both of the remaining rings, had they not been cancelled.
  sim->Advance(10000);
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::string>{"ring.wav"}));

  // In a meeting: the soft ring; muted always, or in meetings during one:
  // nothing.
  Service->Connected = true;
  Delayed->PushData(IInterfacePtr(MeetingActivity("a4", "m4", "UPDATE", "STARTED")), 10000);
  EXPECT_EQ(SoundsPlayed().back(), "soft-ring.wav");
  Delayed->FlushAllNotifications();
  for (TQ3XMuteNotifications mute : {TQ3XMuteNotifications::mnAlways, TQ3XMuteNotifications::mnInMeeting}) {
    Mute = mute;
    // Tells the stack that a meeting is on, which the second setting, mnInMeeting, depends on.
    Stack->OnMeetingConnected(Service->Connector);
    // The number of sounds is compared and not the last name, because the last name would still be
    // that of the earlier soft ring.
    const size_t before = SoundsPlayed().size();
    Delayed->PushData(IInterfacePtr(MeetingActivity("a5", "m5", "UPDATE", "STARTED")), 10000);
    EXPECT_EQ(SoundsPlayed().size(), before);
    Delayed->FlushAllNotifications();
  }
}

TEST_F(NotificationStackTest, TheBusChannelsCloseReplaceAndFlushToasts) {
  // The main scene controller is global, so TearDown sets it back to null.
  SetMainSceneController(MakeAs<IQ3XMainSceneController, TFakeMainScene>());
  // Sends and then empties the main thread queue, so that what the message causes can be checked
  // on the next line.
  auto send = [&](const char* AChannel, const IInterfacePtr& APayload) {
    Bus->Send(AChannel, APayload);
    while (ProcessMainThreadQueue() > 0) {
    }
  };
  // Connected: the controller is made and the unread activities since the
  // stored date are fetched.
  Store->Last = TDateTime(45000.5);
  send(cBusChannel_QMDSComMgr_Websocket_IsConnected, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  EXPECT_EQ(Controllers->Made, 1);
  EXPECT_EQ(Controllers->Controller->Log,
            (std::vector<std::string>{"GetActivities 100 unread 45000.500000"}));

  // The steps share one stack and run in order, so each expected list builds on what the step
  // before it left on screen.
  struct TStep {
    const char* Channel;
    IInterfacePtr Payload;
    std::vector<std::string> EntitiesAfter;  // oldest first
  };
  auto m1 = MeetingActivity("a1", "m1", "UPDATE", "STARTED");
  // The read notice names entities, not activities, so it closes the toast of "c1" although that
  // activity's own UID is "c1a".
  auto read = rest_activities::TReadActivity::Deserialize(
      R"({"entitiesUID":["c1"],"readDatetime":"2024-01-31T10:00:00.000Z"})");
  // Held here because the read notice writes its date into this same object, which is checked
  // after the loop.
  auto c1 = MessageActivity("c1a", "c1", 5);
  // A replaced toast does not keep its place: the new activity of "m1" is added as the newest,
  // which turns m1, c1 into c1, m1.
  const std::vector<TStep> steps = {
      {cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, IInterfacePtr(m1), {"m1"}},
      // The same activity again: on screen already.
      {cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, IInterfacePtr(m1), {"m1"}},
      {cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, IInterfacePtr(c1), {"m1", "c1"}},
      // The same entity's next activity replaces its toast.
      {cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(MeetingActivity("a2", "m1", "UPDATE", "STARTED")),
       {"c1", "m1"}},
      {cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(MeetingActivity("a3", "m1", "STOP_RINGING", "STARTED")),
       {"c1"}},
      {cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY, IInterfacePtr(read), {}},
      {cBusChannel_Activity_SetRead_False, IInterfacePtr(MessageActivity("c2a", "c2", 6)), {"c2"}},
      {cBusChannel_Activity_Infos, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)), {"c2"}},
      {cBusChannel_Activity_SetRead_True, IInterfacePtr(MessageActivity("c2a", "c2", 6)), {}},
      {cBusChannel_Activity_SetRead_False, IInterfacePtr(MessageActivity("c3a", "c3", 7)), {"c3"}},
      {cBusChannel_Activity_Delete, IInterfacePtr(MessageActivity("c3a", "c3", 7)), {}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    // Puts the step number and channel into any failure message, as the checks in the loop share
    // the same lines.
    SCOPED_TRACE(std::to_string(i) + " " + steps[i].Channel);
    send(steps[i].Channel, steps[i].Payload);
    std::vector<std::string> entities;
    for (int32_t t = 0; t < Stack->ItemsCount(); ++t)
      entities.push_back(Query<IActivity>(Stack->Data(t))->GetEntityUID());
    EXPECT_EQ(entities, steps[i].EntitiesAfter);
  }
  EXPECT_TRUE(c1->IsRead()) << "the read notice's date";

  // A message of the conversation on screen, window active, menu open: no
  // toast, force-read; minimized: a toast with its sound.
  MainForm = std::make_unique<ui::Form>();
  ui::App::setMainForm(MainForm.get());
  ASSERT_TRUE(drv::ShowAndFocus(*MainForm));
  // Focus arrives from the window manager some time after the form is shown. Until the form is
  // active, the stack would not treat the conversation as being read.
  ASSERT_TRUE(drv::PumpUntil([&] { return MainForm->active(); }));
  send(cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH, IInterfacePtr(MakeAs<IQ3XInt64, TQ3XInt64>(77)));
  EXPECT_EQ(Stack->ConversationRefreshId(), 77);
  // Drops the calls logged by the steps above, so that the next comparison sees the forced read
  // alone.
  Controllers->Controller->Log.clear();
  send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, IInterfacePtr(MessageActivity("o1", "o", 77)));
  EXPECT_EQ(Stack->ItemsCount(), 0);
  EXPECT_EQ(Controllers->Controller->Log, (std::vector<std::string>{"ForceRead o1"}));
  Tools->Minimized = true;
  send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, IInterfacePtr(MessageActivity("o2", "o", 77)));
  EXPECT_EQ(Stack->ItemsCount(), 1);
  EXPECT_EQ(SoundsPlayed().back(), "notification.wav");

  // Code 4 marks read and closes; other codes go to the controller.
  Controllers->Controller->Log.clear();
  // Code 2 is passed on and leaves the toast up, so the same toast can then take code 4. That one
  // closes within the call, because the fake answers SetRead at once.
  Items->Listener->ClickOnItem(Stack->Data(0), 2);
  Items->Listener->ClickOnItem(Stack->Data(0), 4);
  EXPECT_EQ(Controllers->Controller->Log, (std::vector<std::string>{"Click o2 2", "SetRead o2"}));
  EXPECT_EQ(Stack->ItemsCount(), 0);

  // Joining the meeting of a call toast marks it read and closes it.
  send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
       IInterfacePtr(MeetingActivity("j1", "j", "UPDATE", "STARTED")));
  // The toast's meeting has the uniqueId "M-j", while the connector's id has "@server" after it;
  // the two must still be matched.
  Service->Connector->MeetingId = "M-j@server";
  Stack->OnMeetingConnected(Service->Connector);
  EXPECT_EQ(Stack->ItemsCount(), 0);
  EXPECT_TRUE(Stack->InMeeting());

  // The push channel going down closes every toast and empties the queue.
  send(cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, IInterfacePtr(MessageActivity("d1", "d", 1)));
  // Now one toast is on screen and one text is held in the queue, so the disconnect has something
  // to clear in both places.
  Delayed->Stop();
  PushText("waiting");
  send(cBusChannel_QMDSComMgr_Websocket_IsConnected, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  EXPECT_EQ(Stack->ItemsCount(), 0);
  // Start would show anything still held, so a count of 0 after it proves that the queue is empty.
  Delayed->Start();
  EXPECT_EQ(Stack->ItemsCount(), 0) << "the queue was emptied";
}

TEST_F(NotificationStackTest, AFeedShowsOnlyActivitiesAfterTheStoredDateAndStoresTheNewest) {
  // The stored date is read from an activity made with second 10, so it passes through the same
  // conversion as the dates in the feed.
  Store->Last = MeetingActivity("x", "x", "UPDATE", "SCHEDULED", 10)->GetCreationDatetime();
  // The items lie before, after and exactly at the stored second 10: 5, 20 and 10. Only 20 gets
  // through, so an equal date counts as already shown. The newest item is placed in the middle, so
  // the result does not hang on the feed's order.
  auto feed = rest_activities::TActivityFeed::Deserialize(
      R"({"requestDate":null,"count":3,"items":[)"
      R"({"activityUID":"old","entityUID":"e1","type":"CONTACT","creationDatetime":")" +
      Iso(5) +
      R"(","readDatetime":null,"data":{"type":"REQUEST","sender":{"email":"b@x","fullName":"B"}}},)"
      R"({"activityUID":"new","entityUID":"e2","type":"CONTACT","creationDatetime":")" +
      Iso(20) +
      R"(","readDatetime":null,"data":{"type":"REQUEST","sender":{"email":"b@x","fullName":"B"}}},)"
      R"({"activityUID":"same","entityUID":"e3","type":"CONTACT","creationDatetime":")" +
      Iso(10) +
      R"(","readDatetime":null,"data":{"type":"REQUEST","sender":{"email":"b@x","fullName":"B"}}}]})");
  Stack->Update(IInterfacePtr(feed));
  ASSERT_EQ(Stack->ItemsCount(), 1);
  EXPECT_EQ(Query<IActivity>(Stack->Data(0))->GetActivityUID(), "new");
  EXPECT_EQ(Stack->LifeTime(0), 10000);
  // The doubles can be compared exactly, because the stored value is the activity's own date.
  EXPECT_EQ(Store->Last.Value, Query<IActivity>(Stack->Data(0))->GetCreationDatetime().Value);
  EXPECT_EQ(Store->Writes, 1);
  // Nothing newer: the stored date stays.
  Stack->Update(IInterfacePtr(feed));
  // The stored date is now second 20, and the same feed holds nothing later, so there is no second
  // write.
  EXPECT_EQ(Store->Writes, 1);
  // An answer with a request date is ignored.
  auto dated = rest_activities::TActivityFeed::Deserialize(
      R"({"requestDate":"2024-02-01T00:00:00.000Z","count":0,"items":[]})");
  Stack->Update(IInterfacePtr(dated));
  EXPECT_EQ(Store->Writes, 1);
}

// -- the information scene

// Disabled: an XTest click on a toast's background (the body click that
// closes it and sends the native action) does not reach the scene, also
// with the pointer brought over it first; the button clicks do.
TEST_F(NotificationStackTest, TheInformationSceneFollowsItsModel) {
  auto recorder = Make<TBusRecorder>();
  Bus->Subscribe(Ptr<IQ3XBusReceiver>(recorder), cBusChannel_NativeNotificationAction, false);
  // Pushes a model list and returns the view of the newest toast. A null button callback is still
  // added under its key, and the native action name is set only if there is one, so the scene
  // meets both the null and the absent case.
  auto toast = [&](const std::string& AMessage, int AType, const Ptr<IQ3XThreadPoolTask>& AButton,
                   const std::string& ANative = {}) {
    auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
    bag->SetParam(RawByteString("Message"), TQ3XVariant(AMessage));
    bag->SetParam(RawByteString("MessageType"), TQ3XVariant(AType));
    // Turns the sound off, so that the count of sounds further down can be checked against zero.
    bag->SetParam(RawByteString("MessageSoundFlag"), TQ3XVariant(0));
    if (!ANative.empty()) bag->SetParam(RawByteString("NativeNotificationActionName"), TQ3XVariant(ANative));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("Message", IInterfacePtr(bag));
    model->AddSceneModel("ActionButtonCallback", IInterfacePtr(AButton));
    Delayed->PushNotification("informationNotificationScene", IInterfacePtr(model), 10000);
    // The new toast is the last in the stack, provided it was shown at once and did not have to
    // wait in the queue.
    return SceneView(Stack->ItemsCount() - 1);
  };
  auto task = MakeAs<IQ3XThreadPoolTask, TCountingTask>();
  // 149 and 150 characters are the two sides of the limit at which the label changes its style.
  EXPECT_EQ(toast(std::string(149, 'a'), sdMessageChat, task)->MessageLabel->styleName(),
            "_notification_labelstyle");
  EXPECT_EQ(toast(std::string(150, 'a'), sdMessageChat, nullptr)->MessageLabel->styleName(),
            "_notification_short_labelstyle");
  EXPECT_TRUE(SceneView(0)->button->visible());
  EXPECT_EQ(SceneView(0)->button->text(), "Browse");
  EXPECT_EQ(SceneView(0)->Icon->styleName(), "icon_chat_panelstyle");
  EXPECT_FALSE(SceneView(1)->button->visible()) << "no callback, no button";
  EXPECT_FALSE(toast("f", sdMessageFileTransfer, nullptr)->button->visible());
  EXPECT_EQ(SoundsPlayed().size(), 0u) << "the sound flag was 0";
  Delayed->FlushAllNotifications();

  // A native action name: the button only sends, the body closes and sends.
  auto view = toast("n", sdMessageInformation, nullptr, "open-42");
  // Called directly, without the pointer, since the check is about the action: the name is sent
  // and the toast stays up.
  view->ButtonClick();
  EXPECT_EQ(recorder->Received, (std::vector<std::string>{"open-42"}));
  EXPECT_EQ(Stack->ItemsCount(), 1);
  // The toast slides in: clicks go where the X server has put it.
  FinishAnimations();
  // A lone toast rests in the lowest place, 1080 - 125 = 955.
  ASSERT_TRUE(WindowsAt({955}));
  ClickAsAUser(*view->Background);
  ASSERT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return Stack->ItemsCount() == 0;
  }));
  EXPECT_EQ(recorder->Received, (std::vector<std::string>{"open-42", "open-42"}));

  // A button callback runs and closes; the default sound plays once.
  auto counting = Make<TCountingTask>();
  // Built by hand without MessageSoundFlag, which the toast helper always sets to 0, to show that
  // a sound is played by default.
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  bag->SetParam(RawByteString("Message"), TQ3XVariant(std::string("m")));
  bag->SetParam(RawByteString("MessageType"), TQ3XVariant(int(sdMessageChat)));
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("Message", IInterfacePtr(bag));
  model->AddSceneModel("ActionButtonCallback", IInterfacePtr(Ptr<IQ3XThreadPoolTask>(counting)));
  Delayed->PushNotification("informationNotificationScene", IInterfacePtr(model), 10000);
  // The list covers the whole test, so this also shows that none of the earlier toasts made a
  // sound.
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::string>{"notification.wav"}));
  FinishAnimations();
  // The click goes to a place on the screen, so the window must have arrived there before the
  // pointer is sent.
  ASSERT_TRUE(WindowsAt({955}));
  ClickAsAUser(*SceneView(0)->button);
  ASSERT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return Stack->ItemsCount() == 0;
  }));
  // Checked after the toast has gone, so a second run caused by the closing would show up as well.
  EXPECT_EQ(counting->Runs, 1);
  Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(recorder));
}

}  // namespace notification_stack_test
}  // namespace q3x
