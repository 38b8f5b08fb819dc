#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverStats.h"

#include "Packages/Utils/Q3XHookSlot.h"

namespace q3x {

namespace {

TQ3XHookSlot<IQ3XSharingStatsRecorder>& RecorderSlot() {
  static auto* slot = new TQ3XHookSlot<IQ3XSharingStatsRecorder>;  // never destroyed
  return *slot;
}

}  // namespace

void SetSharingStatsRecorder(const Ptr<IQ3XSharingStatsRecorder>& ARecorder) {
  RecorderSlot().Set(ARecorder);
}

IQ3XSharingStatsRecorder* GetSharingStatsRecorder() { return RecorderSlot().Get(); }

}  // namespace q3x
