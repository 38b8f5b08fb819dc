// The list-box helpers of the scenes: the tick recorded when a list scrolls,
// the click guard for 300 ms after it, switching scrolling on or off, and
// the frame the list pages share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace q3x {

namespace ui {
class Control;
class Label;
class Layout;
class ListBox;
class Object;
class Panel;
class Rectangle;
class StyledButton;
}  // namespace ui

inline constexpr uint32_t ListBoxClickGuardMs = 300;

// The millisecond tick; views keep it whenever a list's viewport moves.
uint32_t GetListBoxTick();
// True while less than 300 ms passed since ATick (unsigned 32-bit
// difference, right across the tick's wrap).
bool ListBoxScrolledRecently(uint32_t ATick);
// Active: mouse wheel, scroll bars and pan (kinetic) scrolling on; else off.
void SetListBoxActive(ui::ListBox* AListBox, bool AActive);

// The top of a list page: a transparent "FMXScene" over the view, its padded
// "Background", and the "LayoutHeader" with a round action button on the
// right (hidden until the page shows it) and the centred title.
struct TListPageFrame {
  ui::Rectangle* Scene = nullptr;
  ui::Panel* Background = nullptr;
  ui::Layout* Header = nullptr;
  ui::StyledButton* ActionButton = nullptr;
  ui::Label* Title = nullptr;
};
// Builds the frame inside AView, owned by it; the button and the title get
// the given names, the button its click and style-lookup handlers. AButton
// is set as soon as the button exists: its style lookup runs while the frame
// is being built.
TListPageFrame BuildListPageFrame(ui::Control* AView, const std::string& AButtonName,
                                  const std::string& ATitleName, ui::StyledButton*& AButton,
                                  std::function<void()> AOnClick, std::function<void()> AOnApplyStyleLookup);

}  // namespace q3x
