// The events JSON client: one authenticated GET per call, no state.
#pragma once

#include "WebServices/Q3XEventRESTWebService.h"

namespace q3x {

class TQ3XEventRESTWebService : public TInterfacedObject, public IQ3XEventRESTWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XEventRESTWebService)
  explicit TQ3XEventRESTWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper);
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  Ptr<IRestList> GetEvents(int32_t ASincePeriod) override;

 private:
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

}  // namespace q3x
