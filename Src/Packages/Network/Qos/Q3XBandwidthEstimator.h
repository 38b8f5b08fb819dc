// The QoS instruments: the real-time bandwidth estimator (bytes per second
// over a sliding window), the bandwidth history (measures stored under a
// sequence number and looked up by it later) and the real-time curve
// comparator (the summed relative distance of the last pairs of two
// curves).
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XBandwidthEstimator : virtual IInterface {
  Q3X_INTERFACE(IQ3XBandwidthEstimator, IInterface, "{0D6F3A52-7B1E-4C89-9E2D-5A8C1F4B3E70}")
  // The window length in milliseconds (at least 1), from the next call on.
  virtual void SetIntervalTime(uint32_t AIntervalTime) = 0;
  virtual void AddMsgLength(int32_t ALength) = 0;
  // Bytes per second over the window: the bytes of the window divided by
  // the full window length, also while less than one window has passed.
  virtual int32_t GetEstimatedBandWidth() = 0;
  // Stops measuring; the next AddMsgLength starts afresh.
  virtual void Reinitialize() = 0;
};

struct IQ3XBandwidthHistory : virtual IInterface {
  Q3X_INTERFACE(IQ3XBandwidthHistory, IInterface, "{8A2C5E71-3D94-4F0B-A6E8-1C7B9D2F4A53}")
  // A reference below the last one added is refused silently.
  virtual void AddNewMeasure(int32_t ABandwidthMeasure, int64_t AReferenceTime) = 0;
  // The measure stored under AReferenceTime, dropping every older one; -1
  // when there is none, for 0, or for a reference not above the last one
  // asked.
  virtual int32_t FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(int64_t AReferenceTime) = 0;
};

struct IQ3XRealTimeCurveComparator : virtual IInterface {
  Q3X_INTERFACE(IQ3XRealTimeCurveComparator, IInterface, "{E4B71D36-9A2F-4C58-8B03-6D5E2A9F1C84}")
  virtual void AddValues(int32_t AValueOfCurveA, int32_t AValueOfCurveB) = 0;
  // The sum of the point distances of the ring, in percent.
  virtual int32_t CalcDistanceBetweenCurve() = 0;
};

}  // namespace q3x
