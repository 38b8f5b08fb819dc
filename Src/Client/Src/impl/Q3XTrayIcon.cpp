/*
 * Puts a tray indicator on the desktop or, when registering it fails, a GTK menu bar with the same
 * two commands above the main form's content. A non-null FPopupMenu marks the menu bar mode.
 * Clicks of either kind end in ExitClick or ChangeVisibility and run inside ui::App::guarded.
 * UpdateMenuTexts serves both modes and runs again on the main loop's first turn and on language
 * changes.
 */
#include "Client/Src/Q3XTrayIcon.h"

#include <gtk/gtk.h>

#include <atomic>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"

namespace q3x {

namespace {

// The icon that registered the indicator: its menu callback carries no data.
std::atomic<TQ3XTrayIcon*> GTrayIcon{nullptr};

// The item numbers TrayMenuCallback tests for; any other number is ignored there.
constexpr int32_t kTrayItemExit = 0;
constexpr int32_t kTrayItemShowHide = 1;

// A menu item that clears APointer when GTK destroys it (with its form).
GtkWidget* TrayMenuItem(const std::string& AText, void*& APointer) {
  GtkWidget* item = gtk_menu_item_new_with_label(AText.c_str());
  APointer = item;
  // GObject writes null through this address when the item dies, so APointer must stay in place
  // until then or until TrayMenuItemForget has run.
  g_object_add_weak_pointer(G_OBJECT(item), &APointer);
  return item;
}

void TrayMenuItemSetText(void* AItem, const std::string& AText) {
  if (AItem) gtk_menu_item_set_label(GTK_MENU_ITEM(AItem), AText.c_str());
}

void TrayMenuItemForget(void*& APointer) {
  // Without the removal, an item that outlives the icon would later write null into a field of a
  // deleted object.
  if (APointer) g_object_remove_weak_pointer(G_OBJECT(APointer), &APointer);
  APointer = nullptr;
}

}  // namespace

TQ3XTrayIcon::TQ3XTrayIcon(const Ptr<IQ3XApplicationContext>&, const std::string& AIconFileName,
                           const Ptr<IQ3XFormDisplayer>&, const Ptr<IQ3XMainFormManager>& AMainFormManager,
                           bool) {
  Q3X_ASSERT(IsMainThread(), "TQ3XTrayIcon.Create");
  // A result of 0 is success. The registration carries only the icon file and the callback, so the
  // menu texts follow in a separate call.
  if (qzt_tray_register(AIconFileName.c_str(), &TQ3XTrayIcon::TrayMenuCallback) == 0) {
    UpdateMenuTexts();
    GTrayIcon.store(this);
  } else {
    BuildMenuBar();
  }
  // The texts once more when the main loop runs (the language may be set
  // by then).
  GetMainAsyncCallSender()->SendAsyncCall(Ptr<IQ3XAsyncCallReceiver>(this), {});
  if (TQ3XLangChangeNotifier* notifier = LangChangeNotifier())
    notifier->RegisterObserver(Ptr<IQ3XObserver>(this));
  FChangingVisibility = false;
  FMainFormManager = AMainFormManager;
}

TQ3XTrayIcon::~TQ3XTrayIcon() {
  Q3X_ASSERT_NOTHROW(IsMainThread(), "TQ3XTrayIcon.Destroy");
  FMainFormManager.reset();
  if (!FPopupMenu) {
    // compare_exchange_strong overwrites its first argument when the values differ, hence the
    // local copy of this.
    TQ3XTrayIcon* self = this;
    // Only the icon that registered owns the indicator.
    if (GTrayIcon.compare_exchange_strong(self, nullptr)) qzt_tray_unregister();
  }
  // The menu bar stays with its form: its entries no longer reach us.
  for (void* item : {FShowHideMenuItem, FExitMenuItem})
    if (item) g_signal_handlers_disconnect_matched(item, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  // The weak pointers are dropped only now because the disconnects above still read the item
  // fields.
  TrayMenuItemForget(FShowHideMenuItem);
  TrayMenuItemForget(FExitMenuItem);
  TrayMenuItemForget(FMainMenuItem);
  TrayMenuItemForget(FPopupMenu);
}

void TQ3XTrayIcon::BuildMenuBar() {
  ui::Form* form = ui::App::mainForm();
  Q3X_ASSERT(form != nullptr, "mainform");
  auto* window = static_cast<GtkWindow*>(form->gtkWindow());
  // The form's content goes below the menu bar in a box of its own.
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar = gtk_menu_bar_new();
  FPopupMenu = bar;
  g_object_add_weak_pointer(G_OBJECT(bar), &FPopupMenu);
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  if (content) {
    // Removing the content drops the window's reference, which may be the last one; the extra
    // reference keeps it alive until the box holds it.
    g_object_ref(content);
    gtk_container_remove(GTK_CONTAINER(window), content);
    gtk_box_pack_start(GTK_BOX(box), content, TRUE, TRUE, 0);
    g_object_unref(content);
  }
  gtk_container_add(GTK_CONTAINER(window), box);

  GtkWidget* main = TrayMenuItem(GetRSText("RS_TrayIcon_Desc"), FMainMenuItem);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), main);
  GtkWidget* submenu = gtk_menu_new();
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(main), submenu);
  GtkWidget* showHide = TrayMenuItem(GetRSText("RS_TrayIconMenu_ShowHide"), FShowHideMenuItem);
  // The swapped connection passes the icon as the handler's first argument. The destructor finds
  // both handlers again by this same data pointer.
  g_signal_connect_swapped(showHide, "activate", G_CALLBACK(+[](TQ3XTrayIcon* AIcon) {
                             ui::App::guarded([AIcon] { AIcon->ChangeVisibility(); });
                           }),
                           this);
  gtk_menu_shell_append(GTK_MENU_SHELL(submenu), showHide);
  gtk_menu_shell_append(GTK_MENU_SHELL(submenu), gtk_separator_menu_item_new());
  GtkWidget* exitItem = TrayMenuItem(GetRSText("RS_TrayIconMenu_Exit"), FExitMenuItem);
  g_signal_connect_swapped(exitItem, "activate", G_CALLBACK(+[](TQ3XTrayIcon* AIcon) {
                             ui::App::guarded([AIcon] { AIcon->ExitClick(nullptr); });
                           }),
                           this);
  gtk_menu_shell_append(GTK_MENU_SHELL(submenu), exitItem);
  // GTK widgets start hidden, so the new box and bar need this even when the window is already
  // visible.
  gtk_widget_show_all(box);
}

void TQ3XTrayIcon::UpdateMenuTexts() {
  const std::string exitText = GetRSText("RS_TrayIconMenu_Exit");
  const std::string showHideText = GetRSText("RS_TrayIconMenu_ShowHide");
  if (!FPopupMenu) {
    qzt_tray_update(exitText.c_str(), showHideText.c_str());
    return;
  }
  TrayMenuItemSetText(FShowHideMenuItem, showHideText);
  TrayMenuItemSetText(FExitMenuItem, exitText);
}

void TQ3XTrayIcon::ChangeVisibility() {
  // A call that arrives while ToggleHide is still running is dropped. The flag is reset on the
  // exception path too, otherwise one failure would disable the command for good.
  if (FChangingVisibility) return;
  FChangingVisibility = true;
  try {
    if (FMainFormManager) FMainFormManager->ToggleHide();
  } catch (...) {
    FChangingVisibility = false;
    throw;
  }
  FChangingVisibility = false;
}

void TQ3XTrayIcon::TrayIconVisible(bool AVisible) { qzt_tray_set_status(AVisible ? 1 : 0); }

// In menu bar mode the answer is false without asking the tray library.
bool TQ3XTrayIcon::IconShownByHost() { return !FPopupMenu && qzt_tray_host_shown() == 1; }

void TQ3XTrayIcon::ReceiveAsyncCall(const TVariantArray&) { UpdateMenuTexts(); }

void TQ3XTrayIcon::Update(const IInterfacePtr&) { UpdateMenuTexts(); }

void TQ3XTrayIcon::ExitClick(TObject*) { ui::App::terminate(); }

void TQ3XTrayIcon::TrayMenuCallback(int32_t AItem) {
  TQ3XTrayIcon* icon = GTrayIcon.load();
  // A click that comes before the constructor has stored the icon, or after the destructor has
  // cleared it, does nothing.
  if (!icon) return;
  ui::App::guarded([icon, AItem] {
    if (AItem == kTrayItemExit)
      icon->ExitClick(nullptr);
    else if (AItem == kTrayItemShowHide)
      icon->ChangeVisibility();
  });
}

}  // namespace q3x
