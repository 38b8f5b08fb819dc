/*
 * Keeps an ordered set of pages with one selected index and reports changes to listeners. Page
 * changes go through ItemsChanged, which broadcasts at once or, between BeginItemsChange and
 * EndItemsChange, leaves a mark for a single broadcast at the end. The Select methods move the
 * index themselves, while the Need methods only ask the listeners to do so. A page refers back to
 * its set weakly and reports its enabled state through it.
 */
#include "Client/Src/UI/Scene/Impl/Q3XPageSetImpl.h"

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

namespace page_set_detail {
[[noreturn]] void RaisePageIndex() { throw EArgumentOutOfRangeException("Argument out of range"); }
}  // namespace page_set_detail

TQ3XPageSet::~TQ3XPageSet() {
  // The pages go first, then the listeners.
  for (Ptr<IQ3XPageSetItem>& item : FItems) item.reset();
  FItems.clear();
  for (Ptr<IQ3XPageSetListener>& listener : FListeners) listener.reset();
  FListeners.clear();
}

// Calls nest: after two Begins, the first End lowers the count to 1 and stays silent, and the
// second reaches 0 and broadcasts if a page changed.
void TQ3XPageSet::BeginItemsChange() { ++FItemsChanging; }

void TQ3XPageSet::EndItemsChange() {
  // An End without a Begin would leave -1, and the next Begin would then not hold broadcasts back;
  // the count is put back to 0.
  if (--FItemsChanging < 0) FItemsChanging = 0;
  if (FItemsChanging == 0 && FItemsHasChanged) {
    // A listener that raises leaves the mark set.
    BroadcastItemsChanged(Self());
    FItemsHasChanged = false;
  }
}

void TQ3XPageSet::ItemsChanged() {
  if (FItemsChanging < 1)
    BroadcastItemsChanged(Self());
  else
    FItemsHasChanged = true;
}

void TQ3XPageSet::AddItem(const Ptr<IQ3XPageSetItem>& AItem) {
  FItems.push_back(AItem);
  ItemsChanged();
}

void TQ3XPageSet::InsertItem(int32_t AIndex, const Ptr<IQ3XPageSetItem>& AItem) {
  // An index equal to the count is allowed and appends: with 3 pages, 3 is valid here but not in
  // GetItem or DeleteItem.
  if (AIndex < 0 || AIndex > GetItemsCount()) page_set_detail::RaisePageIndex();
  FItems.insert(FItems.begin() + AIndex, AItem);
  ItemsChanged();
}

void TQ3XPageSet::DeleteItem(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetItemsCount()) page_set_detail::RaisePageIndex();
  FItems.erase(FItems.begin() + AIndex);
  ItemsChanged();
}

void TQ3XPageSet::RemoveItem(const Ptr<IQ3XPageSetItem>& AItem) {
  // Objects are compared by identity, so a pointer obtained through another interface still
  // matches. Only the first match is taken out.
  const IInterfacePtr id = Identity(AItem);
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (Identity(*it) == id) {
      FItems.erase(it);
      break;
    }
  ItemsChanged();
}

Ptr<IQ3XPageSetItem> TQ3XPageSet::GetItem(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetItemsCount()) page_set_detail::RaisePageIndex();
  return FItems[AIndex];
}

// Null pages are skipped, and with duplicate keys the first page wins; -1 means not found.
int32_t TQ3XPageSet::GetItemIndex(const std::string& AKey) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] && FItems[i]->GetKey() == AKey) return static_cast<int32_t>(i);
  return -1;
}

// The index is not range-checked; GetSelectedKey answers an index outside the pages with an empty
// key. The new value is stored before the broadcast, so listeners read the new selection, and a
// listener that sets the same index again causes no second round.
void TQ3XPageSet::SetSelectedIndex(int32_t AIndex) {
  if (AIndex == FSelectedIndex) return;
  const int32_t old = FSelectedIndex;
  FSelectedIndex = AIndex;
  BroadcastSelectedChanged(Self(), old, AIndex);
}

std::string TQ3XPageSet::GetSelectedKey() {
  if (FSelectedIndex < 0 || FSelectedIndex >= GetItemsCount() || !FItems[FSelectedIndex]) return {};
  return FItems[FSelectedIndex]->GetKey();
}

void TQ3XPageSet::SetSelectedKey(const std::string& Value) {
  // An unknown key leaves the selection as it is.
  const int32_t index = GetItemIndex(Value);
  if (index >= 0) SetSelectedIndex(index);
}

// Starts beside the selected page, not on it. With page 1 of 0 to 3 selected and page 2 disabled,
// direction 1 tries 2 and returns 3. ADirection must not be 0, or the search would not move on.
int32_t TQ3XPageSet::FindEnabled(int ADirection) {
  // With no selection the forward search starts at the first page.
  for (int32_t i = FSelectedIndex + ADirection; i >= 0 && i < GetItemsCount(); i += ADirection)
    if (FItems[i] && FItems[i]->GetEnabled()) return i;
  return -1;
}

// True means that a target exists and the listeners were asked, not that the selection has moved.
bool TQ3XPageSet::NeedNextEnabled() {
  const int32_t target = FindEnabled(1);
  if (target < 0) return false;
  BroadcastNeedSelected(Self(), FSelectedIndex, target);
  return true;
}

bool TQ3XPageSet::SelectNextEnabled() {
  const int32_t target = FindEnabled(1);
  if (target < 0) return false;
  SetSelectedIndex(target);
  return true;
}

bool TQ3XPageSet::NeedPreviousEnabled() {
  const int32_t target = FindEnabled(-1);
  if (target < 0) return false;
  BroadcastNeedSelected(Self(), FSelectedIndex, target);
  return true;
}

bool TQ3XPageSet::SelectPreviousEnabled() {
  const int32_t target = FindEnabled(-1);
  if (target < 0) return false;
  SetSelectedIndex(target);
  return true;
}

int32_t TQ3XPageSet::IndexOfListener(const Ptr<IQ3XPageSetListener>& AListener) const {
  const IInterfacePtr id = Identity(AListener);
  for (size_t i = 0; i < FListeners.size(); ++i)
    if (Identity(FListeners[i]) == id) return static_cast<int32_t>(i);
  return -1;
}

void TQ3XPageSet::AddListener(const Ptr<IQ3XPageSetListener>& AListener) {
  // A listener added twice is kept once and so hears each broadcast once.
  if (IndexOfListener(AListener) < 0) FListeners.push_back(AListener);
}

void TQ3XPageSet::RemoveListener(const Ptr<IQ3XPageSetListener>& AListener) {
  const int32_t i = IndexOfListener(AListener);
  if (i >= 0) FListeners.erase(FListeners.begin() + i);
}

// The snapshot holds references, so a listener that removes itself stays alive until its call
// returns; looping over FListeners directly would break when a call changes it. A listener that
// throws ends the round for those after it.
template <class F>
void TQ3XPageSet::Broadcast(F ACall) {
  // A listener removed by an earlier one is skipped; one added meanwhile
  // hears the next broadcast.
  const std::vector<Ptr<IQ3XPageSetListener>> snapshot = FListeners;
  for (const Ptr<IQ3XPageSetListener>& listener : snapshot)
    if (IndexOfListener(listener) >= 0) ACall(*listener);
}

void TQ3XPageSet::BroadcastItemsChanged(const Ptr<IQ3XPageSet>& ASender) {
  Broadcast([&](IQ3XPageSetListener& l) { l.PagesetItemsChanged(ASender); });
}

void TQ3XPageSet::BroadcastNeedSelected(const Ptr<IQ3XPageSet>& ASender, int32_t AOldIndex,
                                        int32_t ANewIndex) {
  Broadcast([&](IQ3XPageSetListener& l) { l.PagesetNeedSelected(ASender, AOldIndex, ANewIndex); });
}

void TQ3XPageSet::BroadcastSelectedChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AOldIndex,
                                           int32_t ANewIndex) {
  Broadcast([&](IQ3XPageSetListener& l) { l.PagesetSelectedChanged(ASender, AOldIndex, ANewIndex); });
}

void TQ3XPageSet::BroadcastEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex, bool AOldEnabled,
                                          bool ANewEnabled) {
  Broadcast(
      [&](IQ3XPageSetListener& l) { l.PagesetEnabledChanged(ASender, AIndex, AOldEnabled, ANewEnabled); });
}

void TQ3XPageSet::BroadcastPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) {
  if (FListeners.empty()) return;
  // Only the listener added last gets scene calls. The copied pointer keeps it alive if it removes
  // itself during the call.
  const Ptr<IQ3XPageSetListener> last = FListeners.back();
  last->PagesetPushScene(ASender, ASceneName);
}

void TQ3XPageSet::BroadcastPopScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) {
  if (FListeners.empty()) return;
  const Ptr<IQ3XPageSetListener> last = FListeners.back();
  last->PagesetPopScene(ASender, ASceneName);
}

// ---------------------------------------------------------------- pages

TQ3XPageSetItem::TQ3XPageSetItem(const Ptr<IQ3XPageSet>& APageset, std::string AKey, bool AEnabled)
    : FPageset(APageset ? WeakRef(APageset) : nullptr), FKey(std::move(AKey)), FEnabled(AEnabled) {}

// Null once the set is gone. The set holds its pages strongly, so a strong pointer back would keep
// both alive.
Ptr<IQ3XPageSet> TQ3XPageSetItem::GetPageset() {
  Ptr<IQ3XPageSet> set;
  WeakRefGetAs(FPageset, set);
  return set;
}

void TQ3XPageSetItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  const bool old = FEnabled;
  FEnabled = Value;
  // The new value is already stored when listeners are called. The index is looked up by key, so
  // it is -1 for a page that is not in the set's list. A page without a set just keeps the value.
  if (const Ptr<IQ3XPageSet> set = GetPageset())
    set->BroadcastEnabledChanged(set, set->GetItemIndex(FKey), old, Value);
}

}  // namespace q3x
