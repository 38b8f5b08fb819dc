#include "Common/Q3XApplicationContextDepsInjecter.h"

#include "Common/impl/Q3XApplicationContextImpl.h"

namespace q3x {

void TQ3XApplicationContextDepsInjecter::InjectDependencies(TObject* AObject) {
  Ptr<IQ3XApplicationContextAware> aware;
  if (Supports<IQ3XApplicationContextAware>(IInterfacePtr(dynamic_cast<IInterface*>(AObject)), aware))
    aware->SetApplicationContext(FApplicationContext);
}

Ptr<IQ3XDependencyInjecter> CreateApplicationContextInjecter(TQ3XProgramKind AProgramKind) {
  Ptr<TQ3XApplicationContextDepsInjecter> injecter = Make<TQ3XApplicationContextDepsInjecter>();
  Ptr<IQ3XApplicationContext> context = Make<TQ3XApplicationContext>();
  context->SetProgramKind(AProgramKind);
  Ptr<IQ3XApplicationContextAware>(injecter)->SetApplicationContext(context);
  return injecter;
}

}  // namespace q3x
