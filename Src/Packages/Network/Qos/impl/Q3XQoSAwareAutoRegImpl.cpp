#include "Packages/Network/Qos/impl/Q3XQoSAwareAutoRegImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XAutoRegQoSAware::TQ3XAutoRegQoSAware(const Ptr<IQ3XQoSAwareList>& AQoSAwareList) {
  Q3X_ASSERT(AQoSAwareList, "l");
  FQoSAwareList = AQoSAwareList;
}

void TQ3XAutoRegQoSAware::AfterConstruction() {
  TFinalizableInterfacedObject::AfterConstruction();
  FQoSAwareList->Add(Ptr<IQ3XQoSAware>(this));
}

void TQ3XAutoRegQoSAware::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  Unregister();
}

void TQ3XAutoRegQoSAware::Unregister() {
  Ptr<IQ3XQoSAwareList> list;
  std::lock_guard g(FLock);
  list = std::move(FQoSAwareList);
  FQoSAwareList.reset();
  if (list) list->Remove(Ptr<IQ3XQoSAware>(this));
}

}  // namespace q3x
