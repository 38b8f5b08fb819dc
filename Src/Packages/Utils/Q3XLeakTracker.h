// Counts live finalizable instances per class and reports, at destruction,
// an object whose Finalize ran other than once.
#pragma once

#include <cstdint>

namespace q3x {

class TObject;

void RegisterTrackedInstance(const TObject* AObject);
void UnregisterTrackedInstance(const TObject* AObject);
// Logs "FFinalizeCalledCount = %d on %s.Destroy" at DEBUG when ACount is not
// 1, except for a weak-capable object that was never finalized.
void CheckFinalizeCount(const TObject* AObject, int32_t ACount);
// Live tracked instances of AObject's class (for tests and diagnostics).
int32_t TrackedInstanceCount(const TObject* AObject);

}  // namespace q3x
