// The model of a remote list: one copy of every item under its key, the
// views told item by item, then one change callback. Subclasses give the
// key, the equality and the copy of an item. A batch that names a key twice
// keeps the later item and logs a warning naming the key. Main thread only.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Client/Src/UI/Scene/Meeting/Q3XRemoteList.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// The text of a key in the log.
inline std::string RemoteListKeyText(const std::string& AKey) { return AKey; }
template <class K>
requires std::is_arithmetic_v<K> std::string RemoteListKeyText(K AKey) { return std::to_string(AKey); }

template <class K, class V>
class TQ3XRemoteList : public TQ3XFinalizableWeakInterfacedObject, public virtual IQ3XRemoteList<K, V> {
 public:
  using TView = IQ3XRemoteListView<K, V>;

  explicit TQ3XRemoteList(TQ3XRemoteListChangeProc AChangeProc) : FChangeProc(std::move(AChangeProc)) {}

  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FAlive = false;
    FViews.clear();
    FItems.clear();
  }

  void FillItems(const std::vector<V>& AValue) override {
    if (!FAlive) return;
    FItems.clear();
    for (const auto& [key, item] : Batch(AValue)) FItems[key] = this->Clone(item);
    const std::vector<V> copies = StoredCopies();
    for (const Ptr<TView>& view : Views()) view->FillItems(copies);
    Changed();
  }

  void DiffItems(const std::vector<V>& AValue) override {
    if (!FAlive) return;
    const std::vector<std::pair<K, V>> batch = Batch(AValue);
    if (FItems.empty() || batch.empty()) {
      FillItems(AValue);
      return;
    }
    std::map<K, bool> inBatch;
    for (const auto& entry : batch) inBatch[entry.first] = true;
    std::vector<K> toRemove;
    for (const auto& entry : FItems)
      if (!inBatch.contains(entry.first)) toRemove.push_back(entry.first);
    std::vector<std::pair<K, V>> toUpdate, toAdd;
    for (const auto& entry : batch) (FItems.contains(entry.first) ? toUpdate : toAdd).push_back(entry);
    const std::vector<Ptr<TView>> views = Views();
    for (const Ptr<TView>& view : views) view->BeginUpdate();
    for (const K& key : toRemove) RemoveOne(key);
    for (const auto& [key, item] : toUpdate) UpdateOne(key, item);
    for (const auto& [key, item] : toAdd) AddOne(key, item);
    for (const Ptr<TView>& view : views) view->EndUpdate();
    Changed();
  }

  void AddItem(const V& AValue) override {
    if (!AValue || !FAlive) return;
    const K key = this->GetKey(AValue);
    if (FItems.contains(key))
      UpdateOne(key, AValue);
    else
      AddOne(key, AValue);
    Changed();
  }

  void UpdateItem(const V& AValue) override { AddItem(AValue); }

  void RemoveItem(const K& AKey) override {
    if (!FAlive) return;
    if (FItems.contains(AKey)) RemoveOne(AKey);
    Changed();
  }

  void RefreshItems() override {
    if (!FAlive) return;
    FillItems(StoredCopies());
  }

  void AddView(const Ptr<TView>& AValue) override {
    if (!FAlive || !AValue) return;
    FViews.push_back(AValue);
    AValue->FillItems(StoredCopies());
  }

  void RemoveView(const Ptr<TView>& AValue) override {
    if (!FAlive) return;
    std::erase_if(FViews, [&](const Ptr<TView>& v) { return v.get() == AValue.get(); });
  }

  // The number of items stored.
  size_t Count() const { return FItems.size(); }

 protected:
  // The stored copies by key.
  const std::map<K, V>& StoredItems() const { return FItems; }
  // The set items of a batch by key, in batch order; a key met again keeps
  // its first place and takes the later item.
  std::vector<std::pair<K, V>> Batch(const std::vector<V>& AValue) {
    std::vector<std::pair<K, V>> batch;
    std::map<K, size_t> places;
    for (const V& item : AValue) {
      if (!item) continue;
      const K key = this->GetKey(item);
      const auto [it, fresh] = places.try_emplace(key, batch.size());
      if (fresh) {
        batch.emplace_back(key, item);
        continue;
      }
      LogHook()->LogWarning(this, "A server list named the key \"" + RemoteListKeyText(key) +
                                      "\" twice in one batch: the later item is kept");
      batch[it->second].second = item;
    }
    return batch;
  }

 private:
  std::vector<Ptr<TView>> Views() const { return FViews; }
  std::vector<V> StoredCopies() const {
    std::vector<V> copies;
    copies.reserve(FItems.size());
    for (const auto& entry : FItems) copies.push_back(entry.second);
    return copies;
  }
  void AddOne(const K& AKey, const V& AValue) {
    const V copy = this->Clone(AValue);
    FItems[AKey] = copy;
    for (const Ptr<TView>& view : Views()) view->AddItem(copy);
  }
  void UpdateOne(const K& AKey, const V& AValue) {
    if (this->IsEqual(FItems[AKey], AValue)) return;
    const V copy = this->Clone(AValue);
    FItems[AKey] = copy;
    for (const Ptr<TView>& view : Views()) view->UpdateItem(copy);
  }
  void RemoveOne(const K& AKey) {
    FItems.erase(AKey);
    for (const Ptr<TView>& view : Views()) view->RemoveItem(AKey);
  }
  void Changed() {
    if (FChangeProc) FChangeProc();
  }

  std::vector<Ptr<TView>> FViews;
  std::map<K, V> FItems;
  TQ3XRemoteListChangeProc FChangeProc;
  bool FAlive = true;
};

}  // namespace q3x
