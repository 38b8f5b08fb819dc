// The finalizable base classes: a counted object with an explicit Finalize
// step, registered with the leak tracker for its whole life.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLeakTracker.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// Adds Finalize/IsFinalized and the leak tracking to a counted base class.
// Subclass overrides of Finalize call the inherited Finalize first.
template <class Base>
class TQ3XFinalizableOf : public Base, public virtual IQ3XIsFinalized, public virtual IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(Base, IQ3XIsFinalized, IQ3XFinalizable)
  void Finalize() override { ++FFinalizeCalledCount; }
  bool IsFinalized() override { return FFinalizeCalledCount > 0; }

 protected:
  using Base::Base;
  void AfterConstruction() override {
    Base::AfterConstruction();
    RegisterTrackedInstance(this);
  }
  void BeforeDestruction() noexcept override {
    if (!FFinalizableDisabled) CheckFinalizeCount(this, FFinalizeCalledCount);
    UnregisterTrackedInstance(this);
    Base::BeforeDestruction();
  }

  // Counts Finalize calls; plain: an owner finalizes on one thread.
  int32_t FFinalizeCalledCount = 0;
  // When true the destroy-time check is skipped.
  bool FFinalizableDisabled = false;
};

// The base class of most components: weak-capable and finalizable.
class TQ3XFinalizableWeakInterfacedObject : public TQ3XFinalizableOf<TQ3XWeakInterfacedObject> {};

// Finalizable, without weak references.
class TFinalizableInterfacedObject : public TQ3XFinalizableOf<TInterfacedObject> {};

}  // namespace q3x
