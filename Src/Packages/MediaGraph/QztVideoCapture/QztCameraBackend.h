// What the camera library puts behind its camera object: a list of cameras
// with their capabilities, the choice of the capability closest to a
// request, and one capture at a time that hands I420 pictures to the
// caller's callback on a thread of the backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/MediaGraph/QztVideoCapture.h"

namespace qzt_camera {

struct TCapability {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t FrameRate = 0;
  bool Interlaced = false;
  uint32_t PixelFormat = 0;  // the backend's own code (a V4L2 fourcc)
};

struct TCameraInfo {
  std::string Id;
  std::string Name;
};

// The capability closest to the request: the smallest difference of width
// plus height, then a rate at or above the desired one (the lowest such),
// else the highest; the first of equals. A request of 0, 0 takes the first
// capability. Nil when there is none.
const TCapability* BestMatch(const std::vector<TCapability>& ACaps, int32_t AWidth, int32_t AHeight,
                             int32_t AFrameRate);

class TCameraBackend {
 public:
  virtual ~TCameraBackend() = default;
  // Negative: the list cannot be made.
  virtual int32_t Cameras(std::vector<TCameraInfo>& AOut) = 0;
  // False for an unknown camera.
  virtual bool Capabilities(const std::string& AId, std::vector<TCapability>& AOut) = 0;
  // 0: running, pictures go to ACallback with AData until Stop returns.
  virtual int32_t Start(const std::string& AId, int32_t AWidth, int32_t AHeight, int32_t AFrameRate,
                        QztVideoCaptureCallback ACallback, void* AData) = 0;
  // Returns once no callback runs; nothing when not running.
  virtual void Stop() = 0;
};

}  // namespace qzt_camera
