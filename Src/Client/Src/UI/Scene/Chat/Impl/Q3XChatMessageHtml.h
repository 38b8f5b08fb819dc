// The HTML of a chat message as the chat rows show it: the text encoded
// (& < > " only), http and https addresses made links (no other scheme),
// mentions of attendees marked, line breaks as <br/>; the rows' style
// sheet and colours; and the bound of a shown text. Any thread; the mention
// patterns of one list are compiled once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace q3x {

inline constexpr size_t cChatShownTextMaxBytes = 64 * 1024;
inline constexpr size_t cChatJoinedTextMaxBytes = 16 * 1024;

// The mention patterns of one attendee list, compiled once: a mention is
// "@" and the exact nickname (letter case ignored) at the start of a line or
// after white space, followed by white space or the end of a line.
class TQ3XChatMentionPatterns {
 public:
  explicit TQ3XChatMentionPatterns(std::vector<std::string> ANicknames);
  ~TQ3XChatMentionPatterns();
  TQ3XChatMentionPatterns(const TQ3XChatMentionPatterns&) = delete;
  TQ3XChatMentionPatterns& operator=(const TQ3XChatMentionPatterns&) = delete;
  const std::vector<std::string>& Nicknames() const { return FNicknames; }
  // AText with every mention wrapped in <span class="mention">…</span>,
  // nickname after nickname in list order.
  std::string Mark(const std::string& AText) const;

 private:
  struct Impl;
  std::vector<std::string> FNicknames;
  std::unique_ptr<Impl> FImpl;
};

// The message's HTML: encoded (& < > " only), http(s) links, then mentions,
// wrapped in the message div, line breaks as <br/>.
std::string BuildChatMessageHtml(const std::string& AText, const TQ3XChatMentionPatterns& AMentions);
// The same with the patterns compiled for this one call.
std::string BuildChatMessageHtml(const std::string& AText, const std::vector<std::string>& AAttendees);
// The row's style sheet for these CSS colours.
std::string ChatMessageCss(const std::string& ALinkColor, const std::string& ATextColor,
                           const std::string& AMentionColor);
// "#AARRGGBB", with an opaque "#FF" written "#".
std::string ChatCssColor(uint32_t AColor);
// At most cChatShownTextMaxBytes of AText, cut at a character with a marker
// after it; ACut tells whether it was cut.
std::string ChatShownText(const std::string& AText, bool& ACut);
// A line-break opportunity (U+200B) in the shown text of AHtml after every
// ARun characters without a blank, outside tags: Pango lays a long
// unbroken run out in a time that grows much faster than its length.
inline constexpr size_t cChatUnbrokenRun = 64;
std::string ChatBreakLongRuns(const std::string& AHtml, size_t ARun = cChatUnbrokenRun);
// Whether a link of a message opens: an http or https address.
bool IsChatLinkUrl(const std::string& AUrl);

}  // namespace q3x
