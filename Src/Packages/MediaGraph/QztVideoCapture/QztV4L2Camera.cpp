/*
 * Finds V4L2 cameras, picks a capture mode and streams I420 pictures to a callback. Queries about
 * cameras open and close nodes of their own, while Start keeps one descriptor open, maps its
 * buffers and hands both to a capture thread. That thread loops through poll, dequeue, convert,
 * callback and requeue. The capture fields carry no lock of their own: they are written before the
 * thread starts and released after it is joined, so that order must hold in Start and Stop.
 * Failures in Start go through Release, which undoes a half-built capture.
 */
#include "Packages/MediaGraph/QztVideoCapture/QztV4L2Camera.h"

#include <dirent.h>
#include <fcntl.h>
#include <libv4l2.h>
#include <libyuv/convert.h>
#include <linux/videodev2.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace qzt_camera {

namespace {

class TSystemIo : public TV4L2Io {
 public:
  std::vector<std::string> Nodes() override {
    std::vector<std::string> nodes;
    if (DIR* d = opendir("/dev")) {
      while (dirent* e = readdir(d))
        if (std::strncmp(e->d_name, "video", 5) == 0) nodes.push_back(std::string("/dev/") + e->d_name);
      closedir(d);
    }
    // Readdir gives no fixed order, so the paths are sorted to keep camera indexes stable between
    // calls. The order is that of text: /dev/video10 comes before /dev/video2.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
  }
  // Resolves the node and each link to real paths and compares those. When several links lead to
  // the same node the smallest name wins, so the id does not depend on directory order.
  std::string ByIdName(const std::string& ANode) override {
    std::string found;
    char real[PATH_MAX];
    if (!realpath(ANode.c_str(), real)) return found;
    if (DIR* d = opendir("/dev/v4l/by-id")) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        char target[PATH_MAX];
        const std::string link = std::string("/dev/v4l/by-id/") + e->d_name;
        if (realpath(link.c_str(), target) && std::strcmp(target, real) == 0 &&
            (found.empty() || found > e->d_name))
          found = e->d_name;
      }
      closedir(d);
    }
    return found;
  }
  int Open(const std::string& ANode) override {
    // O_NONBLOCK lets a dequeue with nothing ready fail with EAGAIN, which Run treats as "poll
    // again", instead of blocking where FStopping would not be seen.
    return v4l2_open(ANode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  int Close(int AFd) override { return v4l2_close(AFd); }
  int Ioctl(int AFd, unsigned long ARequest, void* AArg) override {
    int r;
    // A signal can interrupt the call before it is done; repeating it here keeps callers from
    // taking EINTR for a device failure.
    do r = v4l2_ioctl(AFd, ARequest, AArg);
    while (r == -1 && errno == EINTR);
    return r;
  }
  void* Mmap(size_t ALength, int AFd, int64_t AOffset) override {
    void* p = v4l2_mmap(nullptr, ALength, PROT_READ | PROT_WRITE, MAP_SHARED, AFd, AOffset);
    // MAP_FAILED is not null, so it is translated: Start and Release both test the address against
    // null.
    return p == MAP_FAILED ? nullptr : p;
  }
  int Munmap(void* AAddress, size_t ALength) override { return v4l2_munmap(AAddress, ALength); }
  int Poll(pollfd* AFds, nfds_t ACount, int ATimeoutMs) override { return poll(AFds, ACount, ATimeoutMs); }
};

bool Supported(uint32_t AFormat) {
  return AFormat == V4L2_PIX_FMT_YUYV || AFormat == V4L2_PIX_FMT_NV12 || AFormat == V4L2_PIX_FMT_MJPEG;
}

// Frames per second of an interval, rounded; 0 when it has none.
int32_t Rate(const v4l2_fract& AInterval) {
  if (AInterval.numerator == 0 || AInterval.denominator == 0) return 0;
  // Adding half the numerator rounds to the nearest whole rate: 1001/30000 s gives (30000 + 500) /
  // 1001 = 30, where plain division would give 29.
  return int32_t((uint64_t(AInterval.denominator) + AInterval.numerator / 2) / AInterval.numerator);
}

// Same clock as the driver's monotonic timestamps, so Run can mix the two sources within one
// stream.
int64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::unique_ptr<TV4L2Io> SystemV4L2Io() { return std::make_unique<TSystemIo>(); }

// Size decides first, by the sum of the differences in width and height; rate only breaks ties.
// For 1000x700, 1280x720 is 300 away and 640x480 is 580 away, so the former wins. Null for an
// empty list; otherwise the pointer leads into ACaps and lives no longer than that list.
const TCapability* BestMatch(const std::vector<TCapability>& ACaps, int32_t AWidth, int32_t AHeight,
                             int32_t AFrameRate) {
  if (ACaps.empty()) return nullptr;
  if (AWidth <= 0 && AHeight <= 0) return &ACaps.front();
  const TCapability* best = nullptr;
  auto distance = [&](const TCapability& c) {
    return int64_t(std::abs(int64_t(c.Width) - AWidth)) + std::abs(int64_t(c.Height) - AHeight);
  };
  // Lower is better: rates at or above the desired one first (the lowest
  // of them), then the highest of the slower ones.
  auto rateRank = [&](const TCapability& c) {
    // Slower rates are ranked above INT32_MAX, behind every rate that suffices. With 25 desired,
    // 30 ranks 30 and 60 ranks 60, while 15 ranks beyond both, so 30 is taken. The 64-bit sum
    // keeps this from overflowing.
    return c.FrameRate >= AFrameRate ? int64_t(c.FrameRate) : int64_t(INT32_MAX) + (INT32_MAX - c.FrameRate);
  };
  for (const TCapability& c : ACaps) {
    // Strict comparisons keep the earlier entry on a full tie, so for equal size and rate the
    // device's own format order decides.
    if (!best || distance(c) < distance(*best) ||
        (distance(c) == distance(*best) && rateRank(c) < rateRank(*best)))
      best = &c;
  }
  return best;
}

TV4L2Backend::TV4L2Backend(std::unique_ptr<TV4L2Io> AIo) : FIo(std::move(AIo)) {}

TV4L2Backend::~TV4L2Backend() { Stop(); }

std::vector<TV4L2Backend::TNode> TV4L2Backend::CaptureNodes() {
  std::vector<TNode> nodes;
  for (const std::string& path : FIo->Nodes()) {
    const int fd = FIo->Open(path);
    if (fd < 0) continue;
    v4l2_capability cap{};
    const bool ok = FIo->Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    FIo->Close(fd);
    if (!ok) continue;
    // The capabilities field covers the whole physical device, device_caps just the opened node.
    // Without this choice, a metadata node of the same camera could pass for a capture node.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) continue;
    TNode node;
    node.Path = path;
    // The card and bus texts are fixed arrays, so strnlen bounds the read even if a driver leaves
    // out the terminator.
    node.Info.Name.assign(reinterpret_cast<const char*>(cap.card),
                          strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    node.Info.Id = FIo->ByIdName(path);
    if (node.Info.Id.empty())
      node.Info.Id.assign(reinterpret_cast<const char*>(cap.bus_info),
                          strnlen(reinterpret_cast<const char*>(cap.bus_info), sizeof cap.bus_info));
    // The last resort is the path, so no camera is listed with an empty id.
    if (node.Info.Id.empty()) node.Info.Id = path;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

int32_t TV4L2Backend::Cameras(std::vector<TCameraInfo>& AOut) {
  AOut.clear();
  for (const TNode& n : CaptureNodes()) AOut.push_back(n.Info);
  return int32_t(AOut.size());
}

// Enumerates afresh, so an id is resolved to the node it has now. If two nodes share an id, the
// first in path order is taken.
bool TV4L2Backend::FindNode(const std::string& AId, std::string& APath) {
  for (const TNode& n : CaptureNodes())
    if (n.Info.Id == AId) {
      APath = n.Path;
      return true;
    }
  return false;
}

// Walks formats, then sizes, then intervals, each until the ioctl fails or the entry limit is
// reached. The same size appears once per supported format, with PixelFormat telling Start which
// one to request.
void TV4L2Backend::Capabilities(int AFd, std::vector<TCapability>& AOut) {
  for (uint32_t f = 0; f < cMaxEnumEntries; ++f) {
    v4l2_fmtdesc fmt{};
    fmt.index = f;
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (FIo->Ioctl(AFd, VIDIOC_ENUM_FMT, &fmt) != 0) break;
    if (!Supported(fmt.pixelformat)) continue;
    for (uint32_t s = 0; s < cMaxEnumEntries; ++s) {
      v4l2_frmsizeenum size{};
      size.index = s;
      size.pixel_format = fmt.pixelformat;
      if (FIo->Ioctl(AFd, VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
      // A stepwise or continuous range is described by a single entry, so its smallest and largest
      // sizes stand for it and the size loop ends after them.
      std::vector<std::pair<uint32_t, uint32_t>> sizes;
      if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE)
        sizes.emplace_back(size.discrete.width, size.discrete.height);
      else
        sizes = {{size.stepwise.min_width, size.stepwise.min_height},
                 {size.stepwise.max_width, size.stepwise.max_height}};
      for (const auto& [w, h] : sizes) {
        if (w < 1 || h < 1 || w > 8192 || h > 8192) continue;
        int32_t best = 0;
        for (uint32_t i = 0; i < cMaxEnumEntries; ++i) {
          v4l2_frmivalenum ival{};
          ival.index = i;
          ival.pixel_format = fmt.pixelformat;
          ival.width = w;
          ival.height = h;
          if (FIo->Ioctl(AFd, VIDIOC_ENUM_FRAMEINTERVALS, &ival) != 0) break;
          // The shortest interval is the highest rate; for a range that is its minimum. If the
          // device lists no interval, the rate stays 0.
          const v4l2_fract shortest =
              ival.type == V4L2_FRMIVAL_TYPE_DISCRETE ? ival.discrete : ival.stepwise.min;
          best = std::max(best, Rate(shortest));
          if (ival.type != V4L2_FRMIVAL_TYPE_DISCRETE) break;
        }
        if (AOut.size() < cMaxEnumEntries)
          AOut.push_back({int32_t(w), int32_t(h), best, false, fmt.pixelformat});
      }
      if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
    }
  }
}

bool TV4L2Backend::Capabilities(const std::string& AId, std::vector<TCapability>& AOut) {
  std::string path;
  if (!FindNode(AId, path)) return false;
  const int fd = FIo->Open(path);
  if (fd < 0) return false;
  // Cleared only once the node is open, so a false result leaves the caller's list untouched.
  AOut.clear();
  Capabilities(fd, AOut);
  FIo->Close(fd);
  return true;
}

// Works on any partly built capture: it unmaps what was mapped, closes an open descriptor and
// resets both, so a second call does nothing. The capture thread must not be running, since it
// reads these mappings.
void TV4L2Backend::Release() {
  for (const TBuffer& b : FBuffers)
    if (b.Address) FIo->Munmap(b.Address, b.Length);
  FBuffers.clear();
  if (FFd >= 0) FIo->Close(FFd);
  FFd = -1;
}

int32_t TV4L2Backend::Start(const std::string& AId, int32_t AWidth, int32_t AHeight, int32_t AFrameRate,
                            QztVideoCaptureCallback ACallback, void* AData) {
  // Stop locks FStartLock itself, so it has to come before the guard: a std::mutex cannot be
  // locked twice by one thread.
  Stop();
  std::lock_guard g(FStartLock);
  std::string path;
  if (!ACallback || !FindNode(AId, path)) return -1;
  FFd = FIo->Open(path);
  if (FFd < 0) return -1;
  std::vector<TCapability> caps;
  Capabilities(FFd, caps);
  const TCapability* cap = BestMatch(caps, AWidth, AHeight, AFrameRate);
  if (!cap) {
    Release();
    return -1;
  }
  v4l2_format fmt{};
  fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  fmt.fmt.pix.width = uint32_t(cap->Width);
  fmt.fmt.pix.height = uint32_t(cap->Height);
  fmt.fmt.pix.pixelformat = cap->PixelFormat;
  fmt.fmt.pix.field = V4L2_FIELD_ANY;
  // A desired rate is capped at what the mode offers: 60 on a 30 mode asks for 30, 15 asks for 15,
  // and 0 takes the mode's 30.
  const int32_t rate = AFrameRate > 0 ? std::min(AFrameRate, std::max(cap->FrameRate, 1)) : cap->FrameRate;
  // VIDIOC_S_FMT may succeed with a different size or format and writes back what it chose. Hence
  // the result is checked again, and the fields below are taken from fmt, not from cap.
  if (FIo->Ioctl(FFd, VIDIOC_S_FMT, &fmt) != 0 || !Supported(fmt.fmt.pix.pixelformat) ||
      fmt.fmt.pix.width < 2 || fmt.fmt.pix.height < 2 || fmt.fmt.pix.width > 8192 ||
      fmt.fmt.pix.height > 8192) {
    Release();
    return -1;
  }
  FPixelFormat = fmt.fmt.pix.pixelformat;
  FWidth = int32_t(fmt.fmt.pix.width);
  FHeight = int32_t(fmt.fmt.pix.height);
  FBytesPerLine = fmt.fmt.pix.bytesperline;
  // Raises a stride that is too small to a full row, for YUYV two bytes a pixel (640 wide gives
  // 1280), because ConvertToI420 refuses anything less.
  if (FPixelFormat == V4L2_PIX_FMT_YUYV && FBytesPerLine < uint32_t(FWidth) * 2)
    FBytesPerLine = uint32_t(FWidth) * 2;
  if (FPixelFormat == V4L2_PIX_FMT_NV12 && FBytesPerLine < uint32_t(FWidth)) FBytesPerLine = uint32_t(FWidth);
  if (rate > 0) {
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, uint32_t(rate)};
    FIo->Ioctl(FFd, VIDIOC_S_PARM, &parm);  // a camera without rate control keeps its own
  }
  v4l2_requestbuffers req{};
  req.count = 4;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  // The driver may grant another number of buffers than the four asked for; the loop below goes by
  // the count it wrote back.
  if (FIo->Ioctl(FFd, VIDIOC_REQBUFS, &req) != 0 || req.count < 1 || req.count > 32) {
    Release();
    return -1;
  }
  for (uint32_t i = 0; i < req.count; ++i) {
    v4l2_buffer buf{};
    buf.index = i;
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    if (FIo->Ioctl(FFd, VIDIOC_QUERYBUF, &buf) != 0 || buf.length == 0) {
      Release();
      return -1;
    }
    void* address = FIo->Mmap(buf.length, FFd, buf.m.offset);
    if (!address) {
      Release();
      return -1;
    }
    // Recorded before it is queued, so that Release also unmaps this buffer if the queueing fails.
    FBuffers.push_back({address, buf.length});
    if (FIo->Ioctl(FFd, VIDIOC_QBUF, &buf) != 0) {
      Release();
      return -1;
    }
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (FIo->Ioctl(FFd, VIDIOC_STREAMON, &type) != 0) {
    Release();
    return -1;
  }
  const size_t ySize = size_t(FWidth) * size_t(FHeight);
  const size_t cSize = size_t((FWidth + 1) / 2) * size_t((FHeight + 1) / 2);
  // One allocation serves the whole capture; 640x480 takes 307200 + 2 * 76800 = 460800 bytes. Odd
  // sides round the chroma planes up, as ConvertToI420 and Deliver do.
  FI420.assign(ySize + 2 * cSize, 0);
  FCallback = ACallback;
  FData = AData;
  FStopping = false;
  FThread = std::thread([this] { Run(); });
  return 0;
}

void TV4L2Backend::Stop() {
  std::lock_guard g(FStartLock);
  // The thread stays joinable after Run has ended by itself, so a lost camera is still cleaned up
  // here. Since this waits for the thread, it must not be called from the capture callback.
  if (!FThread.joinable()) return;
  FStopping = true;
  FThread.join();
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  FIo->Ioctl(FFd, VIDIOC_STREAMOFF, &type);
  Release();
}

void TV4L2Backend::Run() {
  while (!FStopping) {
    pollfd p{FFd, POLLIN, 0};
    // The 100 ms limit bounds how long Stop waits when the camera sends nothing.
    const int r = FIo->Poll(&p, 1, 100);
    if (r < 0 && errno != EINTR) return;
    if (r <= 0 || !(p.revents & POLLIN)) {
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return;  // the camera went away
      continue;
    }
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    if (FIo->Ioctl(FFd, VIDIOC_DQBUF, &buf) != 0) {
      if (errno == EAGAIN) continue;
      return;
    }
    if (buf.index >= FBuffers.size()) {
      ++FDropped;
      continue;
    }
    const bool monotonic = (buf.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC &&
                           (buf.timestamp.tv_sec != 0 || buf.timestamp.tv_usec != 0);
    // Uses the driver's time only if it is marked monotonic and not zero, else the time of
    // dequeuing. 12 s and 345678 us become 12345 ms.
    const int64_t ms =
        monotonic ? int64_t(buf.timestamp.tv_sec) * 1000 + buf.timestamp.tv_usec / 1000 : MonotonicMs();
    Deliver(buf.index, buf.bytesused, ms);
    // Queued again only after Deliver returns, as the driver may overwrite a queued buffer.
    // Dropped pictures go back too, or the driver would run out of buffers.
    FIo->Ioctl(FFd, VIDIOC_QBUF, &buf);
  }
}

bool ConvertToI420(uint32_t APixelFormat, const uint8_t* ABuffer, size_t AUsed, uint32_t ABytesPerLine,
                   int32_t AWidth, int32_t AHeight, uint8_t* AI420) {
  const int32_t w = AWidth, h = AHeight, cw = (w + 1) / 2, ch = (h + 1) / 2;
  uint8_t* y = AI420;
  uint8_t* u = y + size_t(w) * size_t(h);
  uint8_t* v = u + size_t(cw) * size_t(ch);
  if (APixelFormat == V4L2_PIX_FMT_YUYV) {
    if (ABytesPerLine < uint32_t(w) * 2 || AUsed < size_t(ABytesPerLine) * size_t(h)) return false;
    return libyuv::YUY2ToI420(ABuffer, int(ABytesPerLine), y, w, u, cw, v, cw, w, h) == 0;
  }
  if (APixelFormat == V4L2_PIX_FMT_NV12) {
    // NV12 holds h rows of Y, then ch rows of interleaved chroma at the same stride: 640x480 at
    // stride 640 needs 640 * 720 = 460800 bytes.
    if (ABytesPerLine < uint32_t(w) || AUsed < size_t(ABytesPerLine) * size_t(h + ch)) return false;
    return libyuv::NV12ToI420(ABuffer, int(ABytesPerLine), ABuffer + size_t(ABytesPerLine) * size_t(h),
                              int(ABytesPerLine), y, w, u, cw, v, cw, w, h) == 0;
  }
  // Compressed data has no fixed length, so only an empty buffer is refused up front and the
  // decoder judges the rest.
  if (APixelFormat == V4L2_PIX_FMT_MJPEG)
    return AUsed > 0 && libyuv::MJPGToI420(ABuffer, AUsed, y, w, u, cw, v, cw, w, h, w, h) == 0;
  return false;
}

void TV4L2Backend::Deliver(uint32_t AIndex, uint32_t ABytesUsed, int64_t ATimeMs) {
  const TBuffer& b = FBuffers[AIndex];
  const int32_t w = FWidth, h = FHeight;
  const size_t ySize = size_t(w) * size_t(h), cSize = size_t((w + 1) / 2) * size_t((h + 1) / 2);
  if (ABytesUsed > b.Length || !ConvertToI420(FPixelFormat, static_cast<const uint8_t*>(b.Address),
                                              ABytesUsed, FBytesPerLine, w, h, FI420.data())) {
    ++FDropped;
    return;
  }
  // The planes lie in FI420, which the next picture overwrites, so the callback must copy what it
  // wants to keep. It runs on the capture thread and holds up the next dequeue.
  uint8_t* y = FI420.data();
  FCallback(w, h, y, y + ySize, y + ySize + cSize, int32_t(ySize), int32_t(cSize), int32_t(cSize), ATimeMs,
            FData);
}

}  // namespace qzt_camera
