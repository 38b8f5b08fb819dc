// The "SVC_VP8" description that the scalable VP8 encoder publishes for a
// 1280x720 input with every layer enabled: what the encoder's tests expect
// it to write and what the adjuster's tests give the adjuster to read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::test {

struct TGoldenSvcLayer {
  int32_t Bitrate, PixelCount;
};

inline const std::vector<TGoldenSvcLayer>& GoldenSvcLayers720p() {
  static const std::vector<TGoldenSvcLayer> layers = {
      {1152, 921600}, {450, 230400}, {120, 57600}, {47, 14400}, {15, 3600}};
  return layers;
}

// The description, layer i published under ANames[i].
inline Ptr<IQ3XProperties> GoldenSvcDescription720p(const std::vector<std::string>& ANames) {
  Ptr<IQ3XProperties> p = MakeAs<IQ3XProperties, TQ3XProperties>();
  const auto& layers = GoldenSvcLayers720p();
  p->SetParam(RawByteString("Format"), "SVC_VP8");
  p->SetParam(RawByteString("NbLayers"), int32_t(layers.size()));
  for (size_t n = 0; n < layers.size(); ++n) {
    const int32_t i = int32_t(n);
    p->SetParam(RawByteString(Format("outputVP8Layer_%d", i)), ANames.at(n));
    p->SetParam(RawByteString(Format("bitrateVP8Layer_%d", i)), layers[n].Bitrate);
    p->SetParam(RawByteString(Format("pixelCountVP8Layer_%d", i)), layers[n].PixelCount);
    p->SetParam(RawByteString(Format("isEnabledVP8Layer_%d", i)), true);
  }
  return p;
}

}  // namespace q3x::test
