// Builds the activity list scene: its rows, its view, its own shared
// activity actions and its controller.
#pragma once

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

// Holds what outlives a single scene. The web services are not kept here: CreateScene asks the
// four service factories for new ones on each call, so one instance can build several scenes, each
// with its own view, helpers and controllers.
class TQ3XActivityListSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument with its field's name.
  TQ3XActivityListSceneFactory(const Ptr<IQ3XAsyncServiceFactory>& AAsyncActivitiesServiceFactory,
                               const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
                               const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
                               const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory,
                               const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                               const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                               const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                               const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                               const Ptr<IQ3XApplicationContext>& AApplicationContext,
                               const Ptr<IQ3XMainFormManager>& AMainFormManager)
      : FAsyncActivitiesServiceFactory(AAsyncActivitiesServiceFactory),
        FAsyncContactServiceFactory(AAsyncContactServiceFactory),
        FAsyncMeetingAttendeeServiceFactory(AAsyncMeetingAttendeeServiceFactory),
        FAsyncMeetingServiceFactory(AAsyncMeetingServiceFactory),
        FWarningNotifier(AWarningNotifier),
        FUINotificationManager(AUINotificationManager),
        FMeetingConnectionService(AMeetingConnectionService),
        FMyMeetings(AMyMeetings),
        FApplicationContext(AApplicationContext),
        FMainFormManager(AMainFormManager) {
    // The checks run on the fields after the initializer list has copied the arguments. A missing
    // dependency is thus reported when the factory is built, with the field's name, and not later
    // in the middle of CreateScene.
    Q3X_ASSERT(FAsyncActivitiesServiceFactory != nullptr, "FAsyncActivitiesServiceFactory");
    Q3X_ASSERT(FAsyncContactServiceFactory != nullptr, "FAsyncContactServiceFactory");
    Q3X_ASSERT(FAsyncMeetingAttendeeServiceFactory != nullptr, "FAsyncMeetingAttendeeServiceFactory");
    Q3X_ASSERT(FAsyncMeetingServiceFactory != nullptr, "FAsyncMeetingServiceFactory");
    Q3X_ASSERT(FWarningNotifier != nullptr, "FWarningNotifier");
    Q3X_ASSERT(FUINotificationManager != nullptr, "FUINotificationManager");
    Q3X_ASSERT(FMeetingConnectionService != nullptr, "FMeetingConnectionService");
    Q3X_ASSERT(FMyMeetings != nullptr, "FMyMeetings");
    Q3X_ASSERT(FApplicationContext != nullptr, "FApplicationContext");
    Q3X_ASSERT(FMainFormManager != nullptr, "FMainFormManager");
  }
  // Reads "StageController" and "ConnectInfos" of the model, "QMDSComMgr"
  // and "InternalAppBus" of the context and the main scene controller.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  // These four share one type, so the compiler accepts them in the wrong order. CreateScene
  // asserts that the service made by each supports the expected interface, which is where a mix-up
  // would show.
  Ptr<IQ3XAsyncServiceFactory> FAsyncActivitiesServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingServiceFactory;
  // This field and the next three are not used by the factory itself. CreateScene hands them to
  // the instant meeting helper, so scenes built by one instance share them.
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  // Objects are looked up in it by name during CreateScene and not in the constructor, so they
  // need to be registered only by the time a scene is built.
  Ptr<IQ3XApplicationContext> FApplicationContext;
  // Passed on to the common controller of the scene.
  Ptr<IQ3XMainFormManager> FMainFormManager;
};

}  // namespace q3x
