#include "Packages/UI/Q3XUIStyleBook.h"

#include <gtkmm.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::ui {

namespace style_book_detail {

std::string Trimmed(const std::string& AText) {
  const size_t first = AText.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = AText.find_last_not_of(" \t\r\n");
  return AText.substr(first, last - first + 1);
}

// A value as read: quoted texts lose their quotes (doubled quotes become
// one); false when a quote is left open or text follows the closing one.
bool ReadValue(const std::string& ARaw, std::string& AValue) {
  if (ARaw.empty() || ARaw.front() != '\'') {
    AValue = ARaw;
    return true;
  }
  AValue.clear();
  for (size_t i = 1; i < ARaw.size(); ++i) {
    if (ARaw[i] != '\'') {
      AValue += ARaw[i];
      continue;
    }
    if (i + 1 < ARaw.size() && ARaw[i + 1] == '\'') {
      AValue += '\'';
      ++i;
      continue;
    }
    return i + 1 == ARaw.size();
  }
  return false;
}

struct Registry {
  Registry() { active.loadFromText(DefaultStyleText()); }
  StyleBook active;
  // Every styled control with the serial of its registration: a list of
  // 2,000 rows holds tens of thousands, made and destroyed one by one.
  std::unordered_map<StyledControl*, uint64_t> controls;
  uint64_t nextControl = 1;
  std::vector<std::pair<uint64_t, std::function<void()>>> listeners;
  uint64_t nextId = 1;
  Glib::RefPtr<Gtk::CssProvider> provider;
};

Registry& TheRegistry() {
  static auto* registry = new Registry();  // outlives every control
  return *registry;
}

void InstallCss(const std::string& ACss) {
  if (!App::initialized()) return;
  Registry& r = TheRegistry();
  if (!r.provider) {
    r.provider = Gtk::CssProvider::create();
    // Above the theme and the desktop settings, below the user's own file.
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), r.provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  try {
    r.provider->load_from_data(ACss);
  } catch (const Glib::Error& e) {
    LogHook()->LogError(nullptr, "Style sheet not loaded: %s", {std::string(e.what())});
  }
}

void PartRules(const StylePart& APart, const std::string& ATemplate, std::ostringstream& ACss) {
  std::ostringstream body;
  if (const std::string* fill = APart.property("Fill.Color"))
    if (auto c = ParseStyleColor(*fill)) body << "background-color: " << CssColor(*c) << "; ";
  for (const char* key : {"TextSettings.FontColor", "FontColor"})
    if (const std::string* color = APart.property(key))
      if (auto c = ParseStyleColor(*color)) body << "color: " << CssColor(*c) << "; ";
  if (const std::string* size = APart.property("TextSettings.Font.Size"))
    body << "font-size: " << std::atof(size->c_str()) << "px; ";
  if (const std::string* family = APart.property("TextSettings.Font.Family"))
    body << "font-family: \"" << *family << "\"; ";
  if (const std::string* radius = APart.property("CornerRadius"))
    body << "border-radius: " << std::atof(radius->c_str()) << "px; ";
  // The desktop theme paints a button with a gradient image over its
  // background colour: a filled button shows its own colour instead.
  if (APart.kind == "Button" && APart.property("Fill.Color")) body << "background-image: none; ";
  const std::string cls =
      ATemplate == APart.name || APart.name.empty() ? ATemplate : PartCssClass(ATemplate, APart.name);
  if (!APart.name.empty() && !body.str().empty()) ACss << "." << cls << " { " << body.str() << "}\n";
  for (const StylePart& child : APart.children) PartRules(child, ATemplate, ACss);
}

}  // namespace style_book_detail

const std::string* StylePart::property(const std::string& APath) const {
  auto it = properties.find(APath);
  return it == properties.end() ? nullptr : &it->second;
}

std::string PartCssClass(const std::string& ATemplate, const std::string& APart) {
  return ATemplate + "-" + APart;
}

std::optional<AlphaColor> ParseStyleColor(const std::string& AText) {
  if (AText.size() != 7 && AText.size() != 9) return std::nullopt;
  if (AText[0] != 'x' && AText[0] != 'X') return std::nullopt;
  AlphaColor value = 0;
  for (size_t i = 1; i < AText.size(); ++i) {
    const char c = AText[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = (value << 4) | static_cast<AlphaColor>(digit);
  }
  return AText.size() == 7 ? (0xFF000000u | value) : value;
}

std::string CssColor(AlphaColor AColor) {
  char text[48];
  const unsigned a = AColor >> 24, r = (AColor >> 16) & 0xFF, g = (AColor >> 8) & 0xFF, b = AColor & 0xFF;
  if (a == 0xFF)
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
  else
    std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%.3f)", r, g, b, a / 255.0);
  return text;
}

bool StyleBook::loadFromText(const std::string& AText, std::string* AError) {
  StyleBook book;
  std::vector<StylePart> stack;  // the open blocks, outermost first
  std::istringstream in(AText);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& AWhy) {
    if (AError) *AError = "line " + std::to_string(lineNo) + ": " + AWhy;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = style_book_detail::Trimmed(raw);
    if (line.empty() || line.starts_with("//")) continue;
    if (lineNo == 1 && line.starts_with("customStyle")) continue;
    if (line.starts_with("object ")) {
      StylePart part;
      part.kind = style_book_detail::Trimmed(line.substr(7));
      part.line = lineNo;
      if (part.kind.empty()) return fail("a block without a kind");
      stack.push_back(std::move(part));
      continue;
    }
    if (line == "end") {
      if (stack.empty()) return fail("\"end\" without a block");
      StylePart part = std::move(stack.back());
      stack.pop_back();
      if (!stack.empty()) {
        stack.back().children.push_back(std::move(part));
        continue;
      }
      if (part.name.empty())
        return fail("the block of line " + std::to_string(part.line) + " has no StyleName");
      if (part.kind == "Brush") {
        const std::string* color = part.property("Color");
        if (!color) color = part.property("Brush.Color");
        if (!color) return fail("brush \"" + part.name + "\" has no Color");
        book.FBrushes[part.name] = *ParseStyleColor(*color);
      } else if (part.kind == "Path") {
        const std::string* data = part.property("Data.Data");
        if (!data) return fail("path \"" + part.name + "\" has no Data.Data");
        book.FPaths[part.name] = *data;
      } else {
        // A later template of one name wins, in the place of the later one
        // (kept once the text is read: no search per block).
        book.FTemplateIndex[part.name] = book.FTemplates.size();
        book.FTemplates.push_back(std::move(part));
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return fail("neither a block nor \"Name = value\"");
    if (stack.empty()) return fail("a property outside any block");
    const std::string name = style_book_detail::Trimmed(line.substr(0, eq));
    std::string value;
    if (name.empty()) return fail("a value without a name");
    if (!style_book_detail::ReadValue(style_book_detail::Trimmed(line.substr(eq + 1)), value))
      return fail("an unterminated quoted text");
    if (name.ends_with("Color") || name.ends_with("Value")) {
      const bool colourLike = !value.empty() && (value[0] == 'x' || value[0] == 'X');
      if (name.ends_with("Color") && !ParseStyleColor(value))
        return fail("\"" + value + "\" is not a colour");
      if (colourLike && !ParseStyleColor(value)) return fail("\"" + value + "\" is not a colour");
    }
    if (name == "StyleName")
      stack.back().name = value;
    else
      stack.back().properties[name] = value;
  }
  if (!stack.empty()) {
    lineNo = stack.back().line;
    return fail("the block is not closed");
  }
  // Only the last template of each name stays, the survivors in their order.
  std::vector<StylePart> kept;
  kept.reserve(book.FTemplateIndex.size());
  for (size_t i = 0; i < book.FTemplates.size(); ++i) {
    size_t& at = book.FTemplateIndex[book.FTemplates[i].name];
    if (at != i) continue;
    at = kept.size();
    kept.push_back(std::move(book.FTemplates[i]));
  }
  book.FTemplates = std::move(kept);
  *this = std::move(book);
  return true;
}

bool StyleBook::loadFromFile(const std::string& APath, std::string* AError) {
  std::ifstream file(APath, std::ios::binary);
  if (!file) {
    if (AError) *AError = "cannot read " + APath;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return loadFromText(text.str(), AError);
}

std::optional<AlphaColor> StyleBook::brush(const std::string& AName) const {
  auto it = FBrushes.find(AName);
  return it == FBrushes.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> StyleBook::pathData(const std::string& AName) const {
  auto it = FPaths.find(AName);
  return it == FPaths.end() ? std::nullopt : std::optional(it->second);
}

const StylePart* StyleBook::findTemplate(const std::string& AStyleName) const {
  auto it = FTemplateIndex.find(AStyleName);
  return it == FTemplateIndex.end() ? nullptr : &FTemplates[it->second];
}

std::vector<std::string> StyleBook::templateNames() const {
  std::vector<std::string> names;
  for (const StylePart& t : FTemplates) names.push_back(t.name);
  return names;
}

std::string StyleBook::css() const {
  std::ostringstream css;
  const std::string root = std::string(".") + StyledRootClass;
  // The reset: nothing of the desktop theme reaches a styled control.
  css << root << ", " << root << " * { all: unset; min-width: 0; min-height: 0; }\n";
  css << root << " button, " << root << " entry, " << root << " textview { padding: 2px 6px; }\n";
  // A button has the size its control gives it: the theme's padding and
  // least size (24 high, 16 px a side) would make a small one wider or
  // higher than its box, and it would be drawn cut. The caption stays
  // centred; the theme's frame and colours are kept.
  css << "." << ButtonClass << " { padding: 0; min-width: 0; min-height: 0; }\n";
  css << root << " *:focus { outline: 1px dashed rgba(0,0,0,0.6); outline-offset: -2px; }\n";
  // The reset would leave a check box's mark undrawn: a plain box of our own.
  css << root << " check { min-width: 14px; min-height: 14px; border: 1px solid #707070; border-radius: 2px; "
      << "background-color: #FFFFFF; }\n";
  css << root << " check:checked { background-color: #ED7121; border-color: #ED7121; }\n";
  for (const StylePart& t : FTemplates) style_book_detail::PartRules(t, t.name, css);
  return css.str();
}

StyleBook& StyleBook::activeStyle() { return style_book_detail::TheRegistry().active; }

void StyleBook::switchTo(StyleBook ABook) {
  style_book_detail::Registry& r = style_book_detail::TheRegistry();
  r.active = std::move(ABook);
  style_book_detail::InstallCss(r.active.css());
  // A lookup may create or destroy styled controls: walk a copy, skipping
  // the ones gone meanwhile.
  // In the order they were registered; one destroyed on the way is skipped
  // (its address, taken again, comes with a later serial).
  std::vector<std::pair<uint64_t, StyledControl*>> controls;
  controls.reserve(r.controls.size());
  for (const auto& [control, serial] : r.controls) controls.emplace_back(serial, control);
  std::sort(controls.begin(), controls.end());
  for (const auto& [serial, c] : controls) {
    const auto still = r.controls.find(c);
    if (still == r.controls.end() || still->second != serial) continue;
    if (c->styleLookup().empty()) continue;
    c->needStyleLookup();
    c->applyStyleLookup();
  }
  const auto listeners = r.listeners;
  for (const auto& [id, listener] : listeners) App::guarded(listener);
}

uint64_t StyleBook::addListener(std::function<void()> AListener) {
  style_book_detail::Registry& r = style_book_detail::TheRegistry();
  r.listeners.emplace_back(r.nextId, std::move(AListener));
  return r.nextId++;
}

void StyleBook::removeListener(uint64_t AId) {
  std::erase_if(style_book_detail::TheRegistry().listeners, [AId](const auto& l) { return l.first == AId; });
}

void StyleBook::ensureInstalled() {
  style_book_detail::Registry& r = style_book_detail::TheRegistry();
  if (!r.provider) style_book_detail::InstallCss(r.active.css());
}

void StyleBook::registerControl(StyledControl* AControl) {
  style_book_detail::Registry& r = style_book_detail::TheRegistry();
  if (r.controls.empty() && !r.provider) style_book_detail::InstallCss(r.active.css());
  r.controls[AControl] = r.nextControl++;
}

void StyleBook::unregisterControl(StyledControl* AControl) {
  style_book_detail::TheRegistry().controls.erase(AControl);
}

}  // namespace q3x::ui
