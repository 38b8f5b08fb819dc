// One call of an asynchronous service, held until the test answers it.
// Operation lists keep their operations weakly: the test holds them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x::test {

class THeldServiceCall : public TQ3XWeakInterfacedObject, public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncServiceOperation)
  explicit THeldServiceCall(std::string AName) : Name(std::move(AName)) {}
  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AObserver) override {
    Observer = AObserver;
    return Ptr<IQ3XAsyncServiceOperation>(this);
  }
  void Unlink() override { Observer.reset(); }
  // Hands AAnswer to the observer of the call's start.
  void Answer(const IInterfacePtr& AAnswer) {
    ASSERT_TRUE(Observer) << Name;
    Observer->Update(AAnswer);
  }
  std::string Name;
  Ptr<IQ3XObserver> Observer;
};

}  // namespace q3x::test
