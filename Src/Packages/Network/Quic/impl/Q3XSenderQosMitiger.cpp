/*
 * Passes high-priority messages straight to the wrapped network client and queues the others,
 * which a thread sends while the estimated bandwidth stays below a budget. Send fills the queue,
 * Run drains it, and each QoS result sets the budget to 30 percent of the upload maximum. Queue,
 * estimator, budget, stop flag and callback live in one shared TState, so the thread needs no
 * pointer to the mitiger. Client events return through TMitigerCallback until Finalize clears the
 * caller's callback.
 */
#include "Packages/Network/Quic/Q3XSenderQosMitiger.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Packages/Utils/Q3XThreadObjects.h"
#include "Packages/Utils/Q3XThreadSafeInteger.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// Rounds to the nearest whole number: 1000 gives 300, and 5 gives 1.5, then 2 in the default
// rounding mode. The largest uint32_t gives about 1.29 billion, which still fits int32_t.
int32_t MitigedBandwidth(uint32_t AMax) {
  // volatile keeps the product a double, whatever the compiler's precision.
  volatile double budget = 0.3 * static_cast<double>(AMax);
  return static_cast<int32_t>(std::nearbyint(budget));
}

// Returns the number of messages sent. The budget is tested before Pop, because a popped message
// is sent whatever its size and is never put back: with a budget of 300 and an estimate of 290, a
// 1000-byte message still goes out whole.
size_t DrainMitigedQueue(IQ3XThreadInterfaceQueue& AQueue, IQ3XBandwidthEstimator& AEstimator,
                         int32_t ABudget, IQ3XNetworkClient& AClient) {
  size_t sent = 0;
  while (AEstimator.GetEstimatedBandWidth() < ABudget) {
    const IInterfacePtr entry = AQueue.Pop();
    if (!entry) break;
    Ptr<IQ3XMsgToSend> msg = As<IQ3XMsgToSend>(entry);
    const TQ3XByteArray data = msg->GetData();
    // Null data counts as length 0, yet the message is still handed to the client.
    AEstimator.AddMsgLength(data ? static_cast<int32_t>(data->size()) : 0);
    AClient.Send(data, msg->GetLogicalChannel(), msg->GetIsReliavle(), msg->GetPriority());
    ++sent;
  }
  return sent;
}

// What the thread and the wrapped client's callback use; the thread holds
// it until it has ended.
struct TQ3XSenderQosMitiger::TState {
  Ptr<IQ3XNetworkClient> NetworkClient;
  Ptr<IQ3XThreadInterfaceQueue> Queue = MakeAs<IQ3XThreadInterfaceQueue, TQ3XThreadInterfaceQueue>();
  Ptr<IQ3XBandwidthEstimator> Estimator = MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
      MakeAs<IQ3XChronometer, TQ3XChronometer>());
  TQ3XThreadSafeInteger MitigedBandwidth;
  std::atomic<bool> Terminated{false};
  std::mutex Lock;  // guards Callback
  Ptr<IQ3XNetworkClientCallback> Callback;

  // Returns a copy of the pointer, so the lock is free again before the callback runs; a callback
  // that calls Connect or Finalize would otherwise block on the same mutex.
  Ptr<IQ3XNetworkClientCallback> CurrentCallback() {
    std::lock_guard g(Lock);
    return Callback;
  }

  void Run() {
    SetThreadName(pthread_self(), "QoS Mitiger");
    // The flag is tested between drains only, so a drain under way first runs until the queue is
    // empty or the budget spent. The budget is read afresh on each pass, which is how a new QoS
    // result reaches the thread.
    while (!Terminated.load(std::memory_order_acquire) && Estimator) {
      DrainMitigedQueue(*Queue, *Estimator, MitigedBandwidth.Value(), *NetworkClient);
      // Nothing may leave now: the queue is empty or the budget spent.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

namespace {

// The callback given to the wrapped client: forwards to the caller's
// callback while the mitigation has not been finalized. It holds the state
// weakly, as the state holds the wrapped client.
struct TMitigerCallback : TInterfacedObject, IQ3XNetworkClientCallback {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback, IQ3XMsgReceiver)
  explicit TMitigerCallback(std::weak_ptr<TQ3XSenderQosMitiger::TState> AState) : State(std::move(AState)) {}
  // Gives null once the state is gone or its callback cleared; the event methods below then drop
  // the event.
  Ptr<IQ3XNetworkClientCallback> Current() {
    auto state = State.lock();
    return state ? state->CurrentCallback() : nullptr;
  }
  void Connected() override {
    if (auto cb = Current()) cb->Connected();
  }
  void ConnectionFail(TQ3XConnectionError AConnectionError, const std::string& AErrorMsg) override {
    if (auto cb = Current()) cb->ConnectionFail(AConnectionError, AErrorMsg);
  }
  void Disconnected() override {
    if (auto cb = Current()) cb->Disconnected();
  }
  void Receive(const TQ3XByteArray& AData) override {
    if (auto cb = Current()) cb->Receive(AData);
  }
  std::weak_ptr<TQ3XSenderQosMitiger::TState> State;
};

}  // namespace

TQ3XSenderQosMitiger::TQ3XSenderQosMitiger(Ptr<IQ3XNetworkClient> ANetworkClient)
    : FNetworkClient(std::move(ANetworkClient)) {
  Q3X_ASSERT(FNetworkClient != nullptr, "naqnc");
  FState = std::make_shared<TState>();
  // Must be set before the thread starts, since Run dereferences it without a lock or a null test.
  FState->NetworkClient = FNetworkClient;
  FThread = TQ3XJoinableThread([state = FState] { state->Run(); });
}

TQ3XSenderQosMitiger::~TQ3XSenderQosMitiger() {
  LogHook()->LogDebug(this, "TQ3XSenderQosMitiger.Destroy");
  FState->Terminated.store(true, std::memory_order_release);
  if (FThread.Joinable()) {
    // A thread cannot join itself, so it is detached when the destructor runs on it; its own
    // reference then keeps the state alive until Run returns.
    if (FThread.IsCurrent())
      FThread.Detach();
    else
      FThread.Join();
  }
  FState->Queue->Clear();
  LogHook()->LogDebug(this, "/TQ3XSenderQosMitiger.Destroy");
}

void TQ3XSenderQosMitiger::SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) {
  FNetworkClient->SetProxytSettings(AProxySettingsCache);
}

void TQ3XSenderQosMitiger::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) {
  FNetworkMonitor = ANetworkMonitor;
  As<IQ3XQoSAwareList>(ANetworkMonitor)->Add(Ptr<IQ3XQoSAware>(this));
  FNetworkClient->SetNetworkMonitor(ANetworkMonitor);
}

void TQ3XSenderQosMitiger::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                   const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  {
    // The callback is stored before the client connects, so that the first event finds it. The
    // block ends the lock before Connect, because an event raised inside that call takes the same
    // mutex in CurrentCallback.
    std::lock_guard g(FState->Lock);
    FState->Callback = AClientCallback;
  }
  FNetworkClient->Connect(AAddress, AParams,
                          MakeAs<IQ3XNetworkClientCallback, TMitigerCallback>(std::weak_ptr<TState>(FState)));
}

void TQ3XSenderQosMitiger::Disconnect() { FNetworkClient->Disconnect(); }

void TQ3XSenderQosMitiger::Send(const TQ3XByteArray& AData) { Send(AData, 1, true, mpHigh); }

void TQ3XSenderQosMitiger::Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) {
  Send(AData, 1, AReliable, APriority);
}

void TQ3XSenderQosMitiger::Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable,
                                TQ3XMsgPriority APriority) {
  // High priority skips both queue and estimator, so such a message can overtake queued ones and
  // does not count against the budget.
  if (APriority == mpHigh) return FNetworkClient->Send(AData, ALogicalChannel, AReliable, APriority);
  FState->Queue->Push(MakeAs<IQ3XMsgToSend, TQ3XMSgToSend>(AData, ALogicalChannel, AReliable, APriority));
}

std::string TQ3XSenderQosMitiger::GetNetworkLayerName() { return FNetworkClient->GetNetworkLayerName(); }

void TQ3XSenderQosMitiger::HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                            const TQ3XNetworkFlowAnalysis&, int32_t, int32_t) {
  FState->MitigedBandwidth.SetValue(MitigedBandwidth(AUpload.Max));
}

void TQ3XSenderQosMitiger::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  LogHook()->LogDebug(this, "TQ3XSenderQosMitiger.Finalize");
  FState->Terminated.store(true, std::memory_order_release);
  if (FNetworkMonitor) As<IQ3XQoSAwareList>(FNetworkMonitor)->Remove(Ptr<IQ3XQoSAware>(this));
  // The callback is cleared only after the client is finalized, so events raised during that call
  // still reach the caller. The lock is not held here, as those events need it.
  As<IQ3XFinalizable>(FNetworkClient)->Finalize();
  {
    std::lock_guard g(FState->Lock);
    FState->Callback = nullptr;
  }
  LogHook()->LogDebug(this, "/TQ3XSenderQosMitiger.Finalize");
}

}  // namespace q3x
