// The asynchronous version service: the server's version information,
// asked without credentials. The observer receives the IQ3XVersionInfos
// (nothing when the client has no port for the service).
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

#define Q3X_ASYNC_VERSION_SERVICE(X)                                                                \
  X(GetVersionInfos, GetVersionInfos, IQ3XVersionWebService, GetVersionInfos, Result, "ws", (), ()) \
  X(GetVersionInfosForPlatform, GetVersionInfosForPlatform, IQ3XVersionWebService,                  \
    GetVersionInfosForPlatform, Result, "ws", (const std::string& APlatform), (APlatform))

struct IQ3XAsyncVersionService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncVersionService, IQ3XAsyncService, "{960DEEBB-5DC0-4D92-B8DE-A342DDC43CF4}")
  Q3X_ASYNC_VERSION_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
