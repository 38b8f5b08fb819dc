/*
 * Builds the lists of things that can be shared: the desktop with its displays, and the open
 * windows. Each entry gets a name, its source as a decimal string and a square thumbnail drawn
 * with cairo. A capture object serves a single entry and is finalized once its picture has been
 * reduced to the thumbnail. The lists passed in are ignored, so each call starts afresh.
 */
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharablesListerImpl.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Common/Media/MediaGraphEngine/MediaFilters/ScreenCapture/Q3XLinuxScreenCaptureImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

namespace sharables_lister_detail {

// Alpha is 0, so the margins around a picture that is not square stay transparent.
constexpr ui::AlphaColor kThumbnailClear = 0x00FFFFFF;

// A null capture still makes an entry, with a fully clear thumbnail.
Ptr<IQ3XSharingInfos> NewSharable(TQ3XSharingType AType, const std::string& AName, const std::string& ASource,
                                  const ui::Bitmap* ACapture) {
  const IInterfacePtr thumbnail = MakeAs<IQ3XSharingThumbnail, TQ3XSharingThumbnail>(
      MakeSharingThumbnail(ACapture ? *ACapture : ui::Bitmap{}));
  return MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(AType, AName, ASource, std::string(), thumbnail, false);
}

// A picture of the desktop source (0 the whole desktop, the complement of
// a display's index for that display).
Ptr<IQ3XSharingInfos> DesktopSharable(const std::string& AName, int32_t ASource) {
  auto capture = Make<TQ3XLinuxScreenCapture>(ASource);
  Ptr<IQ3XSharingInfos> infos =
      NewSharable(stDesktop, AName, std::to_string(ASource), capture->CaptureScreen());
  // Only after the thumbnail is drawn, because the captured picture is reached through a pointer
  // obtained from this object.
  capture->Finalize();
  return infos;
}

}  // namespace sharables_lister_detail

using namespace sharables_lister_detail;

// Fits the picture into the square, keeping its proportions and centring it. With a side of 100, a
// 1920 x 1080 capture becomes 100 x 56 with left 0 and top 22. Pictures smaller than the square
// are enlarged.
ui::Bitmap MakeSharingThumbnail(const ui::Bitmap& ACapture) {
  ui::Bitmap square;
  square.width = square.height = kSharingThumbnailSide;
  square.pixels.assign(size_t(kSharingThumbnailSide) * kSharingThumbnailSide, kThumbnailClear);
  // A buffer shorter than its stated size would make cairo read past its end, so it yields the
  // clear square instead.
  if (ACapture.empty() || ACapture.pixels.size() < size_t(ACapture.width) * ACapture.height) return square;
  const double scale = std::min(double(kSharingThumbnailSide) / ACapture.width,
                                double(kSharingThumbnailSide) / ACapture.height);
  // The lower bound matters for extreme shapes: with a side of 100, 5000 x 10 would round to a
  // height of 0.
  const int w = std::clamp(int(std::lround(ACapture.width * scale)), 1, kSharingThumbnailSide);
  const int h = std::clamp(int(std::lround(ACapture.height * scale)), 1, kSharingThumbnailSide);
  const int left = (kSharingThumbnailSide - w) / 2, top = (kSharingThumbnailSide - h) / 2;
  // The capture's alpha byte is not a coverage: the source is read as
  // opaque (RGB24), and so is what is drawn.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<ui::AlphaColor*>(ACapture.pixels.data())),
      CAIRO_FORMAT_RGB24, ACapture.width, ACapture.height, ACapture.width * 4);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(target);
  // Uses the rounded sizes rather than scale, so that the picture fills the target exactly.
  cairo_scale(cr, double(w) / ACapture.width, double(h) / ACapture.height);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Repeats the border pixels for samples beyond the edge, which would otherwise blend with
  // emptiness and darken the rim.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo requires pending drawing to be flushed before the pixels are read directly.
  cairo_surface_flush(target);
  const unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  if (data && cairo_surface_status(target) == CAIRO_STATUS_SUCCESS)
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
      // Source rows advance by cairo's stride, which may be wider than w pixels, while output rows
      // advance by the full side of the square.
      ui::AlphaColor* out = square.pixels.data() + size_t(top + y) * kSharingThumbnailSide + left;
      // The top byte of an RGB24 pixel is undefined, so it is replaced by full opacity.
      for (int x = 0; x < w; ++x) out[x] = 0xFF000000u | (row[x] & 0x00FFFFFFu);
    }
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
  return square;
}

// The name is repaired before it is cut, so that the truncation works on valid UTF-8. A null name
// gives an empty string.
std::string SharableWindowName(const char* ANativeName) {
  if (!ANativeName) return std::string();
  const std::string valid = MakeValidUtf8(ANativeName);
  return std::string(Utf8Truncate(valid, kSharablesMaxNameUnits));
}

// The whole desktop comes first, then the primary display, then the others by index. With three
// displays and primary index 1, the order is desktop, display 2, display 1, display 3.
Ptr<IQ3XInterfaceList> TQ3XSharablesLister::GetDesktopList(const Ptr<IQ3XInterfaceList>&) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(DesktopSharable(GetRSText("RSFullDesktop"), 0));
  const TQ3XDisplayTable table = DisplayTable();
  const auto count = static_cast<int32_t>(table.Displays.size());
  // A single display would only repeat the whole desktop entry.
  if (count > 1)
    for (int32_t i = 0; i < count; ++i) {
      // The complement keeps display sources apart from 0, the whole desktop: index 0 becomes -1
      // and index 1 becomes -2.
      Ptr<IQ3XSharingInfos> display =
          DesktopSharable(Format(GetRSText("RSDisplay"), std::to_string(i + 1)), ~i);
      if (i == table.Primary)
        list->Insert(1, display);
      else
        list->Add(display);
    }
  return list;
}

Ptr<IQ3XInterfaceList> TQ3XSharablesLister::GetApplicationList(const Ptr<IQ3XInterfaceList>&) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // The limit counts windows looked at, so skipped ones make the list shorter.
  const int32_t count = std::min(qzt_count_windows(), kSharablesMaxWindows);
  for (int32_t i = 0; i < count; ++i) {
    TQztWindow window = 0;
    char* native = qzt_get_window_name(i, &window);
    const std::string name = SharableWindowName(native);
    // The name has been copied by now, and freeing it before the check below covers skipped
    // windows too.
    std::free(native);
    // Still 0 when the call stored no window, so there is nothing to capture.
    if (window == 0) continue;
    // A capture of its own for each window: one that cannot be read keeps
    // the picture it had, which must not be another window's.
    auto capture = Make<TQ3XLinuxScreenCapture>(0);
    list->Add(NewSharable(stApplication, name, std::to_string(window),
                          capture->CaptureWindow(static_cast<int32_t>(window))));
    capture->Finalize();
  }
  return list;
}

}  // namespace q3x
