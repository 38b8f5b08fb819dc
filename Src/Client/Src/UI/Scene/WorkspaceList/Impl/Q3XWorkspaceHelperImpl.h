// The workspace helper: opens a workspace's infos scene and joins or
// leaves the workspace's meeting through the meeting connection service.
#pragma once

#include <string>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceHelper.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncWorkspaceRESTService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// The error line of a disconnection that failed.
inline constexpr const char* kWorkspaceHelperDisconnectionFailed =
    "TQ3XWorkspaceHelper.OnWorkspaceMeetingInitiated disconnection failed";

class TQ3XWorkspaceHelper : public TFinalizableInterfacedObject, public IQ3XWorkspaceHelper {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XWorkspaceHelper)
  Q3X_CLASS_NAME(TQ3XWorkspaceHelper)
  // Asserts the operation list, the connect infos, the meeting connection
  // service and the workspace service ("Assertion failure"), then
  // Initialize.
  TQ3XWorkspaceHelper(const Ptr<IQ3XStageController>& AStageController,
                      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                      const Ptr<IQ3XConnectInfos>& AConnectInfos,
                      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                      const Ptr<IQ3XAsyncWorkspaceRESTService>& AAsyncWorkspaceService,
                      const Ptr<IQ3XStageController>& AMainStageController);
  ~TQ3XWorkspaceHelper() override;

  void Initialize(const Ptr<IQ3XStageController>& AStageController,
                  const Ptr<IQ3XStageController>& AMainStageController) override;
  void JoinWorkspaceMeeting(const Ptr<IWorkspace>& AWorkspace) override;
  void LeaveWorkspaceMeeting() override;
  void ViewWorkspace(const Ptr<IWorkspace>& AWorkspace) override;
  void ViewWorkspaceDiscussions(const Ptr<IWorkspace>& AWorkspace) override;
  void ViewWorkspaceDetails(const Ptr<IWorkspace>& AWorkspace) override;
  // Drops the answers still under way: a meeting asked for is not joined
  // once the scenes that asked are gone.
  void Finalize() override;

 private:
  void OpenWorkspaceInfos(const Ptr<IWorkspace>& AWorkspace, TQ3XWorkspaceInfosViewTabs ATab);
  void OnWorkspaceMeetingInitiated(const IInterfacePtr& AAnswer);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XWeakRef> FMainStageCtrl;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncWorkspaceRESTService> FWorkspaceRestService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
};

}  // namespace q3x
