// Builds the meeting's chat panel "chatScene": its scene model holds the
// meeting's chat manager ("chatmanager"), file transfer manager
// ("chatFileManager"), meeting window ("InMeetingView") and rights manager
// ("InMeetingRightsChangeAware"); the features, connect infos and
// participant list come from the application context. File transfer is on
// only when the factory allows it and the user's feature option
// "FileTransfer" is exactly "true". Main thread only.
#pragma once

#include "Client/Src/Q3XHelpService.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncNimbrelService.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/Async/Q3XAsyncUserServiceREST.h"

namespace q3x {

class TQ3XChatSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Every interface is required (assertion "csf").
  TQ3XChatSceneFactory(const Ptr<IQ3XApplicationContext>& AAppContext,
                       const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                       const Ptr<IQ3XHelpService>& AHelpService, bool ADisableFileTransfer,
                       const Ptr<IQ3XAsyncNimbrelService>& ANimbrelService,
                       const Ptr<IQ3XAsyncUserServiceEx>& AUserServiceEx,
                       const Ptr<IQ3XAsyncUserServiceREST>& AAsyncUserServiceREST);
  // Each missing entry of the scene model or the context fails the
  // assertion "csf" before anything of the panel is made.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XHelpService> FHelpService;
  bool FDisableFileTransfer;
  Ptr<IQ3XApplicationContext> FAppContext;
  Ptr<IQ3XAsyncNimbrelService> FNimbrelService;
  Ptr<IQ3XAsyncUserServiceEx> FUserServiceEx;
  Ptr<IQ3XAsyncUserServiceREST> FAsyncUserServiceREST;
};

// Whether the panel offers file transfer: not when ADisableFileTransfer,
// else exactly when AFeatureOption is "true" (letter case counts).
bool ChatFileTransferEnabled(bool ADisableFileTransfer, const std::string& AFeatureOption);

}  // namespace q3x
