// The typed REST client of a workspace's files ("uid" the workspace,
// "fileUid" the file).
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XWorkspaceFilesServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XWorkspaceFilesServiceREST, IQ3XWebService, "{66B2BF5E-229B-4E32-BC51-2B82FD52D282}")
  // POST /workspaces/{uid}/files.
  Q3X_REST_OPERATION(IAttachmentFileDto, CreateWorkspaceFile)
  // DELETE /workspaces/{uid}/files/{fileUid}.
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteWorkspaceFile)
  // GET /workspaces/{uid}/files.
  Q3X_REST_OPERATION(IAttachmentFileSearchResponseDto, GetWorkspaceFiles)
  // PATCH /workspaces/{uid}/files/{fileUid} (TAttachmentFileUpdateDto): the bare answer.
  Q3X_REST_OPERATION(IQ3XJX2Response, UpdateWorkspaceFile)
};

}  // namespace q3x::rest
