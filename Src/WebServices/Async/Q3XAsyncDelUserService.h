// The asynchronous facade of the deletion of the signed-in user's own
// account.
#pragma once

#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Async/Q3XAsyncFacadeTable.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h. The password is held as a secure copy; the call
// hands its plain text on under a guard that wipes it (see the unit).
#define Q3X_ASYNC_DELUSER_METHODS(X)                                                         \
  X(SendPassword, (const TQ3XSecureString& APassword), (APassword), IQ3XWebServiceSuccess, \
    ::q3x::async_facade::SendPlainPassword(S, APassword))

namespace q3x {

struct IQ3XAsyncDelUserService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncDelUserService, IQ3XAsyncService, "{E85E4019-5B4A-4365-A660-77EE3DADFA0A}")
  Q3X_ASYNC_DELUSER_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
