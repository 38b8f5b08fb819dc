// The image comparer: which 16 x 16 blocks of a picture differ from the
// previous one (any byte, no tolerance), and the setter of the callback that
// hears each result.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XImageCompareResult.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XImageComparerCallbackSetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XImageComparerCallbackSetter, IInterface, "{8255C01D-9772-4CC9-9F55-D4719E669DB5}")
  virtual void SetCallback(const Ptr<IQ3XImageComparerCallback>& ACallback) = 0;
};

struct IQ3XImageComparer : virtual IInterface {
  Q3X_INTERFACE(IQ3XImageComparer, IInterface, "{0ED4AE8D-652F-493A-AF60-1A99E6228FB8}")
  // Both pictures 4 bytes a pixel, rows AStride bytes apart; pictures given,
  // sides >= 1 and AStride >= AWidth * 4 are asserted. The callback (may be
  // null) reads the result during the call. True when no block changed.
  virtual bool Compare(const void* AImg1, const void* AImg2, int32_t AWidth, int32_t AHeight, int32_t AStride,
                       const Ptr<IQ3XImageComparerCallback>& AResultCallback) = 0;
  // The same comparison of APrevious with ANew, after which APrevious holds
  // ANew's picture (width * 4 bytes of each row): only the rows of changed
  // blocks are written, from their first differing row on.
  virtual bool CompareAndKeep(void* APrevious, const void* ANew, int32_t AWidth, int32_t AHeight,
                              int32_t AStride, const Ptr<IQ3XImageComparerCallback>& AResultCallback) = 0;
};

}  // namespace q3x
