// The one notification contract: an observer is told Update(AObservable)
// with the changed or answering object; plus the observer list, the
// observable/notifier pair and two small contracts declared with them.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XObserver : virtual IInterface {
  Q3X_INTERFACE(IQ3XObserver, IInterface, "{2D0F86E4-F0AE-4B88-818B-E960794C5548}")
  virtual void Update(const IInterfacePtr& AObservable) = 0;
};

// A strong list of observers that is itself an observer fanning out to them.
struct IQ3XObserverList : virtual IQ3XObserver {
  Q3X_INTERFACE(IQ3XObserverList, IQ3XObserver, "{2B3F7F64-C6FD-4207-9417-61A2A921701F}")
  virtual void Add(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void Remove(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void Clear() = 0;
  virtual int32_t Count() = 0;
};

struct IQ3XObservable : virtual IInterface {
  Q3X_INTERFACE(IQ3XObservable, IInterface, "{1A307BCE-E45D-404A-94FC-D97CB4A6B48C}")
  virtual void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
};

struct IQ3XObserversNotifier : virtual IQ3XObservable {
  Q3X_INTERFACE(IQ3XObserversNotifier, IQ3XObservable, "{02A399CB-8452-4309-BAEA-C8E7B0571EFF}")
  virtual void NotifyObservers(const IInterfacePtr& AInterface) = 0;
};

struct IQ3XNotifiable : virtual IInterface {
  Q3X_INTERFACE(IQ3XNotifiable, IInterface, "{26823521-1961-437F-827C-7057B8CD77FC}")
  virtual void DoNotify() = 0;
};

// Decides what follows a failed operation: E is the failure, AArgs its
// arguments (for a request, the requested address); true asks for a
// repetition.
struct IQ3XExceptionHandler : virtual IInterface {
  Q3X_INTERFACE(IQ3XExceptionHandler, IInterface, "{5480F6E7-F646-4EDD-B98D-2A199764A290}")
  virtual bool Handle(const std::exception& E, const std::vector<std::string>& AArgs) = 0;
};

}  // namespace q3x
