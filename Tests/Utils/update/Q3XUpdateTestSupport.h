// Helpers of the downloader and displayer tests: answering the message
// dialog of the displayer through XTest, with a picture of it first.
#pragma once

#include <gtest/gtest.h>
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

// From now on, polls the main loop (nested loops too) every 30 ms for a
// message dialog; once it is painted and its button has kept its place on
// screen over two polls (a window manager under load may still be placing
// it), records it into ASeen, saves its picture as AShot and clicks the
// button of AResponse with XTest. Until that dialog is gone it goes on
// watching: a click that never reached the button (no press seen on it
// after ten polls) is made again where the button is now. After 30 s the
// dialog is answered without a click and the test fails, rather than hangs.
// One dialog per call.
inline void AnswerNextDialog(TDialogSeen& ASeen, GtkResponseType AResponse, const std::string& AShot) {
  struct TState {
    TDialogSeen* Seen;  // not read once the dialog has been seen: it may be gone then
    GtkResponseType Response;
    std::string Shot;
    int Ticks = 0;
    bool Shown = false;
    GtkWidget* Dialog = nullptr;  // weak: null once the dialog is finalized
    int LastX = -1, LastY = -1, Stable = 0;
    int SinceClick = 0, AfterClick = 0;
  };
  auto* state = new TState{&ASeen, AResponse, AShot};
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 30,
      [](gpointer AData) -> gboolean {
        auto* s = static_cast<TState*>(AData);
        auto finish = [s] {
          if (s->Dialog)
            g_object_remove_weak_pointer(G_OBJECT(s->Dialog), reinterpret_cast<gpointer*>(&s->Dialog));
          delete s;
          return G_SOURCE_REMOVE;
        };
        ++s->Ticks;
        if (s->Shown && (!s->Dialog || !gtk_widget_get_mapped(s->Dialog))) return finish();
        GtkWidget* dialog = s->Shown ? s->Dialog : VisibleMessageDialog();
        if (!dialog) return G_SOURCE_CONTINUE;
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), s->Response);
        int x = 0, y = 0;
        if (button && gtk_widget_get_window(button)) {
          GtkAllocation a;
          gtk_widget_get_allocation(button, &a);
          gdk_window_get_origin(gtk_widget_get_window(button), &x, &y);
          x += a.x + a.width / 2;
          y += a.y + a.height / 2;
        }
        const bool moved = x != s->LastX || y != s->LastY;
        s->LastX = x;
        s->LastY = y;
        s->Stable = moved ? 0 : s->Stable + 1;
        if (s->Shown) {
          // Answered by hand once the bound has passed: the test sees it.
          if (++s->AfterClick > 1000) {
            ADD_FAILURE() << "no click reached the button of the dialog " << s->Shot;
            gtk_dialog_response(GTK_DIALOG(dialog), s->Response);
            return finish();
          }
          if (g_object_get_data(G_OBJECT(button), "vexlo-test-pressed") || ++s->SinceClick < 10 ||
              s->Stable < 1)
            return G_SOURCE_CONTINUE;
          s->SinceClick = 0;
          ui::test::ClickAt({static_cast<float>(x), static_cast<float>(y)});
          return G_SOURCE_CONTINUE;
        }
        // Painted twice over, and in its place, before the picture is taken.
        if (s->Ticks < 4 || (button && s->Stable < 2)) return G_SOURCE_CONTINUE;
        s->Shown = s->Seen->Shown = true;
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
        if (!button) {
          gtk_dialog_response(GTK_DIALOG(dialog), s->Response);
          return finish();
        }
        s->Dialog = dialog;
        g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&s->Dialog));
        g_signal_connect(button, "button-press-event",
                         G_CALLBACK(+[](GtkWidget* AButton, GdkEvent*, gpointer) -> gboolean {
                           g_object_set_data(G_OBJECT(AButton), "vexlo-test-pressed", GINT_TO_POINTER(1));
                           return FALSE;
                         }),
                         nullptr);
        ui::test::ClickAt({static_cast<float>(x), static_cast<float>(y)});
        return G_SOURCE_CONTINUE;
      },
      state, nullptr);
}

}  // namespace q3x::update_test
