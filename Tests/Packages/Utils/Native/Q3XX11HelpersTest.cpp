// The X11 helpers against a real X server (Xvfb) with a window manager that
// keeps _NET_CLIENT_LIST_STACKING (openbox).
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XXSession.h"

namespace q3x::x11_helpers_test {

struct TPixel {
  uint8_t B, G, R, A;
  bool operator==(const TPixel&) const = default;
};
TPixel PixelAt(const std::vector<uint8_t>& ABuffer, int AWidth, int AX, int AY) {
  const uint8_t* p = &ABuffer[(static_cast<size_t>(AY) * AWidth + AX) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The title of every listed window, in list order.
std::vector<std::string> ListedTitles(std::vector<TQztWindow>* AWindows = nullptr) {
  std::vector<std::string> titles;
  const int32_t n = qzt_count_windows();
  for (int32_t i = 0; i < n; ++i) {
    TQztWindow w = 0;
    char* name = qzt_get_window_name(i, &w);
    titles.push_back(name ? name : "<null>");
    if (AWindows) AWindows->push_back(w);
    free(name);
  }
  return titles;
}

class X11HelpersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FSession = std::make_unique<test::TXSession>(); }
  static void TearDownTestSuite() { FSession.reset(); }
  void SetUp() override { ASSERT_TRUE(FSession->Ready()) << "Xvfb or openbox did not start"; }
  static inline std::unique_ptr<test::TXSession> FSession;
};

TEST_F(X11HelpersTest, ListsNormalTopLevelWindowsTopmostFirst) {
  const std::vector<TQztWindow> created = {
      FSession->CreateWindow("first", 0x202020, 10, 10, 200, 150),
      FSession->CreateWindow("a dock", 0x202020, 0, 0, 1920, 30, "_NET_WM_WINDOW_TYPE_DOCK"),
      FSession->CreateWindow("untyped", 0x202020, 30, 30, 200, 150, nullptr),
      FSession->CreateWindow("Vexlo Communication Client", 0x202020, 40, 40, 200, 150),
      FSession->CreateWindow("second", 0x202020, 50, 50, 200, 150)};
  ASSERT_TRUE(test::TXSession::WaitFor([] { return ListedTitles().size() == 2; }))
      << "listed: " << ListedTitles().size();
  std::vector<TQztWindow> windows;
  std::vector<std::string> titles = ListedTitles(&windows);
  EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()), (std::set<std::string>{"first", "second"}));
  // Activating a window brings it to the top of the list.
  const size_t firstAt = titles[0] == "first" ? 0 : 1;
  qzt_activate_window(windows[1 - firstAt]);
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return ListedTitles()[0] == titles[1 - firstAt]; }));
  qzt_activate_window(windows[firstAt]);
  ASSERT_TRUE(test::TXSession::WaitFor([] { return ListedTitles()[0] == "first"; }));
  // An index past the list.
  TQztWindow w = 77;
  EXPECT_EQ(qzt_get_window_name(2, &w), nullptr);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(qzt_get_window_name(-1, &w), nullptr);
  // All gone: the list is empty again, not the last one kept.
  for (TQztWindow c : created) FSession->DestroyWindow(c);
  ASSERT_TRUE(test::TXSession::WaitFor([] { return qzt_count_windows() == 0; }));
  EXPECT_EQ(qzt_get_window_name(0, &w), nullptr);
  EXPECT_EQ(w, 0u);
}

TEST_F(X11HelpersTest, WindowPictureRectAndMonitorPictureShowTheWindowsColour) {
  const TQztWindow win = FSession->CreateWindow("painted", 0x3366CC, 300, 200, 320, 240);
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return FSession->IsMapped(win); }));
  qzt_fake_mouse_move(1900, 1070);  // the pointer away from the window
  int32_t x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(qzt_get_window_rect(win, &x, &y, &w, &h), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  const TPixel blue{0xCC, 0x66, 0x33, 0xFF};

  std::vector<uint8_t> picture(static_cast<size_t>(w) * h * 4, 0xAB);
  ASSERT_EQ(qzt_get_window_screenshot(picture.data(), win, w, h), 0);
  for (auto [px, py] : {std::pair{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}})
    EXPECT_EQ(PixelAt(picture, w, px, py), blue) << px << "," << py;

  // The whole screen: the window's inner area is where the rectangle says.
  std::vector<uint8_t> screen(1920u * 1080u * 4u, 0xAB);
  ASSERT_EQ(qzt_get_monitor_screenshot(screen.data(), 0, 1920, 1080), 0);
  EXPECT_EQ(PixelAt(screen, 1920, x + 1, y + 1), blue);
  EXPECT_EQ(PixelAt(screen, 1920, x + w - 2, y + h - 2), blue);
  EXPECT_EQ(PixelAt(screen, 1920, 0, 1079).A, 0xFF);

  // With the pointer over the window, the picture shows it.
  qzt_fake_mouse_move(x + w / 2, y + h / 2);
  ASSERT_EQ(qzt_get_window_screenshot(picture.data(), win, w, h), 0);
  int changed = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx) changed += !(PixelAt(picture, w, w / 2 + dx, h / 2 + dy) == blue);
  EXPECT_GT(changed, 0) << "the pointer is painted into the picture";
}

TEST_F(X11HelpersTest, UnreadableWindowsAnswerFailure) {
  int32_t x = 1, y = 2, w = 3, h = 4;
  EXPECT_EQ(qzt_get_window_rect(0, &x, &y, &w, &h), -1);
  EXPECT_EQ(qzt_get_window_rect(0x7FFFFFF, &x, &y, &w, &h), -1) << "a window that does not exist";
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{1, 2, 3, 4}));
  std::vector<uint8_t> picture(64 * 64 * 4);
  EXPECT_EQ(qzt_get_window_screenshot(picture.data(), 0x7FFFFFF, 64, 64), -1);
  // Requests for windows that are gone do not end the program.
  qzt_move_resize_window(0x7FFFFFF, 0, 0, 10, 10);
  qzt_activate_window(0x7FFFFFF);
  qzt_unmaximize_window(0x7FFFFFF);
  EXPECT_EQ(qzt_get_window_rect(0x7FFFFFF, &x, &y, &w, &h), -1);
}

// A window exists until it is destroyed; the window manager's frame
// around it is read from its extents.
TEST_F(X11HelpersTest, AWindowExistsUntilDestroyedAndItsFrameIsTheWindowManagers) {
  const TQztWindow win = FSession->CreateWindow("framed", 0x3366CC, 100, 100, 200, 120);
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return FSession->IsMapped(win); }));
  EXPECT_EQ(qzt_window_exists(win), 1);
  int32_t l = -1, r = -1, t = -1, b = -1;
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return qzt_get_frame_extents(win, &l, &r, &t, &b) == 0; }));
  EXPECT_GT(t, 0) << "openbox draws a title bar";
  EXPECT_GE(l, 0);
  EXPECT_GE(r, 0);
  EXPECT_GE(b, 0);
  FSession->DestroyWindow(win);
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return qzt_window_exists(win) == 0; }));
  EXPECT_EQ(qzt_window_exists(0), 0);
  EXPECT_EQ(qzt_get_frame_extents(0x7FFFFFF, &l, &r, &t, &b), -1);
  EXPECT_EQ((std::vector<int32_t>{l, r, t, b}), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(X11HelpersTest, MonitorGeometryAndUnknownMonitors) {
  int32_t x = -1, y = -1, w = 0, h = 0;
  ASSERT_EQ(qzt_get_monitor_rect(0, &x, &y, &w, &h), 0);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 1920, 1080}));
  EXPECT_EQ(qzt_get_monitor_rect(1, &x, &y, &w, &h), -1);
  // Monitor 0 by its capture handle, then one that does not exist.
  std::vector<uint8_t> picture(64 * 64 * 4, 0xAB);
  EXPECT_EQ(qzt_get_monitor_screenshot(picture.data(), -1, 64, 64), 0);
  EXPECT_EQ(picture[3], 0xFF);
  // A positive number names the same monitor as its negative.
  std::vector<uint8_t> positive(64 * 64 * 4, 0xCD);
  EXPECT_EQ(qzt_get_monitor_screenshot(positive.data(), 1, 64, 64), 0);
  EXPECT_EQ(positive, picture);
  for (int32_t unknown : {-2, 2}) {
    std::vector<uint8_t> untouched(64 * 64 * 4, 0xAB);
    EXPECT_EQ(qzt_get_monitor_screenshot(untouched.data(), unknown, 64, 64), -1) << unknown;
    EXPECT_EQ(untouched, std::vector<uint8_t>(64 * 64 * 4, 0xAB)) << unknown;
  }
  // An area reaching past the screen's edge: the part off the screen is empty.
  std::vector<uint8_t> wide(1930u * 4u * 4u, 0xAB);
  EXPECT_EQ(qzt_get_monitor_screenshot(wide.data(), 0, 1930, 4), 0);
  EXPECT_EQ(PixelAt(wide, 1930, 1925, 1), (TPixel{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(wide, 1930, 10, 1).A, 0xFF);
}

TEST_F(X11HelpersTest, PointerMovesAndButtonsThroughXTest) {
  qzt_fake_mouse_move(123, 456);
  int32_t x = 0, y = 0;
  qzt_get_pointer_position(&x, &y);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 456);
  qzt_fake_mouse_button(1, 1, 640, 480);
  qzt_fake_mouse_button(1, 0, 640, 480);
  qzt_get_pointer_position(&x, &y);
  EXPECT_EQ(x, 640);
  EXPECT_EQ(y, 480);
  qzt_get_pointer_position(nullptr, &y);  // returns at once
  EXPECT_EQ(y, 480);
}

TEST_F(X11HelpersTest, IdleTimeGrowsAndInputResetsIt) {
  ASSERT_GE(qzt_get_idle_time(), 0);
  qzt_fake_mouse_move(10, 10);
  ASSERT_TRUE(test::TXSession::WaitFor([] { return qzt_get_idle_time() >= 300; }));
  qzt_fake_mouse_move(20, 20);
  EXPECT_LT(qzt_get_idle_time(), 300);
}

// The handler in place before the helpers': counts the errors of the other
// connections handed on to it.
int GOtherErrors = 0;
int CountOtherError(Display*, XErrorEvent*) {
  ++GOtherErrors;
  return 0;
}

// Another library saves the error handler while a helper runs on another
// thread (the helper inside its trap: the server is grabbed, so its round
// trip waits) and puts it back after the helper ended, as GDK's error traps
// do: the helpers' trap is then installed between helpers. The next
// helper's trap must not take itself for the handler before it: the errors
// of the other connections still reach that handler, no endless hand-on.
TEST_F(X11HelpersTest, ATrapPutBackByAnotherLibraryHandsOtherConnectionsErrorsOn) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const XErrorHandler before = XSetErrorHandler(CountOtherError);
  GOtherErrors = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  EXPECT_EQ(qzt_get_window_rect(0x7FFFFFF, &x, &y, &w, &h), -1);

  XGrabServer(other);
  XSync(other, False);
  std::thread helper([] {
    int32_t hx = 0, hy = 0, hw = 0, hh = 0;
    qzt_get_window_rect(0x7FFFFFF, &hx, &hy, &hw, &hh);
  });
  // Setting the same handler changes nothing until the trap is in place;
  // then it is the other library's own handler, the trap saved.
  XErrorHandler saved = CountOtherError;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((saved = XSetErrorHandler(CountOtherError)) == CountOtherError &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  XUngrabServer(other);
  XSync(other, False);
  helper.join();
  ASSERT_NE(saved, CountOtherError) << "the helper's trap was never in place";
  XSetErrorHandler(saved);

  EXPECT_EQ(qzt_get_window_rect(0x7FFFFFF, &x, &y, &w, &h), -1);
  XWindowAttributes attributes;
  XGetWindowAttributes(other, 0x7FFFFFF, &attributes);
  XSync(other, False);
  EXPECT_GT(GOtherErrors, 0) << "the other connection's errors reach the handler from before";
  XSetErrorHandler(before);
  XCloseDisplay(other);
}

TEST(X11HelpersNoDisplayTest, EveryHelperAnswersItsFailureValue) {
  qzt_close_display();
  test::TEnvGuard display("DISPLAY", ":65000");  // nobody there
  testing::internal::CaptureStderr();
  EXPECT_EQ(qzt_count_windows(), 0);
  EXPECT_EQ(qzt_get_idle_time(), -1);
  std::vector<uint8_t> picture(16 * 16 * 4);
  EXPECT_EQ(qzt_get_monitor_screenshot(picture.data(), 0, 16, 16), -1);
  int32_t x = 5, y = 6;
  qzt_get_pointer_position(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(qzt_window_exists(0x7FFFFFF), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error opening X11 Display !"), std::string::npos);
}

TEST(WaylandSessionTest, SessionTypeDecides) {
  test::TEnvGuard sessionType("XDG_SESSION_TYPE", nullptr);
  const struct {
    const char* Value;
    bool Wayland;
  } cases[] = {{"wayland", true}, {"wayland-egl", true}, {"x11", false},
               {"waylan", false}, {"", false},           {nullptr, false}};
  for (const auto& c : cases) {
    if (c.Value)
      setenv("XDG_SESSION_TYPE", c.Value, 1);
    else
      unsetenv("XDG_SESSION_TYPE");
    EXPECT_EQ(qzt_is_wayland_session(), c.Wayland) << (c.Value ? c.Value : "(unset)");
  }
}

}  // namespace q3x::x11_helpers_test
