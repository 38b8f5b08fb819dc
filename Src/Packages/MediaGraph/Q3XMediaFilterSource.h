// Sources written as small implementors rather than whole filters: an
// implementor describes its outputs and, in pull mode, makes one sample per
// output when asked; a bridge turns it into a filter the engine can wire.
#pragma once

#include "Packages/MediaGraph/Q3XMediaStreams.h"

namespace q3x {

struct IQ3XMediaFilterSourceImplementor : virtual IQ3XMediaStreamSource {
  Q3X_INTERFACE(IQ3XMediaFilterSourceImplementor, IQ3XMediaStreamSource,
                "{5B1E7C29-84D3-4A6F-9E02-C7A3F15D8B64}")
  // The description of an output; initial samples may go into AInitSamples.
  virtual Ptr<IQ3XProperties> GetMediaDescription(int32_t AOutputId,
                                                  const Ptr<IQ3XMediaSampleQueue>& AInitSamples) = 0;
};

struct IQ3XMediaFilterPullSourceImplementor : virtual IQ3XMediaFilterSourceImplementor {
  Q3X_INTERFACE(IQ3XMediaFilterPullSourceImplementor, IQ3XMediaFilterSourceImplementor,
                "{A7D24F18-6E3B-4C95-B1F0-39E8C62D5A71}")
  // Nil: nothing to send on that output at this tick.
  virtual Ptr<IQ3XMediaSample> GenerateSample(int32_t AOutputId) = 0;
};

struct IQ3XMediaFilterSourceImplementorCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterSourceImplementorCallback, IInterface,
                "{E2C95B47-1D6A-4F83-A7E4-8B0F3C6D92A5}")
  virtual void Push(int32_t AOutputId, const Ptr<IQ3XMediaSample>& ASample) = 0;
};

struct IQ3XMediaFilterSourceImplementorGetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterSourceImplementorGetter, IInterface, "{4F8A3D62-B7C1-4E59-90D6-A2E5C8B17F93}")
  virtual Ptr<IQ3XMediaFilterSourceImplementor> GetImplementor() = 0;
};

}  // namespace q3x
