#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

// The type name that the Insert error prints for the inner list.
constexpr std::string_view kInnerListName = "TList<System.IInterface>";

[[noreturn]] void RaiseIndexError(int32_t AIndex) { throw EListError(ListIndexOutOfBoundsText(AIndex)); }

[[noreturn]] void RaiseArgumentOutOfRange() { throw EArgumentOutOfRangeException("Argument out of range"); }

// Quicksort of a[L..R]: the middle element of each range is the pivot, the
// range is partitioned from both ends, two elements take one comparison, and
// the smaller part is sorted by recursion while the larger one loops (so the
// depth stays logarithmic). Not stable. The scans are kept inside the range,
// so a comparator that contradicts itself reorders the elements but never
// reads outside them.
void QuickSort(IInterfacePtr* a, std::ptrdiff_t L, std::ptrdiff_t R, IQ3XIntfComparator& cmp) {
  while (L < R) {
    if (R - L == 1) {
      if (cmp.Compare(a[L], a[R]) > 0) a[L].Swap(a[R]);
      return;
    }
    std::ptrdiff_t i = L, j = R;
    const IInterfacePtr pivot = a[L + (R - L) / 2];
    do {
      while (i < R && cmp.Compare(a[i], pivot) < 0) ++i;
      while (j > L && cmp.Compare(a[j], pivot) > 0) --j;
      if (i <= j) {
        if (i != j) a[i].Swap(a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - L < R - i) {
      QuickSort(a, L, j, cmp);
      L = i;
    } else {
      QuickSort(a, i, R, cmp);
      R = j;
    }
  }
}

// Moves the elements from ACount on into ADropped and shrinks the list.
void CutTail(std::vector<IInterfacePtr>& AList, size_t ACount, std::vector<IInterfacePtr>& ADropped) {
  if (ACount >= AList.size()) return;
  auto from = AList.begin() + static_cast<std::ptrdiff_t>(ACount);
  ADropped.assign(std::make_move_iterator(from), std::make_move_iterator(AList.end()));
  AList.erase(from, AList.end());
}

}  // namespace

TQ3XInterfaceList::~TQ3XInterfaceList() {
  FIntfComparator.reset();
  FItfList.clear();
}

int32_t TQ3XInterfaceList::IndexOfIdentity(IInterface* AId) const {
  for (size_t i = 0; i < FItfList.size(); ++i)
    if (FItfList[i].get() == AId) return static_cast<int32_t>(i);
  return -1;
}

void TQ3XInterfaceList::CheckIndex(int32_t AIndex) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FItfList.size()) RaiseIndexError(AIndex);
}

void TQ3XInterfaceList::Resort() {
  if (!FIntfComparator || FItfList.size() < 2) return;
  // Held here, so a comparator replaced meanwhile stays alive for this sort.
  Ptr<IQ3XIntfComparator> cmp = FIntfComparator;
  QuickSort(FItfList.data(), 0, static_cast<std::ptrdiff_t>(FItfList.size()) - 1, *cmp);
}

IInterfacePtr TQ3XInterfaceList::Get(int32_t AIndex) {
  std::lock_guard g(FLock);
  CheckIndex(AIndex);
  return FItfList[static_cast<size_t>(AIndex)];
}

int32_t TQ3XInterfaceList::GetCapacity() {
  std::lock_guard g(FLock);
  return static_cast<int32_t>(FItfList.capacity());
}

int32_t TQ3XInterfaceList::GetCount() {
  std::lock_guard g(FLock);
  return static_cast<int32_t>(FItfList.size());
}

void TQ3XInterfaceList::Put(int32_t AIndex, const IInterfacePtr& AItem) {
  IInterfacePtr item = Identity(AItem);
  std::lock_guard g(FLock);
  CheckIndex(AIndex);
  item.Swap(FItfList[static_cast<size_t>(AIndex)]);  // the old element goes after the unlock
}

void TQ3XInterfaceList::SetCapacity(int32_t ANewCapacity) {
  if (ANewCapacity < 0) RaiseArgumentOutOfRange();
  std::vector<IInterfacePtr> dropped;
  std::lock_guard g(FLock);
  const size_t n = static_cast<size_t>(ANewCapacity);
  CutTail(FItfList, n, dropped);
  if (n > FItfList.capacity()) {
    FItfList.reserve(n);
  } else if (n < FItfList.capacity()) {
    std::vector<IInterfacePtr> resized;
    resized.reserve(n);
    resized.assign(std::make_move_iterator(FItfList.begin()), std::make_move_iterator(FItfList.end()));
    FItfList.swap(resized);
  }
}

void TQ3XInterfaceList::SetCount(int32_t ANewCount) {
  if (ANewCount < 0) RaiseArgumentOutOfRange();
  std::vector<IInterfacePtr> dropped;
  std::lock_guard g(FLock);
  const size_t n = static_cast<size_t>(ANewCount);
  CutTail(FItfList, n, dropped);
  FItfList.resize(n);
}

void TQ3XInterfaceList::Clear() {
  std::vector<IInterfacePtr> dropped;
  std::lock_guard g(FLock);
  dropped.swap(FItfList);
}

void TQ3XInterfaceList::Delete(int32_t AIndex) {
  IInterfacePtr dropped;
  std::lock_guard g(FLock);
  CheckIndex(AIndex);
  auto it = FItfList.begin() + AIndex;
  dropped.Swap(*it);
  FItfList.erase(it);
  Resort();
}

void TQ3XInterfaceList::Exchange(int32_t AIndex1, int32_t AIndex2) {
  std::lock_guard g(FLock);
  CheckIndex(AIndex1);
  CheckIndex(AIndex2);
  FItfList[static_cast<size_t>(AIndex1)].Swap(FItfList[static_cast<size_t>(AIndex2)]);
  Resort();
}

IInterfacePtr TQ3XInterfaceList::First() { return Get(0); }

int32_t TQ3XInterfaceList::IndexOf(const IInterfacePtr& AItem) {
  IInterfacePtr id = Identity(AItem);
  std::lock_guard g(FLock);
  return IndexOfIdentity(id.get());
}

int32_t TQ3XInterfaceList::Add(const IInterfacePtr& AItem) {
  IInterfacePtr id = Identity(AItem);
  std::lock_guard g(FLock);
  int32_t index = IndexOfIdentity(id.get());
  if (index < 0) {
    FItfList.push_back(std::move(id));
    index = static_cast<int32_t>(FItfList.size()) - 1;
  }
  Resort();
  return index;
}

void TQ3XInterfaceList::Insert(int32_t AIndex, const IInterfacePtr& AItem) {
  IInterfacePtr id = Identity(AItem);
  std::lock_guard g(FLock);
  const int32_t count = static_cast<int32_t>(FItfList.size());
  if (AIndex < 0 || AIndex > count)
    throw EArgumentOutOfRangeException(ListIndexOutOfBoundsText(AIndex) +
                                       Format(".  %s range is 0..%d", kInnerListName, count));
  FItfList.insert(FItfList.begin() + AIndex, std::move(id));
  Resort();
}

IInterfacePtr TQ3XInterfaceList::Last() {
  std::lock_guard g(FLock);
  return Get(static_cast<int32_t>(FItfList.size()) - 1);
}

int32_t TQ3XInterfaceList::Remove(const IInterfacePtr& AItem) {
  IInterfacePtr id = Identity(AItem);
  IInterfacePtr dropped;
  std::lock_guard g(FLock);
  const int32_t index = IndexOfIdentity(id.get());
  if (index >= 0) {
    auto it = FItfList.begin() + index;
    dropped.Swap(*it);
    FItfList.erase(it);
  }
  Resort();
  return index;
}

void TQ3XInterfaceList::Lock() { FLock.lock(); }

void TQ3XInterfaceList::UnLock() { FLock.unlock(); }

bool TQ3XInterfaceList::Contains(const IInterfacePtr& AItem) { return IndexOf(AItem) >= 0; }

void TQ3XInterfaceList::Sort(const Ptr<IQ3XIntfComparator>& AComparator) {
  Ptr<IQ3XIntfComparator> previous;
  std::lock_guard g(FLock);
  if (AComparator.get() == FIntfComparator.get()) return;
  previous = std::exchange(FIntfComparator, AComparator);
  Q3X_ASSERT(FIntfComparator, "ic");
  Resort();
}

IInterfacePtr TQ3XInterfaceList::Clone() {
  std::lock_guard g(FLock);
  Ptr<TQ3XInterfaceList> copy = Make<TQ3XInterfaceList>();
  for (size_t i = 0; i < FItfList.size(); ++i) {
    IInterfacePtr element = FItfList[i];
    if (FCloneItems && Supports<IQ3XCloneable>(element)) element = CloneInterface(element);
    copy->Add(element);
  }
  return Ptr<IQ3XCloneable>(copy);
}

}  // namespace q3x
