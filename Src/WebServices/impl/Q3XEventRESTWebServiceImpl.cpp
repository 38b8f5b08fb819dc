#include "WebServices/impl/Q3XEventRESTWebServiceImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/impl/RESTEventsImpl.h"

namespace q3x {

TQ3XEventRESTWebService::TQ3XEventRESTWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
    : FWebServiceHelper(std::move(AWebServiceHelper)) {
  Q3X_ASSERT(FWebServiceHelper.get() != nullptr, "web service helper");
}

Ptr<IRestList> TQ3XEventRESTWebService::GetEvents(int32_t ASincePeriod) {
  const std::string query = "?since=" + std::to_string(ASincePeriod);
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return rest_events::TEventList::Deserialize(client->Get("/meet/services/json/events" + query));
}

Ptr<IQ3XEventRESTWebService> CreateEventRESTWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XEventRESTWebService, TQ3XEventRESTWebService>(AWebServiceHelper);
}

}  // namespace q3x
