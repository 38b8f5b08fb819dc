/*
 * Turns SOAP answers into TSoapNode trees and values into request text. An answer goes through
 * libxml2 into a document, which is checked for a Fault and then converted to plain nodes that no
 * longer depend on the library; the ReadScalar overloads take typed values out of those nodes. In
 * the other direction the WriteScalar overloads format a value and hand it to TQ3XSoapWriter,
 * which escapes it and appends it to the caller's string. Bad input is mostly reported by
 * exception. The proxy bypass match at the end stands apart from both paths.
 */
#include "WebServices/Q3XSoapRuntime.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "WebServices/Q3XSoapNamespaces.h"

namespace q3x::soap {

namespace soap_runtime_detail {

// No network, no entity substitution, no DTD loading.
constexpr int KParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

// Lets unique_ptr own the document, so that it is freed on the exception paths too.
struct TDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDoc = std::unique_ptr<xmlDoc, TDocFree>;

// The document returned has a root element, which the callers use without a check of their own.
// The encoding given here takes precedence over one declared in the text.
TDoc Parse(std::string_view AText) {
  TDoc doc(xmlReadMemory(AText.data(), static_cast<int>(AText.size()), nullptr, "UTF-8", KParseOptions));
  if (!doc || !xmlDocGetRootElement(doc.get())) throw Exception("Invalid XML document");
  // Entities can be declared only in a DTD, so an accepted document has none beyond those
  // predefined by XML.
  if (doc->intSubset || doc->extSubset) throw Exception("XML documents with a DTD are not accepted");
  return doc;
}

std::string Str(const xmlChar* A) { return A ? reinterpret_cast<const char*>(A) : std::string(); }

// The element as a node tree. Recursive: libxml2 refuses documents nested
// deeper than 256 elements (no XML_PARSE_HUGE). AConsume frees each child
// of the libxml2 tree once it is converted, so that the document and the
// nodes are not both held whole.
TSoapNode Convert(xmlNode* AElement, bool AConsume = false) {
  TSoapNode n;
  n.Name = Str(AElement->name);
  n.Ns = AElement->ns ? Str(AElement->ns->href) : std::string();
  // Namespace declarations are not in this list, as libxml2 keeps them apart, so they do not show
  // up in Attributes.
  for (xmlAttr* a = AElement->properties; a; a = a->next) {
    // The string is allocated by libxml2 and has to be given back with xmlFree once it is copied.
    xmlChar* v = xmlNodeListGetString(AElement->doc, a->children, 1);
    const std::string value = Str(v);
    xmlFree(v);
    if (a->ns && Str(a->ns->href) == soap_ns::KXsi && Str(a->name) == "nil")
      n.Nil = value == "true" || value == "1";
    n.Attributes.emplace_back(Str(a->name), value);
  }
  // Text pieces around child elements are joined: "a<b/>c" gives the Text "ac" and one child.
  // Comments and processing instructions are dropped.
  for (xmlNode *c = AElement->children, *next = nullptr; c; c = next) {
    // Taken before the body runs, since with AConsume the node c is gone at the end of it.
    next = c->next;
    if (c->type == XML_ELEMENT_NODE)
      n.Children.push_back(Convert(c, AConsume));
    else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
      n.Text += Str(c->content);
    if (AConsume) {
      // xmlFreeNode does not detach the node, so without the unlink the parent would keep pointers
      // to freed memory. Children go before their parent, whose namespace declarations their ns
      // pointers may use.
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
  }
  return n;
}

// An element of that local name, in namespace ANs (empty: in any).
bool IsElement(const xmlNode* ANode, std::string_view AName, std::string_view ANs) {
  return ANode->type == XML_ELEMENT_NODE && Str(ANode->name) == AName &&
         (ANs.empty() || (ANode->ns && Str(ANode->ns->href) == ANs));
}

// A null parent gives null, so lookups can be nested as in FaultOf without a check at each level.
xmlNode* ChildElement(xmlNode* AParent, std::string_view AName, std::string_view ANs) {
  for (xmlNode* c = AParent ? AParent->children : nullptr; c; c = c->next)
    if (IsElement(c, AName, ANs)) return c;
  return nullptr;
}

// Envelope / Body / Fault of a parsed answer, or null.
xmlNode* FaultOf(xmlDoc* ADoc) {
  xmlNode* root = xmlDocGetRootElement(ADoc);
  if (!IsElement(root, "Envelope", soap_ns::KEnvelope)) return nullptr;
  return ChildElement(ChildElement(root, "Body", soap_ns::KEnvelope), "Fault", soap_ns::KEnvelope);
}

// The Fault's own detail child as a document of its own: the copy carries
// the namespace declarations it uses from its ancestors.
std::string DetailXml(xmlNode* AFault) {
  xmlNode* detail = ChildElement(AFault, "detail", {});
  if (!detail) return {};
  TDoc out(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlNode* copy = xmlDocCopyNode(detail, out.get(), 1);
  if (!copy) throw Exception("Out of memory while copying a fault detail");
  // From here the new document owns the copy and frees it with itself.
  xmlDocSetRootElement(out.get(), copy);
  xmlReconciliateNs(out.get(), copy);
  xmlBuffer* buf = xmlBufferCreate();
  // Dumps the element alone, without an XML declaration, and unformatted, so no white space is
  // added to its content.
  xmlNodeDump(buf, out.get(), copy, 0, 0);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
  xmlBufferFree(buf);
  return r;
}

// A fault without a faultstring or faultcode still raises, with an empty text in its place.
[[noreturn]] void RaiseFault(const TSoapNode& AFault, std::string ADetailXml) {
  const TSoapNode* s = AFault.Child("faultstring");
  const TSoapNode* c = AFault.Child("faultcode");
  throw ERemotableException(s ? s->Text : std::string(), c ? c->Text : std::string(), std::move(ADetailXml));
}

}  // namespace soap_runtime_detail

// The pointer leads into Children, so it holds only while the node lives and that vector is not
// changed.
const TSoapNode* TSoapNode::Child(std::string_view ALocalName) const {
  for (const TSoapNode& c : Children)
    if (c.Name == ALocalName) return &c;
  return nullptr;
}

std::vector<const TSoapNode*> TSoapNode::ChildrenNamed(std::string_view ALocalName) const {
  std::vector<const TSoapNode*> r;
  for (const TSoapNode& c : Children)
    if (c.Name == ALocalName) r.push_back(&c);
  return r;
}

// A missing attribute and an empty one give the same result. Names are local ones, so of two that
// differ only in prefix the first is returned.
std::string TSoapNode::Attribute(std::string_view ALocalName) const {
  for (const auto& [n, v] : Attributes)
    if (n == ALocalName) return v;
  return {};
}

TSoapNode ReadSoapAnswer(std::string& AAnswer) {
  using namespace soap_runtime_detail;
  // When this throws, AAnswer has not been touched yet.
  TDoc doc = Parse(AAnswer);
  // From here on the answer is held in one form at a time: the text goes
  // once it is parsed, the libxml2 tree while the nodes are built.
  std::string().swap(AAnswer);
  // The detail has to be serialized before Convert runs, as that frees the tree fault points into.
  xmlNode* fault = FaultOf(doc.get());
  std::string detail = fault ? DetailXml(fault) : std::string();
  TSoapNode root = Convert(xmlDocGetRootElement(doc.get()), true);
  doc.reset();
  TSoapNode* body = nullptr;
  if (root.Name == "Envelope" && root.Ns == soap_ns::KEnvelope)
    for (TSoapNode& c : root.Children)
      if (c.Name == "Body") {
        body = &c;
        break;
      }
  if (!body) throw Exception("The answer is not a SOAP envelope");
  // Checked before the first child is returned, so that a Fault is never handed out as an answer.
  for (const TSoapNode& c : body->Children)
    if (c.Name == "Fault" && c.Ns == soap_ns::KEnvelope) RaiseFault(c, std::move(detail));
  if (body->Children.empty()) return {};
  return std::move(body->Children.front());
}

TSoapNode ParseXml(std::string_view AText) {
  soap_runtime_detail::TDoc doc = soap_runtime_detail::Parse(AText);
  return soap_runtime_detail::Convert(xmlDocGetRootElement(doc.get()));
}

// An envelope without a Fault gives a null that DetailXml turns into an empty string; text that
// does not parse still raises.
std::string ParseDetailXml(std::string_view ADocument) {
  soap_runtime_detail::TDoc doc = soap_runtime_detail::Parse(ADocument);
  return soap_runtime_detail::DetailXml(soap_runtime_detail::FaultOf(doc.get()));
}

// Characters XML 1.0 cannot carry (C0 controls other than tab, LF and CR,
// U+FFFE, U+FFFF) and bytes that are not UTF-8 become U+FFFD, so that the
// envelope stays well-formed whatever the text holds.
std::string XmlEscape(std::string_view AText) {
  constexpr std::string_view KReplacement = "\xEF\xBF\xBD";
  std::string r;
  r.reserve(AText.size());
  size_t pos = 0;
  while (pos < AText.size()) {
    const char ch = AText[pos];
    if (static_cast<unsigned char>(ch) >= 0x80) {
      const size_t start = pos;
      char32_t cp = 0;
      // Utf8DecodeChecked moves pos past what it read, and the loop relies on that for bad bytes
      // too. A good sequence is copied unchanged from start to pos.
      if (!Utf8DecodeChecked(AText, pos, cp) || cp == 0xFFFE || cp == 0xFFFF)
        r += KReplacement;
      else
        r.append(AText.substr(start, pos - start));
      continue;
    }
    ++pos;
    switch (ch) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      // Lets the result stand in a double-quoted attribute value too, as in WriteQualifiedRecord.
      // The apostrophe is not escaped, so single quotes will not do.
      case '"':
        r += "&quot;";
        break;
      // A parser turns a literal CR into LF, so only the character reference brings it back: CR LF
      // is written as "&#13;" and LF.
      case '\r':
        r += "&#13;";
        break;
      case '\t':
      case '\n':
        r += ch;
        break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20)
          r += KReplacement;
        else
          r += ch;
    }
  }
  return r;
}

void TQ3XSoapWriter::Raw(std::string_view AText) {
  // Growth is done by hand because std::string would free its old buffer without wiping it. With
  // capacity 100 and size 90, adding 20 bytes reserves max(200, 110) = 200.
  if (FOut.size() + AText.size() > FOut.capacity()) {
    std::string bigger;
    bigger.reserve(std::max(FOut.capacity() * 2, FOut.size() + AText.size()));
    bigger = FOut;
    NukeString(FOut);
    FOut.swap(bigger);
  }
  FOut += AText;
}

// The name goes out unescaped, and nothing records open elements: the caller must pair each Open
// with a Close of the same name.
void TQ3XSoapWriter::Open(std::string_view AName, std::string_view AAttributes) {
  Raw('<');
  Raw(AName);
  if (!AAttributes.empty()) {
    Raw(' ');
    Raw(AAttributes);
  }
  Raw('>');
}

void TQ3XSoapWriter::Close(std::string_view AName) {
  Raw("</");
  Raw(AName);
  Raw('>');
}

void TQ3XSoapWriter::Text(std::string_view AText) {
  std::string escaped = XmlEscape(AText);
  Raw(escaped);
  // The escaped copy may hold a password, so it is wiped as soon as it is in the output.
  NukeString(escaped);
}

void TQ3XSoapWriter::Element(std::string_view AName, std::string_view AText) {
  Open(AName);
  Text(AText);
  Close(AName);
}

// Declares the xsi prefix on the element itself, so it is valid wherever it is written.
void TQ3XSoapWriter::NilElement(std::string_view AName) {
  Raw('<');
  Raw(AName);
  Raw(" xsi:nil=\"true\" xmlns:xsi=\"");
  Raw(soap_ns::KXsi);
  Raw("\"/>");
}

void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, const std::string& V) { W.Element(AName, V); }
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, int32_t V) {
  W.Element(AName, std::to_string(V));
}
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, int64_t V) {
  W.Element(AName, std::to_string(V));
}
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, bool V) {
  W.Element(AName, V ? "true" : "false");
}
// Shortest text that reads back to V, with '.' whatever the C locale.
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, double V) {
  // Large enough for any double: the shortest form takes at most 24 characters. It may be in
  // exponent form, as 100000 gives "1e+05", which ReadScalar accepts.
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, V);
  W.Element(AName, std::string_view(buf, ec == std::errc() ? end - buf : 0));
}

void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, const TQ3XSecureString& V) {
  W.Element(AName, V.IsEmpty() ? std::string_view{} : std::string_view(static_cast<const char*>(V)));
}

void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, TDateTime V) {
  W.Element(AName, DateTimeToISO8601(LocalToUTC(V)));
}

void RaiseUnknownEnumText(std::string_view AElement, std::string_view AText) {
  throw Exception("'" + std::string(AText) + "' is not a valid enumeration value for " +
                  std::string(AElement));
}

namespace soap_runtime_detail {
template <class T>
void ReadInteger(const TSoapNode& N, T& V) {
  const std::string t(TrimBlanks(N.Text));
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), V);
  // The whole trimmed text must be the number: " 42 " reads as 42, while "42x", "+5" and an empty
  // text raise, as does 3000000000 for an int32_t.
  if (ec != std::errc() || p != t.data() + t.size())
    throw Exception("'" + t + "' is not a valid integer value for " + N.Name);
}
}  // namespace soap_runtime_detail

void ReadScalar(const TSoapNode& N, std::string& V) { V = N.Text; }
// xsd:dateTime: yyyy-mm-ddThh:mm:ss[.fff...][Z|(+|-)hh:mm]; without a zone
// the time is taken as local.
void ReadScalar(const TSoapNode& N, TDateTime& V) {
  std::optional<int> offset;
  const std::optional<TDateTime> value = ISO8601ToDateTime(N.Text, offset);
  if (!value)
    throw Exception("'" + std::string(TrimBlanks(N.Text)) + "' is not a valid date and time for " + N.Name);
  // With an offset in the text the value is UTC and is converted; without one it is already local.
  V = offset ? UTCToLocal(*value) : *value;
}

void ReadScalar(const TSoapNode& N, TQ3XSecureString& V) { V = TQ3XSecureString(std::string_view(N.Text)); }
void ReadScalar(const TSoapNode& N, int32_t& V) { soap_runtime_detail::ReadInteger(N, V); }
void ReadScalar(const TSoapNode& N, int64_t& V) { soap_runtime_detail::ReadInteger(N, V); }
// Any other text, an empty one included, reads as false and raises nothing, unlike the numbers.
void ReadScalar(const TSoapNode& N, bool& V) {
  const std::string_view t = TrimBlanks(N.Text);
  V = t == "true" || t == "1";
}
void ReadScalar(const TSoapNode& N, double& V) {
  const std::string t(TrimBlanks(N.Text));
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), V, std::chars_format::general);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size())
    throw Exception("'" + t + "' is not a valid floating point value for " + N.Name);
}

bool HostBypassed(std::string_view AHost, std::string_view AByPass) {
  size_t start = 0;
  // Ends because the last entry sets start to size + 1. Empty entries, as in "a;;b", are skipped.
  while (start <= AByPass.size()) {
    size_t end = AByPass.find_first_of(";,", start);
    if (end == std::string_view::npos) end = AByPass.size();
    const std::string_view entry = TrimBlanks(AByPass.substr(start, end - start));
    if (!entry.empty()) {
      // Only a leading star is a wildcard: "*.lan" matches "mail.lan" but not "lan", and "*" alone
      // matches every host. Elsewhere a star is compared literally.
      if (entry.front() == '*') {
        const std::string_view suffix = entry.substr(1);
        // The length test comes first, since for a shorter host the unsigned subtraction would
        // wrap and substr would throw.
        if (AHost.size() >= suffix.size() &&
            SameTextAscii(AHost.substr(AHost.size() - suffix.size()), suffix))
          return true;
      } else if (SameTextAscii(entry, AHost)) {
        return true;
      }
    }
    start = end + 1;
  }
  return false;
}

}  // namespace q3x::soap
