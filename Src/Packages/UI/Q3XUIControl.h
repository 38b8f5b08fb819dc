// A visual control: the float layout model (position, size, align, margins,
// padding, visibility …) over one GTK widget that it owns.
//
// The model is the truth and GTK only draws it: a size, align, margin,
// padding or visibility change realigns the parent's children at once, so
// the next line of code reads the new rectangles (beginUpdate/endUpdate
// defer that to the end of the bracket); a position change only moves the
// control. The parent's container turns the float rectangles into GTK
// allocations.
//
// Controls without a widget of their own kind are layouts: containers that
// place their child controls by these rules. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/UI/Q3XUIObject.h"
#include "Packages/UI/Q3XUITypes.h"

namespace q3x::ui {

class Control;
struct ControlImpl;

// How often a container had to give a child more than its float size (GTK's
// minimum), clipping it to its float rectangle instead. For tests.
int UnderallocationCount();

// Virtual key numbers of key events.
namespace vk {
inline constexpr uint16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
                          Space = 32, Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38,
                          Right = 39, Down = 40, Insert = 45, Delete = 46, F1 = 112;
}  // namespace vk

using NotifyHandler = std::function<void(Control* ASender)>;
using MouseHandler =
    std::function<void(Control* ASender, MouseButton AButton, ShiftState AShift, PointF APoint)>;
using MouseMoveHandler = std::function<void(Control* ASender, ShiftState AShift, PointF APoint)>;
using MouseWheelHandler =
    std::function<void(Control* ASender, ShiftState AShift, int AWheelDelta, bool& AHandled)>;
// Setting AKey to 0 and AKeyChar to 0 consumes the key.
using KeyHandler =
    std::function<void(Control* ASender, uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift)>;
using ChildHandler = std::function<void(Control* ASender, Control* AChild)>;

class Control : public Object {
 public:
  // A layout: a container of child controls, transparent for the mouse.
  explicit Control(Object* AOwner = nullptr);
  ~Control() override;

  // -- geometry (float, parent coordinates)
  PointF position() const { return FPosition; }
  void setPosition(PointF APosition);
  void setX(float AX) { setPosition({AX, FPosition.y}); }
  void setY(float AY) { setPosition({FPosition.x, AY}); }
  float width() const { return FSize.width; }
  float height() const { return FSize.height; }
  SizeF size() const { return FSize; }
  void setSize(SizeF ASize);
  void setWidth(float AWidth) { setSize({AWidth, FSize.height}); }
  void setHeight(float AHeight) { setSize({FSize.width, AHeight}); }
  void setBounds(const RectF& ARect);
  RectF boundsRect() const { return {FPosition.x, FPosition.y, FSize.width, FSize.height}; }
  Align align() const { return FAlign; }
  void setAlign(Align AAlign);
  Bounds margins() const { return FMargins; }
  void setMargins(const Bounds& AMargins);
  Bounds padding() const { return FPadding; }
  void setPadding(const Bounds& APadding);
  // Only 1 is supported: other values are logged and ignored.
  float scale() const { return 1.f; }
  void setScale(float AScale);

  // -- state
  bool visible() const { return FVisible; }
  void setVisible(bool AVisible);
  bool enabled() const { return FEnabled; }
  void setEnabled(bool AEnabled);
  bool hitTest() const { return FHitTest; }
  void setHitTest(bool AHitTest);
  float opacity() const { return FOpacity; }
  void setOpacity(float AOpacity);
  bool clipChildren() const { return FClipChildren; }
  void setClipChildren(bool AClip);
  // How far a drawn shadow reaches outside the control (widens its clip).
  void setShadowExtent(int APixels);

  // -- the update bracket and realigning
  void beginUpdate();
  void endUpdate();
  bool isUpdating() const { return FUpdating > 0; }
  // Places the child controls by their align rules now.
  void realign();

  // -- tree
  // The parent as a control (a form's root for controls on a form).
  Control* parentControl() const;
  // Moves the live control with its subtree under ANewParent (a control or a
  // form), in front of the other children.
  void reparent(Object* ANewParent) { setParent(ANewParent); }
  void bringToFront();
  void setName(const std::string& AName) override;
  // The style name is also the widget's CSS class.
  void setStyleName(const std::string& AStyleName) override;

  // -- coordinates
  PointF localToAbsolute(PointF APoint) const;
  PointF absoluteToLocal(PointF APoint) const;
  RectF absoluteRect() const;
  // Screen pixels; {0, 0} origin when the control is not on a shown window.
  PointF localToScreen(PointF APoint) const;

  // -- focus
  void setFocus();
  bool isFocused() const;
  bool canFocus() const;
  void setCanFocus(bool ACanFocus);

  // -- accessibility: by default the control's name
  void setAccessibleName(const std::string& AName);
  std::string accessibleName() const;

  void repaint();
  // Repaints only AArea (in the control's coordinates, rounded out to
  // whole pixels): a small change inside a large control.
  void repaint(const RectF& AArea);
  // The GtkWidget* of the control (for the layer and its tests).
  void* gtkWidget() const;
  ControlImpl& impl() const { return *FImpl; }

  // -- events
  NotifyHandler onClick, onDblClick, onMouseEnter, onMouseLeave, onEnter, onExit, onResize;
  MouseHandler onMouseDown, onMouseUp;
  MouseMoveHandler onMouseMove;
  MouseWheelHandler onMouseWheel;
  KeyHandler onKeyDown, onKeyUp;
  // A child control joined (it stands in front of the others by now).
  ChildHandler onChildAdded;

  // Event entry points (virtual so that subclasses add their handling).
  virtual void doClick();
  virtual void keyDown(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift);
  virtual void keyUp(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift);
  virtual void resized();

 protected:
  // A control over AGtkWidget (a GtkWidget*, taken over: a floating reference
  // is sunk), of the design size ASize.
  Control(Object* AOwner, void* AGtkWidget, SizeF ASize);
  void childAdded(Object* AChild) override;
  void childRemoved(Object* AChild) override;
  void parentChanging(Object* ANewParent) override;
  // Whether setName also names the control for assistive technology.
  virtual bool namesItselfAccessibly() const { return true; }

 private:
  friend struct ControlImpl;
  void parentRealign();
  void applyAlignedRect(const RectF& ARect);
  // Takes ASize (no clamping) and realigns; the parent too with ARealignParent.
  void resizeTo(SizeF ASize, bool ARealignParent);

  std::unique_ptr<ControlImpl> FImpl;
  PointF FPosition;
  SizeF FSize{100, 100};
  Align FAlign = Align::None;
  Bounds FMargins, FPadding;
  bool FVisible = true, FEnabled = true, FHitTest = false, FClipChildren = false;
  float FOpacity = 1.f;
  int FUpdating = 0;
  bool FRealignPending = false, FAligning = false;
  bool FExplicitAccessibleName = false;
};

// An invisible container (hit-testing off).
class Layout : public Control {
 public:
  explicit Layout(Object* AOwner = nullptr) : Control(AOwner) {}
};

// A container that draws its style (the CSS class is the style name) and
// takes the mouse.
class Panel : public Control {
 public:
  explicit Panel(Object* AOwner = nullptr);
};

// A container filled with a colour, with an optional stroke.
class Rectangle : public Control {
 public:
  explicit Rectangle(Object* AOwner = nullptr);
  AlphaColor fillColor() const { return FFill; }
  void setFillColor(AlphaColor AColor);
  AlphaColor strokeColor() const { return FStroke; }
  void setStrokeColor(AlphaColor AColor);
  float strokeThickness() const { return FStrokeThickness; }
  void setStrokeThickness(float AThickness);

 private:
  AlphaColor FFill = 0xFFE0E0E0, FStroke = 0;
  float FStrokeThickness = 0;
};

// A push button with a caption.
class Button : public Control {
 public:
  explicit Button(Object* AOwner = nullptr);
  std::string text() const;
  void setText(const std::string& AText);
  int modalResult() const { return FModalResult; }
  void setModalResult(int AResult) { FModalResult = AResult; }
  bool isDefault() const { return FDefault; }
  void setDefault(bool ADefault) { FDefault = ADefault; }
  bool isCancel() const { return FCancel; }
  void setCancel(bool ACancel) { FCancel = ACancel; }

 protected:
  bool namesItselfAccessibly() const override { return false; }

 private:
  int FModalResult = 0;
  bool FDefault = false, FCancel = false;
};

// A one-line text field.
class Edit : public Control {
 public:
  explicit Edit(Object* AOwner = nullptr);
  std::string text() const;
  void setText(const std::string& AText);
  // The grey text shown while the field is empty.
  void setTextPrompt(const std::string& APrompt);
  // Password mode: the characters typed show as dots.
  void setPassword(bool APassword);
  // In characters; 0: no limit. Typing, pasting and setText all stop there.
  void setMaxLength(int ALength);
  int maxLength() const;
  NotifyHandler onChange;
};

// A line of text.
class Label : public Control {
 public:
  explicit Label(Object* AOwner = nullptr);
  std::string text() const;
  void setText(const std::string& AText);
  bool wordWrap() const { return FWordWrap; }
  void setWordWrap(bool AWrap);
  // Whether a text too long for one line ends in an ellipsis after the
  // last whole character that fits (otherwise it is clipped).
  bool trimming() const { return FTrimming; }
  void setTrimming(bool ATrimming);
  // 0: the style's colour.
  AlphaColor fontColor() const { return FFontColor; }
  void setFontColor(AlphaColor AColor);
  // The font's size in points: the one set, else the one the label draws
  // with now (its style's or the desktop's).
  float fontSize() const;
  void setFontSize(float ASize);
  FontStyles fontStyle() const { return FFontStyle; }
  void setFontStyle(FontStyles AStyle);
  // The family the label draws with.
  std::string fontFamily() const;

 private:
  void applyTextAttributes();
  bool FWordWrap = false, FTrimming = false;
  AlphaColor FFontColor = 0;
  float FFontSize = 0;
  FontStyles FFontStyle = 0;
};

}  // namespace q3x::ui
