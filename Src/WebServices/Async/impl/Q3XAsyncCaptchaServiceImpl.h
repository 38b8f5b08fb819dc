// The asynchronous facade over IQ3XCaptchaWebService: each method makes a closure call that
// holds copies of its arguments and no reference to the facade.
#pragma once

#include "WebServices/Async/Q3XAsyncCaptchaService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

class TQ3XAsyncCaptchaService final : public TQ3XAsyncService, public IQ3XAsyncCaptchaService {
 public:
  Q3X_IMPLEMENTS(TQ3XAsyncService, IQ3XAsyncCaptchaService)
  Q3X_CLASS_NAME(TQ3XAsyncCaptchaService)
  using TQ3XAsyncService::TQ3XAsyncService;
  Q3X_ASYNC_CAPTCHA_METHODS(Q3X_AF_OVERRIDE)
};

}  // namespace q3x
