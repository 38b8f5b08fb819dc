#include "WebServices/Async/impl/Q3XAsyncCaptchaServiceImpl.h"

#include "WebServices/Q3XContactRESTWebService.h"

namespace q3x {

#define Q3X_AF_CLASS TQ3XAsyncCaptchaService
#define Q3X_AF_CLIENT IQ3XCaptchaWebService
Q3X_ASYNC_CAPTCHA_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
