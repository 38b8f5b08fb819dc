// The statistics JSON client: one authenticated POST per batch, no state.
#pragma once

#include "WebServices/Q3XStatisticsWebService.h"

namespace q3x {

class TQ3XStatisticsWebService : public TInterfacedObject, public IQ3XStatisticsWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStatisticsWebService)
  explicit TQ3XStatisticsWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
      : FWebServiceHelper(std::move(AWebServiceHelper)) {}
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  void SendStatistics(const std::vector<Ptr<IStatistics>>& AStatisticsArray) override;

 private:
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

}  // namespace q3x
