#include "Packages/UI/Web/Q3XUIHtmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <unordered_map>

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x::ui {

namespace {

constexpr int HtmlDocParseOptions =
    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED;

const char* HtmlDocName(const xmlNode* ANode) { return reinterpret_cast<const char*>(ANode->name); }

bool HtmlDocIsVoid(std::string_view ATag) {
  static const std::set<std::string_view> kVoid = {"area",  "base",   "br",    "col",  "embed",
                                                   "hr",    "img",    "input", "link", "meta",
                                                   "param", "source", "track", "wbr"};
  return kVoid.count(ATag) > 0;
}

bool HtmlDocIsRawText(const xmlNode* ANode) {
  if (!ANode || ANode->type != XML_ELEMENT_NODE) return false;
  std::string_view n = HtmlDocName(ANode);
  return n == "script" || n == "style";
}

// Raw text (style content, CDATA) as the engine gets it: every '<' becomes
// the CSS escape "\3c ", so no markup can start inside it, whatever element
// the engine parses it under (a style inside svg is parsed as markup).
void HtmlDocAppendRawText(std::string& AOut, std::string_view AText) {
  for (char c : AText) {
    if (c == '<')
      AOut += "\\3c ";
    else
      AOut += c;
  }
}

std::string HtmlDocContent(const xmlNode* ANode) {
  xmlChar* c = xmlNodeGetContent(ANode);
  std::string r = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return r;
}

void HtmlDocEscape(std::string& AOut, std::string_view AText, bool AAttribute) {
  for (char c : AText) {
    switch (c) {
      case '&':
        AOut += "&amp;";
        break;
      case '<':
        AOut += "&lt;";
        break;
      case '>':
        AOut += "&gt;";
        break;
      case '"':
        if (AAttribute) {
          AOut += "&quot;";
          break;
        }
        [[fallthrough]];
      default:
        AOut += c;
    }
  }
}

// Attributes that never reach the engine: event handlers, the view's own
// markers, inline frames' documents and script addresses.
bool HtmlDocEngineDrops(std::string_view AName, std::string_view AValue) {
  const std::string name = AsciiLowerCopy(AName);
  if (name.size() >= 2 && name.compare(0, 2, "on") == 0) return true;
  if (name == "data-xid" || name.rfind("data-cross-", 0) == 0 || name == "srcdoc") return true;
  std::string v;
  for (char c : AValue)
    if (!IsBlankChar(c)) v += AsciiLower(c);
  return v.rfind("javascript:", 0) == 0 || v.rfind("vbscript:", 0) == 0;
}

// Links without libxml2's merging of adjacent text nodes (which frees the
// node being added).
void HtmlDocLinkLast(xmlNodePtr AParent, xmlNodePtr ANode) {
  ANode->parent = AParent;
  ANode->next = nullptr;
  ANode->prev = AParent->last;
  if (AParent->last)
    AParent->last->next = ANode;
  else
    AParent->children = ANode;
  AParent->last = ANode;
}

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

bool HtmlDocEngineDropsName(std::string_view AName) { return HtmlDocEngineDrops(AName, {}); }

}  // namespace

struct HtmlDocument::Impl {
  struct Side {
    bool hasValue = false;
    std::string value;
    std::set<std::string> marks;
  };

  htmlDocPtr doc = nullptr;
  std::string file;
  std::unordered_map<uint64_t, xmlNodePtr> nodes;
  std::unordered_map<uint64_t, Side> side;
  uint64_t next = 1;
  std::vector<std::string> patches;
  HtmlDocument* owner = nullptr;

  ~Impl() {
    if (doc) xmlFreeDoc(doc);
  }

  static uint64_t xidOf(const xmlNode* ANode) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ANode->_private));
  }
  xmlNodePtr node(uint64_t AXid) const {
    auto it = nodes.find(AXid);
    return it == nodes.end() ? nullptr : it->second;
  }

  void registerTree(xmlNodePtr ANode) {
    const uint64_t x = next++;
    ANode->_private = reinterpret_cast<void*>(static_cast<uintptr_t>(x));
    nodes[x] = ANode;
    for (xmlNodePtr c = ANode->children; c; c = c->next) registerTree(c);
  }
  void unregisterTree(xmlNodePtr ANode) {
    const uint64_t x = xidOf(ANode);
    nodes.erase(x);
    side.erase(x);
    for (xmlNodePtr c = ANode->children; c; c = c->next) unregisterTree(c);
  }
  void freeChildren(xmlNodePtr ANode) {
    xmlNodePtr c = ANode->children;
    while (c) {
      xmlNodePtr nx = c->next;
      unregisterTree(c);
      xmlUnlinkNode(c);
      xmlFreeNode(c);
      c = nx;
    }
  }

  // The nodes of an HTML fragment, copied into this document (not yet linked).
  xmlNodePtr parseFragment(const std::string& AHtml) {
    const std::string text = "<html><body>" + AHtml + "</body></html>";
    htmlDocPtr tmp = htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                    HtmlDocParseOptions & ~HTML_PARSE_NOIMPLIED);
    if (!tmp) return nullptr;
    xmlNodePtr body = nullptr;
    xmlNodePtr html = xmlDocGetRootElement(tmp);
    for (xmlNodePtr c = html ? html->children : nullptr; c && !body; c = c->next)
      if (c->type == XML_ELEMENT_NODE && std::string_view(HtmlDocName(c)) == "body") body = c;
    xmlNodePtr list = body && body->children ? xmlDocCopyNodeList(doc, body->children) : nullptr;
    xmlFreeDoc(tmp);
    return list;
  }

  void serialize(const xmlNode* ANode, std::string& AOut, bool AEngine) const {
    switch (ANode->type) {
      case XML_ELEMENT_NODE: {
        const std::string_view tag = HtmlDocName(ANode);
        if (AEngine && tag == "script") return;
        AOut += '<';
        AOut += tag;
        for (const xmlAttr* a = ANode->properties; a; a = a->next) {
          const std::string name = reinterpret_cast<const char*>(a->name);
          const std::string value = HtmlDocContent(reinterpret_cast<const xmlNode*>(a));
          if (AEngine && HtmlDocEngineDrops(name, value)) continue;
          AOut += ' ';
          AOut += name;
          AOut += "=\"";
          HtmlDocEscape(AOut, value, true);
          AOut += '"';
        }
        if (AEngine) {
          const uint64_t x = xidOf(ANode);
          AOut += " data-xid=\"" + std::to_string(x) + "\"";
          auto s = side.find(x);
          if (s != side.end())
            for (const auto& e : s->second.marks) AOut += " data-cross-on" + AsciiLowerCopy(e) + "=\"\"";
        }
        AOut += '>';
        if (HtmlDocIsVoid(tag)) return;
        for (const xmlNode* c = ANode->children; c; c = c->next) serialize(c, AOut, AEngine);
        AOut += "</";
        AOut += tag;
        AOut += '>';
        return;
      }
      case XML_TEXT_NODE:
        if (HtmlDocIsRawText(ANode->parent)) {
          if (!AEngine)
            AOut += reinterpret_cast<const char*>(ANode->content ? ANode->content : BAD_CAST "");
          else if (HtmlDocName(ANode->parent) != std::string_view("script"))
            HtmlDocAppendRawText(
                AOut, reinterpret_cast<const char*>(ANode->content ? ANode->content : BAD_CAST ""));
        } else
          HtmlDocEscape(AOut, reinterpret_cast<const char*>(ANode->content ? ANode->content : BAD_CAST ""),
                        false);
        return;
      case XML_CDATA_SECTION_NODE:
        if (!ANode->content) return;
        if (!AEngine)
          AOut += reinterpret_cast<const char*>(ANode->content);
        else if (!HtmlDocIsRawText(ANode->parent) || HtmlDocName(ANode->parent) != std::string_view("script"))
          HtmlDocAppendRawText(AOut, reinterpret_cast<const char*>(ANode->content));
        return;
      case XML_COMMENT_NODE:
        AOut += "<!--";
        if (ANode->content) AOut += reinterpret_cast<const char*>(ANode->content);
        AOut += "-->";
        return;
      case XML_ENTITY_REF_NODE:
        AOut += '&';
        AOut += HtmlDocName(ANode);
        AOut += ';';
        return;
      case XML_DTD_NODE:
        AOut += "<!DOCTYPE ";
        AOut += ANode->name ? HtmlDocName(ANode) : "html";
        AOut += '>';
        return;
      case XML_DOCUMENT_NODE:
      case XML_HTML_DOCUMENT_NODE:
        for (const xmlNode* c = ANode->children; c; c = c->next) serialize(c, AOut, AEngine);
        return;
      default:
        return;
    }
  }
  std::string serializeList(const xmlNode* AFirst, const xmlNode* AStop, bool AEngine) const {
    std::string r;
    for (const xmlNode* c = AFirst; c && c != AStop; c = c->next) serialize(c, r, AEngine);
    return r;
  }

  void queue(nlohmann::json APatch) {
    patches.push_back(APatch.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
    if (owner && owner->onPatchQueued) owner->onPatchQueued();
  }
  // The engine's copy of ANode's nearest element (or the whole body) made
  // anew from here.
  void refresh(xmlNodePtr ANode) {
    xmlNodePtr e = ANode;
    while (e && e->type != XML_ELEMENT_NODE) e = e->parent;
    if (e && e->parent && e->parent->type == XML_ELEMENT_NODE) {
      queue({{"op", "html"}, {"x", xidOf(e)}, {"h", serializeList(e->children, nullptr, true)}});
      return;
    }
    // The root element or the document: the whole document.
    xmlNodePtr root = xmlDocGetRootElement(doc);
    queue({{"op", "doc"}, {"h", root ? serializeList(root->children, nullptr, true) : std::string()}});
  }
};

// ---------------------------------------------------------------------------

std::shared_ptr<HtmlDocument> HtmlElement::document() const {
  auto d = FDocument.lock();
  return d && d->contains(FXid) ? d : nullptr;
}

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
  if (!impl->doc) {
    static const std::string kEmpty = "<html><head></head><body></body></html>";
    impl->doc =
        htmlReadMemory(kEmpty.data(), static_cast<int>(kEmpty.size()), nullptr, "UTF-8", HtmlDocParseOptions);
  }
  auto* docNode = reinterpret_cast<xmlNodePtr>(impl->doc);
  docNode->_private = nullptr;
  impl->nodes[0] = docNode;
  for (xmlNodePtr c = docNode->children; c; c = c->next) impl->registerTree(c);
  return std::make_shared<HtmlDocument>(std::move(impl));
}

HtmlDocument::HtmlDocument(std::unique_ptr<Impl> AImpl) : FImpl(std::move(AImpl)) { FImpl->owner = this; }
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
  for (xmlNodePtr p = n->parent; p; p = p->parent)
    if (p == a) return true;
  return false;
}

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
  return n ? FImpl->serializeList(n->children, nullptr, false) : std::string();
}

std::string HtmlDocument::outerHtml(uint64_t AXid) const {
  auto* n = FImpl->node(AXid);
  std::string r;
  if (n) FImpl->serialize(n, r, false);
  return r;
}

bool HtmlDocument::isInput(uint64_t AXid) const {
  const std::string t = tagName(AXid);
  return t == "input" || t == "textarea";
}

std::string HtmlDocument::value(uint64_t AXid) const {
  if (!isInput(AXid)) return {};
  auto s = FImpl->side.find(AXid);
  if (s != FImpl->side.end() && s->second.hasValue) return s->second.value;
  return tagName(AXid) == "textarea" ? innerText(AXid) : attribute(AXid, "value");
}

void HtmlDocument::setAttribute(uint64_t AXid, const std::string& AName, const std::string& AValue) {
  auto* n = FImpl->node(AXid);
  if (!n || n->type != XML_ELEMENT_NODE || AName.empty()) return;
  xmlSetProp(n, BAD_CAST AName.c_str(), BAD_CAST AValue.c_str());
  if (HtmlDocEngineDropsName(AName)) return;
  if (HtmlDocEngineDrops(AName, AValue))
    FImpl->queue({{"op", "rmattr"}, {"x", AXid}, {"n", AName}});
  else
    FImpl->queue({{"op", "attr"}, {"x", AXid}, {"n", AName}, {"v", AValue}});
}

void HtmlDocument::removeAttribute(uint64_t AXid, const std::string& AName) {
  auto* n = FImpl->node(AXid);
  if (!n || n->type != XML_ELEMENT_NODE) return;
  xmlUnsetProp(n, BAD_CAST AName.c_str());
  if (!HtmlDocEngineDropsName(AName)) FImpl->queue({{"op", "rmattr"}, {"x", AXid}, {"n", AName}});
}

void HtmlDocument::setInnerText(uint64_t AXid, const std::string& AText) {
  auto* n = FImpl->node(AXid);
  if (!n) return;
  if (n->type == XML_ELEMENT_NODE || AXid == 0) {
    FImpl->freeChildren(n);
    if (!AText.empty()) {
      xmlNodePtr t = xmlNewDocText(FImpl->doc, BAD_CAST AText.c_str());
      HtmlDocLinkLast(n, t);
      FImpl->registerTree(t);
    }
    if (n->type == XML_ELEMENT_NODE && n->parent && n->parent->type == XML_ELEMENT_NODE &&
        HtmlDocIsRawText(n))
      FImpl->refresh(n);
    else if (n->type == XML_ELEMENT_NODE && n->parent && n->parent->type == XML_ELEMENT_NODE)
      FImpl->queue({{"op", "text"}, {"x", AXid}, {"t", AText}});
    else
      FImpl->refresh(n);
    return;
  }
  if (n->type == XML_TEXT_NODE || n->type == XML_COMMENT_NODE) {
    xmlNodeSetContent(n, nullptr);
    xmlNodeAddContent(n, BAD_CAST AText.c_str());
    FImpl->refresh(n->parent);
  }
}

void HtmlDocument::setInnerHtml(uint64_t AXid, const std::string& AHtml) {
  auto* n = FImpl->node(AXid);
  if (!n || (n->type != XML_ELEMENT_NODE && AXid != 0)) return;
  FImpl->freeChildren(n);
  xmlNodePtr list = FImpl->parseFragment(AHtml);
  while (list) {
    xmlNodePtr nx = list->next;
    HtmlDocLinkLast(n, list);
    FImpl->registerTree(list);
    list = nx;
  }
  if (n->type == XML_ELEMENT_NODE && n->parent && n->parent->type == XML_ELEMENT_NODE)
    FImpl->queue({{"op", "html"}, {"x", AXid}, {"h", FImpl->serializeList(n->children, nullptr, true)}});
  else
    FImpl->refresh(n);
}

void HtmlDocument::setOuterHtml(uint64_t AXid, const std::string& AHtml) {
  auto* n = FImpl->node(AXid);
  if (!n || AXid == 0 || !n->parent) return;
  xmlNodePtr parent = n->parent;
  xmlNodePtr list = FImpl->parseFragment(AHtml);
  xmlNodePtr first = nullptr;
  while (list) {
    xmlNodePtr nx = list->next;
    HtmlDocLinkBefore(n, list);
    FImpl->registerTree(list);
    if (!first) first = list;
    list = nx;
  }
  const bool addressable = n->type == XML_ELEMENT_NODE && parent->type == XML_ELEMENT_NODE;
  const std::string engine = first ? FImpl->serializeList(first, n, true) : std::string();
  FImpl->unregisterTree(n);
  xmlUnlinkNode(n);
  xmlFreeNode(n);
  if (addressable)
    FImpl->queue({{"op", "outer"}, {"x", AXid}, {"h", engine}});
  else
    FImpl->refresh(parent);
}

void HtmlDocument::setValue(uint64_t AXid, const std::string& AValue) {
  if (!isInput(AXid)) return;
  auto& s = FImpl->side[AXid];
  s.hasValue = true;
  s.value = AValue;
  FImpl->queue({{"op", "value"}, {"x", AXid}, {"v", AValue}});
}

void HtmlDocument::takeTypedValue(uint64_t AXid, const std::string& AValue) {
  if (!isInput(AXid)) return;
  auto& s = FImpl->side[AXid];
  s.hasValue = true;
  s.value = AValue;
}

void HtmlDocument::markEvent(uint64_t AXid, const std::string& AEvent, bool AMarked) {
  if (!isElement(AXid) || AEvent.empty()) return;
  auto& marks = FImpl->side[AXid].marks;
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

std::string HtmlDocument::engineHtml() const {
  return FImpl->serializeList(reinterpret_cast<xmlNodePtr>(FImpl->doc)->children, nullptr, true);
}

void HtmlDocument::queuePatch(std::string AJsonObject) {
  FImpl->patches.push_back(std::move(AJsonObject));
  if (onPatchQueued) onPatchQueued();
}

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
void HtmlDocument::dropPatches() { FImpl->patches.clear(); }

}  // namespace q3x::ui
