// A view of a remote list: one list box whose rows stay sorted, one row per
// key, with an optional filter. Subclasses name the styles, give the key and
// the order of two items and fill a row when its style is applied. Each row
// carries its item (V is a Ptr to an interface); rows do not take the mouse,
// only the controls of their style do. Main thread only.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Client/Src/UI/Scene/Meeting/Q3XRemoteList.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

template <class K, class V>
class TQ3XRemoteListFMXView : public TFinalizableInterfacedObject, public virtual IQ3XRemoteListView<K, V> {
 public:
  using TItem = typename V::element_type;

  explicit TQ3XRemoteListFMXView(TQ3XRemoteListFilterProc<V> AFilterProc)
      : FFilterProc(std::move(AFilterProc)) {}

  ~TQ3XRemoteListFMXView() override {
    *FAlive = false;
    RemoveAllRows();
    if (ui::ListBox* list = FListbox.get()) delete list;
  }

  void Finalize() override {
    TFinalizableInterfacedObject::Finalize();
    RemoveAllRows();
    // The notifier holds it weakly: dropped, it is no longer told.
    FLanguageObserver.reset();
  }

  // Fills every row again from its item.
  virtual void RefreshAllItems() {
    ui::ListBox* list = ListBox();
    if (!list) return;
    list->beginUpdate();
    for (int i = 0; i < list->count(); ++i) ReapplyStyle(list->item(i));
    list->endUpdate();
  }
  virtual std::string GetListBoxStyleLookup() = 0;
  virtual std::string GetItemStyleLookup() = 0;
  // Fills the row ASender from the item attached to it.
  virtual void ItemApplyStyleLookup(ui::Control* ASender) = 0;

  void EnableScrolling(bool AValue) override { SetListBoxActive(ListBox(), AValue); }

  void SetRemotelist(const IInterfacePtr& AValue) override { FRemoteList = AsRemoteList<K, V>(AValue); }
  Ptr<IQ3XRemoteList<K, V>> GetRemotelist() override { return FRemoteList; }

  void BeginUpdate() override {
    ++FUpdates;
    if (ui::ListBox* list = ListBox()) list->beginUpdate();
  }
  void EndUpdate() override {
    if (FUpdates > 0) --FUpdates;
    if (ui::ListBox* list = ListBox()) list->endUpdate();
  }

  void FillItems(const std::vector<V>& AValue) override {
    ui::ListBox* list = ListBox();
    if (!list) return;
    list->beginUpdate();
    RemoveAllRows();
    std::vector<V> sorted;
    for (const V& item : AValue)
      if (item) sorted.push_back(item);
    std::sort(sorted.begin(), sorted.end(),
              [this](const V& A, const V& B) { return this->SortCompareItems(A, B) < 0; });
    for (const V& item : sorted) InsertRow(item, -1);
    list->endUpdate();
  }

  void AddItem(const V& AValue) override {
    ui::ListBox* list = ListBox();
    if (!list || !AValue) return;
    const auto it = FDictionary.find(this->GetKey(AValue));
    if (it != FDictionary.end()) {
      MoveRow(it->second, AValue);
      return;
    }
    if (Refused(AValue)) return;
    list->beginUpdate();
    InsertRow(AValue, SortedPosition(AValue));
    list->endUpdate();
  }

  // Inside an update bracket the rows are filled again once, at its end:
  // a batch of n changes would otherwise restyle every row n times.
  // Only the row of the changed item is styled again (moving it restyles
  // it); the others show what they showed. Restyling every row for each
  // change of a batch made a diff of 50 among 500 cost thirty refills.
  void UpdateItem(const V& AValue) override { AddItem(AValue); }

  void RemoveItem(const K& AKey) override {
    const auto it = FDictionary.find(AKey);
    if (it != FDictionary.end()) RemoveRow(it->second, AKey);
  }

  int GetItemsCount() override {
    ui::ListBox* list = ListBox();
    return list ? list->count() : 0;
  }

  V GetItemByIndex(int AIndex) override {
    ui::ListBox* list = ListBox();
    return list ? RowItem(list->item(AIndex)) : V();
  }

  // The list box, created with the view's style; null once its parent
  // destroyed it.
  ui::ListBox* ListBox() {
    if (!FCreated) CreateListBox();
    if (!FListbox) FDictionary.clear();
    return FListbox.get();
  }
  // The row that shows AKey; null when none.
  ui::ListBoxItem* RowOf(const K& AKey) {
    if (!ListBox()) return nullptr;
    const auto it = FDictionary.find(AKey);
    return it == FDictionary.end() ? nullptr : it->second;
  }
  // The item attached to ARow; nil when none.
  static V RowItem(const ui::Object* ARow) {
    return ARow ? Query<TItem>(TFmxObjectHelper::GetIntf(ARow)) : V();
  }

 protected:
  // Re-applies the styles when the language changes.
  void WatchLanguage() {
    if (TQ3XLangChangeNotifier* notifier = LangChangeNotifier()) {
      FLanguageObserver = closure::IQ3XObserver([this, alive = FAlive](const IInterfacePtr&) {
        if (*alive) RefreshAllItems();
      });
      notifier->RegisterObserver(FLanguageObserver);
    }
  }

 private:
  void CreateListBox() {
    FCreated = true;
    auto* list = new ui::ListBox(nullptr);
    list->setStyleName(GetListBoxStyleLookup());
    FListbox = list;
    WatchLanguage();
  }
  bool Refused(const V& AValue) const { return FFilterProc && FFilterProc(AValue); }

  void InsertRow(const V& AValue, int APosition) {
    if (Refused(AValue)) return;
    ui::ListBox* list = FListbox.get();
    auto* row = new ui::ListBoxItem(nullptr);
    FDictionary[this->GetKey(AValue)] = row;
    TFmxObjectHelper::SetIntf(row, IInterfacePtr(AValue));
    list->insertItem(row, APosition);
    row->onApplyStyleLookup = [this](ui::Control* ASender) { ItemApplyStyleLookup(ASender); };
    row->setStyleLookup(GetItemStyleLookup());
    row->setHitTest(false);
  }

  // The first row, from the top, that AValue does not sort after: rows are
  // sorted, so a binary search finds it; -1 when there is none.
  int SortedPosition(const V& AValue) {
    ui::ListBox* list = FListbox.get();
    int low = 0, high = list->count();
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (this->SortCompareItems(AValue, RowItem(list->item(middle))) <= 0)
        high = middle;
      else
        low = middle + 1;
    }
    return low < list->count() ? low : -1;
  }

  void MoveRow(ui::ListBoxItem* ARow, const V& AValue) {
    if (Refused(AValue)) {
      RemoveRow(ARow, this->GetKey(AValue));
      return;
    }
    ui::ListBox* list = FListbox.get();
    list->beginUpdate();
    list->removeItem(ARow);
    TFmxObjectHelper::SetIntf(ARow, IInterfacePtr(AValue));
    list->insertItem(ARow, SortedPosition(AValue));
    ReapplyStyle(ARow);
    list->endUpdate();
  }

  void RemoveRow(ui::ListBoxItem* ARow, const K& AKey) {
    ui::ListBox* list = FListbox.get();
    if (list) list->beginUpdate();
    FDictionary.erase(AKey);
    ARow->onApplyStyleLookup = nullptr;
    RemoveAndFinalizeListItem(ARow);
    delete ARow;
    if (list) list->endUpdate();
  }

  void RemoveAllRows() {
    ui::ListBox* list = FListbox.get();
    if (!list) {
      FDictionary.clear();
      return;
    }
    for (int i = list->count() - 1; i >= 0; --i) {
      ui::ListBoxItem* row = list->item(i);
      row->onApplyStyleLookup = nullptr;
      RemoveAndFinalizeListItem(row);
      delete row;
    }
    FDictionary.clear();
  }

  static void ReapplyStyle(ui::ListBoxItem* ARow) {
    ARow->needStyleLookup();
    ARow->applyStyleLookup();
  }

  ui::WeakRef<ui::ListBox> FListbox;
  bool FCreated = false;
  int FUpdates = 0;
  std::map<K, ui::ListBoxItem*> FDictionary;
  Ptr<IQ3XRemoteList<K, V>> FRemoteList;
  TQ3XRemoteListFilterProc<V> FFilterProc;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
