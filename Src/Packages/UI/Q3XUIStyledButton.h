// A push button whose whole look comes from a template of the active style
// book (the styled buttons of forms, such as their OK button): a clickable
// styled control whose caption goes to the template's part "text". The
// look while disabled is the template's own, dimmed by the disabled
// opacity. Main thread only.
#pragma once

#include <string>

#include "Packages/UI/Q3XUIStyledControl.h"

namespace q3x::ui {

class StyledButton : public StyledControl {
 public:
  explicit StyledButton(Object* AOwner = nullptr);
  // The caption; kept across style lookups.
  const std::string& text() const { return FText; }
  void setText(const std::string& AText);
  bool enabled() const { return Control::enabled(); }
  void setEnabled(bool AEnabled);
  // The opacity while disabled (0.6 by default).
  float disabledOpacity() const { return FDisabledOpacity; }
  void setDisabledOpacity(float AOpacity);

  void doClick() override;

 protected:
  void styleApplied() override { showText(); }

 private:
  void showText();
  void applyOpacity();
  std::string FText;
  float FDisabledOpacity = 0.6f;
};

}  // namespace q3x::ui
