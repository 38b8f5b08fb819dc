#include "Packages/Utils/Q3XThreadObjects.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include "Packages/Utils/Q3XException.h"

#include <algorithm>
#include <cstdlib>

namespace q3x {

TQ3XThreadObject::~TQ3XThreadObject() {
  // Waits for a holder of the lock to let go.
  std::lock_guard g(FLock);
}

TQ3XThreadInterfacedObject::~TQ3XThreadInterfacedObject() { std::lock_guard g(FLock); }

TQ3XThreadStringList::TQ3XThreadStringList(bool ASortedAndCheckForDuplicates)
    : FSorted(ASortedAndCheckForDuplicates) {}

TQ3XThreadStringList::~TQ3XThreadStringList() { std::lock_guard g(FLock); }

int TQ3XThreadStringList::FindIndexLocked(const std::string& S) const {
  if (FSorted) {
    auto it = std::lower_bound(FList.begin(), FList.end(), S,
                               [](const TStringItem& e, const std::string& s) { return e.S < s; });
    return it != FList.end() && it->S == S ? int(it - FList.begin()) : -1;
  }
  // Not sorted: a binary search would miss entries, so look at each one.
  for (size_t i = 0; i < FList.size(); ++i)
    if (CompareTextAscii(FList[i].S, S) == 0) return int(i);
  return -1;
}

void TQ3XThreadStringList::CheckIndexLocked(int AIndex) const {
  if (AIndex < 0 || AIndex >= int(FList.size())) throw EStringListError(ListIndexOutOfBoundsText(AIndex));
}

void TQ3XThreadStringList::Add(const std::string& S, TObject* AObject) {
  std::lock_guard g(FLock);
  if (S.empty()) throw EQ3XException("S = ''");
  if (!FSorted) {
    FList.push_back({S, AObject});
    return;
  }
  auto it = std::lower_bound(FList.begin(), FList.end(), S,
                             [](const TStringItem& e, const std::string& s) { return e.S < s; });
  if (it != FList.end() && it->S == S) throw EStringListError("String list does not allow duplicates");
  FList.insert(it, {S, AObject});
}

void TQ3XThreadStringList::Delete(const std::string& S) {
  std::lock_guard g(FLock);
  int i = FindIndexLocked(S);
  if (i >= 0) FList.erase(FList.begin() + i);
}

void TQ3XThreadStringList::Delete(int AIndex) {
  std::lock_guard g(FLock);
  CheckIndexLocked(AIndex);
  FList.erase(FList.begin() + AIndex);
}

bool TQ3XThreadStringList::Find(const std::string& S, TObject*& AObject) {
  std::lock_guard g(FLock);
  int i = FindIndexLocked(S);
  AObject = i >= 0 ? FList[i].Object : nullptr;
  return i >= 0;
}

std::string TQ3XThreadStringList::GetString(int AIndex) {
  std::lock_guard g(FLock);
  CheckIndexLocked(AIndex);
  return FList[AIndex].S;
}

TObject* TQ3XThreadStringList::GetObject(int AIndex) {
  std::lock_guard g(FLock);
  CheckIndexLocked(AIndex);
  return FList[AIndex].Object;
}

int TQ3XThreadStringList::Count() {
  std::lock_guard g(FLock);
  return int(FList.size());
}

int TQ3XThreadStringList::IndexOf(const TObject* AObject) {
  std::lock_guard g(FLock);
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].Object == AObject) return int(i);
  return -1;
}

void TQ3XThreadStringList::Clear(bool AFreeObjects) {
  std::lock_guard g(FLock);
  if (AFreeObjects)
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
      delete it->Object;
      it->Object = nullptr;
    }
  FList.clear();
}

TStringItems& TQ3XThreadStringList::LockList() {
  FLock.lock();
  return FList;
}

void TQ3XThreadStringList::UnlockList() { FLock.unlock(); }

TQ3XThreadInterfaceList::~TQ3XThreadInterfaceList() {
  std::lock_guard g(FLock);
  FList.clear();
}

void TQ3XThreadInterfaceList::Add(const IInterfacePtr& Item) {
  std::lock_guard g(FLock);
  FList.push_back(Item);
}

void TQ3XThreadInterfaceList::Clear() {
  std::vector<IInterfacePtr> dropped;
  {
    std::lock_guard g(FLock);
    dropped.swap(FList);
  }
}

int TQ3XThreadInterfaceList::Count() {
  std::lock_guard g(FLock);
  return int(FList.size());
}

std::vector<IInterfacePtr>& TQ3XThreadInterfaceList::LockList() {
  FLock.lock();
  return FList;
}

void TQ3XThreadInterfaceList::UnlockList() { FLock.unlock(); }

TPointerList& TQ3XBaseThreadQueue::LockList() {
  FLock.lock();
  return FList;
}

void TQ3XBaseThreadQueue::UnlockList() { FLock.unlock(); }

bool TQ3XBaseThreadQueue::IsEmpty() {
  std::lock_guard g(FLock);
  return FList.empty();
}

void TQ3XBaseThreadQueue::AddLocked(void* AItem) {
  if (std::find(FList.begin(), FList.end(), AItem) == FList.end()) FList.push_back(AItem);
}

void TQ3XThreadQueue::Push(void* AItem) {
  std::lock_guard g(FLock);
  AddLocked(AItem);
}

void* TQ3XThreadQueue::Pop() {
  std::lock_guard g(FLock);
  if (FList.empty()) return nullptr;
  void* p = FList.front();
  FList.erase(FList.begin());
  return p;
}

void* TQ3XThreadQueue::First() {
  std::lock_guard g(FLock);
  return FList.empty() ? nullptr : FList.front();
}

void TQ3XThreadQueue::Clear(bool FreeObjects, bool DisposeOfItems) {
  std::lock_guard g(FLock);
  if (FreeObjects)
    for (auto it = FList.rbegin(); it != FList.rend(); ++it) {
      delete static_cast<TObject*>(*it);
      *it = nullptr;
    }
  if (DisposeOfItems)
    for (auto it = FList.rbegin(); it != FList.rend(); ++it)
      if (*it) {
        std::free(*it);
        *it = nullptr;
      }
  FList.clear();
}

IInterfacePtr TQ3XThreadInterfaceQueue::Pop() {
  auto& list = FList.LockList();
  IInterfacePtr first;
  if (!list.empty()) {
    first = std::move(list.front());
    list.erase(list.begin());
  }
  FList.UnlockList();
  return first;
}

}  // namespace q3x
