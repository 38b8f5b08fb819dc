// The camera library and its binding: the counted loader (a file that is
// missing, then appears; two wrappers on one load), the camera list file of
// the synthetic cameras, and the V4L2 backend driven by a device of the
// test's own behind its system-call seam.
#include <gtest/gtest.h>
#include <libyuv.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "Packages/MediaGraph/Q3XVideoCapture.h"
#include "Packages/MediaGraph/QztVideoCapture/QztSyntheticCameras.h"
#include "Packages/MediaGraph/QztVideoCapture/QztSyntheticPattern.h"
#include "Packages/MediaGraph/QztVideoCapture/QztV4L2Camera.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XWaitUntil.h"

namespace q3x {
namespace video_capture_test {

using namespace qzt_camera;
using test::TLogCapture;

// ---------------------------------------------------------------------------
// Loader
// ---------------------------------------------------------------------------

// Opens the library's file name in a folder of the test's own, counting.
class TFolderLoader : public TQ3XDynamicLoader {
 public:
  explicit TFolderLoader(std::string AFolder) : FFolder(std::move(AFolder)) {}
  // Keeps the path the binding asked for, then opens just its file name inside FFolder, so a test
  // can steer the load to a folder it controls. A request for /a/b/lib.so with the folder /tmp/t
  // opens /tmp/t/lib.so. A null handle goes back uncounted, which makes Opens the number of loads
  // that succeeded.
  void* Open(const std::string& APath) override {
    Asked.push_back(APath);
    void* h = TQ3XDynamicLoader::Open(FFolder + "/" + std::filesystem::path(APath).filename().string());
    if (h) ++Opens;
    return h;
  }
  void Close(void* AHandle) override {
    ++Closes;
    TQ3XDynamicLoader::Close(AHandle);
  }
  // Paths as requested, before the folder is swapped; attempts that failed are in here too.
  std::vector<std::string> Asked;
  int Opens = 0;
  int Closes = 0;

 private:
  std::string FFolder;
};

// Installs a loader for one scope and puts null back at its end. The binding gets a raw pointer,
// so the loader must be declared before this object: locals die in reverse order, and the binding
// then lets go of the pointer before the loader is gone.
struct TLoaderScope {
  explicit TLoaderScope(TQ3XDynamicLoader* L) { SetVideoCaptureLibraryLoader(L); }
  ~TLoaderScope() { SetVideoCaptureLibraryLoader(nullptr); }
};

TEST(VideoCaptureBinding, AMissingFileIsLoggedAndRaisedAndATryAfterTheFileAppearsSucceeds) {
  test::TTempDir dir;
  TFolderLoader loader(dir.Path().string());
  TLoaderScope scope(&loader);
  // The path the binding is expected to ask for, and also the source of the copy made later, so
  // the real library has to lie in the program's folder for this test.
  const std::string full = GetProgramDir() + "/" + QZT_VIDEO_CAPTURE_LIBRARY;
  {
    TLogCapture log;
    // The temporary folder is still empty, so the redirected open finds nothing although the real
    // file exists under the requested path.
    EXPECT_THROW(CreateQztVideoCapture(), EOSError);
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].Level, lvError);
    EXPECT_EQ(log->Lines()[0].Text, "Unable to load " + full);
    EXPECT_EQ(log->Lines()[0].Category, "-") << "no sender";
  }
  // A failed attempt must leave no count behind; the creation after the copy then has to load the
  // library afresh.
  EXPECT_EQ(VideoCaptureLibraryUseCount(), 0);
  ASSERT_EQ(loader.Asked, std::vector<std::string>{full});

  std::filesystem::copy_file(full, dir.File(QZT_VIDEO_CAPTURE_LIBRARY));
  Ptr<IQztVideoCapture> camera;
  ASSERT_NO_THROW(camera = CreateQztVideoCapture());
  EXPECT_EQ(VideoCaptureLibraryUseCount(), 1);
  // Linux has no camera settings dialog.
  EXPECT_NE(camera->DisplayCaptureSettingsDialogBox("x", "title", nullptr, 0, 0), 0);
  // Dropping the sole reference destroys the wrapper, which takes the count from 1 to 0 and closes
  // the handle: one close for the one successful open.
  camera = nullptr;
  EXPECT_EQ(VideoCaptureLibraryUseCount(), 0);
  EXPECT_EQ(loader.Closes, 1);
}

TEST(VideoCaptureBinding, TwoWrappersShareOneLoadAndTheLastClosesIt) {
  TFolderLoader loader(GetProgramDir());
  TLoaderScope scope(&loader);
  Ptr<IQztVideoCapture> first = CreateQztVideoCapture();
  Ptr<IQztVideoCapture> second = CreateQztVideoCapture();
  // Two separate objects over one handle: the use count follows the wrappers, Opens follows the
  // loads.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(loader.Opens, 1);
  EXPECT_EQ(VideoCaptureLibraryUseCount(), 2);
  // One wrapper still lives, so the library has to stay loaded; closing it here would leave the
  // second wrapper with code that is no longer mapped.
  first = nullptr;
  EXPECT_EQ(loader.Closes, 0);
  second = nullptr;
  EXPECT_EQ(loader.Closes, 1);
  // A later wrapper opens it again.
  Ptr<IQztVideoCapture> third = CreateQztVideoCapture();
  // The third wrapper is still alive here. Being declared after the loader and its scope, it is
  // released first, while the counting loader is still installed.
  EXPECT_EQ(loader.Opens, 2);
}

// ---------------------------------------------------------------------------
// Camera list file
// ---------------------------------------------------------------------------

TEST(CameraListFile, KeepsWhatIsWithinItsBoundsAndSkipsTheRest) {
  // Lines after a camera line apply to that camera until the next one. The first refuse, deliver
  // and stamp therefore belong to usb-1, and the later refuse and stamp to usb-2.
  const TSyntheticCameraList list = ParseCameraList(
      "# two cameras\n"
      "camera usb-1 Unite 100   \n"
      "cap 1280x720@30\n"
      "cap 640x480@0 interlaced\n"
      "cap 0x480@30\n"        // side 0
      "cap 8193x480@30\n"     // side too large
      "cap 640x480@1001\n"    // rate too high
      "cap 640x480@30 odd\n"  // unknown flag
      "cap 640x480\n"         // no rate
      "refuse 640x480\n"
      "deliver 320x240\n"
      "stamp\n"
      "camera usb-2\n"  // no name
      "refuse all\n"
      "stamp now\n"  // a word after it
      "camera\n"     // no id
      "bogus line\n"
      "count -1\r\n");
  // A camera line without an id adds no entry, while one that lacks just the name is kept with an
  // empty name.
  ASSERT_EQ(list.Cameras.size(), 2u);
  const TSyntheticCamera& a = list.Cameras[0];
  EXPECT_EQ(a.Id, "usb-1");
  // The name runs to the end of the line, inner space included, and the blanks after it are cut.
  EXPECT_EQ(a.Name, "Unite 100");
  ASSERT_EQ(a.Caps.size(), 2u);
  EXPECT_EQ(a.Caps[0].Width, 1280);
  // A rate of 0 is accepted, unlike a side of 0, which drops the whole cap line.
  EXPECT_EQ(a.Caps[1].FrameRate, 0);
  EXPECT_TRUE(a.Caps[1].Interlaced);
  EXPECT_EQ(a.Refused, (std::vector<std::pair<int32_t, int32_t>>{{640, 480}}));
  EXPECT_EQ(a.DeliverWidth, 320);
  EXPECT_TRUE(a.Stamp);
  EXPECT_FALSE(list.Cameras[1].Stamp);
  EXPECT_EQ(list.Cameras[1].Name, "");
  EXPECT_TRUE(list.Cameras[1].RefuseAll);
  // HasCount tells a list with a count line from one without, which Count alone could not do,
  // since even a negative value is kept. The carriage return before the line end does not spoil
  // the number.
  EXPECT_TRUE(list.HasCount);
  EXPECT_EQ(list.Count, -1);

  // Seventy lines of each kind are enough to reach both limits. All cap lines follow the camera
  // lines, so they go to the last camera that was kept.
  std::string many;
  for (int i = 0; i < 70; ++i) many += "camera c" + std::to_string(i) + " n\n";
  for (int i = 0; i < 70; ++i) many += "cap 64x64@30\n";
  const TSyntheticCameraList big = ParseCameraList(many);
  EXPECT_EQ(big.Cameras.size(), cMaxCameras);
  EXPECT_EQ(big.Cameras.back().Caps.size(), cMaxCapabilities);
  // The name limit is 255 characters. One more drops the whole camera instead of shortening its
  // name, so "b" is the first entry.
  const TSyntheticCameraList longName =
      ParseCameraList("camera a " + std::string(256, 'n') + "\ncamera b " + std::string(255, 'n') + "\n");
  ASSERT_EQ(longName.Cameras.size(), 1u);
  EXPECT_EQ(longName.Cameras[0].Id, "b");
}

// A stamped picture reads back as its counter and time once it went through
// the smallest layer a sender makes of it and was scaled up to a tile; a
// picture whose stamp was half drawn over reads as none.
TEST(SyntheticStamp, ReadsBackThroughTheSmallestLayerAndATileAndRefusesAHalfStamp) {
  constexpr int W = 640, H = 360;
  // I420 holds one luma byte per pixel and two quarter-size chroma planes: 230400 + 2 * 57600 =
  // 345600 bytes. Both sides are even, so no rounding is needed here.
  std::vector<uint8_t> picture(size_t(W * H * 3 / 2));
  uint8_t* y = picture.data();
  uint8_t* u = y + W * H;
  uint8_t* v = u + W * H / 4;
  qzt_camera::FillSyntheticPicture(7, W, H, y, u, v);
  qzt_camera::StampSyntheticPicture(70, 123456789, W, H, y, u, v);
  // Through 80x45 and back up to 569x320, as the renderer draws a tile.
  constexpr int SW = 80, SH = 45, TW = 569, TH = 320;
  // Chroma sides round up: 45 rows need 23 chroma rows, which gives 3600 + 2 * 40 * 23 = 5440
  // bytes. Rounding down would make the scaler write past the end.
  std::vector<uint8_t> small(size_t(SW * SH + 2 * ((SW + 1) / 2) * ((SH + 1) / 2)));
  uint8_t* sy = small.data();
  uint8_t* su = sy + SW * SH;
  uint8_t* sv = su + ((SW + 1) / 2) * ((SH + 1) / 2);
  libyuv::I420Scale(y, W, u, W / 2, v, W / 2, W, H, sy, SW, su, (SW + 1) / 2, sv, (SW + 1) / 2, SW, SH,
                    libyuv::kFilterBox);
  std::vector<uint8_t> tile(size_t(TW * TH * 4));
  std::vector<uint8_t> ty(size_t(TW * TH)), tu(size_t(((TW + 1) / 2) * ((TH + 1) / 2))), tv(tu.size());
  libyuv::I420Scale(sy, SW, su, (SW + 1) / 2, sv, (SW + 1) / 2, SW, SH, ty.data(), TW, tu.data(),
                    (TW + 1) / 2, tv.data(), (TW + 1) / 2, TW, TH, libyuv::kFilterBilinear);
  libyuv::I420ToARGB(ty.data(), TW, tu.data(), (TW + 1) / 2, tv.data(), (TW + 1) / 2, tile.data(), TW * 4, TW,
                     TH);
  // Reads the stamp from the ARGB tile through a brightness callback. libyuv stores ARGB as B, G,
  // R, A in memory, so the weights give (B + 2G + R) / 4, from 0 for black to 255 for white.
  const auto read = [&](uint32_t& ACounter, uint32_t& ATime) {
    return qzt_camera::ReadSyntheticStamp(
        TW, TH,
        [&](int32_t x, int32_t row) {
          const uint8_t* p = tile.data() + size_t(row * TW + x) * 4;
          return (int(p[0]) + 2 * int(p[1]) + int(p[2])) / 4;
        },
        ACounter, ATime);
  };
  uint32_t counter = 0, time = 0;
  ASSERT_TRUE(read(counter, time));
  // The counter wraps at 64, so 70 reads back as 6.
  EXPECT_EQ(counter, 70u % 64);
  // The time is kept in steps of 4 and wraps at 1024 steps: 123456789 / 4 = 30864197, which leaves
  // 837.
  EXPECT_EQ(time, 123456789u / 4 % 1024);
  // The lower half of the stamp drawn over in black.
  for (int row = TH / 2; row < TH * 3 / 4; ++row) std::fill_n(tile.data() + size_t(row * TW) * 4, TW * 4, 0);
  // Rows 160 to 239 are now zero while the rows above still hold their part of the stamp. The
  // reader has to notice this and not return numbers made from half a stamp.
  EXPECT_FALSE(read(counter, time));
}

// ---------------------------------------------------------------------------
// V4L2 backend over a device of the test's own
// ---------------------------------------------------------------------------

struct TFakeNode {
  std::string Path;
  std::string Card;
  std::string Bus;
  // Empty for a node without a link; the backend then uses the bus as the camera's id.
  std::string ById;
  uint32_t DeviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
  std::vector<uint32_t> Formats;
  std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> Sizes;
  uint32_t Rate = 30;
  // Makes the format query succeed for any index, so the caller's own limit has to end the loop.
  bool EndlessFormats = false;
};

struct TFakeFrame {
  std::vector<uint8_t> Bytes;
  // Reported to the backend apart from Bytes.size(), so a test can claim a length that is too
  // short or larger than the buffer.
  uint32_t BytesUsed;
};

// Plays the driver's side of V4L2. A test pushes frames; the backend polls, dequeues a buffer
// filled with the next frame and queues the buffer again. FLock guards the frames and the free
// list, because Push and the backend's calls may come from different threads.
class TFakeV4L2 : public TV4L2Io {
 public:
  std::vector<TFakeNode> Devices;
  bool FailStreamOn = false;
  uint32_t BufferSize = 1 << 16;
  std::atomic<int> EnumFmtCalls{0};
  int Unmapped = 0;
  // Opens minus closes, so 0 at the end of a test means no descriptor was leaked.
  int OpenFds = 0;

  void Push(TFakeFrame AFrame) {
    std::lock_guard g(FLock);
    FFrames.push_back(std::move(AFrame));
    FChanged.notify_all();
  }
  std::vector<std::string> Nodes() override {
    std::vector<std::string> r;
    for (auto& d : Devices) r.push_back(d.Path);
    return r;
  }
  std::string ByIdName(const std::string& ANode) override { return Node(ANode)->ById; }
  int Open(const std::string& ANode) override {
    for (size_t i = 0; i < Devices.size(); ++i)
      if (Devices[i].Path == ANode) {
        ++OpenFds;
        // The descriptor is the index in Devices plus 10, and Ioctl subtracts 10 again:
        // /dev/video1 at index 1 becomes 11. Devices must keep its order while a node is open.
        return int(i) + 10;
      }
    return -1;
  }
  int Close(int) override {
    --OpenFds;
    return 0;
  }
  int Ioctl(int AFd, unsigned long ARequest, void* AArg) override {
    TFakeNode& d = Devices[size_t(AFd - 10)];
    switch (ARequest) {
      case VIDIOC_QUERYCAP: {
        auto* c = static_cast<v4l2_capability*>(AArg);
        std::strncpy(reinterpret_cast<char*>(c->card), d.Card.c_str(), sizeof c->card);
        std::strncpy(reinterpret_cast<char*>(c->bus_info), d.Bus.c_str(), sizeof c->bus_info);
        // V4L2_CAP_DEVICE_CAPS announces that device_caps is filled in with what this one node can
        // do.
        c->capabilities = d.DeviceCaps | V4L2_CAP_DEVICE_CAPS;
        c->device_caps = d.DeviceCaps;
        return 0;
      }
      case VIDIOC_ENUM_FMT: {
        ++EnumFmtCalls;
        auto* f = static_cast<v4l2_fmtdesc*>(AArg);
        if (d.EndlessFormats) {
          f->pixelformat = V4L2_PIX_FMT_RGB24;
          return 0;
        }
        // EINVAL past the last entry is how V4L2 ends an enumeration; the size and interval
        // queries below end the same way.
        if (f->index >= d.Formats.size()) return Fail(EINVAL);
        f->pixelformat = d.Formats[f->index];
        return 0;
      }
      case VIDIOC_ENUM_FRAMESIZES: {
        auto* s = static_cast<v4l2_frmsizeenum*>(AArg);
        // A format without an entry gets an empty list here, so index 0 already fails and the
        // format has no sizes.
        const auto& sizes = d.Sizes[s->pixel_format];
        if (s->index >= sizes.size()) return Fail(EINVAL);
        s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        s->discrete = {sizes[s->index].first, sizes[s->index].second};
        return 0;
      }
      case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* i = static_cast<v4l2_frmivalenum*>(AArg);
        if (i->index > 0) return Fail(EINVAL);
        i->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        // An interval is a fraction of a second: 1/30 stands for 30 frames per second.
        i->discrete = {1, d.Rate};
        return 0;
      }
      case VIDIOC_S_FMT: {
        auto* f = static_cast<v4l2_format*>(AArg);
        // YUYV takes two bytes per pixel, so a width of 4 gives rows of 8 bytes. A compressed
        // format has no fixed row length and reports 0. The other fields stay as the caller set
        // them, so the requested size is granted.
        f->fmt.pix.bytesperline = f->fmt.pix.pixelformat == V4L2_PIX_FMT_YUYV ? f->fmt.pix.width * 2 : 0;
        return 0;
      }
      case VIDIOC_S_PARM:
      case VIDIOC_STREAMOFF:
        return 0;
      case VIDIOC_REQBUFS:
        // Grants two buffers whatever count was asked for. The assignment replaces the memory, so
        // pointers handed out by Mmap before it are no longer valid.
        static_cast<v4l2_requestbuffers*>(AArg)->count = 2;
        FMemory.assign(2, std::vector<uint8_t>(BufferSize));
        return 0;
      case VIDIOC_QUERYBUF: {
        auto* b = static_cast<v4l2_buffer*>(AArg);
        b->length = BufferSize;
        // Buffer 1 gets offset 65536, and Mmap divides by BufferSize to find the index again.
        // BufferSize must therefore not change between the two calls.
        b->m.offset = b->index * BufferSize;
        return 0;
      }
      case VIDIOC_QBUF: {
        std::lock_guard g(FLock);
        FFree.push_back(static_cast<v4l2_buffer*>(AArg)->index);
        return 0;
      }
      case VIDIOC_STREAMON:
        return FailStreamOn ? Fail(EIO) : 0;
      case VIDIOC_DQBUF: {
        std::lock_guard g(FLock);
        // A frame can be delivered only into a buffer the backend has queued. Otherwise the answer
        // is EAGAIN, as from a non-blocking device with nothing ready.
        if (FFrames.empty() || FFree.empty()) return Fail(EAGAIN);
        auto* b = static_cast<v4l2_buffer*>(AArg);
        b->index = FFree.front();
        FFree.pop_front();
        TFakeFrame f = std::move(FFrames.front());
        FFrames.pop_front();
        // The copy is bounded by the real bytes and the buffer, while bytesused below passes on
        // the claimed length. A false claim thus reaches the backend without overrunning the
        // fake's own memory.
        std::memcpy(FMemory[b->index].data(), f.Bytes.data(), std::min<size_t>(f.Bytes.size(), BufferSize));
        b->bytesused = f.BytesUsed;
        b->flags = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
        b->timestamp = {12, 345000};
        return 0;
      }
    }
    return Fail(ENOTTY);
  }
  void* Mmap(size_t, int, int64_t AOffset) override { return FMemory[size_t(AOffset / BufferSize)].data(); }
  int Munmap(void*, size_t) override {
    ++Unmapped;
    return 0;
  }
  // Waits for a frame, not for a free buffer, so a ready result can still be followed by EAGAIN.
  // The predicate also catches a frame pushed before the wait began.
  int Poll(pollfd* AFds, nfds_t, int ATimeoutMs) override {
    std::unique_lock l(FLock);
    const bool ready =
        FChanged.wait_for(l, std::chrono::milliseconds(ATimeoutMs), [this] { return !FFrames.empty(); });
    AFds[0].revents = ready ? POLLIN : 0;
    return ready ? 1 : 0;
  }

 private:
  static int Fail(int AErr) {
    errno = AErr;
    return -1;
  }
  TFakeNode* Node(const std::string& APath) {
    for (auto& d : Devices)
      if (d.Path == APath) return &d;
    return nullptr;
  }
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TFakeFrame> FFrames;
  std::deque<uint32_t> FFree;
  std::vector<std::vector<uint8_t>> FMemory;
};

// What the backend's callback received.
struct TPictures {
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<std::vector<uint8_t>> Planes;
  std::vector<std::pair<int32_t, int32_t>> Sizes;
  std::vector<int64_t> Times;
  static void Callback(int32_t w, int32_t h, const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t yl,
                       int32_t ul, int32_t vl, int64_t ts, void* data) {
    auto* self = static_cast<TPictures*>(data);
    std::lock_guard g(self->Lock);
    // The last three sizes are plane lengths in bytes. The planes are copied into one vector, Y
    // then U then V, so a picture can be compared after the callback has returned.
    std::vector<uint8_t> all(y, y + yl);
    all.insert(all.end(), u, u + ul);
    all.insert(all.end(), v, v + vl);
    self->Planes.push_back(std::move(all));
    self->Sizes.emplace_back(w, h);
    self->Times.push_back(ts);
    self->Changed.notify_all();
  }
};

using test::WaitUntil;

struct V4L2Camera : ::testing::Test {
  // Owned by Backend once SetUp has moved it there; valid only as long as Backend lives.
  TFakeV4L2* Io = nullptr;
  std::unique_ptr<TV4L2Backend> Backend;
  TPictures Pictures;
  void SetUp() override {
    auto io = std::make_unique<TFakeV4L2>();
    Io = io.get();
    auto node = [](const char* APath, const char* ACard, const char* ABus, const char* AById) {
      TFakeNode n;
      n.Path = APath;
      n.Card = ACard;
      n.Bus = ABus;
      n.ById = AById;
      return n;
    };
    TFakeNode meta = node("/dev/video0", "Meta node", "usb-0000:00:14.0-1", "");
    // Without the video capture flag this node must not be listed, although it can stream.
    meta.DeviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    TFakeNode yuyv =
        node("/dev/video1", "HD Camera", "usb-0000:00:14.0-2", "usb-Maker_HD_Camera-video-index0");
    yuyv.Formats = {V4L2_PIX_FMT_YUYV};
    // The 4 x 2 size keeps a whole frame at 16 bytes, short enough to write out by hand.
    yuyv.Sizes[V4L2_PIX_FMT_YUYV] = {{640, 480}, {1280, 720}, {4, 2}};
    TFakeNode mjpg = node("/dev/video2", "Desk Camera", "usb-0000:00:14.0-3", "");
    mjpg.Formats = {V4L2_PIX_FMT_MJPEG};
    mjpg.Sizes[V4L2_PIX_FMT_MJPEG] = {{16, 16}};
    io->Devices = {meta, yuyv, mjpg};
    Backend = std::make_unique<TV4L2Backend>(std::move(io));
  }
  size_t Count() {
    std::lock_guard g(Pictures.Lock);
    return Pictures.Planes.size();
  }
};

TEST_F(V4L2Camera, ListsCaptureNodesOnlyByTheirLinkOrBusAndMatchesTheRequest) {
  std::vector<TCameraInfo> cameras;
  ASSERT_EQ(Backend->Cameras(cameras), 2);
  EXPECT_EQ(cameras[0].Id, "usb-Maker_HD_Camera-video-index0");
  EXPECT_EQ(cameras[0].Name, "HD Camera");
  EXPECT_EQ(cameras[1].Id, "usb-0000:00:14.0-3");
  std::vector<TCapability> caps;
  ASSERT_TRUE(Backend->Capabilities(cameras[0].Id, caps));
  const TCapability* best = BestMatch(caps, 1280, 720, 30);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->Width, 1280);
  EXPECT_EQ(best->Height, 720);
  EXPECT_EQ(best->FrameRate, 30);
  EXPECT_EQ(best->PixelFormat, uint32_t(V4L2_PIX_FMT_YUYV));
  EXPECT_FALSE(Backend->Capabilities("usb-0000:00:14.0-1", caps)) << "the metadata node is no camera";
}

TEST_F(V4L2Camera, AYuyvBufferBecomesI420AndBadBuffersAreDroppedAndCounted) {
  ASSERT_EQ(Backend->Start("usb-Maker_HD_Camera-video-index0", 4, 2, 30, &TPictures::Callback, &Pictures), 0);
  // 4 x 2 YUYV: Y0 U Y1 V per pixel pair, both rows alike in colour.
  const std::vector<uint8_t> yuyv = {10, 100, 20, 200, 30, 110, 40, 210, 50, 100, 60, 200, 70, 110, 80, 210};
  Io->Push({yuyv, 8});                   // shorter than one frame
  Io->Push({yuyv, Io->BufferSize + 1});  // more than the buffer
  Io->Push({yuyv, 16});
  // Three frames pass through two buffers, so the third arrives only if a dropped frame's buffer
  // is queued again. Frames are taken in order, so both bad ones have been counted by then.
  ASSERT_TRUE(WaitUntil([&] { return Count() == 1; }));
  EXPECT_EQ(Backend->DroppedFrames(), 2u);
  {
    std::lock_guard g(Pictures.Lock);
    // Eight luma bytes, then two U and two V. The rows share their chroma, so the result does not
    // depend on how the backend combines them.
    EXPECT_EQ(Pictures.Planes[0], (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80, 100, 110, 200, 210}));
    EXPECT_EQ(Pictures.Sizes[0], std::make_pair(4, 2));
    EXPECT_EQ(Pictures.Times[0], 12345) << "the buffer's monotonic time in milliseconds";
  }
  Backend->Stop();
  EXPECT_EQ(Io->Unmapped, 2);
  EXPECT_EQ(Io->OpenFds, 0);
}

TEST_F(V4L2Camera, ACorruptMjpgFrameIsDroppedAndCounted) {
  ASSERT_EQ(Backend->Start("usb-0000:00:14.0-3", 16, 16, 30, &TPictures::Callback, &Pictures), 0);
  // The bytes open like a JPEG and the length claim is honest, so it is the decoder that has to
  // refuse the frame.
  Io->Push({{0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6}, 10});
  ASSERT_TRUE(WaitUntil([&] { return Backend->DroppedFrames() == 1; }));
  Backend->Stop();
  EXPECT_EQ(Count(), 0u);
}

TEST_F(V4L2Camera, AnEndlessFormatListStopsAt256AndAFailingStreamOnRefusesTheStart) {
  Io->Devices[1].EndlessFormats = true;
  std::vector<TCapability> caps;
  ASSERT_TRUE(Backend->Capabilities("usb-Maker_HD_Camera-video-index0", caps));
  // The endless format has no sizes, so the list stays empty, yet the query itself counts as
  // successful.
  EXPECT_TRUE(caps.empty());
  EXPECT_EQ(Io->EnumFmtCalls.load(), int(cMaxEnumEntries));

  Io->Devices[1].EndlessFormats = false;
  Io->FailStreamOn = true;
  EXPECT_NE(Backend->Start("usb-Maker_HD_Camera-video-index0", 640, 480, 30, &TPictures::Callback, &Pictures),
            0);
  // Streaming is switched on after the buffers are mapped, so a refused start has to undo both
  // mappings and close the node.
  EXPECT_EQ(Io->Unmapped, 2);
  EXPECT_EQ(Io->OpenFds, 0);
}

}  // namespace video_capture_test
}  // namespace q3x
