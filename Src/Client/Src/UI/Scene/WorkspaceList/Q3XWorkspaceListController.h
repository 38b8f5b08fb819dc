// What the workspace list view asks of its controller.
#pragma once

#include <cstdint>

#include "WebServices/RESTWorkspaces.h"

namespace q3x {

enum class TQ3XWorkspaceListSceneState : uint8_t { clsWaiting = 0, clsActive = 1 };

struct IQ3XWorkspaceListController : virtual IInterface {
  Q3X_INTERFACE(IQ3XWorkspaceListController, IInterface, "{4D9A2E71-8B35-4C06-9F1E-6A3C7D2B5E18}")
  // The first page of the workspace wizard, for a new workspace.
  virtual void CreateWorkspace() = 0;
  // Opens the workspace, then joins its meeting.
  virtual void JoinWorkspaceMeeting(const Ptr<IWorkspace>& AWorkspace) = 0;
  virtual void ViewWorkspace(const Ptr<IWorkspace>& AWorkspace) = 0;
  virtual void ViewWorkspaceDiscussions(const Ptr<IWorkspace>& AWorkspace) = 0;
  virtual void ViewWorkspaceDetails(const Ptr<IWorkspace>& AWorkspace) = 0;
};

}  // namespace q3x
