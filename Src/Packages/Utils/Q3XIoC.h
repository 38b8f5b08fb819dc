// The IoC manager: a process-wide list of dependency injecters for objects
// the container does not create. Such an object calls InjectDependencies on
// the manager right after its construction, and every registered injecter,
// in registration order, hands it what it supplies.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XDependencyInjecter : virtual IInterface {
  Q3X_INTERFACE(IQ3XDependencyInjecter, IInterface, "{9431DC23-6AF3-42DE-B0DA-37D5D2B00129}")
  // Gives AObject what this injecter supplies; the injecter decides what.
  virtual void InjectDependencies(TObject* AObject) = 0;
};

struct IQ3XIoCManager : virtual IQ3XDependencyInjecter {
  Q3X_INTERFACE(IQ3XIoCManager, IQ3XDependencyInjecter, "{70B6F7CF-8D44-4477-B33E-EF175D23E9FF}")
  // Appends the injecter unless the same reference is already registered.
  virtual void AddDependencyInjecter(const Ptr<IQ3XDependencyInjecter>& ADepInjecter) = 0;
};

// The process-wide manager, created on the first call.
Ptr<IQ3XIoCManager> GetIoCManager();
// Module shutdown: drops the process-wide manager and with it the references
// to the injecters. A later GetIoCManager creates a new, empty manager.
void FinalizeIoCManager();

}  // namespace q3x
