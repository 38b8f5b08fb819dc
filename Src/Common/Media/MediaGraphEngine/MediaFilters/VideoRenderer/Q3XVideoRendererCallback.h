// What a video renderer tells before it paints: the picture's bitmap and the
// rectangle the picture takes inside the renderer's control. Callbacks are
// added to a renderer and live as long as it does.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

// The mapped bitmap a renderer is about to show (32 bits per pixel).
struct TBitmapData {
  uint8_t* Data = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;
};

struct IQ3XCrossVideoRendererCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XCrossVideoRendererCallback, IInterface, "{6A2E9F14-3C7B-4D58-A0E6-1B9D4F7C2A85}")
  virtual void BeforePaint(const TBitmapData& ABitmapData, const TRectF& ASrcInDstRect) = 0;
};

struct IQ3XCrossVideoRendererCallbackAdder : virtual IInterface {
  Q3X_INTERFACE(IQ3XCrossVideoRendererCallbackAdder, IInterface, "{C4D17B3A-8E52-4F09-96A1-7E3B5D2C8F40}")
  virtual void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>& ACallback) = 0;
};

}  // namespace q3x
