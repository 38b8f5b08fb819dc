// The tray icon against real status-notifier peers on a private session bus
// under Xvfb: Debian's status-notifier-watcher, and gtk-sni-tray-standalone
// as the host that shows the icon. The indicator's menu is read back over
// D-Bus (com.canonical.dbusmenu.GetLayout); the fallback menu bar is
// clicked through XTest.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XClientTrayIcon.h"
#include "UI/Q3XFormDisplayer.h"

namespace q3x::tray_icon_test {

namespace drv = ui::test;

class TFakeTerminator : public TInterfacedObject, public IQ3XApplicationTerminator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationTerminator)
  void Terminate() override { ++Calls; }
  int Calls = 0;
};

// A shell command run off the main thread while the main loop keeps
// serving our own D-Bus objects (the indicator answers from it).
std::string RunPumping(const std::string& ACommand) {
  auto result = std::async(std::launch::async, [ACommand] { return test::RunCommand(ACommand); });
  drv::PumpUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                 30000);
  return result.get();
}

std::string WatcherProperty(const std::string& AName) {
  return RunPumping(
      "gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher "
      "--method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher " +
      AName + " 2>&1");
}

// The indicator's menu layout, found through the watcher's entries
// ("(bus name, object path)") and the item's Menu property.
std::string IndicatorMenuLayout() {
  const std::string entries = WatcherProperty("RegisteredSNIEntries");
  const size_t open = entries.find("(':");
  if (open == std::string::npos) return entries;
  const size_t busEnd = entries.find('\'', open + 2);
  const size_t pathStart = entries.find("'/", busEnd);
  if (busEnd == std::string::npos || pathStart == std::string::npos) return entries;
  const std::string bus = entries.substr(open + 2, busEnd - open - 2);
  const std::string path = entries.substr(pathStart + 1, entries.find('\'', pathStart + 1) - pathStart - 1);
  const std::string menu = RunPumping("gdbus call --session --dest " + bus + " --object-path " + path +
                                      " --method org.freedesktop.DBus.Properties.Get "
                                      "org.kde.StatusNotifierItem Menu 2>&1");
  const size_t p = menu.find("'/");
  if (p == std::string::npos) return menu;
  const std::string menuPath = menu.substr(p + 1, menu.find('\'', p + 1) - p - 1);
  return RunPumping("gdbus call --session --dest " + bus + " --object-path " + menuPath +
                    " --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]' 2>&1");
}

// Holds every thread of GLib's task pool, so that each task queued after it
// waits for the pool to grow by a thread (a tenth of a second each): the
// indicator library's two start-up steps, a bus connection and a watch of
// the watcher's name, then end that far apart in the order they were
// queued, the watch first, and the watch's answer comes before the
// connection it needs.
class TTaskPoolHold {
 public:
  TTaskPoolHold() {
    // Tasks are added until one has to wait for the pool to grow; the
    // pool keeps ten threads at least. A pool that does not grow within
    // the bound ends the adding: the test then runs without the hold.
    for (int i = 0; i < 40; ++i) {
      const auto queued = std::chrono::steady_clock::now();
      if (!Queue()) break;
      if (i >= 10 && std::chrono::steady_clock::now() - queued > std::chrono::milliseconds(50)) break;
    }
  }
  // Every task queued has ended when the hold goes, those still waiting
  // for a thread too.
  ~TTaskPoolHold() { Release(); }
  void Release() {
    std::unique_lock lock(Mutex);
    Released = true;
    Changed.notify_all();
    Changed.wait(lock, [&] { return Ended == Queued; });
  }

 private:
  // Queues a task and waits until it runs.
  bool Queue() {
    GTask* task = g_task_new(nullptr, nullptr, nullptr, nullptr);
    g_task_set_task_data(task, this, nullptr);
    std::unique_lock lock(Mutex);
    const int queued = ++Queued;
    g_task_run_in_thread(task, &TTaskPoolHold::Hold);
    g_object_unref(task);
    return Changed.wait_for(lock, std::chrono::seconds(10), [&] { return Started >= queued; });
  }
  static void Hold(GTask*, gpointer, gpointer AData, GCancellable*) {
    auto* self = static_cast<TTaskPoolHold*>(AData);
    std::unique_lock lock(self->Mutex);
    ++self->Started;
    self->Changed.notify_all();
    self->Changed.wait(lock, [&] { return self->Released; });
    ++self->Ended;
    self->Changed.notify_all();
  }
  std::mutex Mutex;
  std::condition_variable Changed;
  int Queued = 0;
  int Started = 0;
  int Ended = 0;
  bool Released = false;
};

// The screen centre of a widget (in its own toplevel, a popup menu too).
ui::PointF WidgetCentre(GtkWidget* AWidget) {
  GtkWidget* top = gtk_widget_get_toplevel(AWidget);
  int x = 0, y = 0, ox = 0, oy = 0;
  gtk_widget_translate_coordinates(AWidget, top, 0, 0, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(AWidget, &a);
  return {static_cast<float>(ox + x + a.width / 2), static_cast<float>(oy + y + a.height / 2)};
}

std::string ItemText(GtkWidget* AItem) {
  const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(AItem));
  return label ? label : "";
}

std::vector<GtkWidget*> Children(GtkWidget* AContainer) {
  std::vector<GtkWidget*> result;
  GList* list = gtk_container_get_children(GTK_CONTAINER(AContainer));
  for (GList* l = list; l; l = l->next) result.push_back(GTK_WIDGET(l->data));
  g_list_free(list);
  return result;
}

// The fallback menu bar: the first child of the box the form's window holds.
GtkWidget* MenuBarOf(const ui::Form& AForm) {
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(AForm.gtkWindow()));
  if (!child || !GTK_IS_BOX(child)) return nullptr;
  std::vector<GtkWidget*> parts = Children(child);
  return !parts.empty() && GTK_IS_MENU_BAR(parts[0]) ? parts[0] : nullptr;
}

// Clicks the top entry, then the entry of its menu at AIndex.
void ClickMenuEntry(GtkWidget* ABar, size_t AIndex) {
  GtkWidget* top = Children(ABar).at(0);
  drv::Pump(200);
  drv::ClickAt(WidgetCentre(top));
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top));
  ASSERT_TRUE(drv::PumpUntil([&] { return gtk_widget_get_mapped(submenu); }));
  GtkWidget* entry = Children(submenu).at(AIndex);
  drv::Pump(100);
  drv::ClickAt(WidgetCentre(entry));
  drv::PumpUntil([&] { return !gtk_widget_get_mapped(submenu); });
}

bool SaveRootShot(const std::string& AName) {
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
  if (!pixbuf) return false;
  const std::string path = drv::ShotsDir() + "/" + AName + ".png";
  const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return saved;
}

// A main form manager whose toggle runs a nested toggle (as a nested event
// loop during the show would) and then, when asked, raises.
class TReentrantManager : public TQ3XMainFormManager {
 public:
  void ToggleHide() override {
    ++Toggles;
    if (Icon) Icon->ChangeVisibility();
    if (Raise) throw std::runtime_error("toggle failed");
  }
  IQ3XTrayIcon* Icon = nullptr;
  bool Raise = false;
  int Toggles = 0;
};

class TrayIconTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    // The indicator and its menu server intern enough names to outgrow
    // GLib's first quark table, which GLib then drops on purpose.
    test::ExpectWebEngineQuarkBlock();
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    Form = std::make_unique<ui::Form>();
    Form->setCaption("tray main form");
    Form->setBounds(100, 100, 500, 300);
    ui::App::setMainForm(Form.get());
    ASSERT_TRUE(drv::ShowAndFocus(*Form));
    Context->AddContextObject("applicationTerminator", IInterfacePtr(Terminator));
  }
  void TearDown() override {
    SetLanguage(wlEn);
    ui::App::setMainForm(nullptr);
    Form.reset();
    ProcessMainThreadQueue();
    drv::Pump(50);
  }

  Ptr<IQ3XTrayIcon> MakeIcon() {
    return CreateClientTrayIcon(Context, Make<TQ3XFormDisplayer>(Form.get()), Manager, false);
  }

  TStringsModule Strings;
  std::unique_ptr<ui::Form> Form;
  Ptr<TQ3XMainFormManager> Manager = Make<TQ3XMainFormManager>();
  Ptr<TFakeTerminator> Terminator = Make<TFakeTerminator>();
  Ptr<IQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
};

TEST_F(TrayIconTest, IndicatorShownByAHostWithTranslatedMenu) {
  test::TChildProcess watcher, host;
  ASSERT_TRUE(watcher.Start({"status-notifier-watcher"}));
  ASSERT_TRUE(drv::PumpUntil(
      [] { return WatcherProperty("IsStatusNotifierHostRegistered").find("false") != std::string::npos; },
      15000))
      << "the watcher answers";
  Ptr<IQ3XTrayIcon> icon = MakeIcon();
  auto* tray = dynamic_cast<TQ3XTrayIcon*>(icon.get());
  ASSERT_FALSE(tray->UsesMenuBar());
  auto query = As<IQ3XTrayIconHostQuery>(icon);
  ASSERT_TRUE(drv::PumpUntil(
      [] { return WatcherProperty("RegisteredStatusNotifierItems").find("':") != std::string::npos; }, 20000))
      << "the indicator registers with the watcher: " << WatcherProperty("RegisteredStatusNotifierItems");
  EXPECT_NE(WatcherProperty("IsStatusNotifierHostRegistered").find("false"), std::string::npos);
  EXPECT_FALSE(query->IconShownByHost()) << "a watcher without a host shows nothing";

  ASSERT_TRUE(host.Start({"gtk-sni-tray-standalone"}, {"GDK_BACKEND=x11", "NO_AT_BRIDGE=1"}));
  EXPECT_TRUE(drv::PumpUntil([&] { return query->IconShownByHost(); }, 20000)) << "the host registered";
  drv::Pump(500);
  SaveRootShot("tray-icon-host");
  EXPECT_NE(test::RunCommand("xwininfo -root -tree").find("gtk-sni-tray"), std::string::npos)
      << "the host's window is on screen";

  std::string layout;
  drv::PumpUntil([&] { return (layout = IndicatorMenuLayout()).find("Show/Hide") != std::string::npos; },
                 15000);
  EXPECT_NE(layout.find("'Show/Hide'"), std::string::npos) << layout;
  EXPECT_NE(layout.find("'Exit'"), std::string::npos) << layout;

  SetLanguage(wlFr);
  drv::PumpUntil([&] { return (layout = IndicatorMenuLayout()).find("Quitter") != std::string::npos; },
                 15000);
  EXPECT_NE(layout.find("'Afficher/Masquer'"), std::string::npos) << layout;
  EXPECT_NE(layout.find("'Quitter'"), std::string::npos) << layout;

  // The indicator's own menu callback.
  TQ3XTrayIcon::TrayMenuCallback(2);
  EXPECT_TRUE(Form->visible()) << "an unknown entry does nothing";
  EXPECT_EQ(Terminator->Calls, 0);
  TQ3XTrayIcon::TrayMenuCallback(1);
  EXPECT_FALSE(Form->visible()) << "show/hide hides the shown form";
  TQ3XTrayIcon::TrayMenuCallback(1);
  EXPECT_TRUE(Form->visible());
  TQ3XTrayIcon::TrayMenuCallback(0);
  EXPECT_EQ(Terminator->Calls, 1) << "exit goes to the terminator";

  host.Stop();
  EXPECT_TRUE(drv::PumpUntil([&] { return !query->IconShownByHost(); }, 20000)) << "the host went";
  query.reset();
  tray = nullptr;
  icon.reset();
  EXPECT_EQ(qzt_tray_register("vexloclient", &TQ3XTrayIcon::TrayMenuCallback), 0)
      << "the icon unregistered on destruction";
  qzt_tray_unregister();
}

// The indicator library builds its watcher proxy when the watcher's name
// answers; when that comes before its own bus connection, it builds none and
// the indicator never registers. The tray makes such an indicator anew.
TEST_F(TrayIconTest, IndicatorRegistersWhenTheWatcherAnswersBeforeTheLibrarysConnection) {
  test::TChildProcess watcher;
  ASSERT_TRUE(watcher.Start({"status-notifier-watcher"}));
  ASSERT_TRUE(drv::PumpUntil(
      [] { return WatcherProperty("IsStatusNotifierHostRegistered").find("false") != std::string::npos; },
      15000))
      << "the watcher answers";
  // Held to the end: the process's session-bus connection stays the one
  // every g_bus_get answers only while someone holds it. Let go, it would
  // close here, and the tray and the library would open another under
  // another name.
  std::unique_ptr<GDBusConnection, decltype(&g_object_unref)> bus(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr), &g_object_unref);
  ASSERT_NE(bus, nullptr);
  const std::string self = g_dbus_connection_get_unique_name(bus.get());

  Ptr<IQ3XTrayIcon> icon;
  {
    TTaskPoolHold hold;
    icon = MakeIcon();
    ASSERT_FALSE(dynamic_cast<TQ3XTrayIcon*>(icon.get())->UsesMenuBar());
    // The library exports its item once it has its connection: from then on
    // both of its steps have ended, in whichever order.
    ASSERT_TRUE(drv::PumpUntil(
        [&] {
          return RunPumping("gdbus introspect --session --dest " + self +
                            " --object-path /org/ayatana/NotificationItem/tray_id 2>&1")
                     .find("org.kde.StatusNotifierItem") != std::string::npos;
        },
        20000))
        << "the library got its connection";
  }
  ASSERT_TRUE(drv::PumpUntil(
      [] { return WatcherProperty("RegisteredStatusNotifierItems").find("':") != std::string::npos; }, 30000))
      << "the indicator registers with the watcher: " << WatcherProperty("RegisteredStatusNotifierItems");
  std::string layout;
  drv::PumpUntil([&] { return (layout = IndicatorMenuLayout()).find("Show/Hide") != std::string::npos; },
                 15000);
  EXPECT_NE(layout.find("'Show/Hide'"), std::string::npos)
      << "the registered item serves its menu: " << layout;
  icon.reset();
}

TEST_F(TrayIconTest, SecondIconFallsBackToTheMenuBar) {
  Ptr<IQ3XTrayIcon> first = MakeIcon();
  ASSERT_FALSE(dynamic_cast<TQ3XTrayIcon*>(first.get())->UsesMenuBar());

  testing::internal::CaptureStderr();
  Ptr<IQ3XTrayIcon> second = MakeIcon();
  testing::internal::GetCapturedStderr();
  auto* fallback = dynamic_cast<TQ3XTrayIcon*>(second.get());
  ASSERT_TRUE(fallback->UsesMenuBar());
  EXPECT_FALSE(As<IQ3XTrayIconHostQuery>(second)->IconShownByHost());
  GtkWidget* bar = MenuBarOf(*Form);
  ASSERT_NE(bar, nullptr);
  drv::PumpUntil([&] { return gtk_widget_get_mapped(bar); });
  GtkWidget* top = Children(bar).at(0);
  EXPECT_EQ(ItemText(top), "vexloclient");
  std::vector<GtkWidget*> entries = Children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top)));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(ItemText(entries[0]), "Show/Hide");
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(entries[1]));
  EXPECT_EQ(ItemText(entries[2]), "Exit");

  SetLanguage(wlDe);
  EXPECT_EQ(ItemText(entries[0]), "Anzeigen/Ausblenden");
  EXPECT_EQ(ItemText(entries[2]), "Beenden");
  EXPECT_EQ(ItemText(top), "vexloclient") << "the top entry keeps its first text";
  drv::SaveShot(*Form, "tray-icon-menu-bar");

  ClickMenuEntry(bar, 0);
  EXPECT_TRUE(drv::PumpUntil([&] { return !Form->visible(); })) << "show/hide hid the form";
  Manager->Hide(false);
  ASSERT_TRUE(drv::ShowAndFocus(*Form));
  ClickMenuEntry(bar, 2);
  EXPECT_TRUE(drv::PumpUntil([&] { return Terminator->Calls == 1; })) << "exit asked the terminator";

  // A toggle that re-enters runs once; one that raises leaves the guard open.
  auto reentrant = Make<TReentrantManager>();
  testing::internal::CaptureStderr();
  auto guarded = Make<TQ3XTrayIcon>(Context, "vexloclient", nullptr, reentrant, false);
  testing::internal::GetCapturedStderr();
  reentrant->Icon = guarded.get();
  guarded->ChangeVisibility();
  EXPECT_EQ(reentrant->Toggles, 1);
  reentrant->Raise = true;
  EXPECT_THROW(guarded->ChangeVisibility(), std::runtime_error);
  reentrant->Raise = false;
  guarded->ChangeVisibility();
  EXPECT_EQ(reentrant->Toggles, 3) << "the guard was cleared after the failure";
  reentrant->Icon = nullptr;
  guarded.reset();

  // The fallback icon never registered: it leaves the first one's alone.
  second.reset();
  testing::internal::CaptureStderr();
  EXPECT_EQ(qzt_tray_register("vexloclient", &TQ3XTrayIcon::TrayMenuCallback), 1)
      << "the first registration still holds";
  testing::internal::GetCapturedStderr();
  first.reset();
}

}  // namespace q3x::tray_icon_test
