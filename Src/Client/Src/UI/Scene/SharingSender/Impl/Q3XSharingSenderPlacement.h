// The sharer's toolbar arithmetic, apart from any window: the toolbar's
// widths for a background width, the strict rectangle intersection, the
// rectangle a shared window takes beside the reduced main window, and the
// entries of the control hand-over list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"

namespace q3x {

// A rectangle in screen pixels: left, top, width, height.
struct TQ3XSharingRect {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t Right() const { return X + Width; }
  int32_t Bottom() const { return Y + Height; }
  bool operator==(const TQ3XSharingRect&) const = default;
};

// Each one's left edge left of the other's right edge and each one's top
// edge above the other's bottom edge.
bool SharingRectsIntersect(const TQ3XSharingRect& A, const TQ3XSharingRect& B);

struct TQ3XSharingToolbarGeometry {
  float ToolbarWidth = 0, ToolbarLeft = 0;
  float ButtonWidth = 0, ControlWidth = 0;
  bool operator==(const TQ3XSharingToolbarGeometry&) const = default;
};

// The toolbar for a background of ABackgroundWidth. AKeepToolbar: a
// capture-card share with give-control, whose toolbar keeps its width
// AToolbarWidth and place AToolbarLeft and whose thresholds are shifted by
// the far-right area's AFarRightWidth.
TQ3XSharingToolbarGeometry SharingToolbarGeometry(float ABackgroundWidth, bool AKeepToolbar,
                                                  float AFarRightWidth, float AToolbarWidth,
                                                  float AToolbarLeft);

struct TQ3XSharingDisplay {
  TQ3XSharingRect Bounds;
  TQ3XSharingRect WorkArea;
};

// The display holding the larger part of AWindow (the first on ties); when
// none overlaps it, AFallback. Empty without displays.
std::optional<size_t> SharingDisplayOf(const TQ3XSharingRect& AWindow,
                                       const std::vector<TQ3XSharingDisplay>& ADisplays, size_t AFallback);

// Where the shared window goes: the work area's height of ADisplay, from
// the main window's left edge leftwards over the rest of the work area's
// width (both widths scaled by AScale and rounded).
TQ3XSharingRect SharingWindowBesideMain(const TQ3XSharingDisplay& ADisplay, const TQ3XSharingRect& AMain,
                                        double AScale);

// One entry of the hand-over list: the text shown and the user id it
// stands for (empty for the first entry).
struct TQ3XSharingControlEntry {
  std::string Text;
  std::string UserId;
  bool operator==(const TQ3XSharingControlEntry&) const = default;
};

// The viewers of the map sorted by name without regard to case (then by
// id); a name that several viewers share shows as "Name", "Name (2)", …
// Every key and value must be non-empty ("k", "v").
std::vector<TQ3XSharingControlEntry> SharingControlEntries(const TQ3XStrStrMap& AAttendees);

// The decimal integer of AText (an optional '-' and digits, nothing
// else, within 32 bits); empty otherwise.
std::optional<int32_t> SharingSourceNumber(const std::string& AText);

}  // namespace q3x
