// The registrations of the client's scene factories: the 61 scene names, the
// factory class behind each and the values each factory is built with. The
// UI composition root fills the values and registers every factory once, in
// the order of the table, before the first scene is pushed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "UI/Q3XApplicationTerminator.h"
#include "UI/Q3XDelayedUINotificationManager.h"
#include "UI/Q3XPluggableGenericSceneFactory.h"
#include "UI/Q3XStageView.h"
#include "UI/Q3XWindowedFmxStageView.h"
#include "UI/Q3XWindowedStageFactory.h"
#include "WebServices/Async/Q3XAsyncCaptchaServiceREST.h"
#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/Q3XAsyncSignUpServiceREST.h"
#include "WebServices/Async/Q3XAsyncUserServiceREST.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// What the factories are built with, all made before the registrations.
// The service factories and periodic operations come from QMDSComMgr, asked
// right before the factory that needs them; the message-list displayer is
// made from the connect infos between "informationNotificationScene" and
// "mainScene"; the generic scene factory is the registry itself.
struct TQ3XSceneFactoryValues {
  Ptr<IQ3XApplicationContext> Context;                         // context
  Ptr<IQ3XMeetingConnectionService> MeetingConnectionService;  // mcs, "meetingConnectionService"
  Ptr<IQ3XConnectInfos> ConnectInfos;                          // ci, "connectInfos"
  Ptr<IQ3XBus> Bus;                                            // bus, "InternalAppBus"
  Ptr<IQ3XHelpService> HelpService;                            // help, "helpService"
  Ptr<IQ3XOSTools> OSTools;                                    // OS tools, "OSTools"
  Ptr<IQ3XQMDSComMgr> QMDSComMgr;                              // QMDS, "QMDSComMgr"
  // notifications: the delayed notification manager ("UINotificationManager").
  Ptr<IQ3XDelayedUINotificationManager> Notifications;
  Ptr<IQ3XWebServiceWarningNotifier> WarningNotifier;  // warning notifier
  Ptr<IQ3XWindowedStageFactory> WindowedStageFactory;  // wsf, "windowedStageFactory"
  Ptr<IQ3XMainFormManager> MainFormManager;            // mfm
  Ptr<IQ3XMainMenuManager> MainMenuManager;            // mmm
  // The main stage's form accessor as a stage view (main stage view) and as
  // the windowed stage view (main stage viewer).
  Ptr<IQ3XStageView> MainStageView;
  Ptr<IQ3XWindowedFmxStageView> MainStageViewer;
  Ptr<IQ3XApplicationTerminator> Terminator;  // terminator
  // connection parameters: the connection-parameter manager
  // (IQ3XConnectParamManager), handed on as it is.
  IInterfacePtr ConnectParamManager;
  // The four REST services made from QMDSComMgr before the registrations.
  Ptr<IQ3XAsyncSignUpServiceREST> SignUpServiceREST;    // REST sign-up
  Ptr<IQ3XAsyncLoginServiceREST> LoginServiceREST;      // REST login
  Ptr<IQ3XAsyncCaptchaServiceREST> CaptchaServiceREST;  // REST captcha
  Ptr<IQ3XAsyncUserServiceREST> UserServiceREST;        // REST user
  // The launch parameters: FSilentMode; FSilentMode or FStartHidden;
  // FNoGatewayRemotecontrols; FDebug.
  bool SilentMode = false;
  bool StartHidden = false;
  bool NoGatewayRemoteControls = false;
  bool Debug = false;
  // config.ini, as the composition root reads it (its defaults applied).
  bool AutoAnswer = false;
  int32_t FileTransferByteRateMax = 0;  // ft rate
  int32_t KioskRefreshMS = 0;           // kiosk refresh
  std::string CaptureCard;
  std::string AudioCaptureCard;
  bool ForceFullScreen = false;
  // Section "Kiosk mode".
  int32_t FullScreenNumber = 0;
  bool DisableFileTransfer = false;
  bool DisableSimplifiedUI = false;
  std::string SoundsDir;               // sounds dir, GetSoundsDir
  Ptr<IQ3XStagePlaySound> StageSound;  // stage sound
};

// A scene's own factory, made from the arguments of its row (in the row's
// order). A row whose factory class has no maker gets the placeholder
// factory, which records the same arguments.
using TQ3XSceneFactoryMaker =
    Ptr<IQ3XSceneFactory> (*)(const std::vector<TQ3XSceneFactoryArgument>& AArguments);
// The maker of AFactoryClass ("TQ3XConnectionHostFactory"); nil when the
// scene still stands as a placeholder.
TQ3XSceneFactoryMaker SceneFactoryMakerOf(const std::string& AFactoryClass);

// Registers the 61 scene factories in ARegistry, in table order, each built
// from AValues. ARegistry must also be the generic scene factory (the
// in-meeting factory is handed it; it keeps it without holding it).
void RegisterClientSceneFactories(const TQ3XSceneFactoryValues& AValues,
                                  const Ptr<IQ3XPluggableGenericSceneFactory>& ARegistry);

}  // namespace q3x
