// The chat's open-file dialog under Xvfb: it opens in the downloads folder
// of the user-directories file; a path typed through XTest and Enter reach
// the callback (a picture is saved); Escape closes it and calls nothing.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "Common/Media/MediaGraphEngine/MediaFilters/File/Dialog/Q3XOpenFileDialog.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XXSession.h"

namespace q3x::open_file_dialog_test {

using test::TTempDir;

GtkWidget* MappedChooser() {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
      found = GTK_WIDGET(l->data);
  g_list_free(all);
  return found;
}

// The failure bound of a driver: 30 s of 30 ms ticks.
constexpr int kDriverTicksMax = 1000;

// Drives the next chooser from the main loop (the dialog's own loop): once
// it is shown and focused, notes its folder and name, saves its picture and
// types AText then presses AKey.
struct TDriver {
  TDriver(std::string AText, guint AKey, std::string AShot)
      : Text(std::move(AText)), Key(AKey), Shot(std::move(AShot)) {}
  std::string Text;
  guint Key;
  std::string Shot;
  std::string Folder, Name;
  int Ticks = 0, AllTicks = 0;
  bool Typed = false, GaveUp = false;

  void Arm() {
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, 30,
        [](gpointer AData) -> gboolean {
          auto* d = static_cast<TDriver*>(AData);
          GtkWidget* dialog = MappedChooser();
          if (dialog && ++d->AllTicks > kDriverTicksMax) {
            // Never focused: the dialog is ended, and the test fails on it.
            d->GaveUp = true;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            return G_SOURCE_REMOVE;
          }
          // Typing waits until the window manager gave the dialog the
          // keyboard; it is asked for it again while it has not.
          if (dialog && !gtk_window_is_active(GTK_WINDOW(dialog))) {
            d->Ticks = 0;
            if (d->AllTicks % 33 == 1)
              if (GdkWindow* window = gtk_widget_get_window(dialog))
                gdk_window_focus(window, GDK_CURRENT_TIME);
            return G_SOURCE_CONTINUE;
          }
          if (!dialog || ++d->Ticks < 5) return G_SOURCE_CONTINUE;
          if (!d->Typed) {
            if (gchar* f = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog))) {
              d->Folder = f;
              g_free(f);
            }
            d->Name = gtk_widget_get_name(dialog);
            if (!d->Shot.empty()) {
              GdkWindow* window = gtk_widget_get_window(dialog);
              if (GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                                 gdk_window_get_height(window))) {
                gdk_pixbuf_save(pixbuf, (ui::test::ShotsDir() + "/" + d->Shot + ".png").c_str(), "png",
                                nullptr, nullptr);
                g_object_unref(pixbuf);
              }
            }
            if (!d->Text.empty()) ui::test::Type(d->Text);
            d->Typed = true;
            d->Ticks = 0;
            return G_SOURCE_CONTINUE;
          }
          // The typed text has been taken in: the key ends the dialog.
          ui::test::Key(d->Key);
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }
};

struct OpenFileDialog : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(ui::test::StartApp());
    test::ExpectFileChooserSizeText();
    // The chooser talks to the test's own session bus, which ends before
    // the test program does; GLib would answer its close by raising SIGTERM.
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_set_exit_on_close(bus, FALSE);
      g_object_unref(bus);
    }
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig = old ? old : "";
    hadConfig = old != nullptr;
    downloads = config.Path().string() + "/Downloads";
    config.Write("user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + downloads + "\"\n");
    picked = config.Write("Downloads/pick-me.txt", "x");
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  }
  void TearDown() override {
    if (hadConfig)
      ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }
  TTempDir config;
  std::string downloads, picked, oldConfig;
  bool hadConfig = false;
};

TEST_F(OpenFileDialog, ATypedPathAndEnterReachTheCallback) {
  TDriver driver{picked, GDK_KEY_Return, "open-file-dialog"};
  driver.Arm();
  std::vector<std::string> chosen;
  MakeAs<IQ3XOpenFileDialog, TQ3XOpenFileDialog>()->ChooseFile(
      [&](const std::string& APath) { chosen.push_back(APath); });
  ASSERT_FALSE(driver.GaveUp) << "the dialog never had the keyboard";
  EXPECT_EQ(driver.Folder, downloads);
  EXPECT_EQ(driver.Name, "OpenFileDialog");
  EXPECT_EQ(chosen, std::vector<std::string>{picked});
}

TEST_F(OpenFileDialog, EscapeClosesItAndCallsNothing) {
  TDriver driver{"", GDK_KEY_Escape, ""};
  driver.Arm();
  bool called = false;
  MakeAs<IQ3XOpenFileDialog, TQ3XOpenFileDialog>()->ChooseFile([&](const std::string&) { called = true; });
  ASSERT_FALSE(driver.GaveUp) << "the dialog never had the keyboard";
  EXPECT_TRUE(driver.Typed);
  EXPECT_FALSE(called);
}

}  // namespace q3x::open_file_dialog_test
