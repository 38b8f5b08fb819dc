// The pictures of the video background scene without a window: the crop
// table, thumbnails decoded at scale showing the crop, the import's checks
// by the header's size (a huge picture is refused before a pixel is
// decoded), the stored name and the folder listing.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XBackgroundPictures.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "Support/Q3XTempDir.h"

namespace q3x::background_pictures_test {

// A picture of AWidth x AHeight, filled by rows: AColorOfRow gives
// 0xRRGGBB for a row.
template <class F>
void WritePicture(const std::string& APath, int AWidth, int AHeight, const char* AType, F&& AColorOfRow) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, AWidth, AHeight);
  ASSERT_NE(p, nullptr);
  guchar* data = gdk_pixbuf_get_pixels(p);
  const int stride = gdk_pixbuf_get_rowstride(p);
  for (int y = 0; y < AHeight; ++y) {
    const uint32_t c = AColorOfRow(y);
    for (int x = 0; x < AWidth; ++x) {
      guchar* px = data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      px[0] = (c >> 16) & 0xFF;
      px[1] = (c >> 8) & 0xFF;
      px[2] = c & 0xFF;
    }
  }
  ASSERT_TRUE(gdk_pixbuf_save(p, APath.c_str(), AType, nullptr, nullptr));
  g_object_unref(p);
}

void AppendChunk(std::string& APng, const char* AType, const std::string& AData) {
  auto be32 = [&APng](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) APng.push_back(static_cast<char>((v >> s) & 0xFF));
  };
  be32(static_cast<uint32_t>(AData.size()));
  const std::string body = std::string(AType, 4) + AData;
  APng += body;
  be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A complete, valid 1-bit grey PNG of ASide x ASide black pixels: about a
// hundred kilobytes on disk, gigabytes once decoded.
std::string HugePng(int ASide) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  for (int v : {ASide, ASide})
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<char>((v >> s) & 0xFF));
  ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
  AppendChunk(png, "IHDR", ihdr);
  z_stream z{};
  deflateInit(&z, 9);
  const std::vector<unsigned char> row(static_cast<size_t>(ASide + 7) / 8 + 1, 0);
  std::string idat;
  std::vector<unsigned char> out(1 << 16);
  for (int y = 0; y <= ASide; ++y) {
    z.next_in = const_cast<unsigned char*>(row.data());
    z.avail_in = y < ASide ? static_cast<uInt>(row.size()) : 0;
    const int flush = y < ASide ? Z_NO_FLUSH : Z_FINISH;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  AppendChunk(png, "IDAT", idat);
  AppendChunk(png, "IEND", "");
  return png;
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST(BackgroundPictures, TheCropKeepsPicturesNearTheTileRatioWholeAndCutsTheOthersToACentredBand) {
  struct TCase {
    int W, H;
    TQ3XBackgroundCropRect Crop;
  } cases[] = {
      {1000, 1000, {0, 217, 1000, 566}},       // too tall: 1000 / 1.7647 = 566.67, truncated, then halved
      {2000, 500, {559, 0, 882, 500}},         // too wide: 500 x 1.7647 = 882.35
      {1600, 900, {0, 0, 1600, 900}},          // 1.778, within 0.1
      {150, 85, {0, 0, 150, 85}},              // the tile itself
      {18647, 10000, {0, 0, 18647, 10000}},    // 1.8647: just inside the upper edge
      {18648, 10000, {500, 0, 17647, 10000}},  // 1.8648: just outside
      {16648, 10000, {0, 0, 16648, 10000}},    // 1.6648: just inside the lower edge
      {16647, 10000, {0, 283, 16647, 9433}},   // 1.6647: just outside
      {0, 0, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    EXPECT_EQ(BackgroundCropRect(c.W, c.H), c.Crop);
  }
}

TEST(BackgroundPictures, AThumbnailShowsOnlyTheCropAtTheTileSize) {
  test::TTempDir dir;
  // 1000 x 1000: red above the band (rows 0-216), green in it, blue below.
  const std::string tall = dir.File("tall.png");
  WritePicture(tall, 1000, 1000, "png", [](int y) {
    return y < 217 ? 0xFF0000u : y < 783 ? 0x00FF00u : 0x0000FFu;
  });
  // 2000 x 500 as a JPEG: red left of the band (columns 0-558), green in it.
  const std::string wide = dir.File("wide.jpg");
  {
    GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2000, 500);
    gdk_pixbuf_fill(p, 0x00FF00FF);
    GdkPixbuf* left = gdk_pixbuf_new_subpixbuf(p, 0, 0, 559, 500);
    gdk_pixbuf_fill(left, 0xFF0000FF);
    g_object_unref(left);
    GdkPixbuf* right = gdk_pixbuf_new_subpixbuf(p, 1441, 0, 559, 500);
    gdk_pixbuf_fill(right, 0xFF0000FF);
    g_object_unref(right);
    ASSERT_TRUE(gdk_pixbuf_save(p, wide.c_str(), "jpeg", nullptr, "quality", "95", nullptr));
    g_object_unref(p);
  }
  for (const std::string& file : {tall, wide}) {
    SCOPED_TRACE(file);
    ui::Bitmap thumb;
    std::string why;
    TQ3XBackgroundThumbInfo info;
    ASSERT_TRUE(LoadBackgroundThumbnail(file, thumb, why, &info)) << why;
    EXPECT_EQ(thumb.width, 150);
    EXPECT_EQ(thumb.height, 85);
    EXPECT_EQ(info.Crop, BackgroundCropRect(info.Width, info.Height));
    // The picture is from the green band up to its edges (the outermost
    // pixels blend with the band's neighbours when decoded at scale).
    for (auto [x, y] : {std::pair{2, 2}, {147, 2}, {2, 82}, {147, 82}, {75, 42}}) {
      const ui::AlphaColor c = thumb.pixel(x, y);
      EXPECT_GT((c >> 8) & 0xFF, 200u) << x << "," << y;
      EXPECT_LT((c >> 16) & 0xFF, 60u) << x << "," << y;
      EXPECT_LT(c & 0xFF, 60u) << x << "," << y;
    }
  }
}

TEST(BackgroundPictures, AnImportIsCheckedByItsHeaderBeforeItIsDecoded) {
  test::TTempDir dir;
  struct TCase {
    int W, H;
    TQ3XBackgroundImportResult Result;
  } cases[] = {
      {1920, 1080, TQ3XBackgroundImportResult::Imported},
      {100, 100, TQ3XBackgroundImportResult::Imported},
      {1921, 1080, TQ3XBackgroundImportResult::InvalidResolution},
      {1920, 1081, TQ3XBackgroundImportResult::InvalidResolution},
      {99, 500, TQ3XBackgroundImportResult::InvalidResolution},
      {500, 99, TQ3XBackgroundImportResult::InvalidResolution},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    const std::string source = dir.File("in.jpg"), target = dir.File("out.png");
    std::filesystem::remove(target);
    WritePicture(source, c.W, c.H, "jpeg", [](int) { return 0x336699u; });
    EXPECT_EQ(ImportBackgroundPicture(source, target), c.Result);
    EXPECT_EQ(std::filesystem::exists(target), c.Result == TQ3XBackgroundImportResult::Imported);
    if (c.Result != TQ3XBackgroundImportResult::Imported) continue;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPictureSize(target, w, h));
    EXPECT_EQ(w, c.W);
    EXPECT_EQ(h, c.H);
    // Stored as PNG whatever came in.
    EXPECT_EQ(ReadWholeFile(target).substr(0, 4), "\x89PNG");
  }
  std::ofstream(dir.File("broken.png")) << "\x89PNG\r\n\x1a\nnot really";
  EXPECT_EQ(ImportBackgroundPicture(dir.File("broken.png"), dir.File("out2.png")),
            TQ3XBackgroundImportResult::InvalidFormat);
  EXPECT_EQ(ImportBackgroundPicture(dir.File("missing.png"), dir.File("out2.png")),
            TQ3XBackgroundImportResult::InvalidFormat);
  WritePicture(dir.File("ok.png"), 200, 200, "png", [](int) { return 0u; });
  EXPECT_EQ(ImportBackgroundPicture(dir.File("ok.png"), dir.File("no-such-dir/out.png")),
            TQ3XBackgroundImportResult::NotSaved);
}

TEST(BackgroundPictures, AHugePictureIsRefusedWithoutDecodingByTheImportAndTheList) {
  test::TTempDir dir;
  const std::string file = dir.File("huge.png");
  std::ofstream(file, std::ios::binary) << HugePng(30000);
  EXPECT_LT(std::filesystem::file_size(file), 256u * 1024);
  // The decoder itself takes it (a valid picture of 900 million pixels).
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPictureSize(file, w, h));
  EXPECT_EQ(w, 30000);
  const long before = PeakRssKb();
  EXPECT_EQ(ImportBackgroundPicture(file, dir.File("out.png")),
            TQ3XBackgroundImportResult::InvalidResolution);
  ui::Bitmap thumb;
  std::string why;
  EXPECT_FALSE(LoadBackgroundThumbnail(file, thumb, why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
  EXPECT_TRUE(thumb.empty());
  // A decode would have touched 900 MB at least.
  EXPECT_LT(PeakRssKb() - before, 64L * 1024);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.png")));
}

TEST(BackgroundPictures, TheStoredNameIsTheLocalTimeToTheMillisecondAndTheTileCount) {
  // Restored with tzset() at the end too: the C library keeps the zone it
  // read last, which later tests of the process would see.
  test::TTimeZoneGuard tz("Europe/Paris");
  // 2026-12-20 20:05:09.007 UTC is 21:05:09 in Paris.
  const int64_t ms = int64_t(1797797109) * 1000 + 7;
  EXPECT_EQ(BackgroundPictureName(ms, 10), "2026122021050900710.png");
  EXPECT_EQ(BackgroundPictureName(ms, 3), "202612202105090073.png");
}

TEST(BackgroundPictures, TheFolderListTakesFilesWhoseExtensionHoldsTheText) {
  test::TTempDir dir;
  for (const char* name : {"a.png", "b.PNG", "c.pngx", "d.jpg", "png", "e.png.bak"})
    std::ofstream(dir.File(name)) << "x";
  std::filesystem::create_directories(dir.Path() / "f.png");
  std::vector<std::string> files = ListFilesByExtension(dir.Path().string() + "/", ".png");
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{dir.File("a.png"), dir.File("c.pngx")}));
  EXPECT_TRUE(ListFilesByExtension(dir.File("none") + "/", ".png").empty());
}

}  // namespace q3x::background_pictures_test
