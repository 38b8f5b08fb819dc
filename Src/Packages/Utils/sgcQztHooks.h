// The program's side of the two hook points of the network layer: the debug
// logger its library loader reports to, and the stopwatch its HTTP client
// times every request with.
#pragma once

#include <cstdint>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x {

struct Q3XIndyLogger : virtual IInterface {
  Q3X_INTERFACE(Q3XIndyLogger, IInterface, "{C8500B25-AF77-4C0E-AA13-04368847D69D}")
  virtual void LogDebug(std::string_view Msg) = 0;
};

struct Q3XIdChronometer : virtual IInterface {
  Q3X_INTERFACE(Q3XIdChronometer, IInterface, "{175EB630-06D4-4557-AE3D-A68928F997BF}")
  // Stores the current local time and returns it.
  virtual TDateTime Start() = 0;
  // Whole milliseconds since Start (not reset; never negative).
  virtual int64_t Stop() = 0;
};

// The library loader's logger: it drops every text.
class TQ3XIndyLogger : public TInterfacedObject, public Q3XIndyLogger {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XIndyLogger)
  void LogDebug(std::string_view) override {}
};

class TQ3XIdChronometer : public TInterfacedObject, public Q3XIdChronometer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XIdChronometer)
  using TNowFunc = TDateTime (*)();
  // ANow reads the local wall clock (tests pass their own).
  explicit TQ3XIdChronometer(TNowFunc ANow = &Now) : FNow(ANow) {}
  TDateTime Start() override;
  int64_t Stop() override;

 private:
  TNowFunc FNow;
  TDateTime FStarted{};
};

// The shape of a replacement stopwatch factory.
using TCreateChronometer = void (*)(Ptr<Q3XIdChronometer>& aChrono);

// Set by the start-up, cleared by the shutdown.
Q3XIndyLogger* IndyLogger() noexcept;
void SetIndyLogger(const Ptr<Q3XIndyLogger>& ALogger);

// Empty unless set; the program never sets it.
extern TCreateChronometer CreateChronometerHook;

// The hook's stopwatch when the hook is set, else a new TQ3XIdChronometer.
Ptr<Q3XIdChronometer> NewIdChronometer();

}  // namespace q3x
