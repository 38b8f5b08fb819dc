// Colour conversions and the greying of pictures: hue, saturation and value
// for the theme designer, grey (optionally tinted) screen pictures for the
// multi-screen control view.
#pragma once

#include <map>
#include <string>

#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUITypes.h"

namespace q3x {

// Named pictures; an item is found by its name alone.
class TImageList {
 public:
  ui::Bitmap& Add(const std::string& AName, ui::Bitmap ABitmap) { return FItems[AName] = std::move(ABitmap); }
  // The picture named AName; null when none. The size asked for is not
  // used: every item keeps one picture.
  ui::Bitmap* BitmapItemByName(const std::string& AName, int AWidth = 0, int AHeight = 0);

 private:
  std::map<std::string, ui::Bitmap> FItems;
};

class TColorHelper {
 public:
  // The red, green and blue bytes (0..255; alpha ignored) through RGBToHSV.
  static void ColorToHSV(ui::AlphaColor AColor, double& H, double& S, double& V);
  // H in degrees (NaN when S is 0), S in 0..1, V on the scale of the input.
  static void RGBToHSV(double R, double G, double B, double& H, double& S, double& V);
  // Greys the picture in place: grey = 0.299 R + 0.587 G + 0.114 B, rounded
  // half to even. With AColor 0 the three channels become the grey; else
  // each becomes its byte of AColor halved plus half the grey, a tint that
  // keeps the picture's shading. Fully transparent pixels stay as they are.
  static void Grayscale(ui::Bitmap& ABitmap, ui::AlphaColor AColor);
  // The same for the picture named ABitmap of AList; nothing when AList is
  // null or has no such picture.
  static void Grayscale(TImageList* AList, const std::string& ABitmap, ui::AlphaColor AColor);
};

}  // namespace q3x
