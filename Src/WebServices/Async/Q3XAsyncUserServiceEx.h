// The extended asynchronous user service: the user service's methods and
// those of the JSON users client (the signed-in user, the privacy settings,
// another user, presence, the file-sharing token), run as closure calls.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Q3XUserWebServiceEx.h"

namespace q3x {

#define Q3X_ASYNC_USER_SERVICE_EX(X)                                                                      \
  X(GetMe, GetMe, IQ3XUserWebServiceEx, GetMe, Result, "ws", (), ())                                      \
  X(GetPrivacy, GetPrivacy, IQ3XUserWebServiceEx, GetPrivacy, Result, "ws", (), ())                       \
  X(GetUser, GetUser, IQ3XUserWebServiceEx, GetUser, Result, "ws", (const std::string& AEMail), (AEMail)) \
  X(SetOnlineStatus, SetOnlineStatus, IQ3XUserWebServiceEx, SetOnlineStatus, Success, "ws",               \
    (UserOnlineStatusType AStatus), (AStatus))                                                            \
  X(GetFileSharingToken, GetFileSharingToken, IQ3XUserWebServiceEx, GetFileSharingToken, Result, "ws",    \
    (const std::string& ARememberMeToken), (ARememberMeToken))

struct IQ3XAsyncUserServiceEx : virtual IQ3XAsyncUserService {
  Q3X_INTERFACE(IQ3XAsyncUserServiceEx, IQ3XAsyncUserService, "{9D8C723A-2B8D-4DF0-87A8-2676CA41C626}")
  Q3X_ASYNC_USER_SERVICE_EX(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
