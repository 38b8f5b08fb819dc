// The displayed size of a video renderer as its owners learn it: the latest
// source-in-destination rectangle, and the listener told when its rounded
// size changes or a refresh is asked on "Refresh.Video.Renderer".
#pragma once

#include <cstdint>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"

namespace q3x {

inline constexpr char cRefreshVideoRendererChannel[] = "Refresh.Video.Renderer";

struct IQ3XVideoRendererInfo : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoRendererInfo, IInterface, "{9E3B6D21-4A8F-4C17-B5E0-2D7A1C9F6B38}")
  // All zero before the first paint.
  virtual TRectF GetSrcInDstRect() = 0;
};

struct IQ3XVideoRendererSizeChangeListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoRendererSizeChangeListener, IInterface, "{2B8F4E63-D1A7-4958-8C3E-6F0B9A2D7E14}")
  virtual void VideoRendererSizeChanged(int32_t AWidth, int32_t AHeight) = 0;
};

}  // namespace q3x
