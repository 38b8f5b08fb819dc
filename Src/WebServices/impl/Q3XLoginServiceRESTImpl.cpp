#include "WebServices/impl/Q3XLoginServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XLoginServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TQ3XJX2Response>("GenerateOtp", "POST", "/login/otp/send-request"),
      RESTOperation<TUserToken>("GetOutlookTokens", "GET", "/outlook/login/tokens"),
      RESTOperation<TUserToken>("LoginWithApiKey", "POST", "/v1/login/apikey"),
      RESTOperation<TUserToken>("LoginWithAuthorizationCode", "POST", "/login/sso"),
      RESTOperation<TUserToken>("LoginWithAuthorizationCode_1", "POST", "/v1/login/authorization-code"),
      RESTOperation<TUserToken>("LoginWithOtp", "POST", "/login/otp"),
      RESTOperation<TUserToken>("LoginWithPassword", "POST", "/login/password"),
      RESTOperation<TUserToken>("LoginWithPassword_1", "POST", "/v1/login/password"),
      RESTOperation<TUserToken>("LoginWithRememberMeToken", "POST", "/login/remember-me-token"),
      RESTOperation<TUserToken>("LoginWithRememberMeToken_1", "POST", "/v1/login/remember-me-token"),
      RESTOperation<TUserToken>("RefreshToken", "POST", "/login/refresh-token"),
      RESTOperation<TUserToken>("RefreshToken_1", "POST", "/v1/login/refresh"),
  };
  return Rows;
}

bool UseLoginV1Operations(const TQ3XProtocolVersion& AServer) {
  return AServer < TQ3XProtocolVersion(0, 171, 7);
}

}  // namespace q3x::rest
