// Partitioners decide which stage view shows which tile, by the tiles' tags
// and the views' kinds and fill; this unit also names the tile tags.
#pragma once

#include "Packages/UI/BrivelLayoutManager.h"
#include "Packages/UI/Q3XBrivelStageList.h"
#include "Packages/UI/Q3XBrivelStageView.h"

namespace q3x {

// Tile tags, compared without regard to letter case.
inline constexpr const char* kBrivelTagHidden = "hidden";
inline constexpr const char* kBrivelTagForceMainView = "forceMainView";
inline constexpr const char* kBrivelTagForceMainViewExclusive = "forceMainViewExclusive";
inline constexpr const char* kBrivelTagBubble = "bubble";
inline constexpr const char* kBrivelTagSharing = "sharing";

struct IBrivelLayoutParamsSource : virtual IInterface {
  Q3X_INTERFACE(IBrivelLayoutParamsSource, IInterface, "{E4C81A2F-7B36-4D95-A0E7-2F9C5B1D8E63}")
  // Holds mlpForceDefault when the kiosk layout must not be used.
  virtual TBrivelLayoutParams GetBrivelLayoutParams() = 0;
};

struct IQ3XBrivelPartitioner : virtual IInterface {
  Q3X_INTERFACE(IQ3XBrivelPartitioner, IInterface, "{8B3F6D90-1E4A-4C27-B5D8-9A0E3C7F2B14}")
  virtual void SetBrivelLayoutParamsSource(const Ptr<IBrivelLayoutParamsSource>& aSource) = 0;
  // Deals the tiles to views that hold none, each to one view at most.
  virtual void Execute(const Ptr<IQ3XBrivelStageList>& ABrivelStageList,
                       const Ptr<IQ3XBrivelStageViewList>& ABrivelStageViewList) = 0;
};

}  // namespace q3x
