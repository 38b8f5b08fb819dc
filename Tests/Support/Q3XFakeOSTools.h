// OS tools whose system events a test fires by hand.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"

namespace q3x::test {

// Registered observers are held until they are unregistered or this object goes; events reach them
// on the thread that calls Fire.
class TFakeOSTools final : public TInterfacedObject, public IQ3XOSTools {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOSTools)
  std::string PlatformName() override { return "Linux"; }
  std::string GetSystemId() override { return "host"; }
  void RegisterSysEvents(const Ptr<IQ3XObserver>& AObserver) override { Observers.push_back(AObserver); }
  void UnRegisterSysEvents(const Ptr<IQ3XObserver>& AObserver) override {
    // Erases every equal entry, so an observer registered twice is gone after one call; the count
    // below rises even when nothing matched.
    std::erase(Observers, AObserver);
    ++Unregistered;
  }
  void EnableKeepScreenOn() override {}
  void DisableKeepScreenOn() override {}
  bool IsCapsLockOn() override { return false; }
  bool TouchScreenEnabled() override { return false; }
  void GetStandardOutputs(uint64_t&, uint64_t&) override {}
  uint64_t GetStandardInput() override { return 0; }
  // Tells the observers registered now.
  void Fire(TQ3XSystemEventType AType) {
    // Walks a copy, because an observer may register or unregister inside Update and change
    // Observers. One removed by an earlier observer is still told this time.
    for (const auto& o : std::vector(Observers))
      o->Update(IInterfacePtr(MakeAs<IQ3XSystemEventParam, TQ3XSystemEventParam>(AType)));
  }
  std::vector<Ptr<IQ3XObserver>> Observers;
  int Unregistered = 0;
};

}  // namespace q3x::test
