// What the local and the remote participant's tiles compute alike: the
// recorder's nickname, the name a user's tile shows, the footer's scale and
// the level ring's offset. Plain functions, apart from any window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q3x::tile {

// The nickname the meeting recorder joins with (a participant may choose it
// too: the server's rights say whether it is the recorder).
inline constexpr char cRecorderNickname[] = "RECORDER VEXLO";

// The name a user's tile shows: when the first ")" is the last character
// and a "(" comes before it, the name is cut before that "(" and trimmed
// ("Alpha Beta (guest)" gives "Alpha Beta"); any other name stays whole.
std::string ShownName(std::string_view ANickName);

// The footer's scale in a tile AHeight high (designed 360 high):
// clamp(AHeight / 360, 0.5, 1.5); the footer is 36 high at scale 1.
float FooterScale(float AHeight);
inline float FooterHeight(float AHeight) { return 36.0f * FooterScale(AHeight); }

// The level ring's offset: 1 - level / 100 kept between 0.2 and 0.8 while
// speaking, 0.8 while silent.
float LevelRingOffset(bool ASpeaking, int32_t AAudioLevel);

}  // namespace q3x::tile
