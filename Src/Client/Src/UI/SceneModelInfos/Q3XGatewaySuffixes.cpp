/*
 * Keeps one process-wide set of suffixes behind a mutex: the getter copies it and the setter
 * replaces all three under the lock, so readers get no mix.
 */
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"

#include <mutex>

namespace q3x {

namespace {
std::mutex& GatewaySuffixesLock() {
  static std::mutex m;
  return m;
}
TQ3XGatewaySuffixes& GatewaySuffixesValue() {
  static TQ3XGatewaySuffixes v;
  return v;
}
}  // namespace

TQ3XGatewaySuffixes GatewaySuffixes() {
  std::lock_guard g(GatewaySuffixesLock());
  return GatewaySuffixesValue();
}

void SetGatewaySuffixes(const TQ3XGatewaySuffixes& ASuffixes) {
  std::lock_guard g(GatewaySuffixesLock());
  GatewaySuffixesValue() = ASuffixes;
}

}  // namespace q3x
