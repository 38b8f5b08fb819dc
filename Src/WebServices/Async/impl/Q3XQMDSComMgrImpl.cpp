/*
 * Keeps a signed-in user's lists fresh, by polling web services or on request of the push channel.
 * The constructor ties the fixed operations to their cadencers; StartUserEventsRefresh gives them
 * the connect infos, starts the cadencers and then the channel. The channel calls back to slow
 * down or restore the polling and to refresh single lists. FLockRestart orders sign-in, sign-out
 * and status changes, while the conversation and workspace members operations, made on demand,
 * have locks of their own. Finalize undoes the references that hold the manager.
 */
#include "WebServices/Async/impl/Q3XQMDSComMgrImpl.h"

#include <random>

#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "WebServices/Async/Q3XAsyncActivitiesService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncEventRESTService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Async/Q3XAsyncVersionService.h"
#include "WebServices/Async/Q3XAsyncWorkspaceRESTService.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServicePeriodicOperationImpl.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XVersionWebService.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTEvents.h"

namespace q3x {

namespace {

// Intervals are in milliseconds, so the version is asked for about every ten minutes.
constexpr int32_t cVersionInterval = 600000;
constexpr int32_t cOnlineStatusInterval = 60000;
// The push channel passes the same 22700 when it falls back to polling; a change here does not
// reach that call.
constexpr int32_t cPollingInterval = 22700;
constexpr int32_t cConversationInterval = 5000;
constexpr int32_t cWorkspaceMembersInterval = 5000;
// An exclusive bound: Random(2000) gives 0 to 1999, so polling at 22700 runs every 22700 to 24699
// ms.
constexpr int32_t cIntervalRandomPart = 2000;
constexpr int32_t cWorkspaceMembersRandomPart = 1000;
// Together with the random part this gives a restart check period from 60000 to 179999 ms, that is
// one to just under three minutes.
constexpr int32_t cRestartCheckBase = 60000;
constexpr int32_t cRestartCheckRandomPart = 120000;
constexpr int32_t cConversationMessages = 200;

}  // namespace

// Gives numbers from 0 to ABound - 1; a bound of 1 or less gives 0, which also keeps an upper
// limit below the lower one away from the distribution. The engine is shared by the copies of the
// returned function, so they continue one sequence. The function does not lock: the manager's
// Random does that.
TQ3XComMgrRandom SeededComMgrRandom(uint32_t ASeed) {
  auto engine = std::make_shared<std::mt19937>(ASeed);
  return [engine](int32_t ABound) {
    if (ABound <= 1) return int32_t{0};
    return std::uniform_int_distribution<int32_t>(0, ABound - 1)(*engine);
  };
}

// The order matters: the random source comes before the first draw, the cadencers before
// CreateAsyncServices, which ties operations to them, and the factories before the user service,
// which one of them creates.
TQ3XQMDSComMgrImpl::TQ3XQMDSComMgrImpl(Ptr<IQ3XApplicationContext> AAppContext,
                                       Ptr<IQ3XAsyncServiceOperationList> APendingOperations,
                                       Ptr<IQ3XBus> ABus, Ptr<IQ3XOSTools> AOsTools,
                                       TQ3XQMDSComMgrSettings ASettings)
    : FAppContext(std::move(AAppContext)),
      FSettings(std::move(ASettings)),
      FOSTools(std::move(AOsTools)),
      FBus(std::move(ABus)) {
  Q3X_ASSERT(FAppContext, "ctx");
  Q3X_ASSERT(FBus);
  Q3X_ASSERT(FOSTools);
  FRandom = FSettings.Random ? FSettings.Random : SeededComMgrRandom(std::random_device{}());
  // The six cadencers; the mutexes and flags are members.
  FVersionRefreshCadencer = CreateCadencer("version");
  FUserEventsRefreshCadencer = CreateCadencer("user events");
  FWorkspacesRefreshCadencer = CreateCadencer("workspaces");
  FConversationRefreshCadencer = CreateCadencer("conversation");
  FWorkspaceMembersRefreshCadencer = CreateCadencer("workspace members");
  FOnlineStatusRefreshCadencer = CreateCadencer("online status");
  // A failed check below leaves no destructor to run: what was made so far
  // and holds itself (periodic operations on their cadencers, the channel
  // and its timers) is let go before the failure goes on.
  try {
    // The push channel with its restart check, whose period is drawn once.
    TQ3XPushChannelSettings push;
    // A draw of 45000, for example, makes the channel check every 105000 ms.
    push.RestartCheckPeriodMs = cRestartCheckBase + Random(cRestartCheckRandomPart);
    push.Bus = FBus;
    FPushChannel = CreatePushChannel(
        Ptr<IQ3XPushChannelHost>(this),
        ContextObjectAs<IQ3XProxySettingsRetrieverFactory>(FAppContext, cCtxProxySettingsRetrieverFactory),
        push);
    CreateAsyncServices();
    // One service instance is kept for the status updates, so that StartUserEventsRefresh can set
    // the user's connect infos on it once.
    FUserService = Query<IQ3XAsyncUserServiceEx>(FAsyncUserServiceFactory->CreateAsyncService());
    Q3X_ASSERT(FUserService, "us");
    FPendingOperations = std::move(APendingOperations);
    Q3X_ASSERT(FPendingOperations, "po");
  } catch (...) {
    ReleaseOperationsAndChannel();
    throw;
  }
}

TQ3XQMDSComMgrImpl::~TQ3XQMDSComMgrImpl() {
  // The push channel and its timers went with Finalize, which an owner
  // calls first; without it the channel holds the manager and this never
  // runs.
  StopVersionRefresh();
  ReleaseOperationsAndChannel();
}

// Ends the channel before the operations, because its events refresh them. The exchange empties
// the member first, so nothing reached from Finalize finds the channel through it.
void TQ3XQMDSComMgrImpl::ReleaseOperationsAndChannel() {
  if (Ptr<IQ3XPushChannel> channel = std::exchange(FPushChannel, nullptr)) channel->Finalize();
  // The loop goes over addresses, not copies, so that the members themselves become nil.
  for (Ptr<IQ3XAsyncServicePeriodicOperation>* op :
       {&FPeriodicOp_GetMyMeetingsToAttend, &FPeriodicOp_GetMyLastMessages, &FPeriodicOp_GetMyContactList,
        &FPeriodicOp_GetMyPendingReceivedContact, &FPeriodicOp_GetVersion, &FPeriodicOp_GetMyUnreadActivities,
        &FPeriodicOp_GetMyWorkspaces, &FPeriodicOp_GetMyWorkspacesInformations, &FPeriodicOp_GetMyEvents,
        &FPeriodicOp_GetMyLastMessagesByConversation, &FPeriodicOp_GetMyWorkspaceMembers})
    FinalizeAndNil(*op);
}

// The random engine has state and no lock of its own, hence the mutex around each draw.
int32_t TQ3XQMDSComMgrImpl::Random(int32_t ABound) {
  std::lock_guard g(FLockRandom);
  return FRandom(ABound);
}

// The settings may supply the cadencers by name; otherwise the standard class is used. Whatever
// comes back must also be an IQ3XMulticastCadencer, since Periodic and the online status listener
// need that side of it, so it is checked here and not at first use.
Ptr<IQ3XMulticastCadencerController> TQ3XQMDSComMgrImpl::CreateCadencer(std::string_view AName) {
  Ptr<IQ3XMulticastCadencerController> cadencer =
      FSettings.CreateCadencer ? FSettings.CreateCadencer(AName)
                               : MakeAs<IQ3XMulticastCadencerController, TQ3XMulticastRestartCadencer>();
  Q3X_ASSERT(Supports<IQ3XMulticastCadencer>(cadencer), "c");
  return cadencer;
}

// Ties the operation to the cadencer given. Operations that share a cadencer are started and
// stopped together.
Ptr<IQ3XAsyncServicePeriodicOperation> TQ3XQMDSComMgrImpl::Periodic(
    const Ptr<IQ3XMulticastCadencerController>& ACadencer, const Ptr<IQ3XAsyncServiceOperation>& AOperation) {
  return Make<TQ3XAsyncServicePeriodicOperationFactory>(As<IQ3XMulticastCadencer>(ACadencer))
      ->CreatePeriodicOperation(AOperation);
}

// Creates the factories, then one service for each kind of list and the periodic operations over
// it. Meetings, messages, contacts, pending contacts and activities share the user events
// cadencer; workspaces, their informations and events share the workspaces cadencer. The
// conversation and workspace members operations need an id and are made later. No connect infos
// are set here: StartUserEventsRefresh does that.
void TQ3XQMDSComMgrImpl::CreateAsyncServices() {
  const Ptr<IQ3XProxySettingsCache> cache =
      ContextObjectAs<IQ3XProxySettingsCache>(FAppContext, cCtxProxySettingsCache);
  Q3X_ASSERT(cache, "psc");
  const Ptr<IQ3XProxySettingsRetrieverFactory> retrievers =
      ContextObjectAs<IQ3XProxySettingsRetrieverFactory>(FAppContext, cCtxProxySettingsRetrieverFactory);
#define Q3X_QMDS_CREATE_FACTORY(Name, Class) \
  F##Name = MakeAs<IQ3XAsyncServiceFactory, Class>(cache, retrievers);
  Q3X_QMDS_FACTORY_CLASSES(Q3X_QMDS_CREATE_FACTORY)
#undef Q3X_QMDS_CREATE_FACTORY
  FAsyncEventRESTServiceFactory =
      MakeAs<IQ3XAsyncServiceFactory, TQ3XAsyncEventRESTServiceFactoryImpl>(cache, retrievers);

  const auto version = As<IQ3XAsyncVersionService>(FAsyncVersionServiceFactory->CreateAsyncService());
  FPeriodicOp_GetVersion =
      Periodic(FVersionRefreshCadencer, version->GetVersionInfosForPlatform(GetClientPlatform()));
  const auto meeting = As<IQ3XAsyncMeetingService>(FAsyncMeetingServiceFactory->CreateAsyncService());
  FPeriodicOp_GetMyMeetingsToAttend = Periodic(FUserEventsRefreshCadencer, meeting->GetMyMeetingsToAttend());
  const auto message = As<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory->CreateAsyncService());
  FPeriodicOp_GetMyLastMessages =
      Periodic(FUserEventsRefreshCadencer, message->GetLastMessageForAllConversations());
  const auto contact = As<IQ3XAsyncContactService>(FAsyncContactServiceFactory->CreateAsyncService());
  FPeriodicOp_GetMyContactList = Periodic(FUserEventsRefreshCadencer, contact->GetMyContactList());
  FPeriodicOp_GetMyPendingReceivedContact =
      Periodic(FUserEventsRefreshCadencer, contact->GetMyPendingReceivedContact());
  const auto activities =
      As<IQ3XAsyncActivitiesService>(FAsyncActivitiesServiceFactory->CreateAsyncService());
  FPeriodicOp_GetMyUnreadActivities = Periodic(FUserEventsRefreshCadencer, activities->GetActivitiesInfo());
  const auto workspace =
      As<IQ3XAsyncWorkspaceRESTService>(FAsyncWorkspaceServiceFactory->CreateAsyncService());
  FPeriodicOp_GetMyWorkspaces = Periodic(FWorkspacesRefreshCadencer, workspace->GetWorkspaces());
  FPeriodicOp_GetMyWorkspacesInformations =
      Periodic(FWorkspacesRefreshCadencer, workspace->GetWorkspacesInformations());
  const auto events = As<IQ3XAsyncEventRESTService>(FAsyncEventRESTServiceFactory->CreateAsyncService());
  FPeriodicOp_GetMyEvents = Periodic(FWorkspacesRefreshCadencer, events->GetEvents());
  // The manager observes this list itself and receives it in Update. Finalize removes the observer
  // again.
  FPeriodicOp_GetMyEvents->AddObserver(Ptr<IQ3XObserver>(this), false);
}

// Returns the reference under a short lock of its own. The push channel gets here through
// GetConnectInfos without needing FLockRestart.
Ptr<IQ3XBaseConnectInfos> TQ3XQMDSComMgrImpl::ConnectInfos() {
  std::lock_guard g(FLockConnectInfos);
  return FBaseConnectInfos;
}

// Login, password and server address must all be there; one empty value is enough to refuse the
// on-demand refreshes.
bool TQ3XQMDSComMgrImpl::HasCredentials() {
  const Ptr<IQ3XBaseConnectInfos> infos = ConnectInfos();
  return infos && !infos->GetLogin().empty() && infos->GetPassword().GetLength() > 0 &&
         !infos->GetQMDSAddress().empty();
}

void TQ3XQMDSComMgrImpl::StartVersionRefresh() {
  if (FFinalized) return;
  LogHook()->LogDebug(this, "StartVersionRefresh: FVersionRefreshCadencer.Start");
  // Does not depend on a sign-in, unlike the other cadencers. The period lies between 600000 and
  // 601999 ms.
  FVersionRefreshCadencer->Start(cVersionInterval + Random(cIntervalRandomPart));
}

void TQ3XQMDSComMgrImpl::StopVersionRefresh() {
  LogHook()->LogDebug(this, "StopVersionRefresh: FVersionRefreshCadencer.AskToTerminate");
  FVersionRefreshCadencer->AskToTerminate();
}

// Signs the user in. The connect infos reach the user service and the operations before any
// cadencer starts, so that no first call runs with the previous user's. The push channel starts
// last, with polling already active, so the lists are served even if the connection never comes
// up.
void TQ3XQMDSComMgrImpl::StartUserEventsRefresh(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) {
  if (FFinalized) return;
  std::lock_guard g(FLockRestart);
  {
    std::lock_guard c(FLockConnectInfos);
    FBaseConnectInfos = ABaseConnectInfos;
  }
  FQMDSURL = ABaseConnectInfos ? ABaseConnectInfos->GetQMDSAddress() : std::string();
  // Opens the way for the channel's requests to restart cadencers, which are ignored while nobody
  // is signed in.
  FSignedIn = true;
  // Every call of the user reads these connect infos from now on.
  FUserService->SetUp(ABaseConnectInfos);
  for (const Ptr<IQ3XAsyncServicePeriodicOperation>& op :
       {FPeriodicOp_GetVersion, FPeriodicOp_GetMyMeetingsToAttend, FPeriodicOp_GetMyLastMessages,
        FPeriodicOp_GetMyContactList, FPeriodicOp_GetMyPendingReceivedContact,
        FPeriodicOp_GetMyUnreadActivities, FPeriodicOp_GetMyWorkspaces,
        FPeriodicOp_GetMyWorkspacesInformations, FPeriodicOp_GetMyEvents})
    op->SetUp(ABaseConnectInfos);
  const Ptr<IQ3XUserFeaturesManager> features =
      ContextObjectAs<IQ3XUserFeaturesManager>(FAppContext, cCtxFeaturesManager);
  // Only the exact text "true" enables workspaces; a missing features manager or another value
  // leaves them off.
  FWorkspaceEnabled = features && features->GetFeatureOption("WorkspacesEnabled") == "true";
  // Takes FLockRestart again while it is held here, so that mutex has to be recursive. The new
  // connection does not exist yet, so unless an earlier one is still authenticated the status goes
  // over the web service.
  SetOnlineStatus(UserOnlineStatusType::ONLINE);
  // The listener is added together with the start, so a second sign-in without a sign-out does not
  // add it to a running cadencer.
  if (!FOnlineStatusRefreshCadencer->IsActive()) {
    As<IQ3XMulticastCadencer>(FOnlineStatusRefreshCadencer)->AddListener(Ptr<IQ3XCadencerEvent>(this));
    LogHook()->LogDebug(this, "StartUserEventsRefresh: FOnlineStatusRefreshCadencer.Start");
    FOnlineStatusRefreshCadencer->Start(cOnlineStatusInterval);
  }
  EnableUserEventsPeriodicWebservices(cPollingInterval);
  FOSTools->RegisterSysEvents(Ptr<IQ3XObserver>(this));
  // The channel clears its authenticated and stopping flags and connects
  // to the address's host and port (443 when it names none).
  LogHook()->LogInfo(this, "QMDSComMgr: try connect websocket on " + FQMDSURL);
  if (FPushChannel) FPushChannel->Start(FQMDSURL);
}

void TQ3XQMDSComMgrImpl::StopUserEventsRefresh() {
  LogHook()->LogDebug(this, "QMDSComMgr: StopUserEventsRefresh");
  if (FFinalized) return;
  std::lock_guard g(FLockRestart);
  FOSTools->UnRegisterSysEvents(Ptr<IQ3XObserver>(this));
  FQMDSURL.clear();
  // Must be false before the channel stops: the loss that the channel reports would otherwise
  // restart the polling.
  FSignedIn = false;
  // An authenticated channel writes the status itself, then
  // "DISCONNECT", and closes; otherwise the status goes over the web
  // service.
  if (FPushChannel && FPushChannel->IsAuthenticated()) {
    // Only remembered here, because the channel's Stop sends OFFLINE itself; going through
    // SetOnlineStatus would send it twice.
    FOnlineStatus = UserOnlineStatusType::OFFLINE;
    LogHook()->LogDebug(this, "[WEBSOCKET] Set online status to OFFLINE");
  } else {
    SetOnlineStatus(UserOnlineStatusType::OFFLINE);
  }
  if (FPushChannel) FPushChannel->Stop();
  LogHook()->LogDebug(this, "StopUserEventsRefresh: DisableUserEventsPeriodicWebservices");
  // Needed even after a stop of the channel, since polling also runs, slowly, in push mode.
  DisableUserEventsPeriodicWebservices();
  if (FOnlineStatusRefreshCadencer->IsActive()) {
    LogHook()->LogDebug(this, "StopUserEventsRefresh: FOnlineStatusRefreshCadencer.AskToTerminate");
    FOnlineStatusRefreshCadencer->AskToTerminate();
  }
  FPendingOperations->Unlink();
}

// Remembers the status first, so that CadencerEvent repeats the latest one, then sends it by a
// single route: the channel when it is authenticated, else the web service. Without a login
// nothing is sent, but the status is kept.
void TQ3XQMDSComMgrImpl::SetOnlineStatus(UserOnlineStatusType AStatus) {
  if (FFinalized) return;
  std::lock_guard g(FLockRestart);
  FOnlineStatus = AStatus;
  const std::string name(soap::EnumText(AStatus));
  if (FPushChannel && FPushChannel->IsAuthenticated()) {
    LogHook()->LogDebug(this, "[WEBSOCKET] Set online status to " + name);
    FPushChannel->SendOnlineStatus(AStatus);
    return;
  }
  const Ptr<IQ3XBaseConnectInfos> infos = ConnectInfos();
  if (infos && !infos->GetLogin().empty()) {
    LogHook()->LogDebug(this, "[WS] Set online status to " + name);
    // The manager is the observer of this operation: an error object comes back to Update, which
    // logs it.
    FPendingOperations->Start(FUserService->UpdateMyOnlineStatus(AStatus), Ptr<IQ3XObserver>(this));
  }
}

// Replaces the conversation being refreshed and returns its new operation, or nil after Finalize
// or without complete credentials. A new service is created for each conversation, so it needs its
// own SetUp with the current connect infos.
Ptr<IQ3XAsyncServicePeriodicOperation> TQ3XQMDSComMgrImpl::StartConversationRefresh(int64_t AConversationId) {
  if (FFinalized) return nullptr;
  std::lock_guard g(FLockConversation);
  if (!HasCredentials()) {
    LogHook()->LogWarning(this,
                          "StartUserEventsRefresh should have been called before StartConversationRefresh");
    return nullptr;
  }
  // Stopping sends -1 on the bus before the new id goes out: a change from conversation 12 to 34
  // is seen as -1, then 34. The nested call takes FLockConversation a second time.
  if (FPeriodicOp_GetMyLastMessagesByConversation) StopConversationRefresh();
  FBus->Send(cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH, Make<TQ3XInt64>(AConversationId));
  const auto message = As<IQ3XAsyncMessageService>(FAsyncMessageServiceFactory->CreateAsyncService());
  message->SetUp(ConnectInfos());
  FPeriodicOp_GetMyLastMessagesByConversation =
      Periodic(FConversationRefreshCadencer,
               message->GetLastMessagesByConversation(AConversationId, cConversationMessages));
  // With push active the operation is refreshed by UPDATE_MESSAGES and needs no cadencer.
  // IsAuthenticated reads an atomic and takes no lock; that matters, since the channel calls
  // EnableConversationPeriodicWebservices under its own lock, and locking in the opposite order
  // here could deadlock.
  if (!(FPushChannel && FPushChannel->IsAuthenticated())) EnableConversationPeriodicWebservices();
  return FPeriodicOp_GetMyLastMessagesByConversation;
}

void TQ3XQMDSComMgrImpl::DropConversationOperation() {
  FinalizeAndNil(FPeriodicOp_GetMyLastMessagesByConversation);
}

void TQ3XQMDSComMgrImpl::StopConversationRefresh() {
  if (FFinalized) return;
  std::lock_guard g(FLockConversation);
  // The announcement goes out whatever happens before it; it is sent
  // outside any destructor, since a receiver may raise.
  const auto announce = [this] {
    // The id -1 tells receivers that no conversation is being refreshed.
    FBus->Send(cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH, Make<TQ3XInt64>(-1));
  };
  try {
    // Ends the operation before its cadencer; both happen under FLockConversation, so a refresh
    // from the channel sees either the whole operation or nil.
    DropConversationOperation();
    DisableConversationPeriodicWebservices();
  } catch (...) {
    announce();
    throw;
  }
  announce();
}

// Works like StartConversationRefresh for one workspace's members, but under FLockWorkspace and
// without a bus message. When push is not active the members are polled every 5000 to 5999 ms.
Ptr<IQ3XAsyncServicePeriodicOperation> TQ3XQMDSComMgrImpl::StartWorkspaceMembersRefresh(
    const std::string& aWorkspaceID) {
  if (FFinalized) return nullptr;
  std::lock_guard g(FLockWorkspace);
  if (!HasCredentials()) {
    LogHook()->LogWarning(
        this, "StartUserEventsRefresh should have been called before StartWorkspaceMembersRefresh");
    return nullptr;
  }
  if (FPeriodicOp_GetMyWorkspaceMembers) StopWorkspaceMembersRefresh();
  const auto workspace =
      As<IQ3XAsyncWorkspaceRESTService>(FAsyncWorkspaceServiceFactory->CreateAsyncService());
  workspace->SetUp(ConnectInfos());
  FPeriodicOp_GetMyWorkspaceMembers =
      Periodic(FWorkspaceMembersRefreshCadencer, workspace->GetWorkspaceMembers(aWorkspaceID));
  if (!(FPushChannel && FPushChannel->IsAuthenticated())) {
    LogHook()->LogDebug(this, "StartWorkspaceMembersRefresh: EnablePeriodicWebservices");
    EnablePeriodicWebservices(FWorkspaceMembersRefreshCadencer, FPeriodicOp_GetMyWorkspaceMembers,
                              cWorkspaceMembersInterval + Random(cWorkspaceMembersRandomPart));
  }
  return FPeriodicOp_GetMyWorkspaceMembers;
}

void TQ3XQMDSComMgrImpl::DropWorkspaceMembersOperation() {
  FinalizeAndNil(FPeriodicOp_GetMyWorkspaceMembers);
}

void TQ3XQMDSComMgrImpl::StopWorkspaceMembersRefresh() {
  if (FFinalized) return;
  std::lock_guard g(FLockWorkspace);
  DropWorkspaceMembersOperation();
  LogHook()->LogDebug(this, "StopWorkspaceMembersRefresh: DisablePeriodicWebservices");
  DisablePeriodicWebservices(FWorkspaceMembersRefreshCadencer);
}

bool TQ3XQMDSComMgrImpl::IsWebSocketEnable() {
  // Finalize empties FPushChannel under this lock, so the pointer cannot vanish between the test
  // and the call.
  std::lock_guard g(FLockRestart);
  return FPushChannel && FPushChannel->IsAuthenticated();
}

// Starts only what is not running: an active cadencer keeps its old interval, which is why a
// change of interval goes through RestartUserEventsPeriodicWebservices. Each cadencer gets a
// random draw of its own, so their periods usually differ by up to two seconds.
void TQ3XQMDSComMgrImpl::EnableUserEventsPeriodicWebservices(int32_t AInterval) {
  if (FFinalized) return;
  if (!FUserEventsRefreshCadencer->IsActive()) {
    LogHook()->LogInfo(this, "EnableUserEventsPeriodicWebservices: periodic webservices started");
    LogHook()->LogDebug(this, "EnableUserEventsPeriodicWebservices: FUserEventsRefreshCadencer.Start");
    FUserEventsRefreshCadencer->Start(AInterval + Random(cIntervalRandomPart));
  }
  if (FWorkspaceEnabled && !FWorkspacesRefreshCadencer->IsActive())
    FWorkspacesRefreshCadencer->Start(AInterval + Random(cIntervalRandomPart));
}

void TQ3XQMDSComMgrImpl::DisableUserEventsPeriodicWebservices() {
  if (FFinalized) return;
  if (FUserEventsRefreshCadencer->IsActive()) {
    LogHook()->LogInfo(this, "DisableUserEventsPeriodicWebservices: periodic webservices stopped");
    LogHook()->LogDebug(this,
                        "DisableUserEventsPeriodicWebservices: FUserEventsRefreshCadencer.AskToTerminate");
    FUserEventsRefreshCadencer->AskToTerminate();
  }
  if (FWorkspaceEnabled && FWorkspacesRefreshCadencer->IsActive())
    FWorkspacesRefreshCadencer->AskToTerminate();
}

// Called by the push channel with 600000 on authentication and 22700 on fall-back. In the second
// case the channel holds its own lock, so this method must not take FLockRestart:
// StartUserEventsRefresh holds that one while it calls into the channel.
void TQ3XQMDSComMgrImpl::RestartUserEventsPeriodicWebservices(int32_t AInterval) {
  // A channel closed by the sign-out reports its loss after it: the lists
  // of a user who left are not polled again.
  if (!FSignedIn) return;
  // The cadencers have to stop first, or the new interval would be ignored.
  DisableUserEventsPeriodicWebservices();
  EnableUserEventsPeriodicWebservices(AInterval);
}

void TQ3XQMDSComMgrImpl::EnablePeriodicWebservices(
    const Ptr<IQ3XMulticastCadencerController>& ACadencer,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& APeriodicOperation, int32_t AInterval) {
  if (FFinalized) return;
  // Without an operation there is nothing to poll, so the cadencer stays idle when no conversation
  // or workspace is open.
  if (!ACadencer->IsActive() && APeriodicOperation) {
    LogHook()->LogInfo(this, "EnablePeriodicWebservices: CadencerController.Start");
    ACadencer->Start(AInterval);
  }
}

void TQ3XQMDSComMgrImpl::DisablePeriodicWebservices(const Ptr<IQ3XMulticastCadencerController>& ACadencer) {
  if (FFinalized) return;
  if (ACadencer->IsActive()) {
    LogHook()->LogInfo(this, "DisablePeriodicWebservices: CadencerController.AskToTerminate");
    ACadencer->AskToTerminate();
  }
}

void TQ3XQMDSComMgrImpl::EnableConversationPeriodicWebservices() {
  // Read before the lock, for the same reason as in RestartUserEventsPeriodicWebservices: a late
  // fall-back after the sign-out must not start polling.
  if (!FSignedIn) return;
  std::lock_guard g(FLockConversation);
  LogHook()->LogDebug(this, "EnableConversationPeriodicWebservices: EnablePeriodicWebservices");
  EnablePeriodicWebservices(FConversationRefreshCadencer, FPeriodicOp_GetMyLastMessagesByConversation,
                            cConversationInterval);
}

void TQ3XQMDSComMgrImpl::DisableConversationPeriodicWebservices() {
  LogHook()->LogDebug(this, "DisableConversationPeriodicWebservices: DisablePeriodicWebservices");
  DisablePeriodicWebservices(FConversationRefreshCadencer);
}

// Stops only the polling. The operation stays, so that pushed events can still refresh it and a
// fall-back can start the cadencer again; StopConversationRefresh is the one that drops it.
void TQ3XQMDSComMgrImpl::StopConversationCadencer() {
  std::lock_guard g(FLockConversation);
  DisableConversationPeriodicWebservices();
}

void TQ3XQMDSComMgrImpl::StopWorkspaceMembersCadencer() {
  // The members operation is kept here too, for UPDATE_WORKSPACE_MEMBERS and for
  // RestartWorkspaceMembersCadencer.
  std::lock_guard g(FLockWorkspace);
  DisablePeriodicWebservices(FWorkspaceMembersRefreshCadencer);
}

void TQ3XQMDSComMgrImpl::RestartWorkspaceMembersCadencer() {
  if (!FSignedIn) return;
  std::lock_guard g(FLockWorkspace);
  // No workspace is open, so there is no cadencer to restart.
  if (!FPeriodicOp_GetMyWorkspaceMembers) return;
  DisablePeriodicWebservices(FWorkspaceMembersRefreshCadencer);
  EnablePeriodicWebservices(FWorkspaceMembersRefreshCadencer, FPeriodicOp_GetMyWorkspaceMembers,
                            cWorkspaceMembersInterval + Random(cWorkspaceMembersRandomPart));
}

// Called when push mode begins, to fetch the lists once without waiting for a cadencer that may
// now be ten minutes away.
void TQ3XQMDSComMgrImpl::RefreshAllPeriodicOperations() {
  if (FFinalized) return;
  for (const Ptr<IQ3XAsyncServicePeriodicOperation>& op :
       {FPeriodicOp_GetVersion, FPeriodicOp_GetMyMeetingsToAttend, FPeriodicOp_GetMyContactList,
        FPeriodicOp_GetMyLastMessages, FPeriodicOp_GetMyPendingReceivedContact,
        FPeriodicOp_GetMyUnreadActivities})
    op->Refresh();
  if (FWorkspaceEnabled) {
    FPeriodicOp_GetMyWorkspaces->Refresh();
    FPeriodicOp_GetMyWorkspacesInformations->Refresh();
  }
  // This operation can be replaced or dropped at any time by the conversation methods, so it is
  // tested and used under their lock.
  std::lock_guard g(FLockConversation);
  if (FPeriodicOp_GetMyLastMessagesByConversation) FPeriodicOp_GetMyLastMessagesByConversation->Refresh();
}

// The fixed operations exist from the constructor to the destructor and are used without a lock or
// a nil test. The two made on demand need both, and a push for a conversation or workspace that is
// not open does nothing.
void TQ3XQMDSComMgrImpl::Refresh(TQ3XPushRefresh AOperation) {
  if (FFinalized) return;
  switch (AOperation) {
    case TQ3XPushRefresh::MyMeetingsToAttend:
      FPeriodicOp_GetMyMeetingsToAttend->Refresh();
      break;
    case TQ3XPushRefresh::MyContactList:
      FPeriodicOp_GetMyContactList->Refresh();
      break;
    case TQ3XPushRefresh::MyLastMessages:
      FPeriodicOp_GetMyLastMessages->Refresh();
      break;
    case TQ3XPushRefresh::MyLastMessagesByConversation: {
      std::lock_guard g(FLockConversation);
      if (FPeriodicOp_GetMyLastMessagesByConversation) FPeriodicOp_GetMyLastMessagesByConversation->Refresh();
      break;
    }
    case TQ3XPushRefresh::MyPendingReceivedContact:
      FPeriodicOp_GetMyPendingReceivedContact->Refresh();
      break;
    case TQ3XPushRefresh::MyWorkspaces:
      FPeriodicOp_GetMyWorkspaces->Refresh();
      break;
    case TQ3XPushRefresh::MyWorkspacesInformations:
      FPeriodicOp_GetMyWorkspacesInformations->Refresh();
      break;
    case TQ3XPushRefresh::MyEvents:
      FPeriodicOp_GetMyEvents->Refresh();
      break;
    case TQ3XPushRefresh::MyWorkspaceMembers: {
      std::lock_guard g(FLockWorkspace);
      if (FPeriodicOp_GetMyWorkspaceMembers) FPeriodicOp_GetMyWorkspaceMembers->Refresh();
      break;
    }
  }
}

Ptr<IQ3XConnectInfos> TQ3XQMDSComMgrImpl::GetConnectInfos() {
  // Nil when nobody has signed in or the infos lack this interface; the channel then logs a
  // warning and sends no AUTH line.
  return Query<IQ3XConnectInfos>(ConnectInfos());
}

// Single entry for three sources, told apart by the interface of the object: system events, errors
// of the status update and the events list. Anything else is ignored.
void TQ3XQMDSComMgrImpl::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XQMDSComMgrImpl.Update");
  if (Supports<IQ3XSystemEventParam>(AObservable)) {
    // Sleep says goodbye on an authenticated channel, resume marks it for
    // the next restart check; the channel does both under its own lock.
    std::lock_guard g(FLockRestart);
    if (FPushChannel) FPushChannel->Update(AObservable);
    return;
  }
  // Only logged: the status is still remembered, and the next tick of the online status cadencer
  // sends it again.
  if (const Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(AObservable)) {
    LogHook()->LogWarning(this, "QMDSComMgr got webservice error when trying update online status: %s - %s",
                          {error->GetExceptionClass(), error->GetExceptionMsg(wseNone)});
    return;
  }
  if (const Ptr<IRestList> list = Query<IRestList>(AObservable)) {
    LogHook()->LogInfo(this, "QMDSComMgr got events");
    const Ptr<IQ3XInterfaceList> items = list->GetItems();
    const bool authenticated = FPushChannel && FPushChannel->IsAuthenticated();
    // The test of items inside the condition covers an answer without a list; elements that are
    // not events are skipped.
    for (int32_t i = 0; items && i < items->GetCount(); ++i) {
      const Ptr<rest_events::IEvent> event = Query<rest_events::IEvent>(items->Get(i));
      if (!event) continue;
      LogHook()->LogInfo(this, "Received event " + event->GetEvent());
      if (!authenticated) LogHook()->LogInfo(this, "Dispatching event " + event->GetEvent());
    }
  }
}

// Repeats the last chosen status every 60000 ms while a user is signed in, by whichever route is
// open at that moment.
void TQ3XQMDSComMgrImpl::CadencerEvent() { SetOnlineStatus(FOnlineStatus); }

// The exchange makes a second call harmless and turns the methods that test FFinalized into no-ops
// from here on. That is why the cadencers are stopped directly below and not through the Disable
// methods, which would return at once. The version cadencer is left to the destructor.
void TQ3XQMDSComMgrImpl::Finalize() {
  if (FFinalized.exchange(true)) return;
  TFinalizableInterfacedObject::Finalize();
  // The cadencer holds the manager as its listener, and this gives the reference back.
  As<IQ3XMulticastCadencer>(FOnlineStatusRefreshCadencer)->RemoveListener(Ptr<IQ3XCadencerEvent>(this));
  for (const Ptr<IQ3XMulticastCadencerController>& cadencer :
       {FUserEventsRefreshCadencer, FWorkspacesRefreshCadencer, FOnlineStatusRefreshCadencer,
        FConversationRefreshCadencer, FWorkspaceMembersRefreshCadencer})
    cadencer->AskToTerminate();
  // The channel holds the manager, so it goes now rather than at the
  // destruction: a signed-in user's channel says goodbye ("ONLINE_STATUS
  // OFFLINE" while authenticated, then "DISCONNECT") and closes, and its
  // callbacks and timers end.
  Ptr<IQ3XPushChannel> channel;
  {
    std::lock_guard g(FLockRestart);
    // Taken out under the lock but stopped after it, so other threads already find no channel
    // while this one is closing.
    channel = std::exchange(FPushChannel, nullptr);
    FSignedIn = false;
  }
  if (channel) {
    // Stop comes before Finalize, which takes the connection away and would leave nothing to say
    // goodbye on.
    channel->Stop();
    channel->Finalize();
  }
  // The other holders of the manager let go of it too.
  FOSTools->UnRegisterSysEvents(Ptr<IQ3XObserver>(this));
  // The operation holds the manager as an observer, a circle that would otherwise keep both alive.
  if (FPeriodicOp_GetMyEvents) FPeriodicOp_GetMyEvents->RemoveObserver(Ptr<IQ3XObserver>(this));
  FPendingOperations->Unlink();
}

Ptr<IQ3XQMDSComMgr> CreateQMDSComMgr(const Ptr<IQ3XApplicationContext>& AAppContext,
                                     const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                     const Ptr<IQ3XBus>& ABus, const Ptr<IQ3XOSTools>& AOsTools,
                                     const TQ3XQMDSComMgrSettings& ASettings) {
  return MakeAs<IQ3XQMDSComMgr, TQ3XQMDSComMgrImpl>(AAppContext, APendingOperations, ABus, AOsTools,
                                                    ASettings);
}

}  // namespace q3x
