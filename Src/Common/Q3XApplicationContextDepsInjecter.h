// The injecter that hands the process's application context to every
// context-aware object, and the start-up routine that makes both.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XApplicationContextAware.h"
#include "Common/impl/Q3XDependenciesInjecterBaseImpl.h"
#include "Packages/Utils/Q3XIoC.h"
#include "Packages/Utils/Q3XMisc.h"

namespace q3x {

// An injecter that carries an application context.
class TQ3XApplicationContextAwareDepsInjecter : public TQ3XBaseDependenciesInjecter,
                                                public IQ3XApplicationContextAware {
 public:
  Q3X_IMPLEMENTS(TQ3XBaseDependenciesInjecter, IQ3XApplicationContextAware)

 public:
  Ptr<IQ3XApplicationContext> GetApplicationContext() override { return FApplicationContext; }
  // Set once at start-up, before other threads construct context-aware objects.
  void SetApplicationContext(const Ptr<IQ3XApplicationContext>& Value) override {
    FApplicationContext = Value;
  }

 protected:
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

class TQ3XApplicationContextDepsInjecter : public TQ3XApplicationContextAwareDepsInjecter {
 public:
  // Gives an object that supports IQ3XApplicationContextAware this
  // injecter's context; any other object is left alone.
  void InjectDependencies(TObject* AObject) override;
};

// Makes the application-context injecter (registered with the IoC manager)
// and a new context of program kind AProgramKind, hands the context to the
// injecter and answers the injecter. The program calls it once at start-up,
// keeps the injecter and reaches the context through it.
Ptr<IQ3XDependencyInjecter> CreateApplicationContextInjecter(TQ3XProgramKind AProgramKind);

}  // namespace q3x
