// The typed REST client of the signed-in user's activity feed: the feed,
// its counters, marking read or unread and deleting.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XActivityServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XActivityServiceREST, IQ3XWebService, "{4F2AA28A-B673-43F6-87AD-A36894606860}")
  // DELETE /activities/entity/{entityUID}: the activities of the path
  // value "entityUID".
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteActivity)
  // DELETE /activities.
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteAllActivities)
  // GET /activities/info.
  Q3X_REST_OPERATION(IActivityInfoDto, GetActivityInfo)
  // GET /activities: items TActivityDto.
  Q3X_REST_OPERATION(IIndexedResponseDtoActivityDto, GetAllActivities)
  // PATCH /activities (TPatchActivitiesParamDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, PatchActivities)
};

}  // namespace q3x::rest
