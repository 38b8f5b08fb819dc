// Told the displayed size of a video renderer when it changes: the renderer
// notifier calls it, the layered VP8 bitrate adjuster (possibly on another
// site) implements it to choose its layer.
#pragma once

#include <cstdint>

#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"

namespace q3x {

#define Q3X_IQ3XVideoRendererSizeChangeListener_METHODS(M) \
  M(VideoRendererSizeChanged, Q3X_PARAM(int32_t, AWidth) Q3X_PARAM(int32_t, AHeight))
Q3X_REMOTE_INTERFACE(IQ3XVideoRendererSizeChangeListener, "{E7C3A915-4B2D-4F60-8D71-2A9F6C5E0B38}",
                     Q3X_IQ3XVideoRendererSizeChangeListener_METHODS)

}  // namespace q3x
