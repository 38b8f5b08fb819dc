#include "Packages/Utils/impl/Q3XCadencerImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XCadencer::~TQ3XCadencer() { AskToTerminate(); }

void TQ3XCadencer::Start(const Ptr<IQ3XCadencerEvent>& ACadencerEvent, int32_t AInterval) {
  TQ3XChronoTrigger::TChrono previous;  // a handle whose job ended, dropped after the lock
  std::lock_guard g(FChronoLock);
  if (FChrono.IsActive()) return;
  previous = std::move(FChrono);
  FChrono = TQ3XChronoTrigger::NewChrono([listener = ACadencerEvent] { listener->CadencerEvent(); },
                                         static_cast<uint32_t>(AInterval), FOptions)
                .Start();
}

void TQ3XCadencer::AskToTerminate() {
  TQ3XChronoTrigger::TChrono dropped;
  {
    std::lock_guard g(FChronoLock);
    dropped = std::move(FChrono);
    FChrono = TQ3XChronoTrigger::TChrono();
  }
  dropped.Stop();
  dropped.Clear();
}

bool TQ3XCadencer::IsActive() {
  std::lock_guard g(FChronoLock);
  return FChrono.IsActive();
}

TQ3XMulticastCadencer::TQ3XMulticastCadencer(Ptr<IQ3XCadencer> ACadencer) : FCadencer(std::move(ACadencer)) {
  Q3X_ASSERT(FCadencer, "c");
}

TQ3XMulticastCadencer::~TQ3XMulticastCadencer() {
  if (Ptr<IQ3XCadencer> cadencer = ExchangeCadencer(nullptr)) cadencer->AskToTerminate();
}

Ptr<IQ3XCadencer> TQ3XMulticastCadencer::Cadencer() {
  std::lock_guard g(FCadencerLock);
  return FCadencer;
}

Ptr<IQ3XCadencer> TQ3XMulticastCadencer::ExchangeCadencer(Ptr<IQ3XCadencer> ACadencer) {
  std::lock_guard g(FCadencerLock);
  FCadencer.Swap(ACadencer);
  return ACadencer;
}

void TQ3XMulticastCadencer::Start(int32_t AInterval) {
  Cadencer()->Start(Ptr<IQ3XCadencerEvent>(static_cast<IQ3XCadencerEvent*>(this)), AInterval);
}

void TQ3XMulticastCadencer::CadencerEvent() {
  std::vector<Ptr<IQ3XCadencerEvent>> listeners;
  {
    std::lock_guard g(FListenersLock);
    listeners = FListeners;
  }
  for (const auto& l : listeners) l->CadencerEvent();
}

void TQ3XMulticastCadencer::AddListener(const Ptr<IQ3XCadencerEvent>& ACadencerEvent) {
  std::lock_guard g(FListenersLock);
  if (std::find(FListeners.begin(), FListeners.end(), ACadencerEvent) == FListeners.end())
    FListeners.push_back(ACadencerEvent);
}

void TQ3XMulticastCadencer::RemoveListener(const Ptr<IQ3XCadencerEvent>& ACadencerEvent) {
  Ptr<IQ3XCadencerEvent> removed;  // released after the lock
  std::lock_guard g(FListenersLock);
  auto it = std::find(FListeners.begin(), FListeners.end(), ACadencerEvent);
  if (it == FListeners.end()) return;
  removed = std::move(*it);
  FListeners.erase(it);
}

void TQ3XMulticastCadencer::AskToTerminate() {
  std::vector<Ptr<IQ3XCadencerEvent>> dropped;
  {
    std::lock_guard g(FListenersLock);
    dropped.swap(FListeners);
  }
  Cadencer()->AskToTerminate();
}

TQ3XMulticastRestartCadencer::TQ3XMulticastRestartCadencer()
    : TQ3XMulticastCadencer(MakeAs<IQ3XCadencer, TQ3XCadencer>()) {}

void TQ3XMulticastRestartCadencer::AskToTerminate() {
  // The old cadencer stops ticking once it is out of reach, so that a Start
  // from another thread meanwhile goes to the new one.
  ExchangeCadencer(MakeAs<IQ3XCadencer, TQ3XCadencer>())->AskToTerminate();
}

Ptr<IQ3XCadencer> TQ3XCadencerFactory::CreateCadencer() { return MakeAs<IQ3XCadencer, TQ3XCadencer>(); }

}  // namespace q3x
