#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"

#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"

#include <optional>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "UI/Q3XFMXHelper.h"

namespace q3x {

namespace styled_control_helper_detail {

ui::Object* FindLowered(const ui::Object& AParent, const std::string& ALowered) {
  for (ui::Object* child : AParent.children()) {
    if (LowerCaseText(child->styleName()) == ALowered) return child;
    if (ui::Object* found = FindLowered(*child, ALowered)) return found;
  }
  return nullptr;
}

// Fills a shape of the layer (a drawn shape or a rectangle) with AColor;
// false when AObject is no shape.
bool FillShape(ui::Object* AObject, ui::AlphaColor AColor) {
  if (auto* shape = dynamic_cast<ui::Shape*>(AObject)) {
    shape->setFillColor(AColor);
    return true;
  }
  if (auto* rectangle = dynamic_cast<ui::Rectangle*>(AObject)) {
    rectangle->setFillColor(AColor);
    return true;
  }
  return false;
}

bool IsShape(ui::Object* AObject) {
  return dynamic_cast<ui::Shape*>(AObject) || dynamic_cast<ui::Rectangle*>(AObject);
}

}  // namespace styled_control_helper_detail

using namespace styled_control_helper_detail;

ui::Object* TStyledControlHelper::FindChildByStyleName(ui::StyledControl* AControl,
                                                       const std::string& AName) {
  if (!AControl) return nullptr;
  return FindLowered(*AControl, LowerCaseText(AName));
}

void TStyledControlHelper::SetBrush(ui::StyledControl* AControl, const std::string& AStyleLookup) {
  if (!AControl || AControl->children().empty()) return;
  ui::Object* first = AControl->children().front();
  const std::optional<ui::AlphaColor> brush = fmx_helper_detail::BrushResource(AStyleLookup);
  if (brush && IsShape(first)) FillShape(first, *brush);
}

void TStyledControlHelper::SetBrush(ui::StyledControl* AControl, const std::string& AStyleName,
                                    const std::string& AStyleLookup) {
  ui::Object* shape = FindChildByStyleName(AControl, AStyleName);
  if (!IsShape(shape)) return;
  if (const std::optional<ui::AlphaColor> brush = fmx_helper_detail::BrushResource(AStyleLookup))
    FillShape(shape, *brush);
}

void TStyledControlHelper::SetFontColor(ui::StyledControl* AControl, const std::string& AStyleName,
                                        const std::string& AStyleLookup) {
  ui::Label* text = nullptr;
  if (!TryFindChild(AControl, AStyleName, text)) return;
  if (const std::optional<ui::AlphaColor> brush = fmx_helper_detail::BrushResource(AStyleLookup))
    text->setFontColor(*brush);
}

}  // namespace q3x
