// The user interface of the client, built once right after the application
// context and torn down when the launcher form goes: fonts and style, the
// UI services the scenes share, the notification stack, the main window and
// its stage, the application terminator, the scene factories, the scene
// router, the first scene, the tray icon and the kiosk full screen. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XGeometry.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "UI/Q3XDelayedUINotificationManager.h"
#include "UI/Q3XGenericSceneFactory.h"
#include "UI/Q3XStageView.h"
#include "UI/Q3XWindowPositionPersistence.h"
#include "UI/Q3XWindowedStageFactory.h"

namespace q3x {

// The main window's rectangle when nothing was saved: 1500 × 795, centred.
inline constexpr int32_t kMainStageDefaultWidth = 1500;
inline constexpr int32_t kMainStageDefaultHeight = 795;

// Wraps a saved window rectangle into the desktop rectangle by the
// remainder of integer division truncated towards zero: a left edge right
// of the desktop's left counts on from it, one whose whole rectangle lies
// left of it counts back from its right edge (the same vertically). The
// window keeps its size and is not clamped to any monitor. False, leaving
// ALeft and ATop alone, when the desktop has no width or height (nothing to
// divide by).
bool WrapIntoDesktop(const TRect& ASaved, const TRect& ADesktop, int32_t& ALeft, int32_t& ATop);

// The rectangle over all displays, in whole pixels; empty without one.
TRect DesktopRect();

// The values of config.ini the user interface is built with: a kiosk
// refresh period of 0 or below is 50 ms, a file-transfer byte rate below 1
// is 819200.
struct TQ3XUIRootConfig {
  bool ForceFullScreen = false;
  int32_t KioskRefreshMS = 50;
  int32_t FileTransferByteRateMax = 819200;
  std::string CaptureCard;
  std::string AudioCaptureCard;
  bool AutoAnswer = false;
  std::string DefaultFont;
  int32_t FullScreenNumber = 0;
  bool DisableFileTransfer = false;
  bool DisableSimplifiedUI = false;
};
TQ3XUIRootConfig ReadUIRootConfig(const Ptr<IQ3XIniConfig>& AIniConfig);

// Builds the whole user interface over AContext (see the file comment).
// A missing required context object or style file is an assertion: the
// launcher then ends the start-up.
void CreateUIFramework(const std::string& ATitle, const Ptr<IQ3XApplicationContext>& AContext,
                       TQ3XClientLaunchParameters* ALaunchParameters);

// The main window through AWindowedStageFactory: the saved rectangle of
// APositionPersistence wrapped into the desktop (and the INFO line
// "CreateMainStage Screen=(…) Config=(…) Display=(…)"), else the centred
// default. Publishes "MainStageController" and gives the modal stage
// manager a factory over the window.
Ptr<IQ3XWindowedStageFormAccessor> CreateMainStage(
    bool AShow, const std::string& ATitle, const Ptr<IQ3XApplicationContext>& AContext,
    const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory, const std::string& AVideoBusID,
    const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence);

// The delayed notification manager, published as "UINotificationManager",
// over the notification stack; in the headless mode there is no stack and
// the delayed manager wraps none.
Ptr<IQ3XDelayedUINotificationManager> CreateUINotificationStack(
    const Ptr<IQ3XApplicationContext>& AContext, const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
    const Ptr<IQ3XFmxStyledControlFactory>& AStyledControlFactory, const Ptr<IQ3XOSUITools>& AOSUITools,
    const Ptr<IQ3XMainFormManager>& AMainFormManager, const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
    const Ptr<IQ3XStagePlaySound>& AStagePlaySound);

// Undoes what needs an explicit teardown, in order: the passive remote
// rooms finalized; "UINotificationManager", "MainStageController" and
// "applicationTerminator" removed; "QMDSComMgr" finalized and removed;
// "BubbleGroupColors" and "modalityManager" removed; "windowedStageFactory"
// finalized (which saves the main window's position), left for the
// launcher's clear of the context.
void DestroyUIFramework(const Ptr<IQ3XApplicationContext>& AContext);

// The main window as a stage view (nil without a user interface).
Ptr<IQ3XStageView> MainStageView();

}  // namespace q3x
