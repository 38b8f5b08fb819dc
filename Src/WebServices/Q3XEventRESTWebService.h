// The JSON client of the signed-in user's recent events.
#pragma once

#include <cstdint>

#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/RESTEvents.h"

namespace q3x {

struct IQ3XEventRESTWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XEventRESTWebService, IQ3XWebService, "{D5A93C27-8E14-4B6F-A0D2-3C7E9B1F5A48}")
  // The events of the last ASincePeriod (the server's unit), as a list of
  // IEvent; raises what fails.
  virtual Ptr<IRestList> GetEvents(int32_t ASincePeriod) = 0;
};

Ptr<IQ3XEventRESTWebService> CreateEventRESTWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
