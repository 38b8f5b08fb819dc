/*
 * Checks and stores what the signed-in scenes' dialogs need, and builds their disclaimer factory
 * from the service factory.
 */
#include "UI/impl/Q3XGdprSceneDialogManagerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "UI/impl/Q3XGdprDisclaimerFactoryImpl.h"

namespace q3x {

TQ3XGdprSceneDialogManager::TQ3XGdprSceneDialogManager(
    const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory)
    : TQ3XSceneDialogManager(ADelayedObjectsDestructor) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // Held weakly, so this manager does not keep the stage alive.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AAsyncServiceFactory != nullptr, "asf");
  // The service factory is not kept here; the disclaimer factory holds it.
  FGdprDisclaimerFactory = MakeAs<IQ3XGdprDisclaimerFactory, TQ3XGdprDisclaimerFactory>(AAsyncServiceFactory);
}

}  // namespace q3x
