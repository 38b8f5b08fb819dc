// The typed REST client of the user resources: the signed-in user's own
// record, features, privacy texts, file-sharing token, online status and
// account deletion, the creation of a user and another user's record by
// e-mail address.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XUserServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XUserServiceREST, IQ3XWebService, "{1FFA83BF-862D-4A2B-9E7F-EABE63A5D27B}")
  // POST /users (TAddUserDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, AddUser)
  // POST /users/me/delete (TUserDeleteMyAccountDto: the password
  // credential), not DELETE.
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteMyAccount)
  // GET /users/file-sharing-token: the cloud storage's token, client id and
  // base URL.
  Q3X_REST_OPERATION(IFileSharingTokenDto, GetFileSharingToken)
  // GET /users/me/features; an answer without "features" leaves the list
  // nil.
  Q3X_REST_OPERATION(IUserFeaturesDto, GetMyFeatures)
  // GET /users/me.
  Q3X_REST_OPERATION(IUserMeDto, GetMyInformation)
  // GET /users/privacy.
  Q3X_REST_OPERATION(IPrivacyDto, GetPrivacy)
  // GET /users/{email}: the path value "email" goes in as one
  // percent-encoded path segment.
  Q3X_REST_OPERATION(IUserDto, GetUserInformation)
  // PATCH /users/me/online-status (TPatchUserOnlineStatusDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, UpdateOnlineStatus)
};

}  // namespace q3x::rest
