#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "Packages/Utils/Q3XAsyncCallManager.h"

namespace q3x {

class TQ3XAsyncCallItem final : public TInterfacedObject, public IQ3XASyncCallItem {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XASyncCallItem)
  TQ3XAsyncCallItem(Ptr<IQ3XAsyncCallReceiver> AASyncCall, TVariantArray AVariantArray)
      : FAsynCallReceiver(std::move(AASyncCall)), FParams(std::move(AVariantArray)) {}
  Ptr<IQ3XAsyncCallReceiver> AsynCallReceiver() override { return FAsynCallReceiver; }
  const TVariantArray& Params() override { return FParams; }

 private:
  Ptr<IQ3XAsyncCallReceiver> FAsynCallReceiver;
  TVariantArray FParams;
};

class TQ3XAsyncCallInMainThreadManager final : public TInterfacedObject,
                                               public IQ3XAsyncCallManager,
                                               public IQ3XAsyncCallSender {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncCallManager, IQ3XAsyncCallSender)
  TQ3XAsyncCallInMainThreadManager();

  using IQ3XAsyncCallSender::SendAsyncCall;
  void SendAsyncCall(const Ptr<IQ3XAsyncCallReceiver>& ACall, std::span<const TVarRec> AParams) override;
  void Start() override;
  void Stop() override;
  void ParsePendingCalls(const Ptr<IQ3XPendingCallHandler>& APendingCallHandler) override;
  void RemovePendingCall(const Ptr<IQ3XASyncCallItem>& APendingCall) override;

  // How many drain passes have delivered at least one call (diagnostics).
  uint64_t DeliveringPasses() const { return FDeliveringPasses; }

 private:
  void ScheduleDrainPass();
  void DrainPass();
  bool DeliverOne();
  bool HasPendingCalls();

  std::recursive_mutex FQueueLock;
  std::deque<Ptr<IQ3XASyncCallItem>> FPendingCalls;  // oldest first
  bool FProcessing = false;                          // main thread only
  std::recursive_mutex FStoppedLock;
  bool FStopped = true;
  bool FStopping = false;
  uint64_t FDeliveringPasses = 0;  // main thread only
};

}  // namespace q3x
