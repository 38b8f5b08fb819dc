// What paints the mouse pointer into captured pictures: the pointer image
// and position are fetched before each picture is taken, then drawn into a
// copy of the picture.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XMouseCursorDrawer : virtual IInterface {
  Q3X_INTERFACE(IQ3XMouseCursorDrawer, IInterface, "{5D2E8A17-C3B4-4F69-9A0D-61E7B2F4C853}")
  // The size of the pictures to draw into.
  virtual bool SetSize(int32_t AWidth, int32_t AHeight) = 0;
  // Fetches the pointer image and position before the picture is taken.
  virtual void GetIconBeforeDrawing() = 0;
  // Releases what GetIconBeforeDrawing fetched.
  virtual void DestroyIcon() = 0;
  // Copies the source picture into the destination with the pointer painted
  // in; true when the pointer was painted.
  virtual bool DrawIconToImage(const uint8_t* ASrcBuffer, uint8_t* ADstBuffer) = 0;
  virtual bool Supports(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat) = 0;
};

}  // namespace q3x
