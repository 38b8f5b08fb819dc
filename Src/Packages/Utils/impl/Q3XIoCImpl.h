// The IoC manager's implementation: the injecters in registration order,
// each once, under the list's own lock.
#pragma once

#include <mutex>
#include <vector>

#include "Packages/Utils/Q3XIoC.h"

namespace q3x {

class TQ3XIoCManagerImpl : public TInterfacedObject, public IQ3XIoCManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIoCManager)

 public:
  TQ3XIoCManagerImpl() = default;

  // Hands AObject to every injecter registered when the call starts, in
  // order. An absent object fails an assertion; an injecter's error ends the
  // loop and reaches the caller.
  void InjectDependencies(TObject* AObject) override;
  // An absent injecter fails an assertion.
  void AddDependencyInjecter(const Ptr<IQ3XDependencyInjecter>& ADepInjecter) override;

 private:
  std::mutex FLock;
  std::vector<Ptr<IQ3XDependencyInjecter>> FDepsInjecters;
};

}  // namespace q3x
