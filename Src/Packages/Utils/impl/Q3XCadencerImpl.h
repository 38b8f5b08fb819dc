// The cadencer over a repeating scheduler job, the multicast cadencers and
// the factory.
#pragma once

#include <mutex>
#include <vector>

#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XChronoTrigger.h"

namespace q3x {

class TQ3XCadencer : public TInterfacedObject, public IQ3XCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencer)
  TQ3XCadencer() = default;
  ~TQ3XCadencer() override;
  // Nothing when it is ticking already. The first tick comes one interval
  // after Start; the scheduled job holds the listener until AskToTerminate.
  void Start(const Ptr<IQ3XCadencerEvent>& ACadencerEvent, int32_t AInterval) override;
  // A waiting tick is dropped at once; a running one finishes and is not
  // repeated.
  void AskToTerminate() override;
  bool IsActive() override;

 protected:
  // The job's options: where its ticks run.
  explicit TQ3XCadencer(TQ3XChronoTrigger::TOptions AOptions) : FOptions(AOptions) {}

 private:
  TQ3XChronoTrigger::TOptions FOptions{TQ3XChronoTrigger::TOption::Repeating};
  // Guards the handle: a tick may stop its own cadencer while another thread
  // starts it or asks it. The job goes outside the lock, as its end may
  // release the listener and whatever the listener holds.
  std::mutex FChronoLock;
  TQ3XChronoTrigger::TChrono FChrono;
};

class TQ3XMulticastCadencer : public TInterfacedObject,
                              public IQ3XCadencerEvent,
                              public IQ3XMulticastCadencerController,
                              public IQ3XMulticastCadencer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencerEvent, IQ3XMulticastCadencerController, IQ3XMulticastCadencer)
  // ACadencer is required (assertion "c").
  explicit TQ3XMulticastCadencer(Ptr<IQ3XCadencer> ACadencer);
  ~TQ3XMulticastCadencer() override;

  void Start(int32_t AInterval) override;
  // Calls the listeners registered when the tick began, in the order they
  // were added; one that raises ends the tick.
  void CadencerEvent() override;
  // Adds the listener unless it is there already.
  void AddListener(const Ptr<IQ3XCadencerEvent>& ACadencerEvent) override;
  void RemoveListener(const Ptr<IQ3XCadencerEvent>& ACadencerEvent) override;
  // Forgets the listeners, then stops ticking.
  void AskToTerminate() override;
  bool IsActive() override { return Cadencer()->IsActive(); }

 protected:
  // The current cadencer, and its replacement (the restart variant swaps it
  // while other threads use it).
  Ptr<IQ3XCadencer> Cadencer();
  Ptr<IQ3XCadencer> ExchangeCadencer(Ptr<IQ3XCadencer> ACadencer);

 private:
  std::mutex FCadencerLock;
  Ptr<IQ3XCadencer> FCadencer;
  std::mutex FListenersLock;
  std::vector<Ptr<IQ3XCadencerEvent>> FListeners;
};

// Stops ticking but keeps its listeners, so a later Start ticks to them
// again.
class TQ3XMulticastRestartCadencer : public TQ3XMulticastCadencer {
 public:
  TQ3XMulticastRestartCadencer();
  void AskToTerminate() override;
};

class TQ3XCadencerFactory : public TInterfacedObject, public IQ3XCadencerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCadencerFactory)
  Ptr<IQ3XCadencer> CreateCadencer() override;
};

}  // namespace q3x
