// Splitting a text at any of a set of delimiter characters.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace q3x {

// Decides what one part adds to the result list.
using TStrtokAddCallback = std::function<void(std::vector<std::string>& AList, const std::string& APart)>;

// The smallest 1-based position (in UTF-16 code units) at which any of the
// delimiter characters occurs in the text; 0 when none does.
int FindFirstDelimiter(std::string_view ADelimiters, std::string_view AText);

// Cuts the text at each delimiter: every part before a delimiter, and the
// rest after the last one (possibly empty), goes to the callback with the
// list, or without a callback onto the list.
std::vector<std::string> SplitString(std::string_view AText, std::string_view ADelimiters,
                                     const TStrtokAddCallback& ACallback = nullptr);

// SplitString without the empty parts.
std::vector<std::string> SplitStringNoEmpty(std::string_view AText, std::string_view ADelimiters,
                                            const TStrtokAddCallback& ACallback = nullptr);

}  // namespace q3x
