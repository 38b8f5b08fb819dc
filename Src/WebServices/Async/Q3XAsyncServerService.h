// The asynchronous server service: the names of the media servers, the
// preferred one and the list of the reachable ones. GetServers answers a
// TQ3XStringDynArray; the list given to SetListPingableQSV is read when the
// call runs.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XServerWebServices.h"

namespace q3x {

#define Q3X_ASYNC_SERVER_SERVICE(X)                                                                \
  X(GetServers, GetServers, IQ3XServerWebService, GetServers, StringArray, "ws", (), ())           \
  X(SetPreferredQSV, SetPreferredQSV, IQ3XServerWebService, SetPreferredQSV, Success, "s",         \
    (const std::string& APreferredQSV), (APreferredQSV))                                           \
  X(SetListPingableQSV, SetListPingableQSV, IQ3XServerWebService, setListPingableQSV, Success, "", \
    (const Ptr<IQ3XInterfaceList>& APingableList), (APingableList))

struct IQ3XAsyncServerService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncServerService, IQ3XAsyncService, "{4EF96490-4507-42AB-8E64-85F67E3DD450}")
  Q3X_ASYNC_SERVER_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
