// The asynchronous facade over IQ3XWorkspaceRESTWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncWorkspaceRESTService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncWorkspaceRESTService final : public TQ3XAsyncService, public IQ3XAsyncWorkspaceRESTService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncWorkspaceRESTService)
  Q3X_CLASS_NAME(TQ3XAsyncWorkspaceRESTService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_WORKSPACEREST_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
