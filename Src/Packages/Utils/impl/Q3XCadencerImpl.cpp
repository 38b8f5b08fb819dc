#include "Packages/Utils/impl/Q3XCadencerImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XCadencer::~TQ3XCadencer() { AskToTerminate(); }

void TQ3XCadencer::Start(const Ptr<IQ3XCadencerEvent>& ACadencerEvent, int32_t AInterval) {
  if (FChrono.IsActive()) return;
  FChrono =
      TQ3XChronoTrigger::NewChrono([listener = ACadencerEvent] { listener->CadencerEvent(); },
                                   static_cast<uint32_t>(AInterval), {TQ3XChronoTrigger::TOption::Repeating})
          .Start();
}

void TQ3XCadencer::AskToTerminate() {
  FChrono.Stop();
  FChrono.Clear();
}

TQ3XMulticastCadencer::TQ3XMulticastCadencer(Ptr<IQ3XCadencer> ACadencer) : FCadencer(std::move(ACadencer)) {
  Q3X_ASSERT(FCadencer, "c");
}

TQ3XMulticastCadencer::~TQ3XMulticastCadencer() {
  if (FCadencer) FCadencer->AskToTerminate();
  FCadencer = nullptr;
}

void TQ3XMulticastCadencer::Start(int32_t AInterval) {
  FCadencer->Start(Ptr<IQ3XCadencerEvent>(static_cast<IQ3XCadencerEvent*>(this)), AInterval);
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
  FCadencer->AskToTerminate();
}

TQ3XMulticastRestartCadencer::TQ3XMulticastRestartCadencer()
    : TQ3XMulticastCadencer(MakeAs<IQ3XCadencer, TQ3XCadencer>()) {}

void TQ3XMulticastRestartCadencer::AskToTerminate() {
  FCadencer->AskToTerminate();
  FCadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
}

Ptr<IQ3XCadencer> TQ3XCadencerFactory::CreateCadencer() { return MakeAs<IQ3XCadencer, TQ3XCadencer>(); }

}  // namespace q3x
