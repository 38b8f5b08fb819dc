// The typed REST client of a workspace's members ("uid" the workspace,
// "email" the member). A further page of the search comes with the query
// keys "cursor" and "limit" in the request infos.
#pragma once

#include "WebServices/Q3XRESTServiceClient.h"
#include "WebServices/RESTQCL.h"

namespace q3x::rest {

struct IQ3XWorkspacemembersServiceREST : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XWorkspacemembersServiceREST, IQ3XWebService, "{84531274-7664-42D1-BA59-B86EB095F837}")
  // POST /workspaces/{uid}/members (TWorkspaceMemberAddDto).
  Q3X_REST_OPERATION(IWorkspaceMemberDto, AddWorkspaceMember)
  // DELETE /workspaces/{uid}/members/{email}.
  Q3X_REST_OPERATION(IQ3XJX2Response, DeleteWorkspaceMember)
  // GET /workspaces/{uid}/logged-user: the signed-in user as a member.
  Q3X_REST_OPERATION(IWorkspaceMemberDto, SearchWorkspaceLoggedUser)
  // GET /workspaces/{uid}/members: one page.
  Q3X_REST_OPERATION(ICursorResponseDtoWorkspaceMemberDto, SearchWorkspaceMembers)
  // PATCH /workspaces/{uid}/members/{email} (TWorkspaceMemberUpdateDto): the updated member.
  Q3X_REST_OPERATION(IWorkspaceMemberDto, UpdateWorkspaceMember)
};

}  // namespace q3x::rest
