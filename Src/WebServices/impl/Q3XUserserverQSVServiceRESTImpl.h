// The class of IQ3XUserserverQSVServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XUserserverQSVServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XUserserverQSVServiceREST final : public TQ3XRESTServiceClient<IQ3XUserserverQSVServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IUserQsvListDto, GetQsvServers, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, SetReachableQSV, 1)
};

}  // namespace q3x::rest
