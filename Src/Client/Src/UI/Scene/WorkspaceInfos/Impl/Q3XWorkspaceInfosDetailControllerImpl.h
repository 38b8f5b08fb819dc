// The controller of the workspace members scene: starts the periodic
// members request at its creation and stops it when finalized; hands each
// answer to the view while the scene is active.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "Client/Src/UI/Scene/WorkspaceInfos/Q3XWorkspaceInfosDetailController.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Q3XAttendeeInfos.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

class TQ3XWorkspaceInfosDetailController : public TQ3XFinalizableWeakInterfacedObject,
                                           public IQ3XWorkspaceInfosDetailController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XWorkspaceInfosDetailController, IQ3XSceneController)
  Q3X_CLASS_NAME(TQ3XWorkspaceInfosDetailController)
  // Asserts the view ("v"), the connect infos ("ci"), the communication
  // manager ("tcm"), the members request it starts ("wmbrs") and the
  // stage ("sc"); the view waits.
  TQ3XWorkspaceInfosDetailController(const Ptr<IQ3XWorkspaceInfosDetailView>& AAttendeesListView,
                                     const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                     const Ptr<IWorkspace>& AWorkspace,
                                     const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
                                     const Ptr<IQ3XStageController>& AStageCtrl);

  void Initialize() override {}
  // Observes the members request (no answer already held is replayed) and
  // asks it for a new answer at once.
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Query<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kWorkspaceDetailsSceneName; }
  void Back() override;
  // Looked up in a map this scene never fills: both answer false.
  bool IsAttendee(const IQ3XUserInfosPtr& AUser) override;
  bool IsModerator(const IQ3XUserInfosPtr& AUser) override;
  void Quit() override {}
  // Stops the members request.
  void Finalize() override;

  // An answer of the members request (main thread).
  void UpdateWorkspaceAttendees(const IInterfacePtr& ASubject);

  const Ptr<IQ3XAsyncServicePeriodicOperation>& WorkspaceMembers() const { return FWorkspaceMembers; }

 private:
  Ptr<IQ3XWorkspaceInfosDetailView> FView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XInterfaceList> FAttendeesList;
  std::map<std::string, IQ3XAttendeeInfosPtr> FAttendeesInfoMap;
  Ptr<IQ3XAsyncServicePeriodicOperation> FWorkspaceMembers;
  Ptr<IQ3XInterfaceList> FWorkspaceAttendees;
  Ptr<IQ3XWeakRef> FStageController;
  std::mutex FLockList;
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  // The member handler as the observer it is registered with.
  Ptr<IQ3XObserver> FMembersObserver;
  bool FObserving = false;
};

}  // namespace q3x
