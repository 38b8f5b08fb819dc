#include "WebServices/impl/Q3XWorkspaceFilesServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XWorkspaceFilesServiceREST::Operations() {
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TAttachmentFileDto>("CreateWorkspaceFile", "POST", "/workspaces/{uid}/files"),
      RESTOperation<TQ3XJX2Response>("DeleteWorkspaceFile", "DELETE", "/workspaces/{uid}/files/{fileUid}"),
      RESTOperation<TAttachmentFileSearchResponseDto>("GetWorkspaceFiles", "GET", "/workspaces/{uid}/files"),
      RESTOperation<TQ3XJX2Response>("UpdateWorkspaceFile", "PATCH", "/workspaces/{uid}/files/{fileUid}"),
  };
  return Rows;
}

}  // namespace q3x::rest
