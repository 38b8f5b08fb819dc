// What the workspace list controller asks of its view.
#pragma once

#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceListController.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XWorkspaceListView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XWorkspaceListView, IQ3XSceneView, "{7E1C5B39-2A64-4D8F-B07E-3F9A6C1D4E52}")
  // Shows the workspaces that match the search text, sorted.
  virtual void UpdateList(const Ptr<IQ3XInterfaceList>& AWorkspaceList) = 0;
  virtual void GiveFocus() = 0;
  virtual void ShowCreateWorkspaceButton(bool AShowValue) = 0;
  virtual void SetState(TQ3XWorkspaceListSceneState ASceneState) = 0;
};

}  // namespace q3x
