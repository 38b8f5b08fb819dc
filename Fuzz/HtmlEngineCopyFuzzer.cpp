// Feeds arbitrary fragments to the HTML document, as other people's
// messages arrive, and checks the engine copy that the web engine builds
// its nodes from: it must be well-formed node trees holding only allowed
// elements and attributes, never a script, a style element, a raw-text or
// embedding element, an event attribute, an id, a script address, or an
// inline style that positions, lifts, transforms or fetches.
//
// The first byte chooses the change: 0 sets the fragment as the content of
// a page element, 1 replaces a page element by it, 2 sets it as the inline
// style of a piece of content, 3 sets it as the content of an svg drawing
// of content.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Packages/UI/Web/Q3XUIHtmlDocument.h"

namespace {

using q3x::ui::HtmlDocument;

const char* const kPage =
    "<html><head><style>p{}</style></head><body><div id=\"bar\"><button id=\"send\">Send</button></div>"
    "<div id=\"items\"><div id=\"old\">old</div></div></body></html>";

[[noreturn]] void Fail(const std::string& AWhy) {
  fprintf(stderr, "engine copy: %s\n", AWhy.c_str());
  abort();
}

std::string Lower(std::string AText) {
  for (char& c : AText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return AText;
}

std::string Compact(const std::string& AText) {
  std::string r;
  for (char c : AText)
    if (static_cast<unsigned char>(c) > ' ') r += Lower(std::string(1, c));
  return r;
}

// What may never reach the engine from content, whatever the lists say.
const std::set<std::string> kBannedTags = {
    "script", "style",   "iframe",   "frame",    "frameset",  "object",        "embed",   "applet",
    "xmp",    "noembed", "noframes", "noscript", "plaintext", "textarea",      "title",   "template",
    "link",   "meta",    "base",     "image",    "use",       "foreignobject", "animate", "set",
    "input",  "button",  "select",   "math",     "video",     "audio"};
// Inline style of content: no property that takes a box out of its place or
// lifts it above others, no function that fetches or computes.
const std::set<std::string> kBannedProperties = {
    "position",       "z-index",   "top",     "left",   "right",       "bottom",    "inset",
    "transform",      "translate", "scale",   "rotate", "opacity",     "filter",    "clip-path",
    "mask",           "contain",   "content", "zoom",   "will-change", "isolation", "mix-blend-mode",
    "backdrop-filter"};
const char* const kBannedValues[] = {"url(", "\\", "var(", "attr(", "calc(", "image-set(",
                                     "env(", "*",  "{",    "}",     "@"};

void CheckStyle(const std::string& AStyle) {
  size_t start = 0;
  while (start < AStyle.size()) {
    size_t end = AStyle.find(';', start);
    if (end == std::string::npos) end = AStyle.size();
    const std::string decl = AStyle.substr(start, end - start);
    start = end + 1;
    const size_t colon = decl.find(':');
    if (colon == std::string::npos) {
      if (Compact(decl).empty()) continue;
      Fail("style declaration " + decl);
    }
    const std::string name = Compact(decl.substr(0, colon)), value = Lower(decl.substr(colon + 1));
    if (kBannedProperties.count(name)) Fail("style property " + name);
    if (name.rfind("margin", 0) == 0)
      for (size_t i = 0; i + 1 < value.size(); ++i)
        if (value[i] == '-' &&
            (std::isdigit(static_cast<unsigned char>(value[i + 1])) || value[i + 1] == '.'))
          Fail("negative margin " + value);
    for (const char* banned : kBannedValues)
      if (value.find(banned) != std::string::npos) Fail("style value " + value);
  }
}

void CheckAttributes(const std::string& ATag, const nlohmann::json& AAttributes, bool ASvg) {
  if (!AAttributes.is_object()) Fail("attributes are not an object");
  for (const auto& [name, value] : AAttributes.items()) {
    if (!value.is_string()) Fail("attribute value is not a string");
    const std::string n = Lower(name), v = value.get<std::string>();
    if (!HtmlDocument::EngineAllows(ATag, name, ASvg, true)) Fail("attribute " + name + " on " + ATag);
    if (n.rfind("on", 0) == 0 || n == "id" || n == "srcdoc" || n.rfind("data-", 0) == 0)
      Fail("attribute " + name);
    const std::string c = Compact(v);
    // An address is a script one by its scheme, read as the engine reads it
    // (blanks and control characters dropped); further on it is only text.
    if (c.rfind("javascript:", 0) == 0 || c.rfind("vbscript:", 0) == 0) Fail("script address in " + name);
    if (n == "style") CheckStyle(v);
  }
}

// Walks the trees of one patch without recursion.
void CheckTrees(const nlohmann::json& AList, bool ASvg) {
  struct Level {
    const nlohmann::json* list;
    size_t next;
    bool svg;
  };
  std::vector<Level> levels{{&AList, 0, ASvg}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (!level.list->is_array()) Fail("children are not a list");
    if (level.next >= level.list->size()) {
      levels.pop_back();
      continue;
    }
    const nlohmann::json& item = (*level.list)[level.next++];
    const bool svg = level.svg;
    if (item.is_string()) continue;
    if (!item.is_array() || item.size() != 4 || !item[0].is_number_unsigned() || !item[1].is_string())
      Fail("malformed element " + item.dump());
    const std::string tag = item[1].get<std::string>();
    if (kBannedTags.count(Lower(tag))) Fail("element " + tag);
    if (!HtmlDocument::EngineAllows(tag, "", svg, true)) Fail("element " + tag + " not allowed");
    const bool childSvg = svg || tag == "svg";
    CheckAttributes(tag, item[2], childSvg);
    levels.push_back({&item[3], 0, childSvg});
  }
}

void CheckPatches(const std::string& APatches) {
  if (APatches.empty()) return;
  const auto patches = nlohmann::json::parse(APatches, nullptr, false);
  if (!patches.is_array()) Fail("patches are not a list");
  for (const auto& p : patches) {
    const std::string op = p.value("op", "");
    if (op == "html" || op == "outer") CheckTrees(p.at("c"), false);
    if (op == "doc") Fail("content rewrote the whole document");
    if (op == "attr") {
      nlohmann::json attributes = nlohmann::json::object();
      attributes[p.value("n", "")] = p.value("v", "");
      CheckAttributes("div", attributes, false);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0 || ASize > 64 * 1024) return 0;
  const std::string fragment(reinterpret_cast<const char*>(AData) + 1, ASize - 1);
  auto doc = HtmlDocument::Parse(kPage);
  uint64_t items = 0, old = 0;
  if (!doc->findById("items", items) || !doc->findById("old", old)) Fail("page");
  doc->takePatches();
  switch (AData[0] % 4) {
    case 0:
      doc->setInnerHtml(items, fragment);
      break;
    case 1:
      doc->setOuterHtml(old, fragment);
      break;
    case 2: {
      doc->setInnerHtml(items, "<div id=\"m\">message</div>");
      uint64_t m = 0;
      if (!doc->findById("m", m)) Fail("message");
      doc->setAttribute(m, "style", fragment);
      break;
    }
    default: {
      doc->setInnerHtml(items, "<svg id=\"drawing\"></svg>");
      uint64_t svg = 0;
      if (!doc->findById("drawing", svg)) Fail("drawing");
      doc->takePatches();
      doc->setInnerHtml(svg, fragment);
      const std::string patches = doc->takePatches();
      const auto list = nlohmann::json::parse(patches, nullptr, false);
      if (!list.is_array()) Fail("patches are not a list");
      for (const auto& p : list)
        if (p.value("op", "") == "html") CheckTrees(p.at("c"), true);
      return 0;
    }
  }
  CheckPatches(doc->takePatches());
  return 0;
}
