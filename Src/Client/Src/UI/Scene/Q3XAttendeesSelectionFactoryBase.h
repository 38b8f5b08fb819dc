// What the factories of the attendee selection scenes (a discussion group's
// participants, a workspace's members) share: the services they are made
// with, asserted once, and the parts every scene they make takes (a new
// service of a factory, the user's features, a dialog manager, a flag of
// the scene model).
#pragma once

#include <string>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

class TQ3XAttendeesSelectionFactoryBase : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts every argument but the application context ("acsf", "ausf",
  // the owner's service factory, "amsf", "wn", "acrsf").
  TQ3XAttendeesSelectionFactoryBase(const Ptr<IQ3XApplicationContext>& AAppCtx,
                                    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
                                    const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserServiceFactory,
                                    const Ptr<IQ3XAsyncServiceFactory>& AAsyncOwnerServiceFactory,
                                    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
                                    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                                    const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactRESTServiceFactory);

 protected:
  // A new service of AFactory as I; nil when it is none.
  template <class I>
  static Ptr<I> NewService(const Ptr<IQ3XAsyncServiceFactory>& AFactory) {
    return Query<I>(AFactory->CreateAsyncService());
  }
  // The features manager of the application context; nil without.
  Ptr<IQ3XUserFeaturesManager> Features() const;
  // A dialog manager that frees its dialogs late.
  static Ptr<IQ3XFmxSceneDialogManager> NewDialogManager();
  // The boolean model AName of AModels; false when absent.
  static bool ModelFlag(const Ptr<IQ3XSceneModelList>& AModels, const std::string& AName);

  Ptr<IQ3XApplicationContext> FAppCtx;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncUserServiceFactory;
  // The conversation's or the workspace's service.
  Ptr<IQ3XAsyncServiceFactory> FAsyncOwnerServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMessageServiceFactory;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactRESTServiceFactory;
};

}  // namespace q3x
