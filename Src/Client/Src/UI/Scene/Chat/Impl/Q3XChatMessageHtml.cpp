/*
 * Turns a chat message's plain text into the HTML of its row, and supplies the style sheet, colour
 * texts, length bound and link test that go with it. BuildChatMessageHtml runs its steps in a
 * fixed order: encode, link, mark mentions, wrap, then turn line breaks into tags. Each step
 * relies on what the earlier ones left in the text. The compiled patterns are only read after they
 * are built, and every matching call makes its own match data. A pattern that fails to compile is
 * held as null and leaves the text as it was.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageHtml.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

namespace chat_message_html_detail {

// What stands after a text cut for showing.
constexpr const char* kCutMarker = " [\xE2\x80\xA6]";

struct TCodeDeleter {
  void operator()(pcre2_code* c) const noexcept { pcre2_code_free(c); }
};
using TCode = std::unique_ptr<pcre2_code, TCodeDeleter>;

// Case-blind, "^" and "$" at every line; \s and \w are ASCII as in the
// patterns' own definition.
TCode Compile(const std::string& APattern) {
  // The error code and offset are dropped: a null result is the only sign of failure, and the
  // callers test for it. PCRE2_MATCH_INVALID_UTF lets a message with broken UTF-8 still be
  // searched in its valid parts instead of failing as a whole.
  int error = 0;
  PCRE2_SIZE offset = 0;
  return TCode(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern.data()), APattern.size(),
                             PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error,
                             &offset, nullptr));
}

// Replaces, from the last match to the first, group 1 of each match (the
// whole match when the pattern has no group) by AFormat with the group's
// text in place of "%s".
std::string ReplaceMatches(const std::string& AText, const pcre2_code* ACode, const std::string& ABefore,
                           const std::string& AAfter) {
  if (!ACode) return AText;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(ACode, nullptr);
  if (!md) return AText;
  uint32_t groups = 0;
  pcre2_pattern_info(ACode, PCRE2_INFO_CAPTURECOUNT, &groups);
  // With a group, only the group's text is wrapped. For " @ann" the blank before the mention is
  // part of the match but stays outside the span.
  const int use = groups >= 1 ? 1 : 0;
  std::vector<std::pair<size_t, size_t>> spans;
  size_t start = 0;
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(AText.data());
  while (start <= AText.size()) {
    const int rc = pcre2_match(ACode, subject, AText.size(), start, 0, md, nullptr);
    // A negative result is either no further match or a matching error. Both end the search, and
    // the spans found so far are still used.
    if (rc < 0) break;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    if (ov[2 * use] != PCRE2_UNSET) spans.emplace_back(ov[2 * use], ov[2 * use + 1]);
    // An empty match moves on by one character.
    size_t next = ov[1];
    // Without this step an empty match would be found again at the same place for ever.
    // Continuation bytes are skipped so that the next search starts on a whole character.
    if (next == ov[0]) {
      next = ov[0] + 1;
      while (next < AText.size() && (static_cast<unsigned char>(AText[next]) & 0xC0) == 0x80) ++next;
    }
    start = next;
  }
  pcre2_match_data_free(md);
  if (spans.empty()) return AText;
  std::string out;
  out.reserve(AText.size() + spans.size() * (ABefore.size() + AAfter.size()));
  size_t at = 0;
  // The spans are ascending and do not overlap, so one forward pass copies the text between them
  // and wraps each. Offsets refer to AText, which never changes here.
  for (const auto& [b, e] : spans) {
    out.append(AText, at, b - at);
    out += ABefore;
    out.append(AText, b, e - b);
    out += AAfter;
    at = e;
  }
  out.append(AText, at);
  return out;
}

// Every character but ASCII letters, digits and "_" stands for itself
// behind a backslash; bytes of other characters go as they are.
std::string EscapeRegex(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && !std::isalnum(u) && c != '_') out += '\\';
    out += c;
  }
  return out;
}

// Compiled on the first call and kept until the program exits; the caller must not free it.
const pcre2_code* LinkPattern() {
  // Only web addresses: the scheme must start a word, so "xhttp://" is no
  // link, and "file://" or "javascript:" stay text.
  static const TCode code = Compile("\\bhttps?://\\S+");
  return code.get();
}

// A single pass over the input, so the "&" of a reference just written is not encoded again: "a<b"
// gives "a&lt;b". The quote must be encoded because addresses later go into a double-quoted href.
std::string HtmlEncode(const std::string& AText) {
  std::string out;
  out.reserve(AText.size() + AText.size() / 8);
  for (char c : AText) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// AFrom must not be empty, or the search would never advance. Inserted text is not searched again,
// so ATo may contain AFrom.
void ReplaceAll(std::string& AText, const std::string& AFrom, const std::string& ATo) {
  std::string out;
  out.reserve(AText.size());
  size_t at = 0;
  for (size_t hit = AText.find(AFrom); hit != std::string::npos; hit = AText.find(AFrom, at)) {
    out.append(AText, at, hit - at);
    out += ATo;
    at = hit + AFrom.size();
  }
  out.append(AText, at);
  AText = std::move(out);
}

}  // namespace chat_message_html_detail

using namespace chat_message_html_detail;

// ------------------------------------------------------------ the texts

struct TQ3XChatMentionPatterns::Impl {
  std::vector<TCode> codes;
};

// The body reads FNicknames because the argument has been moved from. The lookahead leaves the
// blank after a mention unconsumed, so in "@ann @ann" that blank can open the second match.
TQ3XChatMentionPatterns::TQ3XChatMentionPatterns(std::vector<std::string> ANicknames)
    : FNicknames(std::move(ANicknames)), FImpl(std::make_unique<Impl>()) {
  FImpl->codes.reserve(FNicknames.size());
  for (const std::string& nick : FNicknames)
    FImpl->codes.push_back(Compile("(?:^|\\s)(@" + EscapeRegex(nick) + ")(?=$|\\s)"));
}

// Defined here because destroying the unique_ptr needs the complete Impl.
TQ3XChatMentionPatterns::~TQ3XChatMentionPatterns() = default;

std::string TQ3XChatMentionPatterns::Mark(const std::string& AText) const {
  std::string text = AText;
  // A text without "@" mentions nobody: the patterns need not run.
  if (text.find('@') == std::string::npos) return text;
  // Each pattern searches the output of the one before. A nickname listed twice is not wrapped
  // twice, since after the first pass its "@" follows ">" and no longer a blank or line start.
  for (const TCode& code : FImpl->codes)
    text = ReplaceMatches(text, code.get(), "<span class=\"mention\">", "</span>");
  return text;
}

std::string BuildChatMessageHtml(const std::string& AText, const TQ3XChatMentionPatterns& AMentions) {
  std::string text = HtmlEncode(AText);
  // The link's text is its address: an encoded character stays encoded in
  // both.
  {
    std::string linked;
    const pcre2_code* code = LinkPattern();
    pcre2_match_data* md = code ? pcre2_match_data_create_from_pattern(code, nullptr) : nullptr;
    size_t at = 0, start = 0;
    while (md && start < text.size()) {
      if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, md, nullptr) <
          0)
        break;
      const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
      const std::string url = text.substr(ov[0], ov[1] - ov[0]);
      linked.append(text, at, ov[0] - at);
      linked += "<a href=\"" + url + "\">" + url + "</a>";
      at = ov[1];
      // Searching resumes behind the address just linked, so matches never overlap.
      start = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
    }
    if (md) pcre2_match_data_free(md);
    linked.append(text, std::min(at, text.size()));
    text = std::move(linked);
  }
  text = AMentions.Mark(text);
  text = "<html><body><div class=\"msg\">" + text + "</div></body></html>";
  ReplaceAll(text, "\r\n", "<br/>");
  ReplaceAll(text, "\n", "<br/>");
  return text;
}

std::string BuildChatMessageHtml(const std::string& AText, const std::vector<std::string>& AAttendees) {
  const TQ3XChatMentionPatterns mentions(AAttendees);
  return BuildChatMessageHtml(AText, mentions);
}

std::string ChatMessageCss(const std::string& ALinkColor, const std::string& ATextColor,
                           const std::string& AMentionColor) {
  return "a {  color: " + ALinkColor + ";  text-decoration: none;}.msg {  color: " + ATextColor +
         ";  font-family: Tahoma, Arial, Helvetica, sans-serif;  word-wrap: break-word;  white-space: "
         "pre-wrap;  "
         "padding: 3px;}.mention {  padding: 2px;  background: " +
         AMentionColor + ";  border-radius: 5px;  line-height: 1.5;}";
}

std::string ChatCssColor(uint32_t AColor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08X", AColor);
  std::string text = buf;
  // 0xFF3A4050 becomes "#3A4050", while 0x80FFFFFF keeps its alpha as "#80FFFFFF".
  if (text.starts_with("#FF")) text.replace(0, 3, "#");
  return text;
}

std::string ChatShownText(const std::string& AText, bool& ACut) {
  ACut = AText.size() > cChatShownTextMaxBytes;
  if (!ACut) return AText;
  // AText[end] is the first byte dropped. If a three-byte character starts at 65535, end steps
  // back from 65536 to 65535 and the whole character goes. The marker's 6 bytes come on top of the
  // bound.
  size_t end = cChatShownTextMaxBytes;
  while (end > 0 && (static_cast<unsigned char>(AText[end]) & 0xC0) == 0x80) --end;
  return AText.substr(0, end) + kCutMarker;
}

// Expects encoded HTML, where a "<" always opens a tag. Tags are copied untouched, so an href
// keeps its exact address, and they do not reset the run: it carries on across the edge of a link
// or mention.
std::string ChatBreakLongRuns(const std::string& AHtml, size_t ARun) {
  std::string out;
  out.reserve(AHtml.size() + AHtml.size() / 16);
  bool inTag = false;
  size_t run = 0;
  for (size_t i = 0; i < AHtml.size(); ++i) {
    const char c = AHtml[i];
    if (inTag) {
      out += c;
      inTag = c != '>';
      continue;
    }
    if (c == '<') {
      inTag = true;
      out += c;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      run = 0;
      out += c;
      continue;
    }
    // A continuation byte belongs to the character before it.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
      out += c;
      continue;
    }
    // Tested before the character is counted, so with a run of 64 the break goes in front of the
    // 65th character.
    if (run >= ARun) {
      out += "\xE2\x80\x8B";
      run = 0;
    }
    ++run;
    // A character reference is one character.
    if (c == '&') {
      const size_t end = AHtml.find(';', i);
      // "&amp;" is copied whole and counts once. An "&" with no ";" within 10 bytes is taken as a
      // plain character.
      if (end != std::string::npos && end - i <= 10) {
        out.append(AHtml, i, end - i + 1);
        i = end;
        continue;
      }
    }
    out += c;
  }
  return out;
}

bool IsChatLinkUrl(const std::string& AUrl) {
  const std::string lower = AsciiLowerCopy(AUrl.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

}  // namespace q3x
