// The tray indicator helpers under Xvfb, with a private session bus so the
// indicator talks to nobody outside the test.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Support/Q3XXSession.h"

namespace q3x::tray_helpers_test {

std::vector<int32_t> GTrayCalls;
void RecordTrayCall(int32_t AItem) { GTrayCalls.push_back(AItem); }

// Activates the menu item whose label reads AText; false when none does.
bool ActivateItem(GtkWidget* AMenu, const std::string& AText) {
  bool found = false;
  GList* items = gtk_container_get_children(GTK_CONTAINER(AMenu));
  for (GList* i = items; i; i = i->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(i->data));
    if (!child || !GTK_IS_CONTAINER(child)) continue;
    GList* parts = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* p = parts; p; p = p->next)
      if (GTK_IS_LABEL(p->data) && AText == gtk_label_get_text(GTK_LABEL(p->data))) {
        gtk_menu_item_activate(GTK_MENU_ITEM(i->data));
        found = true;
      }
    g_list_free(parts);
  }
  g_list_free(items);
  return found;
}

// The indicator's current menu, found through the toplevel menus GTK holds.
GtkWidget* TrayMenu() {
  GtkWidget* menu = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t; t = t->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(t->data));
    if (child && GTK_IS_MENU(child)) menu = child;  // the latest attached menu is the last one
  }
  g_list_free(toplevels);
  return menu;
}

TEST(TrayHelpersTest, RegistrationMenuAndMisuse) {
  // Before GTK has a display (when this test runs first in its process):
  // without a display GTK cannot start, the start is refused and nothing
  // stays registered.
  if (!gdk_display_get_default()) {
    std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(qzt_tray_register("vexloclient", &RecordTrayCall), 1);
    qzt_tray_update("Quit", "Show");
    const std::string failedErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "standard output is the command channel";
    EXPECT_NE(failedErr.find("ERR: failed to create qzt_tray"), std::string::npos);
    EXPECT_NE(failedErr.find("ERR: qzt_tray must be registered"), std::string::npos);
    if (!oldDisplay.empty()) setenv("DISPLAY", oldDisplay.c_str(), 1);
  }

  ASSERT_TRUE(test::GtkSession().Session.Ready());
  ASSERT_EQ(qzt_tray_register("vexloclient", &RecordTrayCall), 0) << "a failed start does not block this one";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(qzt_tray_register("vexloclient", &RecordTrayCall), 1);
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("ERR: qzt_tray can be registered only once at a time"),
      std::string::npos);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  qzt_tray_update("Beenden", "Zeigen/Verbergen");
  qzt_tray_set_status(2);
  GtkWidget* menu = TrayMenu();
  ASSERT_TRUE(menu);
  GTrayCalls.clear();
  EXPECT_TRUE(ActivateItem(menu, "Zeigen/Verbergen"));
  EXPECT_TRUE(ActivateItem(menu, "Beenden"));
  EXPECT_EQ(GTrayCalls, (std::vector<int32_t>{1, 0}));

  qzt_tray_unregister();
  EXPECT_TRUE(ActivateItem(menu, "Beenden"));
  EXPECT_EQ(GTrayCalls.size(), 2u) << "nothing is called after unregistration";
  testing::internal::CaptureStderr();
  qzt_tray_update("Quit", "Show");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ERR: qzt_tray must be registered"),
            std::string::npos);
  EXPECT_EQ(qzt_tray_register("vexloclient", &RecordTrayCall), 0);
  qzt_tray_unregister();
}

}  // namespace q3x::tray_helpers_test
