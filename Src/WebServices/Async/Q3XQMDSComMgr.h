// The server communication manager: the one object through which the user
// interface reaches the management server once a server is chosen. It holds
// one async service factory per web service, keeps the signed-in user's
// lists fresh with periodic operations, reports the online status and runs
// the push channel. The application context publishes it as "QMDSComMgr".
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// The factory getters, in slot order: X(Getter).
#define Q3X_QMDS_FACTORY_GETTERS(X)                   \
  X(GetAsyncVersionServiceFactory)                    \
  X(GetAsyncMeetingServiceFactory)                    \
  X(GetAsyncMessageServiceFactory)                    \
  X(GetAsyncContactServiceFactory)                    \
  X(GetAsyncContactRESTServiceFactory)                \
  X(GetAsyncDeviceTokenServiceFactory)                \
  X(GetAsyncUserServiceFactory)                       \
  X(GetAsyncPinCodeServiceFactory)                    \
  X(GetAsyncServerServiceFactory)                     \
  X(GetAsyncConversationServiceFactory)               \
  X(GetAsyncActivitiesServiceFactory)                 \
  X(GetAsyncUserRegistrationServiceFactory)           \
  X(GetAsyncMeetingAttendeeServiceFactory)            \
  X(GetAsyncWorkspaceServiceFactory)                  \
  X(GetAsyncNimbrelServiceFactory)                    \
  X(GetAsyncActivityServiceRESTFactory)               \
  X(GetAsyncCaptchaServiceRESTFactory)                \
  X(GetAsyncContactServiceRESTFactory)                \
  X(GetAsyncDeviceTokenServiceRESTFactory)            \
  X(GetAsyncEventServiceRESTFactory)                  \
  X(GetAsyncLoginServiceRESTFactory)                  \
  X(GetAsyncMeetingServiceRESTFactory)                \
  X(GetAsyncMeetingAttendeeRequestServiceRESTFactory) \
  X(GetAsyncSettingServiceRESTFactory)                \
  X(GetAsyncSignUpServiceRESTFactory)                 \
  X(GetAsyncStatisticServiceRESTFactory)              \
  X(GetAsyncUserServiceRESTFactory)                   \
  X(GetAsyncUserserverQSVServiceRESTFactory)          \
  X(GetAsyncWorkspaceServiceRESTFactory)              \
  X(GetAsyncWorkspacemembersServiceRESTFactory)       \
  X(GetAsyncWorkspaceFilesServiceRESTFactory)

// The periodic-operation getters, in slot order: X(Getter).
#define Q3X_QMDS_PERIODIC_GETTERS(X)           \
  X(GetPeriodicOp_GetVersion)                  \
  X(GetPeriodicOp_GetMyMeetingsToAttend)       \
  X(GetPeriodicOp_GetMyLastMessages)           \
  X(GetPeriodicOp_GetMyContactList)            \
  X(GetPeriodicOp_GetMyPendingReceivedContact) \
  X(GetPeriodicOp_GetMyUnreadActivities)       \
  X(GetPeriodicOp_GetMyWorkspaces)             \
  X(GetPeriodicOp_GetMyWorkspacesInformations)

struct IQ3XQMDSComMgr : virtual IInterface {
  Q3X_INTERFACE(IQ3XQMDSComMgr, IInterface, "{2D7C1E94-5B3A-4F86-A0E2-9C4B7D1F3A65}")
  // The version list, from the server-selection stage on.
  virtual void StartVersionRefresh() = 0;
  virtual void StopVersionRefresh() = 0;
  // After sign-in: sets everything up for the user and opens the push
  // channel.
  virtual void StartUserEventsRefresh(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) = 0;
  // On sign-out: reports OFFLINE, closes the push channel, stops the user
  // cadencers and drops the pending answers.
  virtual void StopUserEventsRefresh() = 0;
  // Sent at once and every 60 seconds.
  virtual void SetOnlineStatus(UserOnlineStatusType AStatus) = 0;
  // The conversation being read; nil before StartUserEventsRefresh.
  virtual Ptr<IQ3XAsyncServicePeriodicOperation> StartConversationRefresh(int64_t AConversationId) = 0;
  virtual void StopConversationRefresh() = 0;
  // The workspace being shown; nil before StartUserEventsRefresh.
  virtual Ptr<IQ3XAsyncServicePeriodicOperation> StartWorkspaceMembersRefresh(
      const std::string& aWorkspaceID) = 0;
  virtual void StopWorkspaceMembersRefresh() = 0;
  // The push channel is up and authenticated.
  virtual bool IsWebSocketEnable() = 0;
  // Each getter returns the same object at every call.
#define Q3X_QMDS_DECLARE_FACTORY_GETTER(Getter) virtual Ptr<IQ3XAsyncServiceFactory> Getter() = 0;
  Q3X_QMDS_FACTORY_GETTERS(Q3X_QMDS_DECLARE_FACTORY_GETTER)
#undef Q3X_QMDS_DECLARE_FACTORY_GETTER
#define Q3X_QMDS_DECLARE_PERIODIC_GETTER(Getter) virtual Ptr<IQ3XAsyncServicePeriodicOperation> Getter() = 0;
  Q3X_QMDS_PERIODIC_GETTERS(Q3X_QMDS_DECLARE_PERIODIC_GETTER)
#undef Q3X_QMDS_DECLARE_PERIODIC_GETTER
};

}  // namespace q3x
