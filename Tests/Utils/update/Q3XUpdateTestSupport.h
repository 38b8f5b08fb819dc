// Helpers of the downloader and displayer tests: answering the message
// dialog of the displayer through XTest, with a picture of it first.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "Packages/UI/Testing/Q3XUITestDriver.h"

namespace q3x::update_test {

// What the answer step saw.
struct TDialogSeen {
  bool Shown = false;
  std::string Text;
  bool HasYes = false, HasNo = false, HasOk = false;
};

// The message dialog on screen, or null.
inline GtkWidget* VisibleMessageDialog() {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next)
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
      found = GTK_WIDGET(l->data);
  g_list_free(all);
  return found;
}

// From now on, polls the main loop (nested loops too) for a message dialog;
// once it is painted, records it into ASeen, saves its picture as AShot and
// clicks the button of AResponse with XTest. One dialog per call.
inline void AnswerNextDialog(TDialogSeen& ASeen, GtkResponseType AResponse, const std::string& AShot) {
  struct TState {
    TDialogSeen* Seen;
    GtkResponseType Response;
    std::string Shot;
    int Ticks = 0;
  };
  auto* state = new TState{&ASeen, AResponse, AShot};
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 30,
      [](gpointer AData) -> gboolean {
        auto* s = static_cast<TState*>(AData);
        GtkWidget* dialog = VisibleMessageDialog();
        // Painted twice over before the picture is taken.
        if (!dialog || ++s->Ticks < 4) return G_SOURCE_CONTINUE;
        s->Seen->Shown = true;
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        s->Seen->Text = text ? text : "";
        g_free(text);
        s->Seen->HasYes = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES) != nullptr;
        s->Seen->HasNo = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_NO) != nullptr;
        s->Seen->HasOk = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK) != nullptr;
        GdkWindow* window = gtk_widget_get_window(dialog);
        if (GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                           gdk_window_get_height(window))) {
          gdk_pixbuf_save(pixbuf, (ui::test::ShotsDir() + "/" + s->Shot + ".png").c_str(), "png", nullptr,
                          nullptr);
          g_object_unref(pixbuf);
        }
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), s->Response);
        const auto response = s->Response;
        delete s;
        if (!button) {
          gtk_dialog_response(GTK_DIALOG(dialog), response);
          return G_SOURCE_REMOVE;
        }
        GtkAllocation a;
        gtk_widget_get_allocation(button, &a);
        int ox = 0, oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(button), &ox, &oy);
        ui::test::ClickAt(
            {static_cast<float>(ox + a.x + a.width / 2), static_cast<float>(oy + a.y + a.height / 2)});
        return G_SOURCE_REMOVE;
      },
      state, nullptr);
}

}  // namespace q3x::update_test
