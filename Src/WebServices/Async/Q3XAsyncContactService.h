// The asynchronous contact service: the user's contacts and pending
// requests, asking for a contact, answering a request and deleting a
// contact. The server's Boolean answers arrive in a TQ3XBoolean; False is
// a success too.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XServerWebServices.h"

namespace q3x {

#define Q3X_ASYNC_CONTACT_SERVICE(X)                                                                   \
  X(GetMyContactList, GetMyContactList, IQ3XContactWebService, GetMyContactList, Result, "ws", (), ()) \
  X(RequestContact, RequestContact, IQ3XContactWebService, RequestContact, Boolean, "ws",              \
    (const std::string& AEmail), (AEmail))                                                             \
  X(GetMyPendingReceivedContact, GetMyPendingReceivedContact, IQ3XContactWebService,                   \
    GetMyPendingReceivedContact, Result, "ws", (), ())                                                 \
  X(RespondToContactRequest, RespondToContactRequest, IQ3XContactWebService, RespondToContactRequest,  \
    Boolean, "ws", (const std::string& AEmail, bool AResponse), (AEmail, AResponse))                   \
  X(DeleteContact, DeleteContact, IQ3XContactWebService, DeleteContact, Success, "ws",                 \
    (const std::string& AContactEmail), (AContactEmail))

struct IQ3XAsyncContactService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncContactService, IQ3XAsyncService, "{3AC6E3D9-FBCD-446D-9B68-9D6E1AE4458B}")
  Q3X_ASYNC_CONTACT_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
