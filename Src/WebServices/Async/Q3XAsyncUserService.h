// The asynchronous user service: the signed-in user's own infos and
// presence, other users by e-mail, new users and profile changes. The infos
// objects given are read when the call runs, so a change made after the
// operation was created is sent. GetUserInfosIfExists answers a success
// object when no user has the address, so the observer learns that too.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XUserWebServices.h"

namespace q3x {

#define Q3X_ASYNC_USER_SERVICE(X)                                                                          \
  X(GetMyUserInfos, GetMyUserInfos, IQ3XUserWebService, GetMyUserInfos, Result, "s", (), ())               \
  X(AddUser, AddUser, IQ3XUserWebService, AddUser, Success, "s", (const IQ3XUserBaseInfosPtr& AUserInfos), \
    (AUserInfos))                                                                                          \
  X(GetUserInfosIfExists, GetUserInfosIfExists, IQ3XUserWebService, GetUserInfosIfExists, ResultOrSuccess, \
    "s", (const std::string& AEmail), (AEmail))                                                            \
  X(UpdateMyOnlineStatus, UpdateMyOnlineStatus, IQ3XUserWebService, UpdateMyOnlineStatus, Success, "s",    \
    (UserOnlineStatusType AOnlineStatus), (AOnlineStatus))                                                 \
  X(UpdateUser, UpdateUser, IQ3XUserWebService, UpdateUser, Success, "s",                                  \
    (const IQ3XUserEditingInfosPtr& AUserEditingInfos), (AUserEditingInfos))

struct IQ3XAsyncUserService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncUserService, IQ3XAsyncService, "{B5C90B59-1257-4812-B6C3-DC99F44D3E1E}")
  Q3X_ASYNC_USER_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
