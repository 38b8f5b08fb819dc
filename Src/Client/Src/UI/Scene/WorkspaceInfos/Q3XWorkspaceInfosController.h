// The workspace infos scene ("workspaceInfosScene"): one workspace with its
// meeting button, its Discussions and Details tabs shown by scenes of their
// own in sub-stages, and, for its moderators, an options menu that edits or
// deletes it.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceHelper.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneView.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

struct IQ3XWorkspaceInfosView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XWorkspaceInfosView, IQ3XSceneView, "{3B9D4E72-1A6C-4F85-B207-C8E5D19A3F46}")
  // Ends the waiting; the view shows no list.
  virtual void UpdateList(const Ptr<IQ3XInterfaceList>& AMeetingList) = 0;
  // Does nothing.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  // Checks the tab and shows its content (Files stands for Details).
  virtual void SetSelectedTab(TQ3XWorkspaceInfosViewTabs ATab) = 0;
  // The meeting button offers to leave when connected, else to join.
  virtual void SetMeetingConnected(bool AIsConnected) = 0;
  virtual void ShowOptionMenu(bool AShowValue) = 0;
  // The sub-stage views of the three tabs.
  virtual Ptr<IQ3XFmxStageView> GetSubStageFiles() = 0;
  virtual Ptr<IQ3XFmxStageView> GetSubStageDetails() = 0;
  virtual Ptr<IQ3XFmxStageView> GetSubStageMessages() = 0;
};

struct IQ3XWorkspaceInfosController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWorkspaceInfosController, IQ3XSceneController, "{A8E13C5F-7B29-4D60-9E4A-2F6C8B1D7E93}")
  // Asks first; deletes on Yes; back on the workspace list once the server
  // took it, the server's message shown otherwise.
  virtual void DeleteWorkspace() = 0;
  virtual void EditWorkspace() = 0;
  virtual void ViewRecording(const Ptr<IQ3XMeetingHistoryInfos>& AMeetingHistoryInfos) = 0;
  virtual void ToggleMeeting() = 0;
  virtual void ViewFiles() = 0;
  virtual void ViewDiscussions() = 0;
  virtual void ViewDetails() = 0;
  virtual void Disconnect() = 0;
  virtual void Back() = 0;
};

}  // namespace q3x
