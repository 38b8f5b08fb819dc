// The displayed size of a video renderer as its owners learn it: the latest
// source-in-destination rectangle, and the listener told when its rounded
// size changes or a refresh is asked on "Refresh.Video.Renderer".
#pragma once

#include <cstdint>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Packages/MediaGraph/Q3XVideoRendererSizeChangeListener.h"

namespace q3x {

inline constexpr char cRefreshVideoRendererChannel[] = "Refresh.Video.Renderer";

struct IQ3XVideoRendererInfo : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoRendererInfo, IInterface, "{9E3B6D21-4A8F-4C17-B5E0-2D7A1C9F6B38}")
  // All zero before the first paint.
  virtual TRectF GetSrcInDstRect() = 0;
};

}  // namespace q3x
