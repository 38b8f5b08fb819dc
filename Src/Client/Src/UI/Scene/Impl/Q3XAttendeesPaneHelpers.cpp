#include "Client/Src/UI/Scene/Q3XAttendeesPaneHelpers.h"

#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

std::string OneLineSearchText(std::string_view AText) {
  const std::string_view trimmed = TrimBlanks(AText);
  std::string line;
  line.reserve(trimmed.size());
  for (size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') continue;
    if (c == '\n')
      line += " , ";
    else
      line += c;
  }
  return line;
}

void SpreadRadioButtons(ui::Panel* APanel) {
  std::vector<ui::Control*> shown;
  for (ui::Object* child : TreeChildren(*APanel))
    if (auto* b = dynamic_cast<ui::RadioButton*>(child); b && b->visible()) shown.push_back(b);
  if (shown.empty()) return;
  const ui::Bounds padding = APanel->padding();
  const float width = (APanel->width() - padding.left - padding.right) / float(shown.size());
  for (ui::Control* b : shown) b->setWidth(width);
}

void FitListBoxColumns(ui::ListBox* AListBox) {
  const bool two = AListBox->height() < kAttendeesListTwoColumnsHeight;
  AListBox->setColumns(two ? 2 : 1);
  AListBox->setItemWidth(two ? AListBox->width() / 2 - 8 : 0);
}

void PlaceAttendeesHeaderButtons(ui::ListBox* AAttendees, ui::Control* AHeader, ui::Control* AModeratorAll,
                                 ui::Control* ARemoveAll) {
  ui::Control* check = nullptr;
  for (int i = 0; i < AAttendees->count() && !check; ++i)
    check = AAttendees->item(i)->findStyleResource<ui::Control>("ModeratorCheck");
  float crown, trash;
  if (check) {
    const float checkLeft = AHeader->absoluteToLocal(check->localToAbsolute({0, 0})).x;
    crown = checkLeft + check->width() / 2 - AModeratorAll->width() / 2 - 1;
    trash = crown + AModeratorAll->width() + 5;
  } else {
    trash = AHeader->width() - 3 - ARemoveAll->width();
    crown = trash - AModeratorAll->width() - 5;
  }
  const float top = (AHeader->height() - ARemoveAll->height()) / 2;
  AModeratorAll->setPosition({crown - 10, top});
  ARemoveAll->setPosition({trash - 10, top});
}

}  // namespace q3x
