/*
 * Ties each workspace-member operation to its HTTP verb, path template and answer class, in the
 * slot order, 0 to 4, that the class numbers.
 */
#include "WebServices/impl/Q3XWorkspacemembersServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XWorkspacemembersServiceREST::Operations() {
  // AddWorkspaceMember and SearchWorkspaceMembers share a path and differ by verb; {email} appears
  // in the two rows that address one existing member.
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TWorkspaceMemberDto>("AddWorkspaceMember", "POST", "/workspaces/{uid}/members"),
      RESTOperation<TQ3XJX2Response>("DeleteWorkspaceMember", "DELETE", "/workspaces/{uid}/members/{email}"),
      RESTOperation<TWorkspaceMemberDto>("SearchWorkspaceLoggedUser", "GET", "/workspaces/{uid}/logged-user"),
      RESTOperation<TCursorResponseDtoWorkspaceMemberDto>("SearchWorkspaceMembers", "GET",
                                                          "/workspaces/{uid}/members"),
      RESTOperation<TWorkspaceMemberDto>("UpdateWorkspaceMember", "PATCH",
                                         "/workspaces/{uid}/members/{email}"),
  };
  return Rows;
}

}  // namespace q3x::rest
