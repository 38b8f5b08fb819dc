// What the QoS tests share: a QoS listener that records every result
// (from any thread), and a clock the test ticks by hand.
#pragma once

#include <mutex>
#include <vector>

#include "Packages/Network/Qos/Q3XQoSAware.h"
#include "Packages/Utils/Q3XCadencer.h"

namespace q3x::test {

class TQoSRecorder : public TInterfacedObject, public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQoSAware)
  struct TResult {
    TQ3XNetworkFlowAnalysis Up, Down;
    int32_t CurrentUp = 0, CurrentDown = 0;
  };
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUp, const TQ3XNetworkFlowAnalysis& ADown, int32_t ACu,
                        int32_t ACd) override {
    // Held for the push alone; the readers below take the same lock and return copies, so a test
    // can walk the results while new ones come in.
    std::lock_guard g(FLock);
    FResults.push_back({AUp, ADown, ACu, ACd});
  }
  std::vector<TResult> Results() {
    std::lock_guard g(FLock);
    return FResults;
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return FResults.size();
  }
  TResult Last() {
    // Before the first result this answers an empty record with zero currents, so Count has to
    // tell whether there was one.
    std::lock_guard g(FLock);
    return FResults.empty() ? TResult{} : FResults.back();
  }

 private:
  std::mutex FLock;
  std::vector<TResult> FResults;
};

class TManualCadencer : public TInterfacedObject, public IQ3XMulticastCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMulticastCadencer)
  void AddListener(const Ptr<IQ3XCadencerEvent>& A) override { Listeners.push_back(A); }
  // Removes every equal entry, so a listener added twice is gone after one call.
  void RemoveListener(const Ptr<IQ3XCadencerEvent>& A) override { std::erase(Listeners, A); }
  void Tick() {
    // A listener may add or remove listeners while it is called, which would invalidate the loop
    // over the member itself. The copy also keeps a removed listener alive, and called, until the
    // round ends.
    const auto round = Listeners;
    for (const auto& l : round) l->CadencerEvent();
  }
  std::vector<Ptr<IQ3XCadencerEvent>> Listeners;
};

}  // namespace q3x::test
