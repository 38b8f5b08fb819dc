// How the meeting window shares its room: the toolbar's minimum size, the
// side panel's width and when it lies over the stage, the split between
// the strip of bubble tiles and the main stage, and where the device
// drop-down opens. Plain functions of sizes, so that the window's rules
// read (and are tested) apart from its controls.
#pragma once

#include "Packages/UI/Q3XUITypes.h"

namespace q3x {

// Below this size of the main layout the toolbar is hidden.
inline constexpr float kToolbarRoomWidth = 270, kToolbarRoomHeight = 300;
// The side panel's width; a narrower window gives it all its width.
inline constexpr float kSidePanelWidth = 420;
// Below this width the side panel lies over the stage instead of pushing it.
inline constexpr float kSidePanelOverlayBelow = 800;
// The rows of the device drop-down and what a row needs beside its text.
inline constexpr float kDevicePopupRow = 40;
inline constexpr float kDevicePopupDeviceExtra = 48, kDevicePopupEmptyExtra = 24;

inline bool ToolbarHasRoom(float AWidth, float AHeight) {
  return AWidth >= kToolbarRoomWidth && AHeight >= kToolbarRoomHeight;
}

inline float SidePanelWidth(float AMainWidth) {
  return AMainWidth < kSidePanelWidth ? AMainWidth : kSidePanelWidth;
}

inline bool SidePanelOverlays(float AMainWidth) { return AMainWidth < kSidePanelOverlayBelow; }

struct TQ3XStageAreas {
  float BubbleHeight = 0;
  // In a communication group the main stage fills what the strip leaves;
  // otherwise it stands on the right, MainStageWidth wide.
  bool MainFillsStage = true;
  float MainStageWidth = 0;
};

// The strip and the main stage in a stage area AStageHeight high: in a
// group the strip takes a sixth; out of one it takes four fifths and the
// main stage is as wide as a 4:3 tile a fifth of the strip high, plus a
// fifth.
inline TQ3XStageAreas StageAreas(float AStageHeight, bool AInComm) {
  TQ3XStageAreas r;
  if (AInComm) {
    r.BubbleHeight = AStageHeight / 6;
    return r;
  }
  r.BubbleHeight = AStageHeight / 5 * 4;
  r.MainFillsStage = false;
  r.MainStageWidth = static_cast<float>(r.BubbleHeight / 5.0L * (4.0L / 3.0L) * 1.2L);
  return r;
}

// The top-left corner of a drop-down APopup big hung on the button AAnchor
// (both in the main layout's coordinates): right edges aligned, below a
// toolbar on top (AToolbar's height), above one at the bottom.
inline ui::PointF DropDownPosition(const ui::RectF& AAnchor, ui::SizeF APopup, const ui::RectF& AToolbar,
                                   bool AToolbarOnTop) {
  return {AAnchor.x + AAnchor.width - APopup.width,
          AToolbarOnTop ? AToolbar.height : AToolbar.y - APopup.height};
}

}  // namespace q3x
