// The float layout rules of the view layer, without any toolkit: places the
// aligned children of a control inside its rectangle minus its padding.
//
// Order of placement:
//  1. MostTop, MostBottom, MostLeft, MostRight;
//  2. Top, Bottom, Left, Right;
//  3. Client, Contents;
//  4. Center, HorzCenter, VertCenter, Horizontal, Vertical, Fit.
// Items of one edge kind are taken by their current position (Top by
// ascending Y, Bottom by descending Y, Left by ascending X, Right by
// descending X), then by z-order; so an item placed at X 1000 before a
// realign lands right of the Right-aligned items already there. Each edge
// item takes its margins and cuts its extent off the space left. Contents
// fills the whole parent (padding ignored); None and invisible items keep
// their rectangles.
#pragma once

#include <span>

#include "Packages/UI/Q3XUITypes.h"

namespace q3x::ui {

struct AlignItem {
  Align align = Align::None;
  Bounds margins;
  RectF rect;  // in: current position and size; out: the aligned rectangle
  bool visible = true;
  int index = 0;  // z-order
};

// AParent is the parent's own rectangle (0, 0, width, height).
void AlignItems(const RectF& AParent, const Bounds& APadding, std::span<AlignItem* const> AItems);

}  // namespace q3x::ui
