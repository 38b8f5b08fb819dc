// Base of the dependency injecters: each registers itself with the IoC
// manager when it is made and stays registered for the life of the process.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XIoC.h"

namespace q3x {

class TQ3XBaseDependenciesInjecter : public TInterfacedObject, public IQ3XDependencyInjecter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDependencyInjecter)

 public:
  // Adds this injecter to the IoC manager, when there is one.
  void Register();

 protected:
  TQ3XBaseDependenciesInjecter() = default;
  // Registers once the whole object is built, so that no injection reaches
  // an injecter still under construction.
  void AfterConstruction() override;
};

}  // namespace q3x
