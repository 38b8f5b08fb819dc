/*
 * Expands a fixed list of code-point runs into one entry per emoji, once, and looks entries up by
 * position, by code point or by hexadecimal text. The constructor walks the runs in order, so
 * their order is also the order of Items: the first run fills positions 0 to 46 and 0x1F641 comes
 * at 47. Both Get methods scan the list from the front and return nullptr when nothing matches.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XEmojisImpl.h"

#include <cctype>
#include <cstdio>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

// The cast matters: std::toupper is undefined for a negative char, which a byte of UTF-8 text can
// be.
std::string UpperCase(std::string AText) {
  for (char& c : AText) c = char(std::toupper(static_cast<unsigned char>(c)));
  return AText;
}

// At least four digits: 0x2615 gives "2615" and 0x1F609 gives "1F609".
std::string HexOf(int32_t ACodePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", unsigned(ACodePoint));
  return text;
}

// Both ends are included, so a single emoji has First equal to Last.
struct TRun {
  int32_t First, Last;
};

// The table's code-point runs, in table order.
constexpr TRun cRuns[] = {
    {0x1F609, 0x1F637}, {0x1F641, 0x1F644}, {0x1F910, 0x1F915}, {0x1F917, 0x1F917}, {0x1F920, 0x1F920},
    {0x1F922, 0x1F925}, {0x1F927, 0x1F92B}, {0x1F92D, 0x1F92F}, {0x1F970, 0x1F971}, {0x1F973, 0x1F976},
    {0x1F97A, 0x1F97A}, {0x1F9D0, 0x1F9D0}, {0x1F47F, 0x1F480}, {0x1F92C, 0x1F92C}, {0x1F44D, 0x1F44E},
    {0x270B, 0x270B},   {0x1F44B, 0x1F44B}, {0x1F590, 0x1F590}, {0x1F596, 0x1F596}, {0x261D, 0x261D},
    {0x1F446, 0x1F449}, {0x270C, 0x270C},   {0x1F44C, 0x1F44C}, {0x1F90F, 0x1F90F}, {0x1F918, 0x1F918},
    {0x1F46E, 0x1F46E}, {0x1F680, 0x1F6A4}, {0x1F401, 0x1F43C}, {0x2615, 0x2615},   {0x1F375, 0x1F37C},
    {0x1F37E, 0x1F37E}, {0x1F3FA, 0x1F3FA}, {0x1F942, 0x1F943}, {0x1F95B, 0x1F95B}, {0x1F964, 0x1F964},
    {0x1F9C3, 0x1F9C3}, {0x1F9C9, 0x1F9CA}, {0x1F32D, 0x1F32F}, {0x1F354, 0x1F373}, {0x1F37F, 0x1F37F},
    {0x1F950, 0x1F950}, {0x1F953, 0x1F953}, {0x1F956, 0x1F95A}, {0x1F95C, 0x1F95C}, {0x1F95E, 0x1F961},
    {0x1F963, 0x1F963}, {0x1F965, 0x1F965}, {0x1F967, 0x1F96B}, {0x1F96E, 0x1F96F}, {0x1F9C0, 0x1F9C1},
    {0x1F9C6, 0x1F9C8}, {0x26BD, 0x26BE},   {0x26F3, 0x26F3},   {0x1F3A3, 0x1F3A3}, {0x1F3BD, 0x1F3CC},
    {0x1F3CF, 0x1F3D3}, {0x1F3F8, 0x1F3F9}, {0x1F938, 0x1F93A}, {0x1F93C, 0x1F93F}, {0x1F945, 0x1F945},
    {0x1F947, 0x1F94F}, {0x1F9D7, 0x1F9D7},
};

}  // namespace

TQ3XEmoji::TQ3XEmoji(int32_t ADecimalValue, const std::string& AHexValue)
    : FDecimalValue(ADecimalValue), FHexValue(UpperCase(AHexValue)) {}

TQ3XEmojis::TQ3XEmojis() {
  for (const TRun& run : cRuns)
    for (int32_t c = run.First; c <= run.Last; ++c)
      FList.push_back(MakeAs<IQ3XEmoji, TQ3XEmoji>(c, HexOf(c)));
}

TQ3XEmojis& TQ3XEmojis::Instance() {
  static TQ3XEmojis table;
  return table;
}

Ptr<IQ3XEmoji> TQ3XEmojis::Items(int32_t AIndex) const {
  // Checked before the cast to size_t, which would turn -1 into a huge index.
  if (AIndex < 0 || AIndex >= Count()) throw EArgumentOutOfRangeException("Argument out of range");
  return FList[size_t(AIndex)];
}

Ptr<IQ3XEmoji> TQ3XEmojis::Get(int32_t ADecimalValue) const {
  for (const auto& emoji : FList)
    if (emoji->GetDecimalValue() == ADecimalValue) return emoji;
  return nullptr;
}

Ptr<IQ3XEmoji> TQ3XEmojis::Get(const std::string& AHexValue) const {
  const std::string wanted = UpperCase(AHexValue);
  for (const auto& emoji : FList) {
    const std::string hex = emoji->GetHexValue();
    // The prefix is in upper case because the wanted text is: "&#x01f609;" has become
    // "&#X01F609;", which matches the entry "1F609".
    if (wanted == hex || wanted == "&#X0" + hex + ";") return emoji;
  }
  return nullptr;
}

}  // namespace q3x
