// Plays a wave file, once or in a loop, and chooses the sound output it
// plays on.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XSimpleWavePlayer : virtual IInterface {
  Q3X_INTERFACE(IQ3XSimpleWavePlayer, IInterface, "{4F8A2C61-D17B-4E93-A05C-9B3E7D1F6A28}")
  // ALoopDuration (milliseconds): when looping, each playback starts again
  // after at most this long; 0 lets every playback run to its end.
  virtual void Play(const std::string& AFileName, bool ALoop, int32_t ALoopDuration) = 0;
  virtual void Stop() = 0;
};

struct IQ3XSimpleWavePlayerDevice : virtual IInterface {
  Q3X_INTERFACE(IQ3XSimpleWavePlayerDevice, IInterface, "{A7C3E915-2B64-4D0F-8E1A-5F9D3C7B2E46}")
  // Chooses the output whose description (as the sound server shows it) is
  // AOutputDevice; false when none matches.
  virtual bool SetOutputDevice(const std::string& AOutputDevice) = 0;
};

}  // namespace q3x
