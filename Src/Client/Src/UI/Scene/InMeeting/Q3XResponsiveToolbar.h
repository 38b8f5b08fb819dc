// The meeting window's responsive toolbar: it lays the toolbar's buttons out
// on the toolbar panel and keeps the toolbar usable at any width. Buttons
// that may be squeezed move into a drop-down sub-menu behind a "more"
// button when the row does not fit; when even the remaining buttons do not
// fit, they shrink to equal cells. The layout's arithmetic is a plain
// function over widths (ToolbarLayout), which the toolbar applies to its
// controls. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

namespace ui {
class Control;
}

// stNever: always on the bar; stOnDemand: on the bar while the row fits, in
// the sub-menu otherwise; stAlways: always in the sub-menu.
enum class TQ3XSqueezableType : uint8_t { stNever = 0, stOnDemand = 1, stAlways = 2 };
using enum TQ3XSqueezableType;

// Sizes of the toolbar, in logical units.
inline constexpr float kToolbarMoreWidth = 70;
inline constexpr float kToolbarGap = 16;
inline constexpr float kToolbarCrowdedGap = 8;
inline constexpr float kToolbarCaptionExtra = 30;
inline constexpr float kToolbarSubMenuWidth = 220;
inline constexpr float kToolbarSubMenuRow = 48;
inline constexpr float kToolbarSubMenuTop = 8;

struct IQ3XResponsiveToolbar : virtual IInterface {
  Q3X_INTERFACE(IQ3XResponsiveToolbar, IInterface, "{3B7E9C24-58A1-4D6F-9E02-C4A8B1D7F365}")
  // Adds AControl after the buttons added before; it takes part in the next
  // layout. An empty style name means none.
  virtual void AddButton(ui::Control* AControl, TQ3XSqueezableType ASqueezable, ui::Align AAlign,
                         const std::string& ASqueezableStyle, const std::string& AHighLightedStyle,
                         const std::string& AHighlightedSqueezableStyle) = 0;
  // ARightControl touches ALeftControl on the bar (no gap between them).
  virtual void AddGlueLink(ui::Control* ALeftControl, ui::Control* ARightControl) = 0;
  virtual void LayoutElements() = 0;
  virtual void OpenSubMenu() = 0;
  virtual void CloseSubMenu() = 0;
  virtual void ChangeButtonStyles(ui::Control* AControl, const std::string& AOriginalStyle,
                                  const std::string& ASqueezableStyle) = 0;
  virtual void HighlightButton(ui::Control* AButton, bool AHighlight) = 0;
};

// One element as the layout's arithmetic sees it.
struct TQ3XToolbarItem {
  float Width = 0;  // its width on the bar (captioned: text width + 30)
  TQ3XSqueezableType Squeezable = stNever;
  ui::Align Align = ui::Align::Right;  // Left or Right; others stay unplaced
  bool Visible = true;
  // Indexes of the elements glued to this one on its left.
  std::vector<int> GluedTo;
};

enum class TQ3XToolbarPlaceKind : uint8_t {
  tpUntouched,    // left where it was (hidden, or not placed by this layout)
  tpBar,          // on the toolbar panel at X, Width
  tpBarUnplaced,  // on the panel without a place of its own (hidden stNever)
  tpSubMenu       // a row of the sub-menu at Y
};

struct TQ3XToolbarPlace {
  TQ3XToolbarPlaceKind Kind = TQ3XToolbarPlaceKind::tpUntouched;
  float X = 0, Y = 0, Width = 0;
  // On the bar in a crowded row: its squeezed style.
  bool Squeezed = false;
};

struct TQ3XToolbarLayout {
  std::vector<TQ3XToolbarPlace> Places;  // one per item, in item order
  float Total = 0;                       // the row's width as measured
  bool Fits = true, Crowded = false;
  bool MorePlaced = false;  // false: the "more" button stays where it was
  float MoreX = 0, MoreWidth = kToolbarMoreWidth;
  bool SubMenuSized = false;  // false: the sub-menu keeps its size
  float SubMenuHeight = 0;
};

// The layout of AItems on a panel APanelWidth wide with the given left and
// right padding. The "more" button counts as kToolbarMoreWidth wide in the
// checks, whatever width a crowded row left it at, so that laying out the
// same row again gives the same result.
TQ3XToolbarLayout ToolbarLayout(const std::vector<TQ3XToolbarItem>& AItems, float APanelWidth, float APadLeft,
                                float APadRight);

}  // namespace q3x
