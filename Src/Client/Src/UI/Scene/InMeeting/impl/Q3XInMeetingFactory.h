// The factory of the meeting scene ("inMeetingScene"): when the user has
// joined a meeting, CreateScene builds every client-side object of that
// meeting in one fixed order (the meeting window's view, chat and file
// transfer, the video stage with its views and partitioner, the waiting
// calls, the headless gateway objects, the communication groups, recording,
// the content manager, the side menu and reactions sub-stages, the invite
// helper) and returns the in-meeting controller, which owns them. Every
// shared service comes from the application context by name; the factory
// adds nothing to it.
//
// It is also the layout-parameter source of the kiosk partitioner: in kiosk
// mode the default layout is forced while the local user is in no group of
// a video-presence meeting.
//
// A missing required object aborts the build (assertion tags "sc", "sm",
// "cfna", "mge", "FOSTools", "LCommunicationManager", "ow" in headless
// mode, "BubbleGroupColors", "LQMDSComMgr"); whatever was built before is
// finalized again, so nothing is left on a stage or in the context.
// Main thread only.
#pragma once

#include <cstdint>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/UI/Q3XBrivelPartitioner.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFMXSubStageFactory.h"
#include "UI/Q3XGenericSceneFactory.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

inline constexpr char cInMeetingSceneName[] = "inMeetingScene";
// The scenes the meeting scene pushes by name.
inline constexpr char cInMeetingChatSceneName[] = "chatScene";
inline constexpr char cInMeetingReactionsSceneName[] = "reactionsScene";
inline constexpr char cMultiScreenControlSceneName[] = "multiScreenControlScene";
// The meeting information is fetched this often for a signed-in user.
inline constexpr int32_t cInMeetingInfosRefreshMs = 7000;

class TQ3XInMeetingFactory : public TInterfacedObject,
                             public IQ3XSceneFactory,
                             public IBrivelLayoutParamsSource {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory, IBrivelLayoutParamsSource)
  // Assertions "acnn" (context, scene factory), "mmm" (main-menu manager)
  // and "amsna" (meeting service factory); the main-form manager may be nil.
  TQ3XInMeetingFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                       const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
                       const Ptr<IQ3XMainFormManager>& AMainFormManager,
                       const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
                       const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingServiceFactory, bool ASilentMode,
                       bool ADisableFileTransfer, bool AForceFullScreen, int32_t AFullScreenNumber,
                       int32_t AFileTransferByteRateMax, bool ANoGatewayRemoteControls);
  ~TQ3XInMeetingFactory() override;

  // ASceneModel is the meeting connector, AStageController the stage the
  // meeting window goes on. The initialized controller; nil once the scene
  // factory is gone.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
  TBrivelLayoutParams GetBrivelLayoutParams() override;

  // The sharing flags of the last build.
  bool GetAllowScreenSharing() const { return FAllowScreenSharing; }
  bool GetAllowDesktopSharing() const { return FAllowDesktopSharing; }
  bool GetAllowApplicationSharing() const { return FAllowApplicationSharing; }

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XLocalCommunicationManager> FLocalCommunicationManager;
  Ptr<IQ3XWeakRef> FGenericSceneFactory;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingServiceFactory;
  Ptr<IQ3XFMXSubStageFactory> FSubStageFactory;
  bool FSilentMode = false;
  bool FNoGatewayRemoteControls = false;
  bool FDisableFileTransfer = false;
  bool FForceFullScreen = false;
  int32_t FFullScreenNumber = 0;
  int32_t FFileTransferByteRateMax = 0;
  bool FAllowScreenSharing = false;
  bool FAllowDesktopSharing = false;
  bool FAllowApplicationSharing = false;
};

}  // namespace q3x
