// The locked interface lists: the plain list, the list whose copies hold
// copies of its cloneable elements, and the typed list.
//
// Every operation holds the list's one re-entrant lock for its run. With a
// comparator set, each changing operation (Add, Insert, Delete, Exchange,
// Remove) re-sorts the list inside the same hold of the lock, so no other
// thread ever sees it changed but unsorted; the index Add returns is the
// position before that re-sort. References the list drops (removed or
// overwritten elements, the elements of Clear) are released after the lock
// is let go, so an element whose destructor uses the list finds it whole.
#pragma once

#include <mutex>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

class TQ3XInterfaceList : public TInterfacedObject, public virtual IQ3XInterfaceList, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceList, IQ3XCloneable)

 public:
  TQ3XInterfaceList() = default;

  IInterfacePtr Get(int32_t AIndex) override;
  int32_t GetCapacity() override;
  int32_t GetCount() override;
  void Put(int32_t AIndex, const IInterfacePtr& AItem) override;
  void SetCapacity(int32_t ANewCapacity) override;
  void SetCount(int32_t ANewCount) override;
  void Clear() override;
  void Delete(int32_t AIndex) override;
  void Exchange(int32_t AIndex1, int32_t AIndex2) override;
  IInterfacePtr First() override;
  int32_t IndexOf(const IInterfacePtr& AItem) override;
  int32_t Add(const IInterfacePtr& AItem) override;
  void Insert(int32_t AIndex, const IInterfacePtr& AItem) override;
  IInterfacePtr Last() override;
  int32_t Remove(const IInterfacePtr& AItem) override;
  void Lock() override;
  void UnLock() override;

  bool Contains(const IInterfacePtr& AItem) override;
  void Sort(const Ptr<IQ3XIntfComparator>& AComparator) override;

  // A plain list (no comparator) holding the elements once each, in order;
  // for a clone-items list the cloneable elements are copies.
  IInterfacePtr Clone() override;

 protected:
  ~TQ3XInterfaceList() override;

  // Index of the identity AId; the caller holds the lock.
  int32_t IndexOfIdentity(IInterface* AId) const;
  // Raises the list error unless 0 <= AIndex < Count; the caller holds the lock.
  void CheckIndex(int32_t AIndex) const;
  // Sorts by the stored comparator, if any; the caller holds the lock.
  void Resort();

  std::recursive_mutex FLock;
  std::vector<IInterfacePtr> FItfList;
  bool FCloneItems = false;
  Ptr<IQ3XIntfComparator> FIntfComparator;
};

// Copies of this list hold copies of its elements that support IQ3XCloneable.
class TQ3XCloneItemsList : public TQ3XInterfaceList {
 public:
  TQ3XCloneItemsList() { FCloneItems = true; }
};

template <Interface T>
class TQ3XInterfaceListT : public TQ3XInterfaceList, public IQ3XInterfaceListT<T> {
 public:
  TQ3XInterfaceListT() = default;

  void Map(const std::function<void(const Ptr<T>&)>& AProc) override {
    std::lock_guard g(FLock);
    // By index, so a procedure that changes the list cannot invalidate the walk.
    for (size_t i = 0; i < FItfList.size(); ++i) {
      IInterfacePtr element = FItfList[i];
      Ptr<T> item;
      if (Supports<T>(element, item)) AProc(item);
    }
  }
};

}  // namespace q3x
