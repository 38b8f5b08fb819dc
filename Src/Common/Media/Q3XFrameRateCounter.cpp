/*
 * Measures a frame rate by counting frames over windows of at least FInterval milliseconds. Both
 * AddFrame and GetFPS first call UpdateTime, which closes a window that is due, so the rate
 * changes once per window and no timer is needed. The unit also holds the debug switch and the
 * main form's shared counter.
 */
#include "Common/Media/Q3XFrameRateCounter.h"

#include <atomic>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

namespace frame_rate_detail {
std::atomic<bool> GVideoDebugMode{false};
// Set and read on the main thread.
Ptr<IQ3XFrameRateCounter> GMainFormFrameRateCounter;
}  // namespace frame_rate_detail

TQ3XFrameRateCounter::TQ3XFrameRateCounter(const std::string& AName, const Ptr<IQ3XChronometer>& AClock,
                                           uint32_t AInterval)
    : FName(AName), FInterval(AInterval), FClock(AClock) {
  Q3X_ASSERT(AClock != nullptr, "c");
  Q3X_ASSERT(AInterval != 0, "i");
}

void TQ3XFrameRateCounter::AddFrame() {
  // Comes before the count, so a frame that arrives after the window's end is counted in the next
  // one.
  UpdateTime();
  ++FFrameCount;
}

void TQ3XFrameRateCounter::UpdateTime() {
  if (FClock->IsStopped()) {
    // The first call just opens a window; FFPS keeps its initial value until that window closes.
    FClock->Start();
    return;
  }
  const uint32_t elapsed = FClock->GetElapsedTime();
  if (elapsed < FInterval) return;
  // The product wraps in 32 bits, the division is in floating point.
  const uint32_t frames = FFrameCount * 1000u;
  // Divides by the real elapsed time, not by the interval: 30 frames in 1200 ms give 30000 / 1200
  // = 25.
  FFPS = static_cast<float>(static_cast<double>(frames) / static_cast<double>(elapsed));
  FClock->Stop();
  FClock->Start();
  FFrameCount = 0;
}

float TQ3XFrameRateCounter::GetFPS() {
  // Lets the rate fall to 0 when frames stop coming, since a window without frames is closed here
  // too.
  UpdateTime();
  return FFPS;
}

Ptr<IQ3XFrameRateCounter> CreateFrameRateCounter(const std::string& AName, uint32_t AInterval) {
  return MakeAs<IQ3XFrameRateCounter, TQ3XFrameRateCounter>(AName, MakeAs<IQ3XChronometer, TQ3XChronometer>(),
                                                            AInterval);
}

bool VideoDebugMode() { return frame_rate_detail::GVideoDebugMode.load(); }
void SetVideoDebugMode(bool AValue) { frame_rate_detail::GVideoDebugMode.store(AValue); }

Ptr<IQ3XFrameRateCounter> MainFormFrameRateCounter() { return frame_rate_detail::GMainFormFrameRateCounter; }
void SetMainFormFrameRateCounter(const Ptr<IQ3XFrameRateCounter>& ACounter) {
  frame_rate_detail::GMainFormFrameRateCounter = ACounter;
}

void InitializeFrameRateCounterUnit() {
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XFrameRateCounter>("Q3XFrameRateCounter"));
  // A counter that was set earlier is kept.
  if (!frame_rate_detail::GMainFormFrameRateCounter)
    frame_rate_detail::GMainFormFrameRateCounter = CreateFrameRateCounter("Main form", 1000);
}

// From here on MainFormFrameRateCounter returns null until a counter is set again.
void FinalizeFrameRateCounterUnit() { frame_rate_detail::GMainFormFrameRateCounter = nullptr; }

}  // namespace q3x
