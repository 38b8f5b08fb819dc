/*
 * Pushes the caption into the template's part "text" on setText and after each style lookup, and
 * recomputes the opacity when the enabled state or the disabled opacity is set.
 */
#include "Packages/UI/Q3XUIStyledButton.h"

#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

StyledButton::StyledButton(Object* AOwner) : StyledControl(AOwner) {
  setHitTest(true);
  setCanFocus(true);
  setSize({80, 22});
}

void StyledButton::setText(const std::string& AText) {
  FText = AText;
  showText();
}

void StyledButton::showText() {
  if (auto* label = findStyleResource<Label>("text")) label->setText(FText);
}

void StyledButton::setEnabled(bool AEnabled) {
  Control::setEnabled(AEnabled);
  applyOpacity();
}

void StyledButton::setDisabledOpacity(float AOpacity) {
  FDisabledOpacity = AOpacity;
  applyOpacity();
}

void StyledButton::applyOpacity() { setOpacity(enabled() ? 1.f : FDisabledOpacity); }

void StyledButton::doClick() {
  // A disabled button swallows the click here, before Control::doClick.
  if (enabled()) Control::doClick();
}

}  // namespace q3x::ui
