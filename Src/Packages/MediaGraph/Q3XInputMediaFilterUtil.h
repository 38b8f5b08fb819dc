// A property bag carried in one media sample: the sample's data is the
// bag's serialized form (count, then per entry name length, name, value
// length, value text; little-endian 32-bit lengths), its flags the
// sync-point bit, its times 0. The chat messages and the remote-control
// input travel this way.
#pragma once

#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

struct IQ3XInputMediaFilterUtil : virtual IInterface {
  Q3X_INTERFACE(IQ3XInputMediaFilterUtil, IInterface, "{0CD1A44A-8FF2-4627-A25E-88588A7133EB}")
  // AProperties required (assertion "p").
  virtual Ptr<IQ3XMediaSample> ConvertPropertiesToMediaSample(const Ptr<IQ3XProperties>& AProperties) = 0;
  // AMediaSample required (assertion "ms"). The data comes from another
  // site: an empty sample, a count or a length the data cannot hold raise
  // EReadError "Stream read error". Every value of the new bag is text.
  virtual Ptr<IQ3XProperties> ConvertMediaSampleToProperties(const Ptr<IQ3XMediaSample>& AMediaSample) = 0;
};

class TQ3XInputMediaFilterUtil : public TInterfacedObject, public IQ3XInputMediaFilterUtil {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputMediaFilterUtil)
  Ptr<IQ3XMediaSample> ConvertPropertiesToMediaSample(const Ptr<IQ3XProperties>& AProperties) override;
  Ptr<IQ3XProperties> ConvertMediaSampleToProperties(const Ptr<IQ3XMediaSample>& AMediaSample) override;
};

}  // namespace q3x
