/*
 * Computes aligned rectangles in one sweep over a shrinking rectangle. AlignItems takes the
 * padding off the parent, walks kPassOrder, gathers the visible items of each kind, sorts them
 * with PlacedBefore and hands them one by one to Place. The steps share the space left: the edge
 * kinds reduce it, so an item's result depends on the edge items placed before it. Rectangles are
 * rewritten in place, and what they hold on entry is input.
 */
#include "Packages/UI/Q3XUIAlignEngine.h"

#include <algorithm>
#include <array>
#include <vector>

namespace q3x::ui {

namespace align_engine_detail {

// Keeps an extent from turning negative when margins or edge items exceed the space: 30 wide with
// margins of 20 on both sides gives 0, not -10.
float NonNegative(float v) { return std::max(0.f, v); }

// A strict order, as std::stable_sort requires: equal positions fall through to the index, and
// kinds without an edge are ordered by index alone.
bool PlacedBefore(Align AKind, const AlignItem* a, const AlignItem* b) {
  switch (AKind) {
    case Align::Top:
    case Align::MostTop:
      if (a->rect.y != b->rect.y) return a->rect.y < b->rect.y;
      break;
    case Align::Bottom:
    case Align::MostBottom:
      if (a->rect.y != b->rect.y) return a->rect.y > b->rect.y;
      break;
    case Align::Left:
    case Align::MostLeft:
      if (a->rect.x != b->rect.x) return a->rect.x < b->rect.x;
      break;
    case Align::Right:
    case Align::MostRight:
      if (a->rect.x != b->rect.x) return a->rect.x > b->rect.x;
      break;
    default:
      break;
  }
  return a->index < b->index;
}

// Places one item of AKind in the space left (ASpace), cutting edge items off it.
void Place(Align AKind, AlignItem& AItem, RectF& ASpace, const RectF& AParent) {
  const Bounds& m = AItem.margins;
  RectF& c = AItem.rect;
  // Taken before the switch overwrites c. The assignments below build the whole new rectangle
  // before storing it, so c.width and c.height on their right sides are still the old size.
  const float outerW = c.width + m.left + m.right;
  const float outerH = c.height + m.top + m.bottom;
  switch (AKind) {
    case Align::Top:
    case Align::MostTop:
      c = {ASpace.x + m.left, ASpace.y + m.top, NonNegative(ASpace.width - m.left - m.right), c.height};
      // With a space of y 0 and height 100, an item 20 high with margins of 5 lands at y 5 and
      // cuts 30, so the next one starts from y 30 with 70 left.
      ASpace.y += outerH;
      ASpace.height = NonNegative(ASpace.height - outerH);
      break;
    case Align::Bottom:
    case Align::MostBottom:
      c = {ASpace.x + m.left, ASpace.bottom() - m.bottom - c.height,
           NonNegative(ASpace.width - m.left - m.right), c.height};
      // The origin stays: the smaller height alone moves the lower edge up for the next item.
      ASpace.height = NonNegative(ASpace.height - outerH);
      break;
    case Align::Left:
    case Align::MostLeft:
      c = {ASpace.x + m.left, ASpace.y + m.top, c.width, NonNegative(ASpace.height - m.top - m.bottom)};
      ASpace.x += outerW;
      ASpace.width = NonNegative(ASpace.width - outerW);
      break;
    case Align::Right:
    case Align::MostRight:
      c = {ASpace.right() - m.right - c.width, ASpace.y + m.top, c.width,
           NonNegative(ASpace.height - m.top - m.bottom)};
      ASpace.width = NonNegative(ASpace.width - outerW);
      break;
    // Cuts nothing off, so several Client items get the same space and overlap, and the later
    // kinds still work in it.
    case Align::Client:
      c = {ASpace.x + m.left, ASpace.y + m.top, NonNegative(ASpace.width - m.left - m.right),
           NonNegative(ASpace.height - m.top - m.bottom)};
      break;
    case Align::Contents:
      c = {AParent.x + m.left, AParent.y + m.top, NonNegative(AParent.width - m.left - m.right),
           NonNegative(AParent.height - m.top - m.bottom)};
      break;
    case Align::Center:
      // The offset is not clamped: an item 140 wide in a space of 100 without margins starts 20
      // left of it and sticks out equally on both sides.
      c.x = ASpace.x + m.left + (ASpace.width - m.left - m.right - c.width) / 2;
      c.y = ASpace.y + m.top + (ASpace.height - m.top - m.bottom - c.height) / 2;
      break;
    case Align::HorzCenter:
      c = {ASpace.x + m.left + (ASpace.width - m.left - m.right - c.width) / 2, ASpace.y + m.top, c.width,
           NonNegative(ASpace.height - m.top - m.bottom)};
      break;
    case Align::VertCenter:
      c = {ASpace.x + m.left, ASpace.y + m.top + (ASpace.height - m.top - m.bottom - c.height) / 2,
           NonNegative(ASpace.width - m.left - m.right), c.height};
      break;
    case Align::Horizontal:
      c = {ASpace.x + m.left, c.y, NonNegative(ASpace.width - m.left - m.right), c.height};
      break;
    case Align::Vertical:
      c = {c.x, ASpace.y + m.top, c.width, NonNegative(ASpace.height - m.top - m.bottom)};
      break;
    case Align::Fit: {
      const float aw = NonNegative(ASpace.width - m.left - m.right);
      const float ah = NonNegative(ASpace.height - m.top - m.bottom);
      // The smaller ratio keeps the proportions: 200 x 100 in a space of 100 x 100 gives 0.5, so
      // 100 x 50, centred 25 down. An item without area keeps its size, which avoids a division by
      // zero.
      const float s = (c.width > 0 && c.height > 0) ? std::min(aw / c.width, ah / c.height) : 1.f;
      const float w = c.width * s, h = c.height * s;
      c = {ASpace.x + m.left + (aw - w) / 2, ASpace.y + m.top + (ah - h) / 2, w, h};
      break;
    }
    case Align::None:
      break;
  }
}

// A kind missing here never reaches Place; that is how None items stay untouched. A new kind needs
// an entry here as well as a case in Place.
constexpr std::array kPassOrder{Align::MostTop,    Align::MostBottom, Align::MostLeft, Align::MostRight,
                                Align::Top,        Align::Bottom,     Align::Left,     Align::Right,
                                Align::Client,     Align::Contents,   Align::Center,   Align::HorzCenter,
                                Align::VertCenter, Align::Horizontal, Align::Vertical, Align::Fit};

}  // namespace align_engine_detail

void AlignItems(const RectF& AParent, const Bounds& APadding, std::span<AlignItem* const> AItems) {
  using namespace align_engine_detail;
  RectF space{AParent.x + APadding.left, AParent.y + APadding.top,
              NonNegative(AParent.width - APadding.left - APadding.right),
              NonNegative(AParent.height - APadding.top - APadding.bottom)};
  std::vector<AlignItem*> pass;
  pass.reserve(AItems.size());
  for (Align kind : kPassOrder) {
    pass.clear();
    for (AlignItem* item : AItems)
      if (item->visible && item->align == kind) pass.push_back(item);
    if (pass.size() > 1)  // the sort's buffer costs more than the sort
      std::stable_sort(pass.begin(), pass.end(),
                       [kind](const AlignItem* a, const AlignItem* b) { return PlacedBefore(kind, a, b); });
    // Placing starts only after the whole pass is sorted, because Place rewrites the positions
    // that the sort compares.
    for (AlignItem* item : pass) Place(kind, *item, space, AParent);
  }
}

}  // namespace q3x::ui
