// What the meeting setup controller asks of its view.
#pragma once

#include <string>

#include "UI/Q3XSceneView.h"

namespace q3x {

// The longest full name the scene takes (UTF-16 units, as its name box
// counts them), typed or from a meeting link.
inline constexpr size_t kMeetingSetupFullnameMaxLength = 100;

struct IQ3XMeetingSetupView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMeetingSetupView, IQ3XSceneView, "{6C1E8A43-B27D-4F95-9E06-3A5D7C2B8F14}")
  // Puts the keyboard focus where the user types first.
  virtual void GiveFocus() = 0;
  // Shows or hides the full-name panel; AText fills a name field that
  // holds nothing but blanks.
  virtual void ShowPseudo(bool Value, const std::string& AText) = 0;
  // Shows or hides the "Don't ask me again" box.
  virtual void SetShowMeetingWizardVisible(bool Value) = 0;
  // Shows an error under the name field (empty clears it) and enables the
  // join button again.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
};

}  // namespace q3x
