#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFactoryBase.h"

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "UI/Q3XDelayedObjectsDestructor.h"

namespace q3x {

TQ3XAttendeesSelectionFactoryBase::TQ3XAttendeesSelectionFactoryBase(
    const Ptr<IQ3XApplicationContext>& AAppCtx,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncOwnerServiceFactory,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory)
    : FAppCtx(AAppCtx) {
  Q3X_ASSERT(AAsyncContactServiceFactory != nullptr, "acsf");
  FAsyncContactServiceFactory = AAsyncContactServiceFactory;
  Q3X_ASSERT(AAsyncUserServiceFactory != nullptr, "ausf");
  FAsyncUserServiceFactory = AAsyncUserServiceFactory;
  Q3X_ASSERT(AAsyncOwnerServiceFactory != nullptr);
  FAsyncOwnerServiceFactory = AAsyncOwnerServiceFactory;
  Q3X_ASSERT(AAsyncMessageServiceFactory != nullptr, "amsf");
  FAsyncMessageServiceFactory = AAsyncMessageServiceFactory;
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
  Q3X_ASSERT(AAsyncContactRESTServiceFactory != nullptr, "acrsf");
  FAsyncContactRESTServiceFactory = AAsyncContactRESTServiceFactory;
}

Ptr<IQ3XUserFeaturesManager> TQ3XAttendeesSelectionFactoryBase::Features() const {
  Ptr<IQ3XUserFeaturesManager> features;
  if (FAppCtx)
    Supports<IQ3XUserFeaturesManager>(FAppCtx->GetContextObjectIntf(cCtxFeaturesManager), features);
  return features;
}

Ptr<IQ3XFmxSceneDialogManager> TQ3XAttendeesSelectionFactoryBase::NewDialogManager() {
  return MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
}

bool TQ3XAttendeesSelectionFactoryBase::ModelFlag(const Ptr<IQ3XSceneModelList>& AModels,
                                                  const std::string& AName) {
  const Ptr<IQ3XBoolean> flag = Query<IQ3XBoolean>(AModels->GetSceneModel(AName));
  return flag && flag->GetValue();
}

}  // namespace q3x
