#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"

#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"

#include <algorithm>
#include <optional>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "UI/Q3XFMXHelper.h"

namespace q3x {

namespace styled_control_helper_detail {

// Whether AName lowered by the Unicode rules is ALowered. An ASCII name (as
// every part of a style is named) is compared as it stands, letter by
// letter: a row's parts are searched by name many times per refresh.
bool LoweredEquals(const std::string& AName, const std::string& ALowered) {
  const bool ascii =
      std::all_of(AName.begin(), AName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return LowerCaseText(AName) == ALowered;
  if (AName.size() != ALowered.size()) return false;
  for (size_t i = 0; i < AName.size(); ++i)
    if (AsciiLower(AName[i]) != ALowered[i]) return false;
  return true;
}

ui::Object* FindLowered(const ui::Object& AParent, const std::string& ALowered) {
  for (ui::Object* child : AParent.children()) {
    if (LoweredEquals(child->styleName(), ALowered)) return child;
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
  // A look still pending is built first, as findStyleResource does.
  AControl->applyStyleLookup();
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
