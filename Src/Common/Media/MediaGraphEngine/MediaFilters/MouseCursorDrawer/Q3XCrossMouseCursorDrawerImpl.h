// The cross-platform pointer drawer: it never obtains a pointer image and
// copies each picture unchanged (on X11 the capture helpers paint the
// pointer themselves, on Wayland the portal delivers it).
#pragma once

#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XMouseCursorDrawer.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"

namespace q3x {

class TQ3XMouseCursorDrawer : public TInterfacedObject, public IQ3XMouseCursorDrawer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMouseCursorDrawer)
  explicit TQ3XMouseCursorDrawer(Ptr<ILibYuvWrapper> ALibYuvWrapper);

  // A side below 1: the warning "Failed to set the size of the icon drawer:
  // %dx%d" and false.
  bool SetSize(int32_t AWidth, int32_t AHeight) override;
  // Warns "Could not get the mouse cursor icon and its position": this
  // drawer has no pointer image.
  void GetIconBeforeDrawing() override;
  void DestroyIcon() override {}
  // Copies width x height 32-bit pixels (rows of width x 4 bytes; a failed
  // copy logs the error "ARGBCopy failed"); always false. Assertions "w" and
  // "h" before a size is set.
  bool DrawIconToImage(const uint8_t* ASrcBuffer, uint8_t* ADstBuffer) override;
  // RGB32 to RGB32 and ABGR to ABGR.
  bool Supports(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat) override;

 private:
  Ptr<ILibYuvWrapper> FLibYuvWrapper;
  bool FGetIconInfoSuccess = false;
  int32_t FImgWidth = 0;
  int32_t FImgHeight = 0;
};

}  // namespace q3x
