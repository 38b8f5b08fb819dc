// Objects and containers that carry their own lock: the locked object bases,
// the locked string list and interface list, and the pointer and interface
// queues.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadObjectsIntf.h"

namespace q3x {

// Errors of the string list: "List index out of bounds (%d)" and
// "String list does not allow duplicates".
Q3X_DECLARE_ERROR(EStringListError, Exception)

class TQ3XThreadObject : public TObject {
 public:
  TQ3XThreadObject() = default;
  ~TQ3XThreadObject() override;
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

 private:
  std::recursive_mutex FLock;
};

class TQ3XThreadInterfacedObject : public TInterfacedObject {
 public:
  TQ3XThreadInterfacedObject() = default;
  ~TQ3XThreadInterfacedObject() override;
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

 private:
  std::recursive_mutex FLock;
};

// One entry of a string list: the string and the object that goes with it
// (not owned).
struct TStringItem {
  std::string S;
  TObject* Object = nullptr;
};
using TStringItems = std::vector<TStringItem>;

class TQ3XThreadStringList {
 public:
  // True: sorted, case sensitive, duplicates rejected. False: kept in the
  // order of addition, strings compared without regard to ASCII letter case.
  explicit TQ3XThreadStringList(bool ASortedAndCheckForDuplicates);
  ~TQ3XThreadStringList();
  TQ3XThreadStringList(const TQ3XThreadStringList&) = delete;
  TQ3XThreadStringList& operator=(const TQ3XThreadStringList&) = delete;

  // Raises "S = ''" for an empty string and the duplicate error when a
  // sorted list already holds S.
  void Add(const std::string& S, TObject* AObject = nullptr);
  void Delete(const std::string& S);
  void Delete(int AIndex);
  bool Find(const std::string& S, TObject*& AObject);
  std::string GetString(int AIndex);
  TObject* GetObject(int AIndex);
  int Count();
  int IndexOf(const TObject* AObject);
  // With AFreeObjects the entries' objects are deleted, last to first.
  void Clear(bool AFreeObjects);
  TStringItems& LockList();
  void UnlockList();

 private:
  // The entry's index, or -1.
  int FindIndexLocked(const std::string& S) const;
  void CheckIndexLocked(int AIndex) const;

  std::recursive_mutex FLock;
  TStringItems FList;
  const bool FSorted;
};

class TQ3XThreadInterfaceList {
 public:
  TQ3XThreadInterfaceList() = default;
  ~TQ3XThreadInterfaceList();
  TQ3XThreadInterfaceList(const TQ3XThreadInterfaceList&) = delete;
  TQ3XThreadInterfaceList& operator=(const TQ3XThreadInterfaceList&) = delete;

  void Add(const IInterfacePtr& Item);
  void Clear();
  int Count();
  std::vector<IInterfacePtr>& LockList();
  void UnlockList();

 private:
  std::recursive_mutex FLock;
  std::vector<IInterfacePtr> FList;
};

// The interface is a virtual base so that the queue below shares it.
class TQ3XBaseThreadQueue : public TInterfacedObject, public virtual IQ3XBaseThreadQueue {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBaseThreadQueue)
  TPointerList& LockList() override;
  void UnlockList() override;
  bool IsEmpty() override;

 protected:
  // Adds AItem unless it is queued already.
  void AddLocked(void* AItem);

  std::recursive_mutex FLock;
  TPointerList FList;
};

class TQ3XThreadQueue : public TQ3XBaseThreadQueue, public IQ3XThreadQueue {
 public:
  Q3X_IMPLEMENTS(TQ3XBaseThreadQueue, IQ3XThreadQueue)
  // A pointer that is queued already is not added again.
  void Push(void* AItem) override;
  // The oldest item (removed by Pop), or nil when the queue is empty.
  void* Pop() override;
  void* First() override;
  // FreeObjects deletes the items as objects (TObject); DisposeOfItems frees
  // them as memory blocks from malloc; both last to first.
  void Clear(bool FreeObjects, bool DisposeOfItems) override;
};

class TQ3XThreadInterfaceQueue : public TInterfacedObject, public IQ3XThreadInterfaceQueue {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadInterfaceQueue)
  bool IsEmpty() override { return FList.Count() == 0; }
  void Push(const IInterfacePtr& AInterface) override { FList.Add(AInterface); }
  IInterfacePtr Pop() override;
  void Clear() override { FList.Clear(); }
  TQ3XThreadInterfaceList& GetInternalList() { return FList; }

 private:
  TQ3XThreadInterfaceList FList;
};

}  // namespace q3x
