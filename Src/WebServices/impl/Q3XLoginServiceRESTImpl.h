// The class of IQ3XLoginServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XLoginServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XLoginServiceREST final : public TQ3XRESTServiceClient<IQ3XLoginServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, GenerateOtp, 0)
  Q3X_REST_OPERATION_IMPL(IUserToken, GetOutlookTokens, 1)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithApiKey, 2)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithAuthorizationCode, 3)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithAuthorizationCode_1, 4)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithOtp, 5)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithPassword, 6)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithPassword_1, 7)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithRememberMeToken, 8)
  Q3X_REST_OPERATION_IMPL(IUserToken, LoginWithRememberMeToken_1, 9)
  Q3X_REST_OPERATION_IMPL(IUserToken, RefreshToken, 10)
  Q3X_REST_OPERATION_IMPL(IUserToken, RefreshToken_1, 11)
};

}  // namespace q3x::rest
