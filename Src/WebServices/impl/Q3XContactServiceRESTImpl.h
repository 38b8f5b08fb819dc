// The class of IQ3XContactServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XContactServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XContactServiceREST final : public TQ3XRESTServiceClient<IQ3XContactServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, AcceptContact, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, AddContact, 1)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteContact, 2)
  Q3X_REST_OPERATION_IMPL(IListResponseDtoContactDto, GetAllContacts, 3)
  Q3X_REST_OPERATION_IMPL(IListResponseDtoContactDto, GetPendingContacts, 4)
  Q3X_REST_OPERATION_IMPL(IListResponseDtoSearchContactDto, SearchDirectoryContact, 5)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, UpdateContactRequestStatus, 6)
};

}  // namespace q3x::rest
