// The video renderer: shows a stream of raw pictures in a video tile of the
// view layer. Pictures arrive on media threads; the tile lives on the main
// thread. Each picture is converted on the delivering thread (bilinear,
// flipped vertically, fitted with black bands into the tile's size in
// device pixels) straight into a buffer of the tile, which the main thread
// then only shows; callbacks may draw over a picture on the main thread
// before it is shown. In video debug mode the tile writes its paint rate and
// the picture size over the video.
//
// The last reference to a renderer may be dropped on any thread: its tile
// is destroyed on the main thread. Once the parent frees the tile, the
// renderer's calls do nothing.
#pragma once

#include <atomic>

#include <cstdint>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

namespace ui {
class Object;
}

// A picture a callback may draw into: 32-bit B, G, R, A pixels, rows Pitch
// bytes apart.
struct TQ3XBitmapData {
  uint8_t* Data = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;
};

struct IQ3XCrossVideoRendererCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XCrossVideoRendererCallback, IInterface, "{0B7C4E2A-5D19-4F63-8A2E-9C1D7B3F6E48}")
  // Main thread, before the picture is shown; ASrcInDstRect is where the
  // picture lies inside the bitmap (the rest is black bands).
  virtual void BeforePaint(const TQ3XBitmapData& ABitmapData, const TRectF& ASrcInDstRect) = 0;
};

struct IQ3XCrossVideoRendererCallbackAdder : virtual IInterface {
  Q3X_INTERFACE(IQ3XCrossVideoRendererCallbackAdder, IInterface, "{6E2A9F14-3B7D-4C58-9E06-1A4D8C2B7F93}")
  // Callbacks cannot be removed: they live as long as the picture's tile.
  // Assertion "c" for nil.
  virtual void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>& ACallback) = 0;
};

struct IQ3XThreadSafeImage : virtual IInterface {
  Q3X_INTERFACE(IQ3XThreadSafeImage, IInterface, "{C4D81E37-9A2F-4B6C-8D15-7E3A0F9B2C64}")
  // Main thread only.
  virtual void SetParent(ui::Object* AParent) = 0;
  // Main thread only.
  virtual void Repaint() = 0;
  // Ignored: the tile fills its parent.
  virtual void SetSize(int32_t AWidth, int32_t AHeight) = 0;
  // Any thread: the newest picture, held by reference.
  virtual void WriteBitmap(const Ptr<IQ3XMediaSample>& AInputSample, int32_t AInputWidth,
                           int32_t AInputHeight, TQ3XColorFormat AColorFormat) = 0;
};

// Draws a 32-bit picture into a bitmap of another size, keeping its aspect
// ratio (black bands), optionally flipped vertically.
struct IQ3XGraphics32Utils : virtual IInterface {
  Q3X_INTERFACE(IQ3XGraphics32Utils, IInterface, "{8F3B6D21-E47A-4C90-B5D3-2A9E1C7F4B06}")
  // ASrc holds ASrcWidth x ASrcHeight RGB32 pixels; ASrcInDstRect is where
  // the picture landed, (0, 0, 0, 0) when nothing was drawn. Assertions "s"
  // and "d" for a nil source or destination.
  virtual bool DrawBufferToWithAspectRatioFMX(const uint8_t* ASrc, int32_t ASrcWidth, int32_t ASrcHeight,
                                              const TQ3XBitmapData& ADst, bool AFlipVert,
                                              TRect& ASrcInDstRect) = 0;
};

struct IQ3XCrossVideoRenderer : virtual IQ3XCrossVideoRendererCallbackAdder {
  Q3X_INTERFACE(IQ3XCrossVideoRenderer, IQ3XCrossVideoRendererCallbackAdder,
                "{3A5E7C19-B28D-4F46-A0C7-5D9E1B3F8A27}")
  // Main thread only: the tile's parent.
  virtual void SetParent(ui::Object* AParent) = 0;
  // Stores the geometry of the pictures that follow, then tells the frame
  // size event (with the renderer as sender) on the caller's thread.
  virtual void SetInputFrameSize(int32_t AWidth, int32_t AHeight, TQ3XColorFormat AColorFormat) = 0;
  virtual void GetInputFrameSize(int32_t& AWidth, int32_t& AHeight) = 0;
  virtual void SetOnInputFrameSizeEvent(const TNotifyEvent& ANotifyEvent) = 0;
  // Ignored: the tile fills its parent.
  virtual void SetSize(int32_t AWidth, int32_t AHeight) = 0;
  // Any thread: shows the picture (assertion "f" for nil). It must not be
  // changed afterwards by anybody.
  virtual void RenderFrame(const Ptr<IQ3XMediaSample>& AMediaSample) = 0;
};

// While true, renderers store pictures but do not ask for repaints; the
// next paint caused by anything else shows the newest one. False at start.
// The multi-screen control scene sets it while it repaints the pictures on
// its own timer; renderers read it for every frame, on any thread.
extern std::atomic<bool> MultiScreenRepaintActive;
bool RendererRepaintSuspended();
void SetRendererRepaintSuspended(bool AValue);
// Main thread: repaints every video picture below ARoot (a form's root, say)
// that holds a picture not shown yet; answers how many.
int RepaintChangedVideoImages(const ui::Object& ARoot);

// A new renderer (main thread only): RGB24 640 x 480 pictures until told
// otherwise.
Ptr<IQ3XCrossVideoRenderer> CreateCrossVideoRenderer();

}  // namespace q3x
