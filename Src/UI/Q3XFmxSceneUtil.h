// Layout routines the scene views share: making a named control of a form,
// keeping a content area within size limits, and measuring the height of
// wrapped text. Main thread only.
#pragma once

#include <string>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUITypes.h"

namespace q3x {

// A new control of a view's form: owned by AOwner (the view), named, placed
// in AParent with AAlign.
template <class T>
T* NewControl(ui::Object* AOwner, ui::Control* AParent, const std::string& AName, ui::Align AAlign) {
  auto* c = new T(AOwner);
  c->setName(AName);
  c->setParent(AParent);
  c->setAlign(AAlign);
  return c;
}

// 0 means no limit for that value.
struct TQ3XLayoutLimits {
  float MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

// A client-aligned, centred control keeps its size and gets the padding
// that holds its content within the maximum size (else ADefaultPadding, or
// none when it is null); any other control is clamped to the limits and,
// with ACenter, centred in its parent control. Nothing for a null control.
void ResizeConstrainedLayout(ui::Control* AControl, const TQ3XLayoutLimits& ALimits, bool ACenter,
                             const ui::Bounds* ADefaultPadding);

// The height of AText laid out as AControl lays it out: its font, its width,
// word-wrapped, leading alignment; an empty text measures one line.
float CalcTextHeight(ui::Control* AControl, const std::string& AText);

}  // namespace q3x
