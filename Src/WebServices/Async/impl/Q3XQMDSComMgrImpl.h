// The server communication manager: its factories, periodic operations and
// cadencers, the online status and the push channel it owns.
//
// Locks, always taken in this order and never the other way round:
// FLockRestart, then the push channel's own locks, then FLockConversation
// or FLockWorkspace (never both). The channel calls back into the manager
// (IQ3XPushChannelHost) while it holds its locks, so those calls never take
// FLockRestart. FLockConnectInfos and FLockRandom are leaves.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/Async/Q3XPushChannel.h"
#include "WebServices/Async/Q3XQMDSComMgrFactory.h"

// The factories: X(Name, Class); the getter is Get##Name, the field F##Name.
// The order is the getters' slot order; the event factory, used only for
// the manager's own events operation, comes last and has no getter.
#define Q3X_QMDS_FACTORY_CLASSES(X)                                                                       \
  X(AsyncVersionServiceFactory, TQ3XAsyncVersionServiceFactoryImpl)                                       \
  X(AsyncMeetingServiceFactory, TQ3XAsyncMeetingServiceFactoryImpl)                                       \
  X(AsyncMessageServiceFactory, TQ3XAsyncMessageServiceFactoryImpl)                                       \
  X(AsyncContactServiceFactory, TQ3XAsyncContactServiceFactoryImpl)                                       \
  X(AsyncContactRESTServiceFactory, TQ3XAsyncContactRESTServiceFactoryImpl)                               \
  X(AsyncDeviceTokenServiceFactory, TQ3XAsyncDeviceTokenServiceFactoryImpl)                               \
  X(AsyncUserServiceFactory, TQ3XAsyncUserServiceServiceFactoryImpl)                                      \
  X(AsyncPinCodeServiceFactory, TQ3XAsyncPinCodeServiceFactoryImpl)                                       \
  X(AsyncServerServiceFactory, TQ3XAsyncServerServiceFactoryImpl)                                         \
  X(AsyncConversationServiceFactory, TQ3XAsyncConversationServiceFactoryImpl)                             \
  X(AsyncActivitiesServiceFactory, TQ3XAsyncActivitiesServiceFactoryImpl)                                 \
  X(AsyncUserRegistrationServiceFactory, TQ3XAsyncUserRegistrationServiceFactoryImpl)                     \
  X(AsyncMeetingAttendeeServiceFactory, TQ3XAsyncMeetingAttendeeServiceFactoryImpl)                       \
  X(AsyncWorkspaceServiceFactory, TQ3XAsyncWorkspaceRESTServiceFactoryImpl)                               \
  X(AsyncNimbrelServiceFactory, TQ3XAsyncNimbrelServiceFactoryImpl)                                       \
  X(AsyncActivityServiceRESTFactory, TQ3XAsyncActivityServiceRESTFactoryImpl)                             \
  X(AsyncCaptchaServiceRESTFactory, TQ3XAsyncCaptchaServiceRESTFactoryImpl)                               \
  X(AsyncContactServiceRESTFactory, TQ3XAsyncContactServiceRESTFactoryImpl)                               \
  X(AsyncDeviceTokenServiceRESTFactory, TQ3XAsyncDeviceTokenServiceRESTFactoryImpl)                       \
  X(AsyncEventServiceRESTFactory, TQ3XAsyncEventServiceRESTFactoryImpl)                                   \
  X(AsyncLoginServiceRESTFactory, TQ3XAsyncLoginServiceRESTFactoryImpl)                                   \
  X(AsyncMeetingServiceRESTFactory, TQ3XAsyncMeetingServiceRESTFactoryImpl)                               \
  X(AsyncMeetingAttendeeRequestServiceRESTFactory, TQ3XAsyncMeetingAttendeeRequestServiceRESTFactoryImpl) \
  X(AsyncSettingServiceRESTFactory, TQ3XAsyncSettingServiceRESTFactoryImpl)                               \
  X(AsyncSignUpServiceRESTFactory, TQ3XAsyncSignUpServiceRESTFactoryImpl)                                 \
  X(AsyncStatisticServiceRESTFactory, TQ3XAsyncStatisticServiceRESTFactoryImpl)                           \
  X(AsyncUserServiceRESTFactory, TQ3XAsyncUserServiceRESTFactoryImpl)                                     \
  X(AsyncUserserverQSVServiceRESTFactory, TQ3XAsyncUserserverQSVServiceRESTFactoryImpl)                   \
  X(AsyncWorkspaceServiceRESTFactory, TQ3XAsyncWorkspaceServiceRESTFactoryImpl)                           \
  X(AsyncWorkspacemembersServiceRESTFactory, TQ3XAsyncWorkspacemembersServiceRESTFactoryImpl)             \
  X(AsyncWorkspaceFilesServiceRESTFactory, TQ3XAsyncWorkspaceFilesServiceRESTFactoryImpl)

// The periodic operations the getters hand out: X(Name); the getter is
// Get##Name, the field F##Name.
#define Q3X_QMDS_PERIODIC_OPERATIONS(X)     \
  X(PeriodicOp_GetVersion)                  \
  X(PeriodicOp_GetMyMeetingsToAttend)       \
  X(PeriodicOp_GetMyLastMessages)           \
  X(PeriodicOp_GetMyContactList)            \
  X(PeriodicOp_GetMyPendingReceivedContact) \
  X(PeriodicOp_GetMyUnreadActivities)       \
  X(PeriodicOp_GetMyWorkspaces)             \
  X(PeriodicOp_GetMyWorkspacesInformations)

namespace q3x {

class TQ3XQMDSComMgrImpl final : public TFinalizableInterfacedObject,
                                 public IQ3XQMDSComMgr,
                                 public IQ3XObserver,
                                 public IQ3XCadencerEvent,
                                 public IQ3XPushChannelHost {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XQMDSComMgr, IQ3XObserver, IQ3XCadencerEvent,
                 IQ3XPushChannelHost)
  TQ3XQMDSComMgrImpl(Ptr<IQ3XApplicationContext> AAppContext,
                     Ptr<IQ3XAsyncServiceOperationList> APendingOperations, Ptr<IQ3XBus> ABus,
                     Ptr<IQ3XOSTools> AOsTools, TQ3XQMDSComMgrSettings ASettings);
  ~TQ3XQMDSComMgrImpl() override;

  // IQ3XQMDSComMgr
  void StartVersionRefresh() override;
  void StopVersionRefresh() override;
  void StartUserEventsRefresh(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) override;
  void StopUserEventsRefresh() override;
  void SetOnlineStatus(UserOnlineStatusType AStatus) override;
  Ptr<IQ3XAsyncServicePeriodicOperation> StartConversationRefresh(int64_t AConversationId) override;
  void StopConversationRefresh() override;
  Ptr<IQ3XAsyncServicePeriodicOperation> StartWorkspaceMembersRefresh(
      const std::string& aWorkspaceID) override;
  void StopWorkspaceMembersRefresh() override;
  bool IsWebSocketEnable() override;
#define Q3X_QMDS_FACTORY_GETTER_OVERRIDE(Name, Class) \
  Ptr<IQ3XAsyncServiceFactory> Get##Name() override { return F##Name; }
  Q3X_QMDS_FACTORY_CLASSES(Q3X_QMDS_FACTORY_GETTER_OVERRIDE)
#undef Q3X_QMDS_FACTORY_GETTER_OVERRIDE
#define Q3X_QMDS_PERIODIC_GETTER_OVERRIDE(Name) \
  Ptr<IQ3XAsyncServicePeriodicOperation> Get##Name() override { return F##Name; }
  Q3X_QMDS_PERIODIC_OPERATIONS(Q3X_QMDS_PERIODIC_GETTER_OVERRIDE)
#undef Q3X_QMDS_PERIODIC_GETTER_OVERRIDE

  // System events, online-status errors and the event list; main thread.
  void Update(const IInterfacePtr& AObservable) override;
  // The online-status tick (scheduler thread).
  void CadencerEvent() override;
  // Stops every cadencer, says goodbye on the push channel and closes it,
  // and lets go of everything that holds the manager.
  void Finalize() override;
  bool IsFinalized() override { return FFinalized; }

  // IQ3XPushChannelHost
  Ptr<IQ3XConnectInfos> GetConnectInfos() override;
  bool IsWorkspaceEnabled() override { return FWorkspaceEnabled; }
  void RestartUserEventsPeriodicWebservices(int32_t AInterval) override;
  void StopConversationCadencer() override;
  void StopWorkspaceMembersCadencer() override;
  void EnableConversationPeriodicWebservices() override;
  void RestartWorkspaceMembersCadencer() override;
  void RefreshAllPeriodicOperations() override;
  void Refresh(TQ3XPushRefresh AOperation) override;

  void EnableUserEventsPeriodicWebservices(int32_t AInterval);
  void DisableUserEventsPeriodicWebservices();
  void DisableConversationPeriodicWebservices();

 private:
  int32_t Random(int32_t ABound);
  Ptr<IQ3XMulticastCadencerController> CreateCadencer(std::string_view AName);
  Ptr<IQ3XAsyncServicePeriodicOperation> Periodic(const Ptr<IQ3XMulticastCadencerController>& ACadencer,
                                                  const Ptr<IQ3XAsyncServiceOperation>& AOperation);
  void CreateAsyncServices();
  void EnablePeriodicWebservices(const Ptr<IQ3XMulticastCadencerController>& ACadencer,
                                 const Ptr<IQ3XAsyncServicePeriodicOperation>& APeriodicOperation,
                                 int32_t AInterval);
  void DisablePeriodicWebservices(const Ptr<IQ3XMulticastCadencerController>& ACadencer);
  Ptr<IQ3XBaseConnectInfos> ConnectInfos();
  // The connect infos have a login, a password and a server address.
  bool HasCredentials();
  // Finalizes and drops the conversation periodic operation; under
  // FLockConversation.
  void DropConversationOperation();
  void DropWorkspaceMembersOperation();
  // Finalizes every periodic operation and the push channel.
  void ReleaseOperationsAndChannel();

  const Ptr<IQ3XApplicationContext> FAppContext;
  const TQ3XQMDSComMgrSettings FSettings;
  Ptr<IQ3XMulticastCadencerController> FVersionRefreshCadencer;
  Ptr<IQ3XMulticastCadencerController> FUserEventsRefreshCadencer;
  Ptr<IQ3XMulticastCadencerController> FWorkspacesRefreshCadencer;
  Ptr<IQ3XMulticastCadencerController> FConversationRefreshCadencer;
  Ptr<IQ3XMulticastCadencerController> FWorkspaceMembersRefreshCadencer;
  Ptr<IQ3XMulticastCadencerController> FOnlineStatusRefreshCadencer;
  // Read by the online-status tick on the scheduler thread.
  std::atomic<UserOnlineStatusType> FOnlineStatus{UserOnlineStatusType::ONLINE};
  Ptr<IQ3XAsyncUserServiceEx> FUserService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
#define Q3X_QMDS_FACTORY_FIELD(Name, Class) Ptr<IQ3XAsyncServiceFactory> F##Name;
  Q3X_QMDS_FACTORY_CLASSES(Q3X_QMDS_FACTORY_FIELD)
#undef Q3X_QMDS_FACTORY_FIELD
  Ptr<IQ3XAsyncServiceFactory> FAsyncEventRESTServiceFactory;
#define Q3X_QMDS_PERIODIC_FIELD(Name) Ptr<IQ3XAsyncServicePeriodicOperation> F##Name;
  Q3X_QMDS_PERIODIC_OPERATIONS(Q3X_QMDS_PERIODIC_FIELD)
#undef Q3X_QMDS_PERIODIC_FIELD
  Ptr<IQ3XAsyncServicePeriodicOperation> FPeriodicOp_GetMyLastMessagesByConversation;
  Ptr<IQ3XAsyncServicePeriodicOperation> FPeriodicOp_GetMyWorkspaceMembers;
  Ptr<IQ3XAsyncServicePeriodicOperation> FPeriodicOp_GetMyEvents;
  std::recursive_mutex FLockConversation;
  std::recursive_mutex FLockWorkspace;
  // The push channel: the WebSocket connection, its authentication flags,
  // the acknowledgement timer and the restart check, each under the
  // channel's own locks.
  Ptr<IQ3XPushChannel> FPushChannel;
  std::recursive_mutex FLockRestart;
  std::mutex FLockConnectInfos;
  Ptr<IQ3XBaseConnectInfos> FBaseConnectInfos;
  std::string FQMDSURL;
  Ptr<IQ3XOSTools> FOSTools;
  Ptr<IQ3XBus> FBus;
  std::atomic<bool> FWorkspaceEnabled{false};
  // Between StartUserEventsRefresh and StopUserEventsRefresh (or Finalize).
  std::atomic<bool> FSignedIn{false};
  std::atomic<bool> FFinalized{false};
  std::mutex FLockRandom;
  TQ3XComMgrRandom FRandom;
};

}  // namespace q3x
