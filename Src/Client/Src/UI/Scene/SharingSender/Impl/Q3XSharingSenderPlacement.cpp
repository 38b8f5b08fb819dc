/*
 * Holds the arithmetic and text rules behind the sharer's toolbar: how wide its parts are, which
 * display a window belongs to, where a shared window goes beside the main one, and how viewers and
 * source ids are read. The functions keep no state and touch no window, so their results depend on
 * their arguments alone. The view measures, calls them and applies what they return.
 */
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XSharingSenderPlacement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

// Comparisons are strict, so rectangles that merely share an edge do not intersect.
bool SharingRectsIntersect(const TQ3XSharingRect& A, const TQ3XSharingRect& B) {
  return A.X < B.Right() && B.X < A.Right() && A.Y < B.Bottom() && B.Y < A.Bottom();
}

// Below, 375 is the full button plus the full control area (175 + 200) and 230 the full button
// plus the narrow one (175 + 55). A background of 800 gives a toolbar of 450 at 175 with both
// full; 300 gives 175 and 55; 200 gives 40 and 55. A kept toolbar first sets aside the far right
// area.
TQ3XSharingToolbarGeometry SharingToolbarGeometry(float ABackgroundWidth, bool AKeepToolbar,
                                                  float AFarRightWidth, float AToolbarWidth,
                                                  float AToolbarLeft) {
  TQ3XSharingToolbarGeometry g;
  float t = 0;
  if (AKeepToolbar) {
    t = AFarRightWidth;
    g.ToolbarWidth = AToolbarWidth;
    g.ToolbarLeft = AToolbarLeft;
  } else {
    g.ToolbarWidth = std::clamp(ABackgroundWidth, 90.f, 450.f);
    // A background narrower than the 90 minimum would give a negative left edge, so it stops at 0.
    g.ToolbarLeft = std::max(0.f, ABackgroundWidth / 2 - g.ToolbarWidth / 2);
  }
  if (g.ToolbarWidth > t + 375) {
    g.ButtonWidth = 175;
    g.ControlWidth = 200;
  } else if (g.ToolbarWidth > t + 230) {
    g.ButtonWidth = 175;
    g.ControlWidth = 55;
  } else {
    g.ButtonWidth = 40;
    g.ControlWidth = 55;
  }
  return g;
}

// Picks the display sharing the largest area with the window; on a tie the earlier one wins. With
// displays 1920 wide side by side, a window from 1800 to 2200 overlaps them by 120 and 280, so the
// second is chosen.
std::optional<size_t> SharingDisplayOf(const TQ3XSharingRect& AWindow,
                                       const std::vector<TQ3XSharingDisplay>& ADisplays, size_t AFallback) {
  if (ADisplays.empty()) return std::nullopt;
  std::optional<size_t> best;
  int64_t bestArea = 0;
  for (size_t i = 0; i < ADisplays.size(); ++i) {
    const TQ3XSharingRect& d = ADisplays[i].Bounds;
    const int64_t w = std::max(0, std::min(AWindow.Right(), d.Right()) - std::max(AWindow.X, d.X));
    const int64_t h = std::max(0, std::min(AWindow.Bottom(), d.Bottom()) - std::max(AWindow.Y, d.Y));
    // Areas are 64-bit so that large rectangles cannot overflow the product.
    if (w * h > bestArea) {
      bestArea = w * h;
      best = i;
    }
  }
  // Without any overlap the fallback is used, cut to the last valid index.
  return best ? best : std::optional<size_t>(std::min(AFallback, ADisplays.size() - 1));
}

// Fills the work area's width left over by the main window and ends at its left edge. At scale 1,
// a work area of 1920 and a main window 300 wide at 1620 give a width of 1620 at X 0.
TQ3XSharingRect SharingWindowBesideMain(const TQ3XSharingDisplay& ADisplay, const TQ3XSharingRect& AMain,
                                        double AScale) {
  const auto round = [](double AValue) { return static_cast<int32_t>(std::nearbyint(AValue)); };
  const int32_t mainWidth = round(AMain.Width * AScale);
  const int32_t w = round(AScale * ADisplay.WorkArea.Width) - mainWidth;
  return {AMain.X - w, ADisplay.WorkArea.Y, w, ADisplay.WorkArea.Height};
}

std::vector<TQ3XSharingControlEntry> SharingControlEntries(const TQ3XStrStrMap& AAttendees) {
  struct TViewer {
    std::string Key, Name, Id;
    int64_t Number;
  };
  std::vector<TViewer> viewers;
  viewers.reserve(AAttendees.size());
  for (const auto& [id, name] : AAttendees) {
    Q3X_ASSERT(!id.empty(), "k");
    Q3X_ASSERT(!name.empty(), "v");
    int64_t number = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    // An id that is not wholly a number, such as "12a", sorts after numeric ones of the same name.
    if (error != std::errc() || end != id.data() + id.size()) number = INT64_MAX;
    viewers.push_back({LowerCaseText(name), name, id, number});
  }
  // Numeric order puts id 9 before 10, where text order would not. The final comparison by id
  // makes the order, and so the suffixes, repeatable.
  std::sort(viewers.begin(), viewers.end(), [](const TViewer& A, const TViewer& B) {
    if (A.Key != B.Key) return A.Key < B.Key;
    if (A.Number != B.Number) return A.Number < B.Number;
    return A.Id < B.Id;
  });
  std::map<std::string, int> named;
  for (const TViewer& v : viewers) ++named[v.Name];
  std::map<std::string, int> seen;
  std::vector<TQ3XSharingControlEntry> entries;
  entries.reserve(viewers.size());
  for (const TViewer& v : viewers) {
    // Two viewers named Anna with ids 9 and 10 become "Anna" and "Anna (2)". Counting uses the
    // exact spelling, so "anna" is counted apart.
    const int n = ++seen[v.Name];
    entries.push_back({n > 1 ? v.Name + " (" + std::to_string(n) + ")" : v.Name, v.Id});
  }
  return entries;
}

// The whole text must be a decimal that fits 32 bits: "-2" is accepted, while "", "+5", "12x" and
// "3000000000" give no value.
std::optional<int32_t> SharingSourceNumber(const std::string& AText) {
  int32_t value = 0;
  const char* begin = AText.data();
  const char* end = begin + AText.size();
  if (begin == end) return std::nullopt;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace q3x
