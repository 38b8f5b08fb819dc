// The asynchronous facade over rest::IQ3XNimbrelWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncNimbrelService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncNimbrelService final : public TQ3XAsyncService, public IQ3XAsyncNimbrelService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncNimbrelService)
  Q3X_CLASS_NAME(TQ3XAsyncNimbrelService)
  using TQ3XAsyncService::TQ3XAsyncService;
  void SetUpService(const Ptr<IQ3XJX2RequestInfos>& AHeaders) override;
  Q3X_ASYNC_NIMBREL_METHODS(Q3X_AF_OVERRIDE)

 private:
  // Main thread only, like the methods that read it.
  Ptr<IQ3XJX2RequestInfos> FHeaders;
};

}  // namespace q3x
