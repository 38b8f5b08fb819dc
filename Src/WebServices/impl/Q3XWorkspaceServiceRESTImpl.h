// The class of IQ3XWorkspaceServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XWorkspaceServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XWorkspaceServiceREST final : public TQ3XRESTServiceClient<IQ3XWorkspaceServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IWorkspaceDto, CreateWorkspace, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteWorkspace, 1)
  Q3X_REST_OPERATION_IMPL(IWorkspaceDto, GetWorkspace, 2)
  Q3X_REST_OPERATION_IMPL(IWorkspaceMeetingDto, GetWorkspaceMeeting, 3)
  Q3X_REST_OPERATION_IMPL(ICursorResponseDtoWorkspaceDto, SearchWorkspace, 4)
  Q3X_REST_OPERATION_IMPL(IWorkspaceDto, UpdateWorkspace, 5)
  Q3X_REST_OPERATION_IMPL(IWorkspacesInfoDto, WorkspacesInfo, 6)
};

}  // namespace q3x::rest
