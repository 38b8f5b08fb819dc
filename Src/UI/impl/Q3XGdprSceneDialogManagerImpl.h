// The in-scene dialog manager of the signed-in scenes: the scene dialog
// manager's boxes, with the scene's stage (kept weakly), the connect infos
// and a GDPR disclaimer factory over the given user-service factory.
#pragma once

#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XGdprDisclaimerFactory.h"
#include "UI/Q3XGdprSceneDialogManager.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XGdprSceneDialogManager : public TQ3XSceneDialogManager, public IQ3XGdprSceneDialogManager {
 public:
  Q3X_IMPLEMENTS(TQ3XSceneDialogManager, IQ3XGdprSceneDialogManager)
  // Asserts the stage ("sc"), the connect infos ("ci") and the service
  // factory ("asf").
  TQ3XGdprSceneDialogManager(const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
                             const Ptr<IQ3XStageController>& AStageController,
                             const Ptr<IQ3XConnectInfos>& AConnectInfos,
                             const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory);

  const Ptr<IQ3XGdprDisclaimerFactory>& GdprDisclaimerFactory() const { return FGdprDisclaimerFactory; }

 private:
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XGdprDisclaimerFactory> FGdprDisclaimerFactory;
};

}  // namespace q3x
