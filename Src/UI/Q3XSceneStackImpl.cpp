/*
 * Keeps the scenes in an interface list whose last item is the top of the stack.
 */
#include "UI/Q3XSceneStackImpl.h"

#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

TQ3XSceneStack::TQ3XSceneStack() : FList(Make<TQ3XInterfaceList>()) {}

void TQ3XSceneStack::Push(const Ptr<IQ3XSceneController>& ASceneController) { FList->Add(ASceneController); }

Ptr<IQ3XSceneController> TQ3XSceneStack::Pop() {
  // Held across count, read and delete, so that no other user of the lock changes the top in
  // between.
  FList->Lock();
  Ptr<IQ3XSceneController> r;
  const int32_t n = FList->GetCount();
  if (n > 0) {
    r = Query<IQ3XSceneController>(FList->Get(n - 1));
    FList->Delete(n - 1);
  }
  FList->UnLock();
  return r;
}

int32_t TQ3XSceneStack::Count() { return FList->GetCount(); }

Ptr<IQ3XSceneController> TQ3XSceneStack::GetItem(int32_t AIndex) {
  FList->Lock();
  Ptr<IQ3XSceneController> r;
  // The range is checked under the same lock as the read, so the index cannot go stale.
  if (AIndex >= 0 && AIndex < FList->GetCount()) r = Query<IQ3XSceneController>(FList->Get(AIndex));
  FList->UnLock();
  return r;
}

void TQ3XSceneStack::SetDebugName(const std::string& AName) { FName = AName; }

}  // namespace q3x
