// The JSON client of workspaces: unread counters, the cursor-paged listing
// of the user's workspaces and of a workspace's members, a workspace's
// meeting, signed-in member and messages, and the creation, change and
// deletion of workspaces and of their members. Every operation blocks and
// raises what fails; one service object serves one caller at a time (the
// cursors have no lock).
#pragma once

#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

struct IQ3XWorkspaceRESTWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XWorkspaceRESTWebService, IQ3XWebService, "{8A3E1F57-2C96-4B0D-9E48-5D7C1A3B6F20}")
  virtual Ptr<IWorkspacesInformations> GetWorkspacesInformations() = 0;
  // The next GetNextWorkspaces asks for the first page again.
  virtual void ResetWorkspacesCursor() = 0;
  virtual void ResetMembersCursor(const std::string& AWorkspaceID) = 0;
  // Every page from the first, appended to the first page (which keeps its
  // own cursor); nothing is returned when a page fails.
  virtual Ptr<IWorkspaceList> GetAllWorkspaces() = 0;
  virtual Ptr<IWorkspaceMember> GetLoggedUser(const std::string& AWorkspaceID) = 0;
  // The next page of the listing; none, without a request, once the last
  // page was read. A failed page leaves the cursor where it was.
  virtual Ptr<IWorkspaceList> GetNextWorkspaces(int32_t ALimit) = 0;
  virtual Ptr<IWorkspaceMeeting> GetWorkspaceMeeting(const std::string& AWorkspaceID) = 0;
  virtual Ptr<IWorkspaceMembers> GetWorkspaceMembers(const std::string& AWorkspaceID) = 0;
  // The same, with one cursor per workspace.
  virtual Ptr<IWorkspaceMembers> GetNextWorkspaceMembers(const std::string& AWorkspaceID, int32_t ALimit) = 0;
  virtual Ptr<IWorkspaceMessages> GetWorkspaceMessages(const std::string& AWorkspaceID) = 0;
  // A name longer than 100 UTF-16 code units is shortened on AWorkspace
  // itself (never inside a character) before it is sent.
  virtual Ptr<IWorkspace> CreateWorkspace(const Ptr<IWorkspace>& AWorkspace) = 0;
  // One request per attendee infos with a pending change (ADDED, UPDATED,
  // REMOVED), in list order; stops at the first failure.
  virtual void UpdateMembers(const std::string& AWorkspaceID,
                             const Ptr<IQ3XInterfaceList>& AAttendeesInfo) = 0;
  virtual void DeleteWorkspace(const std::string& AWorkspaceID) = 0;
  // The server's archiving request is not known: raises
  // ENotSupportedException and sends nothing.
  virtual void ArchiveWorkspace(const std::string& AWorkspaceID) = 0;
  virtual Ptr<IWorkspace> UpdateWorkspace(const Ptr<IWorkspace>& AWorkspace) = 0;
};

Ptr<IQ3XWorkspaceRESTWebService> CreateWorkspaceRESTWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
