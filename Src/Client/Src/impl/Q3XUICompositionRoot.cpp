/*
 * Builds the client's user interface in a fixed order and takes it down again. CreateUIFramework
 * draws base services from the application context, adds its own objects to it by name, creates
 * the main window and pushes the first scene. DestroyUIFramework finalizes and removes those
 * objects in an order of its own. Both share one process-wide reference to the main window, which
 * MainStageView also reads. The geometry helpers fit a saved window position to the present
 * desktop before the main window is created.
 */
#include "Client/Src/Q3XUICompositionRoot.h"

#include <algorithm>
#include <cmath>

#include "Client/Src/Q3XConnectParamManager.h"
#include "Client/Src/Q3XFirebase.h"
#include "Client/Src/Q3XFontUtils.h"
#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XSceneFactoryRegistry.h"
#include "Client/Src/Q3XTrayIcon.h"
#include "Client/Src/Q3XUIModalityManager.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityCommonControllerFactoryImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainMenuManagerImpl.h"
#include "Client/Src/impl/Q3XAnonymousRequestStorageProviderImpl.h"
#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"
#include "Client/Src/impl/Q3XMainFormManagerImpl.h"
#include "Client/Src/impl/Q3XModalStageManagerImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Client/Src/impl/Q3XNotificationStoreImpl.h"
#include "Client/Src/impl/Q3XSceneRoutingImpl.h"
#include "Client/Src/impl/Q3XThemeChangerImpl.h"
#include "Client/Src/impl/Q3XUINotificationStackManagerImpl.h"
#include "Client/Src/impl/Q3XWindowPositionPersistenceImpl.h"
#include "Client/Src/impl/Q3XWindowedStageFactoryImpl.h"
#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerCrossImpl.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Security/impl/Q3XDigestVerifyImpl.h"
#include "UI/Q3XClientTrayIcon.h"
#include "UI/Q3XConnectionHostController.h"
#include "UI/Q3XFormDisplayer.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XOSWinTools.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

namespace {

// The context object AName as I; assertion ATag when it is missing.
template <Interface I>
Ptr<I> RequiredRootObject(const Ptr<IQ3XApplicationContext>& AContext, const char* AName, const char* ATag) {
  Ptr<I> result = ContextObjectAs<I>(AContext, AName);
  Q3X_ASSERT(result != nullptr, ATag);
  return result;
}

// The inert push-notification object's name in the context.
constexpr char kFirebaseContextName[] = "Firebase";

// The main window of the running user interface.
Ptr<IQ3XWindowedStageFormAccessor>& MainStageAccessor() {
  // Built on first use and shared by the whole process. DestroyUIFramework empties it, so the
  // window is not held until static objects are destroyed.
  static Ptr<IQ3XWindowedStageFormAccessor> accessor;
  return accessor;
}

// The application style from the style file, which must exist.
void LoadApplicationStyle() {
  const std::string& styleFile = TQ3XPathManager::StyleFile;
  Q3X_ASSERT(!styleFile.empty() && FileExists(styleFile), "Style file does not exist");
  // The book becomes current only after it has loaded completely; a failed load throws first and
  // leaves the present style in place.
  ui::StyleBook book;
  std::string error;
  if (!book.loadFromFile(styleFile, &error))
    throw EQ3XException("Cannot load the style file " + styleFile + ": " + error);
  ui::StyleBook::switchTo(std::move(book));
}

}  // namespace

// Moves a saved window corner into the desktop by taking remainders of its distance to a desktop
// edge. Only the corner is computed; the size is left to the caller. Returns false, with ALeft and
// ATop untouched, when the desktop is empty.
bool WrapIntoDesktop(const TRect& ASaved, const TRect& ADesktop, int32_t& ALeft, int32_t& ATop) {
  const int64_t width = ADesktop.Width(), height = ADesktop.Height();
  // Width and height are the divisors below, so neither may be zero.
  if (width <= 0 || height <= 0) return false;
  // The remainders are taken in 64 bits: saved values are any 32-bit ones.
  const int64_t left = ASaved.Left, top = ASaved.Top;
  // With a desktop from 0 to 1920, a saved left of 2000 becomes 2000 % 1920 = 80. A left of -100
  // with a right of 700 stays -100, because the remainder keeps the sign and the window still
  // reaches into the desktop. A left of -3000 with a right of -2200 lies wholly outside and counts
  // back from the right edge: 1920 - 3000 % 1920 = 840.
  ALeft =
      static_cast<int32_t>(ASaved.Right >= ADesktop.Left ? ADesktop.Left + (left - ADesktop.Left) % width
                                                         : ADesktop.Right - (ADesktop.Left - left) % width);
  // The same rule by height: on a desktop from 0 to 1080, a saved top of 1500 with a bottom of
  // 2100 becomes 1500 % 1080 = 420.
  ATop =
      static_cast<int32_t>(ASaved.Bottom >= ADesktop.Top ? ADesktop.Top + (top - ADesktop.Top) % height
                                                         : ADesktop.Bottom - (ADesktop.Top - top) % height);
  return true;
}

// The smallest rectangle around the monitors. A 1920x1080 monitor at 0,0 beside a 2560x1440 one at
// 1920,0 gives 0,0,4480,1440, which also covers a strip below the first monitor that no screen
// shows.
TRect DesktopRect() {
  const std::vector<ui::MonitorInfo> monitors = ui::Screen::monitors();
  // With no monitor known the rectangle is empty, which WrapIntoDesktop refuses and
  // CreateMainStage answers with its default place.
  if (monitors.empty()) return {};
  float left = monitors[0].bounds.x, top = monitors[0].bounds.y;
  float right = monitors[0].bounds.right(), bottom = monitors[0].bounds.bottom();
  for (const ui::MonitorInfo& m : monitors) {
    left = std::min(left, m.bounds.x);
    top = std::min(top, m.bounds.y);
    right = std::max(right, m.bounds.right());
    bottom = std::max(bottom, m.bounds.bottom());
  }
  // Monitor bounds are floats; rounding turns 1919.9 into 1920 where a plain cast would give 1919.
  return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
          static_cast<int>(std::lround(right)), static_cast<int>(std::lround(bottom))};
}

// Takes the settings once, at start-up. The scene factories get these values, so a later change of
// the configuration does not reach them through this structure.
TQ3XUIRootConfig ReadUIRootConfig(const Ptr<IQ3XIniConfig>& AIniConfig) {
  TQ3XUIRootConfig values;
  values.ForceFullScreen = AIniConfig->KioskMode()->FullScreen;
  values.KioskRefreshMS = AIniConfig->KioskMode()->RefreshMS;
  // Zero or a negative number falls back to 50, so the users of the value get a positive interval.
  if (values.KioskRefreshMS <= 0) values.KioskRefreshMS = 50;
  values.FileTransferByteRateMax = AIniConfig->Global()->FileTransferByteRateMax;
  // A limit of 0 or less falls back to 819200, which is 800 * 1024; a configured 1 is kept.
  if (values.FileTransferByteRateMax < 1) values.FileTransferByteRateMax = 819200;
  values.CaptureCard = AIniConfig->AudioVideo()->CaptureCard;
  values.AudioCaptureCard = AIniConfig->AudioVideo()->AudioCaptureCard;
  values.AutoAnswer = AIniConfig->Global()->AutoAnswer;
  values.DefaultFont = AIniConfig->Window()->DefaultFont;
  values.FullScreenNumber = AIniConfig->KioskMode()->FullScreenNumber;
  values.DisableFileTransfer = AIniConfig->KioskMode()->DisableFileTransfer;
  values.DisableSimplifiedUI = AIniConfig->KioskMode()->DisableSimplifiedUI;
  return values;
}

// Creates the main window, at its saved place if there is one, publishes its controller in the
// context and gives the modal stage manager a factory based on it. Returns the form accessor,
// which CreateUIFramework asserts to be non-null.
Ptr<IQ3XWindowedStageFormAccessor> CreateMainStage(
    bool AShow, const std::string& ATitle, const Ptr<IQ3XApplicationContext>& AContext,
    const Ptr<IQ3XWindowedStageFactory>& AWindowedStageFactory, const std::string& AVideoBusID,
    const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence) {
  // These defaults hold together: position 0,0 goes with centred, and a saved place replaces
  // corner, size, centring and window state at once or not at all.
  int32_t left = 0, top = 0, width = kMainStageDefaultWidth, height = kMainStageDefaultHeight;
  bool centred = true;
  ui::WindowState state = ui::WindowState::Normal;
  TRect saved;
  ui::WindowState savedState = ui::WindowState::Normal;
  // A null store and a Read that returns false both lead to the centred default window.
  if (APositionPersistence && APositionPersistence->Read(saved, savedState)) {
    const TRect desktop = DesktopRect();
    int32_t x = 0, y = 0;
    // Without a desktop size the saved place cannot be wrapped: the default
    // rectangle stays.
    if (WrapIntoDesktop(saved, desktop, x, y)) {
      left = x;
      top = y;
      // Wrapping moves the corner only; the size is the saved one, unchanged. A saved rectangle
      // from 2000 to 2800 on a 1920 wide desktop thus opens at 80 and is still 800 wide.
      width = saved.Width();
      height = saved.Height();
      centred = false;
      state = savedState;
      LogHook()->LogInfo(nullptr,
                         "CreateMainStage Screen=(%d,%d,%d,%d) Config=(%d,%d,%d,%d) Display=(%d,%d,%d,%d)",
                         {desktop.Left, desktop.Top, desktop.Width(), desktop.Height(), saved.Left, saved.Top,
                          saved.Width(), saved.Height(), left, top, width, height});
    } else {
      LogHook()->LogWarning(nullptr,
                            "CreateMainStage: the desktop has no size, the saved position is not used");
    }
  }
  Ptr<IQ3XStageController> mainStageController =
      AWindowedStageFactory->CreateStage(ATitle, left, top, width, height, centred, false, AShow, nullptr,
                                         AVideoBusID, APositionPersistence, state);
  // CreateStage returns the controller alone, so the accessor is asked for separately. No other
  // stage may be created between the two calls, or the accessor would belong to that one.
  Ptr<IQ3XWindowedStageFormAccessor> result = AWindowedStageFactory->GetLastWindowedStageFormAccessor();
  // CreateUIFramework fetches the controller back under this name, for the terminator and for
  // pushing the first scene.
  AContext->AddContextObject(cCtxMainStageController, IInterfacePtr(mainStageController));
  if (Ptr<IQ3XStageView> stageView = Query<IQ3XStageView>(IInterfacePtr(result)))
    GetModalStageManagerInstance()->SetItemFactory(
        MakeAs<IQ3XModalStageFactory, TQ3XFMXModalStageFactory>(stageView, mainStageController));
  return result;
}

// Builds the toast stack and the delayed manager in front of it. The caller gets a delayed manager
// in both modes; in silent mode it is built around null, so the code that receives it does not
// have to know the mode. The bus, the connection infos and the meeting service must already be in
// the context, or an assertion fails.
Ptr<IQ3XDelayedUINotificationManager> CreateUINotificationStack(
    const Ptr<IQ3XApplicationContext>& AContext, const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
    const Ptr<IQ3XFmxStyledControlFactory>& AStyledControlFactory, const Ptr<IQ3XOSUITools>& AOSUITools,
    const Ptr<IQ3XMainFormManager>& AMainFormManager, const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
    const Ptr<IQ3XStagePlaySound>& AStagePlaySound) {
  Ptr<IQ3XBus> bus = RequiredRootObject<IQ3XBus>(AContext, cCtxInternalAppBus, "bus");
  Ptr<IQ3XConnectInfos> connectInfos =
      RequiredRootObject<IQ3XConnectInfos>(AContext, cCtxConnectInfos, "connectInfos");
  Ptr<IQ3XMeetingConnectionService> meetingConnectionService =
      RequiredRootObject<IQ3XMeetingConnectionService>(AContext, cCtxMeetingConnectionService,
                                                       "LMeetingConnectionService");
  // Launch parameters that are absent from the context count as not silent, so the stack is built.
  auto* launchParameters =
      dynamic_cast<TQ3XClientLaunchParameters*>(AContext->GetContextObject(cCtxLaunchParameters));
  // The headless mode has no notification stack.
  Ptr<TQ3XUINotificationStackManager> stackManager;
  if (!launchParameters || !launchParameters->SilentMode())
    stackManager = Make<TQ3XUINotificationStackManager>(
        AGenericSceneFactory, AStyledControlFactory,
        MakeAs<IQ3XActivityCommonControllerFactory, TQ3XActivityCommonControllerFactory>(AContext,
                                                                                         AMainFormManager),
        meetingConnectionService, MakeAs<IQ3XNotificationStore, TQ3XNotificationStore>(connectInfos),
        AOSUITools, MakeAs<IQ3XUIInterfaceQueue, TQ3XUIInterfaceQueue>(),
        MakeAs<IQ3XUINotificationFactory, TQ3XUINotificationFactory>(), bus, CreateMediaWavePlayer(),
        GetSoundsDir(), AStagePlaySound, AMainMenuManager);
  auto result = MakeAs<IQ3XDelayedUINotificationManager, TQ3XDelayedUINotificationManager>(
      stackManager ? Ptr<IQ3XUINotificationManager>(stackManager) : nullptr,
      MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>());
  // The stack passes this manager on to its activity controller, which it creates only later, so
  // the link can be set after both objects exist.
  if (stackManager) stackManager->SetDelayedUINotificationManager(Ptr<IQ3XUINotificationManager>(result));
  // DestroyUIFramework finds the stack again through this entry and finalizes it.
  AContext->AddContextObject(cCtxUINotificationManager, IInterfacePtr(result));
  return result;
}

// Runs the start-up steps in order; each relies on what earlier ones have put into the context or
// into local variables. The services asserted at the top must have been registered by the caller.
// A failed assertion or an unreadable style file ends the sequence with an exception, and the
// steps done by then are not undone here.
void CreateUIFramework(const std::string& ATitle, const Ptr<IQ3XApplicationContext>& AContext,
                       TQ3XClientLaunchParameters* ALaunchParameters) {
  Q3X_ASSERT(AContext != nullptr, "ctx");
  Q3X_ASSERT(ALaunchParameters != nullptr, cCtxLaunchParameters);
  UIFrameworkInitialize();
  SetAnonymousRequestStorageProvider(FileAnonymousRequestStorageProvider());
  // 1. The services the user interface is built on.
  Ptr<IQ3XOSTools> osTools = RequiredRootObject<IQ3XOSTools>(AContext, cCtxOSTools, "LOSTools");
  Ptr<IQ3XOSUITools> osUITools = RequiredRootObject<IQ3XOSUITools>(AContext, cCtxOSUITools, "LOSUITools");
  // Looked up without an assertion; an absent bus is caught by the one in
  // CreateUINotificationStack.
  Ptr<IQ3XBus> bus = ContextObjectAs<IQ3XBus>(AContext, cCtxInternalAppBus);
  Ptr<IQ3XConnectInfos> connectInfos = RequiredRootObject<IQ3XConnectInfos>(AContext, cCtxConnectInfos, "ci");
  Ptr<IQ3XMeetingConnectionService> meetingConnectionService =
      RequiredRootObject<IQ3XMeetingConnectionService>(AContext, cCtxMeetingConnectionService, "mcs");
  Ptr<IQ3XIniConfig> iniConfig = RequiredRootObject<IQ3XIniConfig>(AContext, cCtxIniConfig, "LIniConfig");
  // 2. The shipped fonts, and the configured family as the default one.
  LoadFonts();
  // Comes after LoadFonts, so the configured family may be one of the fonts loaded there.
  SetDefaultFont(iniConfig->Window()->DefaultFont);
  // 3. The server communication manager.
  Ptr<IQ3XQMDSComMgr> comMgr = ContextObjectAs<IQ3XQMDSComMgr>(AContext, cCtxQMDSComMgr);
  // Later steps call the manager without testing it: for the REST services, the scene router and
  // the version refresh.
  Q3X_ASSERT(comMgr != nullptr);
  // 4. The configured values; kiosk mode forces full screen before any
  // window exists.
  const TQ3XUIRootConfig config = ReadUIRootConfig(iniConfig);
  osUITools->SetForceFullScreen(config.ForceFullScreen);
  // 5.-6.
  auto mainMenuManager = MakeAs<IQ3XMainMenuManager, TQ3XMainMenuManager>(
      MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>(), ui::Align::Left);
  // Silent mode implies a hidden start, but not the reverse: with StartHidden alone the toast
  // stack and the tray icon are still created.
  const bool startHidden = ALaunchParameters->SilentMode() || ALaunchParameters->StartHidden();
  AContext->AddContextObject(kFirebaseContextName, IInterfacePtr(MakeAs<IQ3XFirebase, TQ3XFirebase>()));
  // 7. The main form manager follows the full-screen manager.
  auto mainFormManager = Make<TQ3XMainFormManager>();
  Ptr<IQ3XFullScreenManager> fullScreenManager =
      RequiredRootObject<IQ3XFullScreenManager>(AContext, cCtxFullScreenManager, "fsm");
  // The link goes both ways: the form manager hears of full-screen changes, and the full-screen
  // manager receives the form manager. Both calls have to come before SetFullScreen in step 29.
  fullScreenManager->AddListener(Ptr<IQ3XFullScreenListener>(mainFormManager));
  fullScreenManager->SetMainformManager(Ptr<IQ3XMainFormManager>(mainFormManager));
  // 8.-9. The theme changer, shared with the styled views.
  Ptr<IQ3XProxySettingsCache> proxySettingsCache =
      RequiredRootObject<IQ3XProxySettingsCache>(AContext, cCtxProxySettingsCache, "psc");
  Ptr<IQ3XProxySettingsRetrieverFactory> retrieverFactory =
      ContextObjectAs<IQ3XProxySettingsRetrieverFactory>(AContext, cCtxProxySettingsRetrieverFactory);
  auto themeChanger = MakeAs<IQ3XThemeChanger, TQ3XThemeChanger>(MakeAs<IQ3XDigestVerify, TQ3XDigestVerify>(),
                                                                 retrieverFactory);
  AContext->AddContextObject(cCtxThemeChanger, IInterfacePtr(themeChanger));
  SetGlobalThemeChanger(themeChanger);
  // 10. The style.
  LoadApplicationStyle();
  // 11. The scene registry.
  auto genericSceneFactory = MakeAs<IQ3XGenericSceneFactory, TQ3XGenericSceneFactory>();
  // Another interface of the same object. The windows create scenes through genericSceneFactory
  // while step 23 fills it through sceneRegistry, so factories registered after the main window
  // was made still reach it.
  Ptr<IQ3XPluggableGenericSceneFactory> sceneRegistry =
      Query<IQ3XPluggableGenericSceneFactory>(IInterfacePtr(genericSceneFactory));
  // 12.-14. The notification stack.
  auto activityControlFactory = MakeAs<IQ3XFmxStyledControlFactory, TQ3XFmxActivityControlFactory>(
      TQ3XActivityUse::NotificationPopup, connectInfos);
  auto stageSound = MakeAs<IQ3XStagePlaySound, TQ3XStagePlaySound>();
  Ptr<IQ3XDelayedUINotificationManager> notifications =
      CreateUINotificationStack(AContext, genericSceneFactory, activityControlFactory, osUITools,
                                Ptr<IQ3XMainFormManager>(mainFormManager), mainMenuManager, stageSound);
  SetVisualNotification(MakeAs<IQ3XVisualNotification, TQ3XVisualNotificationInMainThread>(
      MakeAs<IQ3XVisualNotification, TQ3XVisualNotification>(notifications)));
  // DestroyUIFramework takes this back by passing null.
  meetingConnectionService->SetUINotificationManager(notifications);
  // 15. The stage windows.
  auto windowedStageFactory =
      MakeAs<IQ3XWindowedStageFactory, TQ3XClientWindowedStageFactory>(genericSceneFactory, AContext);
  // The teardown reaches the factory through this name; finalizing it is what saves the main
  // window's position.
  AContext->AddContextObject(cCtxWindowedStageFactory, IInterfacePtr(windowedStageFactory));
  // 16.
  Ptr<IQ3XHelpService> helpService = ContextObjectAs<IQ3XHelpService>(AContext, cCtxHelpService);
  auto warningNotifier = MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(notifications);
  auto positionStore = MakeAs<IQ3XWindowPositionPersistence, TQ3XWindowPositionPersistence>(iniConfig);
  // 17.-18. The main window becomes the application's main form.
  Ptr<IQ3XWindowedStageFormAccessor> mainStage = CreateMainStage(
      !startHidden, ATitle, AContext, windowedStageFactory, ALaunchParameters->VideoBusID(), positionStore);
  // Tested here because the steps below use the accessor without a check.
  Q3X_ASSERT(mainStage != nullptr, "ms");
  MainStageAccessor() = mainStage;
  // TQ3XTrayIcon builds its fallback menu bar into the main form and asserts that there is one, so
  // this must precede the tray icon of step 28.
  ui::App::setMainForm(mainStage->GetNativeWindow());
  mainStage->SetMainFormManager(Ptr<IQ3XMainFormManager>(mainFormManager));
  mainStage->SetupVirtualKeyboard();
  // 19. The terminator, also reached by SIGTERM and SIGINT.
  Ptr<IQ3XStageController> mainStageController =
      ContextObjectAs<IQ3XStageController>(AContext, cCtxMainStageController);
  Ptr<IQ3XInputReader> inputReader = ContextObjectAs<IQ3XInputReader>(AContext, cCtxInputReader);
  auto terminator =
      MakeAs<IQ3XApplicationTerminator, TQ3XApplicationTerminator>(mainStageController, nullptr, inputReader);
  AContext->AddContextObject(cCtxApplicationTerminator, IInterfacePtr(terminator));
  InstallTerminationSignals(terminator);
  // 20.
  AContext->AddContextObject(cCtxModalityManager,
                             IInterfacePtr(MakeAs<IQ3XUIModalityManager, TQ3XUIModalityManager>()));
  // 21. The meeting link of the command line or the clipboard, for the
  // server selection.
  Ptr<IQ3XConnectParamManager> connectParamManager = TQ3XConnectParamManager::Create();
  {
    // 22.-23. The scene factories, over the REST services of the server
    // communication manager.
    TQ3XSceneFactoryValues values;
    // One structure carries what the scene factories get: services from the context, objects made
    // in the steps above, launch parameters and configured values.
    values.Context = AContext;
    values.MeetingConnectionService = meetingConnectionService;
    values.ConnectInfos = connectInfos;
    values.Bus = bus;
    values.HelpService = helpService;
    values.OSTools = osTools;
    values.QMDSComMgr = comMgr;
    values.Notifications = notifications;
    values.WarningNotifier = warningNotifier;
    values.WindowedStageFactory = windowedStageFactory;
    values.MainFormManager = Ptr<IQ3XMainFormManager>(mainFormManager);
    values.MainMenuManager = mainMenuManager;
    // The main window is passed twice, once for each interface the factories use.
    values.MainStageView = Query<IQ3XStageView>(IInterfacePtr(mainStage));
    values.MainStageViewer = Query<IQ3XWindowedFmxStageView>(IInterfacePtr(mainStage));
    values.Terminator = terminator;
    values.ConnectParamManager = IInterfacePtr(connectParamManager);
    values.SignUpServiceREST = Query<IQ3XAsyncSignUpServiceREST>(
        IInterfacePtr(comMgr->GetAsyncSignUpServiceRESTFactory()->CreateAsyncService()));
    values.LoginServiceREST = Query<IQ3XAsyncLoginServiceREST>(
        IInterfacePtr(comMgr->GetAsyncLoginServiceRESTFactory()->CreateAsyncService()));
    values.CaptchaServiceREST = Query<IQ3XAsyncCaptchaServiceREST>(
        IInterfacePtr(comMgr->GetAsyncCaptchaServiceRESTFactory()->CreateAsyncService()));
    values.UserServiceREST = Query<IQ3XAsyncUserServiceREST>(
        IInterfacePtr(comMgr->GetAsyncUserServiceRESTFactory()->CreateAsyncService()));
    values.SilentMode = ALaunchParameters->SilentMode();
    // The combined flag from above, so it is true in silent mode even when the StartHidden
    // parameter is not given.
    values.StartHidden = startHidden;
    values.NoGatewayRemoteControls = ALaunchParameters->NoGatewayRemoteControls();
    values.Debug = ALaunchParameters->Debug();
    // The next values come from config and not straight from the ini file, so the fallbacks of
    // ReadUIRootConfig apply to the byte rate and the refresh interval.
    values.AutoAnswer = config.AutoAnswer;
    values.FileTransferByteRateMax = config.FileTransferByteRateMax;
    values.KioskRefreshMS = config.KioskRefreshMS;
    values.CaptureCard = config.CaptureCard;
    values.AudioCaptureCard = config.AudioCaptureCard;
    values.ForceFullScreen = config.ForceFullScreen;
    values.FullScreenNumber = config.FullScreenNumber;
    values.DisableFileTransfer = config.DisableFileTransfer;
    values.DisableSimplifiedUI = config.DisableSimplifiedUI;
    values.SoundsDir = GetSoundsDir();
    values.StageSound = stageSound;
    // Has to run before the first PushScene below, which asks for its scene by name.
    RegisterClientSceneFactories(values, sceneRegistry);
  }
  // 24. The process's scene router (its constructor publishes it).
  MakeAs<IQ3XSceneRouting, TQ3XSceneRouting>(
      comMgr->GetAsyncMeetingAttendeeServiceFactory(),
      As<IQ3XAsyncTokenService>(
          Make<TQ3XAsyncTokenServiceFactoryImpl>(proxySettingsCache, retrieverFactory)->CreateAsyncService()),
      AContext);
  // 25.
  AContext->AddContextObject(cCtxBubbleGroupColors,
                             IInterfacePtr(MakeAs<IQ3XBubbleGroupColors, TQ3XBubbleGroupColors>()));
  {
    // 26.-27. The first scene: the connection host holding the server
    // selection; then the server's version is kept fresh.
    Ptr<IQ3XSceneModelList> model = CreateConnectionHostSceneModel(
        connectInfos, true, true, EQ3XBackButtonSettings{EQ3XBackButtonSetting::visible},
        "serverSelectionScene", IInterfacePtr(connectInfos));
    mainStageController->PushScene("connectionHostScene", IInterfacePtr(model), true);
    comMgr->StartVersionRefresh();
  }
  // 28. The tray icon, outside the headless mode.
  if (!ALaunchParameters->SilentMode())
    if (Ptr<IQ3XTrayIconController> tray = Query<IQ3XTrayIconController>(IInterfacePtr(mainStage)))
      tray->SetTrayIcon(CreateClientTrayIcon(
          AContext, MakeAs<IQ3XFormDisplayer, TQ3XFormDisplayer>(mainStage->GetNativeWindow()),
          Ptr<IQ3XMainFormManager>(mainFormManager), startHidden, OSWinTools()));
  // 29. Kiosk mode.
  if (config.ForceFullScreen) fullScreenManager->SetFullScreen(true);
}

// Ends the user interface; meant to follow CreateUIFramework. Objects are finalized while the
// context can still name them and are removed afterwards. With a null context just the
// process-wide parts are released: the signal handling, the main form, the visual notification,
// the modal stage manager and the framework itself.
void DestroyUIFramework(const Ptr<IQ3XApplicationContext>& AContext) {
  // The first step, so that a SIGTERM or SIGINT during the teardown is no longer passed to the
  // terminator.
  InstallTerminationSignals(nullptr);
  if (AContext) {
    // The device checks end first: the teardown's waits for threads run the
    // main loop's queued calls, and a check run there would ask the voice
    // engine's workers, which may themselves wait for the main thread.
    FinalizeIntf(AContext->GetContextObjectIntf(cCtxDeviceCadencer));
    FinalizeIntf(AContext->GetContextObjectIntf(cCtxPassiveRemoteRoom));
    // The toast stack leaves the bus and the meeting connector; the service
    // lets go of the notifications.
    if (auto* delayed = dynamic_cast<TQ3XDelayedUINotificationManager*>(
            AContext->GetContextObjectIntf(cCtxUINotificationManager).get()))
      FinalizeIntf(delayed->UINotificationManager());
    if (Ptr<IQ3XMeetingConnectionService> service =
            ContextObjectAs<IQ3XMeetingConnectionService>(AContext, cCtxMeetingConnectionService))
      service->SetUINotificationManager(nullptr);
    // These names go before the window factory is finalized, so code that runs during that step no
    // longer finds the controller, the terminator or the notifications in the context.
    for (const char* name : {cCtxUINotificationManager, cCtxMainStageController, cCtxApplicationTerminator})
      AContext->RemoveContextObject(name);
    // By now the toast stack has been finalized and has left the bus, so it ignores whatever the
    // communication manager reports while it ends.
    FinalizeIntf(AContext->GetContextObjectIntf(cCtxQMDSComMgr));
    AContext->RemoveContextObject(cCtxQMDSComMgr);
    for (const char* name : {cCtxBubbleGroupColors, cCtxModalityManager}) AContext->RemoveContextObject(name);
    // This saves the main window's position; the factory itself stays until
    // the launcher clears the context.
    FinalizeIntf(AContext->GetContextObjectIntf(cCtxWindowedStageFactory));
  }
  // The window goes with the factory: it is the main form no longer.
  if (Ptr<IQ3XWindowedStageFormAccessor> mainStage = MainStageAccessor())
    if (ui::App::mainForm() == mainStage->GetNativeWindow()) ui::App::setMainForm(nullptr);
  // Releases the process-wide reference. This must follow the comparison with the main form above,
  // which reads the same accessor.
  MainStageAccessor() = nullptr;
  SetVisualNotification(nullptr);
  // The modal stage manager holds the main stage through its factory: it
  // goes with the user interface, not at the program's exit.
  ReleaseModalStageManagerInstance();
  // The counterpart of UIFrameworkInitialize, which CreateUIFramework calls before it creates
  // anything; hence it comes last here.
  UIFrameworkShutdown();
}

// The accessor behind this is null until CreateUIFramework has made the window, and again once
// DestroyUIFramework has run.
Ptr<IQ3XStageView> MainStageView() { return Query<IQ3XStageView>(IInterfacePtr(MainStageAccessor())); }

}  // namespace q3x
