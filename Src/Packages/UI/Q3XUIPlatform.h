// The desktop's services the views use: the clipboard's text and the
// screen (monitors, their work areas and scale, the pointer). The screen
// reads GDK unless a test puts a display provider of its own in its place.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUITypes.h"

namespace q3x::ui {

namespace Clipboard {
// Puts AText on the clipboard (the CLIPBOARD selection).
void setText(const std::string& AText);
// The clipboard's text, waiting for its owner (another program) to answer;
// nothing when it holds no text. The wait runs the main loop; a read asked
// from within that wait (a timer or an event handled meanwhile) answers
// nothing at once: GTK keeps one pending request per clipboard, and a second
// one would take the first one's answer, whose wait would then end on freed
// memory.
std::optional<std::string> text();
}  // namespace Clipboard

struct MonitorInfo {
  RectF bounds;    // in screen pixels
  RectF workArea;  // without panels and docks
  int scale = 1;
  bool primary = false;
};

class DisplayProvider {
 public:
  virtual ~DisplayProvider() = default;
  virtual std::vector<MonitorInfo> monitors() = 0;
  virtual PointF pointer() = 0;
};

namespace Screen {
std::vector<MonitorInfo> monitors();
// The primary monitor (the first when none is marked primary).
MonitorInfo primary();
// The index of the monitor holding APoint, else of the nearest one.
int monitorAt(PointF APoint);
PointF mousePos();
// Replaces GDK with AProvider; null puts GDK back.
void setProvider(std::shared_ptr<DisplayProvider> AProvider);
}  // namespace Screen

}  // namespace q3x::ui
