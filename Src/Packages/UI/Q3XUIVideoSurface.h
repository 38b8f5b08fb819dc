// A video tile: a drawn control whose pictures are produced by a worker
// thread at the tile's size in device pixels and painted 1:1.
//
// On X11 with MIT-SHM the three buffers are shared-memory pixmaps: the
// worker scales and converts a frame (libyuv) straight into one, and the
// main thread only asks the X server to copy it into the window. Elsewhere
// (Wayland, no MIT-SHM, or forced for comparison) the buffers are plain
// memory that cairo uploads at each paint. When the paint target is not
// the window (the window drawn into an image surface with
// gtk_widget_draw), the tile paints from the buffer's memory, so it lands
// in that image too.
//
// Pixels are B, G, R, A bytes (little-endian 0xAARRGGBB words); the tile is
// opaque, alpha is ignored.
//
// Threads: acquire/publish and the present functions may be called from
// one worker thread at a time; everything else is for the main thread. The
// worker stops using a surface before the surface is destroyed.
#pragma once

#include <cstdint>
#include <memory>

#include "Packages/UI/Q3XUIDrawn.h"

namespace q3x::ui {

class VideoSurface : public DrawnControl {
 public:
  // A buffer the worker fills: Width x Height pixels (the tile's device
  // size when it was acquired), rows Stride bytes apart.
  struct Buffer {
    uint8_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    int Index = -1;
  };

  explicit VideoSurface(Object* AOwner = nullptr);
  ~VideoSurface() override;

  // The tile's size in device pixels (any thread); 0 x 0 before it has one.
  void deviceSize(int& AWidth, int& AHeight) const;

  // Worker side. A free buffer of the current device size; false when none
  // is free or none is large enough yet (the main thread then makes bigger
  // ones; the frame is dropped). An acquired buffer goes back with publish
  // or release.
  bool acquire(Buffer& ABuffer);
  // Hands the filled buffer to the main thread, which repaints the tile. A
  // frame published before the previous one was painted replaces it.
  void publish(const Buffer& ABuffer);
  void release(const Buffer& ABuffer);

  // Scales an I420 frame to the device size, converts it to B, G, R, A
  // into a buffer and publishes it; false when the frame was dropped.
  bool presentI420(const uint8_t* AY, int AStrideY, const uint8_t* AU, int AStrideU, const uint8_t* AV,
                   int AStrideV, int AWidth, int AHeight);
  // The same for a B, G, R, A frame.
  bool presentBGRA(const uint8_t* APixels, int AStride, int AWidth, int AHeight);

  // Whether the buffers are MIT-SHM pixmaps (false: cairo uploads).
  bool sharedMemory() const;
  // Published frames that have been painted (each counted once).
  uint64_t shownFrames() const;

  // Surfaces created afterwards use plain memory and cairo uploads even
  // where MIT-SHM is there (the path of Wayland, for comparisons).
  static void setSharedMemoryAllowed(bool AAllowed);

  // The buffers and their roles (inside the layer only).
  struct State;

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;
  void resized() override;
  // For subclasses that draw over the frames (switched on with
  // setDrawsOverFrames): called by paint on the main thread with the buffer
  // about to be shown, before it is shown. ANew: it was published since the
  // previous paint; otherwise it was shown before, and the X server is done
  // reading it. The subclass may write into it.
  virtual void beforeShow(const Buffer& AFront, bool ANew);
  void setDrawsOverFrames(bool AOn) { FDrawsOverFrames = AOn; }

 private:
  std::shared_ptr<State> FState;
  bool FDrawsOverFrames = false;
};

}  // namespace q3x::ui
