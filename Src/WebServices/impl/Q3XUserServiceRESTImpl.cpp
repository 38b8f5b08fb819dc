#include "WebServices/impl/Q3XUserServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XUserServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TQ3XJX2Response>("AddUser", "POST", "/users"),
      RESTOperation<TQ3XJX2Response>("DeleteMyAccount", "POST", "/users/me/delete"),
      RESTOperation<TFileSharingTokenDto>("GetFileSharingToken", "GET", "/users/file-sharing-token"),
      RESTOperation<TUserFeaturesDto>("GetMyFeatures", "GET", "/users/me/features"),
      RESTOperation<TUserMeDto>("GetMyInformation", "GET", "/users/me"),
      RESTOperation<TPrivacyDto>("GetPrivacy", "GET", "/users/privacy"),
      RESTOperation<TUserDto>("GetUserInformation", "GET", "/users/{email}"),
      RESTOperation<TQ3XJX2Response>("UpdateOnlineStatus", "PATCH", "/users/me/online-status"),
  };
  return Rows;
}

}  // namespace q3x::rest
