// The Linux operating-system tools. All instances share one process-wide
// list of system-event observers; the sleep watcher runs while that list is
// not empty.
#pragma once

#include "Packages/DI/DIClassInfo.h"
#include "Packages/Utils/Q3XOSTools.h"

namespace q3x {

class TQ3XSystemEventParam final : public TInterfacedObject, public IQ3XSystemEventParam {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSystemEventParam)

 public:
  explicit TQ3XSystemEventParam(TQ3XSystemEventType ASystemEventType) : FSystemEventType(ASystemEventType) {}
  TQ3XSystemEventType GetSystemEventType() override { return FSystemEventType; }

 private:
  const TQ3XSystemEventType FSystemEventType;
};

class TQ3XOSTools : public TInterfacedObject, public IQ3XOSTools {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOSTools)
  Q3X_DI_CLASS(TQ3XOSTools, TInterfacedObject, "Q3XOSToolsImpl") {
    b.Attributes(DIFactoryParentConstructorAttribute());
  }

 public:
  std::string PlatformName() override;
  std::string GetSystemId() override;
  void RegisterSysEvents(const Ptr<IQ3XObserver>& ASysObserver) override;
  void UnRegisterSysEvents(const Ptr<IQ3XObserver>& ASysObserver) override;
  void EnableKeepScreenOn() override {}
  void DisableKeepScreenOn() override {}
  bool IsCapsLockOn() override { return false; }
  bool TouchScreenEnabled() override { return false; }
  void GetStandardOutputs(uint64_t&, uint64_t&) override {}
  uint64_t GetStandardInput() override { return 0; }
};

}  // namespace q3x
