// The local end of a participant's conference audio and video: what the
// video source is, the sender's contract, the bitrate split shared with the
// relay and the platform's RGB format of the previews and renderers.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"

namespace q3x {

enum class TQ3XVideoConferenceUsage : uint8_t {
  vcuWebConf = 0,        // the participant's camera; background blurring applies
  vcuSharing = 1,        // a screen or a window; the device id is the window handle in decimal
  vcuSharingDevice = 2,  // a capture device shared as a document; the device id is its friendly name
};
using enum TQ3XVideoConferenceUsage;

struct IQ3XVideoConferenceSenderMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoConferenceSenderMediaFilter, IInterface, "{6E1B9C37-2A84-4F5D-B0E3-9C7D4A2F1B68}")
  // Only while stopped (assertion "You must stop before changing settings").
  // A screen capture handed in is used as the video source and neither
  // started nor disabled by the sender.
  virtual void SelectSettings(bool AAudioEnabled, bool AVideoEnabled, const std::string& AVideoDeviceUniqueId,
                              int32_t AMaxWidth, int32_t AMaxHeight, int32_t AMaxFrameRate,
                              const std::string& AAudioCaptureDeviceUniqueId, int32_t AMaxBitrate,
                              TQ3XVideoConferenceUsage AUsage, const IQ3XMediaFilterPtr& AScreenCapture) = 0;
  // Builds the inner graph; an error of an inner filter (the camera's
  // EQ3XConferenceException above all) leaves it to the caller, who stops
  // before trying again.
  virtual void Start() = 0;
  // With AFreeVideoCapturesFilters false the video source is kept (and a
  // camera keeps capturing) for the next Start.
  virtual void Stop(bool AFreeVideoCapturesFilters) = 0;
  virtual IQ3XMediaFilterPtr GetLocalPreviewRenderer() = 0;
  virtual IQ3XMediaFilterPtr GetVideoCapture() = 0;
  // The video source, which the sender then forgets.
  virtual IQ3XMediaFilterPtr ExtractVideoCapture() = 0;
  virtual IQ3XMediaFilterPtr GetBlurringFilter() = 0;
  virtual bool GetWanttoBlurring() = 0;
};

// The audio counts 64 kbit/s when enabled (also above the ceiling); the
// rest of the ceiling, at least 1, is offered to the video limiter.
int32_t ConferenceBitrate(int32_t AMaxBitrate, bool AAudioEnabled, bool AVideoEnabled,
                          const Ptr<IQ3XBitrateLimiter>& AVideoBitrateLimiter);

// RGB32 on this platform.
TQ3XColorFormat PlatformRGBColorFormat();
// Puts "Format" = PlatformRGBColorFormat into the description.
void SetPlatformRGBColorFormat(const Ptr<IQ3XProperties>& ADescription);

}  // namespace q3x
