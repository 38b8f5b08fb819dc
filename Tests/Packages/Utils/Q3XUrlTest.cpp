/*
 * Checks how meeting links are parsed and how their secrets are masked, how server addresses are
 * split and built, and how the URI class takes text apart, rebuilds it, encodes and decodes it.
 * Most checks walk a table of inputs and expected results, and name the input in the failure
 * message so that a failing row can be found. Link parsing runs under a log capture, because what
 * it logs is checked along with what it returns. The tests share no state, so each can run alone.
 */
#include <gtest/gtest.h>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUriUtils.h"
#include "Packages/Utils/Q3XUrl.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "Packages/Utils/Q3XWebConstants.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::url_test {

TEST(UrlTest, MeetingLinks) {
  // Found is the expected return value and does not say whether fields were filled: the last row
  // returns false for want of a host, yet still delivers Login "bob".
  struct TCase {
    const char* Link;
    bool Found;
    const char* ServerUrl;
    const char* Login;
    const char* Password;
    const char* PinCode;
    const char* Umi;
    const char* Sumi;
    const char* Action;
    const char* NickName;
    TQ3XLanguages Language;
  } cases[] = {
      {"q3x://meet.example:8443/dir/join.html?l=bob&p=s%3Dcret&pinCode=1234&umi=U1&sumi=S1&a=join&nickname=Bo"
       "&language=fr",
       true, "https://meet.example:8443/dir/", "bob", "s=cret", "1234", "U1", "S1", "join", "Bo", wlFr},
      {"q3x://meet.example", true, "https://meet.example/", "", "", "", "", "", "", "", wlSystem},
      // Keys in any letter case; the first of a repeated key wins.
      {"Q3X://h/?L=first&l=second&PINCODE=9", true, "https://h/", "first", "", "9", "", "", "", "", wlSystem},
      // An encoded space ends a value; the words after it are items of their own.
      {"q3x://h/?nickname=Ann%20Lee&a=x", true, "https://h/", "", "", "", "", "", "x", "Ann", wlSystem},
      // An item in quotes keeps its blanks; "+" stays; a "?" of the query goes.
      {"q3x://h/?%22nickname=A+B%20C%22&l=a?b", true, "https://h/", "ab", "", "", "", "", "", "A+B C",
       wlSystem},
      {"q3x://h/?\"nickname=A \"\"B\"\"\"", true, "https://h/", "", "", "", "", "", "", "A \"B\"", wlSystem},
      // Quotes inside an item are plain characters.
      {"q3x://h/?nickname=\"A B\"", true, "https://h/", "", "", "", "", "", "", "\"A", wlSystem},
      // Non-ASCII text in UTF-8 escapes.
      {"q3x://h/?nickname=Ren%C3%A9", true, "https://h/", "", "", "", "", "", "", "René", wlSystem},
      {"https://h/?l=bob", false, "", "", "", "", "", "", "", "", wlSystem},
      // The program's scheme without a host: the values, but no server.
      {"q3x:///?l=bob&language=xx", false, "", "bob", "", "", "", "", "", "", wlSystem},
  };
  // The capture has to exist before the first parse, since the check after the loop reads the
  // lines of all rows together.
  test::TLogCapture log;
  for (const TCase& c : cases) {
    TQ3XMeetingUrl out;
    // A leftover value shows that the parser resets its output. Rows without a login expect "",
    // including the https link that is turned down, so "stale" must be gone even when the result
    // is false.
    out.Login = "stale";
    EXPECT_EQ(ParseMeetingUrl(c.Link, out), c.Found) << c.Link;
    EXPECT_EQ(out.ServerUrl, c.ServerUrl) << c.Link;
    EXPECT_EQ(out.Login, c.Login) << c.Link;
    EXPECT_EQ(static_cast<std::string>(out.Password), c.Password) << c.Link;
    EXPECT_EQ(out.PinCode, c.PinCode) << c.Link;
    EXPECT_EQ(out.UniqueMeetingId, c.Umi) << c.Link;
    EXPECT_EQ(out.ShortMeetingId, c.Sumi) << c.Link;
    EXPECT_EQ(out.Action, c.Action) << c.Link;
    EXPECT_EQ(out.NickName, c.NickName) << c.Link;
    EXPECT_EQ(out.Language, c.Language) << c.Link;
  }
  // Nothing logged carries a link's password.
  for (const std::string& line : log->Texts()) EXPECT_EQ(line.find("cret"), std::string::npos) << line;
}

TEST(UrlTest, MaskedLinksHideTheWholeSecretAndKeepTheRest) {
  struct TCase {
    std::string Link;
    std::string Masked;
  } cases[] = {
      // A blank or an "&" written in the secret is part of the secret.
      {"q3x://h/?p=se%20cret&l=bob", "q3x://h/?p=*****&l=bob"},
      {"q3x://h/?p=ab%26cd&l=bob", "q3x://h/?p=*****&l=bob"},
      {"q3x://h/?pinCode=12%2034&PINCODE=5%266", "q3x://h/?pinCode=*****&PINCODE=*****"},
      // Every other byte stays as it was written: escapes, "+", empty items.
      {"q3x://h:8443/a%20b/?l=b%40x&nickname=A+B%21&&umi=U%26V&P=x#frag%20y",
       "q3x://h:8443/a%20b/?l=b%40x&nickname=A+B%21&&umi=U%26V&P=*****#frag%20y"},
      // A key written with escapes is still the key.
      {"q3x://h/?%70=secret", "q3x://h/?%70=*****"},
      // An item that reads as a password once decoded goes whole.
      {"q3x://h/?x=1%26p=secret&a=join", "q3x://h/?*****&a=join"},
      // A quoted item keeps its quotes; an "&" inside belongs to it.
      {"q3x://h/?\"p=a&b\"&l=bob", "q3x://h/?\"p=*****\"&l=bob"},
      {"q3x://h/?l=bob", "q3x://h/?l=bob"},
      {"q3x://h/meet", "q3x://h/meet"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskMeetingLinkSecrets(c.Link), c.Masked) << c.Link;
}

TEST(UrlTest, ServerUrls) {
  struct TSplit {
    const char* Url;
    const char* Host;
    int32_t Port;
  } splits[] = {
      {"https://srv.example:8443/", "srv.example", 8443},
      {"https://srv.example:8443/meet", "srv.example", 0},
      {"https://srv.example/", "https://srv.example/", 0},
      {"srv.example:443", "srv.example", 443},
  };
  for (const TSplit& s : splits) {
    std::string host;
    // Starting at -1 shows that the expected 0 was written by the call and is not just an
    // untouched variable.
    int32_t port = -1;
    SplitServerAddress(s.Url, host, port);
    EXPECT_EQ(host, s.Host) << s.Url;
    EXPECT_EQ(port, s.Port) << s.Url;
  }
  // What counts is a non-empty scheme before "://"; a host with a port alone is not enough.
  EXPECT_TRUE(IsServerUrl("https://srv.example"));
  EXPECT_TRUE(IsServerUrl("x://h:1"));
  EXPECT_FALSE(IsServerUrl("srv.example:443"));
  EXPECT_FALSE(IsServerUrl("://srv.example"));

  EXPECT_EQ(MakeServerUrl("h", 80), "http://h");
  EXPECT_EQ(MakeServerUrl("h", 443), "https://h");
  EXPECT_EQ(MakeServerUrl("h", 10443), "https://h:10443");
  EXPECT_EQ(MakeServerUrl("h", 8080), "http://h:8080");
  // 0 and 65536 lie just outside the valid range of 1 to 65535. A host of blanks is refused in the
  // same way.
  for (int32_t port : {0, 65536}) EXPECT_THROW(MakeServerUrl("h", port), EAbort) << port;
  EXPECT_THROW(MakeServerUrl("  ", 80), EAbort);
}

TEST(UrlTest, ParseAndRebuild) {
  // Backslashes in the path are turned into slashes. The path keeps its closing slash, and the
  // text after it is the document.
  TIdURI uri("https://user:pw@host.example:8443/a\\b/doc.html?x=1#top");
  EXPECT_EQ(uri.Protocol(), "https");
  EXPECT_EQ(uri.Username(), "user");
  EXPECT_EQ(uri.Password(), "pw");
  EXPECT_EQ(uri.Host(), "host.example");
  EXPECT_EQ(uri.Port(), "8443");
  EXPECT_EQ(uri.Path(), "/a/b/");
  EXPECT_EQ(uri.Document(), "doc.html");
  EXPECT_EQ(uri.Params(), "x=1");
  EXPECT_EQ(uri.Bookmark(), "top");
  // The full form carries the user, password and bookmark; the short form drops all three but
  // keeps the port and the parameters.
  EXPECT_EQ(uri.GetFullURI(), "https://user:pw@host.example:8443/a/b/doc.html?x=1#top");
  EXPECT_EQ(uri.GetURI(), "https://host.example:8443/a/b/doc.html?x=1");

  // A default port is dropped only on an exact text match: "https" with "443" loses it, while
  // "0443" or an upper-case "HTTP" keeps what was written. A missing path becomes "/", and a
  // password without a user name is left out.
  struct TCase {
    const char* Uri;
    const char* Full;
  } cases[] = {
      {"https://h:443/", "https://h/"},   {"https://h:0443/", "https://h:0443/"},
      {"HTTP://h:443/", "HTTP://h:443/"}, {"http://h:80", "http://h/"},
      {"ftp://h:21/f", "ftp://h/f"},      {"http://[::1]:8080/x", "http://[::1]:8080/x"},
      {"http://:pw@h/", "http://h/"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TIdURI(c.Uri).GetFullURI(), c.Full) << c.Uri;
  // The brackets are not part of the host; rebuilding puts them back, as the "[::1]:8080" row
  // shows.
  EXPECT_EQ(TIdURI("http://[fe80::1]/").Host(), "fe80::1");
  EXPECT_EQ(TIdURI("http://[fe80::1]/").IPVersion(), Id_IPv6);

  // Text without a scheme still parses, with no slash put in front of the path. Only rebuilding it
  // raises, because a protocol is needed there.
  TIdURI relative("dir/sub/page?q#b");
  EXPECT_EQ(relative.Path(), "dir/sub/");
  EXPECT_EQ(relative.Document(), "page");
  EXPECT_EQ(relative.Params(), "q");
  EXPECT_EQ(relative.Bookmark(), "b");
  try {
    relative.GetFullURI();
    FAIL();
  } catch (const EIdURIException& e) {
    EXPECT_STREQ(e.what(), "RSURINoProto");
  }
  EXPECT_THROW(TIdURI("http:///x").GetURI(), EIdURIException);
}

TEST(UrlTest, DecodingAndEncoding) {
  // A "+" is not a blank here. Broken escapes do not raise: "%zzx" leaves "x", "%4" is read as the
  // single digit 4, and "%C3", half of a UTF-8 sequence, becomes U+FFFD. Two "%u" escapes that
  // form a surrogate pair join into one character.
  struct TCase {
    const char* Src;
    const char* Decoded;
  } decodes[] = {
      {"a%20b", "a b"}, {"a+b", "a+b"}, {"%zzx", "x"},  {"%u00E9t%C3%A9", "été"}, {"%uD83D%uDE00", "😀"},
      {"café", "café"}, {"50%", "50"},  {"%4", "\x04"}, {"%C3", "\xEF\xBF\xBD"},  {"%u12", ""},
  };
  for (const TCase& c : decodes) EXPECT_EQ(TIdURI::URLDecode(c.Src), c.Decoded) << c.Src;

  // "&" and "=" survive because they separate parameters, while "é" is escaped as its two UTF-8
  // bytes.
  EXPECT_EQ(TIdURI::ParamsEncode("a b&c=\"é\"*"), "a%20b&c=%22%C3%A9%22%2A");
  EXPECT_EQ(TIdURI::PathEncode(""), "/");
  // An escape already present, such as "%41", is not escaped again, and a missing leading slash is
  // added.
  EXPECT_EQ(TIdURI::PathEncode("a b/c%41+"), "/a%20b/c%41%2B");
  EXPECT_EQ(TIdURI::PathEncode("/dir/"), "/dir/");
  EXPECT_EQ(TIdURI::URLEncode("http://h/a b/d c.txt?x=\"1\""), "http://h/a%20b/d%20c.txt?x=%221%22");

  EXPECT_FALSE(IsWebAddress("www.example .com"));
  EXPECT_FALSE(IsWebAddress("example"));
  EXPECT_TRUE(IsWebAddress("a\tb.c"));
  EXPECT_EQ(ToWebUrl("Www.example.com/a#b"), "http://www.example.com/a%23b");
  // Only the first letter is lowered, hence "hTTPS". A scheme is added where none is present, and
  // "#" and "%" are escaped.
  EXPECT_EQ(ToWebUrl("HTTPS://Example.com/100%"), "hTTPS://Example.com/100%25");
  EXPECT_EQ(ToWebUrl("no dot"), "");

  std::string text = "a:b:c";
  // Fetch returns the text before the delimiter and removes both from its argument.
  EXPECT_EQ(Fetch(text, ":"), "a");
  EXPECT_EQ(text, "b:c");
  // Positions count from 1 and letter case is ignored, so "B" is last found at 5. A start of 4
  // rules that match out and leaves 2; 0 means not found.
  EXPECT_EQ(RPos("B", "abcabc"), 5);
  EXPECT_EQ(RPos("b", "abcabc", 4), 2);
  EXPECT_EQ(RPos("x", "abc"), 0);
  std::vector<uint8_t> bytes;
  // The range runs past a two-byte source, so the call raises. The comparison below also shows
  // that it had appended nothing.
  EXPECT_THROW(AppendBytes(bytes, {1, 2}, 1, 2), EAbort);
  AppendBytes(bytes, {1, 2, 3}, 1, 2);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 3}));
}

}  // namespace q3x::url_test
