// What the chat rows write, without a window: the message HTML of texts
// from other participants (encoding, links of web addresses only,
// mentions), the row's style sheet and colours, the bound of a shown text,
// and the file rows' heights by type, state and receivers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatFileFmxItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageFmxItemFactoryImpl.h"

namespace q3x::chat_row_texts_test {

std::string Wrapped(const std::string& AInner) {
  return "<html><body><div class=\"msg\">" + AInner + "</div></body></html>";
}

TEST(ChatRowTexts, MessageHtmlEncodesLinksOnlyWebAddressesAndMarksMentions) {
  const std::vector<std::string> attendees = {"bob", "a.b", "c(d", "Zoe Li"};
  const struct {
    const char* text;
    std::string html;
  } cases[] = {
      // Encoding first; the link keeps its full stop and its encoded "&".
      {"a <b> http://x.y/?a&b. @bob",
       Wrapped("a &lt;b&gt; <a href=\"http://x.y/?a&amp;b.\">http://x.y/?a&amp;b.</a> "
               "<span class=\"mention\">@bob</span>")},
      {"say \"hi\" & 'bye'", Wrapped("say &quot;hi&quot; &amp; 'bye'")},
      // Other schemes stay text.
      {"file:///etc/passwd", Wrapped("file:///etc/passwd")},
      {"javascript:alert(1)", Wrapped("javascript:alert(1)")},
      {"smb://host/share ssh://h", Wrapped("smb://host/share ssh://h")},
      {"xhttp://a.b", Wrapped("xhttp://a.b")},
      {"HTTPS://A.B/c", Wrapped("<a href=\"HTTPS://A.B/c\">HTTPS://A.B/c</a>")},
      // A quote cannot leave the address: it is encoded inside it.
      {"http://e.f/\"onclick=x",
       Wrapped("<a href=\"http://e.f/&quot;onclick=x\">http://e.f/&quot;onclick=x</a>")},
      // Mentions: any letter case, at a line's start or after a blank, then a
      // blank or the end; the nickname is literal.
      {"@BOB hi @Bob! x@bob", Wrapped("<span class=\"mention\">@BOB</span> hi @Bob! x@bob")},
      {"@a.b @axb @c(d @cd",
       Wrapped("<span class=\"mention\">@a.b</span> @axb <span class=\"mention\">@c(d</span> @cd")},
      {"hey @Zoe Li", Wrapped("hey <span class=\"mention\">@Zoe Li</span>")},
      // A mention inside a link is no mention.
      {"http://x.y/ @bob http://x.y/@bob",
       Wrapped("<a href=\"http://x.y/\">http://x.y/</a> <span class=\"mention\">@bob</span> "
               "<a href=\"http://x.y/@bob\">http://x.y/@bob</a>")},
      // Line breaks, CRLF and LF; a mention at the start of a later line.
      {"one\r\ntwo\n@bob", Wrapped("one<br/>two<br/><span class=\"mention\">@bob</span>")},
  };
  const TQ3XChatMentionPatterns patterns(attendees);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BuildChatMessageHtml(c.text, patterns), c.html);
    EXPECT_EQ(BuildChatMessageHtml(c.text, attendees), c.html);
  }
  // Without attendees nothing is a mention.
  EXPECT_EQ(BuildChatMessageHtml("@bob", std::vector<std::string>{}), Wrapped("@bob"));
}

TEST(ChatRowTexts, StyleSheetAndColours) {
  EXPECT_EQ(
      ChatMessageCss("#ED7121", "#2F374B", "#FCE3CF"),
      "a {  color: #ED7121;  text-decoration: none;}.msg {  color: #2F374B;  font-family: Tahoma, Arial, "
      "Helvetica, sans-serif;  word-wrap: break-word;  white-space: pre-wrap;  padding: 3px;}.mention {  "
      "padding: 2px;  background: #FCE3CF;  border-radius: 5px;  line-height: 1.5;}");
  EXPECT_EQ(ChatCssColor(0xFFED7121), "#ED7121");
  EXPECT_EQ(ChatCssColor(0x80112233), "#80112233");
  EXPECT_EQ(ChatCssColor(0x00000000), "#00000000");
}

TEST(ChatRowTexts, ATextPastTheBoundIsCutAtACharacterWithAMarker) {
  bool cut = true;
  EXPECT_EQ(ChatShownText("short", cut), "short");
  EXPECT_FALSE(cut);
  // Three-byte characters across the bound: the cut never splits one.
  std::string long_text;
  while (long_text.size() <= cChatShownTextMaxBytes + 10) long_text += "\xE2\x82\xAC";
  const std::string shown = ChatShownText(long_text, cut);
  EXPECT_TRUE(cut);
  ASSERT_TRUE(shown.ends_with(" [\xE2\x80\xA6]"));
  const std::string kept = shown.substr(0, shown.size() - 6);
  EXPECT_LE(kept.size(), cChatShownTextMaxBytes);
  EXPECT_EQ(kept.size() % 3, 0u);
  EXPECT_EQ(kept, long_text.substr(0, kept.size()));
}

TEST(ChatRowTexts, LongUnbrokenRunsGetBreakOpportunitiesOutsideTags) {
  const std::string zw = "\xE2\x80\x8B";
  const std::string a64(64, 'a'), e(63, 'e');
  const struct {
    std::string html, shown;
  } cases[] = {
      {a64, a64},
      {a64 + "b", a64 + zw + "b"},
      {a64 + a64 + "c", a64 + zw + a64 + zw + "c"},
      {a64 + " " + a64, a64 + " " + a64},
      // A reference and a multi-byte character are one character each.
      {e + "&amp;x", e + "&amp;" + zw + "x"},
      {e + "\xC3\xA9x", e + "\xC3\xA9" + zw + "x"},
      // Tags (a link's address) are left whole.
      {"<a href=\"http://" + a64 + a64 + "\">x</a>", "<a href=\"http://" + a64 + a64 + "\">x</a>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChatBreakLongRuns(c.html), c.shown) << c.html;
}

TEST(ChatRowTexts, LinksThatOpen) {
  for (const char* url : {"http://x.y", "https://x.y/a", "HTTP://X"}) EXPECT_TRUE(IsChatLinkUrl(url)) << url;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "", "httpx://a"})
    EXPECT_FALSE(IsChatLinkUrl(url)) << url;
}

TEST(ChatRowTexts, FileRowHeights) {
  const struct {
    TQ3XFileTransferType type;
    TQ3XFileTransferState state;
    size_t receivers;
    float row, status;
  } cases[] = {
      {ftReceiver, ftCountdown, 0, 195, 45},  // the download button
      {ftReceiver, ftAccepted, 0, 195, 45},   // cancel
      {ftReceiver, ftTransferring, 0, 195, 45},
      {ftReceiver, ftComplete, 0, 160, 45},
      {ftReceiver, ftAlreadyExists, 0, 160, 45},
      {ftReceiver, ftError, 0, 160, 45},  // no "send again" on this side
      {ftSender, ftCountdown, 0, 190, 45},
      {ftSender, ftTransferring, 0, 190, 45},
      {ftSender, ftTransferring, 3, 272, 127},  // 24 x 3 + 10 + 45, then + 110 + 35
      {ftSender, ftAccepted, 1, 189, 79},
      {ftSender, ftError, 0, 190, 45},  // send again
      {ftSender, ftComplete, 2, 213, 103},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.type)) + "/" + std::to_string(int(c.state)) + "/" +
                 std::to_string(c.receivers));
    const TQ3XChatFileRowHeights h = ChatFileRowHeights(c.type, c.state, c.receivers);
    EXPECT_EQ(h.Row, c.row);
    EXPECT_EQ(h.Status, c.status);
  }
}

}  // namespace q3x::chat_row_texts_test
