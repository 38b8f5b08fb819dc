// The operation list: it starts operations with its owner's observers,
// keeps them weakly, times and logs every answer, and detaches them all on
// Unlink and when it goes.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x {

// A stopwatch on the program's clock, in whole milliseconds, that can be
// stopped and resumed without losing the time already counted.
class TQ3XAsyncStopwatch {
 public:
  void Start();
  void Stop();
  int64_t ElapsedMilliseconds() const;

 private:
  int64_t FElapsed = 0;  // ticks counted while running, before the last stop
  int64_t FStartedAt = 0;
  bool FRunning = false;
};

class TQ3XAsyncServiceOperationList final : public TInterfacedObject, public IQ3XAsyncServiceOperationList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceOperationList)
  Q3X_CLASS_NAME(TQ3XAsyncServiceOperationList)
  TQ3XAsyncServiceOperationList();

  // Every answer is logged as four lines: "[ASYNC] <name>(): <answer>;",
  // the network, callback and total times (at ERROR for an error object,
  // at DEBUG otherwise), also when the observer raised. A pending answer
  // keeps the list alive.
  void Start(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
             const Ptr<IQ3XObserver>& AResultCallback) override;
  void Unlink() override;

 protected:
  void BeforeDestruction() noexcept override;

 private:
  Ptr<IQ3XWeakRefList> FOps;
};

// The name an answer of AOperation is logged under: for an operation of a
// facade the class name of its call object after the first "_" (whole when
// it has none), empty for any other operation.
std::string AsyncCallLogName(const Ptr<IQ3XAsyncServiceOperation>& AOperation);
// The log record of one answer, its four lines joined by line feeds.
std::string AsyncAnswerLogText(const std::string& ACallName, const IInterfacePtr& AAnswer, int64_t ANetworkMs,
                               int64_t ACallbackMs, int64_t ATotalMs);

}  // namespace q3x
