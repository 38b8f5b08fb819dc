/*
 * Helpers for list pages: a millisecond tick with a test for recent scrolling, a switch that turns
 * a list box's scrolling on or off at the GTK level, and a builder for a page's frame. The switch
 * stores its state as data on the list's GTK widget, and the scroll handler reads it there on each
 * wheel event. The builder nests header in background in scene and hands back the controls in one
 * struct.
 */
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"

#include <gtk/gtk.h>

#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XClock.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {
constexpr const char* ListBoxWheelOffKey = "q3x-wheel-off";
constexpr const char* ListBoxWheelHookKey = "q3x-wheel-hook";

gboolean ListBoxHelpersOnScroll(GtkWidget* AWidget, GdkEvent*, gpointer) {
  if (!g_object_get_data(G_OBJECT(AWidget), ListBoxWheelOffKey)) return FALSE;
  // The list does not scroll; the wheel goes on to the parents.
  g_signal_stop_emission_by_name(AWidget, "scroll-event");
  // FALSE reports the event as unhandled, so GTK offers it to the parent widget; TRUE would end it
  // here.
  return FALSE;
}
}  // namespace

uint32_t GetListBoxTick() { return MillisecondTick(); }

bool ListBoxScrolledRecently(uint32_t ATick) {
  // The unsigned difference stays right when the tick wraps: from 0xFFFFFFF0 to 0x00000010 it
  // gives 32.
  return static_cast<uint32_t>(GetListBoxTick() - ATick) < ListBoxClickGuardMs;
}

void SetListBoxActive(ui::ListBox* AListBox, bool AActive) {
  if (!AListBox) return;
  auto* scrolled = static_cast<GtkWidget*>(AListBox->gtkWidget());
  // The mark lets the handler be connected once per widget, however often the list is switched.
  if (!g_object_get_data(G_OBJECT(scrolled), ListBoxWheelHookKey)) {
    g_signal_connect(scrolled, "scroll-event", G_CALLBACK(ListBoxHelpersOnScroll), nullptr);
    g_object_set_data(G_OBJECT(scrolled), ListBoxWheelHookKey, GINT_TO_POINTER(1));
  }
  g_object_set_data(G_OBJECT(scrolled), ListBoxWheelOffKey, AActive ? nullptr : GINT_TO_POINTER(1));
  AListBox->setShowScrollBars(AActive);
  if (GTK_IS_SCROLLED_WINDOW(scrolled))
    gtk_scrolled_window_set_kinetic_scrolling(GTK_SCROLLED_WINDOW(scrolled), AActive);
}

TListPageFrame BuildListPageFrame(ui::Control* AView, const std::string& AButtonName,
                                  const std::string& ATitleName, ui::StyledButton*& AButton,
                                  std::function<void()> AOnClick, std::function<void()> AOnApplyStyleLookup) {
  using ui::Align;
  TListPageFrame frame;
  frame.Scene = NewControl<ui::Rectangle>(AView, AView, "FMXScene", Align::Client);
  frame.Scene->setFillColor(0x00000000);
  frame.Background = NewControl<ui::Panel>(AView, frame.Scene, "Background", Align::Client);
  frame.Background->setPadding({6, 6, 6, 6});
  frame.Background->setStyleName("selectedtab_background_panelstyle");
  frame.Header = NewControl<ui::Layout>(AView, frame.Background, "LayoutHeader", Align::MostTop);
  frame.Header->setMargins({16, 8, 16, 8});
  frame.Header->setHeight(40);
  // AButton is filled and the lookup callback set before setStyleLookup, so a callback run by that
  // call already finds the button through the caller's variable.
  ui::StyledButton* button = NewControl<ui::StyledButton>(AView, frame.Header, AButtonName, Align::Right);
  AButton = button;
  button->setSize({40, 40});
  button->onApplyStyleLookup = [lookup = std::move(AOnApplyStyleLookup)](ui::Control*) { lookup(); };
  button->setStyleLookup("scene_stroke_speedbuttonstyle");
  button->onClick = [click = std::move(AOnClick)](ui::Control*) { click(); };
  button->setVisible(false);
  frame.ActionButton = button;
  frame.Title = NewControl<ui::Label>(AView, frame.Header, ATitleName, Align::Client);
  frame.Title->setStyleName("menuscene_titlestyle");
  ui::SetLabelTextAlign(*frame.Title, ui::TextAlign::Center);
  return frame;
}

}  // namespace q3x
