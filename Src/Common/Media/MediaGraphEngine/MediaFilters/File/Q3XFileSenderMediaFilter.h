// The contracts of "MfFileSenderFilter": the owner's setters and the
// progress callback (always called on the main thread).
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XFileSenderMediaFilterCallBack : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileSenderMediaFilterCallBack, IInterface, "{51C14FFA-4F7C-4F0A-BAF2-D4C117BAA3D1}")
  // 0 to 100; 100 only once the last byte has been read.
  virtual void UploadProgress(int32_t APercent) = 0;
};

struct IQ3XFileSenderMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileSenderMediaFilter, IInterface, "{C2080673-AA6B-4489-8E62-D4A0707D8AE6}")
  // Bytes per second; the next tick uses it.
  virtual void SetBitRateBytePerSec(uint32_t ABitRate) = 0;
  // Must equal the period the cadencer is started with.
  virtual void SetIntervalBetweenSendFileMS(uint32_t AIntervalBetweenSendFile) = 0;
  virtual void SetFileSenderMediaFilterCallback(
      const Ptr<IQ3XFileSenderMediaFilterCallBack>& AFileSenderMediaFilterCallBack) = 0;
};

}  // namespace q3x
