/*
 * Checks the SOAP runtime in memory, without a server: records written to XML and read back, fault
 * details, refused documents, the proxy bypass list and the multipart writer. The records describe
 * themselves through a Fields tuple, which drives both WriteValue and ReadRecord, so one table
 * decides element names and order in both directions. Wire text is compared literally in many
 * places, so a change of escaping or element order shows up here. The locale test changes
 * process-wide state and puts it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

#include "WebServices/Q3XSoapAttachments.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x::soap_runtime_test {

using soap::TOpt;

// TOpt keeps apart a member that is absent, one that is nil and one that has a value. Fields pairs
// each element name with its member, and elements are written in that order.
struct TItem {
  TOpt<std::string> name;
  TOpt<int64_t> id;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("name", &TItem::name), soap::Field("id", &TItem::id));
};

struct TRecord {
  TOpt<std::string> subject;
  TOpt<bool> open;
  TOpt<int32_t> count;
  TOpt<TItem> owner;
  TOpt<std::vector<TItem>> items;
  TOpt<std::vector<std::string>> tags;
  // The name "item" makes items a wrapper with one item element per entry. tags has no such name,
  // so the tags element itself repeats for each string.
  static constexpr auto Fields = std::make_tuple(
      soap::Field("subject", &TRecord::subject, true), soap::Field("open", &TRecord::open),
      soap::Field("count", &TRecord::count), soap::Field("owner", &TRecord::owner, true),
      soap::Field("items", &TRecord::items, false, "item"), soap::Field("tags", &TRecord::tags));
};

std::string Write(const TRecord& R) {
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteValue(w, "arg0", R);
  return out;
}

TEST(SoapRecords, OnlySpecifiedMembersAreWrittenAndNilIsMarked) {
  TRecord r;
  r.subject.Set("a<b & \"c\"");
  r.owner.SetNil();
  r.items.Set({TItem{}, TItem{}});
  // 4294967297 is 2^32 + 1; cut to 32 bits it would come out as 1.
  r.items.Value->at(0).id.Set(4294967297);
  r.tags.Set({"x", "y"});
  // open and count were not set and leave no trace, while the second item, set but empty, still
  // gets its element.
  EXPECT_EQ(
      Write(r),
      "<arg0><subject>a&lt;b &amp; &quot;c&quot;</subject>"
      "<owner xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
      "<items><item><id>4294967297</id></item><item></item></items><tags>x</tags><tags>y</tags></arg0>");
}

// What XML 1.0 cannot carry goes out as U+FFFD: the server can read the
// envelope whatever an edit typed in.
TEST(SoapRecords, TextsOutsideXmlCharactersAreReplaced) {
  const std::string fffd = "\xEF\xBF\xBD";
  // The first row gives its length because the literal would otherwise end at the NUL. Broken
  // UTF-8 is replaced byte by byte: in the "bad" row \xC3 gives one mark, "(" stays, then \xFF and
  // the three bytes of an encoded surrogate give four. U+FFFE is valid UTF-8 but no XML character,
  // so its three bytes give one mark.
  const struct {
    std::string In;
    std::string Written;
  } cases[] = {
      {std::string("a\0b", 3), "a" + fffd + "b"},
      {"a\x01\x08\x0B\x0C\x0E\x1F"
       "b",
       "a" + fffd + fffd + fffd + fffd + fffd + fffd + "b"},
      {"tab\tline\ncr\r", "tab\tline\ncr&#13;"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"bad\xC3(\xFF\xED\xA0\x80", "bad" + fffd + "(" + fffd + fffd + fffd + fffd},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
  };
  for (const auto& c : cases) {
    TRecord r;
    r.subject.Set(c.In);
    const std::string xml = Write(r);
    EXPECT_EQ(xml, "<arg0><subject>" + c.Written + "</subject></arg0>") << c.In;
    std::string expected = c.Written;
    // A carriage return goes out as a character reference because an XML parser turns a raw one
    // into a line feed. The reference is 5 characters long and reads back as a real carriage
    // return.
    if (const size_t cr = expected.find("&#13;"); cr != std::string::npos) expected.replace(cr, 5, "\r");
    EXPECT_EQ(soap::ReadRecord<TRecord>(soap::ParseXml(xml)).subject.Get(), expected) << c.In;
  }
}

TEST(SoapRecords, ReadBackKeepsSpecifiedNilAndAbsent) {
  TRecord r;
  r.subject.Set("s");
  r.open.Set(true);
  r.owner.SetNil();
  r.items.Set({TItem{}});
  r.items.Value->at(0).name.Set("n");
  const TRecord back = soap::ReadRecord<TRecord>(soap::ParseXml(Write(r)));
  EXPECT_EQ(back.subject.Get(), "s");
  EXPECT_TRUE(back.open.Get());
  EXPECT_FALSE(back.count.Specified());
  // Get on an absent member returns the default value, so code that must tell 0 from absent has to
  // ask Specified.
  EXPECT_EQ(back.count.Get(), 0);
  EXPECT_TRUE(back.owner.Nil);
  ASSERT_EQ(back.items.Get().size(), 1u);
  EXPECT_EQ(back.items.Get()[0].name.Get(), "n");
  EXPECT_FALSE(back.tags.Specified());
}

TEST(SoapRecords, ArraysReadInBothShapes) {
  // Both a wrapper with item elements and the items element repeated directly must give the same
  // two records.
  const char* shapes[] = {
      "<r><items><item><id>1</id></item><item><id>2</id></item></items></r>",
      "<r><items><id>1</id></items><items><id>2</id></items></r>",
  };
  for (const char* xml : shapes) {
    const TRecord r = soap::ReadRecord<TRecord>(soap::ParseXml(xml));
    ASSERT_EQ(r.items.Get().size(), 2u) << xml;
    EXPECT_EQ(r.items.Get()[1].id.Get(), 2);
  }
  EXPECT_TRUE(soap::ReadRecord<TRecord>(soap::ParseXml("<r><items/></r>")).items.Get().empty());
}

// Items of this list are named "string" when wrapped, so the reader has to tell a wrapper from a
// single item by its content.
struct TEmails {
  TOpt<std::vector<std::string>> emails;
  static constexpr auto Fields = std::make_tuple(soap::Field("emails", &TEmails::emails, false, "string"));
};

// One item in the repeated shape is an element holding text, not an empty
// wrapper; an element with blank text still is one.
TEST(SoapRecords, OneTextItemInTheRepeatedShapeIsKept) {
  const struct {
    const char* Xml;
    std::vector<std::string> Expected;
  } cases[] = {
      {"<r><emails>a@example.org</emails></r>", {"a@example.org"}},
      {"<r><emails>a@example.org</emails><emails>b@example.org</emails></r>",
       {"a@example.org", "b@example.org"}},
      {"<r><emails><string>a@example.org</string></emails></r>", {"a@example.org"}},
      {"<r><emails> \n </emails></r>", {}},
      {"<r><emails/></r>", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(soap::ReadRecord<TEmails>(soap::ParseXml(c.Xml)).emails.Get(), c.Expected) << c.Xml;
}

TEST(SoapRecords, BadNumbersRaise) {
  // 12x has trailing characters, and 99999999999 is above the 32-bit limit of 2147483647. Neither
  // may turn into a shortened or wrapped number.
  EXPECT_THROW(soap::ReadRecord<TRecord>(soap::ParseXml("<r><count>12x</count></r>")), Exception);
  EXPECT_THROW(soap::ReadRecord<TRecord>(soap::ParseXml("<r><count>99999999999</count></r>")), Exception);
}

TEST(SoapRecords, DoublesUseAPointWhateverTheLocale) {
  // The name is copied because a later setlocale call may overwrite the returned buffer. German
  // uses a decimal comma, so locale-dependent formatting would write 1,5.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteScalar(w, "v", 1.5);
  double back = 0;
  soap::ReadScalar(soap::ParseXml("<v>0.25</v>"), back);
  // The locale is restored before the checks, so a failed one cannot leave it changed for later
  // tests.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(out, "<v>1.5</v>");
  EXPECT_EQ(back, 0.25);
}

TEST(SoapFaults, DetailIsTheFaultsOwnAndKeepsItsNamespaces) {
  // A "detail" in the Header comes first in the document; the Fault's detail
  // uses a prefix declared on the Envelope.
  const std::string answer =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:e=\"urn:errors\">"
      "<s:Header><detail>header</detail></s:Header><s:Body><s:Fault><faultcode>s:Server</faultcode>"
      "<faultstring>no</faultstring><detail><e:Reason>gone</e:Reason></detail></s:Fault></s:Body>"
      "</s:Envelope>";
  // The detail is cut out as a document of its own and parsed again. That works only if the
  // declaration of prefix e, made on the Envelope, is carried into it.
  const soap::TSoapNode detail = soap::ParseXml(soap::ParseDetailXml(answer));
  EXPECT_EQ(detail.Name, "detail");
  ASSERT_EQ(detail.Children.size(), 1u);
  EXPECT_EQ(detail.Children[0].Name, "Reason");
  EXPECT_EQ(detail.Children[0].Ns, "urn:errors");
  EXPECT_EQ(detail.Children[0].Text, "gone");
}

TEST(SoapParser, RefusesDtdsAndEntities) {
  // The first two documents use a DTD, internal and external; the third is merely not well formed.
  const char* hostile[] = {
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
      "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"http://127.0.0.1:1/x.dtd\"><r/>",
      "<r><unclosed></r>",
  };
  for (const char* xml : hostile) EXPECT_THROW(soap::ParseXml(xml), Exception) << xml;
}

TEST(SoapProxyBypass, MatchesHostsAndSuffixes) {
  // The rows fix the matching: *.example.org covers subdomains but not example.org itself, case is
  // ignored, spaces around entries are dropped, and both comma and semicolon separate. An empty
  // list bypasses nothing.
  struct {
    const char* Host;
    const char* List;
    bool Bypassed;
  } cases[] = {{"meet.example.org", "*.example.org", true},
               {"example.org", "*.example.org", false},
               {"LOCALHOST", "a; localhost ,b", true},
               {"127.0.0.1", "", false},
               {"x.org", "y.org;z.org", false}};
  for (const auto& k : cases)
    EXPECT_EQ(soap::HostBypassed(k.Host, k.List), k.Bypassed) << k.Host << " " << k.List;
}

}  // namespace q3x::soap_runtime_test

namespace q3x::soap_runtime_test {

TEST(SoapAttachments, BinaryBytesGoThroughUntouched) {
  // Every byte value, an invalid UTF-8 run and the password placeholder.
  std::string data;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  data += "\xC3\x28\xFF\xFE 2AE87BFB-72F2-35F0-CE29-23A38EC50A10";
  data += std::string(200000, '\x80');
  std::ostringstream out;
  soap::TQ3XMultipartRelatedWriter w(out);
  std::istringstream in(data);
  // The root part goes first, then the attachment, then Finish, which writes the closing boundary
  // looked for below.
  w.WriteRoot("<env/>");
  const std::string id = soap::NewAttachmentContentId();
  EXPECT_EQ(w.WriteAttachment(id, "application/zip; name=absAttachment.zip", in), data.size());
  w.Finish();
  const std::string body = out.str();
  // The blank line right after Content-ID ends the part's headers, so the data starts where this
  // text stops.
  const std::string head = "Content-ID: <" + id + ">\r\n\r\n";
  const size_t start = body.find(head);
  ASSERT_NE(start, std::string::npos);
  const size_t from = start + head.size();
  // The line break before the boundary belongs to the delimiter and not to the data, so it is part
  // of the search text.
  const size_t end = body.find("\r\n--" + w.Boundary() + "--\r\n", from);
  ASSERT_NE(end, std::string::npos);
  EXPECT_TRUE(body.substr(from, end - from) == data);
  // The closing line is the boundary plus 6 characters: two dashes before, two after and the line
  // break. Finding it at that offset shows that nothing follows it.
  EXPECT_EQ(body.rfind("--" + w.Boundary() + "--\r\n"), body.size() - w.Boundary().size() - 6);
  EXPECT_NE(w.ContentType().find("boundary=\"" + w.Boundary() + "\""), std::string::npos);
  EXPECT_NE(body.find("Content-ID: <rootpart>\r\n\r\n<env/>\r\n"), std::string::npos);
  EXPECT_NE(soap::NewAttachmentContentId(), id);
}

}  // namespace q3x::soap_runtime_test
