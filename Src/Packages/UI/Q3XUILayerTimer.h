// A timer object of the view layer over the foundation's main-thread timer:
// interval in milliseconds, enabled, tick handler (on the main thread) and
// tag. Enabling an enabled timer changes nothing; a new interval restarts
// the countdown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Packages/UI/Q3XUIObject.h"

namespace q3x {
class TQ3XUITimer;
}

namespace q3x::ui {

class Timer : public Object {
 public:
  explicit Timer(Object* AOwner = nullptr);
  ~Timer() override;

  uint32_t interval() const;
  void setInterval(uint32_t AMilliseconds);
  bool enabled() const;
  void setEnabled(bool AEnabled);
  using TimerHandler = std::function<void(Timer* ASender)>;
  const TimerHandler& onTimer() const { return FOnTimer; }
  // The tick handler; an empty one makes the timer idle.
  void setOnTimer(TimerHandler AHandler);

 private:
  TimerHandler FOnTimer;
  std::unique_ptr<TQ3XUITimer> FTimer;
};

}  // namespace q3x::ui
