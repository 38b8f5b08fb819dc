// The list-box helpers of the scenes: the tick recorded when a list scrolls,
// the click guard for 300 ms after it, and switching scrolling on or off.
#pragma once

#include <cstdint>

namespace q3x {

namespace ui {
class ListBox;
}

inline constexpr uint32_t ListBoxClickGuardMs = 300;

// The millisecond tick; views keep it whenever a list's viewport moves.
uint32_t GetListBoxTick();
// True while less than 300 ms passed since ATick (unsigned 32-bit
// difference, right across the tick's wrap).
bool ListBoxScrolledRecently(uint32_t ATick);
// Active: mouse wheel, scroll bars and pan (kinetic) scrolling on; else off.
void SetListBoxActive(ui::ListBox* AListBox, bool AActive);

}  // namespace q3x
