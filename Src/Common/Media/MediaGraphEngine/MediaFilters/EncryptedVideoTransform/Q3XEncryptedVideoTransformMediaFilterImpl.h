// "MfEncryptedVideoTransform": shows video that is still encrypted as moving
// grey noise. It takes only input described as "Crypted" and sends, for each
// sample that arrives, one opaque RGB32 picture cut at a random place from a
// process-wide pool of 1280 x 720 random grey pixels, with the sample's
// times. Pictures are at most 737280 pixels; a described size above that,
// or with a side of 0 or below, becomes 1024 x 576.
#pragma once

#include <mutex>
#include <random>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

// The pool side and the largest picture.
inline constexpr int32_t cNoisePoolPixels = 1280 * 720;
inline constexpr int64_t cNoiseMaxPixels = 737280;

// The pool: 3686400 bytes of blue = green = red, alpha 255, built on first
// use and kept for the life of the process.
const uint8_t* EncryptedVideoNoisePool();

class TQ3XEncryptedVideoTransformMediaFilter : public TQ3XStreamFilter<TQ3XFinalizableWeakInterfacedObject> {
 public:
  // Properties "Width" (640), "Height" (360), "OutputSizeFixed" (true).
  TQ3XEncryptedVideoTransformMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                         Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                                         const Ptr<IQ3XProperties>& AFilterProperties);

  // "Input must be encrypted" unless "Crypted" is true; the initial samples
  // are ignored.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // Dropped while no output is set.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;

  void OutputSize(int32_t& AWidth, int32_t& AHeight);

 private:
  // RGB32 at the output size.
  void Announce() override;

  Ptr<IQ3XProperties> FMediaProperties;
  int32_t FOutputWidth = 640;
  int32_t FOutputHeight = 360;
  bool FFixedOutputSize = true;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  std::minstd_rand FRandom;
};

class TQ3XEncryptedVideoTransformMediaFilterFactory : public TQ3XVideoFilterFactory {
 public:
  // Assertion "ssf" without a stream server factory.
  explicit TQ3XEncryptedVideoTransformMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
      : TQ3XVideoFilterFactory(std::move(AStreamServerFactory), "ssf") {}
  // Properties required (assertion "md").
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
