// The sharer's end of remote control: the input control's arbitration over a
// fake clock and fake desktop; the listener's bags; and, under Xvfb with
// openbox, the performer injecting through XTest into a real window that
// records what arrives, the local user taking control back with a second
// XTest client, and the window checks of an application share.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

// Xlib after every other header: its macros stay in this file, which
// stands outside the unity batches.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace q3x::remote_input_test {

// The desktop as the input control sees it.
class TFakeDesktop : public TInterfacedObject, public IQ3XSystemInputUtil, public IQ3XSystemTimeUtil {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSystemInputUtil, IQ3XSystemTimeUtil)
  uint32_t GetLastInputTime() override {
    ++InputTimeReads;
    return LastInput;
  }
  bool GetMousePos(int32_t& AX, int32_t& AY) override {
    AX = X;
    AY = Y;
    return true;
  }
  bool MouseMove(int32_t, int32_t) override { return true; }
  bool MouseInput(ui::MouseButton, bool) override { return true; }
  bool MouseWheel(int32_t) override { return true; }
  bool KeyboardInput(uint16_t, char16_t, ui::ShiftState, bool) override { return true; }
  void ReleaseHeldKeys() override { ++Releases; }
  uint32_t GetTickCount() override { return Now; }

  uint32_t Now = 0, LastInput = 1;
  int32_t X = 0, Y = 0;
  int Releases = 0;
  int InputTimeReads = 0;
};

TEST(InputControl, TheLocalUserKeepsControlFor2000MsAfterInputThatIsNotTheRemoteEventsOwn) {
  const uint32_t base = 1000000;
  const struct {
    const char* Name;
    bool Enabled;
    bool RemoteEventDone;      // a remote event was performed at `base`, pointer at (100, 100)
    uint32_t LocalInputAfter;  // ms after base of the last input (0: none since)
    int32_t Dx, Dy;            // the pointer's move since the remote event
    uint32_t ReadAfterInput;   // ms after that input when the control is asked
    bool Taken;
  } cases[] = {
      {"disabled", false, true, 0, 0, 0, 0, true},
      {"disabled, nothing yet", false, false, 0, 0, 0, 0, true},
      {"no remote event yet", true, false, 500, 40, 40, 10, false},
      {"no input since the remote event", true, true, 0, 0, 0, 10, false},
      {"the event's own input read 4 ms later", true, true, 4, 0, 0, 10, false},
      {"typing 101 ms after the event", true, true, 101, 0, 0, 10, true},
      {"typing, 1999 ms", true, true, 300, 0, 0, 1999, true},
      {"typing, 2000 ms", true, true, 300, 0, 0, 2000, false},
      {"drift of 1 px", true, true, 300, 1, 1, 10, false},
      {"drift of -1 px", true, true, 300, -1, 0, 10, false},
      {"2 px on x", true, true, 300, 2, 0, 10, true},
      {"2 px on y", true, true, 300, 0, -2, 10, true},
      {"moved, 2000 ms", true, true, 300, 50, 50, 2000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto desktop = Make<TFakeDesktop>();
    TQ3XInputControl control{Ptr<IQ3XSystemTimeUtil>(desktop), Ptr<IQ3XSystemInputUtil>(desktop)};
    control.SetRemoteControlEnabled(c.Enabled);
    desktop->X = desktop->Y = 100;
    desktop->Now = desktop->LastInput = base;
    if (c.RemoteEventDone) control.UpdateInputData();
    desktop->LastInput = base + c.LocalInputAfter;
    desktop->X += c.Dx;
    desktop->Y += c.Dy;
    desktop->Now = desktop->LastInput + c.ReadAfterInput;
    EXPECT_EQ(control.HasLocalUserTakenControl(), c.Taken);
  }
}

// On a busy machine the X server takes a faked event a while after it was
// sent: the performed event's time is the one the server took it at, so the
// next remote event does not read it as the local user's.
TEST(InputControl, AnEventTheServerTookLateIsStillTheRemoteEventsOwn) {
  auto desktop = Make<TFakeDesktop>();
  TQ3XInputControl control{Ptr<IQ3XSystemTimeUtil>(desktop), Ptr<IQ3XSystemInputUtil>(desktop)};
  control.SetRemoteControlEnabled(true);
  desktop->Now = 5000;
  desktop->LastInput = 5250;  // taken 250 ms after the performer sent it
  control.UpdateInputData();
  desktop->Now = 5300;
  EXPECT_FALSE(control.HasLocalUserTakenControl());
  desktop->LastInput = 5400;  // the local user's own input
  desktop->Now = 5410;
  EXPECT_TRUE(control.HasLocalUserTakenControl());
}

TEST(InputControl, TimesAreTakenAcrossTheTickWrapAndAnUnreadableInputTimeRaises) {
  auto desktop = Make<TFakeDesktop>();
  TQ3XInputControl control{Ptr<IQ3XSystemTimeUtil>(desktop), Ptr<IQ3XSystemInputUtil>(desktop)};
  control.SetRemoteControlEnabled(true);
  desktop->Now = desktop->LastInput = 0xFFFFFF00u;
  control.UpdateInputData();
  desktop->LastInput = 0xFFFFFFF0u;  // typing just before the wrap
  desktop->Now = 0x500;              // 1296 ms later, after it
  EXPECT_TRUE(control.HasLocalUserTakenControl());
  desktop->Now = 0x7E0;  // 2032 ms later
  EXPECT_FALSE(control.HasLocalUserTakenControl());

  desktop->LastInput = 0;
  try {
    control.HasLocalUserTakenControl();
    ADD_FAILURE() << "no exception";
  } catch (const EQ3XNoLastInputTimeException& e) {
    EXPECT_STREQ(e.what(), "Can't retrieve the last input time");
  }
  // Taking control back lets go of the keys remote input holds.
  EXPECT_EQ(desktop->Releases, 0);
  control.SetRemoteControlEnabled(false);
  EXPECT_EQ(desktop->Releases, 1);
  EXPECT_TRUE(control.HasLocalUserTakenControl());
}

class TBagRecorder : public TInterfacedObject, public IQ3XInputListenerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputListenerCallback)
  void InputReceived(const Ptr<IQ3XProperties>& AProperties) override { Bags.push_back(AProperties); }
  std::vector<Ptr<IQ3XProperties>> Bags;
};

TEST(InputListener, SendsOneBagPerEventOnlyWhileEnabledAndPixelsScaleTo32768) {
  auto listener = TQ3XInputListenerFactory().CreateInputListener();
  auto recorder = Make<TBagRecorder>();
  listener->SetCallback(Ptr<IQ3XInputListenerCallback>(recorder));
  EXPECT_FALSE(listener->IsEnabled());
  listener->SendMouseMove(1, 2);
  listener->SendKeyboardInput(112, 0, 0, true);
  EXPECT_TRUE(recorder->Bags.empty());
  listener->SetEnabled(true);
  listener->SendMouseMove(1, 2);
  listener->SendMouseInput(3, 4, ui::MouseButton::Middle, true);
  listener->SendMouseWheel(-240);
  listener->SendKeyboardInput(112, 0, ui::ssCtrl, true);
  listener->SetEnabled(false);
  listener->SendMouseWheel(120);
  ASSERT_EQ(recorder->Bags.size(), 4u);
  auto text = [&](size_t AIndex, const char* AKey) {
    return recorder->Bags[AIndex]->GetParam(RawByteString(AKey)).ToRawByteString().str();
  };
  EXPECT_EQ(text(0, "IT") + text(0, "X") + "," + text(0, "Y"), "M1,2");
  EXPECT_EQ(text(1, "MB"), "2");
  EXPECT_EQ(text(2, "MW"), "-240");
  // F1 without a character carries none.
  EXPECT_EQ(text(3, "IT") + text(3, "KK") + "/" + text(3, "KKC") + "/" + text(3, "KSS"), "K112/0/4");

  const struct {
    float Pixel, Size, Units;
  } cases[] = {
      {0, 1920, 0}, {960, 1920, 16384}, {1920, 1920, 32768}, {1, 3, 10922.667f}, {500, 1001, 16367.632f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PixelToResolutionIndependent(c.Pixel, c.Size), c.Units);
}

// A callback that needs another thread to reach the listener (the media
// graph's threads do) while it runs.
class TCrossThreadCallback : public TInterfacedObject, public IQ3XInputListenerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputListenerCallback)
  void InputReceived(const Ptr<IQ3XProperties>&) override {
    auto other = std::async(std::launch::async, [this] { Listener->SetEnabled(false); });
    Reached = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  }
  Ptr<IQ3XInputListener> Listener;
  bool Reached = false;
};

TEST(InputListener, CallsItsCallbackOutsideItsLock) {
  auto listener = TQ3XInputListenerFactory().CreateInputListener();
  auto callback = Make<TCrossThreadCallback>();
  callback->Listener = listener;
  listener->SetCallback(Ptr<IQ3XInputListenerCallback>(callback));
  listener->SetEnabled(true);
  listener->SendMouseMove(1, 2);
  EXPECT_TRUE(callback->Reached) << "another thread could not reach the listener during its callback";
  EXPECT_FALSE(listener->IsEnabled());
  listener->SetCallback(nullptr);
  callback->Listener = nullptr;
}

TEST(InputKeyboardFilter, ThePerformerWithholdsOnlyWhatAnInstalledPredicateNames) {
  auto performer =
      TQ3XInputPerformerFactory().CreateInputPerformer(TQ3XInputControlFactory().CreateInputControl());
  auto filter = As<IQ3XInputKeyboardFilter>(performer);
  ASSERT_TRUE(filter);
  EXPECT_FALSE(filter->IsKeyFiltered(91, true));
  filter->KeyboardFilter([](uint16_t AKey, bool) { return AKey == 91 || AKey == 92; });
  for (bool down : {true, false}) {
    EXPECT_TRUE(filter->IsKeyFiltered(91, down));
    EXPECT_TRUE(filter->IsKeyFiltered(92, down));
    EXPECT_FALSE(filter->IsKeyFiltered(93, down));
  }
  filter->KeyboardFilter(nullptr);
  EXPECT_FALSE(filter->IsKeyFiltered(91, true));
}

// A managed top-level window on a private Xvfb with openbox that records
// what arrives, under a performer whose shared area is the window.
class RemotePerformer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FSession = std::make_unique<test::TXSession>();
    qzt_close_display();  // the helpers open the new display
  }
  static void TearDownTestSuite() {
    qzt_close_display();
    FSession.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(FSession->Ready()) << "Xvfb or openbox did not start";
    FDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(FDisplay, nullptr);
    FWindow = MakeWindow(300, 200, 400, 300);
    ASSERT_NE(FWindow, 0u);
    ::Window child = 0;
    XTranslateCoordinates(FDisplay, FWindow, DefaultRootWindow(FDisplay), 0, 0, &FLeft, &FTop, &child);
    Focus(FWindow);
    FControl->SetRemoteControlEnabled(true);
    FPerformer->UpdateSharedAreaData(400, 300, FLeft, FTop);
    Events();
  }
  void TearDown() override {
    if (FDisplay) XCloseDisplay(FDisplay);
  }

  ::Window MakeWindow(int AX, int AY, int AWidth, int AHeight, bool AOverride = false) {
    XSetWindowAttributes a{};
    a.override_redirect = AOverride ? True : False;
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   StructureNotifyMask;
    a.background_pixel = WhitePixel(FDisplay, DefaultScreen(FDisplay));
    ::Window w = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), AX, AY, unsigned(AWidth),
                               unsigned(AHeight), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWEventMask | CWBackPixel, &a);
    XMapWindow(FDisplay, w);
    XFlush(FDisplay);
    XEvent e;
    if (!test::TXSession::WaitFor([&] { return XCheckTypedWindowEvent(FDisplay, w, MapNotify, &e); }))
      return 0;
    return w;
  }
  void Focus(::Window AWindow) {
    XSetInputFocus(FDisplay, AWindow, RevertToParent, CurrentTime);
    XSync(FDisplay, False);
  }
  // What reached the probe window since the last call. The performer's
  // injections are handled by the server before Receive returns, so one
  // round trip brings all of them, except a button press: the window
  // manager holds it until it has focused the window (see EventsUntil).
  std::vector<XEvent> Events(::Window AWindow = 0) {
    XSync(FDisplay, False);
    std::vector<XEvent> r;
    while (XPending(FDisplay)) {
      XEvent e;
      XNextEvent(FDisplay, &e);
      if (e.xany.window == (AWindow ? AWindow : FWindow) &&
          (e.type == KeyPress || e.type == KeyRelease || e.type == ButtonPress || e.type == ButtonRelease ||
           e.type == MotionNotify))
        r.push_back(e);
    }
    return r;
  }
  // What reached the probe window until it reads as AExpected (the window
  // manager may hold a click on a window it activates and replay it later).
  std::string EventsUntil(const std::string& AExpected) {
    std::vector<XEvent> all;
    test::TXSession::WaitFor([&] {
      for (const XEvent& e : Events()) all.push_back(e);
      return Text(all) == AExpected;
    });
    return Text(all);
  }
  // The events as text: "P:a" key press, "R:Return" key release with "+S"
  // or "+C" for shift or control held, "B3"/"b3" button press/release.
  std::string Text(const std::vector<XEvent>& AEvents) {
    std::string r;
    for (const XEvent& e : AEvents) {
      if (e.type == MotionNotify) continue;
      if (!r.empty()) r += " ";
      if (e.type == ButtonPress || e.type == ButtonRelease) {
        r += (e.type == ButtonPress ? "B" : "b") + std::to_string(e.xbutton.button);
        continue;
      }
      const KeySym sym = XkbKeycodeToKeysym(FDisplay, KeyCode(e.xkey.keycode), 0, 0);
      const char* name = XKeysymToString(sym);
      r += (e.type == KeyPress ? "P:" : "R:") + std::string(name ? name : "?");
      if (e.xkey.state & ShiftMask) r += "+S";
      if (e.xkey.state & ControlMask) r += "+C";
    }
    return r;
  }
  bool Move(int32_t AX, int32_t AY) { return Send(MakeMouseMoveInput(AX, AY)); }
  bool Key(uint16_t AKey, char16_t AChar, ui::ShiftState AShift, bool ADown) {
    return Send(MakeKeyboardInput(AKey, AChar, AShift, ADown));
  }
  bool Send(const Ptr<IQ3XProperties>& ABag) {
    return FPerformer->Receive(TQ3XInputMediaFilterUtil().ConvertPropertiesToMediaSample(ABag));
  }
  std::pair<int, int> Pointer() {
    ::Window root = 0, child = 0;
    int x = -1, y = -1, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(FDisplay, DefaultRootWindow(FDisplay), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }
  // Whether any key of the keyboard is down.
  bool AnyKeyDown() {
    char keys[32];
    XQueryKeymap(FDisplay, keys);
    for (char k : keys)
      if (k) return true;
    return false;
  }

  static inline std::unique_ptr<test::TXSession> FSession;
  Display* FDisplay = nullptr;
  ::Window FWindow = 0;
  int FLeft = 0, FTop = 0;
  Ptr<IQ3XInputControl> FControl = TQ3XInputControlFactory().CreateInputControl();
  Ptr<IQ3XInputPerformer> FPerformer = TQ3XInputPerformerFactory().CreateInputPerformer(FControl);
};

TEST_F(RemotePerformer, PointerEventsLandInsideTheAreaWithTheirXButtonsAndWheelClicks) {
  ASSERT_TRUE(Move(16384, 16384));
  auto moves = Events();
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().xmotion.x_root, FLeft + 200);
  EXPECT_EQ(moves.back().xmotion.y_root, FTop + 150);
  // The far edge is the area's last pixel, still inside the window.
  ASSERT_TRUE(Move(32768, 32768));
  moves = Events();
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().xmotion.x, 399);
  EXPECT_EQ(moves.back().xmotion.y, 299);
  // Negative values and values past the far edge are dropped.
  for (auto [x, y] : {std::pair{-1, 100}, {100, -1}, {32769, 100}, {100, 32769}, {65536, 65536}}) {
    EXPECT_FALSE(Move(x, y)) << x << "," << y;
    EXPECT_EQ(Pointer(), std::make_pair(FLeft + 399, FTop + 299));
  }
  // A value that reads as no number drops the event.
  auto unreadable = MakeMouseMoveInput(100, 100);
  unreadable->SetParam(RawByteString(cInputXParam), RawByteString("left"));
  EXPECT_FALSE(Send(unreadable));
  // So does a bag that lacks a key of its kind.
  for (const char* missing : {"IT", "Y", "MD", "KSS"}) {
    auto bag = std::string(missing) == "KSS"  ? MakeKeyboardInput(13, u'\r', 0, true)
               : std::string(missing) == "MD" ? MakeMouseButtonInput(100, 100, ui::MouseButton::Left, true)
                                              : MakeMouseMoveInput(100, 100);
    auto partial = MakeAs<IQ3XProperties, TQ3XProperties>();
    for (const std::string& name : bag->GetParams())
      if (name != missing) partial->SetParam(RawByteString(name), bag->GetParam(RawByteString(name)));
    EXPECT_FALSE(Send(partial)) << missing;
  }
  EXPECT_EQ(Text(Events()), "");
  Events();
  const struct {
    ui::MouseButton Button;
    const char* Seen;
  } buttons[] = {{ui::MouseButton::Left, "B1 b1"},
                 {ui::MouseButton::Right, "B3 b3"},
                 {ui::MouseButton::Middle, "B2 b2"}};
  for (const auto& b : buttons) {
    EXPECT_TRUE(Send(MakeMouseButtonInput(8192, 8192, b.Button, true)));
    EXPECT_TRUE(Send(MakeMouseButtonInput(8192, 8192, b.Button, false)));
    EXPECT_EQ(EventsUntil(b.Seen), b.Seen);
  }
  const struct {
    int32_t Delta;
    const char* Seen;
  } wheels[] = {{120, "B4 b4"}, {-240, "B5 b5 B5 b5"}, {0, "B5 b5"}, {60, "B4 b4"}};
  for (const auto& w : wheels) {
    EXPECT_TRUE(Send(MakeMouseWheelInput(w.Delta))) << w.Delta;
    EXPECT_EQ(Text(Events()), w.Seen) << w.Delta;
  }
  // Another participant's huge delta gives ten clicks, not millions.
  EXPECT_TRUE(Send(MakeMouseWheelInput(INT32_MAX)));
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += i ? " B4 b4" : "B4 b4";
  EXPECT_EQ(Text(Events()), ten);
  // A wheel acts only while the pointer is inside the area: the pointer is
  // at the window's quarter, outside an area of 50 x 50 at its origin.
  FPerformer->UpdateSharedAreaData(50, 50, FLeft, FTop);
  EXPECT_FALSE(Send(MakeMouseWheelInput(120)));
  EXPECT_EQ(Text(Events()), "");
}

// openbox takes every press on a client window through a synchronous grab
// and lets it through (replays it) only once it has focused and raised the
// window: while it is busy the click waits in the server. Held here by
// stopping openbox: nothing is lost, the click lands when it lets go, and
// the remote events after it are still performed (the late replay is not
// taken for the local user's input).
TEST_F(RemotePerformer, AClickTheWindowManagerHoldsLandsWhenItLetsGoAndLocksNothingOut) {
  const pid_t wm = FSession->WindowManagerPid();
  ASSERT_GT(wm, 0);
  ASSERT_TRUE(Move(16384, 16384));
  Events();
  ASSERT_EQ(kill(wm, SIGSTOP), 0);
  EXPECT_TRUE(Send(MakeMouseButtonInput(16384, 16384, ui::MouseButton::Left, true)));
  EXPECT_TRUE(Send(MakeMouseButtonInput(16384, 16384, ui::MouseButton::Left, false)));
  const std::string held = Text(Events());
  const auto stopped = std::chrono::steady_clock::now();
  test::TXSession::WaitFor(
      [&] { return std::chrono::steady_clock::now() - stopped > std::chrono::milliseconds(300); });
  ASSERT_EQ(kill(wm, SIGCONT), 0);
  EXPECT_EQ(held, "") << "the window manager let the press through at once";
  EXPECT_EQ(EventsUntil("B1 b1"), "B1 b1");
  EXPECT_TRUE(Move(8192, 8192));
  EXPECT_TRUE(Key(13, u'\r', 0, true));
  EXPECT_TRUE(Key(13, u'\r', 0, false));
  EXPECT_EQ(EventsUntil("P:Return R:Return"), "P:Return R:Return");
}

TEST_F(RemotePerformer, CharactersAreTypedOnceOnReleaseAndSpecialKeysFollowTheirKey) {
  const struct {
    const char* Name;
    uint16_t Key;
    char16_t Char;
    ui::ShiftState Shift;
    bool PressDone, ReleaseDone;
    const char* Seen;
  } cases[] = {
      {"a", 65, u'a', 0, false, true, "P:a R:a"},
      {"A", 65, u'A', 0, false, true, "P:Shift_L P:a+S R:a+S R:Shift_L+S"},
      {"ctrl+c", 67, u'c', ui::ssCtrl, false, true, "P:Control_L P:c+C R:c+C R:Control_L+C"},
      {"Return", 13, u'\r', 0, true, true, "P:Return R:Return"},
      {"ctrl+Left", 37, 0, ui::ssCtrl, true, true, "P:Control_L P:Left+C R:Control_L+C R:Left"},
      {"F1", 112, 0, 0, true, true, "P:F1 R:F1"},
      {"F1 from a viewer that sends 'p'", 112, u'p', 0, true, true, "P:F1 R:F1"},
      {"keypad End", 97, 0, 0, false, false, ""},
      {"insert", 45, 0, 0, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Key(c.Key, c.Char, c.Shift, true), c.PressDone);
    EXPECT_EQ(Key(c.Key, c.Char, c.Shift, false), c.ReleaseDone);
    EXPECT_EQ(Text(Events()), c.Seen);
    EXPECT_FALSE(AnyKeyDown());
  }
  // A character the keyboard map lacks is not typed, and the control it
  // came with is let go.
  EXPECT_FALSE(Key(0, u'\u4E2D', ui::ssCtrl, false));
  EXPECT_FALSE(AnyKeyDown());
  EXPECT_EQ(Text(Events()), "P:Control_L R:Control_L+C");
  // A held special key is let go when control is taken back.
  EXPECT_TRUE(Key(40, 0, 0, true));
  EXPECT_TRUE(AnyKeyDown());
  FControl->SetRemoteControlEnabled(false);
  EXPECT_FALSE(AnyKeyDown());
  EXPECT_EQ(Text(Events()), "P:Down R:Down");
}

TEST_F(RemotePerformer, TheLocalUserWinsFor2000MsAndARemoteBurstNeverLocksItselfOut) {
  // A remote burst of keys and moves: each performed event re-bases.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(Move(1000 + 300 * i, 2000 + 200 * i)) << i;
    ASSERT_TRUE(Key(13, u'\r', 0, true)) << i;
    ASSERT_TRUE(Key(13, u'\r', 0, false)) << i;
  }
  Events();
  Display* local = XOpenDisplay(nullptr);
  ASSERT_NE(local, nullptr);
  for (bool typing : {false, true}) {
    SCOPED_TRACE(typing ? "typing" : "moving 5 px");
    ASSERT_TRUE(Move(16384, 16384));
    // Input closer to a remote event than the reads of the last input time
    // can tell apart counts as the event's own.
    const auto remote = std::chrono::steady_clock::now();
    test::TXSession::WaitFor(
        [&] { return std::chrono::steady_clock::now() - remote > std::chrono::milliseconds(150); });
    if (typing) {
      XTestFakeKeyEvent(local, XKeysymToKeycode(local, XK_Shift_L), True, CurrentTime);
      XTestFakeKeyEvent(local, XKeysymToKeycode(local, XK_Shift_L), False, CurrentTime);
    } else {
      XTestFakeRelativeMotionEvent(local, 5, 0, CurrentTime);
    }
    XSync(local, False);
    const auto input = std::chrono::steady_clock::now();
    const auto pointer = Pointer();
    EXPECT_FALSE(Move(8192, 8192));
    EXPECT_FALSE(Send(MakeMouseButtonInput(8192, 8192, ui::MouseButton::Left, true)));
    EXPECT_FALSE(Send(MakeMouseWheelInput(120)));
    EXPECT_FALSE(Key(13, u'\r', 0, true));
    EXPECT_EQ(Pointer(), pointer);
    Events();
    // The first remote event 2000 ms after that input is performed.
    ASSERT_TRUE(test::TXSession::WaitFor([&] { return Move(8192, 8192); }, 5000));
    EXPECT_GE(std::chrono::steady_clock::now() - input, std::chrono::milliseconds(1950));
    EXPECT_TRUE(Key(13, u'\r', 0, true));
    EXPECT_TRUE(Key(13, u'\r', 0, false));
    EXPECT_EQ(Text(Events()), "P:Return R:Return");
  }
  XCloseDisplay(local);
  // Disabled control performs nothing, keys included.
  FControl->SetRemoteControlEnabled(false);
  EXPECT_FALSE(Move(16384, 16384));
  EXPECT_FALSE(Key(65, u'a', 0, false));
  EXPECT_EQ(Text(Events()), "");
}

TEST_F(RemotePerformer, OnAnApplicationShareInputNeedsTheSharedWindowFocusedOrOnTop) {
  FPerformer->SetWindowHandle(int32_t(FWindow));
  // Another window has the focus: keys are dropped.
  const ::Window other = MakeWindow(0, 0, 100, 100, true);
  ASSERT_NE(other, 0u);
  Focus(other);
  EXPECT_FALSE(Key(65, u'a', 0, false));
  EXPECT_EQ(Text(Events(other)), "");
  Focus(FWindow);
  EXPECT_TRUE(Key(65, u'a', 0, false));
  EXPECT_EQ(EventsUntil("P:a R:a"), "P:a R:a");
  // Another window over the point: the click is dropped; beside it, it lands.
  XMoveResizeWindow(FDisplay, other, FLeft, FTop, 100, 100);
  XRaiseWindow(FDisplay, other);
  XSync(FDisplay, False);
  const auto pointer = Pointer();
  EXPECT_FALSE(Send(MakeMouseButtonInput(1000, 1000, ui::MouseButton::Left, true)));
  EXPECT_EQ(Pointer(), pointer);
  EXPECT_EQ(Text(Events(other)), "");
  EXPECT_TRUE(Send(MakeMouseButtonInput(24576, 24576, ui::MouseButton::Left, true)));
  EXPECT_TRUE(Send(MakeMouseButtonInput(24576, 24576, ui::MouseButton::Left, false)));
  EXPECT_EQ(EventsUntil("B1 b1"), "B1 b1");
  XDestroyWindow(FDisplay, other);
  XSync(FDisplay, False);
}

TEST_F(RemotePerformer, OnAnApplicationShareOnlyAPressAwayFromTheFocusAsksTheWindowManagerToActivate) {
  FPerformer->SetWindowHandle(int32_t(FWindow));
  // The activation requests reach the root window's structure listeners.
  Display* watcher = XOpenDisplay(nullptr);
  ASSERT_NE(watcher, nullptr);
  XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
  XSync(watcher, False);
  const Atom active = XInternAtom(watcher, "_NET_ACTIVE_WINDOW", False);
  auto requests = [&] {
    XSync(watcher, False);
    int n = 0;
    while (XPending(watcher)) {
      XEvent e;
      XNextEvent(watcher, &e);
      n += e.type == ClientMessage && e.xclient.message_type == active;
    }
    return n;
  };
  requests();
  // Moves, a wheel click and keys over the focused window: none.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Move(16000 + 100 * i, 16000));
  EXPECT_TRUE(Send(MakeMouseWheelInput(120)));
  EXPECT_TRUE(Key(65, u'a', 0, false));
  EXPECT_TRUE(Send(MakeMouseButtonInput(16384, 16384, ui::MouseButton::Left, true)));
  EXPECT_TRUE(Send(MakeMouseButtonInput(16384, 16384, ui::MouseButton::Left, false)));
  EXPECT_EQ(requests(), 0);
  // A press while the focus is elsewhere: one request.
  const ::Window other = MakeWindow(0, 0, 100, 100, true);
  ASSERT_NE(other, 0u);
  Focus(other);
  EXPECT_TRUE(Send(MakeMouseButtonInput(16384, 16384, ui::MouseButton::Left, true)));
  EXPECT_TRUE(Send(MakeMouseButtonInput(16384, 16384, ui::MouseButton::Left, false)));
  EXPECT_TRUE(test::TXSession::WaitFor([&] { return requests() >= 1; }));
  XCloseDisplay(watcher);
  XDestroyWindow(FDisplay, other);
  XSync(FDisplay, False);
}

}  // namespace q3x::remote_input_test
