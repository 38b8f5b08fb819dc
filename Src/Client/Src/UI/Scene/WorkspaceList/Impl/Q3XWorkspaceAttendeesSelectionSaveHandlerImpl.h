// The save of the workspace wizard: creates the workspace (or updates it)
// and then applies the attendee changes to its members. A refused members
// update keeps the scene open with the server's message; Finish then
// repeats only the members update, on the workspace already saved.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Q3XGenericAttendeesSelection.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceHelper.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncWorkspaceRESTService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

// A workspace with this id is not created yet.
inline constexpr const char* kNewWorkspaceUID = "-1";

class TQ3XWorkspaceAttendeesSelectionSaveHandler : public TQ3XWeakInterfacedObject,
                                                   public IQ3XAttendeesSelectionOnSaveHandler {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAttendeesSelectionOnSaveHandler)
  // Asserts the view ("v"), the connect infos ("ci"), the operation list
  // ("aso"), the workspace, the workspace service, the helper
  // ("WorkspaceHelper") and the message service; sets both services up.
  TQ3XWorkspaceAttendeesSelectionSaveHandler(const IQ3XGenericAttendeesSelectionViewPtr& AView,
                                             const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                             const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                             const Ptr<IWorkspace>& AWorkspaceInfos,
                                             const Ptr<IQ3XAsyncWorkspaceRESTService>& AWorkspaceService,
                                             const IQ3XWorkspaceHelperPtr& AWorkspaceHelper,
                                             const Ptr<IQ3XAsyncMessageService>& AMessageService);

  void Save(const Ptr<IQ3XInterfaceList>& AAttendeeList,
            const TQ3XSaveFinalizedCallback& AOnSaveFinalizedCallback) override;

  void RespondToCreateOrUpdateWorkspace(const IInterfacePtr& ASubject);
  void RespondToUpdateMembers(const IInterfacePtr& ASubject);
  const std::string& WorkspaceID() const { return FWorkspaceID; }
  // The pending operations of the handler's own calls.
  const Ptr<IQ3XAsyncServiceOperationList>& PendingOperations() const { return FPendingOperations; }

 private:
  void StartMembersUpdate();
  // Shows and logs the error; true when ASubject is one.
  bool ShowError(const IInterfacePtr& ASubject);

  IQ3XGenericAttendeesSelectionViewPtr FView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IWorkspace> FWorkspaceInfos;
  Ptr<IQ3XInterfaceList> FAttendeesList;
  Ptr<IQ3XAsyncWorkspaceRESTService> FWorkspaceService;
  IQ3XWorkspaceHelperPtr FWorkspaceHelper;
  Ptr<IQ3XAsyncMessageService> FMessageService;
  std::string FWorkspaceID;
  // The workspace itself was saved; only its members are left to do.
  bool FWorkspaceSaved = false;
  TQ3XSaveFinalizedCallback FSaveFinalizedCallback;
};

}  // namespace q3x
