#include <mutex>

#include "Client/Src/Q3XUsageStats.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverStats.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

namespace {

class TQ3XUsageStatsVal : public TInterfacedObject, public IQ3XUsageStatsVal {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUsageStatsVal)
  explicit TQ3XUsageStatsVal(long double AVal) : FVal(AVal) {}
  long double Val() override { return FVal; }
  void Inc(long double AAmount) override { FVal += AAmount; }

 private:
  long double FVal;
};

class TQ3XUsageStats : public TInterfacedObject, public IQ3XUsageStats {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUsageStats)
  void SetStat(const std::string& AName, long double AValue) override {
    FStats->AddOrSetValue(AName, IInterfacePtr(MakeAs<IQ3XUsageStatsVal, TQ3XUsageStatsVal>(AValue)));
  }
  void IncStat(const std::string& AName) override {
    IInterfacePtr found;
    Ptr<IQ3XUsageStatsVal> value;
    if (FStats->TryGetValue(AName, found)) value = Query<IQ3XUsageStatsVal>(found);
    if (!value) value = MakeAs<IQ3XUsageStatsVal, TQ3XUsageStatsVal>(0.0L);
    value->Inc(1.0L);
    FStats->AddOrSetValue(AName, IInterfacePtr(value));
  }
  void Clear() override { FStats->Clear(); }
  std::string ToString() override {
    // Numbers for logs and reports, never in the user's language.
    TFormatSettings settings;
    settings.DecimalSeparator = '.';
    std::string text;
    for (const auto& [name, entry] : FStats->ToArray()) {
      Ptr<IQ3XUsageStatsVal> value = Query<IQ3XUsageStatsVal>(entry);
      if (!value) continue;
      if (!text.empty()) text += "; ";
      const double number = double(value->Val());
      const TFormatArg args[] = {TFormatArg(name), TFormatArg(number)};
      text += FormatArgs("%s=%.2f", TFormatArgs(std::span<const TFormatArg>(args)), settings);
    }
    return text;
  }

 private:
  IQ3XDictionaryPtr<std::string, IInterfacePtr> FStats = NewStringInterfaceDictionary();
};

std::mutex GUsageStatsLock;
Ptr<IQ3XUsageStats> GUsageStats;
bool GUsageStatsFinalized = false;

}  // namespace

Ptr<IQ3XUsageStats> GetUsageStats() {
  std::lock_guard g(GUsageStatsLock);
  Q3X_ASSERT(!GUsageStatsFinalized);
  if (!GUsageStats) GUsageStats = MakeAs<IQ3XUsageStats, TQ3XUsageStats>();
  return GUsageStats;
}

void FinalizeUsageStatsUnit() {
  Ptr<IQ3XUsageStats> stats;
  {
    std::lock_guard g(GUsageStatsLock);
    stats = std::move(GUsageStats);
    GUsageStats = nullptr;
    GUsageStatsFinalized = true;
  }
}

namespace {

// Each statistic goes to the table of the moment (GetUsageStats).
class TQ3XUsageStatsSharingRecorder : public TInterfacedObject, public IQ3XSharingStatsRecorder {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingStatsRecorder)
  void SetStat(const std::string& AName, long double AValue) override {
    GetUsageStats()->SetStat(AName, AValue);
  }
};

}  // namespace

void InstallSharingStatsRecorder() {
  SetSharingStatsRecorder(MakeAs<IQ3XSharingStatsRecorder, TQ3XUsageStatsSharingRecorder>());
}

}  // namespace q3x
