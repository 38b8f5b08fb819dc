// The reactions a participant sends to the meeting. A reaction travels as
// an ordinary chat text: its text when raised, the same text behind "!"
// when withdrawn; receivers match the whole text exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace q3x {

enum class TQ3XReactions : int32_t {
  rApplaud,
  rLike,
  rHeart,
  rLaugh,
  rHand,
  rDislike,
  rHappy,
  rNotSmile,
  rSmile,
  rVexlo,
};
using enum TQ3XReactions;

inline constexpr int32_t cReactionCount = 10;

// The operations on one reaction value.
struct TQ3XReactionsHelper {
  TQ3XReactions Value;
  // The text when AOn, else the text behind a leading "!".
  std::string ToString(bool AOn) const;
  // A complete SVG document of the reaction's picture.
  std::string_view ToSvgString() const;
  // Only the raised hand is shown on the sender's tile.
  bool VisibleOnAudioVideo() const;
};

// The ordinal of the first reaction whose text or withdrawal form is
// exactly AText (case-sensitive, whole text); -1 when none is.
int32_t ReactionFromString(std::string_view AText);

}  // namespace q3x
