#include <numeric>

#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

Q3XCPUUsageLimit PixelCountToCPUUsageLimit(int32_t APixelCount) {
  if (APixelCount > 921600) return cuNoLimit;
  if (APixelCount > 307200) return cuLimitABit;
  if (APixelCount > 76800) return cuLimitABitMore;
  if (APixelCount > 19200) return cuLimitQuiteALot;
  return cuLimitALot;
}

std::string CPUUsageLimitToLangKey(Q3XCPUUsageLimit ALimit) {
  switch (ALimit) {
    case cuNoLimit:
      return GetRSText("RSQoSDescLimitAuto");
    case cuLimitABit:
      return GetRSText("RSQoSDescLimitABit");
    case cuLimitABitMore:
      return GetRSText("RSQoSDescLimitABitMore");
    case cuLimitQuiteALot:
      return GetRSText("RSQoSDescLimitQuiteALot");
    case cuLimitALot:
      return GetRSText("RSQoSDescLimitALot");
  }
  return "";
}

TQ3XCPUUsageManager::TQ3XCPUUsageManager()
    : FCPUUsageLimiterList(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()) {}

void TQ3XCPUUsageManager::Add(const Ptr<IQ3XCPUUsageLimiter>& ACPUUsageLimiter) {
  if (!ACPUUsageLimiter) return;
  const IInterfacePtr item(ACPUUsageLimiter);
  FCPUUsageLimiterList->Lock();
  const bool listed = FCPUUsageLimiterList->IndexOf(item) >= 0;
  if (!listed) FCPUUsageLimiterList->Add(item);
  FCPUUsageLimiterList->UnLock();
  // Told outside the list's lock: a limiter may call back.
  if (!listed) ACPUUsageLimiter->SetCPUUsageLimit(FCurCPUUsageLimit);
}

void TQ3XCPUUsageManager::Remove(const Ptr<IQ3XCPUUsageLimiter>& ACPUUsageLimiter) {
  FCPUUsageLimiterList->Remove(IInterfacePtr(ACPUUsageLimiter));
}

void TQ3XCPUUsageManager::HandleCpuResults(const TQ3XCPUStatus& ACPUStatus) {
  if (!FQosCPU) return;
  // History, newest first, at most 20 values.
  if (FCpuHistory.size() < cLongHistory) FCpuHistory.push_back(0);
  for (size_t i = FCpuHistory.size() - 1; i > 0; --i) FCpuHistory[i] = FCpuHistory[i - 1];
  FCpuHistory[0] = ACPUStatus.CPUUsage;
  const size_t nShort = std::min(cShortHistory, FCpuHistory.size());
  FCpuAverageShort = std::accumulate(FCpuHistory.begin(), FCpuHistory.begin() + nShort, 0.0) / nShort;
  FCpuAverageLong = std::accumulate(FCpuHistory.begin(), FCpuHistory.end(), 0.0) / FCpuHistory.size();

  if (FLimitMoreCountdownMs > 0) FLimitMoreCountdownMs -= 1000;
  if (FLimitLessCountdownMs > 0) FLimitLessCountdownMs -= 1000;

  auto c = static_cast<uint8_t>(FCurCPUUsageLimit.load());
  const auto floor = static_cast<uint8_t>(FMinCPUUsageLimit.load());
  const uint8_t before = c;
  bool changed = false;
  if (c < uint8_t(cuLimitALot) && FCpuAverageShort >= cRiseAtOrAbove && FLimitMoreCountdownMs <= 0) {
    if (c < uint8_t(cuLimitQuiteALot) || FCPUUsageLimiterList->GetCount() > cTopLevelLimiters) {
      ++c;
      FLimitLessCountdownMs = c == uint8_t(cuLimitALot) ? 5000 : 15000;
      FLimitMoreCountdownMs = 3000;
    }
  } else if (floor < c && FCpuAverageShort <= cFallAtOrBelow && FCpuAverageLong <= cFallAtOrBelow &&
             FLimitLessCountdownMs <= 0) {
    --c;
    FLimitMoreCountdownMs = 3000;
    FLimitLessCountdownMs = 3000;
  }
  if (c < floor) c = floor;
  changed = c != before;
  if (!changed) return;
  FCurCPUUsageLimit = static_cast<Q3XCPUUsageLimit>(c);
  LogHook()->LogDebug(this, "Set CPUUsageLimit to %d", {int32_t(c)});
  std::vector<Ptr<IQ3XCPUUsageLimiter>> round;
  FCPUUsageLimiterList->Lock();
  for (int32_t i = 0, n = FCPUUsageLimiterList->GetCount(); i < n; ++i)
    if (auto l = Query<IQ3XCPUUsageLimiter>(FCPUUsageLimiterList->Get(i))) round.push_back(std::move(l));
  FCPUUsageLimiterList->UnLock();
  for (const auto& l : round) l->SetCPUUsageLimit(static_cast<Q3XCPUUsageLimit>(c));
}

}  // namespace q3x
