// The sharing selection scene "sharingSelectionScene": the meeting's side
// panel in which the local user picks the whole desktop, one display or one
// application window to share, each shown as a tile with a thumbnail, and
// whether the content is office documents or video. Its controller, view and
// lister contracts, the thumbnail the descriptions carry, and the content
// style chosen with the panel's switch, kept for the whole program.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Common/Q3XEnum.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

inline constexpr const char* kSharingSelectionSceneName = "sharingSelectionScene";
// The refresh of the lists: the first one soon after the panel shows, then
// the window list again every few seconds.
inline constexpr uint32_t kSharingSelectionFirstRefreshMs = 350;
inline constexpr uint32_t kSharingSelectionRefreshMs = 5000;
// The side of a description's square thumbnail and the size of a tile.
inline constexpr int32_t kSharingThumbnailSide = 240;
inline constexpr float kSharingTileWidth = 150;
inline constexpr float kSharingTileHeight = 120;

struct IQ3XSharingSelectionSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XSharingSelectionSceneController, IQ3XSceneController,
                "{4D8B2F61-93A7-4C0E-B15D-7E2A6C9F3B48}")
  virtual void Back() = 0;
  // Asks the content manager to share the description (unless it is shared
  // already) and closes the panel.
  virtual void Share(const Ptr<IQ3XSharingInfos>& ASharingInfos) = 0;
};

struct IQ3XSharingSelectionSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XSharingSelectionSceneView, IQ3XSceneView, "{A3E61C58-2B9F-4D07-8E34-C95B17F0D6A2}")
  // The desktop entries (at least one, "dln", "dle").
  virtual void UpdateDesktopList(const Ptr<IQ3XInterfaceList>& ADesktopList) = 0;
  // The window entries; nil or empty shows the empty-list label.
  virtual void UpdateApplicationList(const Ptr<IQ3XInterfaceList>& AApplicationList) = 0;
  // Only the title, the content switch and the hint of the desktop's own
  // screen-share dialog remain.
  virtual void DisableSharingSelectionOnWayland() = 0;
  virtual void SetAllowDesktopSharing(bool AAllowDesktopSharing) = 0;
};

// Finds what can be shared. The lists hold IQ3XSharingInfos; the
// arguments (the descriptions being sent) are not used.
struct IQ3XSharablesLister : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharablesLister, IInterface, "{6F1D9A37-C4E2-4B85-A0D6-3B7E58C12F94}")
  // "Full desktop" (source "0"), then, with more than one display, one
  // entry per display (source the complement of its index), the primary
  // display right after the whole desktop.
  virtual Ptr<IQ3XInterfaceList> GetDesktopList(const Ptr<IQ3XInterfaceList>& ASharingSentList) = 0;
  // One entry per top-level window, in the native list's order (source the
  // window id in decimal).
  virtual Ptr<IQ3XInterfaceList> GetApplicationList(const Ptr<IQ3XInterfaceList>& ASharedApplicationList) = 0;
};

// The picture a description carries for its tile; a clone has a copy of
// its own.
struct IQ3XSharingThumbnail : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingThumbnail, IInterface, "{C81E4B93-5D2A-4F6C-9B07-2A6D3E8F1C55}")
  virtual const ui::Bitmap& GetBitmap() = 0;
};

// The content style the panel's switch chose last: ssDocument at program
// start, changed only by the switch, shown by every panel made later.
TQ3XSharingStyle GetSharingSelectionContentStyle();
void SetSharingSelectionContentStyle(TQ3XSharingStyle AStyle);

// The selection scene's interfaces in the invoke registry (at start-up).
void RegisterSharingSelectionContracts();

}  // namespace q3x
