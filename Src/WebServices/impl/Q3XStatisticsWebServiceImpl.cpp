#include "WebServices/impl/Q3XStatisticsWebServiceImpl.h"

namespace q3x {

void TQ3XStatisticsWebService::SendStatistics(const std::vector<Ptr<IStatistics>>& AStatisticsArray) {
  TJson records = TJson::array();
  for (const Ptr<IStatistics>& record : AStatisticsArray) records.push_back(record->AsJSON());
  const std::string body = records.dump(-1, ' ', true);
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  client->Post("/meet/services/json/statistics/qsv", body);
}

Ptr<IQ3XStatisticsWebService> CreateStatisticsWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XStatisticsWebService, TQ3XStatisticsWebService>(AWebServiceHelper);
}

}  // namespace q3x
