// The workspace invite scene: the generic attendee selection put together
// for a workspace, with the workspace save handler.
#pragma once

#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFactoryBase.h"

namespace q3x {

inline constexpr const char* kWorkspaceEditionInviteSceneName = "workspaceEditionInviteScene";
inline constexpr const char* kIsAttendeeViewReadOnlyModelName = "IsAttendeeViewReadOnly";

class TQ3XWorkspaceAttendeesSelectionFactoryImpl : public TQ3XAttendeesSelectionFactoryBase {
 public:
  // Asserts all but the application context ("acsf", "ausf", the
  // workspace service factory, "amsf", "wn", "acrsf"); the user service
  // factory is kept, not used.
  TQ3XWorkspaceAttendeesSelectionFactoryImpl(
      const Ptr<IQ3XApplicationContext>& AAppCtx,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncWorkspaceServiceFactory,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
      const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory);

  // Reads "ConnectInfos", "AttendeesList", "cWorkspaceHelper",
  // "WorkspaceInfos" and "IsAttendeeViewReadOnly" (false when absent).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
