// The page set and its pages. The set holds its pages and listeners; a page
// refers to its set weakly, so the set and its pages go together when the
// last outside reference to the set goes. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XPageSet.h"

namespace q3x {

class TQ3XPageSet : public TQ3XFinalizableWeakInterfacedObject, public IQ3XPageSet {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XPageSet)
  TQ3XPageSet() = default;
  ~TQ3XPageSet() override;

  void BeginItemsChange() override;
  void EndItemsChange() override;
  void AddItem(const Ptr<IQ3XPageSetItem>& AItem) override;
  void InsertItem(int32_t AIndex, const Ptr<IQ3XPageSetItem>& AItem) override;
  void DeleteItem(int32_t AIndex) override;
  void RemoveItem(const Ptr<IQ3XPageSetItem>& AItem) override;
  int32_t GetItemsCount() override { return static_cast<int32_t>(FItems.size()); }
  Ptr<IQ3XPageSetItem> GetItem(int32_t AIndex) override;
  int32_t GetItemIndex(const std::string& AKey) override;
  int32_t GetSelectedIndex() override { return FSelectedIndex; }
  void SetSelectedIndex(int32_t AIndex) override;
  std::string GetSelectedKey() override;
  void SetSelectedKey(const std::string& Value) override;
  bool NeedNextEnabled() override;
  bool SelectNextEnabled() override;
  bool NeedPreviousEnabled() override;
  bool SelectPreviousEnabled() override;
  void AddListener(const Ptr<IQ3XPageSetListener>& AListener) override;
  void RemoveListener(const Ptr<IQ3XPageSetListener>& AListener) override;
  void BroadcastItemsChanged(const Ptr<IQ3XPageSet>& ASender) override;
  void BroadcastNeedSelected(const Ptr<IQ3XPageSet>& ASender, int32_t AOldIndex, int32_t ANewIndex) override;
  void BroadcastSelectedChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AOldIndex,
                                int32_t ANewIndex) override;
  void BroadcastEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex, bool AOldEnabled,
                               bool ANewEnabled) override;
  void BroadcastPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) override;
  void BroadcastPopScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) override;

 private:
  Ptr<IQ3XPageSet> Self() { return Ptr<IQ3XPageSet>(static_cast<IQ3XPageSet*>(this)); }
  // Tells the change now, or marks the open batch changed.
  void ItemsChanged();
  // The next enabled page after (ADirection 1) or before (-1) the selection; -1 when none.
  int32_t FindEnabled(int ADirection);
  // Calls ACall on a snapshot of the listeners, skipping those removed meanwhile.
  template <class F>
  void Broadcast(F ACall);
  int32_t IndexOfListener(const Ptr<IQ3XPageSetListener>& AListener) const;

  std::vector<Ptr<IQ3XPageSetItem>> FItems;
  int32_t FSelectedIndex = -1;
  std::vector<Ptr<IQ3XPageSetListener>> FListeners;
  int32_t FItemsChanging = 0;
  bool FItemsHasChanged = false;
};

class TQ3XPageSetItem : public TQ3XFinalizableWeakInterfacedObject, public IQ3XPageSetItem {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XPageSetItem)
  // Knows its page set from now on; adding it to the set is the owner's call.
  TQ3XPageSetItem(const Ptr<IQ3XPageSet>& APageset, std::string AKey, bool AEnabled);

  Ptr<IQ3XPageSet> GetPageset() override;
  std::string GetKey() override { return FKey; }
  void SetKey(const std::string& Value) override { FKey = Value; }
  bool GetEnabled() override { return FEnabled; }
  void SetEnabled(bool Value) override;

 private:
  Ptr<IQ3XWeakRef> FPageset;
  std::string FKey;
  bool FEnabled;
};

}  // namespace q3x
