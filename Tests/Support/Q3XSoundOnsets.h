// The starts of the sounds in a recording of raw signed 16-bit mono samples
// at 8 kHz (what parecord writes with "--raw --format=s16le --rate=8000
// --channels=1"), in seconds from the start of the recording: 20 ms windows
// above a level, a sound starting after 2 s of quiet (a short pause inside
// one sound does not count).
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace q3x::test {

inline std::vector<double> SoundOnsets(const std::string& ARawFile) {
  std::ifstream f(ARawFile, std::ios::binary);
  std::vector<int16_t> pcm;
  int16_t v;
  while (f.read(reinterpret_cast<char*>(&v), 2)) pcm.push_back(v);
  std::vector<double> onsets;
  constexpr size_t kWindow = 160;  // 20 ms
  double lastLoud = -10;
  for (size_t w = 0; w + kWindow <= pcm.size(); w += kWindow) {
    double sum = 0;
    for (size_t i = w; i < w + kWindow; ++i) sum += double(pcm[i]) * pcm[i];
    const double t = double(w) / 8000;
    if (std::sqrt(sum / kWindow) < 1000) continue;
    if (t - lastLoud > 2) onsets.push_back(t);
    lastLoud = t;
  }
  return onsets;
}

}  // namespace q3x::test
