// A cadencer tick that calls one method, without arguments, of an object.
// The tick keeps the object alive for as long as the tick lives: the
// object asks its cadencers to terminate (in Finalize) to let go of it.
#pragma once

#include <functional>

#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XMethod2Observer.h"

namespace q3x {

class TMethod2CadencerEvent final : public TQ3XMethod2Intf, public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TQ3XMethod2Intf, IQ3XCadencerEvent)
  TMethod2CadencerEvent(std::function<void()> AMethod, IInterfacePtr ARef)
      : TQ3XMethod2Intf(std::move(ARef)), FMethod(std::move(AMethod)) {}
  void CadencerEvent() override { FMethod(); }

 private:
  std::function<void()> FMethod;
};

template <class T>
Ptr<IQ3XCadencerEvent> Method2CadencerEvent(T* AObject, void (T::*AMethod)()) {
  return MakeAs<IQ3XCadencerEvent, TMethod2CadencerEvent>([AObject, AMethod] { (AObject->*AMethod)(); },
                                                          detail::CountedRefOf(AObject));
}

}  // namespace q3x
