// The typed REST client of the signed-in user's events.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XEventServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XEventServiceREST, IQ3XWebService, "{40D489CC-364E-464F-BFA3-76E62AD3F3B7}")
  // GET /events: the events, items TEventDto.
  Q3X_REST_OPERATION(IListResponseDtoEventDto, SearchEvent)
};

}  // namespace q3x::rest
