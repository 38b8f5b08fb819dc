// The program-wide colour of the video-presence marks, as a style colour
// text ("$AARRGGBB"). Themes reset it to its default after every change of
// style; the sharing and remote-control views read it.
#pragma once

#include <string>

namespace q3x {

inline constexpr char kDefaultVideoPresenceColor[] = "$FF142335";

std::string GetVideoPresenceColor();
void SetVideoPresenceColor(const std::string& AColor);
// Back to kDefaultVideoPresenceColor.
void ResetVideoPresenceColor();

}  // namespace q3x
