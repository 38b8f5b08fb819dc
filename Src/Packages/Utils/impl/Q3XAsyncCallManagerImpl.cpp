#include "Packages/Utils/impl/Q3XAsyncCallManagerImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

namespace async_call_manager_detail {
constexpr int KCallsPerPass = 10;
}  // namespace async_call_manager_detail

TQ3XAsyncCallInMainThreadManager::TQ3XAsyncCallInMainThreadManager() { Q3X_ASSERT(IsMainThread(), "mt"); }

void TQ3XAsyncCallInMainThreadManager::SendAsyncCall(const Ptr<IQ3XAsyncCallReceiver>& ACall,
                                                     std::span<const TVarRec> AParams) {
  auto item = Make<TQ3XAsyncCallItem>(ACall, ConstsToVariants(AParams));
  std::lock_guard g(FStoppedLock);
  if (FStopped) return;  // dropped without notice
  {
    std::lock_guard q(FQueueLock);
    FPendingCalls.push_back(Ptr<IQ3XASyncCallItem>(item));
  }
  ScheduleDrainPass();
}

void TQ3XAsyncCallInMainThreadManager::ScheduleDrainPass() {
  // The pass keeps the manager alive until it has run.
  Ptr<IQ3XAsyncCallManager> self(this);
  ForceQueue(closure::Bind([this] { DrainPass(); }, {IInterfacePtr(self)}));
}

bool TQ3XAsyncCallInMainThreadManager::HasPendingCalls() {
  std::lock_guard q(FQueueLock);
  return !FPendingCalls.empty();
}

bool TQ3XAsyncCallInMainThreadManager::DeliverOne() {
  Ptr<IQ3XASyncCallItem> item;
  {
    std::lock_guard q(FQueueLock);
    if (FPendingCalls.empty()) return false;
    item = std::move(FPendingCalls.front());
    FPendingCalls.pop_front();
  }
  FProcessing = true;
  try {
    item->AsynCallReceiver()->ReceiveAsyncCall(item->Params());
  } catch (...) {
    FProcessing = false;
    throw;
  }
  FProcessing = false;
  return true;
}

void TQ3XAsyncCallInMainThreadManager::DrainPass() {
  if (FProcessing) return;  // a pass is already inside a receiver
  auto afterwards = [this] {
    if (!HasPendingCalls()) return;
    std::lock_guard g(FStoppedLock);
    Q3X_ASSERT(!FStopped, "st");
    ScheduleDrainPass();
  };
  if (HasPendingCalls()) ++FDeliveringPasses;
  int delivered = 0;
  try {
    while (delivered < async_call_manager_detail::KCallsPerPass && DeliverOne()) ++delivered;
  } catch (...) {
    afterwards();
    throw;  // on to the main thread's queue processing
  }
  afterwards();
}

void TQ3XAsyncCallInMainThreadManager::Start() {
  Q3X_ASSERT(IsMainThread(), "mt");
  std::lock_guard g(FStoppedLock);
  Q3X_ASSERT(!FStopping, "s");
  FStopped = false;
}

void TQ3XAsyncCallInMainThreadManager::Stop() {
  Q3X_ASSERT(IsMainThread(), "mt");
  std::lock_guard g(FStoppedLock);
  if (FStopped) return;
  FStopped = true;
  FStopping = true;
  // From inside a delivered call the queue cannot be drained here; the
  // manager stays stopped (and stopping), as its callers expect.
  if (FProcessing) throw EQ3XException("Async call -> stop");
  // Each receiver is isolated as in a drain pass: what it raises is handled
  // as the main-thread queue handles it, and the next call is delivered.
  for (bool delivered = true; delivered;) {
    delivered = true;  // a receiver that raised had its call taken
    RunAsMainThreadEntry([&] { delivered = DeliverOne(); });
  }
  FStopping = false;
}

void TQ3XAsyncCallInMainThreadManager::ParsePendingCalls(
    const Ptr<IQ3XPendingCallHandler>& APendingCallHandler) {
  std::lock_guard q(FQueueLock);
  for (size_t i = FPendingCalls.size(); i-- > 0;) {
    if (i >= FPendingCalls.size()) continue;  // the handler removed calls
    APendingCallHandler->HandlePendingCall(FPendingCalls[i]);
  }
}

void TQ3XAsyncCallInMainThreadManager::RemovePendingCall(const Ptr<IQ3XASyncCallItem>& APendingCall) {
  Ptr<IQ3XASyncCallItem> removed;
  std::lock_guard q(FQueueLock);
  auto it = std::find(FPendingCalls.begin(), FPendingCalls.end(), APendingCall);
  if (it == FPendingCalls.end()) return;
  removed = std::move(*it);
  FPendingCalls.erase(it);
}

// --- the two process-wide managers ---------------------------------------------

namespace async_call_manager_detail {

struct TManagers {
  std::recursive_mutex Lock;
  Ptr<IQ3XAsyncCallSender> Ac;
  Ptr<IQ3XAsyncCallSender> Mac;
};

TManagers& Managers() {
  static TManagers* m = new TManagers;
  return *m;
}

void StopManager(const Ptr<IQ3XAsyncCallSender>& ASender) {
  if (Ptr<IQ3XAsyncCallManager> m; Supports<IQ3XAsyncCallManager>(ASender, m)) m->Stop();
}

// A counted copy of one of the two references, taken under their lock; the
// assertion names the manager when it is gone.
Ptr<IQ3XAsyncCallSender> CopySender(Ptr<IQ3XAsyncCallSender> TManagers::*ASlot, const char* ATag) {
  Ptr<IQ3XAsyncCallSender> s;
  {
    std::lock_guard g(Managers().Lock);
    s = Managers().*ASlot;
  }
  Q3X_ASSERT(s, ATag);
  return s;
}
}  // namespace async_call_manager_detail

Ptr<IQ3XAsyncCallSender> GetAsyncCallSender() {
  using async_call_manager_detail::TManagers;
  return async_call_manager_detail::CopySender(&TManagers::Ac, "ac");
}
Ptr<IQ3XAsyncCallSender> GetMainAsyncCallSender() {
  using async_call_manager_detail::TManagers;
  return async_call_manager_detail::CopySender(&TManagers::Mac, "mac");
}

void InitializeAsyncCallManagers() {
  auto ac = Make<TQ3XAsyncCallInMainThreadManager>();
  auto mac = Make<TQ3XAsyncCallInMainThreadManager>();
  ac->Start();
  mac->Start();
  auto& managers = async_call_manager_detail::Managers();
  std::lock_guard g(managers.Lock);
  managers.Ac = Ptr<IQ3XAsyncCallSender>(ac);
  managers.Mac = Ptr<IQ3XAsyncCallSender>(mac);
}

void StopAsyncCallManagers() {
  auto& managers = async_call_manager_detail::Managers();
  Ptr<IQ3XAsyncCallSender> ac, mac;
  {
    std::lock_guard g(managers.Lock);
    ac = managers.Ac;
    mac = managers.Mac;
  }
  async_call_manager_detail::StopManager(ac);
  async_call_manager_detail::StopManager(mac);
}

void FinalizeAsyncCallManagers() {
  auto& managers = async_call_manager_detail::Managers();
  Ptr<IQ3XAsyncCallSender> ac, mac;
  {
    std::lock_guard g(managers.Lock);
    ac = std::move(managers.Ac);
    mac = std::move(managers.Mac);
    managers.Ac.reset();
    managers.Mac.reset();
  }
  async_call_manager_detail::StopManager(ac);
  async_call_manager_detail::StopManager(mac);
}

}  // namespace q3x
