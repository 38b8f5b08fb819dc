// The factory of "contactScene": every scene gets a new view, dialog
// manager, instant-meeting helper, controller and service objects; the
// meeting connection service, the user's meeting list, the notifiers and
// the message-list displayer are shared.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListDisplayer.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

// Gathers the long-lived services once, in the constructor, and leaves all work per scene to
// CreateScene. CreateScene only reads these fields, so one factory can build any number of scenes
// one after the other.
class TQ3XContactSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts the context ("ac"), then "csf", "msf", "msgsf", "lumc", "mm",
  // "wn", "uina", "mld" and "Assertion failure" (the conversation services).
  TQ3XContactSceneFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                          const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
                          const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory,
                          const Ptr<IQ3XAsyncServiceFactory>& AAsyncMessageServiceFactory,
                          const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                          const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                          const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                          const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                          const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
                          const Ptr<IQ3XAsyncServiceFactory>& AAsyncConversationServiceFactory) {
    // Checked before anything else because the features manager is looked up through the context
    // just below.
    Q3X_ASSERT(AApplicationContext != nullptr, "ac");
    FApplicationContext = AApplicationContext;
    // Looked up once, so a manager registered in the context later is not noticed by this factory.
    // There is no assert because it is optional: without it CreateScene builds the scene with
    // messaging off.
    FUserFeaturesManager =
        Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager));
    // The four service factories share one type, so the compiler accepts them in any order and
    // these asserts pass too. A mix-up would show only when CreateScene queries a created service
    // for its interface. The order here is contact, meeting, message, with conversation as the
    // last argument.
    Q3X_ASSERT(AAsyncContactServiceFactory != nullptr, "csf");
    FAsyncContactServiceFactory = AAsyncContactServiceFactory;
    Q3X_ASSERT(AAsyncMeetingServiceFactory != nullptr, "msf");
    FAsyncMeetingServiceFactory = AAsyncMeetingServiceFactory;
    Q3X_ASSERT(AAsyncMessageServiceFactory != nullptr, "msgsf");
    FAsyncMessageServiceFactory = AAsyncMessageServiceFactory;
    Q3X_ASSERT(AMeetingConnectionService != nullptr, "lumc");
    FMeetingConnectionService = AMeetingConnectionService;
    Q3X_ASSERT(AMyMeetings != nullptr, "mm");
    FMyMeetings = AMyMeetings;
    Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
    FWarningNotifier = AWarningNotifier;
    Q3X_ASSERT(AUINotificationManager != nullptr, "uina");
    FUINotificationManager = AUINotificationManager;
    Q3X_ASSERT(AMessageListDisplayer != nullptr, "mld");
    FMessageListDisplayer = AMessageListDisplayer;
    // CreateScene uses the same text for a missing main stage, so the message alone does not tell
    // which check failed.
    Q3X_ASSERT(AAsyncConversationServiceFactory != nullptr, "Assertion failure");
    FAsyncConversationServiceFactory = AAsyncConversationServiceFactory;
  }

  // The model holds "ConnectInfos", "UserInfos" (the contact) and
  // "MainStageController".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  // Kept beyond the constructor because CreateScene asks it for the communication manager on each
  // call, unlike the features manager, which is fetched only once.
  Ptr<IQ3XApplicationContext> FApplicationContext;
  // May be null; test it before use.
  Ptr<IQ3XUserFeaturesManager> FUserFeaturesManager;
  // Used twice for each scene: one service goes to the helper and another to the controller.
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMessageServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncConversationServiceFactory;
  // Goes to both the helper and the controller of a scene. The controller reads the organizer,
  // connection and call flags from it to choose the view's state.
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  // This and the two notifiers below are only passed on to the helper; the controller does not
  // receive them.
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  // Goes to the controller only, which calls it with the conversation's id once the private
  // conversation has been fetched.
  Ptr<IQ3XMessageListDisplayer> FMessageListDisplayer;
};

}  // namespace q3x
