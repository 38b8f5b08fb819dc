// The workspace JSON client. Its only state is the cursors: the listing's
// and one per workspace's members, each "CursorInitPosition" (ask the first
// page), empty (the last page was read) or the server's next cursor.
#pragma once

#include <map>
#include <string>

#include "WebServices/Q3XWorkspaceRESTWebService.h"

namespace q3x {

class TQ3XWorkspaceWebService : public TInterfacedObject, public IQ3XWorkspaceRESTWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWorkspaceRESTWebService)
  static constexpr std::string_view KCursorInitPosition = "CursorInitPosition";

  explicit TQ3XWorkspaceWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper);

  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  Ptr<IWorkspacesInformations> GetWorkspacesInformations() override;
  void ResetWorkspacesCursor() override;
  void ResetMembersCursor(const std::string& AWorkspaceID) override;
  Ptr<IWorkspaceList> GetAllWorkspaces() override;
  Ptr<IWorkspaceMember> GetLoggedUser(const std::string& AWorkspaceID) override;
  Ptr<IWorkspaceList> GetNextWorkspaces(int32_t ALimit) override;
  Ptr<IWorkspaceMeeting> GetWorkspaceMeeting(const std::string& AWorkspaceID) override;
  Ptr<IWorkspaceMembers> GetWorkspaceMembers(const std::string& AWorkspaceID) override;
  Ptr<IWorkspaceMembers> GetNextWorkspaceMembers(const std::string& AWorkspaceID, int32_t ALimit) override;
  Ptr<IWorkspaceMessages> GetWorkspaceMessages(const std::string& AWorkspaceID) override;
  Ptr<IWorkspace> CreateWorkspace(const Ptr<IWorkspace>& AWorkspace) override;
  void UpdateMembers(const std::string& AWorkspaceID, const Ptr<IQ3XInterfaceList>& AAttendeesInfo) override;
  void DeleteWorkspace(const std::string& AWorkspaceID) override;
  void ArchiveWorkspace(const std::string& AWorkspaceID) override;
  Ptr<IWorkspace> UpdateWorkspace(const Ptr<IWorkspace>& AWorkspace) override;

 private:
  // "?cursor=C&limit=L", without the cursor while it is at the first page.
  static std::string PagingQuery(const std::string& ACursor, int32_t ALimit);
  // "/meet/services/json/workspaces/" and the encoded id.
  static std::string WorkspacePath(const std::string& AWorkspaceID);
  // The name cut to 100 UTF-16 code units on AWorkspace, then its body.
  static std::string WorkspaceBody(const Ptr<IWorkspace>& AWorkspace);
  std::string Get(const std::string& APath);

  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
  std::string FNextWorkspacesCursor;
  std::map<std::string, std::string> FNextMembersCursors;
};

}  // namespace q3x
