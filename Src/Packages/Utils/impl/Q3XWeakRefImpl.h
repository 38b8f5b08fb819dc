// The weak reference, the self-cleaning list of weak references and the
// factory behind WeakRef().
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XWeakRef final : public TInterfacedObject, public IQ3XWeakRefInternal, public IQ3XWeakRef {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWeakRefInternal, IQ3XWeakRef)
  explicit TQ3XWeakRef(const IInterfacePtr& AIntf);
  ~TQ3XWeakRef() override;

  using IQ3XWeakRef::GetAs;
  bool GetAs(const TGUID& AIID, void** AIntf) override;
  void AddClearNotification(const Ptr<IQ3XWeakRefClearedNotification>& AReceiver) override;
  void RemoveClearNotification(const Ptr<IQ3XWeakRefClearedNotification>& AReceiver) override;
  // Drops the counted reference to the target (normally destroying it), then
  // tells the listeners, each entry once, in order of addition.
  void Clear() override;

 private:
  struct TListeners {
    std::mutex Lock;
    std::vector<Ptr<IQ3XWeakRefClearedNotification>> Items;
  };
  TListeners& Listeners();

  // The counted reference to the target (owned), nil once cleared. Readers
  // announce themselves in FReaders around the load and AddRef, and Clear
  // waits for them before it releases the target, so GetAs takes no lock.
  std::atomic<IInterface*> FStrongRef{nullptr};
  std::atomic<int32_t> FReaders{0};
  std::atomic<TListeners*> FClearListeners{nullptr};  // created with the first listener
};

class TQ3XWeakRefList final : public TInterfacedObject,
                              public IQ3XWeakRefClearedNotification,
                              public IQ3XWeakRefList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWeakRefClearedNotification, IQ3XWeakRefList)
  void Lock() override { FLock.lock(); }
  void Unlock() override { FLock.unlock(); }
  using IQ3XWeakRefList::GetAs;
  bool GetAs(int32_t AIndex, const TGUID& AIID, void** AIntf) override;
  int32_t Count() override;
  int32_t IndexOf(const IInterfacePtr& Item) override;
  void Add(const IInterfacePtr& AValue) override;
  void Remove(const IInterfacePtr& AValue) override;
  void Clear() override;
  void WeakRefCleared(const Ptr<IQ3XWeakRef>& AWeakRef) override;

  // The entries as they stand, in order of addition.
  std::vector<Ptr<IQ3XWeakRef>> Snapshot();
  // Whether the entry is still in the list (not removed, not cleared).
  bool Contains(const Ptr<IQ3XWeakRef>& AWeakRef);

 private:
  std::recursive_mutex FLock;
  std::vector<Ptr<IQ3XWeakRef>> FWeakRefs;
};

class TQ3XWeakRefFactory final : public TInterfacedObject, public IQ3XWeakRefFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWeakRefFactory)
  Ptr<IQ3XWeakRef> WeakRef(const IInterfacePtr& AIntf) override;
};

}  // namespace q3x
