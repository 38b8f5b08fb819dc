#include "Packages/UI/Q3XUIForm.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/UI/impl/Q3XUIFormX11.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::ui {

namespace form_detail {
std::set<Form*>& LiveForms() {
  static std::set<Form*> forms;
  return forms;
}

Button* FindButton(Object& ARoot, bool ADefault) {
  for (Object* o : TreeChildren(ARoot)) {
    if (auto* b = dynamic_cast<Button*>(o))
      if (b->visible() && b->enabled() && (ADefault ? b->isDefault() : b->isCancel())) return b;
    if (auto* c = dynamic_cast<Control*>(o); c && !c->visible()) continue;
    if (Button* found = FindButton(*o, ADefault)) return found;
  }
  return nullptr;
}

// The GTK window of a form: keys go to the form before GTK handles them.
class TFormWindow : public Gtk::Window {
 public:
  explicit TFormWindow(Form& AForm) : FForm(AForm) {}

 protected:
  bool on_key_press_event(GdkEventKey* AEvent) override { return key(AEvent, true); }
  bool on_key_release_event(GdkEventKey* AEvent) override { return key(AEvent, false); }
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& ACairo) override {
    if (FForm.transparency()) {
      ACairo->save();
      ACairo->set_operator(Cairo::OPERATOR_SOURCE);
      ACairo->set_source_rgba(0, 0, 0, 0);
      ACairo->paint();
      ACairo->restore();
    }
    if (const AlphaColor fill = FForm.fillColor(); fill != 0) {
      const auto channel = [fill](int AShift) { return ((fill >> AShift) & 0xFF) / 255.0; };
      ACairo->save();
      ACairo->set_source_rgba(channel(16), channel(8), channel(0), channel(24));
      ACairo->paint();
      ACairo->restore();
    }
    return Gtk::Window::on_draw(ACairo);
  }

 private:
  bool key(GdkEventKey* AEvent, bool ADown) {
    const bool consumed = DispatchKey(AEvent, [&](uint16_t& key, char32_t& keyChar, ShiftState shift) {
      ADown ? FForm.keyDown(key, keyChar, shift) : FForm.keyUp(key, keyChar, shift);
    });
    if (consumed) return true;
    return ADown ? Gtk::Window::on_key_press_event(AEvent) : Gtk::Window::on_key_release_event(AEvent);
  }
  Form& FForm;
};
}  // namespace form_detail

struct FormImpl {
  explicit FormImpl(Form& AForm) : window(AForm) {}
  form_detail::TFormWindow window;
  Control* root = nullptr;
  int left = 0, top = 0, width = 640, height = 480;
  WindowState state = WindowState::Normal;
  bool fullScreen = false;
  FormBorderStyle border = FormBorderStyle::Sizeable;
  FormStyle style = FormStyle::Normal;
  bool transparent = false;
  AlphaColor fill = 0;
  SizeConstraints constraints;

  // A full-screen request the window manager has not answered yet, and the
  // changes of the window's state seen since that read otherwise.
  std::optional<bool> requestedFullScreen;
  int changesAgainstRequest = 0;
  // On X11: the request's sequence number and that of the last change of
  // _NET_WM_STATE (an X event carries the number of the last request the
  // server had done when it made the event), so a change the server made
  // before it had the request is known.
  unsigned long requestSerial = 0, stateSerial = 0;
  bool serials = false;

  void request(bool AFullScreen) {
    fullScreen = AFullScreen;
    requestedFullScreen = AFullScreen;
    changesAgainstRequest = 0;
  }
  // Full screen as the window manager reports it, unless the window is
  // withdrawn (the request then waits for the window to be shown).
  void followWindowManager(GdkWindowState AState) {
    if (AState & GDK_WINDOW_STATE_WITHDRAWN) return;
    fullScreen = (AState & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    requestedFullScreen.reset();
  }
  // After a change of _NET_WM_STATE. While a request waits, one change
  // that reads otherwise may be another one made before the window manager
  // came to the request, and the request still stands; a change that reads
  // as asked answers it, and so does a second one that reads otherwise (the
  // window manager set the state and took it off again before this client
  // looked).
  void stateChanged(GdkWindowState AState) {
    if (AState & GDK_WINDOW_STATE_WITHDRAWN) return;
    // Made before the server had the request: no answer, and no word
    // against it either.
    if (requestedFullScreen && serials && stateSerial < requestSerial) return;
    const bool now = (AState & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (requestedFullScreen && now != *requestedFullScreen && ++changesAgainstRequest < 2) return;
    followWindowManager(AState);
  }

  void applyGeometryHints() {
    GdkGeometry g{};
    int mask = 0;
    if (constraints.minWidth > 0 || constraints.minHeight > 0) {
      g.min_width = constraints.minWidth;
      g.min_height = constraints.minHeight;
      mask |= GDK_HINT_MIN_SIZE;
    }
    if (constraints.maxWidth > 0 || constraints.maxHeight > 0) {
      g.max_width = constraints.maxWidth > 0 ? constraints.maxWidth : G_MAXSHORT;
      g.max_height = constraints.maxHeight > 0 ? constraints.maxHeight : G_MAXSHORT;
      mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window.gobj(), nullptr, &g, static_cast<GdkWindowHints>(mask));
  }
  // Keeps a requested size inside the constraints.
  void constrain(int& AWidth, int& AHeight) const {
    if (constraints.maxWidth > 0) AWidth = std::min(AWidth, constraints.maxWidth);
    if (constraints.maxHeight > 0) AHeight = std::min(AHeight, constraints.maxHeight);
    AWidth = std::max({AWidth, constraints.minWidth, 1});
    AHeight = std::max({AHeight, constraints.minHeight, 1});
  }
};

Form::Form(Object* AOwner) : Object(AOwner), FImpl(std::make_unique<FormImpl>(*this)) {
  form_detail::LiveForms().insert(this);
  FImpl->root = new Control(nullptr);
  FImpl->root->setName("Root");
  FImpl->root->setParent(this);
  FImpl->root->impl().panel->setFormRoot(true);
  FImpl->root->setSize({static_cast<float>(FImpl->width), static_cast<float>(FImpl->height)});
  Gtk::Window& w = FImpl->window;
  w.add(*FImpl->root->impl().widget);
  w.set_default_size(FImpl->width, FImpl->height);
  w.signal_delete_event().connect([this](GdkEventAny*) {
    App::guarded([this] { close(); });
    return true;
  });
  w.signal_configure_event().connect(
      [this](GdkEventConfigure* e) {
        App::guarded([&] {
          int x = e->x, y = e->y;
          FImpl->window.get_position(x, y);
          const bool resized = e->width != FImpl->width || e->height != FImpl->height;
          FImpl->left = x;
          FImpl->top = y;
          FImpl->width = e->width;
          FImpl->height = e->height;
          if (resized) this->resized();
        });
        return false;
      },
      false);
  w.signal_window_state_event().connect(
      [this](GdkEventWindowState* e) {
        const auto s = e->new_window_state;
        FImpl->state = (s & GDK_WINDOW_STATE_ICONIFIED)   ? WindowState::Minimized
                       : (s & GDK_WINDOW_STATE_MAXIMIZED) ? WindowState::Maximized
                                                          : WindowState::Normal;
        if (e->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) FImpl->followWindowManager(s);
        return false;
      },
      false);
  // GDK reads _NET_WM_STATE when it handles a change of it, so a full screen
  // the window manager set and took off again before that (a pager or a key
  // binding right after the request) never shows as a window-state change:
  // every change of the property is read, and GDK's state then is the
  // window's (see stateChanged for a request still waiting).
  w.add_events(Gdk::PROPERTY_CHANGE_MASK);
  w.signal_realize().connect([this] {
    FImpl->serials = form_x11::WatchStateSerial(gtk_widget_get_window(GTK_WIDGET(FImpl->window.gobj())),
                                                &FImpl->stateSerial);
  });
  w.signal_property_notify_event().connect(
      [this](GdkEventProperty* e) {
        if (e->atom == gdk_atom_intern_static_string("_NET_WM_STATE") && e->window)
          FImpl->stateChanged(gdk_window_get_state(e->window));
        return false;
      },
      false);
  w.property_is_active().signal_changed().connect([this] {
    App::guarded([this] {
      const FormNotify& handler = FImpl->window.is_active() ? onActivate : onDeactivate;
      if (handler) handler(this);
    });
  });
}

Form::~Form() {
  form_detail::LiveForms().erase(this);
  destroyContents();
  FImpl->window.hide();
  if (FImpl->serials)
    form_x11::UnwatchStateSerial(gtk_widget_get_window(GTK_WIDGET(FImpl->window.gobj())),
                                 &FImpl->stateSerial);
}

Control& Form::root() const { return *FImpl->root; }

void Form::childAdded(Object* AChild) {
  // Controls put on the form go into its root.
  if (AChild != FImpl->root && dynamic_cast<Control*>(AChild)) AChild->setParent(FImpl->root);
}

std::string Form::caption() const { return FImpl->window.get_title(); }
void Form::setCaption(const std::string& ACaption) { FImpl->window.set_title(ACaption); }

int Form::left() const { return FImpl->left; }
int Form::top() const { return FImpl->top; }
int Form::width() const { return FImpl->width; }
int Form::height() const { return FImpl->height; }

void Form::setBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FImpl->constrain(AWidth, AHeight);
  // GTK's configure event later reports the size already recorded here, so
  // the resize is announced now: what follows the window's size (a layout
  // kept at the client height) sees a size set before or after showing.
  const bool sized = AWidth != FImpl->width || AHeight != FImpl->height;
  FImpl->left = ALeft;
  FImpl->top = ATop;
  FImpl->width = AWidth;
  FImpl->height = AHeight;
  Gtk::Window& w = FImpl->window;
  w.set_default_size(AWidth, AHeight);
  w.move(ALeft, ATop);
  w.resize(AWidth, AHeight);
  // The layout follows at once; GTK's allocation confirms it later.
  FImpl->root->setSize({static_cast<float>(AWidth), static_cast<float>(AHeight)});
  if (sized) resized();
}

WindowState Form::windowState() const { return FImpl->state; }

void Form::setWindowState(WindowState AState) {
  Gtk::Window& w = FImpl->window;
  switch (AState) {
    case WindowState::Minimized:
      w.iconify();
      break;
    case WindowState::Maximized:
      w.deiconify();
      w.maximize();
      break;
    case WindowState::Normal:
      w.deiconify();
      w.unmaximize();
      break;
  }
  FImpl->state = AState;
}

bool Form::fullScreen() const { return FImpl->fullScreen; }

void Form::setFullScreen(bool AFullScreen) {
  if (FImpl->serials)
    FImpl->requestSerial =
        form_x11::NextRequestSerial(gtk_widget_get_window(GTK_WIDGET(FImpl->window.gobj())));
  if (AFullScreen)
    FImpl->window.fullscreen();
  else
    FImpl->window.unfullscreen();
  FImpl->request(AFullScreen);
}

FormBorderStyle Form::borderStyle() const { return FImpl->border; }

void Form::setBorderStyle(FormBorderStyle AStyle) {
  FImpl->border = AStyle;
  Gtk::Window& w = FImpl->window;
  w.set_decorated(AStyle != FormBorderStyle::None);
  w.set_resizable(AStyle == FormBorderStyle::Sizeable || AStyle == FormBorderStyle::SizeToolWin ||
                  AStyle == FormBorderStyle::None);
  const bool tool = AStyle == FormBorderStyle::ToolWindow || AStyle == FormBorderStyle::SizeToolWin;
  if (!w.get_realized()) w.set_type_hint(tool ? Gdk::WINDOW_TYPE_HINT_UTILITY : Gdk::WINDOW_TYPE_HINT_NORMAL);
}

FormStyle Form::formStyle() const { return FImpl->style; }

void Form::setFormStyle(FormStyle AStyle) {
  FImpl->style = AStyle;
  Gtk::Window& w = FImpl->window;
  w.set_keep_above(AStyle == FormStyle::StayOnTop);
  w.set_skip_taskbar_hint(AStyle == FormStyle::Popup);
  w.set_skip_pager_hint(AStyle == FormStyle::Popup);
  if (AStyle == FormStyle::Popup && !w.get_realized()) w.set_type_hint(Gdk::WINDOW_TYPE_HINT_POPUP_MENU);
  // A window manager that does not know the popup type (openbox) manages
  // the window as a normal one: without a frame it stays where it is put.
  if (AStyle == FormStyle::Popup) w.set_decorated(false);
}

bool Form::transparency() const { return FImpl->transparent; }

void Form::setTransparency(bool ATransparent) {
  FImpl->transparent = ATransparent;
  Gtk::Window& w = FImpl->window;
  w.set_app_paintable(ATransparent || FImpl->fill != 0);
  if (ATransparent && !w.get_realized())
    if (Glib::RefPtr<Gdk::Visual> rgba = w.get_screen()->get_rgba_visual())
      gtk_widget_set_visual(GTK_WIDGET(w.gobj()), rgba->gobj());
  w.queue_draw();
}

AlphaColor Form::fillColor() const { return FImpl->fill; }

void Form::setFillColor(AlphaColor AColor) {
  if (FImpl->fill == AColor) return;
  FImpl->fill = AColor;
  Gtk::Window& w = FImpl->window;
  // The theme's background is not drawn over the fill.
  w.set_app_paintable(FImpl->transparent || AColor != 0);
  w.queue_draw();
}

SizeConstraints Form::constraints() const { return FImpl->constraints; }

void Form::setConstraints(const SizeConstraints& AConstraints) {
  FImpl->constraints = AConstraints;
  FImpl->applyGeometryHints();
  int w = FImpl->width, h = FImpl->height;
  FImpl->constrain(w, h);
  if (w != FImpl->width || h != FImpl->height) setBounds(FImpl->left, FImpl->top, w, h);
}

void Form::show() {
  Gtk::Window& w = FImpl->window;
  if (!w.get_visible()) w.move(FImpl->left, FImpl->top);
  w.show();
}

void Form::hide() { FImpl->window.hide(); }

void Form::layoutNow() {
  if (FImpl->window.get_visible()) gtk_container_check_resize(GTK_CONTAINER(FImpl->window.gobj()));
}

void Form::resized() {
  if (onResize) onResize(this);
}
bool Form::visible() const { return FImpl->window.get_visible(); }

void Form::activate() {
  show();
  FImpl->window.present();
}

bool Form::active() const { return FImpl->window.is_active(); }

void Form::close() {
  CloseAction action = CloseAction::Hide;
  if (onClose) onClose(this, action);
  switch (action) {
    case CloseAction::None:
      break;
    case CloseAction::Hide:
      hide();
      break;
    case CloseAction::Minimize:
      setWindowState(WindowState::Minimized);
      break;
    case CloseAction::Free: {
      // Usually called from the window's delete-event or a button of the
      // form: the widgets go once their signal emission has ended.
      hide();
      WeakRef<Form> self(this);
      ForceQueue([self] { delete self.get(); });
      break;
    }
  }
}

Control* Form::focused() const {
  Gtk::Widget* w = FImpl->window.get_focus();
  if (!w) return nullptr;
  std::vector<Object*> stack{FImpl->root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (auto* c = dynamic_cast<Control*>(o); c && (c->impl().widget == w || c->impl().focusWidget == w))
      return c;
    for (Object* child : TreeChildren(*o)) stack.push_back(child);
  }
  return nullptr;
}

void Form::keyDown(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift) {
  if (onKeyDown) onKeyDown(this, AKey, AKeyChar, AShift);
  if (AKey != vk::Return && AKey != vk::Escape) return;
  if (Button* b = form_detail::FindButton(*FImpl->root, AKey == vk::Return)) {
    AKey = 0;
    AKeyChar = 0;
    b->doClick();
  }
}

void Form::keyUp(uint16_t& AKey, char32_t& AKeyChar, ShiftState AShift) {
  if (onKeyUp) onKeyUp(this, AKey, AKeyChar, AShift);
}

bool Form::screenshot(Bitmap& ABitmap) const {
  ABitmap = {};
  Glib::RefPtr<Gdk::Window> window = FImpl->window.get_window();
  if (!window || !FImpl->window.get_mapped()) return false;
  gdk_display_sync(gdk_window_get_display(window->gobj()));
  const int w = window->get_width(), h = window->get_height();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window->gobj(), 0, 0, w, h);
  if (!pixbuf) return false;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  ABitmap.width = gdk_pixbuf_get_width(pixbuf);
  ABitmap.height = gdk_pixbuf_get_height(pixbuf);
  ABitmap.pixels.resize(static_cast<size_t>(ABitmap.width) * ABitmap.height);
  for (int y = 0; y < ABitmap.height; ++y)
    for (int x = 0; x < ABitmap.width; ++x) {
      const guchar* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
      const AlphaColor a = channels == 4 ? p[3] : 0xFF;
      ABitmap.pixels[static_cast<size_t>(y) * ABitmap.width + x] =
          (a << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    }
  g_object_unref(pixbuf);
  return true;
}

bool Bitmap::savePng(const std::string& APath) const {
  if (empty()) return false;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  if (!pixbuf) return false;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const AlphaColor c = pixel(x, y);
      guchar* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
      p[0] = (c >> 16) & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = c & 0xFF;
      p[3] = (c >> 24) & 0xFF;
    }
  const gboolean saved = gdk_pixbuf_save(pixbuf, APath.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  return saved;
}

void* Form::gtkWindow() const { return FImpl->window.gobj(); }

void Form::HideAll() {
  for (Form* f : form_detail::LiveForms()) f->hide();
}

std::vector<Form*> Form::VisibleForms() {
  std::vector<Form*> shown;
  for (Form* f : form_detail::LiveForms())
    if (f->visible()) shown.push_back(f);
  return shown;
}

}  // namespace q3x::ui
