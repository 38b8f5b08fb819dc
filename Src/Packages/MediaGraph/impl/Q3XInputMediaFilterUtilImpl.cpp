/*
 * Carries a property set through a media sample as its serialized bytes and rebuilds it from them.
 */
#include "Packages/MediaGraph/Q3XInputMediaFilterUtil.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

Ptr<IQ3XMediaSample> TQ3XInputMediaFilterUtil::ConvertPropertiesToMediaSample(
    const Ptr<IQ3XProperties>& AProperties) {
  Q3X_ASSERT(AProperties != nullptr, "p");
  const RawByteString data = As<IQ3XSerializable>(AProperties)->Serialize();
  Ptr<IQ3XMediaSample> sample =
      TQ3XMediaSampleFactory().CreateMediaSample(static_cast<int32_t>(data.size()), 0, 0, msfSyncPoint);
  // The sample was created with exactly this many bytes, so the copy fills its buffer.
  std::copy_n(data.data(), data.size(), sample->Buffer());
  return sample;
}

Ptr<IQ3XProperties> TQ3XInputMediaFilterUtil::ConvertMediaSampleToProperties(
    const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  const int32_t length = AMediaSample->Length();
  // Tested before the cast to size_t, which would turn a negative length into a huge one. A length
  // of 0 is refused, not read as an empty set.
  if (length <= 0 || AMediaSample->Buffer() == nullptr) throw EReadError("Stream read error");
  auto bag = Make<TQ3XProperties>();
  // The explicit length keeps zero bytes inside the data from cutting it short.
  Ptr<IQ3XSerializable>(bag)->Unserialize(
      RawByteString(reinterpret_cast<const char*>(AMediaSample->Buffer()), static_cast<size_t>(length)));
  return Ptr<IQ3XProperties>(bag);
}

}  // namespace q3x
