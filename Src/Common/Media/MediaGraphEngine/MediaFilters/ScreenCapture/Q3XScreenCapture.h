// What a screen capture source drives: one capture target (the desktop, a
// monitor or a window) that hands out a picture per call and tells a
// callback where the captured area lies on the desktop; and the filter's own
// controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// The picture's resize and map, as the captures use them: a new size (a
// negative side counts as 0), the content kept only where old and new rows
// happen to overlap in memory; and the pixels as width x height x 4 bytes
// (blue, green, red, alpha), rows packed, for reading or writing, null for
// an empty picture.
inline void ResizeBitmap(ui::Bitmap& ABitmap, int AWidth, int AHeight) {
  ABitmap.width = AWidth > 0 ? AWidth : 0;
  ABitmap.height = AHeight > 0 ? AHeight : 0;
  ABitmap.pixels.resize(static_cast<size_t>(ABitmap.width) * ABitmap.height);
}
inline uint8_t* MapBitmap(ui::Bitmap& ABitmap) {
  return ABitmap.empty() ? nullptr : reinterpret_cast<uint8_t*>(ABitmap.pixels.data());
}
inline const uint8_t* MapBitmap(const ui::Bitmap& ABitmap) {
  return ABitmap.empty() ? nullptr : reinterpret_cast<const uint8_t*>(ABitmap.pixels.data());
}

// A capture that can write its next picture straight into a buffer of the
// caller's (the sample the picture leaves in), sparing the copy of a
// picture of its own.
struct IQ3XScreenCaptureInto : virtual IInterface {
  Q3X_INTERFACE(IQ3XScreenCaptureInto, IInterface, "{5E2B8C41-7A3D-4F16-9B05-C8D2E6F1A937}")
  // The size of the next picture; false when this capture cannot write it
  // into the caller's buffer (CaptureScreen serves then).
  virtual bool PrepareCaptureInto(int32_t& AWidth, int32_t& AHeight) = 0;
  // The prepared picture into ABuffer, AWidth x AHeight x 4 bytes (blue,
  // green, red, alpha, rows packed); false when the grab failed (the buffer
  // then holds nothing usable).
  virtual bool CaptureScreenInto(uint8_t* ABuffer, int32_t AWidth, int32_t AHeight) = 0;
};

struct IQ3XScreenCaptureCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XScreenCaptureCallback, IInterface, "{B669A37D-B867-4D44-AC40-52BD434D8450}")
  virtual void BeforeScreenCapture() = 0;
  // The captured picture shows this area of the desktop, in desktop pixels.
  virtual void CaptureAreaChanged(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) = 0;
};

struct IQ3XScreenCaptureCallbackList : virtual IQ3XScreenCaptureCallback {
  Q3X_INTERFACE(IQ3XScreenCaptureCallbackList, IQ3XScreenCaptureCallback,
                "{0B028B42-D4E3-4F15-88BD-BF9FDAF1EAD0}")
  virtual void Add(const Ptr<IQ3XScreenCaptureCallback>& ACallback) = 0;
};

// The capture handle: 0 the whole desktop, -(n + 1) monitor n of the display
// table, a positive value an X window.
struct IQ3XScreenCapture : virtual IInterface {
  Q3X_INTERFACE(IQ3XScreenCapture, IInterface, "{83B08B59-DDDB-4F2B-9556-1E6C1DA29CB9}")
  // The picture (32 bits a pixel, BGRA bytes, rows packed), owned by the
  // capture and reused by its next call; may be null or empty.
  virtual ui::Bitmap* CaptureScreen() = 0;
  virtual ui::Bitmap* CaptureWindow(int32_t AWin) = 0;
  // The title of entry AWin (an index) of the last window list; empty when
  // there is no such entry.
  virtual std::string WindowName(int32_t AWin) = 0;
  // May be null; no report is made at that moment.
  virtual void SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) = 0;
};

struct IQ3XScreenCaptureMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XScreenCaptureMediaFilter, IInterface, "{FCBA7B80-358F-4F20-8C4D-2DFC14ECF642}")
  virtual void SetEnabled(bool AEnabled) = 0;
  virtual void SetCallback(const Ptr<IQ3XScreenCaptureCallback>& ACallback) = 0;
  virtual void Start(int32_t AFps) = 0;
};

}  // namespace q3x
