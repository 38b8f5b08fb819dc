// What the workspace scenes do with one workspace: open its infos scene on
// a tab, and join or leave the meeting every workspace has. The helper
// travels between the workspace scenes under the scene-model key
// "cWorkspaceHelper".
#pragma once

#include <cstdint>

#include "UI/Q3XStageController.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

inline constexpr const char* kWorkspaceListSceneName = "workspaceListScene";
inline constexpr const char* kWorkspaceInfosSceneName = "workspaceInfosScene";
inline constexpr const char* kWorkspaceGeneralEditionSceneName = "workspaceGeneralEdition";

// Scene-model keys shared by the workspace scenes.
inline constexpr const char* kConnectInfosModelName = "ConnectInfos";
inline constexpr const char* kStageControllerModelName = "StageController";
inline constexpr const char* kMainStageControllerModelName = "MainStageController";
inline constexpr const char* kWorkspaceHelperModelName = "cWorkspaceHelper";
inline constexpr const char* kWorkspaceSummaryModelName = "WorkspaceSummary";
inline constexpr const char* kWorkspaceInfosTabModelName = "WorkspaceInfosTab";
inline constexpr const char* kPrevPossibleModelName = "PrevPossible";
inline constexpr const char* kAttendeesListModelName = "AttendeesList";
inline constexpr const char* kWorkspaceInfosModelName = "WorkspaceInfos";

// The tabs of the workspace infos scene.
enum class TQ3XWorkspaceInfosViewTabs : int32_t { Details = 0, Messages = 1, Files = 2 };

struct IQ3XWorkspaceHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XWorkspaceHelper, IInterface, "{B2E74C19-6D3A-4F85-A0C7-1E9D5B2F8A63}")
  // Keeps both stages weakly.
  virtual void Initialize(const Ptr<IQ3XStageController>& AStageController,
                          const Ptr<IQ3XStageController>& AMainStageController) = 0;
  // Asks the server for the workspace's meeting and joins it, leaving any
  // other meeting first.
  virtual void JoinWorkspaceMeeting(const Ptr<IWorkspace>& AWorkspace) = 0;
  // Stops and disconnects the connected meeting.
  virtual void LeaveWorkspaceMeeting() = 0;
  // The workspace's infos scene on the Details tab.
  virtual void ViewWorkspace(const Ptr<IWorkspace>& AWorkspace) = 0;
  // On the Messages tab.
  virtual void ViewWorkspaceDiscussions(const Ptr<IWorkspace>& AWorkspace) = 0;
  // On the Details tab.
  virtual void ViewWorkspaceDetails(const Ptr<IWorkspace>& AWorkspace) = 0;
};
using IQ3XWorkspaceHelperPtr = Ptr<IQ3XWorkspaceHelper>;

}  // namespace q3x
