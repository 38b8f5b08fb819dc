// The factory of the signed-in main scene "mainScene": each scene gets its
// view, its two sub-stages, its meeting notifier, cadencers and services,
// and its controller, wired together and initialized.
#pragma once

#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListDisplayer.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XDelayedUINotificationManager.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XWindowedFmxStageView.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"

namespace q3x {

// A feature is on only for the exact option text "true".
bool MainSceneFeatureOn(const std::string& AOption);

class TQ3XMainSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XMainSceneFactory(const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                       const Ptr<IQ3XDelayedUINotificationManager>& ADelayedNotificationManager,
                       const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                       const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyPendingContacts,
                       const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMessages,
                       const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyUnreadActivities,
                       const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
                       const Ptr<IQ3XWindowedFmxStageView>& AMainStageViewer,
                       const Ptr<IQ3XMainMenuManager>& AMainMenuManager, bool ASilentMode,
                       bool AAutoAnswerMode, const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr,
                       const Ptr<IQ3XApplicationContext>& AAppContext)
      : FSilentMode(ASilentMode), FAutoAnswer(AAutoAnswerMode) {
    Q3X_ASSERT(AMeetingConnectionService != nullptr, "amcs");
    FMeetingConnectionService = AMeetingConnectionService;
    Q3X_ASSERT(ADelayedNotificationManager != nullptr, "duinm");
    FDelayedUINotificationManager = ADelayedNotificationManager;
    Q3X_ASSERT(AMyMeetings != nullptr, "mm");
    FMyMeetings = AMyMeetings;
    Q3X_ASSERT(AMyPendingContacts != nullptr, "mpc");
    FMyPendingContacts = AMyPendingContacts;
    Q3X_ASSERT(AMyMessages != nullptr, "mme");
    FMyMessages = AMyMessages;
    Q3X_ASSERT(AMyUnreadActivities != nullptr, "FMyUnreadActivities");
    FMyUnreadActivities = AMyUnreadActivities;
    Q3X_ASSERT(AMessageListDisplayer != nullptr, "mld");
    FMessageListDisplayer = AMessageListDisplayer;
    Q3X_ASSERT(AMainStageViewer != nullptr, "msv");
    FMainStageViewer = AMainStageViewer;
    Q3X_ASSERT(AMainMenuManager != nullptr, "ammn");
    FMainMenuManager = AMainMenuManager;
    Q3X_ASSERT(AQMDSComMgr != nullptr, "atcm");
    FQMDSComMgr = AQMDSComMgr;
    Q3X_ASSERT(AAppContext != nullptr, "ac");
    FAppContext = AAppContext;
  }
  ~TQ3XMainSceneFactory() override;

  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyPendingContacts;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMessages;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyUnreadActivities;
  Ptr<IQ3XDelayedUINotificationManager> FDelayedUINotificationManager;
  Ptr<IQ3XMessageListDisplayer> FMessageListDisplayer;
  Ptr<IQ3XWindowedFmxStageView> FMainStageViewer;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  bool FSilentMode;
  bool FAutoAnswer;
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  Ptr<IQ3XApplicationContext> FAppContext;
};

}  // namespace q3x
