// The overlay on a gateway participant's tile. First the controller alone:
// the lines a silent-mode participant writes for what a gateway reports
// (hostile texts write nothing), the reports taken from the gateway's site
// only, the camera's continue texts on the simulated clock and the message
// toast. Then the whole road in a loopback meeting: the overlay made by its
// factory in a real window under Xvfb and openbox, pressed through XTest;
// the keys and camera actions travel over the message framework to a real
// gateway remote on the gateway's site, whose standard-output lines are
// checked; the gateway's reports come back the same way.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteControllerFactoryImpl.h"
#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteControllerImpl.h"
#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteViewImpl.h"
#include "Comm/Q3XCommFramework.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::gateway_remote_scene_test {
namespace {

namespace drv = ui::test;
using TStrings = std::vector<std::string>;

// Standard output: its lines.
class TLinesWriter final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool ANewLine) override {
    // Text can come from another thread than the one that reads it, so both sides take the lock.
    std::lock_guard g(FLock);
    FOut += AValue + (ANewLine ? "\n" : "");
  }
  // Takes no lock itself: Write does, and a std::mutex must not be locked twice by one thread. The
  // prefix makes an unexpected error visible in the tests that compare the whole output.
  void WriteError(const std::string& AValue, bool ANewLine) override { Write("error: " + AValue, ANewLine); }
  std::string Out() {
    std::lock_guard g(FLock);
    return FOut;
  }
  // Returns finished lines only: of "a\nb" it gives "a", and the rest follows once its line end is
  // written. It works on a copy, so a writer is not held up by the splitting.
  TStrings Lines() {
    TStrings lines;
    const std::string out = Out();
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(out.substr(at, end - at));
    return lines;
  }
  // Compares whole lines, so "dtmf 55" does not pass for "dtmf 5".
  bool Has(const std::string& ALine) {
    for (const std::string& l : Lines())
      if (l == ALine) return true;
    return false;
  }

 private:
  std::mutex FLock;
  std::string FOut;
};

// A gateway remote on this site: the calls it got.
class TLocalGatewayRemote final : public TInterfacedObject, public IQ3XGatewayRemote {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XGatewayRemote)
  void SendMessage(const std::string& A) override { Calls.push_back("SendMessage " + A); }
  // The entries carry the method's name, so the tests can check calls of different kinds in one
  // sequence.
  void SendDTMF(const std::string& A) override { Calls.push_back("SendDTMF " + A); }
  void SendFECC(const std::string& A) override { Calls.push_back("SendFECC " + A); }
  void RegisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override {
    Calls.push_back("RegisterCallBack");
  }
  void UnregisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override {
    Calls.push_back("UnregisterCallBack");
  }
  // The methods for the opposite direction, gateway to participant, leave no entry; Calls then
  // holds what the controller asked for.
  void MessageReceived(const std::string&) override {}
  void DTMFReceived(const std::string&) override {}
  void FECCReceived(const std::string&) override {}
  void SendResumeRecord() override {}
  void SendPauseRecord() override {}
  void SendStopRecord() override { Calls.push_back("SendStopRecord"); }
  void RecordStateReceived(TQ3XFFmpegControllerState) override {}
  TStrings Calls;
};

class TRecordingGatewayView final : public TFinalizableInterfacedObject, public IQ3XGatewayRemoteView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XGatewayRemoteView, IQ3XSceneView)
  void RecordStateReceived(TQ3XFFmpegControllerState AState) override { States.push_back(AState); }
  std::vector<TQ3XFFmpegControllerState> States;
};

class TRecordingToasts final : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string& AMessage, const std::string& ATitle, TQ3XVisualNotificationType AType,
            bool ASound, const Ptr<IQ3XThreadPoolTask>&, const Ptr<IQ3XThreadPoolTask>&) override {
    // Title and text are joined into one entry, while the two flags below keep the values of the
    // latest toast.
    Shown.push_back(ATitle + ": " + AMessage);
    Warning = AType == TQ3XVisualNotificationType::vntWarning;
    Sound = ASound;
  }
  TStrings Shown;
  bool Warning = false, Sound = false;
};

// The tile the overlay sits on.
class TGatewayTileView final : public TQ3XWeakInterfacedObject, public IQ3XAudioVideoClientView {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XSceneView, IQ3XAudioVideoClientView)
  void SetController(const Ptr<IQ3XAudioVideoClientController>&) override {}
  void SetVideoRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void SetState(TQ3XAudioVideoClientSceneState) override {}
  void SetKind(TQ3XAudioVideoClientSceneKind) override {}
  void SetNickname(const std::string&) override {}
  void SetReaction(TQ3XReactions, bool) override {}
  void CanHangUp(bool) override {}
  void EnableGatewayRemote(bool) override {}
  // A count rather than a flag, so that one click which hides the overlay twice would be noticed.
  void HideGatewayRemote() override { ++Hidden; }
  void EnableVideoPresenceMode(int32_t) override {}
  void DisableVideoPresenceMode(int32_t) override {}
  // Keeps the whole history, because a state can arrive before the one a test sends.
  void RecordStateReceived(TQ3XFFmpegControllerState AState) override { States.push_back(AState); }
  void UpdateAudioInfo(bool, int32_t) override {}
  void UpdateEncryptionState(bool) override {}
  int Hidden = 0;
  std::vector<TQ3XFFmpegControllerState> States;
};

TEST(GatewayRemoteLines, OnlyKeysAndCameraCommandsBecomeLines) {
  // A text may pass one of the two checks or neither. Keys are digits, *, # and capital A to D. A
  // camera start needs exactly two hex digits with capital letters, so 0x0C passes while 0x0c, 0x8
  // and 0x800 do not. A preset needs at least one digit and no sign. A line end anywhere refuses
  // the text, since it would begin another line of the output.
  struct TCase {
    const char* Text;
    bool Dtmf, Fecc;
  };
  const TCase cases[] = {
      {"5", true, false},
      {"0123456789*#ABCD", true, false},
      {"1\npresentation_stop", false, false},
      {"5\r", false, false},
      {"", false, false},
      {"a", false, false},
      {"E", false, false},
      {"StartAction 0x80", false, true},
      {"StartAction 0x0C", false, true},
      {"StartAction 0x0c", false, false},
      {"StartAction 0x8", false, false},
      {"StartAction 0x800", false, false},
      {"StartAction 0x80\n", false, false},
      {"ContinueAction", false, true},
      {"StopAction", false, true},
      {"StopAction\r\nx", false, false},
      {" StopAction", false, false},
      {"ActivatePreset 0", false, true},
      {"StoreAsPreset 17", false, true},
      {"StoreAsPreset ", false, false},
      {"StoreAsPreset -1", false, false},
      {"ActivatePreset 7\nstop_record", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(GatewayDTMFTextAccepted(c.Text), c.Dtmf);
    EXPECT_EQ(GatewayFECCTextAccepted(c.Text), c.Fecc);
  }
  // The length is given because a string built from the bare literal would end at the zero byte
  // and test just "5", which is accepted.
  EXPECT_FALSE(GatewayDTMFTextAccepted(std::string("5\0", 2)));
}

// The controller over a gateway remote of this site.
class GatewayRemoteControllerTest : public testing::Test {
 protected:
  // Keeps every controller it makes so that TearDown can finalize them. The doubles are shared:
  // two controllers in one test write to the same remote, view and writer.
  Ptr<TQ3XGatewayRemoteController> NewController(bool ASilent) {
    auto c = Make<TQ3XGatewayRemoteController>(
        Ptr<IQ3XGatewayRemote>(Remote), Ptr<IQ3XGatewayRemoteView>(View), Ptr<IQ3XVisualNotification>(Toasts),
        ASilent, Ptr<IQ3XOutputWriter>(Writer));
    Controllers.push_back(c);
    return c;
  }
  void TearDown() override {
    // A test may have finalized its controller already, so a second Finalize has to be harmless.
    // The queue is drained afterwards, while the doubles still exist.
    for (const auto& c : Controllers) c->Finalize();
    ProcessMainThreadQueue();
  }
  Ptr<TLocalGatewayRemote> Remote = Make<TLocalGatewayRemote>();
  Ptr<TRecordingGatewayView> View = Make<TRecordingGatewayView>();
  Ptr<TRecordingToasts> Toasts = Make<TRecordingToasts>();
  Ptr<TLinesWriter> Writer = Make<TLinesWriter>();
  std::vector<Ptr<TQ3XGatewayRemoteController>> Controllers;
};

TEST_F(GatewayRemoteControllerTest, ASilentParticipantWritesCheckedLinesOnlyAndLogsTheLengthOfTheRest) {
  const Ptr<TQ3XGatewayRemoteController> c = NewController(true);
  // Creating the controller is enough to register it with the remote; there is no separate start
  // call.
  EXPECT_EQ(Remote->Calls, TStrings{"RegisterCallBack"});
  // Has to be in place before the reports, or their warnings would be missed.
  test::TLogCapture log;
  c->DTMFReceived("1\npresentation_stop");
  c->FECCReceived("StopAction\r\nx");
  c->FECCReceived("StartAction 0x80\nwebrtc_command {}");
  c->DTMFReceived("5");
  c->FECCReceived("StartAction 0x80");
  c->FECCReceived("StoreAsPreset 7");
  // Three of the six reports are left, in the order they came. The refused ones leave neither a
  // partial line nor an empty one.
  EXPECT_EQ(Writer->Out(), "dtmf 5\nfecc StartAction 0x80\nfecc StoreAsPreset 7\n");
  size_t warnings = 0;
  for (const std::string& t : log->Texts()) {
    // The refused text must not turn up in the log either, where its line end could pass for a new
    // entry.
    EXPECT_EQ(t.find("presentation_stop"), std::string::npos) << t;
    EXPECT_EQ(t.find("webrtc_command"), std::string::npos) << t;
    // The lengths are those of the whole texts: 1 + 1 + 17 = 19 for the keys, 10 + 2 + 1 = 13 and
    // 16 + 1 + 17 = 34 for the camera. Each comparison adds 0 or 1 to the count.
    warnings += t == "DTMF of 19 bytes dropped: not a key sequence" ||
                t == "FECC of 13 bytes dropped: not a camera command" ||
                t == "FECC of 34 bytes dropped: not a camera command";
  }
  EXPECT_EQ(warnings, 3u);
  // No recorder state inside silent mode.
  c->RecordStateReceived(TQ3XFFmpegControllerState::csRecording);
  EXPECT_TRUE(View->States.empty());
}

TEST_F(GatewayRemoteControllerTest, OutsideSilentModeNothingIsWrittenAndTheRecorderStateReachesTheView) {
  const Ptr<TQ3XGatewayRemoteController> c = NewController(false);
  c->DTMFReceived("5");
  c->FECCReceived("StopAction");
  // Accepted texts are sent on purpose: what keeps the output empty here is the mode, not the
  // check of the text.
  EXPECT_EQ(Writer->Out(), "");
  c->RecordStateReceived(TQ3XFFmpegControllerState::csRecording);
  EXPECT_EQ(View->States, std::vector{TQ3XFFmpegControllerState::csRecording});
}

TEST_F(GatewayRemoteControllerTest, AReportThroughTheFrameworkFromAnotherSiteChangesNothing) {
  const Ptr<TQ3XGatewayRemoteController> c = NewController(true);
  test::TLogCapture log;
  {
    // The remote here is no proxy: no site speaks for it.
    const TQ3XRemoteCallScope scope(static_cast<IQ3XRemotableObject*>(c.get()), MakeCommAddress(63, 4));
    c->DTMFReceived("5");
    c->FECCReceived("StopAction");
    c->MessageReceived("forged");
    c->RecordStateReceived(TQ3XFFmpegControllerState::csInError);
  }
  EXPECT_EQ(Writer->Out(), "");
  EXPECT_TRUE(Toasts->Shown.empty());
  size_t dropped = 0;
  // Keys, camera text and message give one warning each, which makes the three expected below.
  for (const std::string& t : log->Texts()) dropped += t.find("from site 63 dropped") != std::string::npos;
  EXPECT_EQ(dropped, 3u);  // the recorder state is not looked at in silent mode
  // The recorder state matters outside silent mode, so its origin is checked with a second
  // controller made for that mode.
  const Ptr<TQ3XGatewayRemoteController> tile = NewController(false);
  {
    const TQ3XRemoteCallScope scope(static_cast<IQ3XRemotableObject*>(tile.get()), MakeCommAddress(63, 4));
    tile->RecordStateReceived(TQ3XFFmpegControllerState::csInError);
  }
  EXPECT_TRUE(View->States.empty());
}

TEST_F(GatewayRemoteControllerTest, TheMessageToastShowsPlainTextUnderTheGatewayTitle) {
  // The toast's title is a text in the current language, so the language is fixed before it is
  // compared.
  SetLanguage(wlEn);
  const Ptr<TQ3XGatewayRemoteController> c = NewController(false);
  c->MessageReceived("Camera <b>offline</b>\r\nnow");
  // Nothing but control characters: once they are blanked no message remains, and no toast may
  // appear. That is why one toast is expected after two calls.
  c->MessageReceived("\n\t");
  ASSERT_EQ(Toasts->Shown.size(), 1u);
  // Carriage return and line feed turn into a blank each, hence the two blanks before "now". The
  // tags stay visible as typed.
  EXPECT_EQ(Toasts->Shown[0], GetRSText("RS_GATEWAY_MSG") + ": Camera <b>offline</b>  now");
  EXPECT_TRUE(Toasts->Warning);
  EXPECT_TRUE(Toasts->Sound);
}

TEST_F(GatewayRemoteControllerTest, CameraActionsContinueEvery250MsUntilStopped) {
  // Made before the controller, so that its timer runs on the simulated clock from the start.
  test::TSimulatedTime sim;
  const Ptr<TQ3XGatewayRemoteController> c = NewController(false);
  // Advancing the clock makes the timer due; its work then waits in the main thread's queue, so
  // both steps are needed before Calls is looked at.
  auto tick = [&](int64_t AMs) {
    sim->Advance(AMs);
    ProcessMainThreadQueue();
  };
  c->FECCStart("0x80");
  // One millisecond short of the interval: nothing but the start may have been sent.
  tick(249);
  EXPECT_EQ(Remote->Calls, (TStrings{"RegisterCallBack", "SendFECC StartAction 0x80"}));
  tick(1);
  // The clock now stands at 600 ms. Continue texts were due at 250 and 500, and the next at 750 is
  // not reached, so two of them precede the stop.
  tick(350);
  c->FECCStop();
  EXPECT_EQ(Remote->Calls,
            (TStrings{"RegisterCallBack", "SendFECC StartAction 0x80", "SendFECC ContinueAction",
                      "SendFECC ContinueAction", "SendFECC StopAction"}));
  EXPECT_FALSE(c->ContinueActionRunning());
  // A second start while one runs: its start, the stop, and the continue
  // texts go on.
  Remote->Calls.clear();
  c->FECCStart("0xC0");
  c->FECCStart("0x30");
  // The stop belonging to the first movement goes out after the second start, and this order is
  // pinned here.
  EXPECT_EQ(Remote->Calls,
            (TStrings{"SendFECC StartAction 0xC0", "SendFECC StartAction 0x30", "SendFECC StopAction"}));
  // That stop must not end the timer, which now serves the second movement.
  EXPECT_TRUE(c->ContinueActionRunning());
  tick(250);
  EXPECT_EQ(Remote->Calls.back(), "SendFECC ContinueAction");
  c->FECCActivatePreset(1);
  c->FECCStoreAsPreset(2);
  EXPECT_EQ(Remote->Calls.back(), "SendFECC StoreAsPreset 2");
  EXPECT_EQ(Remote->Calls[Remote->Calls.size() - 2], "SendFECC ActivatePreset 1");
  // Finalizing stops the timer and unregisters.
  c->Finalize();
  // A timer left running would go on sending continue texts for a controller that is already
  // finalized.
  EXPECT_FALSE(c->ContinueActionRunning());
  EXPECT_EQ(Remote->Calls.back(), "UnregisterCallBack");
}

// A gateway (site 61, a real gateway remote published as the in-meeting
// content manager does) and a participant (site 62) whose overlay is made
// by the factory from a proxy of it, in a window.
class GatewayRemoteSceneMeeting : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body but not TearDown, which therefore has to cope
    // with members that were not set yet.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    // The texts are loaded from the source tree, so the directory is switched before the strings
    // module is created. It is a static value shared by the whole process; the old one is kept and
    // put back in TearDown.
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    // The toast sink is global too, and is cleared in TearDown so that later tests do not reach
    // this fixture's double.
    SetVisualNotification(Ptr<IQ3XVisualNotification>(Toasts));

    // FSites owns both sites; these are plain pointers that stay in use for the whole test.
    FGateway = &FSites.Add(61);
    FParticipant = &FSites.Add(62);
    FRemote = Make<TQ3XGatewayRemote>(Ptr<IQ3XOutputWriter>(GatewayOut), false);
    Ptr<IQ3XCommFramework> framework(FGateway->Client->framework);
    // Publishing gives the remote an address in the meeting. The participant's proxy below is
    // built from that address, so this must come first.
    FPublished = framework->GetProxyServerFactory()->CreateProxyServer(
        IInterfacePtr(Ptr<IQ3XGatewayRemote>(FRemote)), IQ3XGatewayRemote::IID, TQ3XCommAddress());
    // Lets the remote hear of users who join or leave the gateway's site.
    FGateway->Users->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(FRemote));
    Ptr<IQ3XCommFramework> participant(FParticipant->Client->framework);
    FProxy = As<IQ3XGatewayRemote>(participant->GetProxyClientFactory()->CreateProxyClient(
        IQ3XGatewayRemote::IID, FPublished->GetCommAddress(), mpHigh));
    // Places the participant's output in its context, where the overlay's controller finds it; it
    // is separate from the gateway's, so the tests can tell which side wrote a line.
    FParticipant->Context->AddContextObject(cCtxOutputWriter,
                                            IInterfacePtr(Ptr<IQ3XOutputWriter>(ParticipantOut)));
  }
  void TearDown() override {
    // The scenes go first, while the sites, the proxy and the window they use still exist. The
    // queue is drained after the window is gone, and only then are the proxy and the published
    // remote released.
    for (const Ptr<IQ3XSceneController>& c : Scenes) FinalizeIntf(c);
    Scenes.clear();
    ui::Form::HideAll();
    FForm.reset();
    ProcessMainThreadQueue();
    // Null when SetUp stopped before the sites were added.
    if (FParticipant) FParticipant->Context->RemoveContextObject(cCtxOutputWriter);
    FProxy = nullptr;
    FPublished = nullptr;
    SetVisualNotification(nullptr);
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }

  // Makes the overlay from a list of named models: the proxy to talk to and the tile it sits on.
  // The scene is kept in Scenes, which holds it alive for the raw view pointer that a test uses
  // and finalizes it in TearDown.
  Ptr<IQ3XSceneController> NewOverlay(bool ASilent) {
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("GatewayRemote", IInterfacePtr(FProxy));
    model->AddSceneModel("AudioVideoClientView", IInterfacePtr(Ptr<IQ3XAudioVideoClientView>(Tile)));
    auto factory = Make<TQ3XGatewayRemoteControllerFactory>(FParticipant->Context, ASilent);
    Scenes.push_back(factory->CreateScene(IInterfacePtr(model), nullptr));
    // Registered once the gateway has the callback.
    const int32_t before = static_cast<int32_t>(Scenes.size());
    // Registration crosses the network. Without this wait a report sent right after creation could
    // find no callback at the gateway. Each overlay adds one, so the count must equal the number
    // of scenes.
    EXPECT_TRUE(test::TMediaSites::PumpUntil([&] { return FRemote->CallbackCount() == before; }));
    return Scenes.back();
  }
  // Gives null when the scene's view is of another class; the caller checks that before using it.
  static TQ3XGatewayRemoteView* ViewOf(const Ptr<IQ3XSceneController>& AScene) {
    return dynamic_cast<TQ3XGatewayRemoteView*>(Query<IQ3XFmxSceneView>(AScene->GetSceneView()).get());
  }
  // The overlay 700 wide, as on a large tile.
  void Show(TQ3XGatewayRemoteView* AView) {
    FForm = std::make_unique<ui::Form>();
    // The height keeps the overlay's proportions: 700 x 210 / 410 is about 358.
    FForm->setBounds(60, 60, 700, 358);
    AView->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  // A line has to travel from the window over the network to the gateway's site, so it is awaited
  // while events are pumped, for at most 20 seconds.
  bool GatewayWrote(const std::string& ALine) {
    return drv::PumpUntil([&] { return GatewayOut->Has(ALine); }, 20000);
  }
  // A press held until ADone, then the release, through XTest.
  template <class F>
  bool Hold(const ui::Control& AControl, F ADone) {
    const ui::PointF p = drv::ScreenPoint(AControl);
    qzt_fake_mouse_move(static_cast<int>(p.x), static_cast<int>(p.y));
    // Gives the window time to see the pointer arrive before the button goes down.
    drv::Pump(20);
    qzt_fake_mouse_button(1, 1, static_cast<int>(p.x), static_cast<int>(p.y));
    const bool done = drv::PumpUntil(ADone, 20000);
    // The release is sent even when the condition was not met in time; a button left down would
    // disturb later input.
    qzt_fake_mouse_button(1, 0, static_cast<int>(p.x), static_cast<int>(p.y));
    drv::SettleInput(200);
    return done;
  }

  test::TMediaSites FSites;
  test::TMediaSite* FGateway = nullptr;
  test::TMediaSite* FParticipant = nullptr;
  Ptr<TLinesWriter> GatewayOut = Make<TLinesWriter>();
  Ptr<TLinesWriter> ParticipantOut = Make<TLinesWriter>();
  Ptr<TRecordingToasts> Toasts = Make<TRecordingToasts>();
  Ptr<TGatewayTileView> Tile = Make<TGatewayTileView>();
  Ptr<TQ3XGatewayRemote> FRemote;
  Ptr<IQ3XInterfaceProxyCommServer> FPublished;
  Ptr<IQ3XGatewayRemote> FProxy;
  std::vector<Ptr<IQ3XSceneController>> Scenes;
  std::unique_ptr<ui::Form> FForm;
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
};

TEST_F(GatewayRemoteSceneMeeting, PressesOnTheOverlayBecomeTheGatewaysLines) {
  const Ptr<IQ3XSceneController> overlay = NewOverlay(false);
  EXPECT_EQ(overlay->GetSceneName(), "gatewayRemoteScene");
  TQ3XGatewayRemoteView* view = ViewOf(overlay);
  ASSERT_NE(view, nullptr);
  Show(view);
  // Scaled from 410 x 210; the message text is the width over 35.
  EXPECT_FLOAT_EQ(view->Root->width(), 700);
  // 700 / 35 = 20.
  EXPECT_FLOAT_EQ(view->txtMsg->fontSize(), 20);
  // The scale is 700 / 410, about 1.71, so a key 40 wide becomes about 68.3 and an arrow 100 wide
  // about 170.7.
  EXPECT_NEAR(view->btnDTMF[5]->width(), 40 * 700.f / 410, 0.01);
  EXPECT_NEAR(view->btnFeccUp->width(), 100 * 700.f / 410, 0.01);
  EXPECT_TRUE(drv::SaveShot(*FForm, "gateway_remote_overlay"));

  drv::Click(*view->btnDTMF[5]);
  ASSERT_TRUE(GatewayWrote("dtmf 5")) << GatewayOut->Out();

  // The left arrow held for about 600 ms: the start, continue texts, the
  // stop.
  ASSERT_TRUE(Hold(*view->btnFeccLeft, [&] {
    // The button is held until the gateway has written two continue texts, not for a fixed time,
    // so a slow machine merely holds it longer.
    size_t continues = 0;
    for (const std::string& l : GatewayOut->Lines()) continues += l == "fecc ContinueAction";
    return continues >= 2;
  })) << GatewayOut->Out();
  // The stop follows the release and arrives later than Hold returns, so it is awaited before the
  // lines are examined.
  ASSERT_TRUE(GatewayWrote("fecc StopAction")) << GatewayOut->Out();
  {
    const TStrings lines = GatewayOut->Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "fecc StartAction 0x80");
    EXPECT_EQ(lines.back(), "fecc StopAction");
    // Everything between the start at index 1 and the stop at the end must be a continue text;
    // their number depends on how long the button was really down.
    for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "fecc ContinueAction");
  }

  // "x" held until the choosing text shows, then "7": the preset stored.
  ASSERT_TRUE(Hold(*view->btnFECCPresetX, [&] { return view->txtMsg->text() == "Choose a preset number"; }));
  // While a preset number is being chosen the arrows are locked and the digits stay usable, for
  // they now name the preset.
  EXPECT_FALSE(view->btnFeccLeft->enabled());
  EXPECT_TRUE(view->btnDTMF[7]->enabled());
  EXPECT_TRUE(drv::SaveShot(*FForm, "gateway_remote_choosing"));
  drv::Click(*view->btnDTMF[7]);
  ASSERT_TRUE(GatewayWrote("fecc StoreAsPreset 7")) << GatewayOut->Out();
  EXPECT_EQ(view->txtMsg->text(), "Preset number 7 stored");
  EXPECT_TRUE(view->btnFeccLeft->enabled());
  // The digit was used up as the preset's number and must not go out as a key as well. The
  // StoreAsPreset line has already arrived, so a key sent before it would be visible.
  EXPECT_FALSE(GatewayOut->Has("dtmf 7"));

  // A short press on the first preset activates it.
  drv::Click(*view->btnFECCPreset0);
  ASSERT_TRUE(GatewayWrote("fecc ActivatePreset 0")) << GatewayOut->Out();
  EXPECT_EQ(view->txtMsg->text(), "Preset number 0 activated");
  EXPECT_TRUE(drv::SaveShot(*FForm, "gateway_remote_preset_activated"));

  // The gateway's message, as its driving program reports it, comes back as
  // a toast of plain text.
  FRemote->MessageReceived("Camera <b>offline</b>\nnow");
  ASSERT_TRUE(drv::PumpUntil([&] { return !Toasts->Shown.empty(); }, 20000));
  // The title comes from the English texts selected in SetUp, and the line feed has become a
  // single blank.
  EXPECT_EQ(Toasts->Shown, TStrings{"Gateway error message: Camera <b>offline</b> now"});
  // The recorder state reaches the tile on the main thread.
  FRemote->RecordStateReceived(TQ3XFFmpegControllerState::csRecording);
  // Waits for two states and compares the last, so a state that reached the tile before this
  // report does not matter.
  ASSERT_TRUE(drv::PumpUntil([&] { return Tile->States.size() >= 2; }, 20000));
  EXPECT_EQ(Tile->States.back(), TQ3XFFmpegControllerState::csRecording);
  drv::Click(*view->btnHide);
  // The hiding is local to the participant and is complete when the click returns, so no wait is
  // needed.
  EXPECT_EQ(Tile->Hidden, 1);
  // Nothing on this participant's own output outside silent mode.
  EXPECT_EQ(ParticipantOut->Out(), "");
}

TEST_F(GatewayRemoteSceneMeeting, ASilentParticipantWritesNoLineForHostileReports) {
  // The return value can be ignored because the fixture keeps the scene.
  NewOverlay(true);
  FRemote->DTMFReceived("1\npresentation_stop");
  FRemote->FECCReceived("StopAction\r\nx");
  // The valid reports are sent after the refused ones, so their arrival suggests that the earlier
  // texts have been dealt with too.
  FRemote->DTMFReceived("5");
  FRemote->FECCReceived("StopAction");
  ASSERT_TRUE(drv::PumpUntil([&] { return ParticipantOut->Lines().size() >= 2; }, 20000))
      << ParticipantOut->Out();
  // Leaves a moment for a line that should not come, so that the exact comparison below can catch
  // it.
  drv::Pump(50);
  EXPECT_EQ(ParticipantOut->Out(), "dtmf 5\nfecc StopAction\n");
}

}  // namespace
}  // namespace q3x::gateway_remote_scene_test
