/*
 * Builds a style file by filling the placeholders of a template with values from a JSON tokens
 * object. Make runs the steps in a fixed order: LoadTemplate splits the template into FList and
 * enters its value names in FListCustom with empty values, LoadTokens overwrites or removes those
 * values, ExpandColour derives lighter and darker shades of the base colours, and Write resolves
 * the lines and stores the result. FListCustom is the state these steps share; an empty value
 * there marks a name the template uses but nothing has filled yet. The text is assembled in
 * memory, so the output is opened only once no placeholder lacks a value.
 */
#include "Client/Src/impl/Q3XThemeMakerImpl.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace theme_maker_detail {

constexpr std::string_view kVersionMarker = "[ version-app ]";
constexpr std::string_view kFontStyleExt = "TextSettings.Font.StyleExt";

struct TBaseColour {
  const char* Name;
  const char* Default;
};
// The defaults stand in when the tokens give no value for the name, so the shades a template asks
// for can be computed even without a tokens file.
constexpr TBaseColour kBaseColours[] = {
    {"primary", "ED7121"}, {"secondary", "2F374B"}, {"tertiary", "3B445B"}};

// A line naming the font style property is excluded, so its braces reach the output as they stand
// instead of being resolved.
bool IsPlaceholderLine(std::string_view ALine) {
  return ALine.find('{') != std::string_view::npos && ALine.find('}') != std::string_view::npos &&
         ALine.find(kFontStyleExt) == std::string_view::npos;
}

// The trimmed tokens of a placeholder line: the text from its first "{" on,
// without any brace, trimmed, split at every "|".
std::vector<std::string_view> PlaceholderTokens(std::string_view ALine, std::string& AScratch) {
  // The returned views point into AScratch and hold only until the next call with the same string.
  // Text behind the closing brace joins the last token: "x = {a|#B} c" gives "a" and "#B c".
  AScratch.clear();
  for (char c : ALine.substr(ALine.find('{')))
    if (c != '{' && c != '}') AScratch += c;
  const std::string_view text = TrimBlanks(AScratch);
  std::vector<std::string_view> tokens;
  if (text.empty()) return tokens;
  size_t pos = 0;
  for (;;) {
    const size_t bar = text.find('|', pos);
    // Empty tokens are kept: "a|" gives "a" and an empty last token, which then counts as no
    // default.
    tokens.push_back(TrimBlanks(text.substr(pos, bar == std::string_view::npos ? bar : bar - pos)));
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  return tokens;
}

// A quoted vector path beginning with a move command.
bool IsPathData(std::string_view AToken) {
  const std::string upper = AsciiUpperCopy(TrimBlanks(AToken));
  // A token that starts like a path but holds neither "." nor "," is treated as a value name.
  return upper.starts_with("'M") && upper.find_first_of(".,") != std::string::npos;
}

std::string LowerKey(std::string_view AName) { return AsciiLowerCopy(AName); }

// The casts matter where char is signed: bytes from 0x80 up, as in UTF-8 text, would be negative
// there and count as control characters.
bool IsControl(char c) {
  return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
}

// The lines of a text as a string list reads them: CR, LF and CR LF end a
// line, a UTF-8 byte order mark is dropped.
std::vector<std::string> SplitLines(std::string_view AText) {
  if (AText.starts_with("\xEF\xBB\xBF")) AText.remove_prefix(3);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '\r' && AText[i] != '\n') continue;
    lines.emplace_back(AText.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line after each such
    // line.
    if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < AText.size()) lines.emplace_back(AText.substr(start));
  return lines;
}

// The whole file, or false when it is no regular file or is larger than
// AMaxSize.
bool ReadWholeFile(const std::string& APath, size_t AMaxSize, std::string& AText) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(APath, ec)) return false;
  const auto size = std::filesystem::file_size(APath, ec);
  // The limit is tested before the buffer is allocated, so an oversized file costs no memory.
  if (ec || size > AMaxSize) return false;
  std::ifstream in(APath, std::ios::binary);
  if (!in) return false;
  AText.assign(static_cast<size_t>(size), '\0');
  in.read(AText.data(), static_cast<std::streamsize>(size));
  // If fewer bytes arrive than the reported size, the cut keeps the NUL filling out of the text.
  AText.resize(static_cast<size_t>(in.gcount()));
  return true;
}

// The exception for a bad digit is not caught in this class: it leaves Make before Write has
// opened the output.
int HexChannel(std::string_view ATwo) {
  int v = 0;
  for (char c : ATwo) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      throw EConvertError(Format("'%s' is not a valid integer value", "$" + std::string(ATwo)));
    v = v * 16 + d;
  }
  return v;
}

// ANumerator / 100 rounded to the nearest integer, halves to the even one.
int DivideBy100HalfEven(int ANumerator) {
  // With 250 the quotient 2 is even and stays 2; with 350 the quotient 3 is odd and becomes 4. The
  // numerator must not be negative, which Variant ensures for percentages from -100 to 100.
  const int q = ANumerator / 100, r = ANumerator % 100;
  return r > 50 || (r == 50 && (q & 1)) ? q + 1 : q;
}

// The tokens object read event by event: no recursion, the depth bounded.
class TTokensReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<std::pair<std::string, std::string>>& Members;
  std::vector<std::string>* ArrayMembers;
  bool Failed = false;

  TTokensReader(std::vector<std::pair<std::string, std::string>>& AMembers, std::vector<std::string>* AArray)
      : Members(AMembers), ArrayMembers(AArray) {}

  bool null() override { return Value(nullptr); }
  bool boolean(bool) override { return Value(nullptr); }
  bool number_integer(number_integer_t) override { return Value(nullptr); }
  bool number_unsigned(number_unsigned_t) override { return Value(nullptr); }
  bool number_float(number_float_t, const string_t&) override { return Value(nullptr); }
  bool string(string_t& AValue) override { return Value(&AValue); }
  bool binary(binary_t&) override { return Value(nullptr); }
  bool start_object(std::size_t) override {
    if (!Enter(true)) return false;
    // Depth 3 inside an array is an object that is an element of a top-level member's array; the
    // flag makes Value take its first member only.
    if (FDepth == 3 && FInArray) FFirstInObject = true;
    return true;
  }
  bool key(string_t& AKey) override {
    FKey = AKey;
    return true;
  }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override {
    if (!Enter(false)) return false;
    if (FDepth == 2) FInArray = true;
    return true;
  }
  bool end_array() override {
    if (FDepth == 2) FInArray = false;
    return Leave();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    Failed = true;
    return false;
  }

 private:
  int FDepth = 0;
  bool FInArray = false;
  bool FFirstInObject = false;
  std::string FKey;

  // Returning false stops the parser. Level 64 is still accepted and level 65 fails.
  bool Enter(bool AObject) {
    // The text must be an object.
    if (FDepth == 0 && !AObject) return Fail();
    if (++FDepth > TQ3XThemeMaker::KMaxTokensDepth) return Fail();
    return true;
  }
  bool Leave() {
    --FDepth;
    return true;
  }
  bool Fail() {
    Failed = true;
    return false;
  }
  bool Value(const std::string* AText) {
    if (FDepth == 0) return Fail();
    // Only text directly in the root object becomes a member; numbers, booleans and nulls arrive
    // as nil and are passed over. A repeated name is added again, so the later one wins in
    // LoadTokens.
    if (FDepth == 1 && AText) Members.emplace_back(TrimBlanks(FKey), TrimBlanks(*AText));
    if (FDepth == 3 && FInArray && FFirstInObject) {
      FFirstInObject = false;
      // For {"a":[{"x":"1","y":"2"}]} this adds "x=1"; a first member that is not text gives "x=".
      if (ArrayMembers) ArrayMembers->push_back(FKey + "=" + (AText ? *AText : std::string()));
    }
    return true;
  }
};

}  // namespace theme_maker_detail

// -- the name=value list --------------------------------------------------------

const std::string* TQ3XThemeValues::Find(std::string_view AName) const {
  // The pointer leads into FEntries, so it must not be kept across a Set that adds a name or
  // across Clear.
  const auto it = FIndex.find(theme_maker_detail::LowerKey(AName));
  return it == FIndex.end() ? nullptr : &FEntries[it->second].Value;
}

void TQ3XThemeValues::Set(std::string_view AName, std::string_view AValue) {
  const std::string key = theme_maker_detail::LowerKey(AName);
  const auto it = FIndex.find(key);
  if (it != FIndex.end()) {
    // The entry keeps its place and the spelling it was first added with; only the value changes.
    FEntries[it->second].Value = AValue;
    return;
  }
  FIndex.emplace(key, FEntries.size());
  FEntries.push_back({std::string(AName), std::string(AValue)});
}

void TQ3XThemeValues::Remove(std::string_view AName) {
  const auto it = FIndex.find(theme_maker_detail::LowerKey(AName));
  if (it == FIndex.end()) return;
  // The entry stays in the vector because FIndex holds positions: erasing it would shift those of
  // the later entries. Adding the name again appends a new entry.
  FEntries[it->second].Removed = true;
  FIndex.erase(it);
}

void TQ3XThemeValues::Clear() {
  FEntries.clear();
  FIndex.clear();
}

// -- the maker ------------------------------------------------------------------

std::string TQ3XThemeMaker::Variant(std::string_view ARGB, int APercent) {
  // "ED7121" at 10 gives "EF7F37": the first channel is 237, 23700 + 10 × 18 = 23880, rounded to
  // 239, or EF. At -10 it gives "D5661E": 237 × 90 = 21330, rounded to 213, or D5.
  std::string out;
  for (size_t i = 0; i < 3; ++i) {
    const int c = theme_maker_detail::HexChannel(ARGB.substr(i * 2, 2));
    // c + p/100 × (255 − c) lighter, c − p/100 × c darker, both exact.
    const int v = APercent >= 0 ? theme_maker_detail::DivideBy100HalfEven(100 * c + APercent * (255 - c))
                                : theme_maker_detail::DivideBy100HalfEven(c * (100 + APercent));
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
  return out;
}

bool TQ3XThemeMaker::ParseTokens(std::string_view AText,
                                 std::vector<std::pair<std::string, std::string>>& AMembers,
                                 std::vector<std::string>* AArrayMembers) {
  AMembers.clear();
  if (AText.size() > KMaxTokensSize) return false;
  theme_maker_detail::TTokensReader reader(AMembers, AArrayMembers);
  const bool ok = nlohmann::json::sax_parse(AText.begin(), AText.end(), &reader) && !reader.Failed;
  // Members read before the error are dropped, so a broken text never yields half a theme.
  if (!ok) AMembers.clear();
  return ok;
}

void TQ3XThemeMaker::LoadTemplate(const std::string& ATemplate) {
  LogHook()->LogInfo(this, "Load template theme file and extract custom field");
  std::string text;
  // A template is read whatever its size: it is one of the program's own
  // resources.
  if (!theme_maker_detail::ReadWholeFile(ATemplate, SIZE_MAX, text)) return;
  FListField.clear();
  FListCustom.Clear();
  FList = theme_maker_detail::SplitLines(text);
  std::unordered_set<std::string> fields;
  std::string scratch;
  for (const std::string& line : FList) {
    if (!theme_maker_detail::IsPlaceholderLine(line)) continue;
    for (std::string_view token : theme_maker_detail::PlaceholderTokens(line, scratch)) {
      // Defaults are literals, not names, and must not become entries that tokens could set.
      if (token.starts_with('#') || theme_maker_detail::IsPathData(token)) continue;
      if (fields.insert(theme_maker_detail::LowerKey(token)).second) FListField.emplace_back(token);
      // The empty value records that the template wants this name; ExpandColour fills only names
      // present in the list.
      if (!FListCustom.Has(token)) FListCustom.Set(token, "");
    }
  }
}

void TQ3XThemeMaker::LoadTokens(const std::string& AJson) {
  LogHook()->LogInfo(this, "Load json file and replace custom values");
  std::string text;
  // AJson is either the JSON text itself or the path of a file, told apart by a leading brace.
  if (TrimBlanks(AJson).starts_with('{'))
    text = AJson;
  else if (!theme_maker_detail::ReadWholeFile(AJson, KMaxTokensSize, text))
    return;
  FListArray.clear();
  std::vector<std::pair<std::string, std::string>> members;
  if (!ParseTokens(text, members, &FListArray)) {
    LogHook()->LogWarning(this, "The theme tokens are no JSON object of at most %d bytes and %d levels",
                          {static_cast<int64_t>(KMaxTokensSize), KMaxTokensDepth});
    // The values stay empty, so the style can still be built from the base colours and the
    // defaults in the template.
    return;
  }
  for (const auto& [name, value] : members) {
    // A placeholder stands for one value on its line: a line end (or any
    // other control character) would write style lines of its own.
    if (std::any_of(value.begin(), value.end(), theme_maker_detail::IsControl)) {
      std::string shown = name;
      std::replace_if(shown.begin(), shown.end(), theme_maker_detail::IsControl, '?');
      LogHook()->LogWarning(this, "The theme token %s holds a control character and is skipped",
                            {TFormatArg(shown)});
      continue;
    }
    // An empty token takes the name out of the list, so ExpandColour no longer fills it and its
    // placeholder falls to the next token on the line.
    if (value.empty())
      FListCustom.Remove(name);
    else
      FListCustom.Set(name, value);
  }
}

void TQ3XThemeMaker::ExpandColour(const std::string& AName, const std::string& AValue) {
  std::string rgb;
  for (char c : AValue)
    if (c != '#') rgb += c;
  // Any other length, such as a three-digit colour, is left as it stands and produces no shades.
  if (rgb.size() != 6) return;
  for (int p = 0; p <= 90; p += 10) {
    // For "primary" the names run from "primary" through "primary_10" to "primary_90", growing
    // lighter. The step at 0 rewrites the base value without "#" and in upper case.
    const std::string target = p == 0 ? AName : AName + "_" + std::to_string(p);
    if (FListCustom.Has(target)) FListCustom.Set(target, Variant(rgb, p));
  }
  // The "+" names are the darker ones, hence the negated percentage.
  for (int p = 10; p <= 90; p += 10) {
    const std::string target = AName + "+" + std::to_string(p);
    if (FListCustom.Has(target)) FListCustom.Set(target, Variant(rgb, -p));
  }
}

bool TQ3XThemeMaker::Write(const std::string& AOutput, const std::string& AVersion) {
  if (FList.empty()) return false;
  std::string out;
  std::string scratch;
  for (size_t i = 0; i < FList.size(); ++i) {
    const std::string& line = FList[i];
    // A first line that starts this way is copied untouched, even if it holds braces or the
    // version marker.
    if (i == 0 && line.starts_with("customStyle")) {
      out += line;
    } else if (line.find(theme_maker_detail::kVersionMarker) != std::string::npos) {
      std::string replaced;
      size_t pos = 0;
      // The search resumes behind each marker in the template line, so inserted version text is
      // never searched again.
      for (size_t at; (at = line.find(theme_maker_detail::kVersionMarker, pos)) != std::string::npos;
           pos = at + theme_maker_detail::kVersionMarker.size())
        replaced.append(line, pos, at - pos).append(AVersion);
      out += replaced.append(line, pos);
    } else if (theme_maker_detail::IsPlaceholderLine(line)) {
      const std::vector<std::string_view> tokens = theme_maker_detail::PlaceholderTokens(line, scratch);
      std::string value;
      bool found = false;
      for (std::string_view token : tokens) {
        const std::string* v = FListCustom.Find(token);
        // The leftmost token with a value that is not blank wins, so in
        // "{accent|primary_10|#3B445B}" the shade is used when accent is empty.
        if (v && !TrimBlanks(*v).empty()) {
          value = *v;
          found = true;
          break;
        }
      }
      if (found) {
        // Path data must be a quoted string in the style: a bare M0,0 becomes 'M0,0' with inner
        // quotes doubled, while a value that already starts with a quote is kept as given.
        if (AsciiLowerCopy(line).find("data.data") != std::string::npos && !value.starts_with('\'')) {
          std::string quoted = "'";
          for (char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
          value = quoted + "'";
        }
      } else if (!tokens.empty() && tokens.back().starts_with('#')) {
        // With no named value left, a colour default in last position is used without its "#", so
        // "#3B445B" is written as "3B445B".
        for (char c : tokens.back())
          if (c != '#') value += c;
        value = std::string(TrimBlanks(value));
      } else if (!tokens.empty() && theme_maker_detail::IsPathData(tokens.back())) {
        value = std::string(tokens.back());
      } else {
        LogHook()->LogWarning(this, "No value for the placeholder of line %d", {static_cast<int64_t>(i + 1)});
        // Leaving here keeps an existing output file as it was, since nothing has been opened yet.
        return false;
      }
      // Only the text before the first brace survives; the value replaces the rest of the line.
      out.append(line, 0, line.find('{')).append(value);
    } else {
      out += line;
    }
    out += '\n';
  }
  std::ofstream file(AOutput, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Closing before the test lets a failed flush show in the stream state as well.
  file.close();
  if (!file) {
    LogHook()->LogWarning(this, "Unable to write %s", {AOutput});
    return false;
  }
  return true;
}

bool TQ3XThemeMaker::Make(const std::string& AJson, const std::string& ATemplate, const std::string& AOutput,
                          const std::string& AVersion) {
  LogHook()->LogInfo(this, "Make .style file Json=%s Template=%s Output=%s", {AJson, ATemplate, AOutput});
  LoadTemplate(ATemplate);
  LoadTokens(AJson);
  // This must follow LoadTokens, because the shades come from the final base colours. A shade set
  // by the tokens is overwritten whenever its base colour has six digits.
  for (const theme_maker_detail::TBaseColour& base : theme_maker_detail::kBaseColours) {
    const std::string* v = FListCustom.Find(base.Name);
    // The conditional yields a copy, so ExpandColour can replace the entry v points to while still
    // reading the original value.
    ExpandColour(base.Name, v && !v->empty() ? *v : std::string(base.Default));
  }
  return Write(AOutput, AVersion);
}

}  // namespace q3x
