// The asynchronous facade of workspaces, their meeting, members and
// messages.
#pragma once

#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/RESTWorkspaces.h"

// X(Name, (parameters), (captures), answer, service call): see
// Q3XAsyncFacadeTable.h. GetWorkspaces reads every page of the listing;
// GetWorkspaceMembers answers the members themselves, as a list.
#define Q3X_ASYNC_WORKSPACEREST_METHODS(X)                                                             \
  X(GetWorkspaces, (), (), IWorkspaceList, S->GetAllWorkspaces())                                      \
  X(GetWorkspacesInformations, (), (), IWorkspacesInformations, S->GetWorkspacesInformations())        \
  X(GetLoggedUser, (const std::string& AWorkspaceID), (AWorkspaceID), IWorkspaceMember,               \
    S->GetLoggedUser(AWorkspaceID))                                                                    \
  X(GetWorkspaceMeeting, (const std::string& AWorkspaceID), (AWorkspaceID), IWorkspaceMeeting,        \
    S->GetWorkspaceMeeting(AWorkspaceID))                                                              \
  X(GetWorkspaceMembers, (const std::string& AWorkspaceID), (AWorkspaceID), IQ3XInterfaceList,        \
    ::q3x::async_facade::MembersOf(S->GetWorkspaceMembers(AWorkspaceID)))                              \
  X(GetWorkspaceMessages, (const std::string& AWorkspaceID), (AWorkspaceID), IWorkspaceMessages,      \
    S->GetWorkspaceMessages(AWorkspaceID))                                                             \
  X(CreateWorkspace, (const Ptr<IWorkspace>& AWorkspace), (AWorkspace), IWorkspace,                   \
    S->CreateWorkspace(AWorkspace))                                                                    \
  X(UpdateMembers, (const std::string& AWorkspaceID, const Ptr<IQ3XInterfaceList>& AAttendeesInfo),   \
    (AWorkspaceID, AAttendeesInfo), IQ3XWebServiceSuccess, S->UpdateMembers(AWorkspaceID, AAttendeesInfo)) \
  X(DeleteWorkspace, (const std::string& AWorkspaceID), (AWorkspaceID), IQ3XWebServiceSuccess,        \
    S->DeleteWorkspace(AWorkspaceID))                                                                  \
  X(ArchiveWorkspace, (const std::string& AWorkspaceID), (AWorkspaceID), IQ3XWebServiceSuccess,       \
    S->ArchiveWorkspace(AWorkspaceID))                                                                 \
  X(UpdateWorkspace, (const Ptr<IWorkspace>& AWorkspaceInfos), (AWorkspaceInfos), IWorkspace,         \
    S->UpdateWorkspace(AWorkspaceInfos))

namespace q3x {

struct IQ3XAsyncWorkspaceRESTService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncWorkspaceRESTService, IQ3XAsyncService, "{1270ABBB-A3F0-4C0A-8FB6-7F99323B4B13}")
  Q3X_ASYNC_WORKSPACEREST_METHODS(Q3X_AF_DECLARE)
};

}  // namespace q3x
