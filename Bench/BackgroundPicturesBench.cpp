// The thumbnails of the video background scene's list as an opening makes
// them: 10 stock JPEG and 20 user PNG pictures of 1920 x 1080 (argument 0;
// 1 the JPEG ones alone, 2 the PNG ones), each cut to 150 x 85 by the
// tiles' own loader; beside the same pictures decoded in full and then
// scaled (and the ratio of the two in one run), and beside a plain copy of one 1920 x 1080 RGBA frame (the
// floor of any per-picture work).
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XBackgroundPictures.h"

namespace q3x::background_pictures_bench {

// The private folder of the pictures, removed at the end.
struct TPictureFolder {
  std::string Path;
  ~TPictureFolder() {
    std::error_code ec;
    if (!Path.empty()) std::filesystem::remove_all(Path, ec);
  }
};

// Thirty pictures in a private folder, made once: 10 JPEG, then 20 PNG.
const std::vector<std::string>& Pictures() {
  static TPictureFolder folder;
  static const std::vector<std::string> files = [] {
    char dir[] = "/tmp/vexlo-bg-bench-XXXXXX";
    std::vector<std::string> out;
    if (!mkdtemp(dir)) return out;
    folder.Path = dir;
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1920, 1080);
    guchar* px = gdk_pixbuf_get_pixels(p);
    const int stride = gdk_pixbuf_get_rowstride(p);
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 1920 * 3; ++x) px[size_t(y) * stride + x] = guchar((x * 7 + y * 3) & 0xFF);
    for (int i = 0; i < 30; ++i) {
      const bool stock = i < 10;
      const std::string f = std::string(dir) + "/" + std::to_string(i) + (stock ? ".jpg" : ".png");
      gdk_pixbuf_save(p, f.c_str(), stock ? "jpeg" : "png", nullptr, nullptr);
      out.push_back(f);
    }
    g_object_unref(p);
    return out;
  }();
  return files;
}

// The pictures of a run: all (0), the JPEG ones (1) or the PNG ones (2).
std::vector<std::string> PicturesOf(int64_t AKind) {
  const auto& all = Pictures();
  if (AKind == 1) return {all.begin(), all.begin() + 10};
  if (AKind == 2) return {all.begin() + 10, all.end()};
  return all;
}

// The obvious alternative for one picture: decoded in full, its crop then
// scaled to the tile; false when it is no picture.
bool FullDecodeThenScale(const std::string& AFile) {
  GdkPixbuf* full = gdk_pixbuf_new_from_file(AFile.c_str(), nullptr);
  if (!full) return false;
  const TQ3XBackgroundCropRect c =
      BackgroundCropRect(gdk_pixbuf_get_width(full), gdk_pixbuf_get_height(full));
  GdkPixbuf* thumb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 150, 85);
  const double sx = 150.0 / c.Width, sy = 85.0 / c.Height;
  gdk_pixbuf_scale(full, thumb, 0, 0, 150, 85, -c.Left * sx, -c.Top * sy, sx, sy, GDK_INTERP_BILINEAR);
  benchmark::DoNotOptimize(gdk_pixbuf_get_pixels(thumb));
  g_object_unref(thumb);
  g_object_unref(full);
  return true;
}

void BM_ListThumbnailsDecodedAtScale(benchmark::State& state) {
  const auto files = PicturesOf(state.range(0));
  for (auto _ : state) {
    for (const std::string& f : files) {
      ui::Bitmap thumb;
      std::string why;
      if (!LoadBackgroundThumbnail(f, thumb, why)) state.SkipWithError(why.c_str());
      benchmark::DoNotOptimize(thumb.pixels.data());
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
}
BENCHMARK(BM_ListThumbnailsDecodedAtScale)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Each picture decoded in full, its crop then scaled to the tile.
void BM_ListThumbnailsDecodedInFullThenScaled(benchmark::State& state) {
  const auto files = PicturesOf(state.range(0));
  for (auto _ : state) {
    for (const std::string& f : files)
      if (!FullDecodeThenScale(f)) {
        state.SkipWithError("no picture");
        return;
      }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
}
BENCHMARK(BM_ListThumbnailsDecodedInFullThenScaled)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The tile path against the obvious alternative on the same pictures in one
// run: "ratio" is the time of LoadBackgroundThumbnail over that of a full
// decode and one scale (at or below 1 when the tile path chose well).
void BM_ListThumbnailsAgainstFullDecodeRatio(benchmark::State& state) {
  const auto files = PicturesOf(state.range(0));
  double tile = 0, full = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const std::string& f : files) {
      ui::Bitmap thumb;
      std::string why;
      if (!LoadBackgroundThumbnail(f, thumb, why)) state.SkipWithError(why.c_str());
      benchmark::DoNotOptimize(thumb.pixels.data());
    }
    tile += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    for (const std::string& f : files)
      if (!FullDecodeThenScale(f)) {
        state.SkipWithError("no picture");
        return;
      }
    full += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["tile_ms"] = tile / n;
  state.counters["full_then_scaled_ms"] = full / n;
  state.counters["ratio"] = full > 0 ? tile / full : 0;
}
BENCHMARK(BM_ListThumbnailsAgainstFullDecodeRatio)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CopyOneFullHdRgbaFrame(benchmark::State& state) {
  std::vector<unsigned char> from(size_t(1920) * 1080 * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_CopyOneFullHdRgbaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace q3x::background_pictures_bench
