// Pictures for the video tests: patterned RGB32 and I420 frames whose every
// row differs, and a JPEG file made by cjpeg from a patterned PPM.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Support/Q3XTempDir.h"

namespace q3x::test {

// A w x h RGB32 picture: blue = x, green = y, red = x + y, alpha 255.
inline std::vector<uint8_t> PatternRGB32(int AWidth, int AHeight) {
  std::vector<uint8_t> p(size_t(AWidth) * AHeight * 4);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) {
      uint8_t* px = &p[(size_t(y) * AWidth + x) * 4];
      px[0] = uint8_t(x * 7);
      px[1] = uint8_t(y * 3);
      px[2] = uint8_t(x + y);
      px[3] = 255;
    }
  return p;
}

// A w x h I420 picture without row padding, each plane patterned.
inline std::vector<uint8_t> PatternI420(int AWidth, int AHeight) {
  const int hw = (AWidth + 1) / 2, hh = (AHeight + 1) / 2;
  std::vector<uint8_t> p(size_t(AWidth) * AHeight + 2 * size_t(hw) * hh);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 13 + i / size_t(AWidth));
  return p;
}

// A JPEG of AWidth x AHeight made by cjpeg; empty when cjpeg fails.
inline std::string MakeJpeg(const TTempDir& ADir, int AWidth, int AHeight) {
  std::string ppm = "P6\n" + std::to_string(AWidth) + " " + std::to_string(AHeight) + "\n255\n";
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) ppm += {char(x * 4), char(y * 4), char(128)};
  ADir.Write("in.ppm", ppm);
  const std::string command =
      "cjpeg -quality 95 -outfile '" + ADir.File("out.jpg") + "' '" + ADir.File("in.ppm") + "'";
  if (std::system(command.c_str()) != 0) return {};
  return ADir.Read("out.jpg");
}

}  // namespace q3x::test
