// The numbers and texts of the file explorer dialog that do not need a
// window: size texts, the column table by list width, the entries of the
// navigation bar by the room it has, and the height of its popup.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

// "%d o" below 1024, then "%.1f Ko", "%.1f Mo", "%.2f Go", "%.2f To" with
// the settings' decimal separator.
std::string FormatFileSize(int64_t ASize, const TFormatSettings& ASettings = FormatSettings());

struct THeaderItem {
  std::string Name;
  float Left = 0, Width = 0, Right = 0;
};

// "checkboxLayout", "iconLayout", "nameLayout", "typeLayout", "dateLayout".
using THeaderItems = std::array<THeaderItem, 5>;
enum THeaderColumn : uint8_t { hcCheckbox, hcIcon, hcName, hcType, hcDate };

// Left + Width + Right.
float ColumnSpan(const THeaderItem& AItem);
// The columns for a list AWidth wide: type and date only above 800.
THeaderItems ComputeHeaderItems(float AWidth);
// The table every dialog uses, recomputed when a list is resized.
THeaderItems& HeaderItems();

// One entry of the navigation bar: its text, its target (-1 the root, 0 …
// n a place, -2 the "..." entry), whether it is a button, and the width
// given (0: its natural width). Separators are not listed: one stands
// after each entry but the last.
struct TNavEntry {
  std::string Text;
  int Tag = 0;
  bool Button = false;
  float Width = 0;
};

// The width a text needs as a button or as a label.
using TNavMeasure = std::function<float(const std::string& AText, bool AButton)>;
inline constexpr float kNavSeparatorWidth = 10;

// The entries for root label ARoot, the names of the opened places
// ANames[0 … n] (n = ANames.size() - 1, -1 at the root listing) in a bar
// AWidth wide.
std::vector<TNavEntry> LayoutNavFolder(const std::string& ARoot, const std::vector<std::string>& ANames,
                                       float AWidth, const TNavMeasure& AMeasure);

// min((n + 1) × 40 + 16, 300).
float NavPopupHeight(int APathIndex);

}  // namespace q3x
