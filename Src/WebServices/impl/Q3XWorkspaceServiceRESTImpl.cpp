/*
 * Ties each workspace operation to its HTTP verb, path template and answer class; the rows keep
 * the slot order, 0 to 6, that the class numbers.
 */
#include "WebServices/impl/Q3XWorkspaceServiceRESTImpl.h"

#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest {

std::span<const TRESTOperation> TQ3XWorkspaceServiceREST::Operations() {
  // Row index and slot must agree: GetWorkspaceMeeting is the fourth row, slot 3, so a row moved
  // alone shifts others.
  static constexpr TRESTOperation Rows[] = {
      RESTOperation<TWorkspaceDto>("CreateWorkspace", "POST", "/workspaces"),
      RESTOperation<TQ3XJX2Response>("DeleteWorkspace", "DELETE", "/workspaces/{uid}"),
      RESTOperation<TWorkspaceDto>("GetWorkspace", "GET", "/workspaces/{uid}"),
      RESTOperation<TWorkspaceMeetingDto>("GetWorkspaceMeeting", "GET", "/workspaces/{uid}/meeting"),
      RESTOperation<TCursorResponseDtoWorkspaceDto>("SearchWorkspace", "GET", "/workspaces"),
      RESTOperation<TWorkspaceDto>("UpdateWorkspace", "PATCH", "/workspaces/{uid}"),
      RESTOperation<TWorkspacesInfoDto>("WorkspacesInfo", "GET", "/workspaces/info"),
  };
  return Rows;
}

}  // namespace q3x::rest
