/*
 * Draws an HTML document whose body holds an svg element with librsvg and cairo, without a web
 * engine. Setting a document hooks its patch callback, so a change only marks the cached drawing
 * as stale and asks for a repaint. The next paint or accessor call runs update(), which reads the
 * body's background colour, turns the svg element's HTML text back into well-formed SVG and parses
 * it into a librsvg handle. Background, source and handle stay cached until the document changes
 * again. The free functions do the text work and keep no state.
 */
#include "Packages/UI/Web/Q3XUISvgView.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XLogging.h"

namespace q3x::ui {

namespace svg_view_detail {

// The SVG names the HTML reader lower-cases, in their SVG spelling (the
// lists of the HTML standard's foreign-content rules).
constexpr std::string_view kSvgTagNames[] = {"altGlyph",
                                             "altGlyphDef",
                                             "altGlyphItem",
                                             "animateColor",
                                             "animateMotion",
                                             "animateTransform",
                                             "clipPath",
                                             "feBlend",
                                             "feColorMatrix",
                                             "feComponentTransfer",
                                             "feComposite",
                                             "feConvolveMatrix",
                                             "feDiffuseLighting",
                                             "feDisplacementMap",
                                             "feDistantLight",
                                             "feDropShadow",
                                             "feFlood",
                                             "feFuncA",
                                             "feFuncB",
                                             "feFuncG",
                                             "feFuncR",
                                             "feGaussianBlur",
                                             "feImage",
                                             "feMerge",
                                             "feMergeNode",
                                             "feMorphology",
                                             "feOffset",
                                             "fePointLight",
                                             "feSpecularLighting",
                                             "feSpotLight",
                                             "feTile",
                                             "feTurbulence",
                                             "foreignObject",
                                             "glyphRef",
                                             "linearGradient",
                                             "radialGradient",
                                             "textPath"};
// Only names with a capital letter need an entry, since SvgSpelling returns every other name as
// written. Tags and attributes keep separate tables, and glyphRef stands in both.
constexpr std::string_view kSvgAttributeNames[] = {"attributeName",
                                                   "attributeType",
                                                   "baseFrequency",
                                                   "baseProfile",
                                                   "calcMode",
                                                   "clipPathUnits",
                                                   "diffuseConstant",
                                                   "edgeMode",
                                                   "filterUnits",
                                                   "glyphRef",
                                                   "gradientTransform",
                                                   "gradientUnits",
                                                   "kernelMatrix",
                                                   "kernelUnitLength",
                                                   "keyPoints",
                                                   "keySplines",
                                                   "keyTimes",
                                                   "lengthAdjust",
                                                   "limitingConeAngle",
                                                   "markerHeight",
                                                   "markerUnits",
                                                   "markerWidth",
                                                   "maskContentUnits",
                                                   "maskUnits",
                                                   "numOctaves",
                                                   "pathLength",
                                                   "patternContentUnits",
                                                   "patternTransform",
                                                   "patternUnits",
                                                   "pointsAtX",
                                                   "pointsAtY",
                                                   "pointsAtZ",
                                                   "preserveAlpha",
                                                   "preserveAspectRatio",
                                                   "primitiveUnits",
                                                   "refX",
                                                   "refY",
                                                   "repeatCount",
                                                   "repeatDur",
                                                   "requiredExtensions",
                                                   "requiredFeatures",
                                                   "specularConstant",
                                                   "specularExponent",
                                                   "spreadMethod",
                                                   "startOffset",
                                                   "stdDeviation",
                                                   "stitchTiles",
                                                   "surfaceScale",
                                                   "systemLanguage",
                                                   "tableValues",
                                                   "targetX",
                                                   "targetY",
                                                   "textLength",
                                                   "viewBox",
                                                   "viewTarget",
                                                   "xChannelSelector",
                                                   "yChannelSelector",
                                                   "zoomAndPan"};

// Turns "viewbox" into "viewBox" by comparing whole names without regard to case. The result
// points into the table or into AName's own text, so it must not outlive the string behind AName.
template <size_t N>
std::string_view SvgSpelling(std::string_view AName, const std::string_view (&ATable)[N]) {
  for (std::string_view name : ATable)
    if (name.size() == AName.size() &&
        std::equal(name.begin(), name.end(), AName.begin(),
                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); }))
      return name;
  return AName;
}

// The colon counts as part of a name, so "xlink:href" is read as one attribute. The cast is needed
// because std::isalnum is undefined for negative char values.
bool IsNameChar(char AChar) {
  return std::isalnum(static_cast<unsigned char>(AChar)) || AChar == '-' || AChar == ':' || AChar == '_' ||
         AChar == '.';
}

// Empty text counts as blank.
bool IsBlank(const std::string& AText) {
  return std::all_of(AText.begin(), AText.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The element children of AXid, or false when a child is neither an
// element nor blank text.
bool ElementChildren(const HtmlDocument& ADocument, uint64_t AXid, std::vector<uint64_t>& AElements) {
  // AElements is refilled from scratch. When false is returned it still holds the elements found
  // before the offending child, and update() draws from such a partial list.
  AElements.clear();
  for (size_t i = 0, n = ADocument.childCount(AXid); i < n; ++i) {
    const uint64_t child = ADocument.childAt(AXid, i);
    if (ADocument.isElement(child))
      AElements.push_back(child);
    else if (!IsBlank(ADocument.innerText(child)))
      return false;
  }
  return true;
}

// The body of a document that is an html around a body (and an empty
// head); false for any other document.
bool FindBody(const HtmlDocument& ADocument, uint64_t& ABody) {
  std::vector<uint64_t> elements;
  if (!ElementChildren(ADocument, 0, elements) || elements.size() != 1 ||
      ADocument.tagName(elements[0]) != "html")
    return false;
  // Copied out before the next call, which clears and refills the same vector.
  const uint64_t html = elements[0];
  if (!ElementChildren(ADocument, html, elements)) return false;
  bool found = false;
  for (uint64_t e : elements) {
    const std::string tag = ADocument.tagName(e);
    // A second body ends in the refusing branch, because its tag is not "head". A head with any
    // child at all, blank text included, refuses the document too. ABody may already be written
    // when false is returned, so callers must look at the result first.
    if (tag == "body" && !found) {
      ABody = e;
      found = true;
    } else if (tag != "head" || ADocument.childCount(e) > 0) {
      return false;
    }
  }
  return found;
}

// The value of the declaration AName of an inline style text.
std::string StyleDeclaration(const std::string& AStyle, const std::string& AName) {
  // AName must be given in lower case, as only the names in the style text are lowered. For
  // "color: red; Background-Color : #fff" and "background-color" the result is "#fff". A missing
  // declaration and an empty value both give an empty string.
  size_t start = 0;
  while (start <= AStyle.size()) {
    size_t end = AStyle.find(';', start);
    if (end == std::string::npos) end = AStyle.size();
    const std::string declaration = AStyle.substr(start, end - start);
    // Splits at the first colon only, so a value with colons of its own stays whole.
    const size_t colon = declaration.find(':');
    if (colon != std::string::npos) {
      std::string name = declaration.substr(0, colon), value = declaration.substr(colon + 1);
      const auto trim = [](std::string& s) {
        const size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
        // Text of blanks alone gives npos here, and substr would throw on that position.
        s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
      };
      trim(name);
      trim(value);
      name = AsciiLowerCopy(name);
      if (name == AName) return value;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace svg_view_detail

// Gives the colour as 0xAARRGGBB, or nullopt for any form not handled below, which includes colour
// names other than "transparent". All white space is dropped first, so "rgb(1 2 3)" becomes
// "rgb(123)" and is refused for having one part instead of three.
std::optional<AlphaColor> ParseCssColor(const std::string& AText) {
  std::string t;
  for (char c : AText)
    if (!std::isspace(static_cast<unsigned char>(c))) t += AsciiLower(c);
  if (t == "transparent") return AlphaColor{0};
  if (!t.empty() && t[0] == '#') {
    const std::string hex = t.substr(1);
    // Checking every digit first also keeps out signs and an "0x" prefix, which strtoul would
    // accept.
    if (hex.empty() || !std::all_of(hex.begin(), hex.end(),
                                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      return std::nullopt;
    const uint32_t v = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
    switch (hex.size()) {
      case 3:
        // Multiplying by 0x11 doubles a hex digit: #f80 gives ff, 88 and 00, so the result is
        // 0xFFFF8800.
        return 0xFF000000u | ((v >> 8 & 0xF) * 0x11) << 16 | ((v >> 4 & 0xF) * 0x11) << 8 | (v & 0xF) * 0x11;
      case 6:
        return 0xFF000000u | v;
      case 8:  // RRGGBBAA
        // CSS writes alpha last and AlphaColor keeps it in the top byte, so #11223380 becomes
        // 0x80112233.
        return (v & 0xFF) << 24 | v >> 8;
      default:
        return std::nullopt;
    }
  }
  const bool rgba = t.rfind("rgba(", 0) == 0, rgb = t.rfind("rgb(", 0) == 0;
  // t.back() is reached only after a prefix has matched, so t is not empty there.
  if ((!rgba && !rgb) || t.back() != ')') return std::nullopt;
  // Cuts off the prefix and the closing bracket: "rgb(1,2,3)" has 10 characters, and 5 of them
  // from position 4 are "1,2,3".
  const std::string inner = t.substr(rgba ? 5 : 4, t.size() - (rgba ? 6 : 5));
  std::vector<double> parts;
  size_t start = 0;
  // The loop also runs when start equals the size, so a trailing comma yields an empty item and
  // the colour is refused.
  while (start <= inner.size()) {
    size_t end = inner.find(',', start);
    if (end == std::string::npos) end = inner.size();
    const std::string item = inner.substr(start, end - start);
    char* stop = nullptr;
    const double v = std::strtod(item.c_str(), &stop);
    // strtod must use up the whole item; "50%" stops at the percent sign and is refused.
    if (item.empty() || *stop != '\0') return std::nullopt;
    parts.push_back(v);
    start = end + 1;
  }
  if (parts.size() != (rgba ? 4u : 3u)) return std::nullopt;
  // Out-of-range numbers are clamped, not refused. Alpha runs from 0 to 1 and is scaled first: 0.5
  // gives 127.5, rounded to 128, so "rgba(255,0,0,0.5)" becomes 0x80FF0000.
  const auto channel = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
  const uint32_t a = rgba ? channel(parts[3] * 255) : 0xFF;
  return a << 24 | channel(parts[0]) << 16 | channel(parts[1]) << 8 | channel(parts[2]);
}

// Copies the text in one pass, changing only the spelling of names inside tags and adding missing
// namespace declarations to the first tag. AOuterHtml should start with the svg element, since
// that first tag is the one that receives them.
std::string SvgSourceFromHtml(const std::string& AOuterHtml) {
  using namespace svg_view_detail;
  std::string out;
  out.reserve(AOuterHtml.size() + 48);
  size_t i = 0;
  bool first = true;
  const size_t n = AOuterHtml.size();
  while (i < n) {
    if (AOuterHtml[i] != '<') {
      out += AOuterHtml[i++];
      continue;
    }
    out += AOuterHtml[i++];
    // Comments and declarations are not tags: the rest is copied as text, and "first" stays set
    // for the first real tag.
    if (i < n && (AOuterHtml[i] == '!' || AOuterHtml[i] == '?')) continue;
    // Closing tags take the same path, so "</lineargradient>" is respelled like its opening tag.
    // XML needs the two to match exactly.
    if (i < n && AOuterHtml[i] == '/') out += AOuterHtml[i++];
    size_t nameEnd = i;
    while (nameEnd < n && IsNameChar(AOuterHtml[nameEnd])) ++nameEnd;
    out += SvgSpelling(std::string_view(AOuterHtml).substr(i, nameEnd - i), kSvgTagNames);
    i = nameEnd;
    // The attributes up to the tag's end; values are quoted.
    bool hasNamespace = false, hasXlink = false;
    // The position right after the tag name in the output, where the declarations go in later;
    // hence each of them starts with a space.
    const size_t tagStart = out.size();
    // Stops before the ">", which the outer loop then copies as text.
    while (i < n && AOuterHtml[i] != '>') {
      const char c = AOuterHtml[i];
      if (c == '"' || c == '\'') {
        const size_t close = AOuterHtml.find(c, i + 1);
        // Quoted values are copied untouched, so a ">" inside one does not end the tag. Without a
        // closing quote the rest of the text is taken as the value.
        const size_t stop = close == std::string::npos ? n : close + 1;
        out.append(AOuterHtml, i, stop - i);
        i = stop;
      } else if (IsNameChar(c)) {
        size_t end = i;
        while (end < n && IsNameChar(AOuterHtml[end])) ++end;
        const std::string_view name = std::string_view(AOuterHtml).substr(i, end - i);
        if (name == "xmlns") hasNamespace = true;
        if (name == "xmlns:xlink") hasXlink = true;
        out += SvgSpelling(name, kSvgAttributeNames);
        i = end;
      } else {
        out += AOuterHtml[i++];
      }
    }
    if (first) {
      // librsvg draws only elements of the SVG namespace.
      std::string declarations;
      // Whether a declaration is present is known only after all attributes were read. Adding it
      // twice would be a duplicate attribute, which is an XML error.
      if (!hasNamespace) declarations += " xmlns=\"http://www.w3.org/2000/svg\"";
      // The whole text is searched, not just this tag, because a descendant may use the prefix,
      // and it must be declared on an element around it.
      if (!hasXlink && AOuterHtml.find("xlink:") != std::string::npos)
        declarations += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
      out.insert(tagStart, declarations);
      first = false;
    }
  }
  return out;
}

// Everything derived from the document. It owns one reference to the handle, while clear() leaves
// background and source alone; update() resets those itself.
struct SvgView::Drawing {
  AlphaColor background = 0;
  std::string source;
  RsvgHandle* handle = nullptr;
  ~Drawing() { clear(); }
  void clear() {
    if (handle) g_object_unref(handle);
    handle = nullptr;
  }
};

SvgView::SvgView(Object* AOwner) : DrawnControl(AOwner), FDrawing(std::make_unique<Drawing>()) {}

SvgView::~SvgView() {
  // The callback captures this view, and the shared document may live longer than it does.
  if (FDocument) FDocument->onPatchQueued = nullptr;
}

// Stricter than what update() draws: the body must hold exactly one element, an svg, and otherwise
// only blank text. AAllowEmpty decides the answer for a body without elements. Whether librsvg can
// read the drawing is not tested.
bool SvgView::IsSvgDocument(const HtmlDocument& ADocument, bool AAllowEmpty) {
  using namespace svg_view_detail;
  uint64_t body = 0;
  std::vector<uint64_t> elements;
  if (!FindBody(ADocument, body) || !ElementChildren(ADocument, body, elements)) return false;
  if (elements.empty()) return AAllowEmpty;
  return elements.size() == 1 && ADocument.tagName(elements[0]) == "svg";
}

void SvgView::setDocument(std::shared_ptr<HtmlDocument> ADocument) {
  // Unhooks the old document before the pointer is replaced, so its later changes no longer reach
  // this view. The order also works when the same document is set again.
  if (FDocument) FDocument->onPatchQueued = nullptr;
  FDocument = std::move(ADocument);
  if (FDocument) {
    // No engine takes the patches: a change only means drawing anew.
    FDocument->dropPatches();
    FDocument->onPatchQueued = [this] { documentChanged(); };
  }
  // Runs for a null document too, so that the old picture is cleared.
  documentChanged();
}

// Dropping the patches on each change keeps the queue from growing, as nothing here consumes them.
// Only a flag is set, so many changes before the next paint cost one rebuild.
void SvgView::documentChanged() {
  if (FDocument) FDocument->dropPatches();
  FDirty = true;
  repaint();
}

void SvgView::update() {
  using namespace svg_view_detail;
  if (!FDirty) return;
  // Cleared before the work starts: a drawing that cannot be read is tried and logged once, not at
  // every paint, until the document changes.
  FDirty = false;
  // All three results are reset first, so each early return below leaves an empty drawing on a
  // transparent background.
  FDrawing->clear();
  FDrawing->background = 0;
  FDrawing->source.clear();
  uint64_t body = 0;
  if (!FDocument || !FindBody(*FDocument, body)) return;
  // Only the body's inline style is read. A missing or unreadable colour leaves the background
  // transparent.
  if (auto color = ParseCssColor(StyleDeclaration(FDocument->attribute(body, "style"), "background-color")))
    FDrawing->background = *color;
  std::vector<uint64_t> elements;
  // The result is ignored on purpose of drawing what is there: elements before a stray piece of
  // text are still used, and the first svg among them wins.
  ElementChildren(*FDocument, body, elements);
  for (uint64_t e : elements)
    if (FDocument->tagName(e) == "svg") {
      FDrawing->source = SvgSourceFromHtml(FDocument->outerHtml(e));
      break;
    }
  if (FDrawing->source.empty()) return;
  GError* error = nullptr;
  FDrawing->handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(FDrawing->source.data()),
                                               FDrawing->source.size(), &error);
  // The source and background stay set after a failure, so svgSource() can return text while
  // hasDrawing() is false, and the background is still painted.
  if (!FDrawing->handle) {
    LogHook()->LogWarning(nullptr, "SvgView: the drawing cannot be read: %s",
                          {std::string(error ? error->message : "?")});
    if (error) g_error_free(error);
  }
}

AlphaColor SvgView::backgroundColor() {
  update();
  return FDrawing->background;
}

// The reference is to the cached string, which the next update() after a change overwrites; copy
// it to keep it longer.
const std::string& SvgView::svgSource() {
  update();
  return FDrawing->source;
}

bool SvgView::hasDrawing() {
  update();
  return FDrawing->handle != nullptr;
}

// ACairo must be a cairo_t. The background fills the whole area first, and the drawing goes on top
// with that same area as its viewport.
void SvgView::render(void* ACairo, float AWidth, float AHeight) {
  update();
  auto* cr = static_cast<cairo_t*>(ACairo);
  const AlphaColor c = FDrawing->background;
  cairo_save(cr);
  // Cairo takes channels from 0 to 1: 0x80FF0000 becomes red 1, green 0, blue 0 and alpha of about
  // 0.5. The save and restore around it keep this colour out of the caller's state.
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        ((c >> 24) & 0xFF) / 255.0);
  cairo_rectangle(cr, 0, 0, AWidth, AHeight);
  cairo_fill(cr);
  cairo_restore(cr);
  if (!FDrawing->handle) return;
  const RsvgRectangle viewport{0, 0, AWidth, AHeight};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(FDrawing->handle, cr, &viewport, &error) && error) {
    LogHook()->LogWarning(nullptr, "SvgView: the drawing cannot be drawn: %s", {std::string(error->message)});
    g_error_free(error);
  }
}

// Counts paints only; calling render() directly leaves FPaints unchanged.
void SvgView::paint(void* ACairo, float AWidth, float AHeight) {
  ++FPaints;
  render(ACairo, AWidth, AHeight);
}

}  // namespace q3x::ui
