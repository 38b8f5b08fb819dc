#include "Packages/UI/Q3XUIVideoSurface.h"

#include <gtkmm.h>
#include <libyuv.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/UI/impl/Q3XUIShmPixmap.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::ui {

namespace video_surface_detail {

std::atomic<bool> GSharedMemoryAllowed{true};

// Capacities grow in steps, so that a tile whose size is animated does not
// make new buffers at every frame.
int RoundUpCapacity(int APixels) { return (APixels + 63) / 64 * 64; }

enum class Role { Free, Writing, Ready, Front };

struct Slot {
  Role role = Role::Free;
  int capacityWidth = 0, capacityHeight = 0;
  int contentWidth = 0, contentHeight = 0;
  uint8_t* memory = nullptr;
  shm::ShmPixmap* pixmap = nullptr;  // MIT-SHM mode
  std::vector<uint8_t> heap;         // cairo-upload mode
  int stride() const { return capacityWidth * 4; }
};

}  // namespace video_surface_detail

using video_surface_detail::Role;
using video_surface_detail::Slot;

struct VideoSurface::State {
  mutable std::mutex lock;
  VideoSurface* owner = nullptr;  // main thread only
  Slot slots[3];
  std::atomic<int> deviceWidth{0}, deviceHeight{0};
  bool sharedMemory = false;
  bool frontOnDisplay = false;  // main thread: the front was copied by the X server
  std::atomic<bool> idlePending{false};
  std::atomic<bool> grow{false};
  std::atomic<uint64_t> shown{0};
  std::vector<uint8_t> scaledY, scaledU, scaledV;  // the worker's

  // Main thread, under the lock: free buffers too small for the device
  // size are made again.
  void growFreeSlots() {
    const int w = deviceWidth, h = deviceHeight;
    if (w <= 0 || h <= 0) return;
    for (Slot& s : slots) {
      if (s.role != Role::Free || (s.capacityWidth >= w && s.capacityHeight >= h)) continue;
      freeSlot(s);
      const int cw = video_surface_detail::RoundUpCapacity(std::max(w, s.capacityWidth));
      const int ch = video_surface_detail::RoundUpCapacity(std::max(h, s.capacityHeight));
      if (sharedMemory) {
        s.pixmap = shm::Create(cw, ch);
        if (!s.pixmap) {
          // The server refused: this tile uploads from now on.
          LogHook()->LogWarning(nullptr, "MIT-SHM pixmap refused; the video tile uploads its frames");
          for (Slot& other : slots)
            if (other.role == Role::Free) freeSlot(other);
          sharedMemory = false;
          growFreeSlots();
          return;
        }
        s.memory = shm::Memory(s.pixmap);
      } else {
        s.heap.assign(static_cast<size_t>(cw) * ch * 4, 0);
        s.memory = s.heap.data();
      }
      s.capacityWidth = cw;
      s.capacityHeight = ch;
    }
  }

  void freeSlot(Slot& s) {
    if (s.pixmap) shm::Destroy(s.pixmap);
    s.pixmap = nullptr;
    s.heap = {};
    s.memory = nullptr;
    s.capacityWidth = s.capacityHeight = 0;
  }
};

namespace video_surface_detail {

// Runs on the main thread: repaints the tile and makes bigger buffers
// when the worker asked for them.
gboolean OnVideoIdle(gpointer AData) {
  auto* weak = static_cast<std::weak_ptr<VideoSurface::State>*>(AData);
  try {
    if (std::shared_ptr<VideoSurface::State> state = weak->lock()) {
      state->idlePending = false;
      if (state->grow.exchange(false)) {
        std::lock_guard guard(state->lock);
        state->growFreeSlots();
      }
      if (state->owner) state->owner->repaint();
    }
  } catch (const std::exception& e) {
    LogHook()->LogError(nullptr, &e, "Video tile update failed");
  }
  return G_SOURCE_REMOVE;
}

void PostVideoIdle(const std::shared_ptr<VideoSurface::State>& AState) {
  if (AState->idlePending.exchange(true)) return;
  g_idle_add_full(G_PRIORITY_DEFAULT, OnVideoIdle, new std::weak_ptr<VideoSurface::State>(AState),
                  [](gpointer AData) { delete static_cast<std::weak_ptr<VideoSurface::State>*>(AData); });
}

}  // namespace video_surface_detail

VideoSurface::VideoSurface(Object* AOwner) : DrawnControl(AOwner), FState(std::make_shared<State>()) {
  FState->owner = this;
  FState->sharedMemory = video_surface_detail::GSharedMemoryAllowed && shm::Available();
  resized();
}

VideoSurface::~VideoSurface() {
  std::lock_guard guard(FState->lock);
  FState->owner = nullptr;
  for (Slot& s : FState->slots) FState->freeSlot(s);
}

void VideoSurface::setSharedMemoryAllowed(bool AAllowed) {
  video_surface_detail::GSharedMemoryAllowed = AAllowed;
}

bool VideoSurface::sharedMemory() const {
  std::lock_guard guard(FState->lock);
  return FState->sharedMemory;
}

uint64_t VideoSurface::shownFrames() const { return FState->shown; }

void VideoSurface::deviceSize(int& AWidth, int& AHeight) const {
  AWidth = FState->deviceWidth;
  AHeight = FState->deviceHeight;
}

void VideoSurface::resized() {
  const int scale = std::max(1, impl().widget->get_scale_factor());
  const int w = static_cast<int>(std::lround(width() * static_cast<float>(scale)));
  const int h = static_cast<int>(std::lround(height() * static_cast<float>(scale)));
  if (w != FState->deviceWidth || h != FState->deviceHeight) {
    FState->deviceWidth = std::max(0, w);
    FState->deviceHeight = std::max(0, h);
    std::lock_guard guard(FState->lock);
    FState->growFreeSlots();
  }
  DrawnControl::resized();
}

bool VideoSurface::acquire(Buffer& ABuffer) {
  State& st = *FState;
  const int w = st.deviceWidth, h = st.deviceHeight;
  if (w <= 0 || h <= 0) return false;
  std::lock_guard guard(st.lock);
  Slot* pick = nullptr;
  int index = -1;
  for (int i = 0; i < 3; ++i)
    if (st.slots[i].role == Role::Free && st.slots[i].capacityWidth >= w && st.slots[i].capacityHeight >= h) {
      pick = &st.slots[i];
      index = i;
      break;
    }
  if (!pick) {
    // Too small (the tile grew) or none free: the main thread grows the
    // free ones; this frame is dropped.
    st.grow = true;
    video_surface_detail::PostVideoIdle(FState);
    return false;
  }
  pick->role = Role::Writing;
  ABuffer = {pick->memory, w, h, pick->stride(), index};
  return true;
}

void VideoSurface::publish(const Buffer& ABuffer) {
  State& st = *FState;
  if (ABuffer.Index < 0 || ABuffer.Index > 2) return;
  {
    std::lock_guard guard(st.lock);
    Slot& s = st.slots[ABuffer.Index];
    if (s.role != Role::Writing) return;
    // A frame not painted yet is replaced by the newer one.
    for (Slot& other : st.slots)
      if (other.role == Role::Ready) other.role = Role::Free;
    s.role = Role::Ready;
    s.contentWidth = ABuffer.Width;
    s.contentHeight = ABuffer.Height;
  }
  video_surface_detail::PostVideoIdle(FState);
}

void VideoSurface::release(const Buffer& ABuffer) {
  if (ABuffer.Index < 0 || ABuffer.Index > 2) return;
  std::lock_guard guard(FState->lock);
  Slot& s = FState->slots[ABuffer.Index];
  if (s.role == Role::Writing) s.role = Role::Free;
}

bool VideoSurface::presentI420(const uint8_t* AY, int AStrideY, const uint8_t* AU, int AStrideU,
                               const uint8_t* AV, int AStrideV, int AWidth, int AHeight) {
  Buffer b;
  if (!acquire(b)) return false;
  if (b.Width == AWidth && b.Height == AHeight) {
    libyuv::I420ToARGB(AY, AStrideY, AU, AStrideU, AV, AStrideV, b.Pixels, b.Stride, b.Width, b.Height);
  } else {
    State& st = *FState;
    const int cw = (b.Width + 1) / 2, ch = (b.Height + 1) / 2;
    st.scaledY.resize(static_cast<size_t>(b.Width) * b.Height);
    st.scaledU.resize(static_cast<size_t>(cw) * ch);
    st.scaledV.resize(static_cast<size_t>(cw) * ch);
    libyuv::I420Scale(AY, AStrideY, AU, AStrideU, AV, AStrideV, AWidth, AHeight, st.scaledY.data(), b.Width,
                      st.scaledU.data(), cw, st.scaledV.data(), cw, b.Width, b.Height,
                      libyuv::kFilterBilinear);
    libyuv::I420ToARGB(st.scaledY.data(), b.Width, st.scaledU.data(), cw, st.scaledV.data(), cw, b.Pixels,
                       b.Stride, b.Width, b.Height);
  }
  publish(b);
  return true;
}

bool VideoSurface::presentBGRA(const uint8_t* APixels, int AStride, int AWidth, int AHeight) {
  Buffer b;
  if (!acquire(b)) return false;
  if (b.Width == AWidth && b.Height == AHeight)
    libyuv::ARGBCopy(APixels, AStride, b.Pixels, b.Stride, b.Width, b.Height);
  else
    libyuv::ARGBScale(APixels, AStride, AWidth, AHeight, b.Pixels, b.Stride, b.Width, b.Height,
                      libyuv::kFilterBilinear);
  publish(b);
  return true;
}

void VideoSurface::beforeShow(const Buffer&, bool) {}

void VideoSurface::paint(void* ACairo, float AWidth, float AHeight) {
  auto* cr = static_cast<cairo_t*>(ACairo);
  State& st = *FState;
  const int scale = std::max(1, impl().widget->get_scale_factor());
  const int dw = static_cast<int>(std::lround(AWidth * static_cast<float>(scale)));
  const int dh = static_cast<int>(std::lround(AHeight * static_cast<float>(scale)));
  if (dw != st.deviceWidth || dh != st.deviceHeight) {
    // The scale factor changed (another monitor): the worker follows.
    st.deviceWidth = dw;
    st.deviceHeight = dh;
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);

  // A new frame becomes the front. The old front may still be read by a
  // copy the X server has not done yet: wait for it before the worker may
  // write that buffer again.
  bool haveReady = false;
  {
    std::lock_guard guard(st.lock);
    for (const Slot& s : st.slots) haveReady = haveReady || s.role == Role::Ready;
  }
  if (haveReady && st.frontOnDisplay) shm::Sync();
  Slot* front = nullptr;
  bool isNew = false;
  {
    std::lock_guard guard(st.lock);
    Slot* ready = nullptr;
    for (Slot& s : st.slots) {
      if (s.role == Role::Ready) ready = &s;
      if (s.role == Role::Front) front = &s;
    }
    if (ready) {
      if (front) front->role = Role::Free;
      ready->role = Role::Front;
      front = ready;
      st.frontOnDisplay = false;
      isNew = true;
      ++st.shown;
    }
  }
  if (!front || front->contentWidth <= 0 || front->contentHeight <= 0) return;
  if (FDrawsOverFrames) {
    // The front is written again: the copy of the previous paint must be done.
    if (!isNew && st.frontOnDisplay) shm::Sync();
    beforeShow({front->memory, front->contentWidth, front->contentHeight, front->stride(),
                static_cast<int>(front - st.slots)},
               isNew);
  }

  // 1:1 in device pixels, centred when the tile's size changed since.
  const double w = static_cast<double>(front->contentWidth) / scale;
  const double h = static_cast<double>(front->contentHeight) / scale;
  const double x = std::round((AWidth - w) / 2 * scale) / scale,
               y = std::round((AHeight - h) / 2 * scale) / scale;
  cairo_surface_t* target = cairo_get_group_target(cr);
  const bool onDisplay = front->pixmap && shm::DrawsOnDisplay(target);
  cairo_surface_t* source = nullptr;
  if (onDisplay) {
    // Copied by the X server from the shared pixmap.
    source = cairo_surface_reference(shm::Surface(front->pixmap));
    st.frontOnDisplay = true;
  } else {
    // Another target (an image of the window) or no MIT-SHM: from memory.
    source = cairo_image_surface_create_for_data(front->memory, CAIRO_FORMAT_RGB24, front->contentWidth,
                                                 front->contentHeight, front->stride());
  }
  cairo_surface_set_device_scale(source, scale, scale);
  cairo_set_source_surface(cr, source, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_surface_destroy(source);
}

}  // namespace q3x::ui
