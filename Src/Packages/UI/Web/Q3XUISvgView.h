// The SVG panel: shows an HtmlDocument that is only an html and a body
// around one <svg> drawing (a themed icon) without a web engine. The body's
// background colour fills the control and librsvg draws the SVG over it,
// scaled to fit the control (its aspect kept, centred).
//
// The document stays the truth, as in an HtmlView: changes made to it (a
// new fill, another drawing) are drawn at the next paint. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Web/Q3XUIHtmlDocument.h"

namespace q3x::ui {

class SvgView : public DrawnControl {
 public:
  explicit SvgView(Object* AOwner = nullptr);
  ~SvgView() override;

  // True for a document whose html holds, besides an empty head, only a
  // body whose one element is an <svg> (blank text aside). With
  // AAllowEmpty, a body without any element counts too.
  static bool IsSvgDocument(const HtmlDocument& ADocument, bool AAllowEmpty = false);

  void setDocument(std::shared_ptr<HtmlDocument> ADocument);
  const std::shared_ptr<HtmlDocument>& document() const { return FDocument; }

  // What the document says now: the body's background colour (0 when it
  // has none or an unreadable one) and the SVG source given to librsvg
  // (empty when the body holds no drawing).
  AlphaColor backgroundColor();
  const std::string& svgSource();
  // Whether librsvg could read the drawing.
  bool hasDrawing();

  // Paints the background and the drawing into a cairo context (a
  // cairo_t*) at the given size.
  void render(void* ACairo, float AWidth, float AHeight);
  // Paints done since creation (for tests).
  int paintCount() const { return FPaints; }

  struct Drawing;

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;

 private:
  void documentChanged();
  void update();

  std::shared_ptr<HtmlDocument> FDocument;
  std::unique_ptr<Drawing> FDrawing;
  bool FDirty = true;
  int FPaints = 0;
};

// A CSS colour as AARRGGBB: "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)",
// "rgba(r, g, b, a)" (a from 0 to 1) and "transparent"; nothing for others.
std::optional<AlphaColor> ParseCssColor(const std::string& AText);

// Serialized SVG out of the HTML document: the element and attribute names
// the HTML reader lower-cased get their SVG spelling back ("viewBox",
// "linearGradient" …), and the SVG namespace is declared when missing.
std::string SvgSourceFromHtml(const std::string& AOuterHtml);

}  // namespace q3x::ui
