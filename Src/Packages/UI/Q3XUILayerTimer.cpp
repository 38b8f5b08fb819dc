#include "Packages/UI/Q3XUILayerTimer.h"

#include "Packages/Utils/Q3XUITimer.h"

namespace q3x::ui {

Timer::Timer(Object* AOwner) : Object(AOwner), FTimer(std::make_unique<TQ3XUITimer>()) {
  // The handler is read at each tick: it may be set or changed at any time.
  FTimer->SetOnTimer([this](TObject*) {
    if (onTimer) onTimer(this);
  });
}

Timer::~Timer() { FTimer->SetEnabled(false); }

uint32_t Timer::interval() const { return FTimer->GetInterval(); }
void Timer::setInterval(uint32_t AMilliseconds) { FTimer->SetInterval(AMilliseconds); }
bool Timer::enabled() const { return FTimer->GetEnabled(); }
void Timer::setEnabled(bool AEnabled) { FTimer->SetEnabled(AEnabled); }

}  // namespace q3x::ui
