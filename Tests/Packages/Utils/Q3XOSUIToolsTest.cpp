/*
 * Checks the desktop service in two groups. The first needs no window: neutral scaling, the shared
 * full screen flag and the test for web view libraries. The second drives a real GTK window
 * through a window manager, whose answers come asynchronously, so each step pumps events and polls
 * for the new state before the next one starts.
 */
#include "Packages/Utils/Q3XOSUITools.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Support/Q3XXSession.h"

namespace q3x::os_ui_tools_test {

TEST(OSUIToolsTest, ScalingIsLeftToTheToolkit) {
  Ptr<IQ3XOSUITools> tools = MakeAs<IQ3XOSUITools, TQ3XOSUITools>();
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->DPIScaleX(17), 17);
  EXPECT_EQ(tools->DPIScaleY(2.5f), 2.5f);
  EXPECT_EQ(tools->DPIScaleX(-3.25f), -3.25f);
  EXPECT_EQ(tools->DPIScaleY(0), 0);
  EXPECT_EQ(tools->GetDPIScale(), (TPointF{1, 1}));
  EXPECT_EQ(tools->GetDPIScaleForDisplay(nullptr), (TPointF{1, 1}));
  EXPECT_FALSE(tools->MainFormIsMinimized());
}

// The flag belongs to the class and outlives both objects, so it has to be false again at the end:
// a later test in the process would otherwise start with it set.
TEST(OSUIToolsTest, ForceFullScreenIsSharedByAllInstances) {
  Ptr<IQ3XOSUITools> a = MakeAs<IQ3XOSUITools, TQ3XOSUITools>();
  Ptr<IQ3XOSUITools> b = MakeAs<IQ3XOSUITools, TQ3XOSUITools>();
  ASSERT_NE(a.get(), b.get());
  EXPECT_FALSE(a->GetForceFullScreen());
  a->SetForceFullScreen(true);
  EXPECT_TRUE(b->GetForceFullScreen());
  b->SetForceFullScreen(false);
  EXPECT_FALSE(a->GetForceFullScreen());
}

// Searches the memory map of this process, which lists the shared libraries loaded so far, however
// they were loaded.
bool SoupTwoIsLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream all;
  all << maps.rdbuf();
  return all.str().find("libsoup-2.4") != std::string::npos;
}

TEST(OSUIToolsTest, WebViewCheckLoadsWebKitTwoFourOneOnlyNeverSoupTwo) {
  const std::vector<std::string>& libraries = TQ3XOSUITools::WebViewLibraries();
  // libsoup 2 and 3 cannot live in one process, and WebKit2GTK 4.1 uses version 3. Probing for a
  // soup library by name could load the wrong one and break the web view later.
  for (const std::string& l : libraries) EXPECT_EQ(l.find("soup"), std::string::npos) << l;
  EXPECT_NE(std::find(libraries.begin(), libraries.end(), "libwebkit2gtk-4.1.so.0"), libraries.end());
  EXPECT_TRUE(TQ3XOSUITools::LibrariesLoad({"libglib-2.0.so.0", "libgobject-2.0.so.0"}));
  // One library that cannot be loaded makes the whole answer false, even though the first one
  // loads.
  EXPECT_FALSE(TQ3XOSUITools::LibrariesLoad({"libglib-2.0.so.0", "libvexlo-not-installed.so.0"}));
  // Here as on a user's machine: the answer is whether WebKit2GTK 4.1 loads.
  const bool webkitPresent = dlopen("libwebkit2gtk-4.1.so.0", RTLD_LAZY | RTLD_LOCAL) != nullptr;
  Ptr<IQ3XOSUITools> tools = MakeAs<IQ3XOSUITools, TQ3XOSUITools>();
  EXPECT_EQ(tools->UseWebview(), webkitPresent);
  // Checked last, after the probes above have loaded what they load.
  EXPECT_FALSE(SoupTwoIsLoaded());
}

// Under Xvfb with openbox: the work area and bringing a minimized window
// back.
TEST(OSUIToolsDesktopTest, WorkAreaAndSetOnTopOfAMinimizedWindow) {
  test::TXSession& session = test::GtkSession().Session;
  ASSERT_TRUE(session.Ready());
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  Ptr<IQ3XOSUITools> tools = MakeAs<IQ3XOSUITools, TQ3XOSUITools>();
  auto pump = [] {
    while (gtk_events_pending()) gtk_main_iteration();
  };
  // openbox has no panels: the whole screen.
  EXPECT_EQ(tools->GetTaskbarParameters(), (TRect{0, 0, 1920, 1080}));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "set-on-top");
  gtk_widget_show_all(window);
  // Handles the pending events first, since GDK updates the state from them. Without a GdkWindow
  // it reports no flags.
  auto state = [&] {
    pump();
    GdkWindow* w = gtk_widget_get_window(window);
    return w ? gdk_window_get_state(w) : GdkWindowState(0);
  };
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return gtk_widget_get_mapped(window) && (pump(), true); }));
  gtk_window_iconify(GTK_WINDOW(window));
  // Iconifying is a request to the window manager. Going on before the flag is set would let
  // SetOnTop act on a window not yet minimized.
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return (state() & GDK_WINDOW_STATE_ICONIFIED) != 0; }));
  tools->SetOnTop(window);
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return (state() & GDK_WINDOW_STATE_ICONIFIED) == 0; }));
  EXPECT_TRUE(gtk_widget_get_visible(window));
  EXPECT_EQ(state() & GDK_WINDOW_STATE_ABOVE, 0) << "not left above the others";
  tools->SetOnTop(nullptr);  // no window: nothing

  gtk_widget_destroy(window);
  pump();
}

}  // namespace q3x::os_ui_tools_test
