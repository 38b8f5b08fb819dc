// The typed REST client of the captcha that sign-in and account forms
// show. Its callers make the call unmanaged and put the user's login into
// the query ("login").
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XCaptchaServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XCaptchaServiceREST, IQ3XWebService, "{5E7578FF-35A2-4DF8-83CC-2AB25B15C071}")
  // GET /captcha: a challenge and its image (Base64).
  Q3X_REST_OPERATION(ICaptchaDto, GetCaptcha)
};

}  // namespace q3x::rest
