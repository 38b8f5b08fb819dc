#include "Packages/Utils/Q3XLeakTracker.h"

#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

namespace {

// Keyed by the dynamic type rather than its printed name: registering an
// object stays a hash lookup, and the name is only made when a line is logged.
struct TTable {
  std::mutex Lock;
  std::unordered_map<std::type_index, int32_t> Counts;
};

TTable& Table() {
  static TTable* t = new TTable;  // created once, also when threads race for it
  return *t;
}

}  // namespace

void RegisterTrackedInstance(const TObject* AObject) {
  TTable& t = Table();
  std::lock_guard g(t.Lock);
  ++t.Counts[typeid(*AObject)];
}

void UnregisterTrackedInstance(const TObject* AObject) {
  TTable& t = Table();
  std::lock_guard g(t.Lock);
  auto it = t.Counts.find(typeid(*AObject));
  if (it == t.Counts.end()) return;
  if (it->second == 1)
    t.Counts.erase(it);
  else
    --it->second;
}

int32_t TrackedInstanceCount(const TObject* AObject) {
  TTable& t = Table();
  std::lock_guard g(t.Lock);
  auto it = t.Counts.find(typeid(*AObject));
  return it == t.Counts.end() ? 0 : it->second;
}

void CheckFinalizeCount(const TObject* AObject, int32_t ACount) {
  if (ACount == 0 && dynamic_cast<const TQ3XWeakInterfacedObject*>(AObject)) return;
  if (ACount != 1)
    LogHook()->LogDebug(nullptr, "FFinalizeCalledCount = %d on %s.Destroy", {ACount, AObject->ClassName()});
}

}  // namespace q3x
