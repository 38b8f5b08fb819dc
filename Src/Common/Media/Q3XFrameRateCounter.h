// Frames per second over fixed windows of time, the process-wide counter of
// the main window ("Main form") and the video debug switch: while it is on,
// video renderers draw their rate and picture size and the main window shows
// its own rate in its title.
//
// A counter has no lock: it belongs to one thread (the main thread for the
// renderers and the main window).
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XChronometerIntf.h"

namespace q3x {

struct IQ3XFrameRateCounter : virtual IInterface {
  Q3X_INTERFACE(IQ3XFrameRateCounter, IInterface, "{B61CBE9E-78C4-47E5-BCD6-85A4EE8EAD9A}")
  // UpdateTime, then one more frame in the current window.
  virtual void AddFrame() = 0;
  // Starts the stopwatch the first time; later closes the window once it
  // has lasted its interval: the rate is taken and counting starts again.
  virtual void UpdateTime() = 0;
  // UpdateTime, then the rate of the last completed window (0 before one).
  virtual float GetFPS() = 0;
};

class TQ3XFrameRateCounter : public TInterfacedObject, public IQ3XFrameRateCounter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFrameRateCounter)
  // AClock is required (assertion "c"), AInterval (milliseconds) must not be
  // 0 (assertion "i").
  TQ3XFrameRateCounter(const std::string& AName, const Ptr<IQ3XChronometer>& AClock, uint32_t AInterval);

  void AddFrame() override;
  void UpdateTime() override;
  float GetFPS() override;
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
  uint32_t FInterval;
  uint32_t FFrameCount = 0;
  float FFPS = 0;
  Ptr<IQ3XChronometer> FClock;
};

// A counter over a new stopwatch.
Ptr<IQ3XFrameRateCounter> CreateFrameRateCounter(const std::string& AName, uint32_t AInterval);

// The video debug switch, off at start; any thread may read or set it.
bool VideoDebugMode();
void SetVideoDebugMode(bool AValue);

// The counter of the main window's paints; nil outside the unit's lifetime.
Ptr<IQ3XFrameRateCounter> MainFormFrameRateCounter();
void SetMainFormFrameRateCounter(const Ptr<IQ3XFrameRateCounter>& ACounter);

// Start of the unit: registers the counter's interface with the invoke
// registry and creates "Main form" (1000 ms windows) unless a counter is
// set. The end releases it.
void InitializeFrameRateCounterUnit();
void FinalizeFrameRateCounterUnit();

}  // namespace q3x
