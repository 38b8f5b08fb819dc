// The style book: brushes, path data and templates of named parts, read from
// our line-oriented style file, and the GTK CSS generated from them.
//
// The file holds one statement per line:
//   customStyle <anything>      an optional first line (a header)
//   // …                        a comment
//   object <Kind>               opens a block: a brush, a path or a part
//   end                         closes it
//   Name.Property = value       a property of the open block
// Values: a colour as "x" and eight hex digits AARRGGBB (six are read as
// opaque RRGGBB), a quoted text ('…', a quote inside doubled), or a bare
// word or number. Every value stands alone at the end of its line, so the
// theme maker can replace it (everything from a line's first "{" on).
//
// Top-level blocks: "Brush" (StyleName, Color), "Path" (StyleName,
// Data.Data) and templates: any other kind, named by StyleName, whose child
// blocks are its named parts (kinds Layout, Panel, Rectangle, Label, Button,
// HtmlPanel (an HTML label), and ColorAnimation inside a part). A template's "StylesData.<Slot> =
// 'Part.Property'" lines name its data slots.
//
// The generated CSS starts with a reset (everything below a styled control
// is unset, then given our own padding and focus ring) so that the desktop
// theme cannot leak into styled controls, then one class per template and
// per named part. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Packages/UI/Q3XUITypes.h"

namespace q3x::ui {

class StyledControl;

// What a styled control needs to build a part, read from its properties
// once (defined by the styled control).
struct StylePartPlan;

// One block of a template: a named part with its properties and children.
struct StylePart {
  std::string kind;
  std::string name;  // its StyleName; empty for unnamed parts
  // Property path → value as read (texts without their quotes).
  std::map<std::string, std::string> properties;
  std::vector<StylePart> children;
  int line = 0;
  // The plan of a built part, made at its first build: every row of a list
  // builds the same parts.
  mutable std::shared_ptr<const StylePartPlan> plan;

  const std::string* property(const std::string& APath) const;
};

// The CSS class the generated rules give a template's part.
std::string PartCssClass(const std::string& ATemplate, const std::string& APart);
// The class every styled control's root carries; the reset applies below it.
inline constexpr const char* StyledRootClass = "vx-styled";
// The class of every push button control: the desktop theme's padding and
// least size of a text button give way to the button's own box.
inline constexpr const char* ButtonClass = "vx-button";

// "xAARRGGBB" or "xRRGGBB" (opaque); nothing for anything else.
std::optional<AlphaColor> ParseStyleColor(const std::string& AText);
// "#RRGGBB" or "rgba(r,g,b,a)" for CSS.
std::string CssColor(AlphaColor AColor);

class StyleBook {
 public:
  // Replaces the book's content; false (and the book unchanged) when a line
  // cannot be read: AError then says which and why.
  bool loadFromText(const std::string& AText, std::string* AError = nullptr);
  bool loadFromFile(const std::string& APath, std::string* AError = nullptr);
  bool empty() const { return FBrushes.empty() && FPaths.empty() && FTemplates.empty(); }

  std::optional<AlphaColor> brush(const std::string& AName) const;
  std::optional<std::string> pathData(const std::string& AName) const;
  // The template named AStyleName (the root part); null when none.
  const StylePart* findTemplate(const std::string& AStyleName) const;
  std::vector<std::string> templateNames() const;

  // The whole style sheet: the reset, then the classes.
  std::string css() const;

  // -- the active style
  static StyleBook& activeStyle();
  // Makes ABook the active style: installs its CSS (when GTK runs), looks
  // every live styled control up again, once each, then calls the
  // listeners in the order they were added.
  static void switchTo(StyleBook ABook);
  static uint64_t addListener(std::function<void()> AListener);
  static void removeListener(uint64_t AId);
  // Installs the active style's CSS once GTK runs, if nothing did yet
  // (controls outside any styled control need its rules too).
  static void ensureInstalled();

 private:
  friend class StyledControl;
  static void registerControl(StyledControl* AControl);
  static void unregisterControl(StyledControl* AControl);

  std::map<std::string, AlphaColor> FBrushes;
  std::map<std::string, std::string> FPaths;
  std::vector<StylePart> FTemplates;
  // Template name → its place in FTemplates: a row of a list looks its
  // style up once per styled part.
  std::unordered_map<std::string, size_t> FTemplateIndex;
};

// The first style book: every style name the client's views cite, with a
// plain look of our own.
const char* DefaultStyleText();

}  // namespace q3x::ui
