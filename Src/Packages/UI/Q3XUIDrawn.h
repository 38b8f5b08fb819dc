// Light controls drawn with cairo: shapes filled and stroked from colours
// or from brushes of the active style (a rectangle with round corners, a
// circle, a path of SVG path data) and a bitmap. They are the targets of
// colour animations ("Fill.Color", "Stroke.Color") inside styles.
//
// The glow of a focused control is the CSS class "focusEffect" switched on
// the control (setFocusEffect). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

// A control that paints itself: paint() gets a cairo_t* scaled to the
// control's size in pixels.
class DrawnControl : public Control {
 public:
  explicit DrawnControl(Object* AOwner = nullptr);
  // Switches the CSS class "focusEffect" (the style's glow) on or off.
  void setFocusEffect(bool AOn);
  bool focusEffect() const { return FFocusEffect; }

 protected:
  virtual void paint(void* ACairo, float AWidth, float AHeight) = 0;

 private:
  bool FFocusEffect = false;
};

// Fill and stroke; 0 (fully clear) draws nothing.
class Shape : public DrawnControl {
 public:
  explicit Shape(Object* AOwner = nullptr);
  AlphaColor fillColor() const { return FFill; }
  void setFillColor(AlphaColor AColor);
  AlphaColor strokeColor() const { return FStroke; }
  void setStrokeColor(AlphaColor AColor);
  float strokeThickness() const { return FThickness; }
  void setStrokeThickness(float AThickness);
  // Whether the fill is drawn at all (off: an outline only, whatever the fill colour).
  bool filled() const { return FFilled; }
  void setFilled(bool AFilled);
  // The brush of the active style the fill takes; setting it takes the
  // brush's colour now (a missing brush leaves the fill as it is).
  const std::string& fillStyleLookup() const { return FFillLookup; }
  void setFillStyleLookup(const std::string& ABrush);
  const std::string& strokeStyleLookup() const { return FStrokeLookup; }
  void setStrokeStyleLookup(const std::string& ABrush);

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;
  // Adds the outline inside ARect to the cairo path.
  virtual void outline(void* ACairo, float AX, float AY, float AWidth, float AHeight) = 0;

 private:
  AlphaColor FFill = 0xFFFFFFFF, FStroke = 0xFF000000;
  float FThickness = 1;
  bool FFilled = true;
  std::string FFillLookup, FStrokeLookup;
};

class RoundRect : public Shape {
 public:
  explicit RoundRect(Object* AOwner = nullptr) : Shape(AOwner) {}
  // The corner radius; by default half the shorter side.
  float cornerRadius() const { return FRadius; }
  void setCornerRadius(float ARadius);

 protected:
  void outline(void* ACairo, float AX, float AY, float AWidth, float AHeight) override;

 private:
  float FRadius = -1;
};

// The largest circle centred in the control.
class Circle : public Shape {
 public:
  explicit Circle(Object* AOwner = nullptr) : Shape(AOwner) {}

 protected:
  void outline(void* ACairo, float AX, float AY, float AWidth, float AHeight) override;
};

// SVG path data, read by our own parser: M, L, H, V, C, S, Q, T, A and Z in
// both cases, numbers separated by blanks or commas or run together
// ("1-2", ".5.5", arc flags without separator).
class PathData {
 public:
  enum class Kind { Move, Line, Curve, Arc, Close };
  struct Segment {
    Kind kind;
    // Move, Line: the point in p[0..1]; Curve: two control points and the
    // end; Arc: centre, radii, rotation (radians), start and end angle,
    // then 1 for counter-clockwise.
    double p[8];
  };
  // False when the text is not path data (the path then stays empty).
  bool parse(const std::string& AData);
  const std::vector<Segment>& segments() const { return FSegments; }
  bool empty() const { return FSegments.empty(); }
  // The tight bounds of the geometry (curves included).
  RectF bounds() const;
  // Appends the geometry to the cairo path of ACairo (a cairo_t*).
  void emit(void* ACairo) const;

 private:
  std::vector<Segment> FSegments;
};

class Path : public Shape {
 public:
  // Stretch: the geometry fills the control; Fit: scaled alike in both
  // directions and centred; Original: drawn at its own coordinates.
  enum class WrapMode { Stretch, Fit, Original };
  explicit Path(Object* AOwner = nullptr) : Shape(AOwner) {}
  const std::string& data() const { return FData; }
  // Unreadable data is logged and draws nothing.
  void setData(const std::string& AData);
  // The path resource of the active style whose data the path draws; a
  // missing resource keeps the current data.
  const std::string& dataStyleLookup() const { return FDataLookup; }
  void setDataStyleLookup(const std::string& APathResource);
  WrapMode wrapMode() const { return FWrapMode; }
  void setWrapMode(WrapMode AMode);
  const PathData& pathData() const { return FPath; }

 protected:
  void outline(void* ACairo, float AX, float AY, float AWidth, float AHeight) override;

 private:
  std::string FData, FDataLookup;
  PathData FPath;
  WrapMode FWrapMode = WrapMode::Stretch;
};

// A bitmap scaled to fit the control, centred.
class Image : public DrawnControl {
 public:
  explicit Image(Object* AOwner = nullptr);
  ~Image() override;
  Bitmap& bitmap() { return *FBitmap; }
  void setBitmap(const Bitmap& ABitmap);

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;

 private:
  std::unique_ptr<Bitmap> FBitmap;
};

// The colour properties of the drawn controls and of labels ("Color",
// "TextSettings.FontColor") for animations (App::initialize).
void RegisterDrawnProperties();

}  // namespace q3x::ui
