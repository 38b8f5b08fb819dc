#include <atomic>
#include <vector>

#include "Packages/Network/Qos/Q3XCPUManager.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

namespace {
std::atomic<int32_t> gCurrentCPUUsage{-1};
}  // namespace

void UpdateCurrentCPUUsage() { SetCurrentCPUUsage(QztGetCPUUsage()); }
void SetCurrentCPUUsage(int32_t AUsage) { gCurrentCPUUsage.store(AUsage); }
double GetCurrentCPUUsage() { return gCurrentCPUUsage.load(); }

TQ3XCPUManager::TQ3XCPUManager(TCPUUsageSource ASource)
    : FTimer(std::make_unique<TQ3XUITimer>()),
      FListOfCPUAware(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()),
      FSource(std::move(ASource)) {
  FTimer->SetInterval(1000);
  FTimer->SetOnTimer([this](TObject*) { TimerHandler(); });
  FTimer->SetEnabled(true);
}

TQ3XCPUManager::~TQ3XCPUManager() { FTimer.reset(); }

void TQ3XCPUManager::Add(const Ptr<IQ3XCPUAware>& ACPUAware) {
  // The list's Add keeps one entry per object.
  FListOfCPUAware->Add(IInterfacePtr(ACPUAware));
}

void TQ3XCPUManager::Delete(const Ptr<IQ3XCPUAware>& ACPUAware) {
  FListOfCPUAware->Lock();
  const int32_t i = FListOfCPUAware->IndexOf(IInterfacePtr(ACPUAware));
  if (i >= 0) FListOfCPUAware->Delete(i);
  FListOfCPUAware->UnLock();
}

void TQ3XCPUManager::Clear() { FListOfCPUAware->Clear(); }

void TQ3XCPUManager::Remove(const Ptr<IQ3XCPUAware>& ACPUAware) {
  FListOfCPUAware->Remove(IInterfacePtr(ACPUAware));
}

void TQ3XCPUManager::TimerHandler() {
  if (FSource)
    SetCurrentCPUUsage(FSource());
  else
    UpdateCurrentCPUUsage();
  FCpuStatus.CPUUsage = GetCurrentCPUUsage();
  if (FCollectCount % cCPULogEveryTicks == 0)
    LogHook()->LogInfo(this, "CPU usage=%f%%", {FCpuStatus.CPUUsage});
  FCollectCount = FCollectCount == INT32_MAX ? 0 : FCollectCount + 1;
  FCpuStatus.CPUState = FCpuStatus.CPUUsage > cCPUBadAbove ? cpuBad : cpuGood;
  // Walked on a copy: an object may leave the list from its own call.
  std::vector<Ptr<IQ3XCPUAware>> round;
  FListOfCPUAware->Lock();
  for (int32_t i = 0, n = FListOfCPUAware->GetCount(); i < n; ++i)
    if (Ptr<IQ3XCPUAware> a = Query<IQ3XCPUAware>(FListOfCPUAware->Get(i))) round.push_back(std::move(a));
  FListOfCPUAware->UnLock();
  for (const auto& a : round) a->HandleCpuResults(FCpuStatus);
}

}  // namespace q3x
