// The first page of the workspace wizard: the workspace's name and
// description, then on to the page that chooses its members.
#pragma once

#include "UI/Q3XSceneController.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

struct IQ3XWorkspaceEditionGeneralController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWorkspaceEditionGeneralController, IQ3XSceneController,
                "{D3A5F071-6B2E-4C98-91E4-7A0C52B8E6D3}")
  // An empty name shows why; otherwise the members page is pushed.
  virtual void Validate(const Ptr<IWorkspace>& AWorkspaceInfos) = 0;
  // Back to the scene under the wizard.
  virtual void Back() = 0;
};
using IQ3XWorkspaceEditionGeneralControllerPtr = Ptr<IQ3XWorkspaceEditionGeneralController>;

}  // namespace q3x
