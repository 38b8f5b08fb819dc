/*
 * Ties each reaction to its chat text, its picture and a flag for the audio/video tile through one
 * constant table. The helper's methods go from a value to its row by ordinal, while
 * ReactionFromString goes the other way by scanning the texts. Both directions rest on the rows
 * standing in the order of the enumerators. The data is constexpr and nothing is changed at run
 * time, so the calls need no order.
 */
#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"

#include <array>

namespace q3x {

namespace {

// Text and Svg are views of string literals, which last as long as the program, so a view handed
// out of a row never outlives its characters.
struct TReactionRow {
  std::string_view Text;
  bool VisibleOnAudioVideo;
  std::string_view Svg;
};

// The pictures: flat shapes, the emoji on a 128 by 128 view box, the logo
// on 220 by 220.
constexpr std::string_view cClapSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<path d="M30 108 L22 58 Q20 48 30 46 L40 74 L38 30 Q38 22 46 22 Q53 22 54 30 L58 64 L62 20 Q63 12 71 13 Q78 14 78 22 L76 66 L88 40 Q92 33 99 36 Q105 40 102 48 L86 98 Q78 118 56 118 Q36 118 30 108 Z" fill="#F8C24A" stroke="#C58A1B" stroke-width="3"/>
<path d="M14 30 L24 40 M10 48 L22 50 M30 12 L34 26" stroke="#F39C12" stroke-width="5" stroke-linecap="round"/>
</svg>)";

constexpr std::string_view cThumbUpSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<rect x="14" y="58" width="22" height="54" rx="4" fill="#3B7DD8"/>
<path d="M42 60 L62 20 Q66 12 74 16 Q82 20 78 34 L72 52 L104 52 Q116 54 112 68 L102 104 Q98 112 88 112 L42 112 Z" fill="#F8C24A" stroke="#C58A1B" stroke-width="3"/>
</svg>)";

constexpr std::string_view cHeartSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<path d="M64 112 L20 66 Q4 48 16 28 Q30 10 50 20 Q58 24 64 34 Q70 24 78 20 Q98 10 112 28 Q124 48 108 66 Z" fill="#E63946"/>
</svg>)";

constexpr std::string_view cTearsOfJoySvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<circle cx="64" cy="64" r="54" fill="#F8C24A"/>
<path d="M34 50 Q44 40 54 50 M74 50 Q84 40 94 50" stroke="#5B3A0E" stroke-width="6" fill="none" stroke-linecap="round"/>
<path d="M34 72 Q64 104 94 72 Z" fill="#5B3A0E"/>
<path d="M22 56 Q12 76 20 84 Q30 88 32 76 Z M106 56 Q116 76 108 84 Q98 88 96 76 Z" fill="#4FA3E0"/>
</svg>)";

constexpr std::string_view cWavingHandSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<path d="M36 112 Q22 96 24 72 L26 40 Q27 32 34 32 Q41 32 41 40 L42 62 L44 22 Q45 14 52 14 Q59 14 59 22 L60 58 L64 16 Q65 8 72 9 Q79 10 78 18 L76 60 L84 26 Q86 19 93 21 Q99 23 97 31 L90 72 L100 58 Q106 51 112 56 Q117 61 112 68 L88 104 Q78 118 58 118 Q44 118 36 112 Z" fill="#F8C24A" stroke="#C58A1B" stroke-width="3"/>
<path d="M10 28 Q6 40 12 52 M118 20 Q124 32 120 44" stroke="#4FA3E0" stroke-width="5" fill="none" stroke-linecap="round"/>
</svg>)";

constexpr std::string_view cThumbDownSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<rect x="14" y="16" width="22" height="54" rx="4" fill="#3B7DD8"/>
<path d="M42 68 L62 108 Q66 116 74 112 Q82 108 78 94 L72 76 L104 76 Q116 74 112 60 L102 24 Q98 16 88 16 L42 16 Z" fill="#F8C24A" stroke="#C58A1B" stroke-width="3"/>
</svg>)";

constexpr std::string_view cGrinSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<circle cx="64" cy="64" r="54" fill="#F8C24A"/>
<path d="M34 54 Q44 42 54 54 M74 54 Q84 42 94 54" stroke="#5B3A0E" stroke-width="6" fill="none" stroke-linecap="round"/>
<path d="M32 72 Q64 112 96 72 Z" fill="#FFFFFF" stroke="#5B3A0E" stroke-width="5" stroke-linejoin="round"/>
</svg>)";

constexpr std::string_view cFrownSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<circle cx="64" cy="64" r="54" fill="#F8C24A"/>
<circle cx="44" cy="50" r="7" fill="#5B3A0E"/>
<circle cx="84" cy="50" r="7" fill="#5B3A0E"/>
<path d="M40 94 Q64 70 88 94" stroke="#5B3A0E" stroke-width="6" fill="none" stroke-linecap="round"/>
</svg>)";

constexpr std::string_view cSmileSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128">
<circle cx="64" cy="64" r="54" fill="#F8C24A"/>
<circle cx="44" cy="50" r="7" fill="#5B3A0E"/>
<circle cx="84" cy="50" r="7" fill="#5B3A0E"/>
<path d="M38 78 Q64 102 90 78" stroke="#5B3A0E" stroke-width="6" fill="none" stroke-linecap="round"/>
</svg>)";

constexpr std::string_view cLogoSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 220 220">
<rect x="10" y="10" width="200" height="200" rx="44" fill="#1F3B73"/>
<path d="M52 62 L96 62 L110 122 L124 62 L168 62 L126 162 L94 162 Z" fill="#FFFFFF"/>
<circle cx="110" cy="186" r="8" fill="#4FC3F7"/>
</svg>)";

// The ordinal of the reaction is the index: rHand is 4 and finds "hand", the fifth row. A new
// reaction needs its row at the same place as its enumerator and a higher cReactionCount. A row
// too many does not compile, but a row too few does: the last one is then left with an empty text
// and picture.
constexpr std::array<TReactionRow, cReactionCount> cReactions{{
    {"clap", false, cClapSvg},
    {"+1", false, cThumbUpSvg},
    {"<3", false, cHeartSvg},
    {":')", false, cTearsOfJoySvg},
    {"hand", true, cWavingHandSvg},
    {"-1", false, cThumbDownSvg},
    {":D", false, cGrinSvg},
    {":(", false, cFrownSvg},
    {":)", false, cSmileSvg},
    {":vexlo:", false, cLogoSvg},
}};

// A value outside the table makes at() throw std::out_of_range; a negative one becomes a huge
// size_t and ends the same way.
const TReactionRow& RowOf(TQ3XReactions AValue) { return cReactions.at(size_t(AValue)); }

}  // namespace

// For rLike this gives "+1" when on and "!+1" when off, the two forms that ReactionFromString maps
// back to ordinal 1.
std::string TQ3XReactionsHelper::ToString(bool AOn) const {
  const std::string text(RowOf(Value).Text);
  return AOn ? text : "!" + text;
}

std::string_view TQ3XReactionsHelper::ToSvgString() const { return RowOf(Value).Svg; }

bool TQ3XReactionsHelper::VisibleOnAudioVideo() const { return RowOf(Value).VisibleOnAudioVideo; }

// Returns the same ordinal for both forms: "+1" and "!+1" give 1. A caller that must tell raised
// from withdrawn has to look at the leading "!" itself.
int32_t ReactionFromString(std::string_view AText) {
  const bool withdrawn = AText.starts_with('!');
  for (int32_t i = 0; i < cReactionCount; ++i) {
    const std::string_view text = cReactions[size_t(i)].Text;
    // substr(1) runs only when AText starts with "!", so an empty text never reaches it and cannot
    // make it throw. A lone "!" leaves an empty rest, which matches no row because no row has an
    // empty text.
    if (AText == text || (withdrawn && AText.substr(1) == text)) return i;
  }
  return -1;
}

}  // namespace q3x
