// Measuring text as the controls draw it: Pango with a control's font (or
// the desktop's default font), an optional maximum size, word wrap and
// horizontal alignment. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Packages/UI/Q3XUITypes.h"

namespace q3x::ui {

class Control;

struct TextFont {
  std::string family;  // empty: the default family
  float size = 0;      // points; 0: the default size
  bool bold = false, italic = false;
};

enum class TextAlign { Leading, Center, Trailing };

class TextLayout {
 public:
  // The desktop's default font.
  TextLayout();
  // The font AControl's widget draws with.
  explicit TextLayout(const Control& AControl);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  void setText(const std::string& AText);
  // Family, size and weight given here replace those of the base font.
  void setFont(const TextFont& AFont);
  // A width or height of 0 is unbounded; a bounded width wraps when word
  // wrap is on, else the text runs on.
  void setMaxSize(SizeF AMaxSize);
  void setWordWrap(bool AWrap);
  void setHorzAlign(TextAlign AAlign);

  // The laid-out text's width and height in pixels (the height at most the
  // maximum height). An empty text is one line high and 0 wide.
  float textWidth() const;
  float textHeight() const;
  // Where the text lands inside the maximum width.
  RectF textRect() const;

  // The family of the desktop's font setting ("gtk-font-name").
  static std::string defaultFontFamily();

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// The height AText would take in AControl's font at AMaxWidth, wrapped.
float CalcTextHeight(const Control& AControl, const std::string& AText, float AMaxWidth);
// The width of AText on one line in AControl's font.
float GetTextWidth(const Control& AControl, const std::string& AText);

}  // namespace q3x::ui
