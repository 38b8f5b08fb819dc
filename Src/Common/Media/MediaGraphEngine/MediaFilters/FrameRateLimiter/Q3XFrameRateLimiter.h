// The frame-rate limiter's contract: its owner sets the number of samples
// per second of media time that may pass.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XFrameRateLimiter : virtual IInterface {
  Q3X_INTERFACE(IQ3XFrameRateLimiter, IInterface, "{0DAB6F4B-1B63-4CE9-8C18-D62ED26C0049}")
  // AValue > 0 (assertion "fr>0"); the schedule restarts at the next sample.
  virtual void SetFrameRate(int32_t AValue) = 0;
  virtual int32_t GetFrameRate() = 0;
};

}  // namespace q3x
