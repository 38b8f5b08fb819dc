// The encryption filter's contract beyond the filter interfaces: the graph
// builder names the filter in front of it (an encoder), to which sync-point
// requests from the receivers are handed on.
#pragma once

#include "Packages/MediaGraph/Q3XMediaStreams.h"

namespace q3x {

struct IQ3XEncryptionMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XEncryptionMediaFilter, IInterface, "{C41E7B29-6D83-4F5A-B912-0E7A3D5C8F64}")
  // Required (assertion "pf"); held weakly.
  virtual void SetPreviousMediaFilter(const IQ3XMediaFilterPtr& APreviousFilter) = 0;
};

}  // namespace q3x
