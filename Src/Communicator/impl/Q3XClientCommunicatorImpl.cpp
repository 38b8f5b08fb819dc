#include <sys/utsname.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "Comm/impl/Q3XClientRemoteGatewayImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Communicator/Q3XClientCommunicator.h"
#include "Packages/Comm/Q3XCommScrambling.h"
#include "Packages/Comm/impl/Q3XCommGatewayImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Network/Core/Client/Q3XAsyncNetworkClientCallBack.h"
#include "Packages/Network/Core/Client/impl/Q3XNetworkClientFactoryImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Network/Qos/impl/Q3XQoSManagerFactoryImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

int32_t RejectCodeOfAuthError(TQ3XAuthErrCode ACode) {
  switch (ACode) {
    case TQ3XAuthErrCode::aecInvalidLoginOrPassword:
    case TQ3XAuthErrCode::aecNoMeetingOrNotInvited:
      return 2;
    case TQ3XAuthErrCode::aecServerUnreachable:
      return 6;
    case TQ3XAuthErrCode::aecAlreadyConnected:
      return 8;
    default:
      return 0;
  }
}

namespace {

std::string OSVersionText() {
  utsname name{};
  if (uname(&name) != 0) return "Linux";
  return std::string(name.sysname) + " " + name.release;
}

// The session id: decimal text in UTF-16 code units, little-endian (an odd
// last byte ignored). False when it is no number.
bool ParseSessionId(const TBytes& APacket, int32_t& AId) {
  std::string text;
  for (size_t i = 0; i + 1 < APacket.size(); i += 2) {
    const uint16_t unit = uint16_t(APacket[i] | APacket[i + 1] << 8);
    if (unit > 0x7F) return false;
    text += char(unit);
  }
  // The number conversion allows blanks around the digits and a sign.
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  text = text.substr(first, last - first + 1);
  size_t pos = 0;
  if (text[0] == '+' || text[0] == '-') pos = 1;
  if (pos >= text.size()) return false;
  int64_t value = 0;
  for (; pos < text.size(); ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return false;
    value = value * 10 + (text[pos] - '0');
    if (value > int64_t(INT32_MAX) + 1) return false;
  }
  if (text[0] == '-') value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  AId = int32_t(value);
  return true;
}

// The callback of one connection attempt: forwards to the communicator
// until the attempt is torn down, so that events of an old attempt still
// queued for the main thread or the receiving thread reach nobody.
class TQ3XAttemptCallback final : public TInterfacedObject, public IQ3XNetworkClientCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback)
  explicit TQ3XAttemptCallback(Ptr<IQ3XNetworkClientCallback> AOwner) : FOwner(std::move(AOwner)) {}
  void Receive(const TQ3XByteArray& AData) override {
    if (auto owner = Owner()) owner->Receive(AData);
  }
  void Connected() override {
    if (auto owner = Owner()) owner->Connected();
  }
  void ConnectionFail(TQ3XConnectionError AError, const std::string& AText) override {
    if (auto owner = Owner()) owner->ConnectionFail(AError, AText);
  }
  void Disconnected() override {
    if (auto owner = Owner()) owner->Disconnected();
  }
  void Detach() {
    std::lock_guard g(FLock);
    FOwner = nullptr;
  }

 private:
  Ptr<IQ3XNetworkClientCallback> Owner() {
    std::lock_guard g(FLock);
    return FOwner;
  }
  std::mutex FLock;
  Ptr<IQ3XNetworkClientCallback> FOwner;
};

}  // namespace

class TQ3XClientCommunicator final : public TInterfacedObject,
                                     public IQ3XClientCommunicator,
                                     public IQ3XNetworkClientCallback,
                                     public IQ3XCommConnectionCallBack,
                                     public IQ3XFinalizable,
                                     public IQ3XBusReceiver,
                                     public IQ3XClientCommunicatorError {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClientCommunicator, IQ3XNetworkClientCallback,
                 IQ3XCommConnectionCallBack, IQ3XFinalizable, IQ3XBusReceiver, IQ3XClientCommunicatorError)

  TQ3XClientCommunicator(Ptr<IQ3XApplicationContext> AContext, TQ3XNetworkLayer ANetworkLayer,
                         Ptr<IQ3XCommFrameworkFactory> ACommFrameworkFactory,
                         TQ3XQoSManagerCreator AQoSCreator)
      : FAppCtx(std::move(AContext)),
        FNetworkLayer(ANetworkLayer),
        FQoSManagerCreator(std::move(AQoSCreator)),
        FCommFrameworkFactory(std::move(ACommFrameworkFactory)) {
    Q3X_ASSERT(FCommFrameworkFactory != nullptr, "cff");
    Q3X_ASSERT(FAppCtx != nullptr, "ctx");
    // The processor measurements and the CPU usage limit live as long as
    // the communicator; the meeting's components find them in the context.
    FCPUManager = MakeAs<IQ3XCPUManager, TQ3XCPUManager>();
    const Ptr<TQ3XCPUUsageManager> usage = Make<TQ3XCPUUsageManager>();
    usage->SetQosCPU(QosCPU());
    FCPUUsageManager = Ptr<IQ3XCPUUsageManager>(usage);
    FCPUManager->Add(Ptr<IQ3XCPUAware>(usage));
    FAppCtx->AddContextObject(cCtxCPUManager, IInterfacePtr(FCPUManager));
    FAppCtx->AddContextObject(cCtxCPUUsageManager, IInterfacePtr(FCPUUsageManager));
    FNetworkClientFactory = MakeAs<IQ3XNetworkClientFactory, TQ3XNetworkClientFactory>();
    // Without a creator of the owner's, each attempt's QoS manager comes
    // from a factory of the communicator's own (its QoS clock runs from
    // here to the destruction).
    if (!FQoSManagerCreator) {
      FQoSManagerFactory = MakeAs<IQ3XQoSManagerFactory, TQ3XQoSManagerFactory>();
      FQoSManagerCreator = [factory = FQoSManagerFactory](const Ptr<IQ3XCommEndPointFactory>& AEndPoints,
                                                          bool AServerSide, const std::string& ALogin) {
        return factory->CreateQoSManager(AEndPoints, AServerSide, ALogin);
      };
    }
  }

  ~TQ3XClientCommunicator() override {
    TearDown();
    FNetworkClientFactory = nullptr;
    FQoSManagerCreator = nullptr;
    FQoSManagerFactory = nullptr;
    FAppCtx->RemoveContextObject(cCtxCPUManager);
    FAppCtx->RemoveContextObject(cCtxCPUUsageManager);
    if (const Ptr<IQ3XCPUAware> aware = Query<IQ3XCPUAware>(IInterfacePtr(FCPUUsageManager)))
      FCPUManager->Remove(aware);
    FCPUUsageManager = nullptr;
    FCPUManager = nullptr;
    LogHook()->LogDebug(this, "Client communicator stopped.");
    FCommFrameworkFactory = nullptr;
  }

  // IQ3XClientCommunicator
  void Connect(const std::string& ANickName, const TQ3XServer& AServer, const std::string& AMeetingID,
               bool AForceConnect) override {
    const size_t at = AMeetingID.find('@');
    const std::string uid = AMeetingID.substr(0, at);
    const std::string serverPart = at == std::string::npos ? std::string() : AMeetingID.substr(at + 1);
    std::string text = "[CONNECT]\nMeeting UID: " + uid + "\nServer:      " + serverPart;
    if (AServer.Address() != serverPart) text += "\nRelay:       " + AServer.Address();
    LogHook()->LogInfo(this, text);
    if (TryConnect(ANickName, AServer, AMeetingID, AForceConnect)) {
      Ptr<IQ3XProxySettingsCache> cache;
      Supports<IQ3XProxySettingsCache>(FAppCtx->GetContextObjectIntf(cCtxProxySettingsCache), cache);
      Q3X_ASSERT(cache != nullptr, "psc");
      cache->Clear();
    }
  }

  void Disconnect() override {
    FImminentDisconnection = true;
    if (Ptr<IQ3XCommFramework> framework = Framework()) {
      Ptr<IQ3XCommFrameworkClient> client;
      if (Supports<IQ3XCommFrameworkClient>(framework, client)) client->Disconnect(FSessionID);
    }
    FConnected = false;
  }

  std::string GetMyNickname() override { return FNickName; }
  void SetOnConnected(TNotifyEvent AValue) override { FOnConnected = std::move(AValue); }
  TNotifyEvent GetOnConnected() override { return FOnConnected; }
  void SetOnConnectRejected(TQ3XOnRejectEvent AValue) override { FOnConnectRejected = std::move(AValue); }
  TQ3XOnRejectEvent GetOnConnectRejected() override { return FOnConnectRejected; }
  void SetOnDisconnected(TQ3XOnDisconnectedEvent AValue) override { FOnDisconnected = std::move(AValue); }
  TQ3XOnDisconnectedEvent GetOnDisconnected() override { return FOnDisconnected; }
  void SetOnConnectionError(TNotifyEvent AValue) override { FOnConnectionError = std::move(AValue); }
  TNotifyEvent GetOnConnectionError() override { return FOnConnectionError; }

  void SetBus(const Ptr<IQ3XBus>& AValue) override {
    if (AValue == FBus) return;
    if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
    FBus = AValue;
    if (FBus)
      FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), cBusChannel_CommUserManager_ImminentDisconnection, true);
  }
  Ptr<IQ3XBus> GetBus() override { return FBus; }

  void BusMessageReceived(const IInterfacePtr&, const std::string& ASourceChannel) override {
    if (ASourceChannel == cBusChannel_CommUserManager_ImminentDisconnection) FImminentDisconnection = true;
  }

  // IQ3XNetworkClientCallback: packets on the "Async callback" thread.
  void Receive(const TQ3XByteArray& AData) override {
    Q3X_ASSERT(AData && !AData->empty(), "l");
    // Held while this packet is handled: a teardown meanwhile finalizes the
    // attempt's objects only once it is (see TearDown).
    std::lock_guard inHand(FReceiveLock);
    const TReceivingThreadMark mark(FReceivingThread);
    // The attempt's objects are taken under the lock that teardown takes,
    // so they stay alive while this packet is handled.
    Ptr<IQ3XNetworkMonitor> qos;
    Ptr<IQ3XCommMsgReceiver> receiver;
    {
      std::lock_guard g(FAttemptLock);
      qos = FQoSManager;
      receiver = FCommMsgReceiver;
    }
    if (!qos || !receiver) return;
    qos->HandleReceiveMsg(AData);
    if (FSessionID == -1) {
      int32_t id = 0;
      if (!ParseSessionId(*AData, id)) {
        LogHook()->LogWarning(this, "the first packet is not a sessionid");
        return;
      }
      FSessionID = id;
      StartSession();
      return;
    }
    if (!receiver->HandleMsg(AData)) LogHook()->LogWarning(this, "not a comm framework msg!");
  }

  void Connected() override {
    LogHook()->LogDebug(this, "network layer connected");
    Ptr<IQ3XNetworkClient> client;
    {
      std::lock_guard g(FAttemptLock);
      client = FNetworkClient;
    }
    if (client)
      FAppCtx->AddContextObject(cCtxNetworkLayer,
                                IInterfacePtr(Make<TQ3XString>(client->GetNetworkLayerName())));
  }

  void ConnectionFail(TQ3XConnectionError AConnectionError, const std::string& AErrorMsg) override {
    LogHook()->LogDebug(this, "TQ3XClientCommunicator.ConnectionFail");
    FConnectionError = AConnectionError;
    FConnectionErrorMsg = AErrorMsg;
    // The communicator of this event stays alive through the handlers.
    Ptr<IQ3XClientCommunicator> keep(this);
    if (AConnectionError == ceRejected) {
      LogHook()->LogInfo(this, "Connection rejected: %s", {AErrorMsg});
      Q3X_ASSERT(bool(FOnConnectRejected), "6");
      FOnConnectRejected(0);
    } else {
      Q3X_ASSERT(bool(FOnConnectionError), "5");
      FOnConnectionError(this);
    }
    TearDown();
  }

  void Disconnected() override {
    Ptr<TQ3XClientCommunicator> self(this);
    const uint32_t attempt = FAttempt;
    ForceQueue([self, attempt] {
      // One end per attempt: the inactivity check and the transport may
      // both report it.
      if (attempt != self->FAttempt || self->FDisconnectReported.exchange(true)) return;
      if (self->FOnDisconnected)
        self->FOnDisconnected(self->FImminentDisconnection ? "" : cDisconnectionUnwanted);
    });
  }

  // IQ3XCommConnectionCallBack
  void AuthenticateSuccess() override {
    FConnected = true;
    FImminentDisconnection = false;
    if (FOnConnected) FOnConnected(this);
  }

  void AuthenticationFail(TQ3XAuthErrCode AAuthErrCode) override {
    const int32_t code = RejectCodeOfAuthError(AAuthErrCode);
    Ptr<TQ3XClientCommunicator> self(this);
    const uint32_t attempt = FAttempt;
    ForceQueue([self, code, attempt] {
      if (attempt != self->FAttempt) return;
      if (self->FOnConnectRejected) self->FOnConnectRejected(code);
    });
  }

  void NetworkInactivityDetected() override {
    // The inactivity check goes on firing every tick while the server stays
    // silent: the owner hears of it once per attempt.
    if (FInactivityReported.exchange(true)) return;
    LogHook()->LogWarning(this, "Disconnection because a network inactivity was detected");
    Disconnected();
  }

  // Also leaves the bus, which holds the communicator while subscribed.
  void Finalize() override {
    TearDown();
    if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
    FBus = nullptr;
  }

  // IQ3XClientCommunicatorError
  TQ3XConnectionError GetConnectionError() override { return FConnectionError; }
  std::string TakeConnectionErrorMsg() override { return std::exchange(FConnectionErrorMsg, std::string()); }

  int32_t GetMySessionID() const { return FSessionID; }

  void Send(TNetworkProtocol, TQ3XMsgPriority APriority, const TQ3XByteArray& AMsg) {
    Ptr<IQ3XNetworkClient> client;
    {
      std::lock_guard g(FAttemptLock);
      client = FNetworkClient;
    }
    if (client) client->Send(AMsg, true, APriority);
  }

 private:
  Ptr<IQ3XCommFramework> Framework() {
    std::lock_guard g(FAttemptLock);
    return FCommFramework;
  }

  bool TryConnect(const std::string& ANickName, const TQ3XServer& AServer, const std::string& AMeetingID,
                  bool AForceConnect) {
    if (FConnected) return true;
    TearDown();
    const size_t at = AMeetingID.find('@');
    const TBytes key = CommKeyOfMeetingAddress(AMeetingID.substr(0, at));
    Ptr<IQ3XNetworkClient> client;
    try {
      auto builder = Make<TQ3XCommObfuscatorAndMsgBuilder>(
          MakeAs<IQ3XRemoteGatewayMsgBuilder, TQ3XRemoteGatewayMsgBuilder>());
      Ptr<IQ3XProxySettingsCache> cache;
      Supports<IQ3XProxySettingsCache>(FAppCtx->GetContextObjectIntf(cCtxProxySettingsCache), cache);
      client = FNetworkClientFactory->CreateNetworkClientFactory(FNetworkLayer);
      client->SetProxytSettings(cache);
      auto gateway =
          MakeAs<IQ3XCommGateway, TQ3XClientRemoteGateway>(client, Ptr<IQ3XRemoteGatewayMsgBuilder>(builder));
      builder->SetKey(key);
      Ptr<IQ3XCommFramework> framework = FCommFrameworkFactory->CreateCommFramework(gateway);
      FAppCtx->AddContextObject(cCtxCommFrameWork, IInterfacePtr(framework));
      Ptr<IQ3XCommEndPointFactory> endPoints;
      Supports<IQ3XCommEndPointFactory>(FAppCtx->GetContextObjectIntf(cCtxCommEndPointFactory), endPoints);
      if (!endPoints) endPoints = framework->GetCommEndPointFactory();
      Ptr<IQ3XNetworkMonitor> qos =
          FQoSManagerCreator ? FQoSManagerCreator(endPoints, false, AServer.Login()) : nullptr;
      Q3X_ASSERT(qos != nullptr, "qosmgr");
      FAppCtx->AddContextObject(cCtxQoSManager, IInterfacePtr(qos));
      client->SetNetworkMonitor(qos);
      auto receiver = Make<TQ3XCommMsgReceiver>(framework->GetGateway());
      receiver->SetKey(key);
      std::lock_guard g(FAttemptLock);
      FNetworkClient = client;
      FCommFramework = framework;
      FQoSManager = qos;
      FCommMsgReceiver = receiver;
    } catch (const std::exception& e) {
      LogTryConnectFailure(AServer, e);
      throw;
    }
    try {
      FServer.Assign(AServer);
      FNickName = ANickName;
      FSessionID = -1;
      FInactivityReported = false;
      FDisconnectReported = false;
      auto params = MakeAs<IQ3XProperties, TQ3XProperties>();
      params->SetParam(RawByteString("meetingid"), TQ3XVariant(AMeetingID));
      params->SetParam(RawByteString("nickname"), TQ3XVariant(ANickName));
      params->SetParam(RawByteString("login"), TQ3XVariant(FServer.Login()));
      params->SetParam(RawByteString("osversion"), TQ3XVariant(OSVersionText()));
      params->SetParam(RawByteString(cAllowUnencryptedLoginParam), TQ3XVariant(AllowUnencryptedLogin()));
      FForceConnect = AForceConnect;
      auto forwarder = Make<TQ3XAttemptCallback>(Ptr<IQ3XNetworkClientCallback>(this));
      {
        std::lock_guard g(FAttemptLock);
        FAttemptCallback = forwarder;
      }
      client->Connect(FServer.Address(), params,
                      CreateAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback>(forwarder)));
    } catch (const std::exception& e) {
      TearDown();
      LogTryConnectFailure(AServer, e);
      throw;
    }
    return true;
  }

  // "QosCPU" of config.ini's global section (true without a configuration).
  bool QosCPU() {
    Ptr<IQ3XIniConfig> ini;
    if (!Supports<IQ3XIniConfig>(FAppCtx->GetContextObjectIntf(cCtxIniConfig), ini) || !ini->Global())
      return true;
    return ini->Global()->QosCPU;
  }

  bool AllowUnencryptedLogin() {
    Ptr<IQ3XIniConfig> ini;
    if (!Supports<IQ3XIniConfig>(FAppCtx->GetContextObjectIntf(cCtxIniConfig), ini) || !ini->Network())
      return true;
    return ini->Network()->AllowUnencryptedLogin;
  }

  void LogTryConnectFailure(const TQ3XServer& AServer, const std::exception& AError) {
    LogHook()->LogInfo(
        this, "TryConnect failed. server: %s:%d, error: %s %s",
        {AServer.Address(), AServer.TCPPort(), ExceptionClassName(AError), std::string(AError.what())});
  }

  // On the "Async callback" thread, after the first packet.
  void StartSession() {
    Q3X_ASSERT(FSessionID != -1);
    FAppCtx->SetLocalSessionID(FSessionID);
    LogHook()->LogDebug(this, "network layer Connection done with id %d", {int32_t(FSessionID)});
    Ptr<IQ3XCommFramework> framework;
    Ptr<IQ3XNetworkMonitor> qos;
    std::string login, password;
    {
      std::lock_guard g(FAttemptLock);
      framework = FCommFramework;
      qos = FQoSManager;
      login = FServer.Login();
      password = std::string(FServer.Password());
    }
    if (framework) framework->SetSiteID(FSessionID);
    if (qos) qos->SetID(FSessionID);
    LogHook()->LogDebug(this, "try to log with login " + login);
    Ptr<IQ3XCommFrameworkClient> client;
    if (framework && Supports<IQ3XCommFrameworkClient>(framework, client))
      client->Connect(login, password, FNickName, FForceConnect, Ptr<IQ3XCommConnectionCallBack>(this));
    // The plain copy lives no longer than the call.
    NukeString(password);
  }

  void TearDown() {
    Ptr<IQ3XNetworkMonitor> qos;
    Ptr<IQ3XCommFramework> framework;
    Ptr<IQ3XNetworkClient> client;
    Ptr<IQ3XCommMsgReceiver> receiver;
    Ptr<TQ3XAttemptCallback> forwarder;
    {
      std::lock_guard g(FAttemptLock);
      forwarder.Swap(FAttemptCallback);
      ++FAttempt;
      qos.Swap(FQoSManager);
      framework.Swap(FCommFramework);
      client.Swap(FNetworkClient);
      receiver.Swap(FCommMsgReceiver);
    }
    if (forwarder) forwarder->Detach();
    // A packet the receiving thread handles may still use these objects (it
    // starts the session with the framework as the session id comes): they
    // are finalized once it is handled. The next packets find them gone. On
    // the receiving thread itself, within a packet, there is none to wait for.
    if (FReceivingThread.load() != std::this_thread::get_id()) {
      std::lock_guard handled(FReceiveLock);
    }
    if (FAppCtx->GetContextObjectIntf(cCtxQoSManager)) FAppCtx->RemoveContextObject(cCtxQoSManager);
    FinalizeIntf(qos);
    if (FAppCtx->GetContextObjectIntf(cCtxCommFrameWork)) FAppCtx->RemoveContextObject(cCtxCommFrameWork);
    FinalizeIntf(framework);
    FAppCtx->RemoveContextObject(cCtxNetworkLayer);
    FinalizeIntf(client);
  }

  Ptr<IQ3XApplicationContext> FAppCtx;
  // Guards the attempt's objects between teardown and the receiving thread.
  std::mutex FAttemptLock;
  // Held by the receiving thread while it handles a packet, which it marks
  // with its id.
  struct TReceivingThreadMark {
    explicit TReceivingThreadMark(std::atomic<std::thread::id>& AMark) : Mark(AMark) {
      Mark.store(std::this_thread::get_id());
    }
    ~TReceivingThreadMark() { Mark.store(std::thread::id()); }
    std::atomic<std::thread::id>& Mark;
  };
  std::mutex FReceiveLock;
  std::atomic<std::thread::id> FReceivingThread;
  Ptr<IQ3XNetworkClient> FNetworkClient;
  Ptr<TQ3XAttemptCallback> FAttemptCallback;
  // Counts teardowns: closures of an earlier attempt see it changed.
  std::atomic<uint32_t> FAttempt{0};
  Ptr<IQ3XNetworkClientFactory> FNetworkClientFactory;
  TQ3XNetworkLayer FNetworkLayer;
  Ptr<IQ3XCommMsgReceiver> FCommMsgReceiver;
  std::atomic<bool> FConnected{false};
  std::atomic<bool> FImminentDisconnection{false};
  std::atomic<bool> FInactivityReported{false};
  std::atomic<bool> FDisconnectReported{false};
  bool FForceConnect = false;
  TNotifyEvent FOnConnectionError;
  TNotifyEvent FOnConnected;
  TQ3XOnRejectEvent FOnConnectRejected;
  TQ3XOnDisconnectedEvent FOnDisconnected;
  TQ3XConnectionError FConnectionError = ceTimeout;
  std::string FConnectionErrorMsg;
  TQ3XQoSManagerCreator FQoSManagerCreator;
  Ptr<IQ3XQoSManagerFactory> FQoSManagerFactory;
  Ptr<IQ3XCPUManager> FCPUManager;
  Ptr<IQ3XCPUUsageManager> FCPUUsageManager;
  Ptr<IQ3XNetworkMonitor> FQoSManager;
  Ptr<IQ3XCommFramework> FCommFramework;
  Ptr<IQ3XCommFrameworkFactory> FCommFrameworkFactory;
  TQ3XServer FServer;
  std::string FNickName;
  std::atomic<int32_t> FSessionID{-1};
  Ptr<IQ3XBus> FBus;
};

Ptr<IQ3XClientCommunicator> CreateClientCommunicator(
    const Ptr<IQ3XApplicationContext>& AContext, TQ3XNetworkLayer ANetworkLayer,
    const Ptr<IQ3XCommFrameworkFactory>& ACommFrameworkFactory, TQ3XQoSManagerCreator AQoSManagerCreator) {
  return MakeAs<IQ3XClientCommunicator, TQ3XClientCommunicator>(
      AContext, ANetworkLayer, ACommFrameworkFactory, std::move(AQoSManagerCreator));
}

}  // namespace q3x
