#include "Packages/UI/Q3XUILayerTimer.h"

#include "Packages/Utils/Q3XUITimer.h"

namespace q3x::ui {

Timer::Timer(Object* AOwner) : Object(AOwner), FTimer(std::make_unique<TQ3XUITimer>()) {}

void Timer::setOnTimer(TimerHandler AHandler) {
  FOnTimer = std::move(AHandler);
  // Without a handler the timer stays idle: no ticks.
  if (FOnTimer)
    FTimer->SetOnTimer([this](TObject*) { FOnTimer(this); });
  else
    FTimer->SetOnTimer(nullptr);
}

Timer::~Timer() { FTimer->SetEnabled(false); }

uint32_t Timer::interval() const { return FTimer->GetInterval(); }
void Timer::setInterval(uint32_t AMilliseconds) { FTimer->SetInterval(AMilliseconds); }
bool Timer::enabled() const { return FTimer->GetEnabled(); }
void Timer::setEnabled(bool AEnabled) { FTimer->SetEnabled(AEnabled); }

}  // namespace q3x::ui
