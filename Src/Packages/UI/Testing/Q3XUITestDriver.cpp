#include "Packages/UI/Testing/Q3XUITestDriver.h"

#include <gtk/gtk.h>
// Xlib after GTK: its macros (None, Bool) would break the C++ headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"

namespace q3x::ui::test {

Object* FindNamed(const Object& ARoot, const std::string& AName) {
  // Depth first in child order, as findByName, with an explicit stack.
  std::vector<const Object*> stack{&ARoot};
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    std::vector<Object*> children = TreeChildren(*o);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    if (o != &ARoot && o->name() == AName) return const_cast<Object*>(o);
  }
  return nullptr;
}

namespace test_driver_detail {

std::string WriteFontConfig() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vexlo-ui-test-fonts";
  std::error_code ec;
  std::filesystem::create_directories(dir / "cache", ec);
  const std::filesystem::path file = dir / "fonts.conf";
  // Tests run in parallel processes: each writes a file of its own and
  // renames it over, so that none reads a half-written one.
  const std::filesystem::path temp = dir / ("fonts.conf." + std::to_string(getpid()));
  std::ofstream out(temp);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
         "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
         "  <cachedir>"
      << (dir / "cache").string()
      << "</cachedir>\n"
         "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
         "  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
         "  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>\n"
         "</fontconfig>\n";
  out.close();
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return file.string();
}

Display* XDisplayOfGdk() {
  GdkDisplay* d = gdk_display_get_default();
  return d && GDK_IS_X11_DISPLAY(d) ? gdk_x11_display_get_xdisplay(d) : nullptr;
}

Window XWindowOf(const Form& AForm) {
  GdkWindow* w = gtk_widget_get_window(static_cast<GtkWidget*>(AForm.gtkWindow()));
  return w ? gdk_x11_window_get_xid(w) : 0;
}

void FakeShift(ShiftState AShift, bool APress) {
  if (AShift & ssCtrl) qzt_fake_key(XK_Control_L, APress);
  if (AShift & ssShift) qzt_fake_key(XK_Shift_L, APress);
  if (AShift & ssAlt) qzt_fake_key(XK_Alt_L, APress);
}

int ButtonNumber(MouseButton AButton) {
  return AButton == MouseButton::Right ? 3 : AButton == MouseButton::Middle ? 2 : 1;
}

}  // namespace test_driver_detail

bool StartApp(bool AAccessible) {
  setenv("GDK_BACKEND", "x11", 1);
  setenv("GTK_THEME", "Adwaita", 1);
  if (AAccessible)
    unsetenv("NO_AT_BRIDGE");
  else
    setenv("NO_AT_BRIDGE", "1", 1);
  static const std::string fonts = test_driver_detail::WriteFontConfig();
  setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
  if (!App::initialize()) return false;
  // The theme's own font is not installed: the tests' metrics come from DejaVu Sans.
  g_object_set(gtk_settings_get_default(), "gtk-font-name", "DejaVu Sans 10", nullptr);
  return true;
}

void Pump(int AMilliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMilliseconds);
  // One iteration at a time: under a steady load the loop never runs dry.
  while (std::chrono::steady_clock::now() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
}

void SettleInput(int AMilliseconds) {
  // The fake input went out on the helpers' own connection, which waited for
  // the X server to handle it; the server queued the events it made for this
  // program's connection before it answers a round trip there: after the
  // round trip they are all in GDK's queue.
  if (Display* d = test_driver_detail::XDisplayOfGdk()) XSync(d, False);
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&] { return std::chrono::steady_clock::now() - start; };
  // Then the loop runs until GDK holds no more events and nothing else is
  // ready (what the events started has run), for AMilliseconds at most while
  // the loop stays busy (under a steady load it never runs dry), a second at
  // most while events are still queued.
  for (;;) {
    const bool input = gdk_events_pending() != FALSE;
    if (!input && (since() >= std::chrono::milliseconds(AMilliseconds) || !g_main_context_pending(nullptr)))
      break;
    if (since() > std::chrono::seconds(1)) break;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
  }
}

bool PumpUntil(const std::function<bool()>& ADone, int ATimeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(500);
  }
  return true;
}

bool WaitFrame(Form& AForm, int ATimeoutMs) { return WaitWindowFrame(AForm.gtkWindow(), ATimeoutMs); }

bool WaitWindowFrame(void* AGtkWindow, int ATimeoutMs) {
  auto* window = static_cast<GtkWidget*>(AGtkWindow);
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  if (!clock) return false;
  bool painted = false;
  const gulong id = g_signal_connect_swapped(
      clock, "after-paint", G_CALLBACK(+[](gpointer AFlag) { *static_cast<bool*>(AFlag) = true; }), &painted);
  gtk_widget_queue_draw(window);
  const bool ok = PumpUntil([&] { return painted; }, ATimeoutMs);
  g_signal_handler_disconnect(clock, id);
  return ok;
}

// How long showing a window may take before it counts as failed: on a busy
// machine the window manager and the X server answer seconds late.
constexpr int kShowDeadlineMs = 30000;

bool ShowAndFocus(Form& AForm) {
  AForm.show();
  auto* window = static_cast<GtkWidget*>(AForm.gtkWindow());
  if (!PumpUntil([&] { return gtk_widget_get_mapped(window) != FALSE; }, kShowDeadlineMs)) return false;
  FocusWindow(AForm);
  if (!PumpUntil([&] { return AForm.active(); }, kShowDeadlineMs)) return false;
  return WaitFrame(AForm, kShowDeadlineMs);
}

void FocusWindow(Form& AForm) {
  Display* d = test_driver_detail::XDisplayOfGdk();
  const Window w = test_driver_detail::XWindowOf(AForm);
  if (!d || !w) return;
  // The window manager maps the window later; focusing it before fails.
  PumpUntil(
      [&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
      },
      kShowDeadlineMs);
  // Without the window manager's help a window only gets the keyboard this way.
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  gdk_x11_display_error_trap_pop_ignored(display);
  Pump(30);
}

PointF ScreenPoint(const Control& AControl, const PointF* AOffset) {
  // A control just added (a list's new rows) has no place on the screen until
  // GTK lays it out: a user sees it, and clicks it, only after that.
  auto* widget = static_cast<GtkWidget*>(AControl.gtkWidget());
  PumpUntil([widget] {
    return gtk_widget_get_mapped(widget) && gtk_widget_get_allocated_width(widget) > 1 &&
           gtk_widget_get_allocated_height(widget) > 1;
  });
  const PointF local = AOffset ? *AOffset : PointF{AControl.width() / 2, AControl.height() / 2};
  return AControl.localToScreen(local);
}

PointF TextScreenPoint(const Control& ALabel, const std::string& AText) {
  const PointF centre = ScreenPoint(ALabel);
  auto* widget = static_cast<GtkWidget*>(ALabel.gtkWidget());
  if (!GTK_IS_LABEL(widget) || AText.empty()) return centre;
  PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(widget));
  const std::string shown = pango_layout_get_text(layout);
  const size_t at = shown.find(AText);
  if (at == std::string::npos) return centre;
  PangoRectangle first, last;
  pango_layout_index_to_pos(layout, static_cast<int>(at), &first);
  pango_layout_index_to_pos(layout, static_cast<int>(at + AText.size() - 1), &last);
  // The layout's place is given in the coordinates of the window the label
  // draws on; the label's own origin is its allocation there.
  int x = 0, y = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(widget), &x, &y);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  const float left = static_cast<float>(first.x) / PANGO_SCALE,
              right = static_cast<float>(last.x + last.width) / PANGO_SCALE;
  const PointF local{
      static_cast<float>(x - allocation.x) + (left + right) / 2,
      static_cast<float>(y - allocation.y) + static_cast<float>(first.y + first.height / 2) / PANGO_SCALE};
  return ALabel.localToScreen(local);
}

void ClickAt(PointF AScreen, MouseButton AButton) {
  const int x = static_cast<int>(AScreen.x), y = static_cast<int>(AScreen.y);
  qzt_fake_mouse_move(x, y);
  Pump(20);
  qzt_fake_mouse_button(test_driver_detail::ButtonNumber(AButton), 1, x, y);
  Pump(20);
  qzt_fake_mouse_button(test_driver_detail::ButtonNumber(AButton), 0, x, y);
  // Fixed times, not SettleInput: a web view hands a click on to its web
  // process, which gives the page's focus later than GTK handles the click.
  Pump(40);
}

void Click(const Control& AControl, MouseButton AButton) {
  // A window manager under load may still be moving a window just shown: a
  // click aimed from its old place lands elsewhere. So the control's place is
  // asked of the X server again (without running the main loop, which could
  // take the control away) until two answers 20 ms apart agree, for a second
  // at most; the control is not touched once the main loop has run.
  PointF aimed = ScreenPoint(AControl);
  const PointF centre{AControl.width() / 2, AControl.height() / 2};
  for (int look = 0; look < 50; ++look) {
    usleep(20000);
    const PointF now = AControl.localToScreen(centre);
    if (static_cast<int>(now.x) == static_cast<int>(aimed.x) &&
        static_cast<int>(now.y) == static_cast<int>(aimed.y))
      break;
    aimed = now;
  }
  ClickAt(aimed, AButton);
}

void Hover(const Control& AControl) {
  const PointF p = ScreenPoint(AControl);
  qzt_fake_mouse_move(static_cast<int>(p.x), static_cast<int>(p.y));
  Pump(40);
}

void Key(uint32_t AKeysym, ShiftState AShift) {
  test_driver_detail::FakeShift(AShift, true);
  qzt_fake_key(AKeysym, 1);
  qzt_fake_key(AKeysym, 0);
  test_driver_detail::FakeShift(AShift, false);
  SettleInput(40);
}

void Type(const std::string& AText) {
  static const std::pair<char, uint32_t> kShifted[] = {{'@', XK_2},     {'!', XK_1},         {'#', XK_3},
                                                       {'?', XK_slash}, {':', XK_semicolon}, {'_', XK_minus}};
  static const std::pair<char, uint32_t> kPlain[] = {{' ', XK_space},    {'\n', XK_Return}, {'.', XK_period},
                                                     {',', XK_comma},    {'/', XK_slash},   {'-', XK_minus},
                                                     {';', XK_semicolon}};
  for (char c : AText) {
    uint32_t keysym = 0;
    ShiftState shift = 0;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) keysym = static_cast<uint32_t>(c);
    if (c >= 'A' && c <= 'Z') {
      keysym = static_cast<uint32_t>(c - 'A' + 'a');
      shift = ssShift;
    }
    for (auto [ch, ks] : kShifted)
      if (ch == c) {
        keysym = ks;
        shift = ssShift;
      }
    for (auto [ch, ks] : kPlain)
      if (ch == c) keysym = ks;
    if (keysym) Key(keysym, shift);
  }
}

void Drag(const Control& AFrom, const Control& ATo, int ASteps) {
  const PointF a = ScreenPoint(AFrom), b = ScreenPoint(ATo);
  qzt_fake_mouse_move(static_cast<int>(a.x), static_cast<int>(a.y));
  Pump(20);
  qzt_fake_mouse_button(1, 1, static_cast<int>(a.x), static_cast<int>(a.y));
  Pump(20);
  const int steps = std::max(1, ASteps);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    qzt_fake_mouse_move(static_cast<int>(a.x + (b.x - a.x) * t), static_cast<int>(a.y + (b.y - a.y) * t));
    Pump(15);
  }
  qzt_fake_mouse_button(1, 0, static_cast<int>(b.x), static_cast<int>(b.y));
  Pump(40);
}

std::vector<std::string> NetWmState(const Form& AForm) {
  std::vector<std::string> names;
  Display* d = test_driver_detail::XDisplayOfGdk();
  const Window w = test_driver_detail::XWindowOf(AForm);
  if (!d || !w) return names;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(d, "_NET_WM_STATE", False);
  if (XGetWindowProperty(d, w, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i)
      if (char* name = XGetAtomName(d, atoms[i])) {
        names.emplace_back(name);
        XFree(name);
      }
    XFree(data);
  }
  return names;
}

void RewriteNetWmState(const Form& AForm) {
  Display* d = test_driver_detail::XDisplayOfGdk();
  const Window w = test_driver_detail::XWindowOf(AForm);
  if (!d || !w) return;
  std::vector<Atom> atoms;
  for (const std::string& name : NetWmState(AForm)) atoms.push_back(XInternAtom(d, name.c_str(), False));
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
  XFlush(d);
}

void RemoveNetWmState(const Form& AForm, const std::string& AState) {
  Display* d = test_driver_detail::XDisplayOfGdk();
  const Window w = test_driver_detail::XWindowOf(AForm);
  if (!d || !w) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 0;  // remove
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, AState.c_str(), False));
  e.xclient.data.l[3] = 2;  // from a pager
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

std::string ShotsDir() {
#ifdef VEXLO_TEST_SHOTS_DIR
  std::string dir = VEXLO_TEST_SHOTS_DIR;
#else
  std::string dir = "test-shots";
#endif
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

bool SaveShot(const Form& AForm, const std::string& AName, Bitmap* AShot) {
  Bitmap shot;
  if (!AForm.screenshot(shot)) return false;
  const bool saved = shot.savePng(ShotsDir() + "/" + AName + ".png");
  if (AShot) *AShot = std::move(shot);
  return saved;
}

}  // namespace q3x::ui::test
