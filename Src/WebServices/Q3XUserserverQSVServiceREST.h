// The typed REST client of the user's media-server list: reading it and
// reporting the media servers the client reached with their ping values.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XUserserverQSVServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XUserserverQSVServiceREST, IQ3XWebService, "{FA0F4D2B-4338-45B1-984E-259638D4741A}")
  // GET /users-qsv.
  Q3X_REST_OPERATION(IUserQsvListDto, GetQsvServers)
  // PATCH /users-qsv/set-reachable (TUserQsvSetReachableDto).
  Q3X_REST_OPERATION(IQ3XJX2Response, SetReachableQSV)
};

}  // namespace q3x::rest
