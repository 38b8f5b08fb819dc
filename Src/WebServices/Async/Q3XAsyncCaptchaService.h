// The asynchronous facade of the captcha of a login.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/RESTCaptcha.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h.
#define Q3X_ASYNC_CAPTCHA_METHODS(X) \
  X(GetCaptcha, (const std::string& ALogin), (ALogin), rest_captcha::ICaptcha, S->GetCaptcha(ALogin))

namespace q3x {

struct IQ3XAsyncCaptchaService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncCaptchaService, IQ3XAsyncService, "{F4552AD7-2538-4174-93F4-A91BB61DFF97}")
  Q3X_ASYNC_CAPTCHA_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
