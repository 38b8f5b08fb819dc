/*
 * Replaces each sample of an encrypted video stream with a noise picture; of the sample itself
 * only the times are used, never the bytes. The constructor or ChangeMedia settles the output
 * size, Announce tells it to the output, and Receive copies that many pixels from a shared pool.
 * FLock guards the size and the random generator, so a picture always matches one consistent size.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/EncryptedVideoTransform/Q3XEncryptedVideoTransformMediaFilterImpl.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XSingleFilterWiring.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// A whole number from a description value; false for what is no number
// (a peer's description may hold anything).
bool ReadSide(const Ptr<IQ3XProperties>& AProperties, const char* AName, int64_t ADefault, int64_t& AValue) {
  try {
    // A missing value gives ADefault; only one that is present but cannot be converted raises.
    // AValue then keeps what it held.
    AValue = AProperties->GetOptionalParam(RawByteString(AName), ADefault).ToInt64();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ADefault stands for a missing value only. An unreadable one gives false even where the default
// is true, so a garbled "OutputSizeFixed" lets the size follow the input.
bool ReadTrue(const Ptr<IQ3XProperties>& AProperties, const char* AName, bool ADefault) {
  try {
    return AProperties->GetOptionalParam(RawByteString(AName), ADefault).ToBoolean();
  } catch (const std::exception&) {
    return false;
  }
}

bool FitsNoisePool(int64_t AWidth, int64_t AHeight) {
  // 1024 x 720 is exactly 737280 and fits; 1280 x 720 is 921600 and does not, although the pool
  // holds that many pixels. The gap leaves room for a random start.
  return AWidth > 0 && AHeight > 0 && AWidth * AHeight <= cNoiseMaxPixels;
}

}  // namespace

const uint8_t* EncryptedVideoNoisePool() {
  // C++ runs this initialiser once even if several threads arrive together; afterwards the bytes
  // are only read, so no lock is needed.
  static const std::unique_ptr<uint8_t[]> pool = [] {
    auto bytes = std::make_unique<uint8_t[]>(size_t(cNoisePoolPixels) * 4);
    std::mt19937 random(std::random_device{}());
    // Drawn as int because the standard does not allow uniform_int_distribution over 8-bit
    // character types.
    std::uniform_int_distribution<int> level(0, 255);
    for (size_t i = 0; i < size_t(cNoisePoolPixels); ++i) {
      const uint8_t v = uint8_t(level(random));
      bytes[i * 4] = v;
      bytes[i * 4 + 1] = v;
      bytes[i * 4 + 2] = v;
      bytes[i * 4 + 3] = 255;
    }
    return bytes;
  }();
  return pool.get();
}

TQ3XEncryptedVideoTransformMediaFilter::TQ3XEncryptedVideoTransformMediaFilter(
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory, const Ptr<IQ3XProperties>& AFilterProperties)
    : TQ3XStreamFilter<TQ3XFinalizableWeakInterfacedObject>({"inPin", "outPin", "outPin"}),
      FMediaSampleFactory(std::move(AMediaSampleFactory)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FRandom(std::random_device{}()) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "qf");
  Q3X_ASSERT(FMediaSampleFactory != nullptr, "msf");
  Q3X_ASSERT(AFilterProperties != nullptr, "namp");
  int64_t width = 640, height = 360;
  // A size that is no number cannot fit the pool: every picture is refused.
  if (!ReadSide(AFilterProperties, "Width", 640, width) ||
      !ReadSide(AFilterProperties, "Height", 360, height))
    width = height = 0;
  // Clamped because a plain cast could wrap into a valid size: 4294967936 would become 640. An
  // oversized value is kept here, not replaced as in ChangeMedia, and with a fixed size Receive's
  // assertion then refuses the samples.
  FOutputWidth = int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
  FOutputHeight = int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
  FFixedOutputSize = ReadTrue(AFilterProperties, "OutputSizeFixed", true);
}

void TQ3XEncryptedVideoTransformMediaFilter::OutputSize(int32_t& AWidth, int32_t& AHeight) {
  // Both sides are read under one lock, so the caller never gets the width of one size with the
  // height of another.
  std::lock_guard g(FLock);
  AWidth = FOutputWidth;
  AHeight = FOutputHeight;
}

void TQ3XEncryptedVideoTransformMediaFilter::Announce() {
  // Starts from empty properties, so nothing of the input's description, such as "Crypted", is
  // carried over to the noise.
  if (FOutputs[0])
    AnnounceVideoGeometry(FOutputs[0], MakeAs<IQ3XProperties, TQ3XProperties>(), 1, FOutputWidth,
                          FOutputHeight, *FMediaSampleQueueFactory);
}

bool TQ3XEncryptedVideoTransformMediaFilter::ChangeMedia(int32_t AInputID,
                                                         const Ptr<IQ3XProperties>& AMediaDescription,
                                                         const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "ngi");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  std::lock_guard g(FLock);
  if (!FFixedOutputSize) {
    // The product in 64 bits: sides from another site may be anything.
    int64_t width = 0, height = 0;
    // Missing sides count as 640 x 360. A described 1280 x 720 is too large and takes the other
    // branch, whose 1024 x 576 is 589824 pixels and fits.
    if (ReadSide(AMediaDescription, "Width", 640, width) &&
        ReadSide(AMediaDescription, "Height", 360, height) && FitsNoisePool(width, height)) {
      FOutputWidth = int32_t(width);
      FOutputHeight = int32_t(height);
    } else {
      FOutputWidth = 1024;
      FOutputHeight = 576;
    }
  }
  FMediaProperties = As<IQ3XProperties>(CloneInterface(IInterfacePtr(AMediaDescription)));
  Q3X_ASSERT(FMediaProperties->ContainsParam(RawByteString("Crypted")) &&
                 ReadTrue(FMediaProperties, "Crypted", false),
             "Input must be encrypted");
  Announce();
  return true;
}

void TQ3XEncryptedVideoTransformMediaFilter::Receive(int32_t AInputID,
                                                     const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "id");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  // Comes before the size check, so an unusable size raises nothing while no output is set.
  if (!FOutputs[0]) return;
  // Bounds the 32-bit products below: at most 737280 pixels, or 2949120 bytes. It also keeps the
  // range of the random start from going negative.
  Q3X_ASSERT(FitsNoisePool(FOutputWidth, FOutputHeight), "Noise too small");
  const int32_t pixels = FOutputWidth * FOutputHeight;
  const int32_t length = pixels * 4;
  Ptr<IQ3XMediaSample> picture = FMediaSampleFactory->CreateMediaSample(
      length, AMediaSample->SampleTime(), AMediaSample->EndTime(), MediaSampleFlags(true, false, false));
  // Both bounds are inclusive. For 1024 x 576 the start is 0 to 331775, and the last one ends at
  // pixel 921599, inside the pool's 921600.
  std::uniform_int_distribution<int32_t> start(0, cNoisePoolPixels - pixels - 1);
  // The start counts whole pixels, hence the factor 4: any other offset could put alpha bytes in
  // the colour places. The cut is one continuous run, not a rectangle; as the pool's pixels are
  // independent, its row width does not matter.
  std::memcpy(picture->Buffer(), EncryptedVideoNoisePool() + size_t(start(FRandom)) * 4, size_t(length));
  FOutputs[0]->Receive(picture);
}

IQ3XMediaFilterPtr TQ3XEncryptedVideoTransformMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  // Raised before the constructor could raise its own "namp" for the same missing properties.
  Q3X_ASSERT(AFilterProperties != nullptr, "md");
  auto filter = Make<TQ3XEncryptedVideoTransformMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
      Ptr<IQ3XMediaSampleFactory>(Make<TQ3XMediaSampleFactory>()), AFilterProperties);
  return WireSingleFilter(filter, FStreamServerFactory,
                          [&](const Ptr<IQ3XStreamClient>& AIn) { filter->InitInput(AIn); });
}

}  // namespace q3x
