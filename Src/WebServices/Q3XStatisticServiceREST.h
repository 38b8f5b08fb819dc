// The typed REST client that posts statistics records about media servers.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XStatisticServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XStatisticServiceREST, IQ3XWebService, "{45CE2484-B214-4779-BD29-4C827A5B7ED0}")
  // POST /statistics/qsv: the request object is a list of TStatisticsDto
  // records, written as one JSON array.
  Q3X_REST_OPERATION(IQ3XJX2Response, PostQsvStatistics)
};

}  // namespace q3x::rest
