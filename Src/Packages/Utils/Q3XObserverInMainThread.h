// An observer adapter that moves every Update into the main thread: it
// implements IQ3XObserver itself, sends the notification through an
// async-call sender and calls its delegate there. Finalizing it cuts it from
// the delegate, so notifications still queued are dropped.
#pragma once

#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

struct IQ3XObserverInMainThread : virtual IQ3XFinalizable {
  Q3X_INTERFACE(IQ3XObserverInMainThread, IQ3XFinalizable, "{43E1073A-DA69-47AB-968F-1278051F1722}")
};

struct IQ3XObserverInMainThreadFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XObserverInMainThreadFactory, IInterface, "{F64D2BE0-6DDF-4FCF-9361-5F83C436147E}")
  // ADelegate must be an IQ3XObserver (else the interface-cast error). With
  // AUseMandatory the adapter uses the second async-call manager.
  virtual Ptr<IQ3XObserverInMainThread> CreateObserver(const IInterfacePtr& ADelegate,
                                                       bool AUseMandatory) = 0;
};

}  // namespace q3x
