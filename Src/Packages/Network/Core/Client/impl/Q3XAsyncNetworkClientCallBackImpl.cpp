#include "Packages/Network/Core/Client/impl/Q3XAsyncNetworkClientCallBackImpl.h"

#include <algorithm>
#include <span>

#include "Packages/Task/Q3XThreadDebug.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {
constexpr std::string_view kWorkerName = "Async callback";
// Bytes of a packet shown when its handling fails.
constexpr size_t kLoggedPacketBytes = 15;

// The first bytes of a packet in hex, for the log; never its text.
std::string PacketHead(const TQ3XByteArray& AData) {
  if (!AData) return {};
  const size_t n = std::min(AData->size(), kLoggedPacketBytes);
  return BytesToHex(std::span<const uint8_t>(AData->data(), n), static_cast<int>(n) - 1);
}
}  // namespace

Ptr<IQ3XNetworkClientCallback> CreateAsyncNetworkClientCallBack(
    const Ptr<IQ3XNetworkClientCallback>& ACallBack) {
  return MakeAs<IQ3XNetworkClientCallback, TQ3XAsyncNetworkClientCallBack>(ACallBack);
}

TQ3XAsyncNetworkClientCallBack::TQ3XAsyncNetworkClientCallBack(Ptr<IQ3XNetworkClientCallback> ACallBack) {
  Q3X_ASSERT(ACallBack, "na");
  FState = std::make_shared<TState>(std::move(ACallBack));
  FThread = TQ3XJoinableThread([state = FState] { Run(state); });
  SetThreadName(FThread.NativeHandle(), kWorkerName);
}

TQ3XAsyncNetworkClientCallBack::~TQ3XAsyncNetworkClientCallBack() {
  FState->MsgQueue.ShutDown();
  if (FThread.IsCurrent()) {
    // Released from inside a callback on the worker: it cannot wait for
    // itself. It sees the shut-down when that callback returns and ends,
    // dropping the state (and the wrapped callback) then.
    FThread.Detach();
    return;
  }
  FThread.Join();
  FState->CallBack = nullptr;
}

void TQ3XAsyncNetworkClientCallBack::Run(const std::shared_ptr<TState>& AState) {
  DebugNameThread(kWorkerName, 0);
  TQ3XByteArray packet;
  while (AState->MsgQueue.Pop(packet)) {
    const size_t length = packet ? packet->size() : 0;
    try {
      AState->CallBack->Receive(packet);
    } catch (const std::exception& e) {
      // A packet that cannot be handled must not end the worker: the queue
      // would fill and the transport thread wait for good.
      try {
        LogHook()->LogError(nullptr, "Async callback: %s on a packet of %d bytes: %s",
                            {ExceptionClassName(e), static_cast<int64_t>(length), PacketHead(packet)});
      } catch (...) {
      }
    } catch (...) {
      try {
        LogHook()->LogError(nullptr, "Async callback: unknown error on a packet of %d bytes: %s",
                            {static_cast<int64_t>(length), PacketHead(packet)});
      } catch (...) {
      }
    }
    packet = nullptr;
  }
}

void TQ3XAsyncNetworkClientCallBack::Receive(const TQ3XByteArray& AData) { FState->MsgQueue.Push(AData); }

void TQ3XAsyncNetworkClientCallBack::Connected() {
  ForceQueue([self = Ptr<TQ3XAsyncNetworkClientCallBack>(this)] { self->FState->CallBack->Connected(); });
}

void TQ3XAsyncNetworkClientCallBack::ConnectionFail(TQ3XConnectionError AConnectionError,
                                                    const std::string& AErrorMsg) {
  ForceQueue([self = Ptr<TQ3XAsyncNetworkClientCallBack>(this), AConnectionError, AErrorMsg] {
    self->FState->CallBack->ConnectionFail(AConnectionError, AErrorMsg);
  });
}

void TQ3XAsyncNetworkClientCallBack::Disconnected() {
  ForceQueue([self = Ptr<TQ3XAsyncNetworkClientCallBack>(this)] { self->FState->CallBack->Disconnected(); });
}

}  // namespace q3x
