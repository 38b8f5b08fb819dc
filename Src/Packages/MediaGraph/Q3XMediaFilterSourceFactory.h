// The factory of source bridges (push and pull), and the start of a pull
// bridge's cadencer.
#pragma once

#include "Packages/MediaGraph/Q3XMediaFilterSource.h"
#include "Packages/Utils/Q3XCadencer.h"

namespace q3x {

struct IQ3XMediaFilterSourceFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterSourceFactory, IInterface, "{8C6F1A93-2D4E-4B07-A85C-F3B9E7D2061A}")
  // A push bridge with its outputs wired and described.
  virtual IQ3XMediaFilterPtr CreateSourceFilter(
      const Ptr<IQ3XMediaFilterSourceImplementor>& AImplementor) = 0;
  // A pull bridge that keeps ACadencer, which is not started.
  virtual IQ3XMediaFilterPtr CreatePullSourceFilter(
      const Ptr<IQ3XMediaFilterPullSourceImplementor>& AImplementor, const Ptr<IQ3XCadencer>& ACadencer) = 0;
};

// Starts the pull bridge's cadencer with the bridge as listener; any other
// filter raises the interface-cast error.
void StartMediaFilterCadencer(const IQ3XMediaFilterPtr& AMediaFilter, int32_t APeriodMs);

}  // namespace q3x
