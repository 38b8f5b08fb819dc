// The typed REST client of the sign-in operations: logins by password with
// a captcha, one-time code, single sign-on code, remember-me token and API
// key, the request for a one-time code, the refresh of the tokens and the
// calendar add-in's tokens. Every operation but GenerateOtp answers a user
// token; a successful one becomes the token that later managed calls
// carry. Sign-in calls go unmanaged (request infos with Managed false).
#pragma once

#include "Packages/Utils/Q3XProgramVersion.h"
#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XLoginServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XLoginServiceREST, IQ3XWebService, "{F4CA93CA-6CD3-4DE3-8A4B-D0AC922820E2}")
  // POST /login/otp/send-request (TLoginRequestOtpDto): the server sends a
  // one-time code; the answer holds no token.
  Q3X_REST_OPERATION(IQ3XJX2Response, GenerateOtp)
  // GET /outlook/login/tokens: the tokens of the calendar add-in.
  Q3X_REST_OPERATION(IUserToken, GetOutlookTokens)
  // POST /v1/login/apikey (TLoginWithApiKeyDto).
  Q3X_REST_OPERATION(IUserToken, LoginWithApiKey)
  // POST /login/sso, /v1/login/authorization-code
  // (TLoginWithAuthorizationCodeDto).
  Q3X_REST_OPERATION(IUserToken, LoginWithAuthorizationCode)
  Q3X_REST_OPERATION(IUserToken, LoginWithAuthorizationCode_1)
  // POST /login/otp (TLoginWithOtpDto).
  Q3X_REST_OPERATION(IUserToken, LoginWithOtp)
  // POST /login/password, /v1/login/password
  // (TLoginWithPasswordAndCaptchaDto).
  Q3X_REST_OPERATION(IUserToken, LoginWithPassword)
  Q3X_REST_OPERATION(IUserToken, LoginWithPassword_1)
  // POST /login/remember-me-token, /v1/login/remember-me-token
  // (TLoginWithRememberMeTokenDto).
  Q3X_REST_OPERATION(IUserToken, LoginWithRememberMeToken)
  Q3X_REST_OPERATION(IUserToken, LoginWithRememberMeToken_1)
  // POST /login/refresh-token, /v1/login/refresh (TRefreshTokenDto).
  Q3X_REST_OPERATION(IUserToken, RefreshToken)
  Q3X_REST_OPERATION(IUserToken, RefreshToken_1)
};

// Whether a server of protocol version AServer is signed in to with the
// operations ending in "_1" (the /v1 paths): the servers below 17.1.7 have
// only those; LoginWithApiKey, GenerateOtp and GetOutlookTokens have no
// pair.
bool UseLoginV1Operations(const TQ3XProtocolVersion& AServer);

}  // namespace q3x::rest
