#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

bool IsHttpTokenChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace q3x

namespace q3x::http_auth_challenge_detail {

bool IsToken68Char(char c) { return IsHttpTokenChar(c) || c == '/' || c == '='; }

class TChallengeReader {
 public:
  explicit TChallengeReader(std::string_view AText) : FText(AText) {}

  void SkipSpaces() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t')) ++FPos;
  }
  void SkipSpacesAndCommas() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == ',')) ++FPos;
  }
  bool AtEnd() const { return FPos >= FText.size(); }
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

  std::string Token() {
    const size_t start = FPos;
    while (FPos < FText.size() && IsHttpTokenChar(FText[FPos])) ++FPos;
    return std::string(FText.substr(start, FPos - start));
  }

  // A quoted string at the current position (which holds the opening quote),
  // unescaped; an unterminated one runs to the end of the text.
  std::string Quoted() {
    std::string out;
    ++FPos;
    while (FPos < FText.size()) {
      const char c = FText[FPos++];
      if (c == '"') break;
      if (c == '\\' && FPos < FText.size()) {
        out += FText[FPos++];
        continue;
      }
      out += c;
    }
    return out;
  }

  // A parameter value: a quoted string or a token (any run up to a comma or
  // blank, so that slightly malformed values still come through whole).
  std::string Value() {
    if (Peek() == '"') return Quoted();
    const size_t start = FPos;
    while (FPos < FText.size() && FText[FPos] != ',' && FText[FPos] != ' ' && FText[FPos] != '\t') ++FPos;
    return std::string(FText.substr(start, FPos - start));
  }

  // Whether a "name =" follows at the current position (without moving).
  bool ParamAhead() const {
    size_t p = FPos;
    while (p < FText.size() && IsHttpTokenChar(FText[p])) ++p;
    if (p == FPos) return false;
    while (p < FText.size() && (FText[p] == ' ' || FText[p] == '\t')) ++p;
    if (p >= FText.size() || FText[p] != '=') return false;
    // "abc==" is a token68, not a parameter with the value "=".
    ++p;
    return p >= FText.size() || FText[p] != '=';
  }

  std::string Token68() {
    const size_t start = FPos;
    while (FPos < FText.size() && IsToken68Char(FText[FPos])) ++FPos;
    return std::string(FText.substr(start, FPos - start));
  }

  size_t Pos() const { return FPos; }
  void SetPos(size_t APos) { FPos = APos; }

 private:
  std::string_view FText;
  size_t FPos = 0;
};

void ParseOneValue(std::string_view AText, std::vector<TQ3XHttpChallenge>& AOut) {
  TChallengeReader r(AText);
  r.SkipSpacesAndCommas();
  while (!r.AtEnd()) {
    TQ3XHttpChallenge ch;
    ch.Scheme = r.Token();
    if (ch.Scheme.empty()) {
      // Not a token: skip the stray character and go on.
      r.SetPos(r.Pos() + 1);
      r.SkipSpacesAndCommas();
      continue;
    }
    r.SkipSpaces();
    if (!r.AtEnd() && r.Peek() != ',' && !r.ParamAhead()) {
      ch.Token68 = r.Token68();
      r.SkipSpaces();
    }
    // Parameters up to the next scheme token (a token not followed by "=").
    for (;;) {
      r.SkipSpacesAndCommas();
      if (r.AtEnd() || !r.ParamAhead()) break;
      std::string name = r.Token();
      r.SkipSpaces();
      r.SetPos(r.Pos() + 1);  // '='
      r.SkipSpaces();
      ch.Params.emplace_back(std::move(name), r.Value());
    }
    AOut.push_back(std::move(ch));
    r.SkipSpacesAndCommas();
  }
}

}  // namespace q3x::http_auth_challenge_detail

namespace q3x {

std::string TQ3XHttpChallenge::Param(std::string_view AName) const {
  for (const auto& [n, v] : Params)
    if (SameTextAscii(n, AName)) return v;
  return {};
}

bool TQ3XHttpChallenge::HasParam(std::string_view AName) const {
  for (const auto& p : Params)
    if (SameTextAscii(p.first, AName)) return true;
  return false;
}

std::vector<TQ3XHttpChallenge> ParseHttpChallenges(const std::vector<std::string>& AHeaderValues) {
  std::vector<TQ3XHttpChallenge> out;
  for (const std::string& v : AHeaderValues) http_auth_challenge_detail::ParseOneValue(v, out);
  return out;
}

std::string QuoteHttpString(std::string_view AValue) {
  std::string out = "\"";
  for (char c : AValue) {
    // Control characters cannot stand in a quoted string: a line break from
    // a peer's value would start a header line of its own.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) continue;
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace q3x
