/*
 * Keeps one colour text behind a mutex; reads and writes copy it under the lock, so no caller
 * holds a reference into it.
 */
#include "UI/Q3XVideoPresenceColor.h"

#include <mutex>

namespace q3x {

namespace {

struct TVideoPresenceColor {
  std::mutex Lock;
  std::string Value = kDefaultVideoPresenceColor;
};

// Built at the first call, which C++ makes thread-safe.
TVideoPresenceColor& VideoPresenceColor() {
  static TVideoPresenceColor color;
  return color;
}

}  // namespace

std::string GetVideoPresenceColor() {
  TVideoPresenceColor& c = VideoPresenceColor();
  std::lock_guard g(c.Lock);
  return c.Value;
}

void SetVideoPresenceColor(const std::string& AColor) {
  TVideoPresenceColor& c = VideoPresenceColor();
  std::lock_guard g(c.Lock);
  c.Value = AColor;
}

void ResetVideoPresenceColor() { SetVideoPresenceColor(kDefaultVideoPresenceColor); }

}  // namespace q3x
