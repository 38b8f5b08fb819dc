// Builds the contact list scene: its view with the contact list helper, the
// calls helper and the controller, from the scene model's "ConnectInfos"
// and "StageController".
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListDisplayer.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

// One factory can build several scenes. What it stores is shared between them, while the view, the
// controller, the meeting helper and the web services are made anew for each scene.
class TQ3XContactListSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each ("mc", "mpc", the generic text twice, "msf", "wn", "uina",
  // "lumc", "mm", "mld", "mmn", "ac").
  TQ3XContactListSceneFactory(const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyContacts,
                              const Ptr<IQ3XAsyncServicePeriodicOperation>& APendingContacts,
                              const Ptr<IQ3XAsyncServiceFactory>& AConversationServiceFactory,
                              const Ptr<IQ3XAsyncServiceFactory>& AContactRESTServiceFactory,
                              const Ptr<IQ3XAsyncServiceFactory>& AMeetingServiceFactory,
                              const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                              const Ptr<IQ3XUINotificationManager>& ANotificationManager,
                              const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                              const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                              const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
                              const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
                              const Ptr<IQ3XApplicationContext>& AApplicationContext)
      : FMyContacts(AMyContacts),
        FPendingContacts(APendingContacts),
        FConversationServiceFactory(AConversationServiceFactory),
        FContactRESTServiceFactory(AContactRESTServiceFactory),
        FMeetingServiceFactory(AMeetingServiceFactory),
        FWarningNotifier(AWarningNotifier),
        FNotificationManager(ANotificationManager),
        FMeetingConnectionService(AMeetingConnectionService),
        FMyMeetings(AMyMeetings),
        FMessageListDisplayer(AMessageListDisplayer),
        FMainMenuManager(AMainMenuManager),
        FApplicationContext(AApplicationContext) {
    // The checks read the fields, already filled by the initializer list, so a missing dependency
    // stops construction instead of surfacing in a later CreateScene. They test for null and
    // nothing else: three parameters are periodic operations and three are service factories, so
    // two swapped arguments compile and pass here. A swapped service factory shows up in
    // CreateScene, where the created service is asked for its specific interface; swapped periodic
    // operations are not detected by either method.
    Q3X_ASSERT(FMyContacts != nullptr, "mc");
    Q3X_ASSERT(FPendingContacts != nullptr, "mpc");
    Q3X_ASSERT(FConversationServiceFactory != nullptr, "Assertion failure");
    Q3X_ASSERT(FContactRESTServiceFactory != nullptr, "Assertion failure");
    Q3X_ASSERT(FMeetingServiceFactory != nullptr, "msf");
    Q3X_ASSERT(FWarningNotifier != nullptr, "wn");
    Q3X_ASSERT(FNotificationManager != nullptr, "uina");
    Q3X_ASSERT(FMeetingConnectionService != nullptr, "lumc");
    Q3X_ASSERT(FMyMeetings != nullptr, "mm");
    Q3X_ASSERT(FMessageListDisplayer != nullptr, "mld");
    Q3X_ASSERT(FMainMenuManager != nullptr, "mmn");
    Q3X_ASSERT(FApplicationContext != nullptr, "ac");
  }
  // The periodic operations are finalized with the factory.
  ~TQ3XContactListSceneFactory() override;
  // Asserts the stage, the three services and the application bus, and reads both model entries by
  // name. The controller comes back initialized, already connected to its view and to the meeting
  // helper.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  // Passed to each controller and finalized in the destructor.
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyContacts, FPendingContacts;
  // Kept as factories because each scene asks for services of its own.
  Ptr<IQ3XAsyncServiceFactory> FConversationServiceFactory, FContactRESTServiceFactory,
      FMeetingServiceFactory;
  // This and the next three fields go to the instant meeting helper, not to the controller.
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  // This and the main menu manager go straight to the controller.
  Ptr<IQ3XMessageListDisplayer> FMessageListDisplayer;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  // Queried during CreateScene rather than at construction, so the application bus has to be
  // registered by the time the first scene is built.
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

}  // namespace q3x
