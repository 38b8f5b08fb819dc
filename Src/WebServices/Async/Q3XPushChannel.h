// The push channel of the server communication manager: one WebSocket
// connection to the management server ("/meet/qcl") on which the client
// authenticates with the user's login and session token, hears a short
// message whenever one of the user's lists changed, reports the online status
// (acknowledged within three seconds) and says goodbye before sign-out and
// sleep. The channel drives the manager's polling through
// IQ3XPushChannelHost: slow while it is authenticated, fast again when it is
// lost, and it reconnects at the ticks of its restart check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Communicator/Q3XWebSocketManager.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// The server's messages, in the order of the protocol.
enum class TWebSocketEvent {
  AUTH_OK,
  AUTH_KO,
  ONLINE_STATUS_ACK,
  UPDATE_VERSION,
  UPDATE_MEETINGS,
  UPDATE_CONTACTS,
  UPDATE_MESSAGES,
  UPDATE_PENDING_CONTACTS,
  UPDATE_ACTIVITY,
  READ_ACTIVITY,
  INFO_ACTIVITY,
  USER_ACTIVATION,
  UPDATE_WORKSPACES,
  UPDATE_WORKSPACE_MEMBERS,
  UPDATE_WORKSPACE_MESSAGES,
};

// The event whose name is AName without regard to ASCII letter case; false
// for an unknown name and for any name of 256 characters or more.
bool WebSocketEventFromName(std::string_view AName, TWebSocketEvent& AEvent);

// The periodic operations of the manager that a push message refreshes.
enum class TQ3XPushRefresh {
  MyMeetingsToAttend,
  MyContactList,
  MyLastMessages,
  MyLastMessagesByConversation,  // only when a conversation refresh runs
  MyPendingReceivedContact,
  MyWorkspaces,
  MyWorkspacesInformations,
  MyEvents,
  MyWorkspaceMembers,  // only when a workspace-members refresh runs
};

// What the channel needs of the server communication manager. The manager
// takes its own conversation and workspace locks inside these calls.
struct IQ3XPushChannelHost : virtual IInterface {
  Q3X_INTERFACE(IQ3XPushChannelHost, IInterface, "{5B0E5C3A-8E0F-4C49-9F4B-0B8E2D7A6C11}")
  virtual bool IsFinalized() = 0;
  // The signed-in user's login and session token.
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  // "WorkspacesEnabled" is "true".
  virtual bool IsWorkspaceEnabled() = 0;
  // Stops the user-events (and workspaces) cadencers and starts them again
  // at AInterval + random(2000) ms.
  virtual void RestartUserEventsPeriodicWebservices(int32_t AInterval) = 0;
  virtual void StopConversationCadencer() = 0;
  virtual void StopWorkspaceMembersCadencer() = 0;
  // Starts the conversation cadencer at 5000 ms when a conversation
  // periodic operation exists.
  virtual void EnableConversationPeriodicWebservices() = 0;
  // Restarts the workspace-members cadencer at 5000 + random(1000) ms when
  // a workspace-members periodic operation exists.
  virtual void RestartWorkspaceMembersCadencer() = 0;
  // One immediate run of every list's periodic operation.
  virtual void RefreshAllPeriodicOperations() = 0;
  // One immediate run of that periodic operation, when it exists.
  virtual void Refresh(TQ3XPushRefresh AOperation) = 0;
};

// The channel; Update takes the system events (IQ3XSystemEventParam:
// suspend, resume). Its handlers run on the main thread; SendOnlineStatus
// may run on any thread.
struct IQ3XPushChannel : virtual IQ3XObserver {
  Q3X_INTERFACE(IQ3XPushChannel, IQ3XObserver, "{9D3C1F7E-2A64-4B1E-8C55-7E0A4D2B9F30}")
  // Sign-in: connects to the host and port of the server address
  // (PushChannelEndpoint), path "/meet/qcl".
  virtual void Start(const std::string& AServerUrl) = 0;
  // Sign-out: OFFLINE while authenticated, then "DISCONNECT" and the close.
  virtual void Stop() = 0;
  // Writes "ONLINE_STATUS <name>" and arms the acknowledgement timer.
  virtual void SendOnlineStatus(UserOnlineStatusType AStatus) = 0;
  virtual bool IsAuthenticated() = 0;
  // Reconnects when the channel was lost (the restart check's tick).
  virtual void WebSocketRestartCheck() = 0;
  // Ends every handler's effect and stops the timers.
  virtual void Finalize() = 0;
};

struct TQ3XPushChannelSettings {
  int32_t AckTimeoutMs = 3000;
  // 60000 + random(120000), drawn by the creator.
  int32_t RestartCheckPeriodMs = 60000;
  TQ3XWebSocketTimings Timings;
  // The bus the channel publishes on (the manager's); the application bus
  // when none is given.
  Ptr<IQ3XBus> Bus;
};

// A channel whose connections go through new retrievers of
// AProxySettingsRetrieverFactory (required, assertion tag
// "LProxySettingsRetriever").
Ptr<IQ3XPushChannel> CreatePushChannel(
    const Ptr<IQ3XPushChannelHost>& AHost,
    const Ptr<IQ3XProxySettingsRetrieverFactory>& AProxySettingsRetrieverFactory,
    const TQ3XPushChannelSettings& ASettings = {});

// The host and port of the push channel for a server address: the port it
// names, else 443.
void PushChannelEndpoint(const std::string& AServerAddress, std::string& AHostname, int32_t& APort);

}  // namespace q3x
