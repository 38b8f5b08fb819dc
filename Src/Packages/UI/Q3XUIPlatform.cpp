/*
 * Implements bitmaps, text measuring, the clipboard and the screen on top of GdkPixbuf, cairo,
 * Pango and GTK. Encoded image bytes are decoded into straight-alpha pixels, which are
 * premultiplied when a cairo surface is made from them. A text layout keeps one Pango layout
 * behind its Impl: the setters change it, and the measuring calls read its extents and convert
 * them from Pango units to pixels. The screen functions all go through one shared provider, which
 * reads GDK until another is set.
 */
#include "Packages/UI/Q3XUIPlatform.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUITextLayout.h"

namespace q3x::ui {

// ---------------------------------------------------------------- Bitmap

bool Bitmap::loadFromData(const std::string& ABytes, Bitmap& ABitmap) {
  // With the largest int as both limits no header is refused, so the size check below also serves
  // the unlimited case.
  return loadFromData(ABytes, ABitmap, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
}

namespace {

// Lives on the stack of loadFromData for the length of one load: the limits go in to the signal
// handler and the refusal comes back out.
struct TBitmapSizeLimit {
  int maxWidth, maxHeight;
  bool refused = false;
};

// Called by the loader once the header gave the size. A zero size tells the
// image module to allocate nothing more: the load ends there.
void BitmapLoaderSizePrepared(GdkPixbufLoader* ALoader, int AWidth, int AHeight, gpointer AData) {
  auto* limit = static_cast<TBitmapSizeLimit*>(AData);
  // A size equal to the limit still passes.
  if (AWidth <= limit->maxWidth && AHeight <= limit->maxHeight) return;
  limit->refused = true;
  gdk_pixbuf_loader_set_size(ALoader, 0, 0);
}

}  // namespace

bool Bitmap::loadFromData(const std::string& ABytes, Bitmap& ABitmap, int AMaxWidth, int AMaxHeight) {
  // Cleared first, so a failed or refused load leaves an empty bitmap rather than the previous
  // picture.
  ABitmap = {};
  TBitmapSizeLimit limit{AMaxWidth, AMaxHeight};
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared", G_CALLBACK(BitmapLoaderSizePrepared), &limit);
  // Fed in pieces so that a refused header stops the feeding too.
  constexpr size_t kPiece = 64 * 1024;
  bool written = true;
  // For example, 150000 bytes go in as pieces of 65536, 65536 and 18928. Empty input writes
  // nothing, and the load then fails at the close.
  for (size_t at = 0; written && !limit.refused && at < ABytes.size(); at += kPiece) {
    const size_t n = std::min(kPiece, ABytes.size() - at);
    written =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(ABytes.data() + at), n, nullptr);
  }
  // A loader has to be closed before its last reference goes, also after a refusal. A failed write
  // has already closed it and a second close reports success, so the result of the write is tested
  // separately.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The pixbuf is borrowed from the loader: its pixels must be copied before the loader is
  // released below.
  GdkPixbuf* pixbuf = written && closed && !limit.refused ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf) {
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    ABitmap.width = w;
    ABitmap.height = h;
    // Widened before multiplying, as the product of two ints could overflow.
    ABitmap.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Rows are found by the stride, which may include padding beyond width times channels.
        const guchar* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
        const AlphaColor a = alpha ? p[3] : 0xFF;
        // GdkPixbuf stores bytes in the order R, G, B and then A; they are packed as 0xAARRGGBB.
        // An opaque pixel with the bytes 10 20 30 (hex) becomes 0xFF102030.
        ABitmap.pixels[static_cast<size_t>(y) * w + x] = (a << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
      }
  }
  g_object_unref(loader);
  // Only compared with null here; the pixbuf itself may be gone with the loader.
  return pixbuf != nullptr;
}

// Returns a new surface that the caller must release with cairo_surface_destroy. An empty bitmap,
// or one with fewer pixels than its size needs, gives a fully transparent surface.
void* Bitmap::createCairoSurface() const {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0));
  if (empty() || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return surface;
  // Cairo requires a flush before its pixels are written directly, and mark_dirty afterwards so
  // that it does not draw from stale copies.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Drawn on every paint: one pass over plain pointers, opaque and clear
  // pixels (most of them) without the premultiplication.
  const AlphaColor* from = pixels.data();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    // The source pointer runs on across rows because pixels has no padding, while the target
    // restarts from the stride on each row.
    for (uint32_t* end = row + width; row != end; ++row, ++from) {
      const uint32_t c = *from;
      const uint32_t a = c >> 24;
      // ARGB32 wants colours multiplied by alpha; adding 127 rounds the division to nearest. For
      // 0x80FF0000 red becomes (255 * 128 + 127) / 255 = 128, giving 0x80800000.
      if (a == 0xFF) {
        *row = c;
      } else if (a == 0) {
        *row = 0;
      } else {
        *row = (a << 24) | ((((c >> 16) & 0xFF) * a + 127) / 255 << 16) |
               ((((c >> 8) & 0xFF) * a + 127) / 255 << 8) | (((c & 0xFF) * a + 127) / 255);
      }
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// ---------------------------------------------------------------- TextLayout

struct TextLayout::Impl {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
  SizeF maxSize;
  bool wrap = false;
  // Frees what init took or created; members still null are skipped.
  ~Impl() {
    if (font) pango_font_description_free(font);
    if (layout) g_object_unref(layout);
    if (context) g_object_unref(context);
  }
  // Takes over the caller's reference to AContext, which the destructor drops.
  void init(PangoContext* AContext) {
    context = AContext;
    layout = pango_layout_new(context);
    // An own copy of the context's font, so that setFont can change single attributes and keep the
    // rest.
    font = pango_font_description_copy(pango_context_get_font_description(context));
    pango_layout_set_font_description(layout, font);
  }
  void relayout() {
    // A width of -1 turns wrapping off. With wrapping on, a maximum width of 100 becomes 102400
    // Pango units; without it the maximum only matters to textRect.
    pango_layout_set_width(layout,
                           maxSize.width > 0 && wrap ? static_cast<int>(maxSize.width * PANGO_SCALE) : -1);
    // Breaks between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  PangoRectangle logical() const {
    PangoRectangle ink, rect;
    pango_layout_get_extents(layout, &ink, &rect);
    return rect;
  }
};

namespace text_layout_detail {
std::string SettingsFontName() {
  gchar* name = nullptr;
  // Without default settings the name stays null and the fixed font below is used.
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-font-name", &name, nullptr);
  std::string result = name ? name : "Sans 10";
  g_free(name);
  return result;
}
}  // namespace text_layout_detail

TextLayout::TextLayout() : FImpl(std::make_unique<Impl>()) {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoFontDescription* font =
      pango_font_description_from_string(text_layout_detail::SettingsFontName().c_str());
  pango_context_set_font_description(context, font);
  pango_font_description_free(font);
  FImpl->init(context);
}

// Measures with the font and resolution of the control's own widget, so the control must already
// have one.
TextLayout::TextLayout(const Control& AControl) : FImpl(std::make_unique<Impl>()) {
  FImpl->init(gtk_widget_create_pango_context(static_cast<GtkWidget*>(AControl.gtkWidget())));
}

TextLayout::~TextLayout() = default;

void TextLayout::setText(const std::string& AText) {
  pango_layout_set_text(FImpl->layout, AText.c_str(), -1);
}

// An empty family or a size of zero or less keeps the current value, whereas bold and italic are
// set on every call.
void TextLayout::setFont(const TextFont& AFont) {
  if (!AFont.family.empty()) pango_font_description_set_family(FImpl->font, AFont.family.c_str());
  if (AFont.size > 0)
    pango_font_description_set_size(FImpl->font, static_cast<int>(AFont.size * PANGO_SCALE));
  pango_font_description_set_weight(FImpl->font, AFont.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(FImpl->font, AFont.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Pango copies the description, so the changed one must be handed over again.
  pango_layout_set_font_description(FImpl->layout, FImpl->font);
}

void TextLayout::setMaxSize(SizeF AMaxSize) {
  FImpl->maxSize = AMaxSize;
  FImpl->relayout();
}

void TextLayout::setWordWrap(bool AWrap) {
  FImpl->wrap = AWrap;
  FImpl->relayout();
}

void TextLayout::setHorzAlign(TextAlign AAlign) {
  pango_layout_set_alignment(FImpl->layout, AAlign == TextAlign::Center     ? PANGO_ALIGN_CENTER
                                            : AAlign == TextAlign::Trailing ? PANGO_ALIGN_RIGHT
                                                                            : PANGO_ALIGN_LEFT);
}

float TextLayout::textWidth() const { return static_cast<float>(FImpl->logical().width) / PANGO_SCALE; }

float TextLayout::textHeight() const {
  const float h = static_cast<float>(FImpl->logical().height) / PANGO_SCALE;
  // The maximum height only caps the reported value; zero means no cap.
  return FImpl->maxSize.height > 0 ? std::min(h, FImpl->maxSize.height) : h;
}

RectF TextLayout::textRect() const {
  const PangoRectangle r = FImpl->logical();
  float x = static_cast<float>(r.x) / PANGO_SCALE;
  const float w = textWidth();
  // Without a wrap width Pango aligns within the text itself: place it in
  // the maximum width.
  if (pango_layout_get_width(FImpl->layout) < 0 && FImpl->maxSize.width > 0) {
    const PangoAlignment a = pango_layout_get_alignment(FImpl->layout);
    // A text 80 wide in a maximum of 200 starts at 60 when centred and at 120 when trailing.
    if (a == PANGO_ALIGN_CENTER) x = (FImpl->maxSize.width - w) / 2;
    if (a == PANGO_ALIGN_RIGHT) x = FImpl->maxSize.width - w;
  }
  return {x, static_cast<float>(r.y) / PANGO_SCALE, w, textHeight()};
}

std::string TextLayout::defaultFontFamily() {
  PangoFontDescription* font =
      pango_font_description_from_string(text_layout_detail::SettingsFontName().c_str());
  const char* family = pango_font_description_get_family(font);
  std::string result = family ? family : "Sans";
  pango_font_description_free(font);
  return result;
}

float CalcTextHeight(const Control& AControl, const std::string& AText, float AMaxWidth) {
  TextLayout layout(AControl);
  layout.setWordWrap(true);
  // The zero height leaves the result uncapped.
  layout.setMaxSize({AMaxWidth, 0});
  layout.setText(AText);
  return layout.textHeight();
}

float GetTextWidth(const Control& AControl, const std::string& AText) {
  TextLayout layout(AControl);
  layout.setText(AText);
  return layout.textWidth();
}

// ---------------------------------------------------------------- Clipboard

void Clipboard::setText(const std::string& AText) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, AText.data(), static_cast<gint>(AText.size()));
  // Lets a clipboard manager keep the text in every offered format after the program ends.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

std::optional<std::string> Clipboard::text() {
  // The main thread only (GTK); set while its wait runs the main loop.
  static bool waiting = false;
  if (waiting) return std::nullopt;
  waiting = true;
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  waiting = false;
  if (!text) return std::nullopt;
  std::string result = text;
  g_free(text);
  return result;
}

// ---------------------------------------------------------------- Screen

namespace screen_detail {

RectF RectOf(const GdkRectangle& ARect) {
  return {static_cast<float>(ARect.x), static_cast<float>(ARect.y), static_cast<float>(ARect.width),
          static_cast<float>(ARect.height)};
}

class GdkDisplayProvider final : public DisplayProvider {
 public:
  std::vector<MonitorInfo> monitors() override {
    std::vector<MonitorInfo> result;
    GdkDisplay* display = gdk_display_get_default();
    // No display gives an empty list, which primary and monitorAt handle.
    if (!display) return result;
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
      GdkMonitor* m = gdk_display_get_monitor(display, i);
      GdkRectangle geometry, work;
      gdk_monitor_get_geometry(m, &geometry);
      gdk_monitor_get_workarea(m, &work);
      // The order is GDK's own, and monitorAt answers with an index into it.
      result.push_back({RectOf(geometry), RectOf(work), gdk_monitor_get_scale_factor(m),
                        static_cast<bool>(gdk_monitor_is_primary(m))});
    }
    return result;
  }
  PointF pointer() override {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* device = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!device) return {};
    int x = 0, y = 0;
    gdk_device_get_position(device, nullptr, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
  }
};

// Returned by reference so that setProvider can replace it in place; the GDK provider is made on
// first use.
std::shared_ptr<DisplayProvider>& Provider() {
  static std::shared_ptr<DisplayProvider> provider = std::make_shared<GdkDisplayProvider>();
  return provider;
}

}  // namespace screen_detail

std::vector<MonitorInfo> Screen::monitors() { return screen_detail::Provider()->monitors(); }

MonitorInfo Screen::primary() {
  const std::vector<MonitorInfo> all = monitors();
  for (const MonitorInfo& m : all)
    if (m.primary) return m;
  // With no monitors the result has empty rectangles and a scale of 1.
  return all.empty() ? MonitorInfo{} : all.front();
}

// Returns -1 when there are no monitors.
int Screen::monitorAt(PointF APoint) {
  const std::vector<MonitorInfo> all = monitors();
  int best = all.empty() ? -1 : 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < all.size(); ++i) {
    const RectF& r = all[i].bounds;
    if (r.contains(APoint)) return static_cast<int>(i);
    // The distance to the nearest edge, zero when the point lies within the monitor's span on that
    // axis. For monitors spanning 0 to 1920 and 1920 to 3840, x = 4000 gives 2080 and 160, so the
    // second is nearer.
    const float dx = std::max({r.x - APoint.x, 0.f, APoint.x - r.right()});
    const float dy = std::max({r.y - APoint.y, 0.f, APoint.y - r.bottom()});
    // Squared distances order the same way as real ones; on a tie the earlier monitor stays.
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = static_cast<int>(i);
    }
  }
  return best;
}

PointF Screen::mousePos() { return screen_detail::Provider()->pointer(); }

void Screen::setProvider(std::shared_ptr<DisplayProvider> AProvider) {
  screen_detail::Provider() =
      AProvider ? std::move(AProvider) : std::make_shared<screen_detail::GdkDisplayProvider>();
}

}  // namespace q3x::ui
