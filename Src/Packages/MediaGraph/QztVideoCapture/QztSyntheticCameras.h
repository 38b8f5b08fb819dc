// The synthetic cameras of the camera library, for machines without a
// camera: chosen when the environment variable VEXLO_CAMERA_LIST names a
// camera list file. The file is read again at every call, so a test can
// change the cameras between two calls. One statement a line, '#' starts a
// comment:
//   camera <id> [<name to the end of the line>]   a new camera (empty name allowed)
//   cap <W>x<H>@<rate> [interlaced]                 a capability of the last camera
//   refuse <W>x<H> | refuse all                     its start fails at that size
//   deliver <W>x<H>                                 its pictures come at that size
//   count <n>                                       the number of cameras answered (e.g. -1)
//   stamp                                           its pictures carry their counter and capture
//                                                   time (QztSyntheticPattern.h)
// The file is outside input: at most 1 MiB is read, 64 cameras with 64
// capabilities each are kept, sides run from 1 to 8192, rates from 0 to
// 1000, ids and names hold at most 255 bytes; a line that breaks a rule is
// skipped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Packages/MediaGraph/QztVideoCapture/QztCameraBackend.h"

namespace qzt_camera {

inline constexpr const char* cCameraListVariable = "VEXLO_CAMERA_LIST";
inline constexpr size_t cMaxListBytes = 1 << 20;
inline constexpr size_t cMaxCameras = 64;
inline constexpr size_t cMaxCapabilities = 64;
inline constexpr int32_t cMaxSide = 8192;
inline constexpr size_t cMaxTextBytes = 255;

struct TSyntheticCamera {
  std::string Id;
  std::string Name;
  std::vector<TCapability> Caps;
  bool RefuseAll = false;
  std::vector<std::pair<int32_t, int32_t>> Refused;
  int32_t DeliverWidth = 0;
  int32_t DeliverHeight = 0;
  bool Stamp = false;
};

struct TSyntheticCameraList {
  bool HasCount = false;
  int32_t Count = 0;
  std::vector<TSyntheticCamera> Cameras;
};

TSyntheticCameraList ParseCameraList(std::string_view AText);

class TSyntheticBackend : public TCameraBackend {
 public:
  explicit TSyntheticBackend(std::string AListPath) : FListPath(std::move(AListPath)) {}
  ~TSyntheticBackend() override { Stop(); }
  int32_t Cameras(std::vector<TCameraInfo>& AOut) override;
  bool Capabilities(const std::string& AId, std::vector<TCapability>& AOut) override;
  int32_t Start(const std::string& AId, int32_t AWidth, int32_t AHeight, int32_t AFrameRate,
                QztVideoCaptureCallback ACallback, void* AData) override;
  void Stop() override;

 private:
  // False when the file cannot be read whole.
  bool Read(TSyntheticCameraList& AOut);
  void Run(int32_t AWidth, int32_t AHeight, int32_t AFrameRate, bool AStamp,
           QztVideoCaptureCallback ACallback, void* AData);

  const std::string FListPath;
  std::mutex FLock;
  std::condition_variable FWake;
  bool FStopping = false;
  std::thread FThread;
};

}  // namespace qzt_camera
