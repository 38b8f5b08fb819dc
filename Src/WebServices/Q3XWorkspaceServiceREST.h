// The typed REST client of the workspaces themselves: create, read,
// update, delete, the workspace's meeting, the paged search and the
// counters. A further page of the search comes with the query keys
// "cursor" and "limit" in the request infos.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XWorkspaceServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XWorkspaceServiceREST, IQ3XWebService, "{2A778B78-181F-43E9-9EF0-4260EA4B121C}")
  // POST /workspaces (TWorkspaceCreateDto).
  Q3X_REST_OPERATION(IWorkspaceDto, CreateWorkspace)
  // DELETE /workspaces/{uid}.
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteWorkspace)
  // GET /workspaces/{uid}.
  Q3X_REST_OPERATION(IWorkspaceDto, GetWorkspace)
  // GET /workspaces/{uid}/meeting.
  Q3X_REST_OPERATION(IWorkspaceMeetingDto, GetWorkspaceMeeting)
  // GET /workspaces: one page.
  Q3X_REST_OPERATION(ICursorResponseDtoWorkspaceDto, SearchWorkspace)
  // PATCH /workspaces/{uid} (TWorkspaceUpdateDto): the updated workspace.
  Q3X_REST_OPERATION(IWorkspaceDto, UpdateWorkspace)
  // GET /workspaces/info.
  Q3X_REST_OPERATION(IWorkspacesInfoDto, WorkspacesInfo)
};

}  // namespace q3x::rest
