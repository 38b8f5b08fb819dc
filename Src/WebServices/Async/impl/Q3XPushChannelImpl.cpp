/*
 * Keeps a WebSocket to the server and turns its text messages into host refreshes and bus
 * messages. Start connects, OnConnect sends the AUTH line, and AUTH_OK leads to EnterPushMode,
 * which slows the host's polling; a loss or an error leads to FallBackToPolling, which speeds it
 * up again and marks the connection for WebSocketRestartCheck. Callbacks and timers reach the
 * channel through a shared link that Finalize empties. Where both locks are held, FLockRestart is
 * taken before FLockOnlineStatusAckTimer.
 */
#include "WebServices/Async/impl/Q3XPushChannelImpl.h"

#include <array>
#include <exception>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XUrl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/impl/RESTActivitiesImpl.h"
#include "WebServices/impl/RESTUserRegistrationImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x {

// The channel a callback or a timer tick reaches; nil once the channel is
// finalized or gone, so that a late event does nothing.
struct TPushChannelLink {
  // A plain pointer that owns nothing: the link is shared with the callbacks and may outlive the
  // channel, but it does not keep the channel alive.
  std::atomic<TQ3XPushChannel*> Channel;
};

namespace {

constexpr std::string_view cPushPath = "/meet/qcl";
// Carries true from OnConnect and false from OnWebSocketDisconnect. It speaks of the socket, not
// of the authentication.
constexpr std::string_view cBusIsConnected = "QMDSComMgr.Websocket.IsConnected";

// The position of a name is the value of its TWebSocketEvent: WebSocketEventFromName casts the
// index and OnWebSocketData indexes the table with the event. "UPDATE_MESSAGES" stands at index 6,
// so its enumerator must be 6. A new event goes to the same place in both lists.
constexpr std::array<std::string_view, 15> cWebSocketEventNames = {"AUTH_OK",
                                                                   "AUTH_KO",
                                                                   "ONLINE_STATUS_ACK",
                                                                   "UPDATE_VERSION",
                                                                   "UPDATE_MEETINGS",
                                                                   "UPDATE_CONTACTS",
                                                                   "UPDATE_MESSAGES",
                                                                   "UPDATE_PENDING_CONTACTS",
                                                                   "UPDATE_ACTIVITY",
                                                                   "READ_ACTIVITY",
                                                                   "INFO_ACTIVITY",
                                                                   "USER_ACTIVATION",
                                                                   "UPDATE_WORKSPACES",
                                                                   "UPDATE_WORKSPACE_MEMBERS",
                                                                   "UPDATE_WORKSPACE_MESSAGES"};

// Folds only a to z, whatever the locale: "auth_ok" equals "AUTH_OK", while bytes outside that
// range must match exactly.
bool SameAsciiTextIgnoringCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Binds the link to one member function, so the same listener class serves the restart check and
// the acknowledgement timeout.
class TPushChannelTick final : public TInterfacedObject, public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencerEvent)
  TPushChannelTick(std::shared_ptr<TPushChannelLink> ALink, void (TQ3XPushChannel::*AHandler)())
      : FLink(std::move(ALink)), FHandler(AHandler) {}
  void CadencerEvent() override {
    if (TQ3XPushChannel* c = FLink->Channel.load()) (c->*FHandler)();
  }

 private:
  std::shared_ptr<TPushChannelLink> FLink;
  void (TQ3XPushChannel::*FHandler)();
};

// The four callbacks the channel installs, taken off a manager it lets go.
void ClearPushCallbacks(IQ3XWebSocketManager& AManager) {
  // Without this, a manager that has been replaced could still report a loss or an error and send
  // the channel back to polling while its new connection is up.
  AManager.SetOnConnect({});
  AManager.SetOnDisconnect({});
  AManager.SetOnData({});
  AManager.SetOnError({});
}

}  // namespace

bool WebSocketEventFromName(std::string_view AName, TWebSocketEvent& AEvent) {
  // Refuses a name of 256 characters or more before comparing. AEvent is written only when the
  // result is true.
  if (AName.size() >= 256) return false;
  for (size_t i = 0; i < cWebSocketEventNames.size(); ++i)
    if (SameAsciiTextIgnoringCase(AName, cWebSocketEventNames[i])) {
      AEvent = static_cast<TWebSocketEvent>(i);
      return true;
    }
  return false;
}

void PushChannelEndpoint(const std::string& AServerAddress, std::string& AHostname, int32_t& APort) {
  // The authority of the address: without its scheme and path.
  std::string authority = AServerAddress;
  // The scheme goes first, because its own slashes would otherwise pass for the start of the path
  // and leave only "https:" as the host.
  if (const size_t scheme = authority.find("://"); scheme != std::string::npos)
    authority.erase(0, scheme + 3);
  if (const size_t path = authority.find('/'); path != std::string::npos) authority.erase(path);
  SplitServerAddress(authority, AHostname, APort);
  // A port of 0 after the split counts as none given, hence 443. An address that names port 8443
  // keeps it.
  if (APort == 0) APort = 443;
}

TQ3XPushChannel::TQ3XPushChannel(Ptr<IQ3XPushChannelHost> AHost,
                                 Ptr<IQ3XProxySettingsRetrieverFactory> AFactory,
                                 const TQ3XPushChannelSettings& ASettings)
    : FHost(std::move(AHost)),
      FProxySettingsRetrieverFactory(std::move(AFactory)),
      FSettings(ASettings),
      FBus(ASettings.Bus ? ASettings.Bus : GetBus()) {
  Q3X_ASSERT(FHost, "AHost");
  FLink = std::make_shared<TPushChannelLink>();
  // Set before CreateWebsocket and the restart timer, which both hand the link on.
  FLink->Channel = this;
  CreateWebsocket();
  FWebSocketRestartCheck = Make<TQ3XTimerCadencer>();
  FWebSocketRestartCheck->Start(Make<TPushChannelTick>(FLink, &TQ3XPushChannel::WebSocketRestartCheck),
                                FSettings.RestartCheckPeriodMs);
}

TQ3XPushChannel::~TQ3XPushChannel() { Finalize(); }

// Runs once, since the exchange lets only the first caller through. The link is emptied first, so
// that an event arriving during the rest finds no channel. The manager is moved out under the lock
// but disconnected after it, with its callbacks already removed, so this closing is not taken for
// a lost connection.
void TQ3XPushChannel::Finalize() {
  if (FFinalized.exchange(true)) return;
  FLink->Channel = nullptr;
  FWebSocketRestartCheck->AskToTerminate();
  {
    std::lock_guard g(FLockOnlineStatusAckTimer);
    DropAckTimerLocked();
  }
  Ptr<IQ3XWebSocketManager> ws;
  {
    std::lock_guard g(FLockRestart);
    ws = std::move(FWebSocket);
  }
  if (ws) {
    ClearPushCallbacks(*ws);
    ws->Disconnect();
  }
}

// Builds a manager and stores it without connecting; Start or WebSocketRestartCheck connects it.
// The callbacks capture the link and not the channel, so the manager holds no reference back to
// its owner. The disconnect callback is missing here because OnConnect installs it: a connection
// that was never made reports through the error callback only.
void TQ3XPushChannel::CreateWebsocket() {
  if (Finalized()) return;
  LogHook()->LogDebug(this, "QMDSComMgr.CreateWebsocket");
  Q3X_ASSERT(FProxySettingsRetrieverFactory, "LProxySettingsRetriever");
  Ptr<IQ3XWebSocketManager> ws = CreateWebSocketManager(
      FProxySettingsRetrieverFactory->CreateProxySettingsRetriever(), FSettings.Timings);
  const std::shared_ptr<TPushChannelLink> link = FLink;
  ws->SetOnConnect([link] {
    if (TQ3XPushChannel* c = link->Channel.load()) c->OnConnect();
  });
  ws->SetOnData([link](const std::string& AMsg) {
    if (TQ3XPushChannel* c = link->Channel.load()) c->OnWebSocketData(AMsg);
  });
  ws->SetOnError([link](const std::string& AMsg) {
    if (TQ3XPushChannel* c = link->Channel.load()) c->OnWebSocketError(AMsg);
  });
  // WebSocketRestartCheck already holds this lock when it calls, which is why the mutex is
  // recursive.
  std::lock_guard g(FLockRestart);
  FWebSocket = std::move(ws);
}

// Returns a reference of the caller's own, so a manager replaced in the meantime stays alive until
// the caller is done with it.
Ptr<IQ3XWebSocketManager> TQ3XPushChannel::WebSocket() {
  std::lock_guard g(FLockRestart);
  return FWebSocket;
}

void TQ3XPushChannel::WriteText(const std::string& AMsg) {
  // With no manager the text is dropped, not queued.
  if (Ptr<IQ3XWebSocketManager> ws = WebSocket()) ws->WriteText(AMsg);
}

void TQ3XPushChannel::Start(const std::string& AServerUrl) {
  Ptr<IQ3XWebSocketManager> ws;
  std::string host;
  int32_t port = 0;
  PushChannelEndpoint(AServerUrl, host, port);
  {
    std::lock_guard g(FLockRestart);
    // Address, host and port are kept because WebSocketRestartCheck reconnects with them and has
    // no other source.
    FQMDSURL = AServerUrl;
    FHostname = host;
    FPort = port;
    FWebSocketAuthenticated = false;
    FWebSocketStopping = false;
    ws = FWebSocket;
  }
  // Connects outside the lock, on the reference taken under it.
  if (ws) ws->Connect(host, std::string(cPushPath), port);
}

void TQ3XPushChannel::Stop() {
  std::lock_guard g(FLockRestart);
  // Set before anything is closed: FallBackToPolling tests this flag, and a loss reported by the
  // closing must not ask for a restart. Clearing FWebSocketRestartIt cancels a restart already
  // asked for.
  FWebSocketStopping = true;
  FWebSocketRestartIt = false;
  // Must come while the flag is still set and before "DISCONNECT", or the server would not get the
  // OFFLINE status over this connection.
  if (FWebSocketAuthenticated) SendOnlineStatus(UserOnlineStatusType::OFFLINE);
  if (FWebSocket) {
    FWebSocket->WriteText("DISCONNECT");
    if (FWebSocket->Connected()) LogHook()->LogDebug(this, "QMDSComMgr: disconnect websocket");
    // Also ends a connection still being made, so no AUTH follows a stop.
    FWebSocket->Disconnect();
    FWebSocketAuthenticated = false;
  }
}

void TQ3XPushChannel::OnConnect() {
  const std::shared_ptr<TPushChannelLink> link = FLink;
  // Installed only now, so that a disconnect is reported for connections that were really made.
  if (Ptr<IQ3XWebSocketManager> ws = WebSocket())
    ws->SetOnDisconnect([link] {
      if (TQ3XPushChannel* c = link->Channel.load()) c->OnWebSocketDisconnect();
    });
  if (Finalized()) return;
  const Ptr<IQ3XConnectInfos> infos = FHost->GetConnectInfos();
  const TQ3XSecureString password = infos ? infos->GetPassword() : TQ3XSecureString();
  // Only a password that starts with one of the two token prefixes is sent. Otherwise, or with no
  // connect infos, a warning is logged and no AUTH line goes out, so the channel stays
  // unauthenticated and the polling goes on.
  if (infos && (password.StartsWith("jwt:", false) || password.StartsWith("jwt_unauthenticated:", false))) {
    std::string plain(password);
    const Ptr<TQ3XNukeString> token = NukeStringOnRelease(plain);
    std::string line = "AUTH " + infos->GetLogin() + " " + token->Text();
    const Ptr<TQ3XNukeString> message = NukeStringOnRelease(line);
    if (Ptr<IQ3XWebSocketManager> ws = WebSocket()) ws->WriteSecretText(message->Text());
  } else {
    LogHook()->LogWarning(this, "TQ3XQMDSComMgrImpl.OnConnect error: we must connect with a jwt token");
  }
  FBus->Send(cBusIsConnected, Make<TQ3XBoolean>(true));
}

void TQ3XPushChannel::OnWebSocketData(const std::string& AMsg) {
  if (Finalized()) return;
  // A message is a name, one blank and a payload. "READ_ACTIVITY x y" gives the payload "x y",
  // since only the first blank splits; a name alone gives an empty payload.
  const size_t blank = AMsg.find(' ');
  const std::string_view name = std::string_view(AMsg).substr(0, blank);
  const std::string payload = blank == std::string::npos ? std::string() : AMsg.substr(blank + 1);
  TWebSocketEvent event;
  // Unknown names are ignored without a log line.
  if (!WebSocketEventFromName(name, event)) return;
  // Until AUTH_OK arrives, events other than the two authentication answers are dropped.
  // Afterwards those two have no effect.
  if (!FWebSocketAuthenticated) {
    if (event == TWebSocketEvent::AUTH_OK) {
      EnterPushMode();
    } else if (event == TWebSocketEvent::AUTH_KO) {
      if (payload.empty())
        LogHook()->LogWarning(this, "QMDSComMgr: websocket authentication failed");
      else
        LogHook()->LogWarning(this, "QMDSComMgr: websocket authentication failed: " + payload);
      FWebSocketAuthenticated = false;
      if (Ptr<IQ3XWebSocketManager> ws = WebSocket()) ws->Disconnect();
    }
    return;
  }
  // Taken from the table, so the log shows the upper-case name however the server wrote it.
  const std::string_view eventName = cWebSocketEventNames[static_cast<size_t>(event)];
  switch (event) {
    case TWebSocketEvent::AUTH_OK:
    case TWebSocketEvent::AUTH_KO:
    case TWebSocketEvent::UPDATE_VERSION:
      break;
    case TWebSocketEvent::ONLINE_STATUS_ACK: {
      std::lock_guard g(FLockOnlineStatusAckTimer);
      // The answer arrived in time, so the timeout that would close the connection is cancelled.
      DropAckTimerLocked();
      break;
    }
    case TWebSocketEvent::UPDATE_MEETINGS:
      FHost->Refresh(TQ3XPushRefresh::MyMeetingsToAttend);
      break;
    case TWebSocketEvent::UPDATE_CONTACTS:
      FHost->Refresh(TQ3XPushRefresh::MyContactList);
      break;
    case TWebSocketEvent::UPDATE_MESSAGES:
      RefreshMessages();
      break;
    case TWebSocketEvent::UPDATE_PENDING_CONTACTS:
      FHost->Refresh(TQ3XPushRefresh::MyPendingReceivedContact);
      break;
    // Does not go through Publish because one object is read once and sent on two channels,
    // ANALYSE_ACTIVITY before UPDATE_ACTIVITY.
    case TWebSocketEvent::UPDATE_ACTIVITY: {
      Ptr<rest_activities::IActivity> activity;
      try {
        activity = rest_activities::TActivity::Deserialize(payload);
      } catch (const std::exception&) {
      }
      if (!activity) {
        LogHook()->LogWarning(this,
                              "QMDSComMgr: unreadable payload of " + std::string(eventName) + " dropped");
        break;
      }
      FBus->Send("QMDSComMgr.Websocket.ANALYSE_ACTIVITY", activity);
      FBus->Send("QMDSComMgr.Websocket.UPDATE_ACTIVITY", activity);
      break;
    }
    case TWebSocketEvent::READ_ACTIVITY:
      Publish(eventName, payload, &rest_activities::TReadActivity::Deserialize,
              "QMDSComMgr.Websocket.READ_ACTIVITY");
      break;
    case TWebSocketEvent::INFO_ACTIVITY:
      Publish(eventName, payload, &rest_activities::TActivitiesInfo::Deserialize, "Activity.Infos");
      break;
    case TWebSocketEvent::USER_ACTIVATION:
      Publish(eventName, payload, &TQ3XJSonUserActivationResult::Deserialize, "UserActivation");
      break;
    case TWebSocketEvent::UPDATE_WORKSPACES:
      if (!FHost->IsWorkspaceEnabled()) break;
      FHost->Refresh(TQ3XPushRefresh::MyWorkspaces);
      FHost->Refresh(TQ3XPushRefresh::MyWorkspacesInformations);
      FHost->Refresh(TQ3XPushRefresh::MyEvents);
      break;
    case TWebSocketEvent::UPDATE_WORKSPACE_MEMBERS:
      if (!FHost->IsWorkspaceEnabled()) break;
      // An unreadable payload is only logged inside Publish, so the members are refreshed in
      // either case.
      Publish(eventName, payload, &TWorkspace::Deserialize, "QMDSComMgr.UpdateWorkspaceMembers");
      FHost->Refresh(TQ3XPushRefresh::MyWorkspaceMembers);
      break;
    case TWebSocketEvent::UPDATE_WORKSPACE_MESSAGES:
      if (FHost->IsWorkspaceEnabled()) RefreshMessages();
      break;
  }
}

// A reader that throws and one that returns nil end in the same warning, and nothing reaches the
// bus.
template <class TRead>
void TQ3XPushChannel::Publish(std::string_view AEventName, const std::string& APayload, TRead ARead,
                              std::string_view AChannel) {
  IInterfacePtr value;
  try {
    value = ARead(APayload);
  } catch (const std::exception&) {
    value = nullptr;
  }
  if (!value) {
    LogHook()->LogWarning(this, "QMDSComMgr: unreadable payload of " + std::string(AEventName) + " dropped");
    return;
  }
  FBus->Send(AChannel, value);
}

void TQ3XPushChannel::RefreshMessages() {
  FHost->Refresh(TQ3XPushRefresh::MyLastMessages);
  FHost->Refresh(TQ3XPushRefresh::MyLastMessagesByConversation);
}

void TQ3XPushChannel::EnterPushMode() {
  LogHook()->LogInfo(this, "QMDSComMgr: websocket started");
  // Set before the host is called, so the host already sees an authenticated channel when it
  // decides whether to poll.
  FWebSocketAuthenticated = true;
  // 600000 ms is ten minutes: the lists are now refreshed by events, and slow polling remains
  // behind them.
  FHost->RestartUserEventsPeriodicWebservices(600000);
  FHost->StopConversationCadencer();
  FHost->StopWorkspaceMembersCadencer();
  // Fetches at once whatever changed before the server began to push.
  if (!Finalized()) FHost->RefreshAllPeriodicOperations();
}

// The caller holds FLockOnlineStatusAckTimer. Nil means that no acknowledgement is awaited.
void TQ3XPushChannel::DropAckTimerLocked() {
  if (FOnlineStatusAckTimer) FOnlineStatusAckTimer->AskToTerminate();
  FOnlineStatusAckTimer = nullptr;
}

bool TQ3XPushChannel::AckTimerArmed() {
  std::lock_guard g(FLockOnlineStatusAckTimer);
  return FOnlineStatusAckTimer != nullptr;
}

// The timer is armed before the text is written, so that a quick acknowledgement finds a timer to
// cancel. A new status replaces the running timer, so at most one is armed.
void TQ3XPushChannel::SendOnlineStatus(UserOnlineStatusType AStatus) {
  {
    std::lock_guard g(FLockOnlineStatusAckTimer);
    DropAckTimerLocked();
    if (!Finalized()) {
      // Ticks on the main thread, whichever thread arms it.
      FOnlineStatusAckTimer = Make<TQ3XTimerCadencer>();
      FOnlineStatusAckTimer->Start(Make<TPushChannelTick>(FLink, &TQ3XPushChannel::OnOnlineStatusAckTimeout),
                                   FSettings.AckTimeoutMs);
    }
  }
  WriteText("ONLINE_STATUS " + std::string(soap::EnumText(AStatus)));
}

// No acknowledgement within AckTimeoutMs counts as a dead connection, which is then closed. If the
// channel stopped or fell back meanwhile, FWebSocketAuthenticated is already false and nothing is
// closed.
void TQ3XPushChannel::OnOnlineStatusAckTimeout() {
  LogHook()->LogDebug(this, "QMDSComMgr: OnOnlineStatusAckTimeout");
  if (Finalized()) return;
  {
    std::lock_guard g(FLockOnlineStatusAckTimer);
    // The timer lock is released before FLockRestart is taken. Stop and FallBackToPolling take
    // them the other way round, so holding both here could deadlock.
    DropAckTimerLocked();
  }
  std::lock_guard g(FLockRestart);
  if (FWebSocketAuthenticated) {
    LogHook()->LogWarning(this, "QMDSComMgr: stalled connexion detected: restart websocket");
    FWebSocketAuthenticated = false;
    if (FWebSocket) FWebSocket->Disconnect();
  }
}

void TQ3XPushChannel::OnWebSocketDisconnect() {
  LogHook()->LogInfo(this, "QMDSComMgr: websocket disconnected");
  if (Finalized()) return;
  FallBackToPolling();
  FBus->Send(cBusIsConnected, Make<TQ3XBoolean>(false));
}

void TQ3XPushChannel::OnWebSocketError(const std::string& AMsg) {
  LogHook()->LogWarning(this, "QMDSComMgr: error received on websocket: " + AMsg);
  // Falls back like a disconnect but sends nothing on the bus.
  if (!Finalized()) FallBackToPolling();
}

void TQ3XPushChannel::FallBackToPolling() {
  if (Finalized()) return;
  std::lock_guard g(FLockRestart);
  FWebSocketAuthenticated = false;
  // Polling comes back at its short interval, also for a cadencer that ran
  // at the push mode's ten minutes, and the workspace members with it.
  FHost->RestartUserEventsPeriodicWebservices(22700);
  FHost->EnableConversationPeriodicWebservices();
  FHost->RestartWorkspaceMembersCadencer();
  // Only marks the restart; the next periodic check performs it, so a server that keeps refusing
  // is retried at the check's pace and not in a tight loop.
  if (!FWebSocketStopping) FWebSocketRestartIt = true;
  std::lock_guard t(FLockOnlineStatusAckTimer);
  DropAckTimerLocked();
}

// Replaces the manager instead of reconnecting the old one. The request is cleared before
// connecting, so a new failure can set it again. The old manager loses its callbacks under the
// lock and is released after it.
void TQ3XPushChannel::WebSocketRestartCheck() {
  if (Finalized()) return;
  Ptr<IQ3XWebSocketManager> old, fresh;
  {
    std::lock_guard g(FLockRestart);
    if (FWebSocketStopping || !FWebSocketRestartIt) return;
    LogHook()->LogInfo(this, "QMDSComMgr: retry websocket mode with " + FQMDSURL);
    FWebSocketRestartIt = false;
    old = std::move(FWebSocket);
    if (old) ClearPushCallbacks(*old);
    CreateWebsocket();
    fresh = FWebSocket;
    if (fresh) fresh->Connect(FHostname, std::string(cPushPath), FPort);
  }
  old = nullptr;
}

void TQ3XPushChannel::Update(const IInterfacePtr& AObservable) {
  const Ptr<IQ3XSystemEventParam> param = Query<IQ3XSystemEventParam>(AObservable);
  if (!param) return;
  std::lock_guard g(FLockRestart);
  switch (param->GetSystemEventType()) {
    case stSuspend:
      // An unauthenticated channel has nothing to say goodbye to, and its flags stay as they are.
      if (!FWebSocketAuthenticated) return;
      LogHook()->LogInfo(this, "QMDSComMgr: system is going to sleep: disconnect websocket");
      FWebSocketStopping = true;
      if (FWebSocket) {
        // Written directly and not through SendOnlineStatus, so no acknowledgement timer is armed
        // just before the sleep.
        FWebSocket->WriteText("ONLINE_STATUS OFFLINE");
        FWebSocket->WriteText("DISCONNECT");
      }
      FWebSocketAuthenticated = false;
      if (FWebSocket && FWebSocket->Connected()) FWebSocket->Disconnect();
      break;
    case stResume:
      if (FWebSocket && FWebSocket->Connected()) return;
      LogHook()->LogInfo(this, "QMDSComMgr: system resumed from sleep: reconnect websocket");
      FWebSocketStopping = false;
      FWebSocketAuthenticated = false;
      // Reconnects at the next restart check, not at the moment of waking. FWebSocketStopping must
      // be cleared too, or the check would return early.
      FWebSocketRestartIt = true;
      break;
    default:
      break;
  }
}

Ptr<IQ3XPushChannel> CreatePushChannel(
    const Ptr<IQ3XPushChannelHost>& AHost,
    const Ptr<IQ3XProxySettingsRetrieverFactory>& AProxySettingsRetrieverFactory,
    const TQ3XPushChannelSettings& ASettings) {
  return Make<TQ3XPushChannel>(AHost, AProxySettingsRetrieverFactory, ASettings);
}

}  // namespace q3x
