// The asynchronous facade of the signed-in user's recent events.
#pragma once

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/RESTCommon.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h. The period is always 30 ("since=30").
#define Q3X_ASYNC_EVENTREST_METHODS(X) X(GetEvents, (), (), IRestList, S->GetEvents(30))

namespace q3x {

struct IQ3XAsyncEventRESTService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncEventRESTService, IQ3XAsyncService, "{C5F474D9-2708-4053-B76C-18AF43B8BC8C}")
  Q3X_ASYNC_EVENTREST_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
