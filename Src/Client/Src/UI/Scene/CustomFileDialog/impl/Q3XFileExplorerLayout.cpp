#include "Client/Src/UI/Scene/CustomFileDialog/Q3XFileExplorerLayout.h"

#include <algorithm>

namespace q3x {

std::string FormatFileSize(int64_t ASize, const TFormatSettings& ASettings) {
  const double size = static_cast<double>(ASize);
  if (ASize < 1024) return Format("%d o", ASize);
  if (ASize < 1048576) return FormatArgs("%.1f Ko", {size / 1024}, ASettings);
  if (ASize < 1073741824) return FormatArgs("%.1f Mo", {size / 1048576}, ASettings);
  if (ASize < 1099511627776) return FormatArgs("%.2f Go", {size / 1073741824}, ASettings);
  return FormatArgs("%.2f To", {size / 1099511627776}, ASettings);
}

float ColumnSpan(const THeaderItem& AItem) { return AItem.Left + AItem.Width + AItem.Right; }

THeaderItems ComputeHeaderItems(float AWidth) {
  THeaderItems items{THeaderItem{"checkboxLayout", 8, 20, 16}, THeaderItem{"iconLayout", 0, 36, 8},
                     THeaderItem{"nameLayout", 0, 0, 8}, THeaderItem{"typeLayout", 0, 0, 0},
                     THeaderItem{"dateLayout", 0, 0, 0}};
  if (AWidth > 800) {
    items[hcType] = {"typeLayout", 0, 250, 8};
    items[hcDate] = {"dateLayout", 0, 100, 8};
  }
  items[hcName].Width = 0.9f * AWidth - ColumnSpan(items[hcCheckbox]) - ColumnSpan(items[hcIcon]) -
                        ColumnSpan(items[hcType]) - ColumnSpan(items[hcDate]);
  return items;
}

THeaderItems& HeaderItems() {
  static THeaderItems items = ComputeHeaderItems(0);
  return items;
}

std::vector<TNavEntry> LayoutNavFolder(const std::string& ARoot, const std::vector<std::string>& ANames,
                                       float AWidth, const TNavMeasure& AMeasure) {
  const int n = static_cast<int>(ANames.size()) - 1;
  std::vector<TNavEntry> entries;
  float total = AMeasure(ARoot, n >= 0), separators = 0, last = 0;
  std::vector<float> widths;
  for (int i = 0; i <= n; ++i) {
    total += kNavSeparatorWidth;
    separators += kNavSeparatorWidth;
    const float w = AMeasure(ANames[i], i < n);
    total += w;
    widths.push_back(w);
    if (i == n) last = w;
  }
  // A width of 0 or below leaves the entry its natural width.
  auto width = [](float w) { return w > 0 ? w : 0.f; };
  if (total < AWidth) {
    entries.push_back({ARoot, -1, n >= 0, 0});
    for (int i = 0; i <= n; ++i) entries.push_back({ANames[i], i, i < n, 0});
    return entries;
  }
  if (n == -1) {
    entries.push_back({ARoot, -1, false, width(AWidth)});
  } else if (n == 0) {
    entries.push_back({ARoot, -1, true, width(AWidth - last - separators)});
    entries.push_back({ANames[0], 0, false, width(last)});
  } else if (n == 1) {
    const float h = (AWidth - last - separators) / 2;
    entries.push_back({ARoot, -1, true, width(std::min(widths[0], h))});
    entries.push_back({ANames[0], 0, true, width(std::min(widths[1], h))});
    entries.push_back({ANames[1], 1, false, width(last)});
  } else {
    const float dots = AMeasure("...", true);
    const float h = (AWidth - last - separators - dots) / 2;
    entries.push_back({ARoot, -1, true, width(std::min(widths[0], h))});
    entries.push_back({"...", -2, true, width(dots)});
    entries.push_back({ANames[n - 1], n - 1, true, width(std::min(widths[n - 1], h))});
    entries.push_back({ANames[n], n, false, width(last)});
  }
  return entries;
}

float NavPopupHeight(int APathIndex) { return std::min((APathIndex + 1) * 40.f + 16.f, 300.f); }

}  // namespace q3x
