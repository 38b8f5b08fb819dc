// Finding a styled control's descendants by style name, and painting its
// shapes and texts from the brushes of the active style.
#pragma once

#include <string>

#include "Packages/UI/Q3XUIStyledControl.h"

namespace q3x {

class TStyledControlHelper {
 public:
  // The first descendant (depth-first, pre-order) whose style name equals
  // AName without regard to case; null when none.
  static ui::Object* FindChildByStyleName(ui::StyledControl* AControl, const std::string& AName);
  // True with the child when it is found and is a T; false with null otherwise.
  template <class T>
  static bool TryFindChild(ui::StyledControl* AControl, const std::string& AName, T*& AChild) {
    AChild = dynamic_cast<T*>(FindChildByStyleName(AControl, AName));
    return AChild != nullptr;
  }
  // The control's first child, when it is a shape, takes the brush
  // AStyleLookup of the active style. Nothing when either is missing; a
  // resource of that name that is no brush raises EInvalidCast.
  static void SetBrush(ui::StyledControl* AControl, const std::string& AStyleLookup);
  // The same for the descendant shape of style name AStyleName.
  static void SetBrush(ui::StyledControl* AControl, const std::string& AStyleName,
                       const std::string& AStyleLookup);
  // The descendant text of style name AStyleName takes the brush's colour.
  static void SetFontColor(ui::StyledControl* AControl, const std::string& AStyleName,
                           const std::string& AStyleLookup);
};

}  // namespace q3x
