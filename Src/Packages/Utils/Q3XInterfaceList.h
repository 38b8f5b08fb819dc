// Locked lists of interface references shared between threads, the
// comparator that keeps such a list sorted, and two helpers: ForEachInterface
// and CloneInterface.
//
// A list stores the identity of each element (its answer to a query for
// IInterface): one object handed in through two of its interfaces is one
// element, and Get returns the identity reference. An empty reference is a
// legal element.
#pragma once

#include <cstdint>
#include <functional>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XCloneable.h"

namespace q3x {

struct IInterfaceList : virtual IInterface {
  Q3X_INTERFACE(IInterfaceList, IInterface, "{285DEA8A-B865-11D1-AAA7-00C04FB17A72}")
  // Index errors raise EListError "List index out of bounds (%d)".
  virtual IInterfacePtr Get(int32_t AIndex) = 0;
  virtual int32_t GetCapacity() = 0;
  virtual int32_t GetCount() = 0;
  virtual void Put(int32_t AIndex, const IInterfacePtr& AItem) = 0;
  // Negative values raise EArgumentOutOfRangeException "Argument out of range".
  virtual void SetCapacity(int32_t ANewCapacity) = 0;
  virtual void SetCount(int32_t ANewCount) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int32_t AIndex) = 0;
  virtual void Exchange(int32_t AIndex1, int32_t AIndex2) = 0;
  virtual IInterfacePtr First() = 0;
  // -1 when absent.
  virtual int32_t IndexOf(const IInterfacePtr& AItem) = 0;
  // An element already present is not added again: its index is returned.
  virtual int32_t Add(const IInterfacePtr& AItem) = 0;
  // No duplicate check; 0..Count, else EArgumentOutOfRangeException.
  virtual void Insert(int32_t AIndex, const IInterfacePtr& AItem) = 0;
  virtual IInterfacePtr Last() = 0;
  // The index the element had, or -1.
  virtual int32_t Remove(const IInterfacePtr& AItem) = 0;
  // The list's re-entrant lock, for callers that make several steps one.
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
};

// Orders two elements: negative, zero or positive when Left sorts before,
// level with or after Right.
struct IQ3XIntfComparator : virtual IInterface {
  Q3X_INTERFACE(IQ3XIntfComparator, IInterface, "{DCBDECD4-813B-41A6-85E8-9524A4A5CE03}")
  virtual int32_t Compare(const IInterfacePtr& Left, const IInterfacePtr& Right) = 0;
};

struct IQ3XInterfaceList : virtual IInterfaceList {
  Q3X_INTERFACE(IQ3XInterfaceList, IInterfaceList, "{DEF6E393-A55B-46BF-9D2E-B814D601606E}")
  virtual bool Contains(const IInterfacePtr& AItem) = 0;
  // Stores the comparator (an empty one clears it) and keeps the list sorted
  // by it from then on; the comparator already stored changes nothing.
  virtual void Sort(const Ptr<IQ3XIntfComparator>& AComparator) = 0;
};

inline constexpr TGenericIID IID_IQ3XInterfaceListT{TGUID::Parse("{63FEA183-B1A3-467E-BEA2-FE65C9C11694}")};

// The typed list: Map walks the elements that support T.
template <Interface T>
struct IQ3XInterfaceListT : virtual IQ3XInterfaceList {
  static constexpr TGenericIID IID = IID_IQ3XInterfaceListT;
  // Front to back under the list's lock; elements without T are skipped.
  virtual void Map(const std::function<void(const Ptr<T>&)>& AProc) = 0;
};

// A procedure taking one element.
template <class I = IInterface>
using TIntfProc = std::function<void(const Ptr<I>& AItem)>;

// The Clone of AIntf; EIntfCastError ("Interface not supported") when it is
// empty or lacks IQ3XCloneable.
IInterfacePtr CloneInterface(const IInterfacePtr& AIntf);

namespace detail {
// Walks AList from the last element to the first under its lock and hands
// each element's answer to a query for AIID to AProc.
void ForEachInterface(IInterfaceList& AList, const TGUID& AIID, const std::function<void(void*)>& AProc);
}  // namespace detail

// Walks AList from its last element to its first under the list's lock and
// calls AProc with each element as I. An element without I fails the
// assertion "intf not supported", which ends the walk; the lock is released
// on every exit.
template <Interface I>
void ForEachInterface(IInterfaceList& AList, const TIntfProc<I>& AProc) {
  detail::ForEachInterface(AList, I::IID,
                           [&AProc](void* AIntf) { AProc(Ptr<I>::Adopt(static_cast<I*>(AIntf))); });
}

template <Interface I, class L>
void ForEachInterface(const Ptr<L>& AList, const TIntfProc<I>& AProc) {
  ForEachInterface<I>(static_cast<IInterfaceList&>(*AList), AProc);
}

}  // namespace q3x
