// The class of IQ3XEventServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XEventServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XEventServiceREST final : public TQ3XRESTServiceClient<IQ3XEventServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IListResponseDtoEventDto, SearchEvent, 0)
};

}  // namespace q3x::rest
