// Builds the home scene: its item factories and list helpers, its view, its
// own services, shared activity actions and instant-call helper, and its
// controller. Only the periodic meetings operation, the meeting connection
// and the context objects are shared with the rest of the program.
#pragma once

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

// Clears the clipboard when it holds a meeting link in the program's own
// scheme ("q3x", letter case counts): the link was handled when it was
// opened and would be offered again.
void ClearMeetingLinkFromClipboard(IQ3XClipboard& AClipboard);

class TQ3XShortCutFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each interface argument with its field's name.
  TQ3XShortCutFactory(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory,
                      const Ptr<IQ3XAsyncServiceFactory>& AAsyncActivitiesServiceFactory,
                      const Ptr<IQ3XAsyncServiceFactory>& AAsyncContactServiceFactory,
                      const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
                      const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                      const Ptr<IQ3XApplicationContext>& AAppCtx, bool ADisableSimplifiedUI,
                      const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                      const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                      const Ptr<IQ3XMainFormManager>& AMainFormManager)
      : FAsyncMeetingServiceFactory(AAsyncMeetingServiceFactory),
        FAsyncActivitiesServiceFactory(AAsyncActivitiesServiceFactory),
        FAsyncContactServiceFactory(AAsyncContactServiceFactory),
        FAsyncMeetingAttendeeServiceFactory(AAsyncMeetingAttendeeServiceFactory),
        FMyMeetings(AMyMeetings),
        FMeetingConnectionService(AMeetingConnectionService),
        FAppCtx(AAppCtx),
        FDisableSimplifiedUI(ADisableSimplifiedUI),
        FWarningNotifier(AWarningNotifier),
        FUINotificationManager(AUINotificationManager),
        FMainFormManager(AMainFormManager) {
    Q3X_ASSERT(FAsyncMeetingServiceFactory != nullptr, "FAsyncMeetingServiceFactory");
    Q3X_ASSERT(FAsyncActivitiesServiceFactory != nullptr, "FAsyncActivitiesServiceFactory");
    Q3X_ASSERT(FAsyncContactServiceFactory != nullptr, "FAsyncContactServiceFactory");
    Q3X_ASSERT(FAsyncMeetingAttendeeServiceFactory != nullptr, "FAsyncMeetingAttendeeServiceFactory");
    Q3X_ASSERT(FMyMeetings != nullptr, "FMyMeetings");
    Q3X_ASSERT(FMeetingConnectionService != nullptr, "FMeetingConnectionService");
    Q3X_ASSERT(FAppCtx != nullptr, "FAppCtx");
    Q3X_ASSERT(FWarningNotifier != nullptr, "FWarningNotifier");
    Q3X_ASSERT(FUINotificationManager != nullptr, "FUINotificationManager");
    Q3X_ASSERT(FMainFormManager != nullptr, "FMainFormManager");
  }
  // The scene model is not read. A meeting link of the program on the
  // clipboard is cleared: it was handled when it was opened.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncActivitiesServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncContactServiceFactory;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingAttendeeServiceFactory;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XApplicationContext> FAppCtx;
  bool FDisableSimplifiedUI;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XMainFormManager> FMainFormManager;
};

}  // namespace q3x
