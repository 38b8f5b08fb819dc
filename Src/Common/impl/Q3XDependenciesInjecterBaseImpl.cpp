#include "Common/impl/Q3XDependenciesInjecterBaseImpl.h"

namespace q3x {

void TQ3XBaseDependenciesInjecter::AfterConstruction() {
  TInterfacedObject::AfterConstruction();
  Register();
}

void TQ3XBaseDependenciesInjecter::Register() {
  if (Ptr<IQ3XIoCManager> manager = GetIoCManager()) manager->AddDependencyInjecter(this);
}

}  // namespace q3x
