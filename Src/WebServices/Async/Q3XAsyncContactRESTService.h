// The asynchronous contact search and contact request over the JSON
// contacts client, run as closure calls: Search answers the IContactList,
// AddContact the object the client returns.
#pragma once

#include <cstdint>
#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XContactRESTWebService.h"

namespace q3x {

#define Q3X_ASYNC_CONTACT_REST_SERVICE(X)                                        \
  X(Search, Search, IQ3XContactRESTWebService, Search, Result, "ws",             \
    (const std::string& AFilter, int32_t ACount), (AFilter, ACount))             \
  X(AddContact, AddContact, IQ3XContactRESTWebService, AddContact, Result, "ws", \
    (const std::string& ARecipientEmail), (ARecipientEmail))

struct IQ3XAsyncContactRESTService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncContactRESTService, IQ3XAsyncService, "{7CE07F6F-28E8-438F-8C03-3857D333D659}")
  Q3X_ASYNC_CONTACT_REST_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
