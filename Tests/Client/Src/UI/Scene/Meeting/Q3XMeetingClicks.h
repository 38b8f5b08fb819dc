// Clicks of the meeting scenes' tests through XTest, aimed at the widget
// where GTK placed it (rows move inside GTK's list as people come and go)
// and given again when a click under load was lost.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::meeting_clicks {

// The centre of AControl's widget on the screen.
inline ui::PointF WidgetCenter(ui::Control* AControl) {
  auto* widget = static_cast<GtkWidget*>(AControl->gtkWidget());
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, ox = 0, oy = 0;
  gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
  return {static_cast<float>(ox + x) + gtk_widget_get_allocated_width(widget) / 2.f,
          static_cast<float>(oy + y) + gtk_widget_get_allocated_height(widget) / 2.f};
}

// Clicks AControl of AForm until ADone holds (five tries, 3 s each).
inline bool ClickUntil(ui::Form& AForm, ui::Control* AControl, const std::function<bool()>& ADone) {
  for (int i = 0; i < 5; ++i) {
    // GTK places moved widgets at its next frame.
    ui::test::WaitFrame(AForm);
    ui::test::ClickAt(WidgetCenter(AControl));
    if (ui::test::PumpUntil(
            [&] {
              ProcessMainThreadQueue();
              return ADone();
            },
            3000))
      return true;
  }
  return false;
}

}  // namespace q3x::meeting_clicks
