// The asynchronous facade of the signed-in user's activity feed over the
// activities client.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/RESTActivities.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h.
#define Q3X_ASYNC_ACTIVITIES_METHODS(X)                                                                 \
  X(GetActivities, (TDateTime AFirstDate, int32_t ACount, bool AOnlyNotRead, TDateTime AAfterDate),      \
    (AFirstDate, ACount, AOnlyNotRead, AAfterDate), rest_activities::IActivityFeed,                     \
    S->GetActivityFeed(AFirstDate, ACount, AOnlyNotRead, AAfterDate))                                   \
  X(GetActivitiesInfo, (), (), rest_activities::IActivitiesInfo, S->GetActivitiesInfo())                \
  X(Delete, (const Ptr<rest_activities::IActivity>& AActivity), (AActivity), IQ3XWebServiceSuccess,      \
    S->Delete(AActivity))                                                                               \
  X(Delete, (), (), IQ3XWebServiceSuccess, S->Delete())                                                 \
  X(SetRead, (bool AValue), (AValue), IQ3XWebServiceSuccess, S->SetRead(AValue))                        \
  X(SetRead, (const rest_activities::TActivities& AActivities, bool AValue), (LActivities = AActivities, AValue), \
    IQ3XWebServiceSuccess, S->SetRead(LActivities, AValue))                                             \
  X(SetRead, (const std::string& AEntityUID, bool AValue), (AEntityUID, AValue), IQ3XWebServiceSuccess, \
    S->SetRead(AEntityUID, AValue))

namespace q3x {

struct IQ3XAsyncActivitiesService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncActivitiesService, IQ3XAsyncService, "{4F81C1C7-3822-40BF-98D0-22D99073D96A}")
  Q3X_ASYNC_ACTIVITIES_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
