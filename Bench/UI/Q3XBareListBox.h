// The obvious alternative of the list benchmarks: a bare GtkListBox in a
// shown window, emptied and filled with one plain label a text.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace q3x::bench {

class TBareListBox {
 public:
  TBareListBox(int AWidth, int AHeight) {
    FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(FWindow), AWidth, AHeight);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    FBox = gtk_list_box_new();
    gtk_container_add(GTK_CONTAINER(scrolled), FBox);
    gtk_container_add(GTK_CONTAINER(FWindow), scrolled);
    gtk_widget_show_all(FWindow);
  }
  ~TBareListBox() { gtk_widget_destroy(FWindow); }
  TBareListBox(const TBareListBox&) = delete;
  TBareListBox& operator=(const TBareListBox&) = delete;

  // The shown GtkWindow, to wait for its drawn frame.
  GtkWidget* Window() const { return FWindow; }

  void Fill(const std::vector<std::string>& ATexts) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(FBox));
    for (GList* c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    for (const std::string& text : ATexts) {
      GtkWidget* label = gtk_label_new(text.c_str());
      gtk_widget_show(label);
      gtk_list_box_insert(GTK_LIST_BOX(FBox), label, -1);
    }
  }

 private:
  GtkWidget* FWindow;
  GtkWidget* FBox;
};

}  // namespace q3x::bench
