// Makes the workspace wizard's first page, "workspaceGeneralEdition".
#pragma once

#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XWorkspaceEditionGeneralSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Reads "ConnectInfos" ("ci"), "AttendeesList", "cWorkspaceHelper" and
  // "WorkspaceInfos" (a new workspace, id "-1", when absent).
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
