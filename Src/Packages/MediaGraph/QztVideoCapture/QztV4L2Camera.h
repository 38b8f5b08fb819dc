// The V4L2 cameras of the camera library: the capture nodes under /dev
// (those whose device capabilities hold video capture), each named by its
// card and identified by its /dev/v4l/by-id link, else its bus; the
// formats YUYV, NV12 and MJPG with their sizes and frame intervals; mmap
// streaming on a capture thread that polls the node and turns every buffer
// into I420 with libyuv. Everything a device hands back is checked: a
// buffer whose used bytes exceed the buffer or fall short of the frame is
// dropped and counted, as is an MJPG frame libyuv refuses; every
// enumeration stops at EINVAL or after 256 entries. The system calls go
// through TV4L2Io, so that tests drive the backend with a device of their
// own.
#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/MediaGraph/QztVideoCapture/QztCameraBackend.h"

namespace qzt_camera {

inline constexpr uint32_t cMaxEnumEntries = 256;

class TV4L2Io {
 public:
  virtual ~TV4L2Io() = default;
  // The device nodes to look at (/dev/video*), in order.
  virtual std::vector<std::string> Nodes() = 0;
  // The /dev/v4l/by-id link name that points at the node, or empty.
  virtual std::string ByIdName(const std::string& ANode) = 0;
  virtual int Open(const std::string& ANode) = 0;
  virtual int Close(int AFd) = 0;
  // -1 with errno on failure.
  virtual int Ioctl(int AFd, unsigned long ARequest, void* AArg) = 0;
  virtual void* Mmap(size_t ALength, int AFd, int64_t AOffset) = 0;
  virtual int Munmap(void* AAddress, size_t ALength) = 0;
  virtual int Poll(pollfd* AFds, nfds_t ACount, int ATimeoutMs) = 0;
};

// One captured buffer of AUsed bytes in APixelFormat (YUYV, NV12 or MJPG;
// ABytesPerLine the stride of the first two) turned into a tight I420
// picture of AWidth x AHeight at AI420. False when the buffer is shorter
// than the frame or libyuv refuses it.
bool ConvertToI420(uint32_t APixelFormat, const uint8_t* ABuffer, size_t AUsed, uint32_t ABytesPerLine,
                   int32_t AWidth, int32_t AHeight, uint8_t* AI420);

// Over libv4l2 and the system's poll.
std::unique_ptr<TV4L2Io> SystemV4L2Io();

class TV4L2Backend : public TCameraBackend {
 public:
  explicit TV4L2Backend(std::unique_ptr<TV4L2Io> AIo);
  ~TV4L2Backend() override;
  int32_t Cameras(std::vector<TCameraInfo>& AOut) override;
  bool Capabilities(const std::string& AId, std::vector<TCapability>& AOut) override;
  int32_t Start(const std::string& AId, int32_t AWidth, int32_t AHeight, int32_t AFrameRate,
                QztVideoCaptureCallback ACallback, void* AData) override;
  void Stop() override;
  // Buffers dropped since the backend was made (bad sizes, refused MJPG).
  uint64_t DroppedFrames() const { return FDropped.load(); }

 private:
  struct TNode {
    std::string Path;
    TCameraInfo Info;
  };
  struct TBuffer {
    void* Address = nullptr;
    size_t Length = 0;
  };
  std::vector<TNode> CaptureNodes();
  bool FindNode(const std::string& AId, std::string& APath);
  void Capabilities(int AFd, std::vector<TCapability>& AOut);
  void Run();
  void Deliver(uint32_t AIndex, uint32_t ABytesUsed, int64_t ATimeMs);
  void Release();

  std::unique_ptr<TV4L2Io> FIo;
  std::mutex FStartLock;
  std::atomic<bool> FStopping{false};
  std::atomic<uint64_t> FDropped{0};
  std::thread FThread;
  int FFd = -1;
  std::vector<TBuffer> FBuffers;
  uint32_t FPixelFormat = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  uint32_t FBytesPerLine = 0;
  std::vector<uint8_t> FI420;
  QztVideoCaptureCallback FCallback = nullptr;
  void* FData = nullptr;
};

}  // namespace qzt_camera
