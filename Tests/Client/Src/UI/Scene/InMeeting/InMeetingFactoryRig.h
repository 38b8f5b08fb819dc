// The meeting scene's factory on a rig for its tests and its benchmark:
// site 1 of a loopback meeting (the meeting server fixture's registry, user
// list and keys, the site's media graph) with what the application shell
// publishes beside it, and a stage in a window on which "inMeetingScene" is
// pushed as the main scene pushes it. The side scenes of the meeting window
// and the kiosk mode's multi-screen control scene are recording stand-ins;
// the meeting information's web service only counts its calls.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingControllerDoubles.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingContentManagerImpl.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingFactory.h"
#include "Client/Src/UI/Scene/MultiScreenControl/Q3XMultiScreenControlController.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Common/Q3XApplicationContextAware.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFoundation.h"
#include "Communicator/impl/Q3XConnectedUserListImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XComMgrStub.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XRecordHelperContext.h"
#include "Support/Q3XRecordingMeetingServices.h"
#include "Support/Q3XTestThemeChanger.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncWebServiceManagerHelper.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::in_meeting_factory_test {

// -- the meeting information's web service: counts the calls it starts

// Operation lists keep their operations weakly: the service holds it.
class TInfosCall final : public TQ3XWeakInterfacedObject,
                         public IQ3XAsyncServiceOperation,
                         public IQ3XAsyncWebServiceManagerHelperGetter {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation, IQ3XAsyncWebServiceManagerHelperGetter)
  TInfosCall()
      : FHelper(MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TQ3XMeetingWebServiceFactoryImpl>(
                MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>(),
                MakeAs<IQ3XProxySettingsRetrieverFactory, test::TFixedProxyRetrieverFactory>()),
            CreateProxySettingsCache(), GetMainAsyncCallSender())) {}
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    ++Starts;
    Waiting = AObserver;
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  // The last call started gets AAnswer, on the caller's thread; false when
  // none waits.
  bool Answer(const IInterfacePtr& AAnswer) {
    const Ptr<IQ3XObserver> observer = std::move(Waiting);
    if (!observer) return false;
    observer->Update(AAnswer);
    return true;
  }
  void Unlink() override {}
  Ptr<IQ3XAsyncWebServiceManagerHelper> GetHelper() override { return FHelper; }
  std::atomic<int> Starts{0};
  Ptr<IQ3XObserver> Waiting;

 private:
  Ptr<IQ3XAsyncWebServiceManagerHelper> FHelper;
};

class TInfosService final : public TInterfacedObject, public IQ3XAsyncMeetingService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncMeetingService, IQ3XAsyncService)
  explicit TInfosService(Ptr<TInfosCall> ACall, std::vector<int64_t>& AAsked)
      : FCall(std::move(ACall)), FAsked(AAsked) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
#define Q3X_FACTORY_TEST_AF(Name, Call, Client, ClientMethod, Answer, Tag, Params, Args) \
  Ptr<IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) override { return Made(#Name, std::tuple Args); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  Q3X_ASYNC_MEETING_SERVICE(Q3X_FACTORY_TEST_AF)
#pragma GCC diagnostic pop
#undef Q3X_FACTORY_TEST_AF

 private:
  // The meeting's full infos: the call that counts; every other call none.
  template <class T>
  Ptr<IQ3XAsyncServiceOperation> Made(const std::string& AName, const T& AArgs) {
    if (AName != "GetMeetingFullInfos") return nullptr;
    if constexpr (std::is_same_v<T, std::tuple<int64_t>>) FAsked.push_back(std::get<0>(AArgs));
    return Ptr<IQ3XAsyncServiceOperation>(FCall);
  }
  Ptr<TInfosCall> FCall;
  std::vector<int64_t>& FAsked;
};

class TInfosServices final : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    return MakeAs<IQ3XAsyncService, TInfosService>(Call, Asked);
  }
  Ptr<TInfosCall> Call = Make<TInfosCall>();
  std::vector<int64_t> Asked;
};

// The attendee service of the server communication manager.
class TAttendeeServices final : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    return MakeAs<IQ3XAsyncService, test::in_meeting_controller::TAttendeeService>();
  }
};

class TFactoryComMgr final : public test::TComMgrStub {
 protected:
  Ptr<IQ3XAsyncServiceFactory> Factory(const std::string& AGetter) override {
    return AGetter == "GetAsyncMeetingAttendeeServiceFactory" ? FAttendees : nullptr;
  }

 private:
  Ptr<IQ3XAsyncServiceFactory> FAttendees = MakeAs<IQ3XAsyncServiceFactory, TAttendeeServices>();
};

// -- the meeting's communication groups: the test says what they are

class TGroups final : public TInterfacedObject, public IQ3XCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommunicationManager)
  void RegisterListener(const Ptr<IQ3XCommunicationListener>& A) override { L.push_back(A); }
  void UnregisterListener(const Ptr<IQ3XCommunicationListener>& A) override { std::erase(L, A); }
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  void EnterInComm(TQ3XSessionID, TQ3XSessionID) override {}
  void OutOfAllComm(TQ3XSessionID) override {}
  void NeedUpdate(const Ptr<IQ3XCommunicationListener>&) override {}
  // Every listener hears AKind with one group of AMembers (none: no group).
  void Tell(TQ3XMeetingKind AKind, const std::vector<TQ3XSessionID>& AMembers) {
    const auto groups = Make<TQ3XGroupList>();
    if (!AMembers.empty()) {
      const Ptr<IQ3XGroup> g = groups->CreateAndAddNewGroup();
      for (TQ3XSessionID s : AMembers) g->Add(s);
    }
    const auto listeners = L;
    for (const auto& l : listeners) l->CommunicationChanged(AKind, Ptr<IQ3XGroupList>(groups));
  }
  std::vector<Ptr<IQ3XCommunicationListener>> L;
};

// The meeting's network monitor: the bandwidth shares and the network
// quality's listeners, as the session's QoS manager offers both.
class TMeetingQoS final : public TInterfacedObject, public IQ3XBandwidthManager, public IQ3XQoSAwareList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBandwidthManager, IQ3XQoSAwareList)
  void Add(const Ptr<IQ3XBandwidthConsumer>&, TQ3XBandwidthDirection) override {}
  void Remove(const Ptr<IQ3XBandwidthConsumer>&) override {}
  uint32_t GetMaxBw(TQ3XBandwidthDirection) override { return 0; }
  void SetMaxBw(TQ3XBandwidthDirection, uint32_t) override {}
  void Add(const Ptr<IQ3XQoSAware>& A) override { Listeners.push_back(A); }
  void Remove(const Ptr<IQ3XQoSAware>& A) override { std::erase(Listeners, A); }
  void Clear() override { Listeners.clear(); }
  void NotifyAll(const TQ3XNetworkFlowAnalysis&, const TQ3XNetworkFlowAnalysis&, int32_t, int32_t) override {}
  std::vector<Ptr<IQ3XQoSAware>> Listeners;
};

class TGroupColors final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t) override { return "#808080"; }
};

class TLines final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool) override { Written.push_back(AValue); }
  void WriteError(const std::string&, bool) override {}
  std::vector<std::string> Written;
};

// -- the scenes the meeting scene pushes by name

// Makes placeholder scenes and keeps them weakly, so that a test sees
// whether any of them is still alive.
class TWatchedScenes final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TWatchedScenes(std::string AName)
      : FInner(MakeAs<IQ3XSceneFactory, TQ3XPlaceholderSceneFactory>(
            AName, "stand-in", std::vector<TQ3XSceneFactoryArgument>{})) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>& AStage) override {
    Ptr<IQ3XSceneController> scene = FInner->CreateScene(AModel, AStage);
    Made.push_back(WeakRef(scene));
    std::vector<std::string> keys;
    if (const auto model = Query<IQ3XSceneModelList>(AModel))
      for (const char* key :
           {"chatmanager", "chatFileManager", "InMeetingView", "InMeetingRightsChangeAware"})
        if (model->GetSceneModel(key)) keys.push_back(key);
    Models.push_back(keys);
    return scene;
  }
  int Alive() {
    int n = 0;
    for (const auto& w : Made) n += w->GetAs<IQ3XSceneController>() != nullptr;
    return n;
  }
  std::vector<Ptr<IQ3XWeakRef>> Made;
  // The meeting window's entries each model held, by key.
  std::vector<std::vector<std::string>> Models;

 private:
  Ptr<IQ3XSceneFactory> FInner;
};

// The multi-screen control scene: the look of a placeholder scene, and the
// monitor updates it is told.
class TMultiScreen final : public TQ3XFinalizableWeakInterfacedObject,
                           public IQ3XMultiScreenControlController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XMultiScreenControlController)
  explicit TMultiScreen(Ptr<IQ3XSceneController> ALook) : FLook(std::move(ALook)) {}
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FLook ? FLook->GetSceneView() : nullptr; }
  std::string GetSceneName() override { return cMultiScreenControlSceneName; }
  void MonitorsUpdate() override { ++Updates; }
  Ptr<IQ3XBrivelStageController> GetBrivelStageController() override { return nullptr; }
  Ptr<IQ3XBrivelStageViewList> GetMonitorViewList() override { return nullptr; }
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FinalizeAndNil(FLook);
  }
  int Updates = 0;

 private:
  Ptr<IQ3XSceneController> FLook;
};

class TMultiScreens final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>& AStage) override {
    const auto model = Query<IQ3XSceneModelList>(AModel);
    ElementID = Query<IQ3XString>(model->GetSceneModel("BrivelElementID"))->GetValue();
    // Weakly, as a scene of that stage must: the stage holds the scene.
    Stage = WeakRef(model->GetSceneModel("BrivelStageController"));
    Made = Make<TMultiScreen>(
        MakeAs<IQ3XSceneFactory, TQ3XPlaceholderSceneFactory>(cMultiScreenControlSceneName, "stand-in",
                                                              std::vector<TQ3XSceneFactoryArgument>{})
            ->CreateScene(nullptr, AStage));
    return Ptr<IQ3XSceneController>(Made);
  }
  Ptr<IQ3XBrivelStageController> VideoStage() {
    return Stage ? Stage->GetAs<IQ3XBrivelStageController>() : nullptr;
  }
  std::string ElementID;
  Ptr<IQ3XWeakRef> Stage;
  Ptr<TMultiScreen> Made;
};

// -- kiosk mode's screen: three monitors side by side

class TThreeMonitorsInRow final : public ui::DisplayProvider {
 public:
  std::vector<ui::MonitorInfo> monitors() override {
    std::vector<ui::MonitorInfo> m;
    for (int i = 0; i < 3; ++i) {
      ui::MonitorInfo info;
      info.bounds = {640.f * i, 0, 640, 540};
      info.workArea = {640.f * i, 0, 640, 540};
      info.primary = i == 0;
      m.push_back(info);
    }
    return m;
  }
  ui::PointF pointer() override { return {0, 0}; }
};

// The main window's state: its full screen is the application main form's.
class TMainWindow final : public TInterfacedObject, public IQ3XMainFormManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMainFormManager)
  void Minimize(bool) override {}
  void Fullscreen(bool AEnable) override {
    if (ui::App::mainForm()) ui::App::mainForm()->setFullScreen(AEnable);
  }
  bool FullScreenEnabled() override { return ui::App::mainForm() && ui::App::mainForm()->fullScreen(); }
  void Hide(bool) override {}
  void Reduce(TQ3XMainFormReduceState) override {}
  TQ3XMainFormReduceState GetReduceState() override { return TQ3XMainFormReduceState::rsNone; }
  void StayOnTop(bool) override {}
  void ToggleMinimize() override {}
  void ToggleHide() override {}
};

// Hands every scene to the factory the test made last (the registry keeps
// the first factory registered under a name).
class TLastFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>& AStage) override {
    return Current ? Current->CreateScene(AModel, AStage) : nullptr;
  }
  Ptr<IQ3XSceneFactory> Current;
};

struct TBuild {
  bool Silent = false;
  bool Guest = false;
  bool Kiosk = false;
  int32_t FullScreenNumber = 0;
};

// Site 1 of a loopback meeting with what the meeting session and the
// application shell publish beside it, a stage in a window (the application
// main form) and the scene registry the meeting scene's factory builds
// from. Start and Stop are called on the main thread, Stop once after a
// Start that succeeded.
class TInMeetingFactoryRig {
 public:
  // False when the view layer, the texts or the meeting could not be had
  // (the display is the caller's).
  bool Start() {
    if (!ui::test::StartApp() || !Texts.Loaded) return false;
    Site = std::make_unique<test::TMediaSite>(Sites.Server, 1);
    Site->Client->Nickname = "Alice";
    if (!Site->Join()) return false;
    Ctx = Site->Context;
    // The meeting server's user list, which is also the rights manager, and
    // a network monitor that is also the list of its listeners.
    Ctx->RemoveContextObject(cCtxConnectedUserList);
    Ctx->RemoveContextObject(cCtxQoSManager);
    Users = Make<TQ3XConnectedUserList>(1, Site->Client->framework->GetCommUserManager());
    Launch = new TQ3XClientLaunchParameters();
    const TQ3XParameterList args{"/LogMeetingActivity"};
    Launch->ParseParameters(&args);
    Infos->SetLogin("alice@example.org");
    Infos->SetQMDSAddress("https://127.0.0.1:9/meet/");
    Meeting->SetCurrentMeeting(true, 812);
    Meeting->SetConnectInfos(Infos);
    FullScreen->SetMainformManager(Ptr<IQ3XMainFormManager>(MainWindow));
    for (const auto& [name, object] : ShellObjects()) Ctx->AddContextObject(name, object);
    Ctx->AddContextObject(cCtxLaunchParameters, Launch);
    // The process's context holds the program's bus, as at start-up: the
    // stage's tile animations wait on it for the connection's end.
    if (const Ptr<IQ3XApplicationContextAware> aware =
            Query<IQ3XApplicationContextAware>(ApplicationContextInjecter()))
      if (const Ptr<IQ3XApplicationContext> process = aware->GetApplicationContext())
        FOwnProcessBus = process->AddContextObject(cCtxInternalAppBus, GetBus());
    Scenes->RegisterFactory(cInMeetingSceneName, Ptr<IQ3XSceneFactory>(Last));
    Scenes->RegisterFactory(cInMeetingChatSceneName, Ptr<IQ3XSceneFactory>(Chats));
    Scenes->RegisterFactory(cInMeetingReactionsSceneName, Ptr<IQ3XSceneFactory>(Reactions));
    Scenes->RegisterFactory(cMultiScreenControlSceneName, Ptr<IQ3XSceneFactory>(MultiScreens));
    Scenes->RegisterFactory("placeholderScene",
                            Ptr<IQ3XSceneFactory>(Make<TWatchedScenes>("placeholderScene")));
    for (const char* name : {"audioVideoServerScene", "audioVideoClientScene"})
      Scenes->RegisterFactory(name, Ptr<IQ3XSceneFactory>(Make<TWatchedScenes>(name)));
    Window = Ptr<TQ3XWindowedFmxStageViewer>(
        TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, "meeting"));
    Window->setBounds(40, 40, 1200, 700);
    FOldMainForm = ui::App::mainForm();
    ui::App::setMainForm(Window.get());
    const Ptr<IQ3XFmxStageView> view(Window);
    Stage = MakeAs<IQ3XStageController, TQ3XStageController>(
        Ptr<IQ3XStageView>(view), MakeAs<IQ3XSceneStack, TQ3XSceneStack>(),
        Ptr<IQ3XGenericSceneFactory>(Scenes),
        MakeAs<IQ3XSceneTransitioner, TQ3XSimpleSceneTransitioner>(
            MakeAs<IQ3XSceneTransitionAnimator, TQ3XFmxSceneNoneTransitionAnimator>(view),
            MakeAs<IQ3XSceneToShowQueue, TQ3XSceneToShowQueue>(
                MakeAs<IQ3XSceneToShowFactory, TQ3XSceneToShowFactory>())),
        false);
    Started = true;
    return ui::test::ShowAndFocus(*Window);
  }
  void Stop() {
    if (!Started) return;
    Started = false;
    Stage->FlushAllScenes();
    FinalizeIntf(Stage);
    Stage = nullptr;
    Factory = nullptr;
    Last->Current = nullptr;
    InfosServices->Call->Waiting = nullptr;
    FinalizeIntf(Window);
    Window = nullptr;
    ui::App::setMainForm(FOldMainForm);
    ui::Screen::setProvider(nullptr);
    FullScreen->SetMainformManager(nullptr);
    for (const auto& [name, object] : ShellObjects()) Ctx->RemoveContextObject(name);
    if (FOwnProcessBus)
      if (const Ptr<IQ3XApplicationContextAware> aware =
              Query<IQ3XApplicationContextAware>(ApplicationContextInjecter()))
        if (const Ptr<IQ3XApplicationContext> process = aware->GetApplicationContext())
          process->RemoveContextObject(cCtxInternalAppBus);
    FOwnProcessBus = false;
    Ctx->RemoveContextObject(cCtxLaunchParameters);
    delete Launch;
    Launch = nullptr;
    Users->UnregisterAllChangeListeners();
    Users = nullptr;
    Site->Leave();
    test::TMediaSites::PumpUntil([] { return false; }, 50);
  }

  bool FOwnProcessBus = false;

  // What the meeting session and the application shell publish.
  std::vector<std::pair<std::string, IInterfacePtr>> ShellObjects() {
    return {
        {cCtxCommFrameWork, IInterfacePtr(Ptr<IQ3XCommFramework>(Site->Client->framework))},
        {cCtxCommunicationManager, IInterfacePtr(Ptr<IQ3XCommunicationManager>(Groups))},
        {cCtxConnectedUserList, IInterfacePtr(Ptr<IQ3XConnectedUserList>(Users))},
        {cCtxQoSManager, IInterfacePtr(Ptr<IQ3XBandwidthManager>(QoS))},
        {cCtxBubbleGroupColors, IInterfacePtr(Ptr<IQ3XBubbleGroupColors>(Colors))},
        {cCtxOSTools, IInterfacePtr(Ptr<IQ3XOSTools>(OSTools))},
        {cCtxGatewayRemoteProxies, IInterfacePtr(Ptr<IQ3XGatewayRemoteProxies>(Proxies))},
        {cCtxOutputWriter, IInterfacePtr(Ptr<IQ3XOutputWriter>(Output))},
        {cCtxMeetingConnectionService, IInterfacePtr(Ptr<IQ3XMeetingConnectionService>(Meeting))},
        {cCtxConnectInfos, IInterfacePtr(Infos)},
        {cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(Features))},
        {cCtxProxySettingsCache, IInterfacePtr(ProxyCache)},
        {cCtxProxySettingsRetrieverFactory,
         IInterfacePtr(Ptr<IQ3XProxySettingsRetrieverFactory>(Retrievers))},
        {cCtxQMDSComMgr, IInterfacePtr(Ptr<IQ3XQMDSComMgr>(ComMgr))},
        {cCtxCPUManager, IInterfacePtr(Ptr<IQ3XCPUManager>(CPU))},
        {cCtxThemeChanger, IInterfacePtr(Ptr<IQ3XThemeChanger>(Themes))},
        {cCtxFullScreenManager, IInterfacePtr(Ptr<IQ3XFullScreenManager>(FullScreen))},
    };
  }

  // The factory as the registry builds it, pushed under its name from now on.
  void MakeFactory(const TBuild& ABuild) {
    Infos->SetIsAnonymous(ABuild.Guest);
    Factory = Make<TQ3XInMeetingFactory>(Ctx, Ptr<IQ3XGenericSceneFactory>(Scenes),
                                         Ptr<IQ3XMainFormManager>(MainWindow), Ptr<IQ3XMainMenuManager>(Menu),
                                         Ptr<IQ3XAsyncServiceFactory>(InfosServices), ABuild.Silent, false,
                                         ABuild.Kiosk, ABuild.FullScreenNumber, 819200, false);
    Last->Current = Ptr<IQ3XSceneFactory>(Factory);
  }
  Ptr<IQ3XInMeetingContentManager> ContentManager() {
    return Query<IQ3XInMeetingContentManager>(Ctx->GetContextObjectIntf(cInMeetingContentManagerName));
  }
  // Pushes the meeting scene and waits until its content is set up; nil
  // when it was not.
  Ptr<IQ3XInMeetingController> Join() {
    const Ptr<IQ3XSceneController> scene =
        Stage->PushScene(cInMeetingSceneName, IInterfacePtr(Connector), true);
    if (!scene ||
        !test::TMediaSites::PumpUntil([&] { return ContentManager() && ContentManager()->IsInit(); }))
      return nullptr;
    return Query<IQ3XInMeetingController>(scene);
  }
  // Waits until the meeting server has heard every registration site 1 sent
  // so far: one more, sent after them on the same connection, arrives.
  bool SettleRegistrations() {
    const int before = Published("FactoryTestMarker");
    const TQ3XCommAddress a = Site->Client->framework->GetCommAddressGenerator()->GetUniqueAddress();
    Site->Client->framework->GetCommServiceRegistry()->RegisterService(
        a, RawByteString("FactoryTestMarker"), MakeAs<IQ3XProperties, TQ3XProperties>());
    return test::TMediaSites::PumpUntil([&] { return Published("FactoryTestMarker") > before; });
  }
  // How many services of AKind site 1 has published in the meeting.
  int Published(const std::string& AKind) {
    int n = 0;
    for (const std::string& c : Sites.Server->Calls())
      n += c.starts_with("1 0.118 RegisterService(") && c.find("\"" + AKind + "\"") != std::string::npos;
    return n;
  }

  test::TEnglishTextsAndToasts Texts;
  test::TMediaSites Sites;
  std::unique_ptr<test::TMediaSite> Site;
  Ptr<IQ3XApplicationContext> Ctx;
  Ptr<TQ3XConnectedUserList> Users;
  TQ3XClientLaunchParameters* Launch = nullptr;
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<TQ3XMeetingConnectionServicePlaceholder> Meeting = Make<TQ3XMeetingConnectionServicePlaceholder>();
  Ptr<TQ3XUserFeaturesManager> Features = Make<TQ3XUserFeaturesManager>(false);
  Ptr<TGroups> Groups = Make<TGroups>();
  Ptr<TGroupColors> Colors = Make<TGroupColors>();
  Ptr<TMeetingQoS> QoS = Make<TMeetingQoS>();
  Ptr<test::TFakeOSTools> OSTools = Make<test::TFakeOSTools>();
  Ptr<TQ3XGatewayRemoteProxies> Proxies = Make<TQ3XGatewayRemoteProxies>();
  Ptr<TLines> Output = Make<TLines>();
  Ptr<IQ3XProxySettingsCache> ProxyCache = CreateProxySettingsCache();
  Ptr<test::TFixedProxyRetrieverFactory> Retrievers = Make<test::TFixedProxyRetrieverFactory>();
  Ptr<TFactoryComMgr> ComMgr = Make<TFactoryComMgr>();
  Ptr<test::in_meeting_controller::TCPU> CPU = Make<test::in_meeting_controller::TCPU>();
  Ptr<test::TTestThemeChanger> Themes = Make<test::TTestThemeChanger>();
  Ptr<TMainWindow> MainWindow = Make<TMainWindow>();
  // The full-screen manager's listeners: the meeting's detachable views.
  Ptr<IQ3XInterfaceList> FullScreenListeners = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  Ptr<TQ3XFullScreenManager> FullScreen = Make<TQ3XFullScreenManager>(FullScreenListeners);
  Ptr<test::in_meeting_controller::TMenu> Menu = Make<test::in_meeting_controller::TMenu>();
  Ptr<TInfosServices> InfosServices = Make<TInfosServices>();
  test::in_meeting_controller::TJournal Journal;
  Ptr<test::in_meeting_controller::TConnector> Connector =
      Make<test::in_meeting_controller::TConnector>(Journal);
  Ptr<TQ3XGenericSceneFactory> Scenes = Make<TQ3XGenericSceneFactory>();
  Ptr<TLastFactory> Last = Make<TLastFactory>();
  Ptr<TWatchedScenes> Chats = Make<TWatchedScenes>(cInMeetingChatSceneName);
  Ptr<TWatchedScenes> Reactions = Make<TWatchedScenes>(cInMeetingReactionsSceneName);
  Ptr<TMultiScreens> MultiScreens = Make<TMultiScreens>();
  Ptr<TQ3XWindowedFmxStageViewer> Window;
  ui::Form* FOldMainForm = nullptr;
  Ptr<IQ3XStageController> Stage;
  Ptr<TQ3XInMeetingFactory> Factory;
  bool Started = false;
};

}  // namespace q3x::in_meeting_factory_test
