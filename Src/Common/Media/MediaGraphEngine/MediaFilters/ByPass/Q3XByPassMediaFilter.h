// The by-pass filter's contract: its owner watches every sample that passes
// and chooses the filter that the sync-point requests from downstream go to.
#pragma once

#include <functional>

#include "Packages/MediaGraph/Q3XMediaStreams.h"

namespace q3x {

// Called with each sample before it is passed on; empty when unset.
using TReceiveEvent = std::function<void(const Ptr<IQ3XMediaSample>& AMediaSample)>;

struct IQ3XByPassMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XByPassMediaFilter, IInterface, "{E1DBB9CE-A5C9-40EB-92CF-75ACCED901ED}")
  // Required (assertion "pf").
  virtual void SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter) = 0;
  // Set before samples flow: it takes no lock.
  virtual void SetReceiveEvent(TReceiveEvent AReceiveEvent) = 0;
};

}  // namespace q3x
