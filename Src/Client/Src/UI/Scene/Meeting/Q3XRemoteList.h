// A list that lives on a server, kept in step with what the user sees: the
// model owns one copy of every item under its key and tells its views item
// by item what changed; a view shows the items as sorted rows. Both are
// generic (one GUID for all instances) and held by their Ptr, never queried.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Run after every change of a model.
using TQ3XRemoteListChangeProc = std::function<void()>;
// Gets the message of a failed server request.
using TQ3XRemoteListExceptProc = std::function<void(const std::string& AMessage)>;
// True when the item must not be shown.
template <class V>
using TQ3XRemoteListFilterProc = std::function<bool(const V& AValue)>;

inline constexpr TGenericIID IID_IQ3XRemoteList{TGUID::Parse("{6C2F0B9E-41D7-4A3B-9E58-0D7A2C61B4F3}")};
inline constexpr TGenericIID IID_IQ3XRemoteListView{TGUID::Parse("{A93E5D10-7C2B-4F86-B1D4-58E0C7F29A6B}")};

template <class K, class V>
struct IQ3XRemoteListView;

template <class K, class V>
struct IQ3XRemoteList : virtual IInterface {
  static constexpr TGenericIID IID = IID_IQ3XRemoteList;
  virtual K GetKey(const V& AValue) = 0;
  virtual bool IsEqual(const V& AValue1, const V& AValue2) = 0;
  virtual V Clone(const V& AValue) = 0;
  // Replaces the whole content; every view is refilled.
  virtual void FillItems(const std::vector<V>& AValue) = 0;
  // Makes the content equal to the batch, telling the views only what
  // changed.
  virtual void DiffItems(const std::vector<V>& AValue) = 0;
  // Inserts the item, or replaces the stored one when it differs.
  virtual void AddItem(const V& AValue) = 0;
  virtual void UpdateItem(const V& AValue) = 0;
  virtual void RemoveItem(const K& AKey) = 0;
  // Refills the views from the model's own items.
  virtual void RefreshItems() = 0;
  // Attaches a view and fills it at once.
  virtual void AddView(const Ptr<IQ3XRemoteListView<K, V>>& AValue) = 0;
  virtual void RemoveView(const Ptr<IQ3XRemoteListView<K, V>>& AValue) = 0;
};

template <class K, class V>
struct IQ3XRemoteListView : virtual IInterface {
  static constexpr TGenericIID IID = IID_IQ3XRemoteListView;
  // Keeps AValue when it is a remote list of the view's kind, else nothing.
  virtual void SetRemotelist(const IInterfacePtr& AValue) = 0;
  virtual Ptr<IQ3XRemoteList<K, V>> GetRemotelist() = 0;
  virtual K GetKey(const V& AValue) = 0;
  // A nested bracket: the rows are laid out once at its end.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void FillItems(const std::vector<V>& AValue) = 0;
  virtual void AddItem(const V& AValue) = 0;
  virtual void UpdateItem(const V& AValue) = 0;
  virtual void RemoveItem(const K& AKey) = 0;
  // Below 0, 0 or above 0 as AValue1 goes before, level with or after
  // AValue2.
  virtual int SortCompareItems(const V& AValue1, const V& AValue2) = 0;
  virtual int GetItemsCount() = 0;
  // The item of the row at AIndex; nil when there is none.
  virtual V GetItemByIndex(int AIndex) = 0;
  virtual void EnableScrolling(bool AValue) = 0;
};

// The remote list AObject is, of the kind K, V; nil when it is none.
template <class K, class V>
Ptr<IQ3XRemoteList<K, V>> AsRemoteList(const IInterfacePtr& AObject) {
  return Ptr<IQ3XRemoteList<K, V>>(dynamic_cast<IQ3XRemoteList<K, V>*>(AObject.get()));
}

}  // namespace q3x
