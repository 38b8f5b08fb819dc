// The class of IQ3XWorkspacemembersServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XWorkspacemembersServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XWorkspacemembersServiceREST final : public TQ3XRESTServiceClient<IQ3XWorkspacemembersServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IWorkspaceMemberDto, AddWorkspaceMember, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteWorkspaceMember, 1)
  Q3X_REST_OPERATION_IMPL(IWorkspaceMemberDto, SearchWorkspaceLoggedUser, 2)
  Q3X_REST_OPERATION_IMPL(ICursorResponseDtoWorkspaceMemberDto, SearchWorkspaceMembers, 3)
  Q3X_REST_OPERATION_IMPL(IWorkspaceMemberDto, UpdateWorkspaceMember, 4)
};

}  // namespace q3x::rest
