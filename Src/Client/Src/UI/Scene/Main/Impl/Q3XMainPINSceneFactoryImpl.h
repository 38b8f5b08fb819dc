// The factory of "mainPINScene": each scene gets its view with the
// sub-stage view, a cadencer, the context's points-of-presence evaluator
// and token manager, and its controller, wired together and initialized.
#pragma once

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XWindowedFmxStageView.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XMainPINSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Every argument is asserted; ASceneModel is the connect infos.
  TQ3XMainPINSceneFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                          const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                          const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                          const Ptr<IQ3XWindowedFmxStageView>& AMainStageViewer,
                          const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr, const Ptr<IQ3XConnectInfos>& ASceneModel);

  // ASceneModel is the meeting connector; returns the initialized scene.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  // Kept, not used to build a scene.
  Ptr<IQ3XWindowedFmxStageView> FMainStageViewer;
  Ptr<IQ3XQMDSComMgr> FQMDSComMgr;
  Ptr<IQ3XApplicationContext> FAppContext;
  Ptr<IQ3XConnectInfos> FConnectInfos;
};

}  // namespace q3x
