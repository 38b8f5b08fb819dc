// The class of IQ3XActivityServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XActivityServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XActivityServiceREST final : public TQ3XRESTServiceClient<IQ3XActivityServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteActivity, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteAllActivities, 1)
  Q3X_REST_OPERATION_IMPL(IActivityInfoDto, GetActivityInfo, 2)
  Q3X_REST_OPERATION_IMPL(IIndexedResponseDtoActivityDto, GetAllActivities, 3)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, PatchActivities, 4)
};

}  // namespace q3x::rest
