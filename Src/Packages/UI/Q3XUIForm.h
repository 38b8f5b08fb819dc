// A top-level window of the view layer: a GTK window whose content is one
// root layout that fills it; controls put on the form go into that root.
//
// The bounds read back are those last requested until the window manager
// reports others (X11 answers later). Closing runs onClose, whose default
// action hides the form. keyDown and keyUp run before GTK's own key
// handling: consuming a key there hides it from the focused control. Main
// thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

enum class WindowState { Normal, Minimized, Maximized };
enum class FormBorderStyle { None, Single, Sizeable, ToolWindow, SizeToolWin };
enum class FormStyle { Normal, Popup, StayOnTop };
enum class CloseAction { None, Hide, Free, Minimize };

struct SizeConstraints {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // 0: no limit
};

struct FormImpl;

class Form : public Object {
 public:
  using CloseHandler = std::function<void(Form* ASender, CloseAction& AAction)>;
  using FormNotify = std::function<void(Form* ASender)>;
  using FormKeyHandler =
      std::function<void(Form* ASender, uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift)>;

  explicit Form(Object* AOwner = nullptr);
  ~Form() override;

  // The layout that fills the window.
  Control& root() const;

  std::string caption() const;
  void setCaption(const std::string& ACaption);

  int left() const;
  int top() const;
  int width() const;
  int height() const;
  void setBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void setLeft(int ALeft) { setBounds(ALeft, top(), width(), height()); }
  void setTop(int ATop) { setBounds(left(), ATop, width(), height()); }
  void setWidth(int AWidth) { setBounds(left(), top(), AWidth, height()); }
  void setHeight(int AHeight) { setBounds(left(), top(), width(), AHeight); }

  WindowState windowState() const;
  void setWindowState(WindowState AState);
  // Full screen as requested last, until the window manager next changes the
  // window's state; from then on as the window manager has it (also when it
  // takes the window out by itself).
  bool fullScreen() const;
  void setFullScreen(bool AFullScreen);
  FormBorderStyle borderStyle() const;
  void setBorderStyle(FormBorderStyle AStyle);
  FormStyle formStyle() const;
  void setFormStyle(FormStyle AStyle);
  // A window with an alpha channel: what the controls leave unpainted is clear.
  bool transparency() const;
  void setTransparency(bool ATransparent);
  // The colour painted under the controls; 0 (the default) leaves the
  // desktop theme's window background.
  AlphaColor fillColor() const;
  void setFillColor(AlphaColor AColor);
  SizeConstraints constraints() const;
  void setConstraints(const SizeConstraints& AConstraints);

  void show();
  void hide();
  bool visible() const;
  void setVisible(bool AVisible) { AVisible ? show() : hide(); }
  void activate();
  bool active() const;
  // Asks onClose; the action decides (hide by default).
  void close();
  // Lays a shown window's controls out now instead of before its next frame.
  void layoutNow();

  // The control that has the keyboard focus, if it is one of this form's.
  Control* focused() const;

  // Runs before GTK's key handling (focused control included); consuming
  // the key (AKey and AKeyChar set to 0) ends its handling. The default
  // runs onKeyDown / onKeyUp, then gives Enter to the default button and
  // Escape to the cancel button.
  virtual void keyDown(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift);
  virtual void keyUp(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift);
  // The window's size changed (set by setBounds or by the window manager);
  // the default runs onResize. Subclasses that track the size do it here
  // and keep onResize free for their owners.
  virtual void resized();

  // What the window shows now (its client area).
  bool screenshot(Bitmap& ABitmap) const;

  CloseHandler onClose;
  FormNotify onResize, onActivate, onDeactivate;
  FormKeyHandler onKeyDown, onKeyUp;

  void* gtkWindow() const;
  FormImpl& impl() const { return *FImpl; }

  // Hides every form that still exists (their owners destroy them).
  static void HideAll();
  // The forms shown now.
  static std::vector<Form*> VisibleForms();

 protected:
  void childAdded(Object* AChild) override;

 private:
  friend struct FormImpl;
  std::unique_ptr<FormImpl> FImpl;
};

}  // namespace q3x::ui
