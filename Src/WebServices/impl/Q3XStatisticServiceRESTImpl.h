// The class of IQ3XStatisticServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XStatisticServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XStatisticServiceREST final : public TQ3XRESTServiceClient<IQ3XStatisticServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, PostQsvStatistics, 0)
};

}  // namespace q3x::rest
