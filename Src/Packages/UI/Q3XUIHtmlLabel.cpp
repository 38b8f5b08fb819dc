#include "Packages/UI/Q3XUIHtmlLabel.h"

#include <gtkmm.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x::ui {

namespace html_label_detail {

struct NamedColor {
  const char* name;
  AlphaColor color;
};

// The standard colour table: the CSS colour names, in alphabetical order
// (a colour with two names is written with the first).
const NamedColor ColorTable[] = {
    {"Aliceblue", 0xFFF0F8FF},
    {"Antiquewhite", 0xFFFAEBD7},
    {"Aqua", 0xFF00FFFF},
    {"Aquamarine", 0xFF7FFFD4},
    {"Azure", 0xFFF0FFFF},
    {"Beige", 0xFFF5F5DC},
    {"Bisque", 0xFFFFE4C4},
    {"Black", 0xFF000000},
    {"Blanchedalmond", 0xFFFFEBCD},
    {"Blue", 0xFF0000FF},
    {"Blueviolet", 0xFF8A2BE2},
    {"Brown", 0xFFA52A2A},
    {"Burlywood", 0xFFDEB887},
    {"Cadetblue", 0xFF5F9EA0},
    {"Chartreuse", 0xFF7FFF00},
    {"Chocolate", 0xFFD2691E},
    {"Coral", 0xFFFF7F50},
    {"Cornflowerblue", 0xFF6495ED},
    {"Cornsilk", 0xFFFFF8DC},
    {"Crimson", 0xFFDC143C},
    {"Cyan", 0xFF00FFFF},
    {"Darkblue", 0xFF00008B},
    {"Darkcyan", 0xFF008B8B},
    {"Darkgoldenrod", 0xFFB8860B},
    {"Darkgray", 0xFFA9A9A9},
    {"Darkgreen", 0xFF006400},
    {"Darkgrey", 0xFFA9A9A9},
    {"Darkkhaki", 0xFFBDB76B},
    {"Darkmagenta", 0xFF8B008B},
    {"Darkolivegreen", 0xFF556B2F},
    {"Darkorange", 0xFFFF8C00},
    {"Darkorchid", 0xFF9932CC},
    {"Darkred", 0xFF8B0000},
    {"Darksalmon", 0xFFE9967A},
    {"Darkseagreen", 0xFF8FBC8F},
    {"Darkslateblue", 0xFF483D8B},
    {"Darkslategray", 0xFF2F4F4F},
    {"Darkslategrey", 0xFF2F4F4F},
    {"Darkturquoise", 0xFF00CED1},
    {"Darkviolet", 0xFF9400D3},
    {"Deeppink", 0xFFFF1493},
    {"Deepskyblue", 0xFF00BFFF},
    {"Dimgray", 0xFF696969},
    {"Dimgrey", 0xFF696969},
    {"Dodgerblue", 0xFF1E90FF},
    {"Firebrick", 0xFFB22222},
    {"Floralwhite", 0xFFFFFAF0},
    {"Forestgreen", 0xFF228B22},
    {"Fuchsia", 0xFFFF00FF},
    {"Gainsboro", 0xFFDCDCDC},
    {"Ghostwhite", 0xFFF8F8FF},
    {"Gold", 0xFFFFD700},
    {"Goldenrod", 0xFFDAA520},
    {"Gray", 0xFF808080},
    {"Green", 0xFF008000},
    {"Greenyellow", 0xFFADFF2F},
    {"Grey", 0xFF808080},
    {"Honeydew", 0xFFF0FFF0},
    {"Hotpink", 0xFFFF69B4},
    {"Indianred", 0xFFCD5C5C},
    {"Indigo", 0xFF4B0082},
    {"Ivory", 0xFFFFFFF0},
    {"Khaki", 0xFFF0E68C},
    {"Lavender", 0xFFE6E6FA},
    {"Lavenderblush", 0xFFFFF0F5},
    {"Lawngreen", 0xFF7CFC00},
    {"Lemonchiffon", 0xFFFFFACD},
    {"Lightblue", 0xFFADD8E6},
    {"Lightcoral", 0xFFF08080},
    {"Lightcyan", 0xFFE0FFFF},
    {"Lightgoldenrodyellow", 0xFFFAFAD2},
    {"Lightgray", 0xFFD3D3D3},
    {"Lightgreen", 0xFF90EE90},
    {"Lightgrey", 0xFFD3D3D3},
    {"Lightpink", 0xFFFFB6C1},
    {"Lightsalmon", 0xFFFFA07A},
    {"Lightseagreen", 0xFF20B2AA},
    {"Lightskyblue", 0xFF87CEFA},
    {"Lightslategray", 0xFF778899},
    {"Lightslategrey", 0xFF778899},
    {"Lightsteelblue", 0xFFB0C4DE},
    {"Lightyellow", 0xFFFFFFE0},
    {"Lime", 0xFF00FF00},
    {"Limegreen", 0xFF32CD32},
    {"Linen", 0xFFFAF0E6},
    {"Magenta", 0xFFFF00FF},
    {"Maroon", 0xFF800000},
    {"Mediumaquamarine", 0xFF66CDAA},
    {"Mediumblue", 0xFF0000CD},
    {"Mediumorchid", 0xFFBA55D3},
    {"Mediumpurple", 0xFF9370DB},
    {"Mediumseagreen", 0xFF3CB371},
    {"Mediumslateblue", 0xFF7B68EE},
    {"Mediumspringgreen", 0xFF00FA9A},
    {"Mediumturquoise", 0xFF48D1CC},
    {"Mediumvioletred", 0xFFC71585},
    {"Midnightblue", 0xFF191970},
    {"Mintcream", 0xFFF5FFFA},
    {"Mistyrose", 0xFFFFE4E1},
    {"Moccasin", 0xFFFFE4B5},
    {"Navajowhite", 0xFFFFDEAD},
    {"Navy", 0xFF000080},
    {"Oldlace", 0xFFFDF5E6},
    {"Olive", 0xFF808000},
    {"Olivedrab", 0xFF6B8E23},
    {"Orange", 0xFFFFA500},
    {"Orangered", 0xFFFF4500},
    {"Orchid", 0xFFDA70D6},
    {"Palegoldenrod", 0xFFEEE8AA},
    {"Palegreen", 0xFF98FB98},
    {"Paleturquoise", 0xFFAFEEEE},
    {"Palevioletred", 0xFFDB7093},
    {"Papayawhip", 0xFFFFEFD5},
    {"Peachpuff", 0xFFFFDAB9},
    {"Peru", 0xFFCD853F},
    {"Pink", 0xFFFFC0CB},
    {"Plum", 0xFFDDA0DD},
    {"Powderblue", 0xFFB0E0E6},
    {"Purple", 0xFF800080},
    {"Red", 0xFFFF0000},
    {"Rosybrown", 0xFFBC8F8F},
    {"Royalblue", 0xFF4169E1},
    {"Saddlebrown", 0xFF8B4513},
    {"Salmon", 0xFFFA8072},
    {"Sandybrown", 0xFFF4A460},
    {"Seagreen", 0xFF2E8B57},
    {"Seashell", 0xFFFFF5EE},
    {"Sienna", 0xFFA0522D},
    {"Silver", 0xFFC0C0C0},
    {"Skyblue", 0xFF87CEEB},
    {"Slateblue", 0xFF6A5ACD},
    {"Slategray", 0xFF708090},
    {"Slategrey", 0xFF708090},
    {"Snow", 0xFFFFFAFA},
    {"Springgreen", 0xFF00FF7F},
    {"Steelblue", 0xFF4682B4},
    {"Tan", 0xFFD2B48C},
    {"Teal", 0xFF008080},
    {"Thistle", 0xFFD8BFD8},
    {"Tomato", 0xFFFF6347},
    {"Turquoise", 0xFF40E0D0},
    {"Violet", 0xFFEE82EE},
    {"Wheat", 0xFFF5DEB3},
    {"White", 0xFFFFFFFF},
    {"Whitesmoke", 0xFFF5F5F5},
    {"Yellow", 0xFFFFFF00},
    {"Yellowgreen", 0xFF9ACD32},
};

std::string Lower(std::string AText) { return AsciiLowerCopy(AText); }

std::string TrimmedText(const std::string& AText) {
  const size_t first = AText.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return AText.substr(first, AText.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Escape(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void AppendUtf8(std::string& AOut, unsigned long ACode) {
  if (ACode == 0 || ACode > 0x10FFFF || (ACode >= 0xD800 && ACode <= 0xDFFF)) ACode = 0xFFFD;
  char buf[8];
  const int n = g_unichar_to_utf8(static_cast<gunichar>(ACode), buf);
  AOut.append(buf, static_cast<size_t>(n));
}

// The text of an HTML text run with its character references decoded.
std::string Decode(const std::string& AText) {
  static const std::pair<const char*, const char*> Named[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '&') {
      out += AText[i];
      continue;
    }
    const size_t semi = AText.find(';', i);
    if (semi == std::string::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string ref = AText.substr(i + 1, semi - i - 1);
    bool done = false;
    if (ref.size() > 1 && ref[0] == '#') {
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      const std::string digits = ref.substr(hex ? 2 : 1);
      if (!digits.empty() &&
          digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos) {
        AppendUtf8(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        done = true;
      }
    } else {
      for (const auto& [name, text] : Named)
        if (ref == name) {
          out += text;
          done = true;
        }
    }
    if (done)
      i = semi;
    else
      out += '&';
  }
  return out;
}

// A colour as Pango markup attributes.
std::string PangoColorAttrs(AlphaColor AColor) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " foreground=\"#%06X\"", AColor & 0xFFFFFF);
  std::string out = buf;
  if ((AColor >> 24) != 0xFF) {
    std::snprintf(buf, sizeof buf, " fgalpha=\"%u\"", std::max(1u, (AColor >> 24) * 257));
    out += buf;
  }
  return out;
}

std::string PangoBackgroundAttrs(AlphaColor AColor) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " background=\"#%06X\"", AColor & 0xFFFFFF);
  std::string out = buf;
  if ((AColor >> 24) != 0xFF) {
    std::snprintf(buf, sizeof buf, " bgalpha=\"%u\"", std::max(1u, (AColor >> 24) * 257));
    out += buf;
  }
  return out;
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded
  const std::string* attribute(const std::string& AName) const {
    for (const auto& [n, v] : attributes)
      if (n == AName) return &v;
    return nullptr;
  }
};

// Reads the tag in AText[APos] ("<" …); false when it is not one (the "<" is text then).
bool ReadTag(const std::string& AText, size_t& APos, Tag& ATag) {
  size_t i = APos + 1;
  if (i < AText.size() && AText[i] == '/') {
    ATag.closing = true;
    ++i;
  }
  const size_t nameStart = i;
  while (i < AText.size() && std::isalnum(static_cast<unsigned char>(AText[i]))) ++i;
  if (i == nameStart) {
    if (AText.compare(APos, 4, "<!--") == 0) {  // a comment: skipped whole
      const size_t end = AText.find("-->", APos + 4);
      APos = end == std::string::npos ? AText.size() : end + 3;
      ATag.name.clear();
      return true;
    }
    return false;
  }
  ATag.name = Lower(AText.substr(nameStart, i - nameStart));
  while (i < AText.size() && AText[i] != '>') {
    if (std::isspace(static_cast<unsigned char>(AText[i])) || AText[i] == '/') {
      ++i;
      continue;
    }
    const size_t an = i;
    while (i < AText.size() && !std::isspace(static_cast<unsigned char>(AText[i])) && AText[i] != '=' &&
           AText[i] != '>' && AText[i] != '/')
      ++i;
    std::string name = Lower(AText.substr(an, i - an)), value;
    if (name.empty()) {
      ++i;
      continue;
    }
    while (i < AText.size() && std::isspace(static_cast<unsigned char>(AText[i]))) ++i;
    if (i < AText.size() && AText[i] == '=') {
      ++i;
      while (i < AText.size() && std::isspace(static_cast<unsigned char>(AText[i]))) ++i;
      if (i < AText.size() && (AText[i] == '"' || AText[i] == '\'')) {
        const char q = AText[i++];
        const size_t end = AText.find(q, i);
        if (end == std::string::npos) return false;
        value = AText.substr(i, end - i);
        i = end + 1;
      } else {
        const size_t vs = i;
        while (i < AText.size() && !std::isspace(static_cast<unsigned char>(AText[i])) && AText[i] != '>')
          ++i;
        value = AText.substr(vs, i - vs);
      }
    }
    ATag.attributes.emplace_back(std::move(name), Decode(value));
  }
  if (i >= AText.size()) return false;
  APos = i + 1;
  return true;
}

// The declarations "name: value; …" of a CSS block, names lower case.
std::vector<std::pair<std::string, std::string>> Declarations(const std::string& ABlock) {
  std::vector<std::pair<std::string, std::string>> out;
  std::stringstream in(ABlock);
  std::string decl;
  while (std::getline(in, decl, ';')) {
    const size_t colon = decl.find(':');
    if (colon == std::string::npos) continue;
    out.emplace_back(Lower(TrimmedText(decl.substr(0, colon))), TrimmedText(decl.substr(colon + 1)));
  }
  return out;
}

// The colour of a span's "style" attribute ("color: …"), when it has one.
std::optional<AlphaColor> StyleColor(const std::string& AStyle) {
  for (const auto& [name, value] : Declarations(AStyle))
    if (name == "color") return ParseHtmlColor(value);
  return std::nullopt;
}

}  // namespace html_label_detail

std::string AlphaColorToString(AlphaColor AColor) {
  for (const auto& entry : html_label_detail::ColorTable)
    if (entry.color == AColor) return entry.name;
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08X", AColor);
  return buf;
}

std::optional<AlphaColor> ParseHtmlColor(const std::string& AText) {
  const std::string text = html_label_detail::TrimmedText(AText);
  if (!text.empty() && text[0] == '#') {
    const std::string hex = text.substr(1);
    if (hex.empty() || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return std::nullopt;
    const auto value = static_cast<AlphaColor>(std::strtoul(hex.c_str(), nullptr, 16));
    if (hex.size() == 8) return value;
    if (hex.size() == 6) return 0xFF000000u | value;
    if (hex.size() == 3)
      return 0xFF000000u | ((value & 0xF00) * 0x1100) | ((value & 0xF0) * 0x110) | ((value & 0xF) * 0x11);
    return std::nullopt;
  }
  const std::string lower = html_label_detail::Lower(text);
  for (const auto& entry : html_label_detail::ColorTable)
    if (html_label_detail::Lower(entry.name) == lower) return entry.color;
  return std::nullopt;
}

std::string HtmlToPangoMarkup(const std::string& AHtml, const HtmlClassLooks& AClasses) {
  using namespace html_label_detail;
  // Pango refuses markup that is not UTF-8, and a NUL would end it early:
  // ill-formed bytes and NULs become U+FFFD first, so that every text shows.
  std::string html = MakeValidUtf8(AHtml);
  for (size_t nul = html.find('\0'); nul != std::string::npos; nul = html.find('\0', nul))
    html.replace(nul, 1, "\xEF\xBF\xBD");
  std::string out;
  std::vector<std::string> open;  // the HTML names of the open elements
  const auto closeFrom = [&](size_t AIndex) {
    while (open.size() > AIndex) {
      const std::string& name = open.back();
      out += name == "b" ? "</b>" : name == "i" ? "</i>" : name == "a" ? "</a>" : "</span>";
      open.pop_back();
    }
  };
  size_t i = 0, textStart = 0;
  const auto flushText = [&](size_t AEnd) {
    if (AEnd > textStart) out += Escape(Decode(html.substr(textStart, AEnd - textStart)));
  };
  while (i < html.size()) {
    if (html[i] != '<') {
      ++i;
      continue;
    }
    Tag tag;
    size_t next = i;
    if (!ReadTag(html, next, tag)) {
      ++i;
      continue;
    }
    flushText(i);
    i = textStart = next;
    if (tag.name.empty()) continue;
    if (tag.name == "br") {
      if (!tag.closing) out += '\n';
      continue;
    }
    // A div of a styled class is a span of that class; other divs are dropped.
    const HtmlClassLook* classLook = nullptr;
    if (!AClasses.empty() && !tag.closing && (tag.name == "span" || tag.name == "div"))
      if (const std::string* c = tag.attribute("class")) {
        const auto it = AClasses.find(TrimmedText(*c));
        if (it != AClasses.end()) classLook = &it->second;
      }
    const bool styledDiv =
        tag.name == "div" && (classLook || (tag.closing && !AClasses.empty() &&
                                            std::find(open.begin(), open.end(), "div") != open.end()));
    const bool known = tag.name == "a" || tag.name == "b" || tag.name == "i" || tag.name == "font" ||
                       tag.name == "span" || tag.name == "strong" || tag.name == "em" || styledDiv;
    if (!known) continue;
    const std::string name = tag.name == "strong" ? "b" : tag.name == "em" ? "i" : tag.name;
    if (tag.closing) {
      for (size_t k = open.size(); k-- > 0;)
        if (open[k] == name) {
          closeFrom(k);
          break;
        }
      continue;
    }
    if (name == "a" && std::find(open.begin(), open.end(), "a") != open.end()) continue;  // no nested links
    if (name == "b") out += "<b>";
    if (name == "i") out += "<i>";
    if (name == "a") {
      const std::string* href = tag.attribute("href");
      out += "<a href=\"" + Escape(href ? *href : std::string()) + "\">";
    }
    if (name == "font" || name == "span" || name == "div") {
      std::optional<AlphaColor> color, background;
      if (classLook) color = classLook->color, background = classLook->background;
      if (const std::string* c = tag.attribute("color")) color = ParseHtmlColor(*c);
      if (const std::string* s = tag.attribute("style"))
        color = StyleColor(*s).has_value() ? StyleColor(*s) : color;
      out += "<span" + (color ? PangoColorAttrs(*color) : std::string()) +
             (background ? PangoBackgroundAttrs(*background) : std::string()) + ">";
    }
    open.push_back(name);
  }
  flushText(html.size());
  closeFrom(0);
  return out;
}

struct HtmlLabel::Impl {
  Glib::RefPtr<Gtk::CssProvider> provider = Gtk::CssProvider::create();
  sigc::connection link, press;
};

HtmlLabel::HtmlLabel(Object* AOwner) : Label(AOwner), FImpl(new Impl) {
  auto* label = static_cast<Gtk::Label*>(impl().widget);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->get_style_context()->add_provider(FImpl->provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  FImpl->link = label->signal_activate_link().connect(
      [this](const Glib::ustring& AUri) {
        App::guarded([&] {
          if (onLinkClick) onLinkClick(this, AUri);
        });
        return true;  // never opened by GTK
      },
      false);
  // A right click is the owner's (onMouseDown saw it first): a selectable
  // label's own menu stays closed.
  FImpl->press = label->signal_button_press_event().connect(
      [this](GdkEventButton* AEvent) { return AEvent->button == 3 && static_cast<bool>(onMouseDown); },
      false);
}

HtmlLabel::~HtmlLabel() {
  FImpl->press.disconnect();
  FImpl->link.disconnect();
  delete FImpl;
}

void HtmlLabel::setHtml(const std::string& AHtml) {
  FHtml = AHtml;
  render();
}

void HtmlLabel::stylesChanged() {
  using namespace html_label_detail;
  FLook = {};
  for (const std::string& line : FStyles) {
    size_t pos = 0;
    while (pos < line.size()) {
      const size_t open = line.find('{', pos);
      if (open == std::string::npos) break;
      const size_t close = line.find('}', open);
      if (close == std::string::npos) break;
      const std::string selector = Lower(TrimmedText(line.substr(pos, open - pos)));
      const auto decls = Declarations(line.substr(open + 1, close - open - 1));
      pos = close + 1;
      const bool body = selector == "body", link = selector == "a:link" || selector == "a";
      if (selector.size() > 1 && selector[0] == '.' &&
          selector.find_first_of(" .#:>,[", 1) == std::string::npos) {
        HtmlClassLook& cls = FLook.classes[selector.substr(1)];
        for (const auto& [name, value] : decls) {
          if (name == "color") cls.color = ParseHtmlColor(value);
          if (name == "background" || name == "background-color") cls.background = ParseHtmlColor(value);
        }
        continue;
      }
      if (!body && !link) continue;
      for (const auto& [name, value] : decls) {
        if (name == "color") {
          if (auto c = ParseHtmlColor(value)) (body ? FLook.color : FLook.linkColor) = *c;
        } else if (!body) {
          continue;
        } else if (name == "font-family") {
          std::string family = value;
          family.erase(std::remove(family.begin(), family.end(), '"'), family.end());
          family.erase(std::remove(family.begin(), family.end(), '\''), family.end());
          FLook.fontFamily = TrimmedText(family);
        } else if (name == "font-size") {
          const float size = std::strtof(value.c_str(), nullptr);
          if (size > 0) FLook.fontSize = size;
        } else if (name == "text-align") {
          FLook.textAlign = Lower(value);
        }
      }
    }
  }
  // Only checked values reach the label's CSS: a family of letters, digits,
  // blanks and "-", a size, and colours we wrote ourselves.
  std::string css = "label {";
  const std::string& family = FLook.fontFamily;
  if (!family.empty() && std::all_of(family.begin(), family.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
      }))
    css += "font-family: \"" + family + "\";";
  if (FLook.fontSize > 0) css += "font-size: " + std::to_string(static_cast<int>(FLook.fontSize)) + "px;";
  if (FLook.color) css += "color: " + CssColor(*FLook.color) + ";";
  css += "}";
  if (FLook.linkColor)
    css += "label link, label link:link, label link:visited {color: " + CssColor(*FLook.linkColor) + ";}";
  try {
    FImpl->provider->load_from_data(css);
  } catch (const Glib::Error&) {
  }
  auto* label = static_cast<Gtk::Label*>(impl().widget);
  const std::string& align = FLook.textAlign;
  const float x = align == "center" ? 0.5f : align == "right" ? 1.f : 0.f;
  label->set_xalign(x);
  label->set_justify(align == "center"  ? Gtk::JUSTIFY_CENTER
                     : align == "right" ? Gtk::JUSTIFY_RIGHT
                                        : Gtk::JUSTIFY_LEFT);
  // The class rules colour the markup itself.
  if (!FHtml.empty()) render();
}

void HtmlLabel::render() {
  static_cast<Gtk::Label*>(impl().widget)->set_markup(HtmlToPangoMarkup(FHtml, FLook.classes));
}

void HtmlLabel::setSelectable(bool ASelectable) {
  static_cast<Gtk::Label*>(impl().widget)->set_selectable(ASelectable);
}

std::string HtmlLabel::selectedText() const {
  auto* label = static_cast<Gtk::Label*>(impl().widget);
  int start = 0, end = 0;
  if (!label->get_selection_bounds(start, end) || start == end) return {};
  const Glib::ustring text = label->get_text();
  if (start > end) std::swap(start, end);
  return text.substr(static_cast<Glib::ustring::size_type>(start),
                     static_cast<Glib::ustring::size_type>(end - start));
}

float HtmlLabel::contentHeight(float AWidth) const {
  auto* label = static_cast<Gtk::Label*>(impl().widget);
  const int width = static_cast<int>(AWidth > 0 ? AWidth : std::max(1.f, this->width()));
  int minimum = 0, natural = 0;
  label->get_preferred_height_for_width(width, minimum, natural);
  return static_cast<float>(std::max(minimum, natural));
}

}  // namespace q3x::ui
