// The JSON client that posts statistics records.
#pragma once

#include <vector>

#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/RESTStatistics.h"

namespace q3x {

struct IQ3XStatisticsWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XStatisticsWebService, IQ3XWebService, "{1C6F8E24-5A39-4D7B-9F02-7E4B3A6C8D15}")
  // One POST of the records as a JSON array, in the given order (also for
  // none: "[]"); the answer is not used; raises what fails.
  virtual void SendStatistics(const std::vector<Ptr<IStatistics>>& AStatisticsArray) = 0;
};

Ptr<IQ3XStatisticsWebService> CreateStatisticsWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
