#include "UI/Q3XFmxSceneUtil.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUITextLayout.h"

namespace q3x {

void ResizeConstrainedLayout(ui::Control* AControl, const TQ3XLayoutLimits& ALimits, bool ACenter,
                             const ui::Bounds* ADefaultPadding) {
  if (!AControl) return;
  if (AControl->align() == ui::Align::Client && ACenter) {
    ui::Bounds padding = AControl->padding();
    const ui::Bounds defaults = ADefaultPadding ? *ADefaultPadding : ui::Bounds{};
    if (ALimits.MaxWidth != 0 && AControl->width() > ALimits.MaxWidth) {
      padding.left = padding.right = (AControl->width() - ALimits.MaxWidth) / 2;
    } else {
      padding.left = defaults.left;
      padding.right = defaults.right;
    }
    if (ALimits.MaxHeight != 0 && AControl->height() > ALimits.MaxHeight) {
      padding.top = padding.bottom = (AControl->height() - ALimits.MaxHeight) / 2;
    } else {
      padding.top = defaults.top;
      padding.bottom = defaults.bottom;
    }
    AControl->setPadding(padding);
    return;
  }
  if (ALimits.MinWidth != 0 && AControl->width() < ALimits.MinWidth) AControl->setWidth(ALimits.MinWidth);
  if (ALimits.MinHeight != 0 && AControl->height() < ALimits.MinHeight)
    AControl->setHeight(ALimits.MinHeight);
  if (ALimits.MaxWidth != 0 && AControl->width() > ALimits.MaxWidth) AControl->setWidth(ALimits.MaxWidth);
  if (ALimits.MaxHeight != 0 && AControl->height() > ALimits.MaxHeight)
    AControl->setHeight(ALimits.MaxHeight);
  if (ACenter) {
    if (ui::Control* parent = AControl->parentControl())
      AControl->setPosition(
          {(parent->width() - AControl->width()) / 2, (parent->height() - AControl->height()) / 2});
  }
}

float CalcTextHeight(ui::Control* AControl, const std::string& AText) {
  // "P|y": one line with ascender and descender.
  return ui::CalcTextHeight(*AControl, AText.empty() ? "P|y" : AText, AControl->width());
}

}  // namespace q3x
