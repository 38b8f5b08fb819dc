/*
 * Reads colours as ARGB values, converts them to HSV and turns bitmaps grey in place. The list
 * form of Grayscale finds a bitmap by name and passes it to the bitmap form, so the list's own
 * pixels change; an unknown name changes nothing.
 */
#include "Client/Src/UI/Scene/Q3XFmxColorHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

ui::Bitmap* TImageList::BitmapItemByName(const std::string& AName, int /*AWidth*/, int /*AHeight*/) {
  auto found = FItems.find(AName);
  return found == FItems.end() ? nullptr : &found->second;
}

void TColorHelper::ColorToHSV(ui::AlphaColor AColor, double& H, double& S, double& V) {
  RGBToHSV((AColor >> 16) & 0xFF, (AColor >> 8) & 0xFF, AColor & 0xFF, H, S, V);
}

// V keeps the scale of the input, up to 255 from ColorToHSV, while S runs from 0 to 1. Greys have
// no hue, so H is NaN and must be tested with isnan. For 255, 0, 128 the first branch gives H = 60
// * -128 / 255, about -30, which the last step turns into 330.
void TColorHelper::RGBToHSV(double R, double G, double B, double& H, double& S, double& V) {
  V = std::max({R, G, B});
  const double d = V - std::min({R, G, B});
  S = V != 0 ? d / V : 0;
  if (S == 0) {
    H = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  if (R == V)
    H = 60 * (G - B) / d;
  else if (G == V)
    H = 60 * (B - R) / d + 120;
  else
    H = 60 * (R - G) / d + 240;
  if (H < 0) H += 360;
}

void TColorHelper::Grayscale(ui::Bitmap& ABitmap, ui::AlphaColor AColor) {
  // Halves each colour channel; the mask drops the bit shifted in from the channel above. With
  // half the grey added, a channel reaches at most 127 + 127 = 254 and can't spill into its
  // neighbour. Alpha stays whole, so opaque black still counts as a tint.
  const ui::AlphaColor tint = (AColor & 0xFF000000u) | ((AColor >> 1) & 0x007F7F7Fu);
  for (ui::AlphaColor& pixel : ABitmap.pixels) {
    if ((pixel >> 24) == 0) continue;
    const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    const auto grey = static_cast<uint32_t>(Round(0.299 * red + 0.587 * green + 0.114 * blue));
    uint32_t r = grey, g = grey, b = grey;
    if (tint != 0) {
      const uint32_t half = grey / 2;
      r = ((tint >> 16) & 0xFF) + half;
      g = ((tint >> 8) & 0xFF) + half;
      b = (tint & 0xFF) + half;
    }
    pixel = (pixel & 0xFF000000u) | (r << 16) | (g << 8) | b;
  }
}

void TColorHelper::Grayscale(TImageList* AList, const std::string& ABitmap, ui::AlphaColor AColor) {
  if (!AList) return;
  if (ui::Bitmap* bitmap = AList->BitmapItemByName(ABitmap, 0, 0)) Grayscale(*bitmap, AColor);
}

}  // namespace q3x
