// A label showing a small subset of HTML: "a" (links), "b", "i", "br",
// "font color" and "span", turned into Pango markup with every text
// escaped; other tags are dropped and their text kept. A link click calls
// onLinkClick with the address instead of opening it.
//
// The label keeps style-sheet lines (styles()): of each line's "body" and
// "a:link" rules it applies the font family, the font size in px, the
// colour and the alignment (left, center, right); of a class rule (".name")
// the colour and the background, given to every "span" and "div" of that
// class. Colours are names or "#" with 3, 6 or 8 hexadecimal digits; eight
// digits read as AARRGGBB. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

// The colour as text: its name where the standard colour table has one
// ("Black", "Red", "Aliceblue" …), else "#" and eight hexadecimal digits
// AARRGGBB.
std::string AlphaColorToString(AlphaColor AColor);
// A colour name of the table (any letter case) or "#" with 3, 6 (opaque) or
// 8 (AARRGGBB) hexadecimal digits; nothing for anything else.
std::optional<AlphaColor> ParseHtmlColor(const std::string& AText);
// The colours a class rule gives the spans and divs of its class.
struct HtmlClassLook {
  std::optional<AlphaColor> color, background;
};
using HtmlClassLooks = std::map<std::string, HtmlClassLook>;

// The Pango markup of the HTML subset (links as GtkLabel's <a href>); a
// "span" or "div" whose class AClasses names takes that class's colours
// (a div is then one span; otherwise divs are dropped, their text kept).
std::string HtmlToPangoMarkup(const std::string& AHtml, const HtmlClassLooks& AClasses = {});

class HtmlLabel : public Label {
 public:
  using LinkHandler = std::function<void(HtmlLabel* ASender, const std::string& AHref)>;
  explicit HtmlLabel(Object* AOwner = nullptr);
  ~HtmlLabel() override;

  const std::string& html() const { return FHtml; }
  void setHtml(const std::string& AHtml);
  // The style-sheet lines; call stylesChanged() after changing them.
  std::vector<std::string>& styles() { return FStyles; }
  const std::vector<std::string>& styles() const { return FStyles; }
  void stylesChanged();

  // What the rules give, for tests and callers.
  struct Look {
    std::string fontFamily;
    float fontSize = 0;  // px; 0: unset
    std::optional<AlphaColor> color, linkColor;
    std::string textAlign;
    HtmlClassLooks classes;
  };
  const Look& look() const { return FLook; }

  // Whether the user can select the text with the mouse.
  void setSelectable(bool ASelectable);
  // The text the user selected; empty when none.
  std::string selectedText() const;
  // The height the laid-out text takes at AWidth (the label's own width
  // when 0), in pixels.
  float contentHeight(float AWidth = 0) const;

  LinkHandler onLinkClick;

 private:
  struct Impl;
  void render();
  std::string FHtml;
  std::vector<std::string> FStyles;
  Look FLook;
  Impl* FImpl;
};

}  // namespace q3x::ui
