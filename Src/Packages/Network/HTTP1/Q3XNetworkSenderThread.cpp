#include "Packages/Network/HTTP1/Q3XNetworkSenderThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Packages/Network/HTTP1/Q3XHTTPTunnelClientMgr.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

uint32_t SendWindowBudget(uint32_t AMax) {
  // nearbyint rounds halves to the even neighbour in the default mode.
  return uint32_t(std::nearbyint(double(AMax) / 50.0));
}

// -- queue --------------------------------------------------------------------

void TQ3XThreadPriorityQueue::Push(TQ3XSendItem* AItem, uint8_t APriority) {
  Q3X_ASSERT(AItem != nullptr, "ni");
  Q3X_ASSERT(APriority <= cSendPrioritySuperHigh, "prio");
  std::lock_guard g(FLock);
  FQueues[APriority].push_back(AItem);
}

TQ3XSendItem* TQ3XThreadPriorityQueue::Pop() {
  std::lock_guard g(FLock);
  for (int i = cSendPrioritySuperHigh; i >= 0; --i) {
    if (FQueues[i].empty()) continue;
    TQ3XSendItem* item = FQueues[i].front();
    FQueues[i].pop_front();
    return item;
  }
  return nullptr;
}

TQ3XSendItem* TQ3XThreadPriorityQueue::First() {
  std::lock_guard g(FLock);
  for (int i = cSendPrioritySuperHigh; i >= 0; --i)
    if (!FQueues[i].empty()) return FQueues[i].front();
  return nullptr;
}

void TQ3XThreadPriorityQueue::Remove(TQ3XSendItem* AItem) {
  std::lock_guard g(FLock);
  for (auto& queue : FQueues) {
    const auto at = std::find(queue.begin(), queue.end(), AItem);
    if (at != queue.end()) queue.erase(at);
  }
}

bool TQ3XThreadPriorityQueue::IsEmpty() {
  std::lock_guard g(FLock);
  return FQueues[0].empty() && FQueues[1].empty() && FQueues[2].empty();
}

void TQ3XThreadPriorityQueue::Clear() {
  std::lock_guard g(FLock);
  for (auto& queue : FQueues) {
    for (TQ3XSendItem* item : queue) delete item;
    queue.clear();
  }
}

std::string TQ3XThreadPriorityQueue::Status() {
  std::lock_guard g(FLock);
  std::string text = "NbMsgInQueue SH H N: ";
  for (int i = cSendPrioritySuperHigh; i >= 0; --i) text += std::to_string(FQueues[i].size()) + " ";
  return text;
}

// -- thread -------------------------------------------------------------------

namespace sender_thread_detail {

// The thread's QoS face: the upload capacity becomes the window budget. Read
// by the sending thread without a lock.
class TSenderQoSFace final : public TInterfacedObject, public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAware)
  explicit TSenderQoSFace(TQ3XNetworkSenderThread* AThread) : FThread(AThread) {}
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis&, int32_t,
                        int32_t) override {
    if (TQ3XNetworkSenderThread* thread = FThread.load()) thread->SetUploadMax(AUpload.Max);
  }
  void Detach() { FThread = nullptr; }

 private:
  std::atomic<TQ3XNetworkSenderThread*> FThread;
};

}  // namespace sender_thread_detail

using sender_thread_detail::TSenderQoSFace;

TQ3XNetworkSenderThread::TQ3XNetworkSenderThread()
    : TQ3XThreadWithEvent(true), FQoSFace(MakeAs<IQ3XQoSAware, TSenderQoSFace>(this)) {
  SetName("Network sender");
}

void TQ3XNetworkSenderThread::Send(const TBytes& AData, uint8_t AKind, uint8_t APriority) {
  std::lock_guard g(FSendLock);
  Ptr<IQ3XNetworkMonitor> monitor;
  {
    std::lock_guard s(FStateLock);
    monitor = FNetworkMonitor;
  }
  if (monitor) monitor->HandlePushMsgInQueue(std::make_shared<TBytes>(AData));
  for (const TQ3XByteArray& fragment : FSplitter.Split(std::make_shared<TBytes>(AData))) {
    Q3X_ASSERT(fragment && !fragment->empty(), "ef");
    auto* item = new TQ3XSendItem{*fragment, AKind, APriority};
    FQueue.Push(item, APriority);
    Event()->SetEvent();
  }
  FPushed.SetEvent();
}

void TQ3XNetworkSenderThread::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& AMonitor) {
  std::lock_guard g(FStateLock);
  FNetworkMonitor = AMonitor;
  if (!AMonitor) return;
  if (Ptr<IQ3XQoSAwareList> list = Query<IQ3XQoSAwareList>(AMonitor)) list->Add(FQoSFace);
}

bool TQ3XNetworkSenderThread::GetWaitForANewConnection() {
  std::lock_guard g(FStateLock);
  return FWaitForANewConnection;
}

void TQ3XNetworkSenderThread::SetWaitForANewConnection(bool AValue) {
  std::lock_guard g(FStateLock);
  LogHook()->LogDebug(this, "%s.SetWaitForANewConnection %d", {ClassName(), int(AValue)});
  FWaitForANewConnection = AValue;
}

void TQ3XNetworkSenderThread::Finalize() {
  Ptr<IQ3XNetworkMonitor> monitor;
  Ptr<IQ3XQoSAware> face;
  {
    std::lock_guard g(FStateLock);
    monitor = FNetworkMonitor;
    face = std::move(FQoSFace);
  }
  if (!face) return;
  if (monitor)
    if (Ptr<IQ3XQoSAwareList> list = Query<IQ3XQoSAwareList>(monitor)) list->Remove(face);
  static_cast<TSenderQoSFace*>(face.get())->Detach();
}

bool TQ3XNetworkSenderThread::ReadyToWrite() {
  if (GetWaitForANewConnection()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
  }
  return !SendPendingData();
}

void TQ3XNetworkSenderThread::Run() {
  if (FHeldBack) {
    // Normal items were held back by the budget: wait for the next window
    // (or an earlier push) instead of for the next push alone.
    const uint32_t elapsed = MillisecondTick() - FWindowStart;
    if (elapsed <= cSendWindowMs) FPushed.WaitFor(cSendWindowMs + 1 - elapsed);
    FHeldBack = false;
  } else {
    TQ3XThreadWithEvent::Run();
  }
  FPushed.ResetEvent();
  try {
    while (!Terminated()) {
      if (!ReadyToWrite()) {
        Event()->SetEvent();
        return;
      }
      TQ3XSendItem* item = FQueue.First();
      const uint32_t now = MillisecondTick();
      if (now - FWindowStart > cSendWindowMs) {
        FWindowStart = now;
        FBytesInWindow = 0;
      }
      if (item && item->Priority == cSendPriorityNormal && FBytesInWindow >= FByteBudget.load()) {
        FHeldBack = true;
        item = nullptr;
      }
      if (!item) return;
      bool written = true;
      if (item->Kind == cSendKindMessage)
        written = SendMsg(item);
      else
        SendOther(item);
      if (!written) return;
      FBytesInWindow += uint32_t(item->Data.size());
      FQueue.Remove(item);
      delete item;
    }
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "%s.Run %s: %s", {ClassName(), ExceptionClassName(e), std::string(e.what())});
  }
}

void TQ3XNetworkSenderThread::BeforeDestruction() {
  if (!Terminated()) Terminate();
  FPushed.SetEvent();
  if (auto* face = static_cast<TSenderQoSFace*>(FQoSFace.get())) face->Detach();
  // The base ends the thread; the items go once nothing takes them any more.
  TQ3XThreadWithEvent::BeforeDestruction();
  std::lock_guard g(FStateLock);
  FQueue.Clear();
}

// -- thread client --------------------------------------------------------------

TQ3XNetworkSenderThreadClient::TQ3XNetworkSenderThreadClient(TQ3XHTTPTunnelClientMgr* AMgr) : FMgr(AMgr) {
  Q3X_ASSERT(AMgr != nullptr, "mgr");
}

bool TQ3XNetworkSenderThreadClient::SendMsg(TQ3XSendItem* AItem) {
  std::lock_guard g(StateLock());
  if (Terminated() || !FMgr) return false;
  FMgr->Send(AItem->Data);
  return true;
}

void TQ3XNetworkSenderThreadClient::SendOther(TQ3XSendItem*) { Q3X_ASSERT(false, "kind"); }

bool TQ3XNetworkSenderThreadClient::SendPendingData() {
  std::lock_guard g(StateLock());
  if (!FMgr || !FMgr->ChunkWriter().HasPendingMessage()) return false;
  FMgr->ChunkWriter().SendPendingMessage();
  return true;
}

void TQ3XNetworkSenderThreadClient::BeforeDestruction() {
  Terminate();
  LogHook()->LogDebug(this, "TQ3XNetworkSenderThreadClient.Destroy");
  TQ3XNetworkSenderThread::BeforeDestruction();
  std::lock_guard g(StateLock());
  FMgr = nullptr;
}

// -- counted face -------------------------------------------------------------------

TQ3XNetworkSenderClient::TQ3XNetworkSenderClient(TThreadPtr<TQ3XNetworkSenderThread> AThread)
    : FThread(std::move(AThread)) {
  Q3X_ASSERT(FThread != nullptr, "nt");
}

void TQ3XNetworkSenderClient::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) {
  FThread->SetNetworkMonitor(ANetworkMonitor);
}
void TQ3XNetworkSenderClient::Send(const TBytes& AData, uint8_t AKind, uint8_t APriority) {
  FThread->Send(AData, AKind, APriority);
}
bool TQ3XNetworkSenderClient::GetWaitForANewConnection() { return FThread->GetWaitForANewConnection(); }
void TQ3XNetworkSenderClient::SetWaitForANewConnection(bool AValue) {
  FThread->SetWaitForANewConnection(AValue);
}
bool TQ3XNetworkSenderClient::IsSendQueueEmpty() { return FThread->IsSendQueueEmpty(); }
void TQ3XNetworkSenderClient::Start() { FThread->Start(); }
void TQ3XNetworkSenderClient::TerminateAndWaitFor() { FThread->Terminate(); }
void TQ3XNetworkSenderClient::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FThread->Finalize();
}

Ptr<IQ3XNetworkSender> TQ3XNetworkSenderClientFactory::CreateNetworkSender(TQ3XHTTPTunnelClientMgr* AMgr) {
  TThreadPtr<TQ3XNetworkSenderThread> thread(NewThread<TQ3XNetworkSenderThreadClient>(AMgr).release());
  return MakeAs<IQ3XNetworkSender, TQ3XNetworkSenderClient>(std::move(thread));
}

}  // namespace q3x
