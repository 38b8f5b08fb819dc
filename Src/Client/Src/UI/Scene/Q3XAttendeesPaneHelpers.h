// What the attendee selection views share: the search text folded to one
// line, tabs spread over their panel, lists that go two columns when low,
// and the attendees header's buttons placed over the rows' moderator
// checks.
#pragma once

#include <string>
#include <string_view>

#include "Packages/UI/Q3XUIWidgets.h"

namespace q3x {

// Below this client height a list shows its items in two columns.
inline constexpr float kAttendeesListTwoColumnsHeight = 140;

// Trimmed, each line feed (a CR LF pair counts as one) becomes " , ".
std::string OneLineSearchText(std::string_view AText);
// Every visible radio button of APanel gets an equal share of its width
// inside the padding.
void SpreadRadioButtons(ui::Panel* APanel);
// Two columns of (width / 2 - 8) below kAttendeesListTwoColumnsHeight,
// otherwise one at the default item width.
void FitListBoxColumns(ui::ListBox* AListBox);
// The moderator-for-all button centred over the first row's moderator
// check with the remove-all button beside it; without such a check both at
// the header's right end; then both 10 to the left.
void PlaceAttendeesHeaderButtons(ui::ListBox* AAttendees, ui::Control* AHeader, ui::Control* AModeratorAll,
                                 ui::Control* ARemoveAll);

}  // namespace q3x
