/*
 * Fits a row of controls into a toolbar panel and moves those that find no room into a popup
 * behind a "more" button. AddButton records each control with its styles and wraps its click and
 * style handlers; a resize of the panel then runs LayoutElements, which measures the captions,
 * lets ToolbarLayout work out places from plain numbers and applies them to the controls. Where a
 * control stands is read from its parent, and that decides between its bar and sub-menu styles and
 * whether "more" is highlighted. The controls belong to the view, so they are held by references
 * that can become null, and the destructor takes them out of the sub-menu before that goes.
 */
#include <algorithm>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XResponsiveToolbarImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XFMXUtils.h"

namespace q3x {

// ---------------------------------------------------------------- arithmetic

namespace {

// Says who counts when the full row is measured: hidden controls do not, nor those that live in
// the sub-menu anyway.
bool TakesPart(const TQ3XToolbarItem& AItem) { return AItem.Visible && AItem.Squeezable != stAlways; }

bool Glued(const TQ3XToolbarItem& AItem, int APrevious) {
  // APrevious is the last element that took part, not simply the one before. A link therefore has
  // no effect when a visible element stands between the two, and -1 means there is none yet.
  return APrevious >= 0 &&
         std::find(AItem.GluedTo.begin(), AItem.GluedTo.end(), APrevious) != AItem.GluedTo.end();
}

}  // namespace

TQ3XToolbarLayout ToolbarLayout(const std::vector<TQ3XToolbarItem>& AItems, float APanelWidth, float APadLeft,
                                float APadRight) {
  // The "more" button counts with its own width, not with the cell width a
  // crowded layout left it at: the same width always gives the same layout.
  constexpr float moreWidth = kToolbarMoreWidth;
  using enum TQ3XToolbarPlaceKind;
  TQ3XToolbarLayout r;
  // Places runs parallel to AItems, and LayoutOnce relies on equal indices. An element that gets
  // no place below keeps a default-constructed one.
  const int count = static_cast<int>(AItems.size());
  r.Places.resize(AItems.size());
  // Measure.
  float total = 0;
  int previous = -1;
  for (int i = 0; i < count; ++i) {
    const TQ3XToolbarItem& e = AItems[i];
    if (i > 0 && Glued(e, previous)) total -= kToolbarGap;
    if (TakesPart(e)) {
      // Each element brings its width and one gap, and a glued one has had a gap taken off. Two
      // unglued elements of 100 thus give 200, two gaps and the "more" button.
      total += e.Width + kToolbarGap;
      previous = i;
    }
  }
  total += kToolbarMoreWidth;
  r.Total = total;
  const float avail = APanelWidth - APadLeft - APadRight;

  // The visible elements of the given types become rows of the sub-menu.
  auto toSubMenu = [&](bool AOnDemand) {
    float y = kToolbarSubMenuTop, h = 0;
    for (int i = 0; i < count; ++i) {
      const TQ3XToolbarItem& e = AItems[i];
      // Elements of type stAlways go to the sub-menu in both layouts, stOnDemand ones just when
      // the row is too wide, and stNever ones in neither.
      const bool inSet = e.Squeezable == stAlways || (AOnDemand && e.Squeezable == stOnDemand);
      if (!e.Visible || !inSet) continue;
      r.Places[i] = {tpSubMenu, 0, y, kToolbarSubMenuWidth, false};
      y += kToolbarSubMenuRow;
      h += kToolbarSubMenuRow;
    }
    r.SubMenuSized = true;
    // The top margin and one row for each element; with nothing to show, the margin alone remains.
    r.SubMenuHeight = h + kToolbarSubMenuTop;
  };

  // A row exactly as wide as the room still fits. Once it is wider, the visible stOnDemand
  // elements leave the bar together, not one by one until the rest fits.
  if (total > avail) {
    r.Fits = false;
    toSubMenu(true);
    std::vector<int> row;
    float sumW = 0;
    for (int i = 0; i < count; ++i) {
      if (AItems[i].Squeezable != stNever) continue;
      // Hidden elements are marked too, so that LayoutOnce brings them back to the bar as their
      // parent; they get no position and take no room.
      r.Places[i].Kind = tpBarUnplaced;
      if (!AItems[i].Visible) continue;
      row.push_back(i);
      sumW += AItems[i].Width;
    }
    const int n = static_cast<int>(row.size());
    // A second limit: even the elements that must stay, with their gaps and the "more" button, may
    // be too wide. They then give up their own widths for equal cells.
    r.Crowded = sumW + kToolbarGap * n + moreWidth > avail;
    float x, gap, cell = 0;
    bool moreLast = false;
    if (r.Crowded) {
      gap = kToolbarCrowdedGap;
      // There are n + 1 cells, one of them for "more", and as many gaps, so cells and gaps
      // together fill the room exactly.
      cell = (avail - kToolbarCrowdedGap * (n + 1)) / (n + 1);
      x = APadLeft;
      // The order depends on the number. Four elements A B C D become A B D C and then "more";
      // five become A B C E D and then "more". Three stay in order with "more" before the last: A
      // B, "more", C.
      if (n == 4) std::swap(row[2], row[3]);
      if (n == 5) std::swap(row[3], row[4]);
      moreLast = n == 4 || n == 5;
      r.MoreWidth = cell;
    } else {
      gap = kToolbarGap;
      // Centres the group: n elements and the "more" button have n gaps between them, and half of
      // what is left over goes in front.
      x = APadLeft + (avail - (sumW + moreWidth + kToolbarGap * n)) / 2;
      r.MoreWidth = kToolbarMoreWidth;
    }
    // Runs once for each layout, either before the last element or after the loop. It uses the
    // running x, so the moment of the call decides where the button stands.
    auto placeMore = [&] {
      r.MorePlaced = true;
      r.MoreX = x;
      x += r.MoreWidth + gap;
    };
    for (int k = 0; k < n; ++k) {
      if (!moreLast && k == n - 1) placeMore();
      const int i = row[k];
      const float w = r.Crowded ? cell : AItems[i].Width;
      r.Places[i] = {tpBar, x, 0, w, r.Crowded};
      x += w + gap;
    }
    // With no elements the loop does not run, so the button is placed here.
    if (moreLast || n == 0) placeMore();
    return r;
  }

  // The row fits.
  toSubMenu(false);
  r.MoreWidth = kToolbarMoreWidth;
  // Two cursors close in from the edges. This pass places the left-aligned elements and merely
  // reserves room for the right-aligned ones; the pass after it hands that room out from left to
  // right, which keeps their order.
  float left = APadLeft, right = APanelWidth - APadRight;
  previous = -1;
  for (int i = 0; i < count; ++i) {
    const TQ3XToolbarItem& e = AItems[i];
    if (!TakesPart(e)) continue;
    // The gap that the previous element left behind is taken back on the side where this one
    // stands, so the pair touches.
    if (Glued(e, previous)) {
      if (e.Align == ui::Align::Left) left -= kToolbarGap;
      if (e.Align == ui::Align::Right) right += kToolbarGap;
    }
    r.Places[i] = {tpBar, r.Places[i].X, 0, e.Width, false};
    if (e.Align == ui::Align::Left) {
      r.Places[i].X = left;
      left += e.Width + kToolbarGap;
    } else if (e.Align == ui::Align::Right) {
      right -= e.Width + kToolbarGap;
    } else {
      // An element aligned to neither side belongs to the bar but gets no position from this
      // layout.
      r.Places[i].Kind = tpBarUnplaced;
    }
    previous = i;
  }
  // right is now where the right-hand group starts. With a panel of 1000, a gap of 10, a "more" of
  // 50 and two right-aligned elements of 100, it is 1000 - 110 - 110 - 50 = 730.
  right -= r.MoreWidth;
  previous = -1;
  for (int i = 0; i < count; ++i) {
    const TQ3XToolbarItem& e = AItems[i];
    if (!TakesPart(e)) continue;
    if (e.Align == ui::Align::Right && Glued(e, previous)) right -= kToolbarGap;
    // "More" goes in front of the last element. In the example above the first element gets 730,
    // "more" 840 and the last element 900, ending at the edge of 1000.
    if (i == count - 1) {
      r.MorePlaced = true;
      r.MoreX = right;
      right += r.MoreWidth + kToolbarGap;
    }
    if (e.Align == ui::Align::Right) {
      r.Places[i].X = right;
      right += e.Width + kToolbarGap;
    }
    previous = i;
  }
  return r;
}

// ---------------------------------------------------------------- helpers

namespace {

// A check box of the toolbar: a styled button that keeps a check state.
}  // namespace

std::string ToolbarCaption(const ui::Control* AControl) {
  // An empty result has consequences: Measure then keeps the width it has, and
  // ElementApplyStyleLookup asks more of the control before calling its handler.
  if (auto* b = dynamic_cast<const ui::StyledButton*>(AControl)) return b->text();
  if (auto* c = dynamic_cast<const ui::CheckBox*>(AControl)) return c->text();
  return {};
}

void ApplyToolbarStyle(ui::Control* AControl, const std::string& AStyle) {
  auto* styled = dynamic_cast<ui::StyledControl*>(AControl);
  // An empty style means none was given and leaves the control as it is. Setting a style it
  // already has is avoided, since that would be work for nothing at each layout.
  if (!styled || AStyle.empty() || styled->styleLookup() == AStyle) return;
  styled->setStyleLookup(AStyle);
}

void TQ3XResponsiveToolbar::Measure(TQ3XToolBarElement& AElement) {
  ui::Control* c = AElement.Control.get();
  if (!c) return;
  std::string caption = ToolbarCaption(c);
  // A control without a caption keeps the width recorded in AddButton.
  if (caption.empty()) return;
  auto* styled = dynamic_cast<ui::StyledControl*>(c);
  std::string style = styled ? styled->styleLookup() : std::string();
  // Measured again only when the caption or the style changed.
  if (AElement.Measured && caption == AElement.MeasuredCaption && style == AElement.MeasuredStyle) return;
  // The control's font, at its default size and without extra style.
  AElement.OriginalWidth = Make<TQ3XFMXHelper>()->GetTextWidth(c) + kToolbarCaptionExtra;
  AElement.Measured = true;
  AElement.MeasuredCaption = std::move(caption);
  AElement.MeasuredStyle = std::move(style);
  // Counts real measurements; calls answered from the remembered caption and style do not get this
  // far.
  ++FMeasureCount;
}

// ---------------------------------------------------------------- the toolbar

TQ3XResponsiveToolbar::TQ3XResponsiveToolbar(ui::Panel* AMainMenu, ui::Layout* ALayout,
                                             ui::Align AAlignToolbar) {
  Q3X_ASSERT(AMainMenu != nullptr, "FMainPanel <> nil");
  FMainPanel = AMainMenu;
  // Anything but MostBottom becomes MostTop, so the code that places the sub-menu has just two
  // cases to handle.
  FAlignToolbar = AAlignToolbar == ui::Align::MostBottom ? ui::Align::MostBottom : ui::Align::MostTop;
  FMainPanel->setAlign(FAlignToolbar);
  Q3X_ASSERT(ALayout != nullptr, "FParentLayout <> nil");
  FParentLayout = ALayout;

  FSubmenuButton = new ui::StyledButton(FMainPanel);
  FSubmenuButton->setName("SubmenuButton");
  FSubmenuButton->setParent(FMainPanel);
  FSubmenuButton->setSize({kToolbarMoreWidth, kToolbarMoreWidth});
  FSubmenuButton->setText(GetRSText("RSMore"));
  FLanguageObserver = FollowUILanguage(FAlive, [this] {
    if (ui::Control* more = FSubmenuButtonRef.get())
      static_cast<ui::StyledButton*>(more)->setText(GetRSText("RSMore"));
  });
  // Assigned before the style below, so the first time that style is applied the handler is
  // already there.
  FSubmenuButton->onApplyStyleLookup = [this](ui::Control*) { SubmenuButtonApplyStyleLookup(); };
  FSubmenuButton->setStyleLookup(cSubmenuButtonStyle);
  FSubmenuButton->setX(0);
  FSubmenuButton->setAlign(ui::Align::MostRight);

  // Created without a parent. The destructor tests later whether it has got one, to know who frees
  // it.
  FSubmenuPanel = new ui::Panel();
  FSubmenuPanel->setName("SubmenuPanel");
  FSubmenuPanel->setStyleName(cSubMenuToolbarPanelStyle);
  FSubmenuButton->onClick = [this](ui::Control*) {
    if (FPopupMenu->IsOpened())
      CloseSubMenu();
    else
      OpenSubMenu();
  };

  // The layout's former click handler is kept: it still runs after the sub-menu closes, and the
  // destructor puts it back.
  FOnCloseSubMenu = FParentLayout->onClick;
  FParentLayout->onClick = [this](ui::Control* ASender) {
    CloseSubMenu();
    if (FOnCloseSubMenu) FOnCloseSubMenu(ASender);
  };

  FPopupMenu = CreateFMXPopupMenu(FSubmenuPanel, FParentLayout, false);
  // Comes after the button, the panel and the popup exist, because a layout started by a resize
  // uses them.
  FMainPanel->onResize = [this](ui::Control*) { LayoutElements(); };
  FMainPanelRef = FMainPanel;
  FParentLayoutRef = FParentLayout;
  FSubmenuButtonRef = FSubmenuButton;
  FSubmenuPanelRef = FSubmenuPanel;
}

// Clearing the shared flag comes first: ElementClick and the language observer hold it and can
// outlast this object's members. The handlers that capture this object are then taken off the
// panel and the layout, if those still exist.
TQ3XResponsiveToolbar::~TQ3XResponsiveToolbar() {
  *FAlive = false;
  FLanguageObserver.reset();
  if (ui::Control* panel = FMainPanelRef.get()) panel->onResize = nullptr;
  if (ui::Control* layout = FParentLayoutRef.get()) layout->onClick = FOnCloseSubMenu;
  // The sub-menu panel goes with the popup's background once it has one;
  // the buttons in it are the view's and leave it first.
  if (ui::Control* menu = FSubmenuPanelRef.get())
    for (const auto& e : FElements)
      if (ui::Control* c = e->Control.get(); c && c->parent() == menu) c->setParent(nullptr);
  // Has to be read before the popup is released, as that may destroy the panel along with its
  // background.
  const bool parented = FSubmenuPanelRef && FSubmenuPanelRef->parent() != nullptr;
  FPopupMenu.reset();
  // A panel that never got a parent has nobody else to free it. If it is gone already, the
  // reference gives null and the delete does nothing.
  if (!parented) delete FSubmenuPanelRef.get();
  delete FSubmenuButtonRef.get();
  FElements.clear();
}

TQ3XToolBarElement* TQ3XResponsiveToolbar::ElementOf(const ui::Control* AControl) const {
  for (const auto& e : FElements)
    if (e->Control.get() == AControl) return e.get();
  return nullptr;
}

bool TQ3XResponsiveToolbar::InSubMenu(const ui::Control* AControl) const {
  // The parent itself is the record, with no flag beside it. A control must therefore be moved
  // before its style is chosen.
  return AControl && AControl->parent() == FSubmenuPanel;
}

void TQ3XResponsiveToolbar::AddButton(ui::Control* AControl, TQ3XSqueezableType ASqueezable, ui::Align AAlign,
                                      const std::string& ASqueezableStyle,
                                      const std::string& AHighLightedStyle,
                                      const std::string& AHighlightedSqueezableStyle) {
  Q3X_ASSERT(AControl != nullptr, "AddButton AControl <> nil");
  auto e = Make<TQ3XToolBarElement>();
  e->Control = AControl;
  e->Squeezable = ASqueezable;
  e->Align = AAlign;
  // A starting value; Measure replaces it for a control with a caption, and for one without it
  // this stays the width on the bar.
  e->OriginalWidth = AControl->width();
  if (auto* styled = dynamic_cast<ui::StyledControl*>(AControl)) {
    e->OriginalStyle = styled->styleLookup();
    // The former handler is saved before the wrapper takes its place. The wrapper holds a plain
    // pointer to the element, which stays good as FElements grows because the vector stores
    // pointers, not the elements themselves.
    e->OriginalOnApplyStyleLookup = styled->onApplyStyleLookup;
    TQ3XToolBarElement* raw = e.get();
    styled->onApplyStyleLookup = [this, raw](ui::Control* ASender) { ElementApplyStyleLookup(raw, ASender); };
  }
  e->SqueezableStyle = ASqueezableStyle;
  e->HighlightedStyle = AHighLightedStyle;
  e->HighlightedSqueezableStyle = AHighlightedSqueezableStyle;
  e->OriginalOnClick = AControl->onClick;
  // The layout adds the gaps itself, so margins of the control's own would come on top of them.
  AControl->setMargins({0, 0, 0, 0});
  // A control without a click handler is not wrapped, so clicking it does not close the sub-menu
  // from here.
  if (e->OriginalOnClick) {
    TQ3XToolBarElement* raw = e.get();
    AControl->onClick = [this, raw](ui::Control*) { ElementClick(raw); };
  }
  FElements.push_back(std::move(e));
}

void TQ3XResponsiveToolbar::AddGlueLink(ui::Control* ALeftControl, ui::Control* ARightControl) {
  TQ3XToolBarElement* left = ElementOf(ALeftControl);
  TQ3XToolBarElement* right = ElementOf(ARightControl);
  // Both controls must have been added, or the link is dropped silently. The left one must also
  // have been added first: the layout looks for it among the elements before the right one.
  if (left && right) right->GluedElements.push_back(left);
}

void TQ3XResponsiveToolbar::ReapplyStyle(TQ3XToolBarElement& AElement) {
  ui::Control* c = AElement.Control.get();
  // A control that is gone gives null here too and is left out.
  if (!dynamic_cast<ui::StyledControl*>(c)) return;
  // Two questions pick one of four styles: is the control in the sub-menu, and is it highlighted?
  // If the chosen style is empty, ApplyToolbarStyle leaves the current one.
  const std::string& style =
      InSubMenu(c) ? (AElement.Highlighted ? AElement.HighlightedSqueezableStyle : AElement.SqueezableStyle)
                   : (AElement.Highlighted ? AElement.HighlightedStyle : AElement.OriginalStyle);
  ApplyToolbarStyle(c, style);
}

void TQ3XResponsiveToolbar::LayoutElements() {
  // A resize of the panel while it is laid out (its parent realigned by
  // the moves below) is laid out again after this pass, at most twice.
  if (FLayingOut) {
    FRelayoutWanted = true;
    return;
  }
  FLayingOut = true;
  // One pass and up to two repeats. It stops early when no resize came in and the width is the one
  // the pass began with; the limit ends the case where each pass changes the width again.
  for (int pass = 0; pass < 3; ++pass) {
    FRelayoutWanted = false;
    const float width = FMainPanel->width();
    LayoutOnce();
    if (!FRelayoutWanted && FMainPanel->width() == width) break;
  }
  FLayingOut = false;
}

void TQ3XResponsiveToolbar::LayoutOnce() {
  // The "more" caption follows the language by itself (see the constructor).
  std::vector<TQ3XToolbarItem> items;
  items.reserve(FElements.size());
  for (const auto& e : FElements) {
    ui::Control* c = e->Control.get();
    // Comes before the width is read below, so a changed caption counts in this very layout.
    Measure(*e);
    TQ3XToolbarItem item;
    item.Width = e->OriginalWidth;
    item.Squeezable = e->Squeezable;
    item.Align = e->Align;
    // An element whose control is gone still gets an entry, as invisible, so that indices in
    // items, Places and FElements stay the same.
    item.Visible = c && c->visible();
    for (TQ3XToolBarElement* g : e->GluedElements)
      for (size_t k = 0; k < FElements.size(); ++k)
        if (FElements[k].get() == g) item.GluedTo.push_back(static_cast<int>(k));
    items.push_back(std::move(item));
  }
  // Alignment is switched off first; otherwise each change of parent or width below could make the
  // panel shift controls not yet placed.
  for (const auto& e : FElements)
    if (ui::Control* c = e->Control.get()) c->setAlign(ui::Align::None);
  FSubmenuButton->setParent(FMainPanel);

  const ui::Bounds pad = FMainPanel->padding();
  const TQ3XToolbarLayout layout = ToolbarLayout(items, FMainPanel->width(), pad.left, pad.right);

  // Paired with endUpdate below, so a return added between them would leave the panel in its
  // updating state.
  FMainPanel->beginUpdate();
  for (size_t i = 0; i < FElements.size(); ++i) {
    TQ3XToolBarElement& e = *FElements[i];
    ui::Control* c = e.Control.get();
    if (!c) continue;
    const TQ3XToolbarPlace& p = layout.Places[i];
    switch (p.Kind) {
      case TQ3XToolbarPlaceKind::tpUntouched:
        break;
      case TQ3XToolbarPlaceKind::tpSubMenu:
        c->setParent(FSubmenuPanel);
        c->setAlign(ui::Align::Horizontal);
        c->setHeight(kToolbarSubMenuRow);
        c->setY(p.Y);
        // After the change of parent, since ReapplyStyle asks InSubMenu which styles apply.
        ReapplyStyle(e);
        break;
      case TQ3XToolbarPlaceKind::tpBarUnplaced:
        c->setParent(FMainPanel);
        break;
      case TQ3XToolbarPlaceKind::tpBar:
        c->setParent(FMainPanel);
        c->setWidth(p.Width);
        c->setAlign(ui::Align::Vertical);
        // The width and x come from the layout, while the vertical alignment leaves the height to
        // the panel.
        c->setX(p.X);
        // Three cases: a crowded bar uses the squeezed style; a bar with room but a filled
        // sub-menu merely undoes a squeezed style left from before; a full row gets the style that
        // fits its highlight.
        if (!layout.Fits && layout.Crowded) {
          if (!e.SqueezableStyle.empty()) ApplyToolbarStyle(c, e.SqueezableStyle);
        } else if (!layout.Fits) {
          auto* styled = dynamic_cast<ui::StyledControl*>(c);
          if (styled && !e.SqueezableStyle.empty() && styled->styleLookup() == e.SqueezableStyle)
            ApplyToolbarStyle(c, e.OriginalStyle);
        } else {
          ReapplyStyle(e);
        }
        break;
    }
  }
  FSubmenuButton->setWidth(layout.MoreWidth);
  FSubmenuButton->setAlign(ui::Align::Vertical);
  if (layout.MorePlaced) FSubmenuButton->setX(layout.MoreX);
  if (layout.SubMenuSized && FPopupMenu) FPopupMenu->SetSize({kToolbarSubMenuWidth, layout.SubMenuHeight});
  if (layout.SubMenuSized) FSubmenuPanel->setSize({kToolbarSubMenuWidth, layout.SubMenuHeight});
  FMainPanel->endUpdate();

  // Worked out after the moves, because a highlighted control concerns the "more" button only
  // while it stands in the sub-menu.
  bool highlighted = false;
  for (const auto& e : FElements)
    if (e->Highlighted && InSubMenu(e->Control.get())) highlighted = true;
  SetMoreHighlighted(highlighted);
  PositionSubMenu();
}

void TQ3XResponsiveToolbar::SetMoreHighlighted(bool AHighlighted) {
  // Set before the style: applying it can call SubmenuButtonApplyStyleLookup, which reads this
  // flag to decide whether to flash.
  FIsHighlighted = AHighlighted;
  ApplyToolbarStyle(FSubmenuButton, AHighlighted ? cSubmenuHighlightedButtonStyle : cSubmenuButtonStyle);
}

void TQ3XResponsiveToolbar::PositionSubMenu() {
  // Lines up the right edges: a button at x 900, 50 wide, with a panel 200 wide gives 750.
  const float x = FSubmenuButton->position().x + FSubmenuButton->width() - FSubmenuPanel->width();
  const float y = FAlignToolbar == ui::Align::MostTop ? FMainPanel->height()
                                                      : FMainPanel->position().y - FSubmenuPanel->height();
  // The popup's place is in the main layout's coordinates; the toolbar
  // panel stands in that layout.
  if (FPopupMenu) FPopupMenu->SetPosition({x, y});
}

void TQ3XResponsiveToolbar::OpenSubMenu() {
  PositionSubMenu();
  if (FPopupMenu) FPopupMenu->Show();
}

void TQ3XResponsiveToolbar::CloseSubMenu() {
  if (FPopupMenu) FPopupMenu->Hide();
}

void TQ3XResponsiveToolbar::ChangeButtonStyles(ui::Control* AControl, const std::string& AOriginalStyle,
                                               const std::string& ASqueezableStyle) {
  TQ3XToolBarElement* e = ElementOf(AControl);
  if (!e) return;
  // The highlighted styles stay as AddButton received them; just the plain pair changes.
  e->OriginalStyle = AOriginalStyle;
  e->SqueezableStyle = ASqueezableStyle;
  ApplyToolbarStyle(AControl, InSubMenu(AControl) ? ASqueezableStyle : AOriginalStyle);
}

void TQ3XResponsiveToolbar::HighlightButton(ui::Control* AButton, bool AHighlight) {
  TQ3XToolBarElement* e = ElementOf(AButton);
  if (!e) return;
  // Kept in the element, so a later layout that moves the control picks the highlighted style
  // again.
  e->Highlighted = AHighlight;
  ReapplyStyle(*e);
  SetMoreHighlighted(InSubMenu(AButton) && AHighlight);
}

void TQ3XResponsiveToolbar::ElementClick(TQ3XToolBarElement* AElement) {
  // The handler may lay the toolbar out again or release it.
  const Ptr<IQ3XResponsiveToolbar> self(static_cast<IQ3XResponsiveToolbar*>(this));
  // A copy of the shared flag outlives the toolbar, so it can still be read after the handler has
  // run.
  const std::shared_ptr<bool> alive = FAlive;
  ui::Control* c = AElement->Control.get();
  const ui::NotifyHandler handler = AElement->OriginalOnClick;
  // Read before the handler, which might release the element. The full-screen button leaves the
  // sub-menu open, as its handler may show the monitor chooser there.
  const bool keepOpen = AElement->OriginalStyle == cFullscreenButtonStyle;
  // The handler receives the control's parent, or null, and not the control that was clicked.
  if (handler) handler(c ? c->parentControl() : nullptr);
  if (*alive && !keepOpen) CloseSubMenu();
}

void TQ3XResponsiveToolbar::ElementApplyStyleLookup(TQ3XToolBarElement* AElement, ui::Control* ASender) {
  ui::Control* c = AElement->Control.get();
  if (!c || !AElement->OriginalOnApplyStyleLookup) return;
  // A captioned control gets its handler at every style too: the attendee
  // button counts and flashes from it.
  if (!ToolbarCaption(c).empty()) {
    AElement->OriginalOnApplyStyleLookup(ASender);
    return;
  }
  auto* styled = dynamic_cast<ui::StyledControl*>(c);
  if (!styled || !c->visible()) return;
  // A control without a caption gets its handler only when it is visible and its style has a
  // "glyph" standing directly in a layout; other styles are passed over.
  auto* glyph = styled->findStyleResource<ui::Path>("glyph");
  if (!glyph || !dynamic_cast<ui::Layout*>(glyph->parent())) return;
  AElement->OriginalOnApplyStyleLookup(ASender);
}

void TQ3XResponsiveToolbar::SubmenuButtonApplyStyleLookup() {
  // Each time a style is applied to a highlighted "more" button, the colour animations of its text
  // and glyph are started on the new style's parts.
  if (!FIsHighlighted) return;
  for (const char* name : {"FlashText", "FlashGlyph"})
    fmx_helper_detail::StartColorAnimation(*FSubmenuButton, name);
}

}  // namespace q3x
