// The class of IQ3XWorkspaceFilesServiceREST: one row per operation, in slot order.
#pragma once

#include "WebServices/Q3XWorkspaceFilesServiceREST.h"
#include "WebServices/impl/Q3XRESTServiceClientImpl.h"

namespace q3x::rest {

class TQ3XWorkspaceFilesServiceREST final : public TQ3XRESTServiceClient<IQ3XWorkspaceFilesServiceREST> {
 public:
  using TQ3XRESTServiceClient::TQ3XRESTServiceClient;
  // Name, verb, path template and answer class of each operation.
  static std::span<const TRESTOperation> Operations();
  Q3X_REST_OPERATION_IMPL(IAttachmentFileDto, CreateWorkspaceFile, 0)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, DeleteWorkspaceFile, 1)
  Q3X_REST_OPERATION_IMPL(IAttachmentFileSearchResponseDto, GetWorkspaceFiles, 2)
  Q3X_REST_OPERATION_IMPL(IQ3XJX2Response, UpdateWorkspaceFile, 3)
};

}  // namespace q3x::rest
