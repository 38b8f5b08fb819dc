/*
 * Decodes picture files with gdk-pixbuf, either into small cropped tile bitmaps or into a PNG copy
 * at a chosen destination. For a tile, the header gives the picture's size, BackgroundCropRect
 * picks the centred part, the decoder delivers pixels at full or reduced size, and one scaling
 * step writes the tile. An import checks the header's size before it decodes and saves. Failures
 * come back as a bool with a reason or as a result code. No state is kept between calls, and each
 * function releases the pixbufs it obtained.
 */
#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XBackgroundPictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace q3x {

namespace {

// The pixels of a pixbuf as 0xAARRGGBB.
void BackgroundPixbufToBitmap(const GdkPixbuf* APixbuf, ui::Bitmap& ABitmap) {
  const int w = gdk_pixbuf_get_width(APixbuf), h = gdk_pixbuf_get_height(APixbuf);
  const int channels = gdk_pixbuf_get_n_channels(APixbuf), stride = gdk_pixbuf_get_rowstride(APixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(APixbuf);
  const guchar* data = gdk_pixbuf_read_pixels(APixbuf);
  ABitmap.width = w;
  ABitmap.height = h;
  ABitmap.pixels.assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are reached through the stride, not width times channels, because a pixbuf may pad
      // its rows.
      const guchar* p = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels;
      // Without alpha a pixel has no fourth byte, so it counts as opaque.
      const ui::AlphaColor a = alpha ? p[3] : 0xFF;
      // For example red 0x12, green 0x34, blue 0x56 without alpha gives 0xFF123456.
      ABitmap.pixels[static_cast<size_t>(y) * w + x] = (a << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    }
}

}  // namespace

// The largest centred part of the picture with the tile's proportions, in picture pixels. Were the
// tile ratio 2, a 100 x 100 picture would give Height 50 and Top 25. An empty size comes back
// unchanged, which also avoids dividing by zero.
TQ3XBackgroundCropRect BackgroundCropRect(int AWidth, int AHeight) {
  TQ3XBackgroundCropRect r{0, 0, AWidth, AHeight};
  if (AWidth <= 0 || AHeight <= 0) return r;
  const double ratio = static_cast<double>(AWidth) / AHeight;
  // A picture close enough to the tile's ratio is kept whole; the scaling then stretches it by
  // that small difference.
  if (std::abs(ratio - kBackgroundThumbRatio) <= kBackgroundThumbRatioTolerance) return r;
  if (kBackgroundThumbRatio > ratio) {
    // Too tall: a band across the whole width.
    r.Height = static_cast<int>(AWidth / kBackgroundThumbRatio);
    r.Top = (AHeight - r.Height) / 2;
  } else {
    // Too wide: a band down the whole height.
    r.Width = static_cast<int>(AHeight * kBackgroundThumbRatio);
    r.Left = (AWidth - r.Width) / 2;
  }
  return r;
}

bool ReadPictureSize(const std::string& AFileName, int& AWidth, int& AHeight) {
  AWidth = AHeight = 0;
  if (!gdk_pixbuf_get_file_info(AFileName.c_str(), &AWidth, &AHeight)) return false;
  return AWidth > 0 && AHeight > 0;
}

namespace {

// What the loader learns from the picture's header, before any pixel.
struct TBackgroundDecode {
  int Width = 0, Height = 0;
  bool TooLarge = false;
};

// Decodes AFileName in one pass: the size comes from the header, and a
// picture past kBackgroundListedMaxPixels is refused right there, before
// its pixels. Only the JPEG decoder decodes at a smaller size (it skips
// the detail it would scale away): a JPEG is decoded so that its crop comes
// out at the tile's size (never larger than the picture); any other format
// in full, as a scaled load would decode it too before scaling twice.
// (Reading the size first with gdk_pixbuf_get_file_info decodes a PNG in
// full once more.)
GdkPixbuf* DecodeForThumbnail(const std::string& AFileName, TBackgroundDecode& ASize, std::string& AWhy) {
  // The caller owns the returned pixbuf and must unref it; on null, AWhy holds the reason. ASize
  // keeps the original size even when a JPEG is decoded smaller, and the crop is computed from
  // that.
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared",
                   G_CALLBACK(+[](GdkPixbufLoader* ALoader, gint AWidth, gint AHeight, gpointer AData) {
                     auto* size = static_cast<TBackgroundDecode*>(AData);
                     size->Width = AWidth;
                     size->Height = AHeight;
                     if (AWidth <= 0 || AHeight <= 0) return;
                     if (static_cast<int64_t>(AWidth) * AHeight > kBackgroundListedMaxPixels) {
                       size->TooLarge = true;
                       gdk_pixbuf_loader_set_size(ALoader, 0, 0);  // the decoder stops, allocating nothing
                       return;
                     }
                     GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(ALoader);
                     gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
                     const bool jpeg = name && std::string(name) == "jpeg";
                     g_free(name);
                     if (!jpeg) return;
                     const TQ3XBackgroundCropRect crop = BackgroundCropRect(AWidth, AHeight);
                     // Scales the whole picture so that its crop alone fills the tile: for a tile
                     // 150 wide, a 4000 wide picture with a 3000 wide crop is decoded 200 wide.
                     const int dw = std::clamp(
                         static_cast<int>(std::ceil(static_cast<double>(AWidth) * kBackgroundThumbWidth /
                                                    std::max(crop.Width, 1))),
                         1, AWidth);
                     const int dh = std::clamp(
                         static_cast<int>(std::ceil(static_cast<double>(AHeight) * kBackgroundThumbHeight /
                                                    std::max(crop.Height, 1))),
                         1, AHeight);
                     gdk_pixbuf_loader_set_size(ALoader, dw, dh);
                   }),
                   &ASize);
  GError* error = nullptr;
  bool written = true;
  if (FILE* f = std::fopen(AFileName.c_str(), "rb")) {
    std::vector<guchar> chunk(64 * 1024);
    size_t n = 0;
    // TooLarge is set from within the write call, so the rest of a refused file is not read.
    while (written && !ASize.TooLarge && (n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0)
      written = gdk_pixbuf_loader_write(loader, chunk.data(), n, &error);
    std::fclose(f);
  } else {
    written = false;
  }
  // The loader must be closed before its last unref. An error already set is not passed again,
  // since GLib expects an empty GError there.
  const bool closed = gdk_pixbuf_loader_close(loader, written && !error ? &error : nullptr);
  GdkPixbuf* decoded = nullptr;
  // The size refusal is tested first because stopping the decoder can also make the write or close
  // fail. A file that cannot be opened ends as "no picture".
  if (ASize.TooLarge)
    AWhy = "too large (" + std::to_string(ASize.Width) + " x " + std::to_string(ASize.Height) + ")";
  else if (ASize.Width <= 0 || ASize.Height <= 0)
    AWhy = "no picture";
  else if (!written || !closed || !gdk_pixbuf_loader_get_pixbuf(loader))
    AWhy = error && error->message ? error->message : "cannot be decoded";
  else
    decoded = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
  if (error) g_error_free(error);
  g_object_unref(loader);
  return decoded;
}

}  // namespace

bool LoadBackgroundThumbnail(const std::string& AFileName, ui::Bitmap& AThumbnail, std::string& AWhy,
                             TQ3XBackgroundThumbInfo* AInfo) {
  AThumbnail = {};
  TBackgroundDecode size;
  GdkPixbuf* decoded = DecodeForThumbnail(AFileName, size, AWhy);
  if (!decoded) return false;
  const int w = size.Width, h = size.Height;
  TQ3XBackgroundCropRect crop = BackgroundCropRect(w, h);
  if (AInfo) *AInfo = {w, h, crop};
  // The truncation in BackgroundCropRect can give 0 for a very thin picture, and the scales below
  // divide by these sides.
  crop.Width = std::max(crop.Width, 1);
  crop.Height = std::max(crop.Height, 1);
  // fx and fy convert original pixels to decoded ones, sx and sy decoded pixels to tile pixels.
  // With 4000 decoded to 200, a crop 3000 wide at Left 500 and a tile 150 wide, fx is 0.05, sx is
  // 1 and the offset is -25.
  const double fx = static_cast<double>(gdk_pixbuf_get_width(decoded)) / w;
  const double fy = static_cast<double>(gdk_pixbuf_get_height(decoded)) / h;
  const double sx = kBackgroundThumbWidth / (crop.Width * fx);
  const double sy = kBackgroundThumbHeight / (crop.Height * fy);
  GdkPixbuf* thumb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, gdk_pixbuf_get_has_alpha(decoded), 8,
                                    kBackgroundThumbWidth, kBackgroundThumbHeight);
  if (!thumb) {
    g_object_unref(decoded);
    AWhy = "out of memory";
    return false;
  }
  // gdk_pixbuf_new leaves the pixels uninitialised.
  gdk_pixbuf_fill(thumb, 0);
  gdk_pixbuf_scale(decoded, thumb, 0, 0, kBackgroundThumbWidth, kBackgroundThumbHeight, -crop.Left * fx * sx,
                   -crop.Top * fy * sy, sx, sy, GDK_INTERP_BILINEAR);
  BackgroundPixbufToBitmap(thumb, AThumbnail);
  g_object_unref(thumb);
  g_object_unref(decoded);
  return true;
}

TQ3XBackgroundImportResult ImportBackgroundPicture(const std::string& AFileName,
                                                   const std::string& ADestination) {
  int w = 0, h = 0;
  if (!ReadPictureSize(AFileName, w, h)) return TQ3XBackgroundImportResult::InvalidFormat;
  // Judged on the header's size, so a picture outside the limits is refused before its full
  // decode.
  if (w < kBackgroundImportMinSide || h < kBackgroundImportMinSide || w > kBackgroundImportMaxWidth ||
      h > kBackgroundImportMaxHeight)
    return TQ3XBackgroundImportResult::InvalidResolution;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(AFileName.c_str(), nullptr);
  if (!picture) return TQ3XBackgroundImportResult::InvalidFormat;
  // The decoded size is the one checked (a header read twice gives the same).
  const bool sized = gdk_pixbuf_get_width(picture) == w && gdk_pixbuf_get_height(picture) == h;
  // Whatever the source format, the copy is written as PNG; a size mismatch writes nothing.
  const bool saved = sized && gdk_pixbuf_save(picture, ADestination.c_str(), "png", nullptr, nullptr);
  g_object_unref(picture);
  if (!sized) return TQ3XBackgroundImportResult::InvalidFormat;
  return saved ? TQ3XBackgroundImportResult::Imported : TQ3XBackgroundImportResult::NotSaved;
}

std::string BackgroundPictureName(int64_t AUnixMilliseconds, int ATileCount) {
  const std::time_t seconds = static_cast<std::time_t>(AUnixMilliseconds / 1000);
  std::tm t{};
  localtime_r(&seconds, &t);
  char name[64];
  std::snprintf(name, sizeof name, "%.4d%.2d%.2d%.2d%.2d%.2d%.3d%d.png", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(AUnixMilliseconds % 1000),
                ATileCount);
  return name;
}

// Lists one directory level, in no defined order. ADir must end with a separator, because names
// are appended to it directly.
std::vector<std::string> ListFilesByExtension(const std::string& ADir, const std::string& AExt) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code overloads do not throw on a file system error: an unreadable directory gives an
  // empty list, and a failure midway ends the loop with the files found so far.
  std::filesystem::directory_iterator it(ADir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_directory(kind)) continue;
    const std::string name = it->path().filename().string();
    const std::string ext = it->path().extension().string();
    // A case-sensitive substring test on the extension with its dot: ".jp" accepts both ".jpg" and
    // ".jpeg".
    if (ext.find(AExt) != std::string::npos) files.push_back(ADir + name);
  }
  return files;
}

}  // namespace q3x
