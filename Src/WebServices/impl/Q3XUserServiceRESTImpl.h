// The class of IQ3XUserServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XUserServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XUserServiceREST final : public TQ3XRESTServiceClient<IQ3XUserServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, AddUser, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteMyAccount, 1)
  Q3X_REST_OPERATION_IMPL(IFileSharingTokenDto, GetFileSharingToken, 2)
  Q3X_REST_OPERATION_IMPL(IUserFeaturesDto, GetMyFeatures, 3)
  Q3X_REST_OPERATION_IMPL(IUserMeDto, GetMyInformation, 4)
  Q3X_REST_OPERATION_IMPL(IPrivacyDto, GetPrivacy, 5)
  Q3X_REST_OPERATION_IMPL(IUserDto, GetUserInformation, 6)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, UpdateOnlineStatus, 7)
};

}  // namespace q3x::rest
