// The viewer's tile made by its factory over the loopback meeting: a real
// sharer's client stack shares the desktop, the viewer's client stack
// shows it in the tile with real encrypted media, control is handed over
// and taken back by the sharer's service, and a key modifier changed on the
// viewer's side only shows the encrypted placeholder.
// Then remote control with the sharer's desktop on an X display of its own:
// the viewer's XTest input over the tile lands in a recorder window there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSender.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSenderService.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverFMXSceneViewImpl.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverSceneControllerImpl.h"
#include "Comm/Q3XCommServiceRegistryChangeAware.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XSharingServiceWatch.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"

// Xlib after every other header: its macros stay in this file, which
// stands outside the unity batches.
#include "Support/Q3XXRecorderWindow.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace q3x::sharing_receiver_meeting_test {
namespace {

using test::TMediaSite;
using test::TMediaSites;

using TViewerShareWatch = test::TSharingServiceWatch;

class TMeetingColours final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t) override { return "$FF808080"; }
};

class TQuietSenderView final : public TInterfacedObject, public IQ3XApplicationSharingSenderSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XFmxSceneView, IQ3XApplicationSharingSenderSceneView)
  ui::Rectangle* GetFmxScene() override { return nullptr; }
  void UpdateAttendeesList(const TQ3XStrStrMap&) override {}
  void ReduceMainFormSize(bool) override {}
  void SetIndicator(const Ptr<IQ3XSharedAppIndicator>&) override {}
  void SetPreviewRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void DisableRenderControl() override {}
};

class TPodiumStage final : public TQ3XWeakInterfacedObject, public IQ3XBrivelStageController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XBrivelStageController)
  Ptr<IQ3XSceneController> PushScene(const std::string&, const IInterfacePtr&, bool) override {
    return nullptr;
  }
  void RemoveScene(const Ptr<IQ3XSceneController>&) override {}
  Ptr<IQ3XSceneController> GetSceneByIndex(int32_t) override { return nullptr; }
  int32_t Count() override { return 0; }
  void SetAspectInfos(const Ptr<IQ3XSceneController>&, float, float) override {}
  void SetImportance(const Ptr<IQ3XSceneController>&, float) override {}
  void SetPodium(const Ptr<IQ3XSceneController>&, bool A) override {
    Podium = A;
    ++Toggles;
  }
  void CarouselNext() override {}
  bool IsOnPodium(const Ptr<IQ3XSceneController>&) override { return Podium; }
  void RemoveAllPodium() override {}
  void SetIsToolbar(const Ptr<IQ3XSceneController>&, bool) override {}
  void FlushAllScenes() override {}
  void Showing() override {}
  void Hidden() override {}
  void UpdateBrivelViews() override {}
  void TagScene(const Ptr<IQ3XSceneController>&, const std::string&) override {}
  void RemoveTagFromScene(const Ptr<IQ3XSceneController>&, const std::string&) override {}
  void AddView(const Ptr<IQ3XBrivelStageView>&) override {}
  void Remove(const Ptr<IQ3XBrivelStageView>&) override {}
  Ptr<IQ3XBrivelStageViewList> GetViewList(TQ3XBrivelKindOfView) override { return nullptr; }
  void EnableAnimation(bool) override {}
  void SwitchViewsLocations(int32_t, int32_t) override {}
  void ShowStageButtons(const Ptr<IQ3XSceneController>&) override {}
  void HideStageButtons(const Ptr<IQ3XSceneController>&) override {}
  void SetGroupID(const Ptr<IQ3XSceneController>&, int32_t) override {}
  bool Podium = false;
  int Toggles = 0;
};

Ptr<IQ3XCommFramework> FrameworkOf(TMediaSite& ASite) {
  return Ptr<IQ3XCommFramework>(ASite.Client->framework);
}

class SharingReceiverMeeting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    ASSERT_TRUE(Texts.Loaded);
    ViewerDisplay = getenv("DISPLAY");
    if (SharerDisplayOfItsOwn) {
      // The sharer's screen, input and capture on a display of their own
      // (the native helpers follow DISPLAY once closed); the tile stays on
      // GTK's.
      SharerDesktop = std::make_unique<test::TXSession>();
      ASSERT_TRUE(SharerDesktop->Ready()) << "Xvfb or openbox did not start";
      SharerDisplay = getenv("DISPLAY");
    }
    qzt_close_display();
    S = &Sites.Add(1);
    V = &Sites.Add(2);
    ASSERT_TRUE(V->FetchKeyOf(*S));
    ASSERT_TRUE(S->FetchKeyOf(*V));
    FrameworkOf(*V)->GetCommServiceRegistry()->RegisterChangeListener(
        Ptr<IQ3XCommServiceRegistryChangeAware>(Watch));
    if (!SharerDisplayOfItsOwn) {
      Pattern.push_back(PatternWindow("left", 0xFF0000, 0));
      Pattern.push_back(PatternWindow("right", 0x00FF00, 960));
    }
    // The sharer: the whole screen, with remote control.
    S->Context->AddContextObject(cCtxSharingData, IInterfacePtr(Share));
    S->Context->AddContextObject(cCtxInputPerformer, IInterfacePtr(Performer));
    InputReceiver = S->Engine->CreateFilter("MfInputReceiver", test::Bag({{"Format", "MouseAndKeyboard"}}));
    As<IQ3XInputReceiverMediaFilter>(InputReceiver)->SetPerformer(Performer);
    Service = Make<TQ3XApplicationSharingSenderService>(
        S->Engine, InputReceiver, Control, Ptr<IQ3XApplicationSharingSenderSceneView>(SenderView),
        Ptr<IQ3XConnectedUserList>(S->Users), "Screen");
    Service->UserConnected(1, "Sam", true);
    Service->UserConnected(2, "Ann", false);
    Sender = Make<TQ3XApplicationSharingSender>(
        test::Bag({{"MaxBitrateKb", 0}, {"MaxFPS", 5}, {"MaxPixels", 307200}}), S->Engine,
        FrameworkOf(*S)->GetCommServiceRegistry(), As<IQ3XBandwidthManager>(S->QoSManager),
        FrameworkOf(*S)->GetProxyServerFactory(), Ptr<IQ3XApplicationSharingSenderSceneView>(SenderView),
        S->Bus);
    Sender->StartCapture(Share, Ptr<IQ3XApplicationSharingSenderService>(Service));
    // What the viewer's factory reads of its context.
    V->Context->AddContextObject(cCtxCommFrameWork, IInterfacePtr(FrameworkOf(*V)));
    V->Context->AddContextObject(cCtxBubbleGroupColors,
                                 IInterfacePtr(MakeAs<IQ3XBubbleGroupColors, TMeetingColours>()));
  }
  void TearDown() override {
    if (Scene) FinalizeIntf(Scene);
    Scene = nullptr;
    TMediaSites::PumpUntil([] { return false; }, 100);
    if (Sender) FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(Sender));
    if (Service) FinalizeIntf(Ptr<IQ3XApplicationSharingSenderService>(Service));
    FrameworkOf(*V)->GetCommServiceRegistry()->UnregisterChangeListener(
        Ptr<IQ3XCommServiceRegistryChangeAware>(Watch));
    V->Context->RemoveContextObject(cCtxCommFrameWork);
    V->Context->RemoveContextObject(cCtxBubbleGroupColors);
    TMediaSites::PumpUntil([] { return false; }, 100);
    for (TQztWindow w : Pattern) test::GtkSession().Session.DestroyWindow(w);
    qzt_close_display();
    SharerDesktop.reset();
  }
  // A half of the sharer's pattern: a desktop window of AColour, 960 × 1080
  // at AX, 0. The window manager places a new window where it likes (beside
  // the windows already there): then where the pattern wants it.
  static TQztWindow PatternWindow(const char* ATitle, unsigned long AColour, int AX) {
    const TQztWindow w = test::GtkSession().Session.CreateWindow(ATitle, AColour, AX, 0, 960, 1080,
                                                                 "_NET_WM_WINDOW_TYPE_DESKTOP");
    test::drv::PumpUntil([&] { return test::GtkSession().Session.IsMapped(w); });
    qzt_move_resize_window(w, AX, 0, 960, 1080);
    return w;
  }
  // The tile as the content manager pushes it on the viewer's stage.
  TQ3XSharingReceiverFMXSceneView* Open() {
    if (!TMediaSites::PumpUntil([&] { return Watch->Address() != 0; })) return nullptr;
    auto props = test::Bag({{cSharingSenderMediaFilterAddress,
                             Watch->Properties()->GetParam(RawByteString(cSharingSenderMediaFilterAddress))},
                            {cSharingCommAddress, TQ3XVariant(Watch->Address())},
                            {"SendToVideobus", TQ3XVariant(std::string())}});
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("BrivelStageController", IInterfacePtr(Ptr<IQ3XBrivelStageController>(Stage)));
    model->AddSceneModel("Properties", IInterfacePtr(props));
    model->AddSceneModel("BrivelElementID", IInterfacePtr(MakeAs<IQ3XString, TQ3XString>("tile-1")));
    Scene = Make<TQ3XSharingReceiverSceneFactory>(V->Context)
                ->CreateScene(IInterfacePtr(model), Ptr<IQ3XStageController>(StageController));
    auto* view =
        dynamic_cast<TQ3XSharingReceiverFMXSceneView*>(Query<IQ3XFmxSceneView>(Scene->GetSceneView()).get());
    if (!view) return nullptr;
    view->GetFmxScene()->setParent(Window.Parent);
    view->GetFmxScene()->setAlign(ui::Align::Client);
    EXPECT_TRUE(Window.Show());
    return view;
  }

  // Changes the shade of the sharer's left half until ADone holds: the
  // share sends only pictures that changed.
  bool WhilePicturesCome(const std::function<bool()>& ADone) {
    int shade = 0;
    return test::drv::PumpUntil(
        [&] {
          if (ADone()) return true;
          if (!Pattern.empty()) test::GtkSession().Session.DestroyWindow(Pattern.front());
          if (Pattern.empty()) Pattern.push_back(0);
          Pattern.front() = PatternWindow("left", ++shade % 2 ? 0xF00000 : 0xFF0000, 0);
          test::drv::PumpUntil([] { return false; }, 150);
          return ADone();
        },
        30000);
  }

  bool SharerDisplayOfItsOwn = false;
  std::unique_ptr<test::TXSession> SharerDesktop;
  std::string ViewerDisplay, SharerDisplay;
  test::RendererWindow Window;
  test::TEnglishTextsAndToasts Texts;
  TMediaSites Sites;
  TMediaSite* S = nullptr;
  TMediaSite* V = nullptr;
  Ptr<TViewerShareWatch> Watch = Make<TViewerShareWatch>();
  Ptr<IQ3XSharingInfos> Share = [] {
    auto i = MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(stDesktop, "Screen", "0", "", nullptr, false);
    i->SetStyle(ssDocument);
    return i;
  }();
  Ptr<IQ3XInputControl> Control = TQ3XInputControlFactory().CreateInputControl();
  Ptr<IQ3XInputPerformer> Performer = TQ3XInputPerformerFactory().CreateInputPerformer(Control);
  IQ3XMediaFilterPtr InputReceiver;
  Ptr<TQuietSenderView> SenderView = Make<TQuietSenderView>();
  Ptr<TQ3XApplicationSharingSenderService> Service;
  Ptr<TQ3XApplicationSharingSender> Sender;
  Ptr<TPodiumStage> Stage = Make<TPodiumStage>();
  Ptr<test::TTestStageController> StageController = Make<test::TTestStageController>();
  Ptr<IQ3XSceneController> Scene;
  std::vector<TQztWindow> Pattern;
};

TEST_F(SharingReceiverMeeting, TheTileShowsTheShareWhoControlsAndTheEncryptionState) {
  TQ3XSharingReceiverFMXSceneView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Scene->GetSceneName(), "sharingReceiverScene");
  // The sharer names its share, the picture comes and is painted.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return view->SharingNameLabel->text() == "Sam - Screen"; }));
  // The sharer's screen: red on the left half, green on the right. The
  // comparer passes only changes: the left half changes its shade of red
  // meanwhile, so that pictures keep coming once the tile shows.
  ui::Bitmap shot;
  int shade = 0;
  const bool shown = test::drv::PumpUntil(
      [&] {
        if (!Pattern.empty()) test::GtkSession().Session.DestroyWindow(Pattern.front());
        if (Pattern.empty()) Pattern.push_back(0);
        Pattern.front() = PatternWindow("left", ++shade % 2 ? 0xF00000 : 0xFF0000, 0);
        test::drv::PumpUntil([] { return false; }, 150);
        if (view->PictureRect().Right <= view->PictureRect().Left) return false;
        shot = Window.Shot("sharing_receiver_meeting_picture");
        bool red = false, green = false;
        for (int x = 0; x < 640; ++x) {
          red = red || test::NearColor(shot.pixel(x, 300), 0xFFFF0000);
          green = green || test::NearColor(shot.pixel(x, 300), 0xFF00FF00);
        }
        return red && green;
      },
      30000);
  EXPECT_TRUE(shown) << "painted in " << view->PictureRect().Left << "," << view->PictureRect().Top << " "
                     << view->PictureRect().Right << "," << view->PictureRect().Bottom;

  // Not in control: a click moves the podium.
  view->ViewerClick();
  EXPECT_EQ(Stage->Toggles, 1);
  // Control handed to this viewer: its name shows, the podium stays.
  Service->ShareControlWith(RawByteString("2"));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return view->ControllingUserNameLabel->text() == "Ann"; }));
  EXPECT_TRUE(view->ControlLayout->visible());
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    view->ViewerClick();
    return Stage->Toggles == 1;
  }));
  Window.Shot("sharing_receiver_meeting_in_control");
  // Taken back: no name, clicks move the podium again.
  Service->ShareControlWith(RawByteString(""));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return !view->ControlLayout->visible(); }));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    view->ViewerClick();
    return Stage->Toggles > 1;
  }));

  // The viewer alone changes its key modifier: the placeholder shows; the
  // same modifier on the sharer hides it again.
  EXPECT_FALSE(view->EncryptedLayout->visible());
  V->KeysProvider->AlterKeys(TQ3XSecureString("other"));
  ASSERT_TRUE(WhilePicturesCome([&] { return view->EncryptedLayout->visible(); }));
  Window.Shot("sharing_receiver_meeting_encrypted");
  S->KeysProvider->AlterKeys(TQ3XSecureString("other"));
  ASSERT_TRUE(WhilePicturesCome([&] { return !view->EncryptedLayout->visible(); }));
}

using TRecorded = std::vector<test::TXRecorderWindow::TInput>;

// The sharer's performer, noting the kind of each event it was handed
// ("M" a move, "B" a button, "W" a wheel, "K" a key) before it performs it.
class TNotingPerformer final : public TInterfacedObject, public IQ3XInputPerformer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputPerformer)
  explicit TNotingPerformer(Ptr<IQ3XInputPerformer> AInner) : FInner(std::move(AInner)) {}
  bool Receive(const Ptr<IQ3XMediaSample>& ASample) override {
    const auto bag = TQ3XInputMediaFilterUtil().ConvertMediaSampleToProperties(ASample);
    const std::string type = bag->GetParam(RawByteString(cInputTypeParam)).ToRawByteString().str();
    const char kind = type == "K"                                                 ? 'K'
                      : bag->ContainsParam(RawByteString(cInputMouseButtonParam)) ? 'B'
                      : bag->ContainsParam(RawByteString(cInputMouseWheelParam))  ? 'W'
                                                                                  : 'M';
    {
      std::lock_guard g(FLock);
      FKinds += kind;
    }
    return FInner->Receive(ASample);
  }
  void UpdateSharedAreaData(int32_t AWidth, int32_t AHeight, int32_t AX, int32_t AY) override {
    FInner->UpdateSharedAreaData(AWidth, AHeight, AX, AY);
  }
  void SetWindowHandle(int32_t AWindowHandle) override { FInner->SetWindowHandle(AWindowHandle); }
  // The kinds handed over since the last call.
  std::string TakeKinds() {
    std::lock_guard g(FLock);
    return std::exchange(FKinds, std::string());
  }

 private:
  Ptr<IQ3XInputPerformer> FInner;
  std::mutex FLock;
  std::string FKinds;
};

// Remote control as the two people meet it: the sharer's desktop is an X
// display of its own with openbox (another computer), where a recorder
// window has the focus; the viewer's mouse and keyboard are XTest input over
// the tile on the tests' display; the sharer's real performer injects
// what arrives.
class SharingReceiverRemoteControl : public SharingReceiverMeeting {
 protected:
  SharingReceiverRemoteControl() { SharerDisplayOfItsOwn = true; }
  void SetUp() override {
    SharingReceiverMeeting::SetUp();
    if (HasFatalFailure()) return;
    ViewerX = XOpenDisplay(ViewerDisplay.c_str());
    ASSERT_NE(ViewerX, nullptr);
    Recorder = std::make_unique<test::TXRecorderWindow>(SharerDisplay, 240, 135, 1440, 810);
    ASSERT_TRUE(Recorder->Ready());
    Recorder->Place(RecorderX, RecorderY, RecorderWidth, RecorderHeight);
    Recorder->Focus();
    As<IQ3XInputReceiverMediaFilter>(InputReceiver)->SetPerformer(Ptr<IQ3XInputPerformer>(Noting));
  }
  void TearDown() override {
    Recorder.reset();
    if (ViewerX) XCloseDisplay(ViewerX);
    ViewerX = nullptr;
    SharingReceiverMeeting::TearDown();
  }

  // The tile's point (in the viewer's pixels) that the sharer's performer
  // puts at AX, AY of the sharer's screen (1920 × 1080).
  ui::PointF TilePointFor(TQ3XSharingReceiverFMXSceneView& AView, int AX, int AY) {
    const TRectF r = AView.PictureRect();
    return {r.Left + (float(AX) + 0.5f) * (r.Right - r.Left) / 1920.0f,
            r.Top + (float(AY) + 0.5f) * (r.Bottom - r.Top) / 1080.0f};
  }
  // The viewer moves its pointer there (XTest on its display).
  void PointerTo(TQ3XSharingReceiverFMXSceneView& AView, ui::PointF ALocal) {
    const ui::PointF p = AView.Viewer->localToScreen(ALocal);
    XTestFakeMotionEvent(ViewerX, -1, int(p.x), int(p.y), CurrentTime);
    XFlush(ViewerX);
  }
  void ViewerButton(unsigned AButton) {
    XTestFakeButtonEvent(ViewerX, AButton, True, CurrentTime);
    XTestFakeButtonEvent(ViewerX, AButton, False, CurrentTime);
    XFlush(ViewerX);
  }
  void ViewerKey(KeySym AKey, bool AShift = false) {
    const KeyCode shift = XKeysymToKeycode(ViewerX, XK_Shift_L), key = XKeysymToKeycode(ViewerX, AKey);
    if (AShift) XTestFakeKeyEvent(ViewerX, shift, True, CurrentTime);
    XTestFakeKeyEvent(ViewerX, key, True, CurrentTime);
    XTestFakeKeyEvent(ViewerX, key, False, CurrentTime);
    if (AShift) XTestFakeKeyEvent(ViewerX, shift, False, CurrentTime);
    XFlush(ViewerX);
  }
  // What reached the recorder, gathered until ADone holds of all of it.
  bool RecordedUntil(const std::function<bool(const TRecorded&)>& ADone, int ATimeoutMs = 10000) {
    return test::drv::PumpUntil(
        [&] {
          for (const auto& in : Recorder->Take()) Recorded.push_back(in);
          return ADone(Recorded);
        },
        ATimeoutMs);
  }
  // Whether a pointer event landed within the tile's pixel of AX, AY: one
  // pixel of the tile covers 1920 / its width pixels of the sharer's.
  static bool Near(const test::TXRecorderWindow::TInput& AIn, int AX, int AY, int AReach) {
    return std::abs(AIn.RootX - AX) <= AReach && std::abs(AIn.RootY - AY) <= AReach;
  }
  int Reach(TQ3XSharingReceiverFMXSceneView& AView) {
    const TRectF r = AView.PictureRect();
    return int(1920.0f / (r.Right - r.Left)) + 1;
  }
  // The viewer moves over the tile to where the sharer's pointer goes to
  // AX, AY, a pixel to and fro, until a move arrives there; the time it
  // arrived (none after ATimeoutMs). Held events are refused, not queued,
  // and the first events of a viewer just given control may come before the
  // sharer's end is ready for them.
  std::optional<std::chrono::steady_clock::time_point> ArriveAt(TQ3XSharingReceiverFMXSceneView& AView,
                                                                int AX, int AY, int ATimeoutMs = 10000) {
    const int reach = Reach(AView);
    Recorded.clear();
    int step = 0;
    std::optional<std::chrono::steady_clock::time_point> arrived;
    RecordedUntil(
        [&](const TRecorded& r) {
          for (const auto& in : r)
            if (in.Type == MotionNotify && Near(in, AX, AY, reach)) {
              arrived = std::chrono::steady_clock::now();
              return true;
            }
          const ui::PointF p = TilePointFor(AView, AX, AY);
          PointerTo(AView, {p.x + float(step++ % 2), p.y});
          test::drv::PumpUntil([] { return false; }, 50);
          return false;
        },
        ATimeoutMs);
    Recorded.clear();
    return arrived;
  }
  // Opens the tile, waits for the picture and hands control to the viewer.
  TQ3XSharingReceiverFMXSceneView* OpenInControl() {
    // The viewer's pointer starts away from the tile: a move to where it
    // already is would make no event.
    XTestFakeMotionEvent(ViewerX, -1, 1900, 1060, CurrentTime);
    XSync(ViewerX, False);
    TQ3XSharingReceiverFMXSceneView* view = Open();
    if (!view) {
      ADD_FAILURE() << "no tile";
      return nullptr;
    }
    // The share sends only pictures that changed: the recorder changes its
    // shade until the tile paints one.
    int shade = 0;
    if (!test::drv::PumpUntil(
            [&] {
              Recorder->Fill(++shade % 2 ? 0xFFFFFF : 0xF0F0F0);
              test::drv::PumpUntil([] { return false; }, 150);
              return view->PictureRect().Right > view->PictureRect().Left;
            },
            30000)) {
      ADD_FAILURE() << "no picture painted";
      return nullptr;
    }
    Recorder->Fill(0xFFFFFF);
    Service->ShareControlWith(RawByteString("2"));
    if (!test::drv::PumpUntil([&] { return view->ControllingUserNameLabel->text() == "Ann"; })) {
      ADD_FAILURE() << "control not shown";
      return nullptr;
    }
    return view;
  }

  Display* ViewerX = nullptr;
  Ptr<TNotingPerformer> Noting = Make<TNotingPerformer>(Performer);
  std::unique_ptr<test::TXRecorderWindow> Recorder;
  int RecorderX = 0, RecorderY = 0, RecorderWidth = 0, RecorderHeight = 0;
  std::vector<test::TXRecorderWindow::TInput> Recorded;
};

TEST_F(SharingReceiverRemoteControl, MovesClicksWheelAndTypingOverTheTileLandInTheSharersWindowAtTheirPlace) {
  TQ3XSharingReceiverFMXSceneView* view = OpenInControl();
  ASSERT_NE(view, nullptr);
  const int reach = Reach(*view);
  // Places inside the recorder window, on the sharer's screen.
  const int ax = RecorderX + RecorderWidth / 4, ay = RecorderY + RecorderHeight / 3;
  const int bx = RecorderX + RecorderWidth * 2 / 3, by = RecorderY + RecorderHeight * 3 / 4;

  // A move: the sharer's pointer goes to the mapped place.
  ASSERT_TRUE(ArriveAt(*view, ax, ay));

  // Left and right clicks and a wheel notch at another place.
  PointerTo(*view, TilePointFor(*view, bx, by));
  ViewerButton(1);
  ViewerButton(3);
  ViewerButton(4);
  Recorded.clear();
  ASSERT_TRUE(RecordedUntil([](const TRecorded& r) {
    return test::TXRecorderWindow::Buttons(r) == "B1 b1 B3 b3 B4 b4";
  })) << test::TXRecorderWindow::Buttons(Recorded);
  for (const auto& in : Recorded)
    if (in.Type == ButtonPress || in.Type == ButtonRelease)
      EXPECT_TRUE(Near(in, bx, by, reach)) << in.Button << " at " << in.RootX << "," << in.RootY;
  Window.Shot("sharing_receiver_remote_control_clicked");

  // Typing "Hello" and Return into the tile types it on the sharer's.
  Recorded.clear();
  ViewerKey(XK_h, true);
  for (KeySym k : {XK_e, XK_l, XK_l, XK_o, XK_Return}) ViewerKey(k);
  EXPECT_TRUE(RecordedUntil([](const TRecorded& r) { return test::TXRecorderWindow::Typed(r) == "Hello\r"; }))
      << test::TXRecorderWindow::Typed(Recorded);

  // A wheel with the pointer over the tile but outside the picture (the
  // band above it) sends nothing: a click back on the picture is the
  // first thing that arrives.
  const TRectF picture = view->PictureRect();
  ASSERT_GT(picture.Top, 4.0f) << "no band above the picture";
  PointerTo(*view, {(picture.Left + picture.Right) / 2, picture.Top / 2});
  Noting->TakeKinds();
  ViewerButton(4);
  ViewerButton(5);
  PointerTo(*view, TilePointFor(*view, ax, ay));
  ViewerButton(1);
  Recorded.clear();
  ASSERT_TRUE(RecordedUntil([](const TRecorded& r) { return test::TXRecorderWindow::Buttons(r) == "B1 b1"; }))
      << test::TXRecorderWindow::Buttons(Recorded);
  EXPECT_EQ(Noting->TakeKinds().find('W'), std::string::npos) << "a wheel was sent";

  // Control taken back: the viewer's click moves the podium and nothing
  // goes to the sharer. Handed over again, the viewer's moves arrive, and
  // before them the sharer was handed no click.
  Service->ShareControlWith(RawByteString(""));
  ASSERT_TRUE(test::drv::PumpUntil([&] { return !view->ControlLayout->visible(); }));
  const int toggles = Stage->Toggles;
  Noting->TakeKinds();
  PointerTo(*view, TilePointFor(*view, bx, by));
  ViewerButton(1);
  ASSERT_TRUE(test::drv::PumpUntil([&] { return Stage->Toggles > toggles; }));
  Service->ShareControlWith(RawByteString("2"));
  ASSERT_TRUE(test::drv::PumpUntil([&] { return view->ControlLayout->visible(); }));
  ASSERT_TRUE(ArriveAt(*view, ax, ay));
  const std::string kinds = Noting->TakeKinds();
  EXPECT_EQ(kinds.find_first_not_of('M'), std::string::npos) << kinds;
  // And the next click lands where it was made.
  ViewerButton(1);
  Recorded.clear();
  EXPECT_TRUE(RecordedUntil([](const TRecorded& r) { return test::TXRecorderWindow::Buttons(r) == "B1 b1"; }))
      << test::TXRecorderWindow::Buttons(Recorded);
  for (const auto& in : Recorded)
    if (in.Type == ButtonPress) EXPECT_TRUE(Near(in, ax, ay, reach)) << in.RootX << "," << in.RootY;
}

// The sharer's own input on its display holds the viewer's for 2 s.
TEST_F(SharingReceiverRemoteControl, TheSharersOwnInputHoldsTheViewersFor2Seconds) {
  TQ3XSharingReceiverFMXSceneView* view = OpenInControl();
  ASSERT_NE(view, nullptr);
  const int ax = RecorderX + RecorderWidth / 4, ay = RecorderY + RecorderHeight / 3;
  const int bx = RecorderX + RecorderWidth / 2, by = RecorderY + RecorderHeight / 2;
  ASSERT_TRUE(ArriveAt(*view, ax, ay));
  // The sharer's input closer to a performed event than its reads of the
  // last input time tell apart counts as that event's own (100 ms): the
  // sharer moves once the viewer's events have been still for 150 ms.
  auto last = std::chrono::steady_clock::now();
  test::drv::PumpUntil(
      [&] {
        if (!Recorder->Take().empty()) last = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - last > std::chrono::milliseconds(150);
      },
      10000);
  // The sharer moves its mouse 40 px.
  Display* sharer = Recorder->XDisplay();
  ::Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(sharer, DefaultRootWindow(sharer), &root, &child, &x, &y, &wx, &wy, &mask);
  XTestFakeRelativeMotionEvent(sharer, 40, 0, CurrentTime);
  XSync(sharer, False);
  const auto local = std::chrono::steady_clock::now();
  ASSERT_TRUE(RecordedUntil([&](const TRecorded& r) {
    return !r.empty() && r.back().Type == MotionNotify && r.back().RootX == x + 40 && r.back().RootY == y;
  }));
  // The viewer keeps moving until a move arrives.
  Recorded.clear();
  const auto arrived = ArriveAt(*view, bx, by, 15000);
  ASSERT_TRUE(arrived);
  EXPECT_GE(*arrived - local, std::chrono::milliseconds(1950));
  // Then clicks go again.
  PointerTo(*view, TilePointFor(*view, bx, by));
  ViewerButton(1);
  Recorded.clear();
  EXPECT_TRUE(RecordedUntil([](const TRecorded& r) { return test::TXRecorderWindow::Buttons(r) == "B1 b1"; }))
      << test::TXRecorderWindow::Buttons(Recorded);
}

}  // namespace
}  // namespace q3x::sharing_receiver_meeting_test
