/*
 * Hands each 32-bit picture on from a source to a destination buffer through the libyuv wrapper,
 * at the size last accepted by SetSize, which must succeed before the first DrawIconToImage.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/MouseCursorDrawer/Q3XCrossMouseCursorDrawerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XMouseCursorDrawer::TQ3XMouseCursorDrawer(Ptr<ILibYuvWrapper> ALibYuvWrapper)
    : FLibYuvWrapper(std::move(ALibYuvWrapper)) {
  // Tests the member because the parameter has already been moved from.
  Q3X_ASSERT(FLibYuvWrapper != nullptr, "yuv");
}

bool TQ3XMouseCursorDrawer::SetSize(int32_t AWidth, int32_t AHeight) {
  // A refused size leaves the earlier one in force.
  if (AWidth < 1 || AHeight < 1) {
    LogHook()->LogWarning(this, "Failed to set the size of the icon drawer: %dx%d", {AWidth, AHeight});
    return false;
  }
  FImgWidth = AWidth;
  FImgHeight = AHeight;
  return true;
}

void TQ3XMouseCursorDrawer::GetIconBeforeDrawing() {
  if (!FGetIconInfoSuccess)
    LogHook()->LogWarning(this, "Could not get the mouse cursor icon and its position");
}

bool TQ3XMouseCursorDrawer::DrawIconToImage(const uint8_t* ASrcBuffer, uint8_t* ADstBuffer) {
  Q3X_ASSERT(FImgWidth >= 1, "w");
  Q3X_ASSERT(FImgHeight >= 1, "h");
  // Rows are tightly packed in both buffers: a width of 1920 gives 7680 bytes, with no padding
  // allowed.
  const int32_t stride = FImgWidth * 4;
  if (FLibYuvWrapper->ARGBCopy(ASrcBuffer, stride, ADstBuffer, stride, FImgWidth, FImgHeight) != 0)
    LogHook()->LogError(this, "ARGBCopy failed");
  FGetIconInfoSuccess = false;
  DestroyIcon();
  return false;
}

bool TQ3XMouseCursorDrawer::Supports(TQ3XColorFormat AInputFormat, TQ3XColorFormat AOutputFormat) {
  // The copy never reorders channels, so RGB32 to ABGR is refused.
  return (AInputFormat == TQ3XColorFormat::RGB32 && AOutputFormat == TQ3XColorFormat::RGB32) ||
         (AInputFormat == TQ3XColorFormat::ABGR && AOutputFormat == TQ3XColorFormat::ABGR);
}

}  // namespace q3x
