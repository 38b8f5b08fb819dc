/*
 * Keeps a row of tabs, each drawn by a GTK radio button, and shares the strip's width among the
 * visible ones. Changes to the list, to a tab's state through the set, or to the strip's size lead
 * to one layout pass that parents, orders, labels and sizes the buttons. Selection runs both ways:
 * a click checks a button, whose change handler selects the tab's key in the set, while a
 * selection made in code checks the button. In both cases the set stores the index first and tells
 * its listeners last.
 */
#include "Client/Src/UI/Scene/Impl/Q3XFMXTabsetImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

namespace tabset_detail {
[[noreturn]] void RaiseTabIndex() { throw EArgumentOutOfRangeException("Argument out of range"); }

// Stops a press or release before GTK's toggle handling while the radio
// button does not take the mouse (a read-only tab stays as it is).
gboolean SwallowUnlessHitTest(GtkWidget*, GdkEvent*, gpointer AControl) {
  // TRUE ends GTK's handling of the event, FALSE lets it go on to the button.
  return static_cast<ui::Control*>(AControl)->hitTest() ? FALSE : TRUE;
}

// The widths of the visible tabs over AWidth: equal shares when every
// caption fits its share; else a tab whose caption is wider than the share
// takes its caption's width and the others share what is left, as long as
// the row holds them all. A row too narrow for the captions keeps equal
// shares.
std::vector<float> TabWidths(float AWidth, const std::vector<float>& ANeeds) {
  // Example: width 300 and needs 150, 80, 40. The equal share is 100, so the first tab keeps 150;
  // the other two would get 75, so the second keeps 80; the third takes the remaining 70.
  const size_t n = ANeeds.size();
  std::vector<float> widths(n, n ? AWidth / static_cast<float>(n) : 0.f);
  float needed = 0;
  for (float need : ANeeds) needed += need;
  // Covers an empty row too, where the vector is empty.
  if (n == 0 || needed > AWidth) return widths;
  std::vector<bool> own(n, false);
  // Each repeat fixes at least one more tab at its own width, so the loop ends after at most n
  // repeats.
  for (;;) {
    float left = AWidth;
    size_t shared = 0;
    for (size_t i = 0; i < n; ++i) {
      if (own[i])
        left -= ANeeds[i];
      else
        ++shared;
    }
    // Guards the division when no tab is left to share.
    const float share = shared ? left / static_cast<float>(shared) : 0.f;
    bool grew = false;
    for (size_t i = 0; i < n; ++i)
      if (!own[i] && ANeeds[i] > share) own[i] = grew = true;
    if (grew) continue;
    for (size_t i = 0; i < n; ++i) widths[i] = own[i] ? ANeeds[i] : share;
    return widths;
  }
}
}  // namespace tabset_detail

// ---------------------------------------------------------------- tab set

TQ3XFMXTabset::TQ3XFMXTabset(ui::Control* AParentControl, std::string AGroup, std::string AStyleLookup,
                             bool AReadOnly, TQ3XFMXTabsetStyledCallback AStyledCallback)
    : FGroup(std::move(AGroup)),
      FStyleLookup(std::move(AStyleLookup)),
      FReadOnly(AReadOnly),
      FStyledCallback(std::move(AStyledCallback)) {
  auto* strip = new ui::Layout();
  strip->setParent(AParentControl);
  strip->setAlign(ui::Align::Client);
  // The strip lives no longer than the set (or goes first with its parent).
  strip->onResize = [this](ui::Control*) { UpdateTabsLayout(); };
  FLayout = strip;
}

TQ3XFMXTabset::~TQ3XFMXTabset() {
  // The tabs are released before the strip, so a tab held by the set alone deletes its radio
  // button while the strip still exists. A tab still held elsewhere loses its button with the
  // strip, and its weak reference turns null.
  for (Ptr<IQ3XFMXTabsetItem>& item : FItems) item.reset();
  FItems.clear();
  for (Ptr<IQ3XFMXTabsetListener>& listener : FListeners) listener.reset();
  FListeners.clear();
  if (ui::Layout* strip = FLayout.get()) {
    // The resize handler captures this and would lay out a half-destroyed set if it fired during
    // the delete.
    strip->onResize = nullptr;
    delete strip;
  }
  FStyledCallback = nullptr;
}

// Tabs whose button was already destroyed are passed over.
template <class F>
void TQ3XFMXTabset::ForEachRadio(F ACall) {
  for (const Ptr<IQ3XFMXTabsetItem>& item : FItems)
    if (ui::RadioButton* rb = item->GetRadioButton()) ACall(*rb);
}

// The stored value serves tabs made later, which read it in their constructor; the loop brings the
// present ones in line. Style lookup and read-only work the same way.
void TQ3XFMXTabset::SetGroup(const std::string& Value) {
  FGroup = Value;
  ForEachRadio([&](ui::RadioButton& rb) { rb.setGroupName(Value); });
}

void TQ3XFMXTabset::SetStyleLookup(const std::string& Value) {
  FStyleLookup = Value;
  ForEachRadio([&](ui::RadioButton& rb) { rb.setStyleName(Value); });
}

// Read-only blocks the mouse through the hit test, which the press and release handlers consult.
// Selecting in code still works.
void TQ3XFMXTabset::SetReadOnly(bool Value) {
  FReadOnly = Value;
  ForEachRadio([&](ui::RadioButton& rb) { rb.setHitTest(!Value); });
}

void TQ3XFMXTabset::AddItem(const Ptr<IQ3XFMXTabsetItem>& AItem) {
  FItems.push_back(AItem);
  UpdateTabsLayout();
}

// An index equal to the count is valid and appends; anything beyond raises, and nothing is
// inserted.
void TQ3XFMXTabset::InsertItem(int32_t AIndex, const Ptr<IQ3XFMXTabsetItem>& AItem) {
  if (AIndex < 0 || AIndex > static_cast<int32_t>(FItems.size())) tabset_detail::RaiseTabIndex();
  FItems.insert(FItems.begin() + AIndex, AItem);
  UpdateTabsLayout();
}

void TQ3XFMXTabset::RemoveItem(int32_t AIndex) {
  if (!ValidIndex(AIndex)) tabset_detail::RaiseTabIndex();
  FItems.erase(FItems.begin() + AIndex);
  UpdateTabsLayout();
}

Ptr<IQ3XFMXTabsetItem> TQ3XFMXTabset::GetItem(int32_t AIndex) {
  if (!ValidIndex(AIndex)) tabset_detail::RaiseTabIndex();
  return FItems[AIndex];
}

// With duplicate keys the first tab in list order wins; -1 means no such key.
int32_t TQ3XFMXTabset::GetItemIndex(const std::string& AKey) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->GetKey() == AKey) return static_cast<int32_t>(i);
  return -1;
}

// An index outside the list, such as -1, clears the selection. Choosing the current index again
// does nothing, so listeners are not called twice for it.
void TQ3XFMXTabset::SetSelectedIndex(int32_t AIndex) {
  if (AIndex == FSelectedIndex) return;
  const int32_t old = FSelectedIndex;
  // Stored before a button is touched: checking it can run the tab's change handler, which then
  // finds this index already selected and stops.
  FSelectedIndex = AIndex;
  if (ValidIndex(AIndex)) {
    if (ui::RadioButton* rb = FItems[AIndex]->GetRadioButton()) rb->setChecked(true);
  } else if (ValidIndex(old)) {
    // With no new tab to check, the old button has to be unchecked by hand.
    if (ui::RadioButton* rb = FItems[old]->GetRadioButton()) rb->setChecked(false);
  }
  // The callback runs inside the layout pass and can read the new selection there. The pass itself
  // does not use the selected index, so without a callback it is left out.
  if (FStyledCallback) UpdateTabsLayout();
  BroadcastSelected(Ptr<IQ3XFMXTabset>(static_cast<IQ3XFMXTabset*>(this)));
}

std::string TQ3XFMXTabset::GetSelectedKey() {
  return ValidIndex(FSelectedIndex) ? FItems[FSelectedIndex]->GetKey() : "";
}

// An unknown key keeps the present selection.
void TQ3XFMXTabset::SetSelectedKey(const std::string& Value) {
  const int32_t index = GetItemIndex(Value);
  if (index >= 0) SetSelectedIndex(index);
}

bool TQ3XFMXTabset::GetEnabled(int32_t AIndex) { return ValidIndex(AIndex) && FItems[AIndex]->GetEnabled(); }

// A bad index is ignored here and in SetVisible, while adding at, removing or fetching by a bad
// index raises.
void TQ3XFMXTabset::SetEnabled(int32_t AIndex, bool AValue) {
  if (!ValidIndex(AIndex)) return;
  FItems[AIndex]->SetEnabled(AValue);
  UpdateTabsLayout();
}

bool TQ3XFMXTabset::GetVisible(int32_t AIndex) { return ValidIndex(AIndex) && FItems[AIndex]->GetVisible(); }

void TQ3XFMXTabset::SetVisible(int32_t AIndex, bool AValue) {
  if (!ValidIndex(AIndex)) return;
  FItems[AIndex]->SetVisible(AValue);
  UpdateTabsLayout();
}

// Listeners are compared by object identity, so adding one twice, even through another interface
// pointer, registers it once.
void TQ3XFMXTabset::AddListener(const Ptr<IQ3XFMXTabsetListener>& AListener) {
  const IInterfacePtr id = Identity(AListener);
  for (const Ptr<IQ3XFMXTabsetListener>& l : FListeners)
    if (Identity(l) == id) return;
  FListeners.push_back(AListener);
}

void TQ3XFMXTabset::RemoveListener(const Ptr<IQ3XFMXTabsetListener>& AListener) {
  const IInterfacePtr id = Identity(AListener);
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
    if (Identity(*it) == id) {
      FListeners.erase(it);
      return;
    }
}

void TQ3XFMXTabset::BroadcastSelected(const Ptr<IQ3XFMXTabset>& ASender) {
  // By index up to the count taken first; a list that shrank meanwhile ends it.
  const size_t count = FListeners.size();
  for (size_t i = 0; i < count && i < FListeners.size(); ++i) {
    // The local reference keeps the listener alive if it removes itself during the call. One added
    // meanwhile lies beyond the count and is not called this time.
    const Ptr<IQ3XFMXTabsetListener> listener = FListeners[i];
    listener->SelectedChanged(ASender);
  }
}

// Works in passes: put the buttons into the strip in list order, set their state and measure them,
// then assign the widths. Does nothing once the strip is gone.
void TQ3XFMXTabset::UpdateTabsLayout() {
  ui::Layout* strip = FLayout.get();
  if (!strip) return;
  int32_t lastVisible = -1;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->GetVisible()) lastVisible = static_cast<int32_t>(i);
  // Passed to the styled callback, and keeps the set alive while callbacks run.
  const Ptr<IQ3XFMXTabset> self(static_cast<IQ3XFMXTabset*>(this));
  // The radio buttons stand in the strip in list order, so that the
  // left-aligned ones line up from the left in that order.
  std::vector<ui::Object*> order;
  for (const Ptr<IQ3XFMXTabsetItem>& item : FItems)
    if (ui::RadioButton* rb = item->GetRadioButton()) order.push_back(rb);
  // Must be paired with endUpdate on both ways out, hence the catch that ends the update and
  // rethrows.
  strip->beginUpdate();
  try {
    for (ui::Object* rb : order)
      if (rb->parent() != strip) rb->setParent(strip);
    std::vector<ui::Object*> present;
    // The strip's children filtered down to the tabs' buttons, in their present order, for
    // comparison with the wanted one.
    for (ui::Object* child : strip->children())
      if (std::find(order.begin(), order.end(), child) != order.end()) present.push_back(child);
    // Bringing each button to the front in list order leaves them in that order: from A, C, B the
    // steps give C, B, A, then C, A, B, then A, B, C. Skipped when the order already fits.
    if (present != order)
      for (ui::Object* rb : order) static_cast<ui::Control*>(rb)->bringToFront();
    // Captions and styles first: the widths follow from the captions.
    std::vector<float> needs;
    for (size_t i = 0; i < FItems.size(); ++i) {
      const Ptr<IQ3XFMXTabsetItem>& item = FItems[i];
      ui::RadioButton* rb = item->GetRadioButton();
      if (!rb) continue;
      rb->setEnabled(item->GetEnabled());
      rb->setVisible(item->GetVisible());
      rb->setText(item->GetCaption());
      // Runs after the caption is set and before the measuring, so its changes to the button count
      // towards the width.
      if (FStyledCallback) FStyledCallback(self, static_cast<int32_t>(i), rb);
      // Hidden tabs get state and caption but claim no width.
      if (!item->GetVisible()) continue;
      int minimum = 0, natural = 0;
      gtk_widget_get_preferred_width(GTK_WIDGET(rb->gtkWidget()), &minimum, &natural);
      needs.push_back(static_cast<float>(minimum));
    }
    const std::vector<float> widths = tabset_detail::TabWidths(strip->width(), needs);
    // Runs through the widths in step with the visible buttons, so this loop must skip the same
    // tabs as the measuring loop above.
    size_t next = 0;
    for (size_t i = 0; i < FItems.size(); ++i) {
      const Ptr<IQ3XFMXTabsetItem>& item = FItems[i];
      ui::RadioButton* rb = item->GetRadioButton();
      if (!rb || !item->GetVisible()) continue;
      if (static_cast<int32_t>(i) == lastVisible) {
        // The last visible tab fills whatever remains, so rounding of the shares leaves no gap at
        // the right edge.
        rb->setAlign(ui::Align::Client);
      } else {
        rb->setWidth(widths[next]);
        rb->setAlign(ui::Align::Left);
      }
      ++next;
    }
  } catch (...) {
    strip->endUpdate();
    throw;
  }
  strip->endUpdate();
}

// ---------------------------------------------------------------- tabs

TQ3XFMXTabsetItem::TQ3XFMXTabsetItem(const Ptr<IQ3XFMXTabset>& ATabset, std::string AKey,
                                     std::string ACaption, std::string AGlyph)
    : FTabset(ATabset ? WeakRef(ATabset) : nullptr),
      FKey(std::move(AKey)),
      FCaption(std::move(ACaption)),
      FGlyph(std::move(AGlyph)) {
  auto* rb = new ui::RadioButton();
  // Drawn as a button, not as a mark beside a caption, and sized as the
  // other buttons: without the theme's padding.
  gtk_toggle_button_set_mode(GTK_TOGGLE_BUTTON(rb->gtkWidget()), FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(rb->gtkWidget())), ui::ButtonClass);
  g_signal_connect(rb->gtkWidget(), "button-press-event", G_CALLBACK(tabset_detail::SwallowUnlessHitTest),
                   static_cast<ui::Control*>(rb));
  g_signal_connect(rb->gtkWidget(), "button-release-event", G_CALLBACK(tabset_detail::SwallowUnlessHitTest),
                   static_cast<ui::Control*>(rb));
  // Settings are copied from the set once; later changes arrive through the set's setters, which
  // reach the tabs in its list.
  if (ATabset) {
    rb->setGroupName(ATabset->GetGroup());
    rb->setStyleName(ATabset->GetStyleLookup());
    rb->setHitTest(!ATabset->GetReadOnly());
  } else {
    rb->setHitTest(true);
  }
  // The button lives no longer than the tab.
  rb->onChange = [this](ui::Control* ASender) { RadioButtonChange(ASender); };
  FRadioButton = rb;
}

TQ3XFMXTabsetItem::~TQ3XFMXTabsetItem() {
  if (ui::RadioButton* rb = FRadioButton.get()) {
    rb->onChange = nullptr;
    delete rb;
  }
}

// Null when the tab was made without a set or the set is gone.
Ptr<IQ3XFMXTabset> TQ3XFMXTabsetItem::GetTabset() {
  Ptr<IQ3XFMXTabset> set;
  WeakRefGetAs(FTabset, set);
  return set;
}

// Updates the button at once, but the tab widths follow at the set's next layout pass. The same
// holds for SetVisible; going through the set's own SetVisible lays out at once.
void TQ3XFMXTabsetItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (ui::RadioButton* rb = FRadioButton.get()) rb->setText(Value);
}

void TQ3XFMXTabsetItem::SetEnabled(bool Value) {
  FEnabled = Value;
  if (ui::RadioButton* rb = FRadioButton.get()) rb->setEnabled(Value);
}

void TQ3XFMXTabsetItem::SetVisible(bool Value) {
  FVisible = Value;
  if (ui::RadioButton* rb = FRadioButton.get()) rb->setVisible(Value);
}

// The button that loses its check also reports a change, and is ignored. The index comparison
// stops the loop when the set itself checked the button. A tab not in the set's list selects
// nothing, as its key is not found.
void TQ3XFMXTabsetItem::RadioButtonChange(ui::Control* ASender) {
  auto* rb = dynamic_cast<ui::RadioButton*>(ASender);
  if (!rb || !rb->isChecked()) return;
  const Ptr<IQ3XFMXTabset> set = GetTabset();
  if (set && set->GetItemIndex(FKey) != set->GetSelectedIndex()) set->SetSelectedKey(FKey);
}

// ---------------------------------------------------------------- factories

Ptr<IQ3XFMXTabset> CreateFMXTabset(ui::Control* AParentControl, const std::string& AGroup,
                                   const std::string& AStyleLookup, bool AReadOnly,
                                   TQ3XFMXTabsetStyledCallback AStyledCallback) {
  return MakeAs<IQ3XFMXTabset, TQ3XFMXTabset>(AParentControl, AGroup, AStyleLookup, AReadOnly,
                                              std::move(AStyledCallback));
}

Ptr<IQ3XFMXTabsetItem> CreateFMXTabsetItem(const Ptr<IQ3XFMXTabset>& ATabset, const std::string& AKey,
                                           const std::string& ACaption, const std::string& AGlyph) {
  return MakeAs<IQ3XFMXTabsetItem, TQ3XFMXTabsetItem>(ATabset, AKey, ACaption, AGlyph);
}

}  // namespace q3x
