#include "Packages/Network/HTTP1/Q3XHTTP1NetworkClient.h"

#include <pthread.h>

#include <mutex>
#include <vector>

#include "Packages/Comm/impl/Q3XMsgCatImpl.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Network/HTTP1/Q3XNetClient.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCrossTimer.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XBufferImpl.h"
#include "Packages/Utils/impl/Q3XCrossTimerImpl.h"

namespace q3x {

std::pair<TQ3XConnectionError, std::string> HTTP1ConnectFailure(const std::exception& AError,
                                                                const std::string& AServerAddress) {
  const std::string className = ExceptionClassName(AError);
  std::string message = Format("Connect failed: %s %s", className, std::string(AError.what()));
  LogHook()->LogWarning(nullptr, message);
  if (className == "EIdConnectTimeout") return {ceTimeout, message};
  // The TLS layer says whether the server's certificate was refused; the
  // text of its error differs between library versions.
  const auto* tls = dynamic_cast<const EIdOSSLUnderlyingCryptoError*>(&AError);
  if (tls && tls->CertificateRefused()) {
    message = GetRSText("RSCertificateCheckFailed") + "\n\r\n\r" +
              GetRSText("RSCertificateCheckFailedAdvise") + " (" + GetRSText("RSServer") + ": " +
              AServerAddress + ")";
    LogHook()->LogWarning(nullptr, message);
    return {ceCertificate, message};
  }
  return {ceRejected, message};
}

namespace http1_client_detail {

// The tunnel's message receiver: the client's state, not the client, so that
// the tunnel holds no reference to its owner.
class TReceiveForwarder final : public TInterfacedObject, public IQ3XMsgReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMsgReceiver)
  explicit TReceiveForwarder(std::weak_ptr<TQ3XHTTP1NetworkClient::TState> AState)
      : FState(std::move(AState)) {}
  void Receive(const TQ3XByteArray& AData) override;

 private:
  std::weak_ptr<TQ3XHTTP1NetworkClient::TState> FState;
};

std::string ParamText(const Ptr<IQ3XProperties>& AParams, const char* AName) {
  Q3X_ASSERT(AParams != nullptr, "np");
  return AParams->GetParam(RawByteString(AName)).ToString();
}

}  // namespace http1_client_detail

using http1_client_detail::TReceiveForwarder;

struct TQ3XHTTP1NetworkClient::TState : std::enable_shared_from_this<TState> {
  std::recursive_mutex Lock;
  Ptr<IQ3XClientConnection> Connection;
  Ptr<IQ3XProxySettingsCache> ProxySettingsCache;
  Ptr<IQ3XNetworkMonitor> NetworkMonitor;
  Ptr<IQ3XNetworkClientCallback> Callback;
  Ptr<IQ3XMsgCat> Reassembler;
  Ptr<IQ3XCrossTimer> Watchdog;
  Ptr<IQ3XCrossTimer> Poll;
  // What the timers should be doing; applied on the main thread.
  bool WatchdogWanted = false;
  bool PollWanted = false;
  // Counts the set-ups: an outcome of an older one is no longer reported.
  uint64_t Attempt = 0;
  // The current set-up has not reported yet.
  bool Pending = false;
  // The caller has heard Connected, so packets go straight to it; until
  // then they wait in Early, in the order they came.
  bool Live = false;
  std::vector<TQ3XByteArray> Early;
  TQ3XJoinableThread SetupThread;
  std::atomic<bool> Finalized{false};

  TState() {
    Reassembler = MakeAs<IQ3XMsgCat, TQ3XMsgCat>(MakeAs<IQ3XLockable, TQ3XLockable>(),
                                                 MakeAs<IQ3XBufferFactory, TQ3XBufferFactory>());
    Reassembler->AddSession(1);
  }

  void CreateTimers() {
    std::weak_ptr<TState> weak = weak_from_this();
    Watchdog = MakeAs<IQ3XCrossTimer, TQ3XCrossTimer>(0, nullptr, false);
    Watchdog->SetInterval(cHTTP1ConnectWatchdogMs);
    Watchdog->SetOnTimer([weak] {
      if (auto state = weak.lock()) state->WatchdogFired();
    });
    Poll = MakeAs<IQ3XCrossTimer, TQ3XCrossTimer>(0, nullptr, false);
    Poll->SetInterval(cHTTP1ConnectionPollMs);
    Poll->SetOnTimer([weak] {
      if (auto state = weak.lock()) state->PollFired();
    });
  }

  // The timers follow the wanted states; the cross timers live on the main
  // thread, so from elsewhere this goes through its queue.
  void ApplyTimers() {
    auto apply = [weak = weak_from_this()] {
      auto state = weak.lock();
      if (!state) return;
      bool watchdog, poll;
      {
        std::lock_guard g(state->Lock);
        watchdog = state->WatchdogWanted;
        poll = state->PollWanted;
      }
      state->Watchdog->SetEnabled(watchdog);
      state->Poll->SetEnabled(poll);
    };
    if (IsMainThread())
      apply();
    else
      ForceQueue(apply);
  }

  void WatchdogFired() {
    Ptr<IQ3XNetworkClientCallback> callback;
    {
      std::lock_guard g(Lock);
      WatchdogWanted = false;
      if (!Pending) return;
      Pending = false;
      callback = Callback;
    }
    Watchdog->SetEnabled(false);
    if (callback) callback->ConnectionFail(ceTimeout, "Timeout error");
  }

  void PollFired() {
    Ptr<IQ3XNetworkClientCallback> callback;
    {
      std::lock_guard g(Lock);
      if (!Connection) return;
      TQ3XNetClient* net = Connection->GetNetClient();
      if (net && !net->IsConnected()) callback = Callback;
    }
    if (callback) callback->Disconnected();
  }

  // Under Lock: the connection goes and the timers stop; the caller frees
  // the net client it answers once the lock is released (its tunnel waits
  // for a receiving thread that may wait for the lock). The set-up thread
  // of the net client has ended, or is the caller.
  std::unique_ptr<TQ3XNetClient> TakeDownLocked() {
    std::unique_ptr<TQ3XNetClient> net;
    if (Connection) {
      net.reset(Connection->GetNetClient());
      Connection->SetNetClient(nullptr);
      Connection = nullptr;
    }
    WatchdogWanted = false;
    PollWanted = false;
    Live = false;
    Early.clear();
    return net;
  }

  // Ends a set-up in progress: it gives up after the request it waits for,
  // reports nothing, and has ended when this returns (unless called from it).
  void StopSetup() {
    TQ3XJoinableThread thread;
    {
      std::lock_guard g(Lock);
      ++Attempt;
      Pending = false;
      if (Connection)
        if (TQ3XNetClient* net = Connection->GetNetClient()) net->Abort();
      thread = std::move(SetupThread);
    }
    if (!thread.Joinable()) return;
    if (thread.IsCurrent())
      thread.Detach();
    else
      thread.Join();
  }

  void TakeDown() {
    StopSetup();
    std::unique_ptr<TQ3XNetClient> net;
    {
      std::lock_guard g(Lock);
      net = TakeDownLocked();
    }
    net.reset();
    ApplyTimers();
  }

  // The set-up thread.
  void Setup(uint64_t AAttempt, TQ3XNetClient* ANet, const std::string& AAddress,
             const Ptr<IQ3XProperties>& AParams, const Ptr<IQ3XNetworkMonitor>& AMonitor) {
    using http1_client_detail::ParamText;
    bool connected = false;
    TQ3XConnectionError error = ceRejected;
    std::string message = "Connect failed";
    try {
      TQ3XServer server;
      server.SetTCPPort(cHTTP1ServerPort);
      server.SetLogin(ParamText(AParams, "login"));
      server.SetAddress(AAddress);
      const std::string nickname = ParamText(AParams, "nickname");
      const std::string meetingID = ParamText(AParams, "meetingid");
      const std::string osVersion = ParamText(AParams, "osversion");
      connected = ANet->Connect(nickname, server, meetingID, osVersion, AMonitor,
                                MakeAs<IQ3XMsgReceiver, TReceiveForwarder>(weak_from_this()));
      // The tunnel keeps the error a step raised; it decides the reason as
      // if it had been raised here.
      if (!connected)
        if (std::exception_ptr raised = ANet->ConnectError()) std::rethrow_exception(raised);
    } catch (const std::exception& e) {
      std::tie(error, message) = HTTP1ConnectFailure(e, AAddress);
    }
    Report(AAttempt, connected, error, message);
  }

  void Report(uint64_t AAttempt, bool AConnected, TQ3XConnectionError AError, const std::string& AMessage) {
    Ptr<IQ3XNetworkClientCallback> callback;
    std::unique_ptr<TQ3XNetClient> doomed;
    {
      std::lock_guard g(Lock);
      // Disconnect, Finalize or a new Connect came first: they take the
      // network down.
      if (AAttempt != Attempt) return;
      if (!Pending) {
        // The watchdog reported first: nobody expects this tunnel.
        doomed = TakeDownLocked();
      } else {
        Pending = false;
        callback = Callback;
        WatchdogWanted = false;
        if (AConnected)
          PollWanted = true;
        else
          doomed = TakeDownLocked();
      }
    }
    doomed.reset();
    ApplyTimers();
    if (AConnected) {
      if (callback) callback->Connected();
      DeliverEarly(AAttempt, callback);
    } else if (callback) {
      callback->ConnectionFail(AError, AMessage);
    }
  }

  // After Connected: what the tunnel received during the set-up (the
  // server's first packets come as soon as it is open), then live delivery
  // once nothing waits any longer.
  void DeliverEarly(uint64_t AAttempt, const Ptr<IQ3XNetworkClientCallback>& ACallback) {
    for (;;) {
      std::vector<TQ3XByteArray> batch;
      {
        std::lock_guard g(Lock);
        if (AAttempt != Attempt) return;
        if (Early.empty() || !ACallback) {
          Early.clear();
          Live = true;
          return;
        }
        batch.swap(Early);
      }
      for (const TQ3XByteArray& packet : batch) ACallback->Receive(packet);
    }
  }

  void Receive(const TQ3XByteArray& AData) {
    if (Finalized || !AData) return;
    TQ3XByteArray whole = Reassembler->HandleMsg(AData, 1);
    if (!whole || whole->empty()) return;
    Ptr<IQ3XNetworkClientCallback> callback;
    {
      std::lock_guard g(Lock);
      if (!Live) {
        Early.push_back(std::move(whole));
        return;
      }
      callback = Callback;
    }
    if (callback) callback->Receive(whole);
  }
};

void TReceiveForwarder::Receive(const TQ3XByteArray& AData) {
  if (auto state = FState.lock()) state->Receive(AData);
}

TQ3XHTTP1NetworkClient::TQ3XHTTP1NetworkClient() : FState(std::make_shared<TState>()) {
  FState->CreateTimers();
}

TQ3XHTTP1NetworkClient::~TQ3XHTTP1NetworkClient() {
  FState->Finalized = true;
  FState->TakeDown();
  FState->Watchdog->SetOnTimer(nullptr);
  FState->Poll->SetOnTimer(nullptr);
}

void TQ3XHTTP1NetworkClient::SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) {
  std::lock_guard g(FState->Lock);
  FState->ProxySettingsCache = AProxySettingsCache;
}

void TQ3XHTTP1NetworkClient::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) {
  std::lock_guard g(FState->Lock);
  FState->NetworkMonitor = ANetworkMonitor;
}

void TQ3XHTTP1NetworkClient::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                     const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  TState& s = *FState;
  s.StopSetup();
  std::unique_ptr<TQ3XNetClient> previous;
  {
    std::lock_guard g(s.Lock);
    previous = s.TakeDownLocked();
  }
  previous.reset();
  {
    std::lock_guard g(s.Lock);
    if (s.Finalized) return;
    auto* net = new TQ3XNetClient(s.ProxySettingsCache);
    s.Connection = MakeAs<IQ3XClientConnection, TQ3XClientConnection>();
    s.Connection->SetNetClient(net);
    s.Callback = AClientCallback;
    const uint64_t attempt = ++s.Attempt;
    s.Pending = true;
    s.Live = false;
    s.Early.clear();
    s.WatchdogWanted = true;
    s.SetupThread =
        TQ3XJoinableThread([state = FState, attempt, net, AAddress, AParams, monitor = s.NetworkMonitor] {
          SetThreadName(pthread_self(), "HTTP1 connect");
          state->Setup(attempt, net, AAddress, AParams, monitor);
        });
  }
  s.ApplyTimers();
}

void TQ3XHTTP1NetworkClient::Disconnect() { FState->TakeDown(); }

void TQ3XHTTP1NetworkClient::Send(const TQ3XByteArray& AData) { Send(AData, int64_t(0), true, mpHigh); }

void TQ3XHTTP1NetworkClient::Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) {
  Send(AData, int64_t(0), AReliable, APriority);
}

void TQ3XHTTP1NetworkClient::Send(const TQ3XByteArray& AData, int64_t, bool, TQ3XMsgPriority APriority) {
  if (!AData) return;
  std::lock_guard g(FState->Lock);
  if (FState->Connection) FState->Connection->Send(true, uint8_t(APriority), *AData);
}

void TQ3XHTTP1NetworkClient::Receive(const TQ3XByteArray& AData) {
  if (IsFinalized()) return;
  FState->Receive(AData);
}

void TQ3XHTTP1NetworkClient::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FState->Finalized = true;
  {
    std::lock_guard g(FState->Lock);
    FState->Callback = nullptr;
  }
  FState->TakeDown();
}

namespace http1_client_detail {

Ptr<IQ3XNetworkClient> CreateHTTP1NetworkClient() {
  return MakeAs<IQ3XNetworkClient, TQ3XHTTP1NetworkClient>();
}

}  // namespace http1_client_detail

void InitializeHTTP1NetworkClientUnit() {
  RegisterNetworkClientCreator(nlHTTP1, &http1_client_detail::CreateHTTP1NetworkClient);
}

}  // namespace q3x
