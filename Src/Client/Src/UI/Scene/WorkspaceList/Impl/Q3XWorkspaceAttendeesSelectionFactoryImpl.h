// The workspace invite scene: the generic attendee selection put together
// for a workspace, with the workspace save handler.
#pragma once

#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFactoryBase.h"

namespace q3x {

inline constexpr const char* kWorkspaceEditionInviteSceneName = "workspaceEditionInviteScene";
inline constexpr const char* kIsAttendeeViewReadOnlyModelName = "IsAttendeeViewReadOnly";

class TQ3XWorkspaceAttendeesSelectionFactoryImpl : public TQ3XAttendeesSelectionFactoryBase {
 public:
  // The services of the base (the owner's: the workspace service
  // factory); the user service
  // factory is kept, not used.
  using TQ3XAttendeesSelectionFactoryBase::TQ3XAttendeesSelectionFactoryBase;

  // Reads "ConnectInfos", "AttendeesList", "cWorkspaceHelper",
  // "WorkspaceInfos" and "IsAttendeeViewReadOnly" (false when absent).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
