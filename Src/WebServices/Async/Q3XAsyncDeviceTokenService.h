// The asynchronous push-token registration of a device. The observer
// receives a TQ3XBoolean holding True once the client returned, whatever
// the server did with the token.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XUserWebServices.h"

namespace q3x {

#define Q3X_ASYNC_DEVICE_TOKEN_SERVICE(X)                                   \
  X(SendToken, SendToken, IQ3XDeviceTokenWebService, SendToken, True, "ws", \
    (TDeviceType ADeviceType, const std::string& AToken), (ADeviceType, AToken))

struct IQ3XAsyncDeviceTokenService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncDeviceTokenService, IQ3XAsyncService, "{1C04361E-E5D7-4EE2-B60C-861D8107BB74}")
  Q3X_ASYNC_DEVICE_TOKEN_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
