// The asynchronous token renewal: the observer receives the new
// IQ3XUserToken for a refresh token.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XUserWebServices.h"

namespace q3x {

#define Q3X_ASYNC_TOKEN_SERVICE(X)                                                    \
  X(refreshMyToken, RefreshMyToken, IQ3XTokenWebService, refreshMyToken, Result, "s", \
    (const std::string& refreshToken, const std::string& username), (refreshToken, username))

struct IQ3XAsyncTokenService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncTokenService, IQ3XAsyncService, "{AF4278FE-6FC3-4072-AE20-46BCFAC4AC13}")
  Q3X_ASYNC_TOKEN_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
