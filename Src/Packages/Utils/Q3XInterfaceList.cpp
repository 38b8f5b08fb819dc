#include "Packages/Utils/Q3XInterfaceList.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

IInterfacePtr CloneInterface(const IInterfacePtr& AIntf) {
  Ptr<IQ3XCloneable> cloneable;
  if (!Supports<IQ3XCloneable>(AIntf, cloneable)) RaiseIntfCastError();
  return cloneable->Clone();
}

namespace detail {

void ForEachInterface(IInterfaceList& AList, const TGUID& AIID, const std::function<void(void*)>& AProc) {
  struct TUnlock {
    IInterfaceList& List;
    ~TUnlock() { List.UnLock(); }
  };
  AList.Lock();
  TUnlock unlock{AList};
  for (int32_t i = AList.GetCount() - 1; i >= 0; --i) {
    // A procedure may have removed elements: go on from the new last one.
    int32_t count = AList.GetCount();
    if (i >= count) {
      i = count;
      continue;
    }
    IInterfacePtr element = AList.Get(i);
    void* intf = nullptr;
    Q3X_ASSERT(element && element->QueryInterface(AIID, &intf) == S_OK, "intf not supported");
    AProc(intf);
  }
}

}  // namespace detail

}  // namespace q3x
