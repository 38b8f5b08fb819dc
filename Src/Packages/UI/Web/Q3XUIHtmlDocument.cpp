/*
 * Keeps an HTML page as a libxml2 tree whose nodes are addressed by number, and turns changes to
 * it into JSON patches for an engine that holds a filtered copy. Parsing builds and numbers the
 * tree; readers look a number up and walk the tree, while writers change the tree first and then
 * queue a patch. One set of filter rules decides both what the full copy holds and what a single
 * patch may carry, so the two agree. The number maps must follow the tree: nodes are numbered once
 * they are linked and forgotten before they are freed. Queued patches wait until they are taken as
 * one JSON array.
 */
#include "Packages/UI/Web/Q3XUIHtmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XHtmlEscape.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x::ui {

namespace {

// HTML_PARSE_NOIMPLIED stops libxml2 from adding html and body by itself. Parse and parseFragment
// mask it off for text handed to them, because they rely on those elements; the built-in empty
// page spells them out and is parsed with it. HTML_PARSE_NONET keeps the parser off the network.
constexpr int HtmlDocParseOptions =
    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED;

// libxml2 strings are unsigned char, hence the cast. The pointer belongs to the node and is valid
// only as long as the node lives.
const char* HtmlDocName(const xmlNode* ANode) { return reinterpret_cast<const char*>(ANode->name); }

// For these elements serialize() stops after the opening tag: neither children nor a closing tag
// are written, so br comes out as "<br>" and not "<br></br>".
bool HtmlDocIsVoid(std::string_view ATag) {
  static const std::set<std::string_view> kVoid = {"area",  "base",   "br",    "col",  "embed",
                                                   "hr",    "img",    "input", "link", "meta",
                                                   "param", "source", "track", "wbr"};
  return kVoid.count(ATag) > 0;
}

// HTML does not decode entities inside script and style, so serialize() writes their text as it
// stands; escaping "a < b" there would change the script for the next reader. A null parent is
// accepted and counts as ordinary text.
bool HtmlDocIsRawText(const xmlNode* ANode) {
  if (!ANode || ANode->type != XML_ELEMENT_NODE) return false;
  std::string_view n = HtmlDocName(ANode);
  return n == "script" || n == "style";
}

// xmlNodeGetContent allocates a new string that the caller must free, so it is copied first and
// then released; null becomes "". For an element the result joins the text of everything below it.
// Attributes can be passed too, cast to xmlNode, because libxml2's node structs begin with the
// same fields.
std::string HtmlDocContent(const xmlNode* ANode) {
  xmlChar* c = xmlNodeGetContent(ANode);
  std::string r = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return r;
}

// -- the engine copy's allow-list
//
// The engine never parses HTML of ours: it gets node trees and builds the
// nodes itself, so what it shows is exactly the tree written here. Content
// (what setInnerHtml and setOuterHtml bring: other people's messages) gets
// the narrow lists; the loaded page also its head, its style sheets, ids and
// form controls. Elements that are not listed are left out with their
// content when they hold script, style, other documents or raw text, and
// are replaced by their content otherwise (inside svg: left out).

enum class HtmlDocKind { Drop, Unwrap, Keep, TextOnly };

using HtmlDocNames = std::set<std::string_view>;

// The HTML elements of content, each with the attributes of its own.
const std::unordered_map<std::string_view, HtmlDocNames>& HtmlDocContentElements() {
  // Built on the first call and not deleted, so references to it stay valid even while other
  // statics are destroyed at exit. Keys must be lower case, as callers look up lowered names. An
  // element added here is let through in content and in the loaded page alike.
  static const auto* kElements = new std::unordered_map<std::string_view, HtmlDocNames>{
      {"a", {"href"}},
      {"abbr", {}},
      {"article", {}},
      {"aside", {}},
      {"b", {}},
      {"bdi", {}},
      {"bdo", {}},
      {"big", {}},
      {"blockquote", {}},
      {"br", {}},
      {"caption", {}},
      {"center", {}},
      {"cite", {}},
      {"code", {}},
      {"col", {"span"}},
      {"colgroup", {"span"}},
      {"dd", {}},
      {"del", {}},
      {"details", {"open"}},
      {"dfn", {}},
      {"div", {}},
      {"dl", {}},
      {"dt", {}},
      {"em", {}},
      {"figcaption", {}},
      {"figure", {}},
      {"font", {"color", "face", "size"}},
      {"footer", {}},
      {"h1", {}},
      {"h2", {}},
      {"h3", {}},
      {"h4", {}},
      {"h5", {}},
      {"h6", {}},
      {"header", {}},
      {"hr", {}},
      {"i", {}},
      {"img", {"alt", "height", "src", "width"}},
      {"ins", {}},
      {"kbd", {}},
      {"li", {"value"}},
      {"main", {}},
      {"mark", {}},
      {"nav", {}},
      {"ol", {"reversed", "start", "type"}},
      {"p", {}},
      {"pre", {}},
      {"q", {}},
      {"rp", {}},
      {"rt", {}},
      {"ruby", {}},
      {"s", {}},
      {"samp", {}},
      {"section", {}},
      {"small", {}},
      {"span", {}},
      {"strike", {}},
      {"strong", {}},
      {"sub", {}},
      {"summary", {}},
      {"sup", {}},
      {"table", {}},
      {"tbody", {}},
      {"td", {"colspan", "rowspan"}},
      {"tfoot", {}},
      {"th", {"colspan", "rowspan"}},
      {"thead", {}},
      {"time", {"datetime"}},
      {"tr", {}},
      {"tt", {}},
      {"u", {}},
      {"ul", {}},
      {"var", {}},
      {"wbr", {}},
  };
  return *kElements;
}

// What only the loaded page may hold besides.
const std::unordered_map<std::string_view, HtmlDocNames>& HtmlDocPageElements() {
  // Asked only when the element is not content. In content most of these are dropped with all they
  // hold, since HtmlDocDropsWhole lists them too; body, html and label are not listed there and
  // are replaced by their children.
  static const auto* kElements = new std::unordered_map<std::string_view, HtmlDocNames>{
      {"body", {}},
      {"button", {"disabled", "name", "type", "value"}},
      {"head", {}},
      {"html", {}},
      {"input",
       {"checked", "disabled", "maxlength", "name", "placeholder", "readonly", "size", "type", "value"}},
      {"label", {"for"}},
      {"link", {"href", "media", "rel", "type"}},
      {"optgroup", {"disabled", "label"}},
      {"option", {"disabled", "selected", "value"}},
      {"select", {"disabled", "multiple", "name", "size"}},
      {"style", {"media"}},
      {"textarea", {"cols", "disabled", "maxlength", "name", "placeholder", "readonly", "rows"}},
      {"title", {}},
  };
  return *kElements;
}

// The elements of svg drawings, with the attributes of their own.
const std::unordered_map<std::string_view, HtmlDocNames>& HtmlDocSvgElements() {
  // Names are lower case here, "viewbox" for instance, because lookups use lowered names. A new
  // name that svg spells with capitals needs an entry in HtmlDocSvgCase as well, or the engine
  // gets the lower-case form.
  static const auto* kElements = new std::unordered_map<std::string_view, HtmlDocNames>{
      {"svg", {"height", "preserveaspectratio", "viewbox", "width", "x", "y"}},
      {"g", {}},
      {"path", {"d"}},
      {"circle", {"cx", "cy", "r"}},
      {"ellipse", {"cx", "cy", "rx", "ry"}},
      {"line", {"x1", "x2", "y1", "y2"}},
      {"polygon", {"points"}},
      {"polyline", {"points"}},
      {"rect", {"height", "rx", "ry", "width", "x", "y"}},
      {"text", {"dx", "dy", "x", "y"}},
      {"tspan", {"dx", "dy", "x", "y"}},
  };
  return *kElements;
}

// Attributes of every listed element.
const HtmlDocNames& HtmlDocGlobalAttributes(bool ASvg) {
  // "id" is in neither list on purpose: HtmlDocListedAttribute grants it separately and only
  // outside content.
  static const auto* kHtml = new HtmlDocNames{"class", "dir", "lang", "style", "title"};
  static const auto* kSvg = new HtmlDocNames{"class",           "clip-rule",        "fill",
                                             "fill-opacity",    "fill-rule",        "font-family",
                                             "font-size",       "font-style",       "font-weight",
                                             "stroke",          "stroke-dasharray", "stroke-linecap",
                                             "stroke-linejoin", "stroke-opacity",   "stroke-width",
                                             "style",           "text-anchor"};
  return ASvg ? *kSvg : *kHtml;
}

// Elements whose content never reaches the engine when they are not listed:
// scripts, style, other documents, plug-ins and the raw-text elements.
bool HtmlDocDropsWhole(std::string_view ATag) {
  // Reached only after the lists that apply have failed, so a name may stand both here and in the
  // page list: "style" is kept in the loaded page but dropped in content. A tag in no list at all
  // is unwrapped and its children stay.
  static const auto* kDrop = new HtmlDocNames{
      "applet",   "audio",  "base",      "button", "canvas", "embed",   "frame",    "frameset", "iframe",
      "input",    "link",   "map",       "math",   "meta",   "noembed", "noframes", "noscript", "object",
      "optgroup", "option", "plaintext", "script", "select", "style",   "template", "textarea", "title",
      "video",    "xmp",    "head",      "param",  "source", "track",   "portal",   "dialog",   "slot"};
  return kDrop->count(ATag) > 0;
}

// The order of the tests matters. Inside svg only the svg names count, so a div there is dropped
// with its content although it is listed for HTML. "svg" itself is met while ASvg is still false
// and needs its own test. Examples: "title" is TextOnly in the page and Drop in content, "script"
// is Drop in both, "form" is Unwrap in both.
HtmlDocKind HtmlDocKindOf(std::string_view ATag, bool ASvg, bool AContent) {
  if (ASvg) return HtmlDocSvgElements().count(ATag) ? HtmlDocKind::Keep : HtmlDocKind::Drop;
  if (ATag == "svg" || HtmlDocContentElements().count(ATag)) return HtmlDocKind::Keep;
  if (!AContent && HtmlDocPageElements().count(ATag))
    return ATag == "style" || ATag == "textarea" || ATag == "title" ? HtmlDocKind::TextOnly
                                                                    : HtmlDocKind::Keep;
  return HtmlDocDropsWhole(ATag) ? HtmlDocKind::Drop : HtmlDocKind::Unwrap;
}

// The engine's spelling of an svg name (its DOM is case-sensitive).
std::string HtmlDocSvgCase(std::string_view AName) {
  if (AName == "viewbox") return "viewBox";
  if (AName == "preserveaspectratio") return "preserveAspectRatio";
  return std::string(AName);
}

// Removes blanks anywhere in the value, not just at its ends, so a scheme name with blanks inside
// it still compares equal. The result serves comparisons only; the attribute sent on keeps its own
// spelling.
std::string HtmlDocCompact(std::string_view AValue) {
  std::string v;
  for (char c : AValue)
    if (!IsBlankChar(c)) v += AsciiLower(c);
  return v;
}

// A link address of content: relative, or http, https or mailto.
bool HtmlDocSafeHref(std::string_view AValue) {
  const std::string v = HtmlDocCompact(AValue);
  const size_t colon = v.find(':');
  if (colon == std::string::npos || v.find_first_of("/?#") < colon) return true;
  const std::string scheme = v.substr(0, colon);
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// A CSS value of content: words, numbers, colours and the colour functions;
// no url(), no other function, no escape, no comment, nothing that ends the
// declaration.
bool HtmlDocSafeCssValue(std::string_view AValue) {
  // Collects the letters, '-' and '_' directly before the current character, so that an opening
  // parenthesis can be matched to its function name. "rgb(1,2,3)" arrives at '(' with "rgb" and
  // passes; "url(x)" fails. A blank clears the word, so "rgb (1,2,3)" fails as well.
  std::string word;
  for (size_t i = 0; i < AValue.size(); ++i) {
    const char c = AValue[i];
    const auto u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_') {
      word += AsciiLower(c);
      continue;
    }
    if (c == '(') {
      if (word != "rgb" && word != "rgba" && word != "hsl" && word != "hsla") return false;
      word.clear();
      continue;
    }
    word.clear();
    // Bytes from 0x80 up are parts of UTF-8 characters and pass, which allows font names in other
    // scripts. Whatever is not named here or on the next line ends in the refusal below: ';', ':',
    // '\\', '*', tabs and line breaks among them.
    if ((c >= '0' && c <= '9') || c == ' ' || c == '#' || c == '%' || c == '.' || c == ',' || c == ')' ||
        c == '"' || c == '\'' || c == '!' || u >= 0x80)
      continue;
    if (c == '/') continue;  // "12px/1.5"; no comment can start: '*' is not allowed
    return false;
  }
  return true;
}

// The inline style properties content may use. Nothing positions a box,
// lifts it above others, transforms it or moves it outside its place.
bool HtmlDocContentCssProperty(std::string_view AName) {
  // Names are compared exactly, so they must arrive trimmed and in lower case. A property missing
  // from this list is left out without any notice, while the other declarations of the same style
  // still go through.
  static const auto* kProperties = new HtmlDocNames{"background",
                                                    "background-color",
                                                    "border",
                                                    "border-bottom",
                                                    "border-bottom-color",
                                                    "border-bottom-style",
                                                    "border-bottom-width",
                                                    "border-collapse",
                                                    "border-color",
                                                    "border-left",
                                                    "border-left-color",
                                                    "border-left-style",
                                                    "border-left-width",
                                                    "border-radius",
                                                    "border-right",
                                                    "border-right-color",
                                                    "border-right-style",
                                                    "border-right-width",
                                                    "border-spacing",
                                                    "border-style",
                                                    "border-top",
                                                    "border-top-color",
                                                    "border-top-style",
                                                    "border-top-width",
                                                    "border-width",
                                                    "box-sizing",
                                                    "clear",
                                                    "color",
                                                    "direction",
                                                    "display",
                                                    "float",
                                                    "font",
                                                    "font-family",
                                                    "font-size",
                                                    "font-style",
                                                    "font-variant",
                                                    "font-weight",
                                                    "height",
                                                    "letter-spacing",
                                                    "line-height",
                                                    "list-style",
                                                    "list-style-position",
                                                    "list-style-type",
                                                    "margin",
                                                    "margin-bottom",
                                                    "margin-left",
                                                    "margin-right",
                                                    "margin-top",
                                                    "max-height",
                                                    "max-width",
                                                    "min-height",
                                                    "min-width",
                                                    "overflow",
                                                    "overflow-wrap",
                                                    "overflow-x",
                                                    "overflow-y",
                                                    "padding",
                                                    "padding-bottom",
                                                    "padding-left",
                                                    "padding-right",
                                                    "padding-top",
                                                    "table-layout",
                                                    "text-align",
                                                    "text-decoration",
                                                    "text-indent",
                                                    "text-overflow",
                                                    "text-transform",
                                                    "vertical-align",
                                                    "visibility",
                                                    "white-space",
                                                    "width",
                                                    "word-break",
                                                    "word-spacing",
                                                    "word-wrap"};
  return kProperties->count(AName) > 0;
}

// Whether a CSS value holds a negative number ("-4px", "-.5em").
bool HtmlDocNegativeNumber(std::string_view AValue) {
  // Writing the bound as i + 1 < size keeps the look-ahead inside the value and avoids an
  // underflow for an empty one. "10px -4px" matches at the second number; a hyphen within a word,
  // as in "sans-serif", does not.
  for (size_t i = 0; i + 1 < AValue.size(); ++i)
    if (AValue[i] == '-' && ((AValue[i + 1] >= '0' && AValue[i + 1] <= '9') || AValue[i + 1] == '.'))
      return true;
  return false;
}

// The inline style of content as the engine gets it: only listed
// properties with safe values, no negative margins, and on the root of a
// message no display other than "none" (it keeps its box). A root also
// clips whatever its content draws outside it.
std::string HtmlDocContentStyle(std::string_view AStyle, bool ARoot) {
  // Each declaration is judged alone. For an element that is no root, "color: RED; position:
  // fixed; margin: -4px" gives "color: RED; ": position is not listed and the margin is negative.
  // The loop runs while start <= size, so an empty style takes one harmless turn, and after the
  // last declaration start is size + 1 and ends it.
  std::string out;
  size_t start = 0;
  while (start <= AStyle.size()) {
    size_t end = AStyle.find(';', start);
    if (end == std::string_view::npos) end = AStyle.size();
    const std::string_view decl = AStyle.substr(start, end - start);
    start = end + 1;
    const size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = AsciiLowerCopy(TrimBlanks(decl.substr(0, colon)));
    const std::string_view value = TrimBlanks(decl.substr(colon + 1));
    if (value.empty() || !HtmlDocContentCssProperty(name) || !HtmlDocSafeCssValue(value)) continue;
    // rfind with position 0 is a prefix test, so margin-left and the other sides fall under the
    // rule together with margin.
    if (name.rfind("margin", 0) == 0 && HtmlDocNegativeNumber(value)) continue;
    if (ARoot && name == "display" && HtmlDocCompact(value) != "none") continue;
    out += name;
    out += ": ";
    out += value;
    out += "; ";
  }
  // Added even when nothing else survived: an empty style on a root gives exactly "overflow: clip;
  // ". writeEngineAttributes and queueAttribute count on that to give a root without a style its
  // clip.
  if (ARoot) out += "overflow: clip; ";
  return out;
}

// Whether the element ATag may carry the attribute AName (lower case).
// Content has no ids: the page's style rules for its own ids never reach it.
bool HtmlDocListedAttribute(std::string_view ATag, std::string_view AName, bool ASvg, bool AContent) {
  // Both the element's own list and the global list are tried before content is turned away. The
  // lookup may find no entry, as for page elements like "input", and the global attributes still
  // apply. "href" on "a" passes everywhere, "id" only outside content, and "onclick" nowhere,
  // since no list names it.
  const auto& own = ASvg ? HtmlDocSvgElements() : HtmlDocContentElements();
  auto it = own.find(ATag);
  if (HtmlDocGlobalAttributes(ASvg).count(AName) || (it != own.end() && it->second.count(AName))) return true;
  if (AContent) return false;
  if (AName == "id") return true;
  if (ASvg) return false;
  auto page = HtmlDocPageElements().find(ATag);
  return page != HtmlDocPageElements().end() && page->second.count(AName) > 0;
}

// The attribute as the engine gets it (AName lower case): false when it
// stays out; else AName and AValue become the engine's.
bool HtmlDocEngineAttribute(std::string_view ATag, std::string& AName, std::string& AValue, bool ASvg,
                            bool AContent, bool ARoot) {
  // The listing is checked first, while the name is still in lower case; the svg spelling is put
  // in only at the end, after every test. On a false return the name is therefore still lower
  // case, which queueAttribute uses when it sends a removal.
  if (!HtmlDocListedAttribute(ATag, AName, ASvg, AContent)) return false;
  const std::string compact = HtmlDocCompact(AValue);
  if (compact.rfind("javascript:", 0) == 0 || compact.rfind("vbscript:", 0) == 0) return false;
  // The loaded page's values pass without these checks; only the script schemes above are refused
  // for both. Content gets its href tested by scheme and its style rebuilt. Other svg attributes
  // must pass the CSS value test: a "d" of "M0 0L10 10" does, a fill of "url(#a)" does not.
  if (AContent) {
    if (AName == "href" && !HtmlDocSafeHref(AValue)) return false;
    if (AName == "style") AValue = HtmlDocContentStyle(AValue, ARoot);
    if (ASvg && AName != "style" && !HtmlDocSafeCssValue(AValue)) return false;
  }
  if (ASvg) AName = HtmlDocSvgCase(AName);
  return true;
}

// A JSON string (the text is made valid UTF-8 when the patch is queued).
void HtmlDocJsonString(std::string& AOut, std::string_view AText) {
  AOut += '"';
  for (char c : AText) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      AOut += '\\';
      AOut += c;
    } else if (u < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      AOut += "\\u00";
      AOut += kHex[u >> 4];
      AOut += kHex[u & 0xF];
    } else {
      AOut += c;
    }
  }
  AOut += '"';
}

// Links without libxml2's merging of adjacent text nodes (which frees the
// node being added).
void HtmlDocLinkLast(xmlNodePtr AParent, xmlNodePtr ANode) {
  // ANode must not be linked anywhere, as its sibling pointers are overwritten; a caller walking a
  // list has to fetch the next node before calling. Since texts are not merged, two adjacent texts
  // remain two nodes with numbers of their own. Once linked, the node belongs to the tree and is
  // freed with it.
  ANode->parent = AParent;
  ANode->next = nullptr;
  ANode->prev = AParent->last;
  if (AParent->last)
    AParent->last->next = ANode;
  else
    AParent->children = ANode;
  AParent->last = ANode;
}

// ARef must have a parent. The parent's last pointer needs no update, because ARef still follows
// the new node. Several nodes put before the same ARef one after another keep their order.
void HtmlDocLinkBefore(xmlNodePtr ARef, xmlNodePtr ANode) {
  ANode->parent = ARef->parent;
  ANode->next = ARef;
  ANode->prev = ARef->prev;
  if (ARef->prev)
    ARef->prev->next = ANode;
  else
    ARef->parent->children = ANode;
  ARef->prev = ANode;
}

}  // namespace

// Owns the tree and the tables that go with it. Numbers only count up, so the number of a removed
// node finds nothing instead of finding a newer node.
struct HtmlDocument::Impl {
  // What is known about an element beyond its markup: the current value of a field and its marked
  // events. hasValue tells a value set to "" from no value set, in which case value() falls back
  // to the tree.
  struct Side {
    bool hasValue = false;
    std::string value;
    std::set<std::string> marks;
  };

  // Owns every linked node; the tables hold plain pointers or numbers. A node taken out of the
  // tree must be freed by whoever unlinks it.
  htmlDocPtr doc = nullptr;
  std::string file;
  // Entry 0 is the document node itself, put in by Parse, so calls with the number 0 address the
  // whole document.
  std::unordered_map<uint64_t, xmlNodePtr> nodes;
  std::unordered_map<uint64_t, Side> side;
  // The top nodes of every piece of content HTML (setInnerHtml, setOuterHtml).
  std::unordered_set<uint64_t> contentRoots;
  // Starts at 1, because 0 stands for the document and is also childAt's answer for no such child.
  uint64_t next = 1;
  // One JSON object as text per entry, in the order in which the changes were made.
  std::vector<std::string> patches;
  // Points back to the object that owns this one and so outlives its use here; needed to reach the
  // onPatchQueued callback.
  HtmlDocument* owner = nullptr;

  ~Impl() {
    if (doc) xmlFreeDoc(doc);
  }

  // The _private field holds the number itself, not an address. A node that was never registered
  // reads as 0, the document's number, so ask only for registered nodes. Attributes are not walked
  // and have no number.
  static uint64_t xidOf(const xmlNode* ANode) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ANode->_private));
  }
  xmlNodePtr node(uint64_t AXid) const {
    auto it = nodes.find(AXid);
    return it == nodes.end() ? nullptr : it->second;
  }

  // Visits ANode and the nodes below it in document order, without
  // recursion (the nesting comes from outside).
  template <class TVisit>
  static void walkTree(xmlNodePtr ANode, TVisit AVisit) {
    // The climb stops at ANode, so siblings of the starting node are never visited. AVisit must
    // not unlink or free the node it gets, since the children and next pointers are read
    // afterwards.
    xmlNodePtr n = ANode;
    while (n) {
      AVisit(n);
      // The children of an entity reference point to the entity's declaration, which is not part
      // of this subtree, so the walk does not go down there.
      if (n->children && n->type != XML_ENTITY_REF_NODE) {
        n = n->children;
        continue;
      }
      while (n != ANode && !n->next) n = n->parent;
      if (n == ANode) break;
      n = n->next;
    }
  }
  // Numbers follow document order. With next at 1, "<p>a<b>c</b></p>" gives p 1, the text "a" 2, b
  // 3 and the text "c" 4.
  void registerTree(xmlNodePtr ANode) {
    walkTree(ANode, [this](xmlNodePtr AN) {
      const uint64_t x = next++;
      AN->_private = reinterpret_cast<void*>(static_cast<uintptr_t>(x));
      nodes[x] = AN;
    });
  }
  // Has to run before the nodes are freed, because it reads each number from the node. All three
  // tables are cleared together, so that none keeps an entry for a node that is gone.
  void unregisterTree(xmlNodePtr ANode) {
    walkTree(ANode, [this](xmlNodePtr AN) {
      const uint64_t x = xidOf(AN);
      nodes.erase(x);
      side.erase(x);
      contentRoots.erase(x);
    });
  }
  void freeChildren(xmlNodePtr ANode) {
    xmlNodePtr c = ANode->children;
    while (c) {
      // The next pointer is read first, as unlinking clears it. The order after that is fixed:
      // forget the numbers, unlink, free. xmlFreeNode does not detach a node from its neighbours,
      // so without the unlink the parent would point to freed memory.
      xmlNodePtr nx = c->next;
      unregisterTree(c);
      xmlUnlinkNode(c);
      xmlFreeNode(c);
      c = nx;
    }
  }

  // The nodes of an HTML fragment, copied into this document (not yet linked).
  xmlNodePtr parseFragment(const std::string& AHtml) {
    // The wrapper gives even a bare text a body element in which its nodes can be found again.
    const std::string text = "<html><body>" + AHtml + "</body></html>";
    htmlDocPtr tmp = htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                    HtmlDocParseOptions & ~HTML_PARSE_NOIMPLIED);
    if (!tmp) return nullptr;
    xmlNodePtr body = nullptr;
    xmlNodePtr html = xmlDocGetRootElement(tmp);
    for (xmlNodePtr c = html ? html->children : nullptr; c && !body; c = c->next)
      if (c->type == XML_ELEMENT_NODE && std::string_view(HtmlDocName(c)) == "body") body = c;
    // The copies are made for doc, because the temporary document is freed right after and takes
    // its own nodes with it. An empty fragment gives null, and the callers' loops then do nothing.
    // The caller must link every node of the returned list, or it is never freed.
    xmlNodePtr list = body && body->children ? xmlDocCopyNodeList(doc, body->children) : nullptr;
    xmlFreeDoc(tmp);
    return list;
  }

  // Writes the tree as it is, without the engine's filter; this is what innerHtml and outerHtml
  // return. Kinds of nodes without a case, such as processing instructions, are left out.
  void serialize(const xmlNode* ANode, std::string& AOut) const {
    switch (ANode->type) {
      case XML_ELEMENT_NODE: {
        const std::string_view tag = HtmlDocName(ANode);
        AOut += '<';
        AOut += tag;
        for (const xmlAttr* a = ANode->properties; a; a = a->next) {
          AOut += ' ';
          AOut += reinterpret_cast<const char*>(a->name);
          AOut += "=\"";
          AppendHtmlEscaped(AOut, HtmlDocContent(reinterpret_cast<const xmlNode*>(a)), true);
          AOut += '"';
        }
        AOut += '>';
        if (HtmlDocIsVoid(tag)) return;
        for (const xmlNode* c = ANode->children; c; c = c->next) serialize(c, AOut);
        AOut += "</";
        AOut += tag;
        AOut += '>';
        return;
      }
      case XML_TEXT_NODE:
        if (HtmlDocIsRawText(ANode->parent))
          AOut += reinterpret_cast<const char*>(ANode->content ? ANode->content : BAD_CAST "");
        else
          AppendHtmlEscaped(
              AOut, reinterpret_cast<const char*>(ANode->content ? ANode->content : BAD_CAST ""), false);
        return;
      case XML_CDATA_SECTION_NODE:
        if (ANode->content) AOut += reinterpret_cast<const char*>(ANode->content);
        return;
      case XML_COMMENT_NODE:
        AOut += "<!--";
        if (ANode->content) AOut += reinterpret_cast<const char*>(ANode->content);
        AOut += "-->";
        return;
      // The reference is written back by name instead of being expanded, so reading the markup
      // again gives the same reference.
      case XML_ENTITY_REF_NODE:
        AOut += '&';
        AOut += HtmlDocName(ANode);
        AOut += ';';
        return;
      // Only the name is written, so a public or system identifier in the original doctype is not
      // carried over.
      case XML_DTD_NODE:
        AOut += "<!DOCTYPE ";
        AOut += ANode->name ? HtmlDocName(ANode) : "html";
        AOut += '>';
        return;
      case XML_DOCUMENT_NODE:
      case XML_HTML_DOCUMENT_NODE:
        for (const xmlNode* c = ANode->children; c; c = c->next) serialize(c, AOut);
        return;
      default:
        return;
    }
  }
  std::string serializeList(const xmlNode* AFirst) const {
    std::string r;
    for (const xmlNode* c = AFirst; c; c = c->next) serialize(c, r);
    return r;
  }

  // -- the engine copy

  // Where an element stands for the engine.
  struct EngineAt {
    bool kept = false;     // the engine has a node for it
    bool svg = false;      // its children are svg
    bool content = false;  // it came with content HTML
    bool root = false;     // the top of a piece of content
  };
  bool isContentRoot(const xmlNode* ANode) const { return contentRoots.count(xidOf(ANode)) > 0; }
  // Walks the element's ancestors from the top down, as the writer does.
  EngineAt engineAt(const xmlNode* ANode) const {
    // Gathered from ANode upwards and then read from the end, since being svg or content passes
    // from an element to everything below it. A chain whose top element has no parent hangs
    // outside the document and counts as not kept.
    std::vector<const xmlNode*> chain;
    for (const xmlNode* n = ANode; n && n->type == XML_ELEMENT_NODE; n = n->parent) chain.push_back(n);
    EngineAt at;
    if (chain.empty() || chain.back()->parent == nullptr) return at;  // not in the document
    bool svg = false, content = false;
    HtmlDocKind kind = HtmlDocKind::Keep;
    for (size_t i = chain.size(); i-- > 0;) {
      const xmlNode* e = chain[i];
      // Tested before the current element is judged, so it looks at the parent's kind: a textarea
      // itself is kept, an element inside it is not. An unwrapped ancestor does not stop the walk;
      // a p inside a form is kept although the form is not.
      if (kind == HtmlDocKind::TextOnly) return at;  // below a text-only element
      const std::string tag = AsciiLowerCopy(HtmlDocName(e));
      content = content || isContentRoot(e);
      kind = HtmlDocKindOf(tag, svg, content);
      if (kind == HtmlDocKind::Drop) return at;
      // Set only after the kind was decided, because the svg element itself is looked up as an
      // HTML one. The result then says svg for that element too, so its attributes are checked
      // against the svg lists.
      svg = svg || tag == "svg";
    }
    // For an unwrapped element svg and content are still filled in below; setOuterHtml uses them
    // from a parent that the engine itself may not have.
    at.kept = kind != HtmlDocKind::Unwrap;
    at.svg = svg;
    at.content = content;
    at.root = isContentRoot(ANode);
    return at;
  }
  // The engine's attributes of an element, as a JSON object.
  void writeEngineAttributes(const xmlNode* ANode, const std::string& ATag, bool ASvg, bool AContent,
                             bool ARoot, std::string& AOut) const {
    AOut += '{';
    bool first = true, style = false;
    for (const xmlAttr* a = ANode->properties; a; a = a->next) {
      std::string name = AsciiLowerCopy(reinterpret_cast<const char*>(a->name));
      std::string value = HtmlDocContent(reinterpret_cast<const xmlNode*>(a));
      if (!HtmlDocEngineAttribute(ATag, name, value, ASvg, AContent, ARoot)) continue;
      style = style || name == "style";
      if (!first) AOut += ',';
      first = false;
      HtmlDocJsonString(AOut, name);
      AOut += ':';
      HtmlDocJsonString(AOut, value);
    }
    // A root whose markup has no style still needs the clip, so a style holding only that is
    // added.
    if (ARoot && !style) {
      if (!first) AOut += ',';
      AOut += "\"style\":";
      HtmlDocJsonString(AOut, HtmlDocContentStyle({}, true));
    }
    AOut += '}';
  }
  // The nodes from AFirst up to AStop as the engine gets them: a JSON list
  // in which a text is a string and an element [xid, tag, {attributes},
  // [children]]. Written without recursion: nesting comes from outside.
  void writeEngineNodes(const xmlNode* AFirst, const xmlNode* AStop, bool ASvg, bool AContent,
                        std::string& AOut) const {
    struct Level {
      const xmlNode* next;
      const xmlNode* stop;
      bool svg, content, textOnly;
      int closers;  // 2: an element's children; 0: the content of a left-out element
    };
    // The outermost list has 1 closer, its own bracket; an element's level has 2, for its list of
    // children and for the element.
    std::vector<Level> levels{{AFirst, AStop, ASvg, AContent, false, 1}};
    // Has one entry for each open JSON list, not for each level. An unwrapped element opens no
    // list, so its children go on with the commas of the list around it: p (number 7) holding "a"
    // and a form with "b" gives [7,"p",{},["a","b"]].
    std::vector<bool> written{false};  // per open list: an item was written
    AOut += '[';
    const auto separate = [&] {
      if (written.back()) AOut += ',';
      written.back() = true;
    };
    while (!levels.empty()) {
      Level& level = levels.back();
      if (!level.next || level.next == level.stop) {
        // Copied before pop_back, which ends the life of the level that the reference names.
        const int closers = level.closers;
        levels.pop_back();
        if (closers > 0) {
          AOut += ']';
          written.pop_back();
        }
        if (closers > 1) AOut += ']';
        continue;
      }
      const xmlNode* n = level.next;
      // Move on to the next sibling before anything is pushed: a push may move the vector's memory
      // and leave the reference dangling. The flags are copied out on the next line for the same
      // reason.
      level.next = n->next;
      const bool svg = level.svg, content = level.content, textOnly = level.textOnly;
      // Texts go out without a number, so the engine cannot be told to change a single one; such a
      // change has to send the parent's children again. Empty texts are skipped, as are comments
      // and other kinds of nodes.
      if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
        if (n->content && *n->content) {
          separate();
          HtmlDocJsonString(AOut, reinterpret_cast<const char*>(n->content));
        }
        continue;
      }
      if (n->type != XML_ELEMENT_NODE || textOnly) continue;
      const std::string tag = AsciiLowerCopy(HtmlDocName(n));
      const bool root = isContentRoot(n), inContent = content || root;
      const HtmlDocKind kind = HtmlDocKindOf(tag, svg, inContent);
      if (kind == HtmlDocKind::Drop) continue;
      if (kind == HtmlDocKind::Unwrap) {
        // With 0 closers this level prints no brackets, and the children land where the left-out
        // element stood. They inherit inContent, so what was a content root still puts its
        // children under the content rules.
        levels.push_back({n->children, nullptr, svg, inContent, false, 0});
        continue;
      }
      const bool childSvg = svg || tag == "svg";
      separate();
      AOut += '[';
      AOut += std::to_string(xidOf(n));
      AOut += ',';
      HtmlDocJsonString(AOut, childSvg ? HtmlDocSvgCase(tag) : tag);
      AOut += ',';
      writeEngineAttributes(n, tag, childSvg, inContent, root, AOut);
      AOut += ",[";
      // Comes after separate(), which must set the flag of the surrounding list; the new list
      // starts without an item.
      written.push_back(false);
      levels.push_back({n->children, nullptr, childSvg, inContent, kind == HtmlDocKind::TextOnly, 2});
    }
  }
  // The engine's children of an element it has (see engineAt).
  std::string engineChildren(const xmlNode* AElement, const EngineAt& AAt) const {
    std::string r;
    writeEngineNodes(AElement->children, nullptr, AAt.svg, AAt.content, r);
    return r;
  }
  std::string engineDocument() const {
    std::string r;
    writeEngineNodes(reinterpret_cast<const xmlNode*>(doc)->children, nullptr, false, false, r);
    return r;
  }

  void queue(nlohmann::json APatch) {
    // The arguments ask for one line of pure ASCII, and for bad UTF-8 to be replaced; by default
    // dump throws on it. The callback runs after the patch is stored, so a handler may take the
    // patches at once.
    patches.push_back(APatch.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
    if (owner && owner->onPatchQueued) owner->onPatchQueued();
  }
  // A patch written here as JSON text.
  void queueText(const std::string& APatch) {
    // HtmlDocJsonString copies bytes from 0x80 up unchanged, so the finished text is made valid
    // here in one go.
    patches.push_back(MakeValidUtf8(APatch));
    if (owner && owner->onPatchQueued) owner->onPatchQueued();
  }
  void queueDocument() { queueText("{\"op\":\"doc\",\"t\":" + engineDocument() + "}"); }
  // The engine's copy of the nearest element it has at or above ANode made
  // anew (the whole document for the root element and the document).
  void refresh(xmlNodePtr ANode) {
    // Starts from the element around a text and climbs past elements the engine does not have.
    // After a change inside a form in a div, the form is not kept, so the div's children are sent.
    // The loop takes only elements whose parent is an element, so a change that reaches the root
    // sends the whole document; so does null.
    xmlNodePtr e = ANode;
    while (e && e->type != XML_ELEMENT_NODE) e = e->parent;
    for (; e && e->type == XML_ELEMENT_NODE && e->parent && e->parent->type == XML_ELEMENT_NODE;
         e = e->parent) {
      const EngineAt at = engineAt(e);
      if (!at.kept) continue;
      queueText("{\"op\":\"html\",\"x\":" + std::to_string(xidOf(e)) + ",\"c\":" + engineChildren(e, at) +
                "}");
      return;
    }
    queueDocument();
  }
  // The attribute's patch for the engine, when it has the element.
  void queueAttribute(xmlNodePtr ANode, const std::string& AName, bool AHas, const std::string& AValue) {
    // An element the engine lacks needs no patch, because the tree already has the change and
    // later copies are written from the tree.
    const EngineAt at = engineAt(ANode);
    if (!at.kept) return;
    std::string name = AsciiLowerCopy(AName), value = AValue;
    const std::string tag = AsciiLowerCopy(HtmlDocName(ANode));
    // Removing a root's style becomes setting an empty one, which the filter turns into "overflow:
    // clip; ".
    if (!AHas && at.root && name == "style") value.clear();  // a root keeps its clip
    const bool allowed = (AHas || (at.root && name == "style")) &&
                         HtmlDocEngineAttribute(tag, name, value, at.svg, at.content, at.root);
    // A value can be refused although its name is listed, such as an href of "javascript:x". The
    // engine is then told to remove the attribute, so that the earlier value does not stay in its
    // copy.
    if (!allowed) {
      if (!HtmlDocListedAttribute(tag, name, at.svg, at.content)) return;  // never sent
      queue({{"op", "rmattr"}, {"x", xidOf(ANode)}, {"n", at.svg ? HtmlDocSvgCase(name) : name}});
      return;
    }
    queue({{"op", "attr"}, {"x", xidOf(ANode)}, {"n", name}, {"v", value}});
  }
};

// ---------------------------------------------------------------------------

std::shared_ptr<HtmlDocument> HtmlElement::document() const {
  // Answers null both when the document is gone and when the node was removed from it. The shared
  // pointer returned keeps the document alive while the caller uses it.
  auto d = FDocument.lock();
  return d && d->contains(FXid) ? d : nullptr;
}

// Two weak pointers of which neither orders before the other share the same owner. This works
// without locking and also after the document is gone, and it keeps equal numbers from different
// documents apart.
bool HtmlElement::operator==(const HtmlElement& AOther) const {
  return FXid == AOther.FXid && !FDocument.owner_before(AOther.FDocument) &&
         !AOther.FDocument.owner_before(FDocument);
}

std::shared_ptr<HtmlDocument> HtmlDocument::Parse(const std::string& AHtml, const std::string& ACurrentFile) {
  auto impl = std::make_unique<Impl>();
  impl->file = ACurrentFile;
  if (!AHtml.empty())
    impl->doc = htmlReadMemory(AHtml.data(), static_cast<int>(AHtml.size()), nullptr, "UTF-8",
                               HtmlDocParseOptions & ~HTML_PARSE_NOIMPLIED);
  // Taken for empty input, which is not handed to the parser at all, and when parsing gave no
  // document. Every instance thus starts with a tree.
  if (!impl->doc) {
    static const std::string kEmpty = "<html><head></head><body></body></html>";
    impl->doc =
        htmlReadMemory(kEmpty.data(), static_cast<int>(kEmpty.size()), nullptr, "UTF-8", HtmlDocParseOptions);
  }
  auto* docNode = reinterpret_cast<xmlNodePtr>(impl->doc);
  docNode->_private = nullptr;
  impl->nodes[0] = docNode;
  // Each top node is registered separately, a doctype included, so that the document node keeps
  // the number 0.
  for (xmlNodePtr c = docNode->children; c; c = c->next) impl->registerTree(c);
  return std::make_shared<HtmlDocument>(std::move(impl));
}

HtmlDocument::HtmlDocument(std::unique_ptr<Impl> AImpl) : FImpl(std::move(AImpl)) { FImpl->owner = this; }
// Defined here because destroying the unique_ptr needs the complete Impl type.
HtmlDocument::~HtmlDocument() = default;

const std::string& HtmlDocument::currentFile() const { return FImpl->file; }
bool HtmlDocument::contains(uint64_t AXid) const { return FImpl->node(AXid) != nullptr; }

bool HtmlDocument::isElement(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  return n && n->type == XML_ELEMENT_NODE;
}

std::string HtmlDocument::tagName(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  return n && n->type == XML_ELEMENT_NODE ? HtmlDocName(n) : "";
}

// The name is compared exactly, capitals included. A missing attribute and an empty one both
// return "", and only AHas, which may be null, tells them apart.
std::string HtmlDocument::attribute(uint64_t AXid, const std::string& AName, bool* AHas) const {
  if (AHas) *AHas = false;
  auto* n = FImpl->node(AXid);
  if (!n || n->type != XML_ELEMENT_NODE) return {};
  for (const xmlAttr* a = n->properties; a; a = a->next)
    if (AName == reinterpret_cast<const char*>(a->name)) {
      if (AHas) *AHas = true;
      return HtmlDocContent(reinterpret_cast<const xmlNode*>(a));
    }
  return {};
}

bool HtmlDocument::hasAttributes(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  return n && n->type == XML_ELEMENT_NODE && n->properties;
}

// Counts texts, comments and other nodes along with elements, in the order childAt uses, so
// indexes from 0 to childCount - 1 fit it.
size_t HtmlDocument::childCount(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  size_t r = 0;
  if (n)
    for (xmlNodePtr c = n->children; c; c = c->next) ++r;
  return r;
}

uint64_t HtmlDocument::childAt(uint64_t AXid, size_t AIndex) const {
  auto* n = FImpl->node(AXid);
  for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
    if (AIndex-- == 0) return Impl::xidOf(c);
  return 0;
}

bool HtmlDocument::isBelow(uint64_t ANode, uint64_t AAncestor) const {
  auto* n = FImpl->node(ANode);
  auto* a = FImpl->node(AAncestor);
  if (!n || !a) return false;
  // Starts at the parent, so a node is not below itself. With 0 as the ancestor, every other node
  // of the document is below it.
  for (xmlNodePtr p = n->parent; p; p = p->parent)
    if (p == a) return true;
  return false;
}

// The parent of a top node is the document, number 0, so success must be read from the return
// value and not from AParent.
bool HtmlDocument::parentOf(uint64_t AXid, uint64_t& AParent) const {
  auto* n = FImpl->node(AXid);
  if (!n || !n->parent) return false;
  AParent = Impl::xidOf(n->parent);
  return true;
}

bool HtmlDocument::findById(const std::string& AId, uint64_t& AXid) const {
  // Document order: depth first, children in order.
  xmlNodePtr n = FImpl->doc->children;
  while (n) {
    if (n->type == XML_ELEMENT_NODE)
      for (const xmlAttr* a = n->properties; a; a = a->next)
        if (a->name[0] == 'i' && a->name[1] == 'd' && a->name[2] == 0) {
          // An id stored as a single text is compared in place; only one made of several parts, or
          // an empty one, costs a string copy.
          const xmlNode* t = a->children;
          const bool match = (t && !t->next && t->type == XML_TEXT_NODE && t->content)
                                 ? AId == reinterpret_cast<const char*>(t->content)
                                 : AId == HtmlDocContent(reinterpret_cast<const xmlNode*>(a));
          if (match) {
            AXid = Impl::xidOf(n);
            return true;
          }
          break;
        }
    if (n->children && n->type == XML_ELEMENT_NODE) {
      n = n->children;
      continue;
    }
    // Climbs until some ancestor has a next sibling. Reaching the document node sets n to null,
    // which ends the search. Of duplicate ids the first in document order is found, and AXid stays
    // untouched when there is none.
    while (n && !n->next) {
      n = n->parent;
      if (n && n->type != XML_ELEMENT_NODE) n = nullptr;
    }
    if (n) n = n->next;
  }
  return false;
}

std::string HtmlDocument::innerText(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  if (!n) return {};
  // The document's children are read one by one so that the doctype can be left out. The text of
  // script and style elements counts like any other.
  if (AXid == 0) {
    std::string r;
    for (xmlNodePtr c = n->children; c; c = c->next)
      if (c->type != XML_DTD_NODE) r += HtmlDocContent(c);
    return r;
  }
  return HtmlDocContent(n);
}

std::string HtmlDocument::innerHtml(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  return n ? FImpl->serializeList(n->children) : std::string();
}

std::string HtmlDocument::outerHtml(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  std::string r;
  if (n) FImpl->serialize(n, r);
  return r;
}

bool HtmlDocument::isInput(uint64_t AXid) const {
  const std::string t = tagName(AXid);
  return t == "input" || t == "textarea";
}

std::string HtmlDocument::value(uint64_t AXid) const {
  if (!isInput(AXid)) return {};
  // A value held in side hides the markup. An input with value="a" gives "a" until it is set to
  // "", and from then on gives "". Without such a value a textarea answers with its text and an
  // input with its attribute.
  auto s = FImpl->side.find(AXid);
  if (s != FImpl->side.end() && s->second.hasValue) return s->second.value;
  return tagName(AXid) == "textarea" ? innerText(AXid) : attribute(AXid, "value");
}

void HtmlDocument::setAttribute(uint64_t AXid, const std::string& AName, const std::string& AValue) {
  auto* n = FImpl->node(AXid);
  if (!n || n->type != XML_ELEMENT_NODE || AName.empty()) return;
  // The tree takes any attribute under the name given; the filter applies only to the patch. An
  // "onclick" can thus be read back here while the engine never hears of it.
  xmlSetProp(n, BAD_CAST AName.c_str(), BAD_CAST AValue.c_str());
  FImpl->queueAttribute(n, AName, true, AValue);
}

void HtmlDocument::removeAttribute(uint64_t AXid, const std::string& AName) {
  auto* n = FImpl->node(AXid);
  if (!n || n->type != XML_ELEMENT_NODE) return;
  xmlUnsetProp(n, BAD_CAST AName.c_str());
  FImpl->queueAttribute(n, AName, false, {});
}

void HtmlDocument::setInnerText(uint64_t AXid, const std::string& AText) {
  auto* n = FImpl->node(AXid);
  if (!n) return;
  if (n->type == XML_ELEMENT_NODE || AXid == 0) {
    FImpl->freeChildren(n);
    if (!AText.empty()) {
      // The text is stored as plain characters and not parsed, so "<b>" in AText shows as those
      // three characters.
      xmlNodePtr t = xmlNewDocText(FImpl->doc, BAD_CAST AText.c_str());
      HtmlDocLinkLast(n, t);
      FImpl->registerTree(t);
    }
    // An element the engine has gets a short patch with the text alone. The document, or an
    // element the filter leaves out, needs the nearest kept element's children instead.
    if (AXid != 0 && FImpl->engineAt(n).kept)
      FImpl->queue({{"op", "text"}, {"x", AXid}, {"t", AText}});
    else
      FImpl->refresh(n);
    return;
  }
  if (n->type == XML_TEXT_NODE || n->type == XML_COMMENT_NODE) {
    // The node is reused, so its number stays valid. The new text is added by the call that takes
    // it literally.
    xmlNodeSetContent(n, nullptr);
    xmlNodeAddContent(n, BAD_CAST AText.c_str());
    FImpl->refresh(n->parent);
  }
}

void HtmlDocument::setInnerHtml(uint64_t AXid, const std::string& AHtml) {
  auto* n = FImpl->node(AXid);
  if (!n || (n->type != XML_ELEMENT_NODE && AXid != 0)) return;
  // The numbers of all nodes below n end here, whether or not the new HTML parses to something.
  FImpl->freeChildren(n);
  xmlNodePtr list = FImpl->parseFragment(AHtml);
  while (list) {
    xmlNodePtr nx = list->next;
    HtmlDocLinkLast(n, list);
    FImpl->registerTree(list);
    // Only the top nodes are marked, since the state is inherited downwards when the engine copy
    // is written. Marking must come before refresh(), or the new nodes would be judged by the
    // page's wider lists.
    FImpl->contentRoots.insert(Impl::xidOf(list));
    list = nx;
  }
  // Called once after the loop, so a fragment of any length makes a single patch.
  FImpl->refresh(n);
}

void HtmlDocument::setOuterHtml(uint64_t AXid, const std::string& AHtml) {
  auto* n = FImpl->node(AXid);
  if (!n || AXid == 0 || !n->parent) return;
  xmlNodePtr parent = n->parent;
  // The new nodes are linked while the old one is still in place, since it marks the spot where
  // they go.
  xmlNodePtr list = FImpl->parseFragment(AHtml);
  xmlNodePtr first = nullptr;
  while (list) {
    xmlNodePtr nx = list->next;
    HtmlDocLinkBefore(n, list);
    FImpl->registerTree(list);
    FImpl->contentRoots.insert(Impl::xidOf(list));
    if (!first) first = list;
    list = nx;
  }
  // Worked out while n is still linked, because engineAt climbs its parents. A top node, a text or
  // an element the filter leaves out cannot be named in a patch, so the parent is refreshed
  // instead.
  const bool addressable =
      n->type == XML_ELEMENT_NODE && parent->type == XML_ELEMENT_NODE && FImpl->engineAt(n).kept;
  std::string engine;
  if (addressable) {
    const Impl::EngineAt at = FImpl->engineAt(parent);
    // Writes just the new siblings, with n as the stop. For an empty fragment first is null and
    // the list is "[]". It has to happen before n is freed below.
    FImpl->writeEngineNodes(first, n, at.svg, at.content, engine);
  }
  FImpl->unregisterTree(n);
  xmlUnlinkNode(n);
  xmlFreeNode(n);
  if (addressable)
    FImpl->queueText("{\"op\":\"outer\",\"x\":" + std::to_string(AXid) + ",\"c\":" + engine + "}");
  else
    FImpl->refresh(parent);
}

// The value is kept beside the tree and the attribute is not changed, so outerHtml still shows the
// original one.
void HtmlDocument::setValue(uint64_t AXid, const std::string& AValue) {
  if (!isInput(AXid)) return;
  auto& s = FImpl->side[AXid];
  s.hasValue = true;
  s.value = AValue;
  FImpl->queue({{"op", "value"}, {"x", AXid}, {"v", AValue}});
}

// Stores the value as setValue does but queues no patch, so the engine's field is not written
// again.
void HtmlDocument::takeTypedValue(uint64_t AXid, const std::string& AValue) {
  if (!isInput(AXid)) return;
  auto& s = FImpl->side[AXid];
  s.hasValue = true;
  s.value = AValue;
}

void HtmlDocument::markEvent(uint64_t AXid, const std::string& AEvent, bool AMarked) {
  if (!isElement(AXid) || AEvent.empty()) return;
  auto& marks = FImpl->side[AXid].marks;
  // Leaves when nothing changed, so marking the same event twice queues one patch, and unmarking
  // one that was not marked queues none.
  if (AMarked ? !marks.insert(AEvent).second : marks.erase(AEvent) == 0) return;
  FImpl->queue({{"op", "mark"}, {"x", AXid}, {"e", AEvent}, {"on", AMarked}});
}

bool HtmlDocument::isMarked(uint64_t AXid, const std::string& AEvent) const {
  auto s = FImpl->side.find(AXid);
  return s != FImpl->side.end() && s->second.marks.count(AEvent) > 0 && isElement(AXid);
}

void HtmlDocument::focus(uint64_t AXid) {
  if (isElement(AXid)) FImpl->queue({{"op", "focus"}, {"x", AXid}});
}

void HtmlDocument::scrollIntoView(uint64_t AXid) {
  if (isElement(AXid)) FImpl->queue({{"op", "scroll"}, {"x", AXid}});
}

std::string HtmlDocument::engineCopy() const { return FImpl->engineDocument(); }

void HtmlDocument::queueEngineCopy() {
  // The new copy is written from the current tree, so waiting attribute and markup patches are
  // already part of it. Marks are not part of the markup and must be sent again, after the
  // document whose elements they name.
  FImpl->patches.clear();
  FImpl->queueDocument();
  for (const auto& [xid, side] : FImpl->side)
    if (isElement(xid))
      for (const auto& e : side.marks) FImpl->queue({{"op", "mark"}, {"x", xid}, {"e", e}, {"on", true}});
}

// Judges names only, in any case of letters; a value may still be refused later. An empty
// AAttribute asks about the element alone. The svg element's own attributes are looked up as svg
// even when ASvg is false, as in the writer.
bool HtmlDocument::EngineAllows(const std::string& ATag, const std::string& AAttribute, bool ASvg,
                                bool AContent) {
  const std::string tag = AsciiLowerCopy(ATag);
  const HtmlDocKind kind = HtmlDocKindOf(tag, ASvg, AContent);
  if (kind != HtmlDocKind::Keep && kind != HtmlDocKind::TextOnly) return false;
  return AAttribute.empty() ||
         HtmlDocListedAttribute(tag, AsciiLowerCopy(AAttribute), ASvg || tag == "svg", AContent);
}

// Stored as given, without a check. It must be a complete JSON object, since takePatches pastes it
// into the array and one broken entry would spoil the whole batch.
void HtmlDocument::queuePatch(std::string AJsonObject) {
  FImpl->patches.push_back(std::move(AJsonObject));
  if (onPatchQueued) onPatchQueued();
}

// Gives "" and not "[]" when nothing waits, so a caller can test for empty. Otherwise the patches
// come in the order they were queued, and the queue is empty afterwards.
std::string HtmlDocument::takePatches() {
  if (FImpl->patches.empty()) return {};
  std::string r = "[";
  for (size_t i = 0; i < FImpl->patches.size(); ++i) {
    if (i) r += ',';
    r += FImpl->patches[i];
  }
  r += ']';
  FImpl->patches.clear();
  return r;
}

size_t HtmlDocument::pendingPatchCount() const { return FImpl->patches.size(); }
// The tree keeps the changes whose patches are dropped, so the engine's copy matches it again only
// after a new full copy.
void HtmlDocument::dropPatches() { FImpl->patches.clear(); }

}  // namespace q3x::ui
