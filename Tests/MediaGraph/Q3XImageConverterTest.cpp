/*
 * Checks the sizes and names of colour formats, the shared loading of the pixel library behind
 * TLibYuvWrapper, the converter that scales, converts and flips pictures, and two size helpers.
 * The loading tests put a counting loader in place through SetYuvLibraryLoader, so that opens and
 * closes can be counted and failures forced. The converter tests call Initialize first, which
 * takes the formats and sizes and gives back the target rectangle, then Convert, and compare the
 * bytes with worked values or with direct libyuv calls. Expected log lines are read from a
 * TLogCapture made before the call under test.
 */
#include <gtest/gtest.h>
#include <libyuv.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "Packages/MediaGraph/Q3XImageConverterResizer.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Q3XVideoTestPictures.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace image_converter_test {

using enum TQ3XColorFormat;
using test::LoggedAssert;
using test::TLogCapture;

TEST(ColorFormat, SizesFourCCsAndTextsFollowTheTable) {
  struct {
    TQ3XColorFormat Format;
    uint32_t W, H, Size;
  } sizes[] = {{I420, 640, 480, 460800},   {I420, 641, 481, 463043},   {I420, 1, 1, 3},
               {YV12, 641, 481, 463043},   {RGB32, 640, 480, 1228800}, {RGB24, 641, 481, 924963},
               {Gray256, 37, 11, 37 * 11}, {YUY2, 641, 2, 2564},       {MJPG, 2, 2, 12}};
  // Odd sizes round the I420 chroma planes up: 641 x 481 gives 308321 luma bytes and twice 321 x
  // 241 = 77361, together 463043. The packed formats are plain width x height x bytes per pixel,
  // without row padding, so YUY2 at 641 x 2 is 2564. MJPG counts as 24 bits per pixel: 2 x 2 x 3 =
  // 12.
  for (auto& c : sizes)
    EXPECT_EQ(ColorFormatImageSize(c.Format, c.W, c.H), c.Size) << TQ3XColorFormatHelper::ToString(c.Format);
  EXPECT_EQ(I420ImageSize(3, 3), 9u + 2 * 4);
  // What the pixel library reads: packed 4:2:2 rows in pairs of pixels, and
  // no size wrapping round.
  struct {
    TQ3XColorFormat Format;
    uint32_t W, H;
    // 64 bits wide because 65535 x 65535 x 4 = 17179344900 does not fit in 32. For YUY2 at 641 x
    // 481 the bytes read are 617604, 962 more than the 616642 of the image size: two more bytes in
    // each of the 481 rows.
    uint64_t Read;
  } reads[] = {{YUY2, 641, 481, 642 * 481 * 2},
               {UYVY, 641, 481, 642 * 481 * 2},
               {YVYU, 1, 1, 4},
               {YUY2, 640, 480, 640 * 480 * 2},
               {I420, 641, 481, 463043},
               {RGB24, 641, 481, 924963},
               {RGB32, 65535, 65535, 65535ull * 65535 * 4}};
  for (auto& c : reads)
    EXPECT_EQ(ColorFormatBytesRead(c.Format, c.W, c.H), c.Read) << TQ3XColorFormatHelper::ToString(c.Format);

  struct {
    TQ3XColorFormat Format;
    uint32_t FourCC;
    const char* Text;
    uint32_t Bits;
  } table[] = {{RGB24, libyuv::FOURCC_24BG, "RGB24", 24},
               {RGB32, libyuv::FOURCC_ARGB, "RGB32", 32},
               {ABGR, libyuv::FOURCC_ABGR, "ABGR", 32},
               {AYUV, MakeFourCC('A', 'Y', 'U', 'V'), "AYUV", 32},
               {YUY2, libyuv::FOURCC_YUY2, "YUY2", 16},
               {UYVY, libyuv::FOURCC_UYVY, "UYVY", 16},
               {YVYU, MakeFourCC('Y', 'V', 'Y', 'U'), "YVYU", 16},
               {I420, libyuv::FOURCC_I420, "I420", 12},
               {YV12, libyuv::FOURCC_YV12, "YV12", 12},
               {MJPG, libyuv::FOURCC_MJPG, "MJPG", 24},
               {Gray256, 0, "Gray256", 8}};
  // Gray256 has no FourCC and gives 0, the same answer an unknown format gets below, so a 0 alone
  // does not tell that a format is unknown.
  for (auto& c : table) {
    EXPECT_EQ(TQ3XColorFormatHelper::ToFourCC(c.Format), c.FourCC) << c.Text;
    EXPECT_EQ(TQ3XColorFormatHelper::ToString(c.Format), c.Text);
    EXPECT_EQ(TQ3XColorFormatHelper::BitsPerPixel(c.Format), c.Bits) << c.Text;
  }
  // The first character sits in the lowest byte.
  EXPECT_EQ(ColorFormatToFourCC(I420), 0x30323449u);
  // 11 stands for a format without a row in the table. Text and FourCC still answer for it, with
  // the number in the text and with 0, while asking for its bits per pixel fails an assertion and
  // throws.
  EXPECT_EQ(TQ3XColorFormatHelper::ToString(TQ3XColorFormat(11)), "Unknown color format : 11");
  EXPECT_EQ(ColorFormatToFourCC(TQ3XColorFormat(11)), 0u);
  TLogCapture log;
  EXPECT_THROW(ColorFormatBitsPerPixel(TQ3XColorFormat(11)), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "cf"));
}

// The system's loader, counting its opens and closes, looking in another
// folder than the program's when told, and failing one symbol when told.
class TCountingLoader : public TQ3XDynamicLoader {
 public:
  // Counts before the attempt, so a failed open counts too. With Folder set, just the file name of
  // the path is kept: "/app/libyuv.so" with Folder "/tmp/x" is looked for as "/tmp/x/libyuv.so".
  void* Open(const std::string& APath) override {
    ++Opens;
    std::string path = APath;
    if (!Folder.empty()) path = Folder + "/" + std::filesystem::path(APath).filename().string();
    return TQ3XDynamicLoader::Open(path);
  }
  // Returns null for the one name held in MissingSymbol, as if the library lacked it. An empty
  // MissingSymbol matches no function name, so lookups then go to the real library.
  void* Symbol(void* AHandle, const char* AName) override {
    return MissingSymbol == AName ? nullptr : TQ3XDynamicLoader::Symbol(AHandle, AName);
  }
  void Close(void* AHandle) override {
    ++Closes;
    TQ3XDynamicLoader::Close(AHandle);
  }
  int Opens = 0, Closes = 0;
  // Both empty by default, which leaves the system loader's behaviour unchanged apart from the
  // counting.
  std::string Folder, MissingSymbol;
};

// Installs the counting loader for the length of one test. Loader is a member, so it is built
// before the constructor body hands out its address and still alive when the destructor body takes
// it back. Wrappers are locals of the test bodies and are gone by then, so their closes still
// reach this loader.
struct LibYuvBinding : ::testing::Test {
  LibYuvBinding() { SetYuvLibraryLoader(&Loader); }
  ~LibYuvBinding() override { SetYuvLibraryLoader(nullptr); }
  TCountingLoader Loader;
};

TEST_F(LibYuvBinding, TwoWrappersShareOneLoadClosedWithTheLast) {
  TLogCapture log;
  auto first = Make<TLibYuvWrapper>();
  auto second = Make<TLibYuvWrapper>();
  EXPECT_EQ(Loader.Opens, 1);
  // Dropping one of two wrappers must leave the library open, since the other still calls into it;
  // the close comes with the second.
  first = nullptr;
  EXPECT_EQ(Loader.Closes, 0);
  second = nullptr;
  EXPECT_EQ(Loader.Closes, 1);
  EXPECT_EQ(log->Texts().at(0), "LoadYuvLibrary: path: " + GetProgramDir() + "/libyuv.so");
  EXPECT_EQ(log->Lines().at(0).Category, "-");
}

TEST_F(LibYuvBinding, AMissingLibraryFailsTheConstructionUntilItIsBack) {
  test::TTempDir dir;
  // The folder is new and empty, so the open fails although the real library sits beside the
  // program.
  Loader.Folder = dir.Path().string();
  TLogCapture log;
  EXPECT_THROW(Make<TLibYuvWrapper>(), EOSError);
  bool logged = false;
  for (auto& l : log->Lines())
    if (l.Level == lvError && l.Text.starts_with("LIBYUV: dlerror: ") &&
        l.Text.find("libyuv.so: cannot open shared object file") != std::string::npos)
      logged = true;
  EXPECT_TRUE(logged);
  // Nothing was opened, so there must be no close to go with the failed open.
  EXPECT_EQ(Loader.Closes, 0);

  // Puts the library where the loader looks. The next construction has to try again instead of
  // remembering the failure, hence two opens in all.
  std::filesystem::create_symlink(std::filesystem::canonical(GetProgramDir() + "/libyuv.so"),
                                  dir.File("libyuv.so"));
  auto wrapper = Make<TLibYuvWrapper>();
  EXPECT_EQ(Loader.Opens, 2);
  // Filling a single pixel through the wrapper shows that its function pointers lead into the
  // library, which a construction without an exception would not prove.
  uint32_t pixel = 0;
  EXPECT_EQ(wrapper->ARGBRect(reinterpret_cast<uint8_t*>(&pixel), 4, 0, 0, 1, 1, 0x11223344), 0);
  EXPECT_EQ(pixel, 0x11223344u);
}

TEST_F(LibYuvBinding, AMissingFunctionFailsItsAssertionAndClosesTheLibraryAgain) {
  Loader.MissingSymbol = "I420Blend";
  TLogCapture log;
  EXPECT_THROW(Make<TLibYuvWrapper>(), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "I420Blend"));
  EXPECT_EQ(Loader.Opens, 1);
  // The library did open here, so the failed construction has to give that load back itself: one
  // open, one close. If it kept the half-bound library, the retry below would not raise Opens to
  // 2.
  EXPECT_EQ(Loader.Closes, 1);
  Loader.MissingSymbol.clear();
  EXPECT_NO_THROW(Make<TLibYuvWrapper>());
  EXPECT_EQ(Loader.Opens, 2);
}

TEST_F(LibYuvBinding, AlignedBlocksAndNoneForZero) {
  auto wrapper = Make<TLibYuvWrapper>();
  EXPECT_EQ(wrapper->Alloc16AlignedMem(0), nullptr);
  EXPECT_EQ(wrapper->Alloc16AlignedMem(-5), nullptr);
  uint8_t* block = wrapper->Alloc16AlignedMem(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  // The block belongs to the caller and goes back through std::free, so Alloc16AlignedMem has to
  // take it from an allocator that free accepts.
  std::free(block);
}

// Runs 400 constructions on 8 threads with the default loader. Each wrapper dies at the end of its
// pass, so the library may be closed by one thread just as another asks for it; a wrapper that saw
// an unloaded library would crash or leave the pixel wrong.
TEST(LibYuvBindingThreads, ConstructionsOnManyThreadsAllSeeALoadedLibrary) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        auto w = Make<TLibYuvWrapper>();
        uint32_t pixel = 0;
        if (w->ARGBRect(reinterpret_cast<uint8_t*>(&pixel), 4, 0, 0, 1, 1, 7) != 0 || pixel != 7) ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

// Each test gets a fresh converter that has not been initialized, because googletest builds a new
// fixture object for every test.
struct ImageConverter : ::testing::Test {
  Ptr<IQ3XImageConverterResizer> Converter =
      Make<TQ3XImageConverterResizer>(Ptr<ILibYuvWrapper>(Make<TLibYuvWrapper>()));
};

// Bytes placed so that the last one ends a readable page and the next page
// is unreadable: reading one byte past them faults.
class TGuardedBytes {
 public:
  // Rounds the size up to whole pages, maps one page more and locks that last one. With 4096-byte
  // pages, 5000 bytes need 8192 readable ones, and Data starts at offset 3192 so that its last
  // byte is at 8191, right before the locked page. Data therefore has no particular alignment.
  explicit TGuardedBytes(size_t ASize) : FPage(size_t(sysconf(_SC_PAGESIZE))) {
    FReadable = (ASize + FPage - 1) / FPage * FPage;
    void* map = mmap(nullptr, FReadable + FPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap");
    FBase = static_cast<uint8_t*>(map);
    mprotect(FBase + FReadable, FPage, PROT_NONE);
    Data = FBase + FReadable - ASize;
    std::fill(Data, Data + ASize, uint8_t(0x80));
  }
  // Data points into the mapping and is not an allocation of its own; the whole mapping, locked
  // page included, goes at once.
  ~TGuardedBytes() { munmap(FBase, FReadable + FPage); }
  uint8_t* Data;

 private:
  size_t FPage, FReadable = 0;
  uint8_t* FBase = nullptr;
};

// A packed 4:2:2 picture of an odd width is read a pixel longer per row
// than width x height x 2: a picture of only that size is refused, one of
// the size read converts. The pixel library is not instrumented, so the
// reads past the end show as a fault of a child process.
TEST_F(ImageConverter, OddWidthPacked422PicturesShortOfTheLastPixelPairAreRefused) {
  constexpr int32_t w = 641, h = 481;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on each path, so it does not go on to run the remaining tests
  // or the parent's exit handlers. Its exit code is the result: 100 when Initialize refuses,
  // otherwise the number of wrong answers, at most 8 from two inputs, two outputs and two sizes.
  if (child == 0) {
    int failures = 0;
    for (TQ3XColorFormat in : {YUY2, UYVY})
      for (TQ3XColorFormat out : {I420, RGB32}) {
        TRect r;
        if (!Converter->Initialize(in, out, w, h, w, h, r)) _exit(100);
        std::vector<uint8_t> picture(ColorFormatImageSize(out, w, h));
        for (const uint32_t size :
             {ColorFormatImageSize(in, w, h), uint32_t(ColorFormatBytesRead(in, w, h))}) {
          TGuardedBytes bytes(size);
          const bool converted = Converter->Convert(bytes.Data, picture.data(), int32_t(size),
                                                    TQ3XImgFilterMode::Bilinear, false);
          // Convert must succeed exactly when the buffer holds every byte that is read: for YUY2,
          // 616642 bytes have to be refused and 617604 accepted.
          failures += converted != (size == ColorFormatBytesRead(in, w, h));
        }
      }
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A read into the locked page kills the child with a signal, so it has no exit code to look at;
  // this has to be checked before WEXITSTATUS means anything.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ImageConverter, PicturesLandInTheLargestCentredRectangleOfTheirRatio) {
  struct {
    int InW, InH, OutW, OutH;
    TRect Rect;
  } cases[] = {{640, 480, 1280, 720, {160, 0, 1120, 720}}, {1280, 720, 640, 480, {0, 60, 640, 420}},
               {1920, 1080, 320, 240, {0, 30, 320, 210}},  {1366, 768, 640, 360, {0, 0, 640, 360}},
               {641, 481, 320, 180, {40, 0, 280, 180}},    {640, 480, 640, 480, {0, 0, 640, 480}}};
  // 640 x 480 into 1280 x 720 is limited by the height: 720 x 640 / 480 = 960 wide, leaving 320,
  // so the picture runs from 160 to 1120, the right edge being exclusive. Inexact results are
  // rounded: 1366 x 768 into 640 x 360 works out at 359.8 rows and fills all 360.
  for (auto& c : cases) {
    TRect r{1, 1, 1, 1};
    ASSERT_TRUE(Converter->Initialize(I420, I420, c.InW, c.InH, c.OutW, c.OutH, r));
    EXPECT_EQ(r, c.Rect) << c.InW << "x" << c.InH << " into " << c.OutW << "x" << c.OutH;
  }
}

TEST_F(ImageConverter, LetterboxedRGB32MatchesTheLibraryWithBlackBands) {
  const auto in = test::PatternRGB32(1280, 720);
  TRect r;
  ASSERT_TRUE(Converter->Initialize(RGB32, RGB32, 1280, 720, 640, 480, r));
  // The two buffers start with different bytes, so their equality below also shows that Convert
  // wrote every byte, bands included.
  std::vector<uint8_t> out(640 * 480 * 4, 0x5A), box(out.size(), 0);
  ASSERT_TRUE(
      Converter->Convert(in.data(), out.data(), int32_t(in.size()), TQ3XImgFilterMode::Bilinear, false));
  ASSERT_TRUE(Converter->Convert(in.data(), box.data(), int32_t(in.size()), TQ3XImgFilterMode::Box, false));
  EXPECT_EQ(box, out);  // Box is scaled as Bilinear

  std::vector<uint8_t> expected(640 * 360 * 4);
  ASSERT_EQ(libyuv::ARGBScale(in.data(), 1280 * 4, 1280, 720, expected.data(), 640 * 4, 640, 360,
                              libyuv::kFilterBilinear),
            0);
  // 1280 x 720 fits into 640 x 480 as 640 x 360, leaving 60 rows above and below, so the picture
  // starts at row 60.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 60 * 640 * 4));
  const auto* px = reinterpret_cast<const uint32_t*>(out.data());
  // Rows 59 and 420 are the band rows touching the picture, which covers 60 to 419; a picture one
  // row off would show there. Black has full alpha.
  for (int row : {0, 59, 420, 479})
    for (int x : {0, 639}) EXPECT_EQ(px[row * 640 + x], 0xFF000000u) << row;
}

TEST_F(ImageConverter, PaddedOutputRowsHoldTheSamePicturesAndThePaddingStaysUntouched) {
  // Scaled, converted and converted without scaling, each flipped.
  struct {
    TQ3XColorFormat In;
    int InW, InH;
  } cases[] = {{RGB32, 1280, 720}, {I420, 1280, 720}, {I420, 640, 480}, {RGB32, 640, 480}};
  for (auto& c : cases) {
    const auto in = c.In == RGB32 ? test::PatternRGB32(c.InW, c.InH) : test::PatternI420(c.InW, c.InH);
    TRect r;
    ASSERT_TRUE(Converter->Initialize(c.In, RGB32, c.InW, c.InH, 640, 480, r));
    std::vector<uint8_t> plain(640 * 480 * 4);
    // Stride 0 means tightly packed rows, here 640 x 4 = 2560 bytes.
    Converter->SetOutputStride(0);
    ASSERT_TRUE(
        Converter->Convert(in.data(), plain.data(), int32_t(in.size()), TQ3XImgFilterMode::Bilinear, true));
    // Rows of 2816 bytes hold 2560 of picture and 256 of padding. The 0x5A fill reveals any write
    // into the padding.
    constexpr int stride = 704 * 4;
    std::vector<uint8_t> padded(size_t(stride) * 480, 0x5A);
    Converter->SetOutputStride(stride);
    ASSERT_TRUE(
        Converter->Convert(in.data(), padded.data(), int32_t(in.size()), TQ3XImgFilterMode::Bilinear, true));
    // The converter is shared by all the cases, so the stride is put back before the next one.
    Converter->SetOutputStride(0);
    for (int y = 0; y < 480; ++y) {
      const uint8_t* row = padded.data() + size_t(y) * stride;
      ASSERT_TRUE(std::equal(row, row + 640 * 4, plain.data() + size_t(y) * 640 * 4))
          << c.InW << " row " << y;
      ASSERT_TRUE(std::all_of(row + 640 * 4, row + stride, [](uint8_t b) { return b == 0x5A; }))
          << "row " << y;
    }
  }
}

TEST_F(ImageConverter, PillarboxedI420MatchesTheLibraryWithBlackBands) {
  const auto in = test::PatternI420(640, 480);
  TRect r;
  ASSERT_TRUE(Converter->Initialize(I420, I420, 640, 480, 1280, 720, r));
  std::vector<uint8_t> out(I420ImageSize(1280, 720), 0x5A);
  ASSERT_TRUE(
      Converter->Convert(in.data(), out.data(), int32_t(in.size()), TQ3XImgFilterMode::Bilinear, false));

  // 640 x 480 grows to 960 x 720 inside 1280 x 720, with bars of 160 on each side. The chroma
  // planes are half that: 480 x 360 with bars of 80.
  std::vector<uint8_t> y(960 * 720), u(480 * 360), v(480 * 360);
  ASSERT_EQ(libyuv::I420Scale(in.data(), 640, in.data() + 640 * 480, 320, in.data() + 640 * 480 + 320 * 240,
                              320, 640, 480, y.data(), 960, u.data(), 480, v.data(), 480, 960, 720,
                              libyuv::kFilterBilinear),
            0);
  const uint8_t* oy = out.data();
  const uint8_t* ou = oy + 1280 * 720;
  const uint8_t* ov = ou + 640 * 360;
  for (int row : {0, 359, 719}) {
    EXPECT_TRUE(std::equal(y.begin() + row * 960, y.begin() + (row + 1) * 960, oy + row * 1280 + 160)) << row;
    // Columns 159 and 1120 are the bar pixels next to the picture. Black in I420 is luma 16 with
    // both chroma planes at 128, so zeroed bars would fail.
    EXPECT_EQ(oy[row * 1280 + 159], 16);
    EXPECT_EQ(oy[row * 1280 + 1120], 16);
    EXPECT_EQ(oy[row * 1280], 16);
  }
  for (int row : {0, 359}) {
    EXPECT_TRUE(std::equal(u.begin() + row * 480, u.begin() + (row + 1) * 480, ou + row * 640 + 80)) << row;
    EXPECT_TRUE(std::equal(v.begin() + row * 480, v.begin() + (row + 1) * 480, ov + row * 640 + 80)) << row;
    EXPECT_EQ(ou[row * 640 + 79], 128);
    EXPECT_EQ(ov[row * 640 + 560], 128);
  }
}

TEST_F(ImageConverter, SameSizeRGB32IsCopiedAndTheFlipReversesTheRowsOnce) {
  const auto in = test::PatternRGB32(64, 48);
  TRect r;
  ASSERT_TRUE(Converter->Initialize(RGB32, RGB32, 64, 48, 64, 48, r));
  std::vector<uint8_t> out(in.size());
  ASSERT_TRUE(Converter->Convert(in.data(), out.data(), int32_t(in.size()), TQ3XImgFilterMode::None, false));
  EXPECT_EQ(out, in);
  ASSERT_TRUE(Converter->Convert(in.data(), out.data(), int32_t(in.size()), TQ3XImgFilterMode::None, true));
  for (int row = 0; row < 48; ++row)
    EXPECT_TRUE(
        std::equal(in.begin() + row * 256, in.begin() + (row + 1) * 256, out.begin() + (47 - row) * 256));

  // Converted and resized at once (RGB24 to RGB32 at twice the size): still
  // one flip, the output's top row is the input's bottom row.
  std::vector<uint8_t> rgb24(64 * 48 * 3);
  // Every row gets one grey level of its own, up to 47 x 5 = 235, which still fits a byte, so a
  // single output byte tells which input row it came from.
  for (int row = 0; row < 48; ++row)
    for (int x = 0; x < 64 * 3; ++x) rgb24[row * 192 + x] = uint8_t(row * 5);
  ASSERT_TRUE(Converter->Initialize(RGB24, RGB32, 64, 48, 128, 96, r));
  std::vector<uint8_t> big(128 * 96 * 4);
  ASSERT_TRUE(
      Converter->Convert(rgb24.data(), big.data(), int32_t(rgb24.size()), TQ3XImgFilterMode::None, true));
  // Converting and scaling are two steps, and a flip in both would cancel out and put row 0, value
  // 0, on top. The last row starts at 95 x 512, as a row is 128 x 4 bytes.
  EXPECT_EQ(big[0], uint8_t(47 * 5));
  EXPECT_EQ(big[95 * 512], 0);
}

TEST_F(ImageConverter, UnsupportedPairsAndSizesAreRefusedWithTheirWarning) {
  struct {
    TQ3XColorFormat In, Out;
    int InW, InH, OutW, OutH;
  } cases[] = {{RGB24, ABGR, 640, 480, 640, 480},  {I420, I420, 0, 480, 640, 480},
               {I420, I420, 640, 480, 640, -1},    {I420, I420, 16384, 16, 640, 480},
               {RGB32, I420, 640, 480, 8193, 8},   {YUY2, ABGR, 640, 480, 64, 48},
               {Gray256, I420, 640, 480, 640, 480}};
  // Each case breaks one rule: a pair without a conversion, with or without scaling, a zero or
  // negative side, or a side too large. A refusal must also clear the rectangle, which is why it
  // starts out filled, and log exactly one warning.
  for (auto& c : cases) {
    TLogCapture log;
    TRect r{1, 2, 3, 4};
    EXPECT_FALSE(Converter->Initialize(c.In, c.Out, c.InW, c.InH, c.OutW, c.OutH, r));
    EXPECT_EQ(r, TRect{});
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].Level, lvWarning);
    EXPECT_EQ(log->Texts()[0],
              Format("TQ3XImageConverterResizer: Failed to initialize format: %d -> %d size: %dx%d "
                     "-> %dx%d",
                     int32_t(c.In), int32_t(c.Out), c.InW, c.InH, c.OutW, c.OutH));
  }
  TLogCapture log;
  uint8_t b[16] = {};
  // No Initialize has succeeded on this converter yet, so Convert fails an assertion and throws
  // instead of returning false.
  EXPECT_THROW(Converter->Convert(b, b, 16, TQ3XImgFilterMode::None, false), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "no init"));
  TRect r;
  // 8192 is still accepted as a width on both sides, whereas an output width of 8193 was refused
  // above.
  EXPECT_TRUE(Converter->Initialize(I420, I420, 8192, 2, 8192, 2, r));
}

TEST_F(ImageConverter, AJpegDecodesThroughMJPGAndATruncatedOneFails) {
  test::TTempDir dir;
  const std::string jpeg = test::MakeJpeg(dir, 64, 48);
  ASSERT_FALSE(jpeg.empty()) << "cjpeg (libjpeg-turbo-progs) is needed";
  const auto* bytes = reinterpret_cast<const uint8_t*>(jpeg.data());
  TRect r;
  ASSERT_TRUE(Converter->Initialize(MJPG, I420, 64, 48, 64, 48, r));
  std::vector<uint8_t> out(I420ImageSize(64, 48)), expected(out.size());
  // For MJPG the size passed is the length of the compressed data, not one worked out from width
  // and height.
  ASSERT_TRUE(Converter->Convert(bytes, out.data(), int32_t(jpeg.size()), TQ3XImgFilterMode::None, false));
  ASSERT_EQ(libyuv::MJPGToI420(bytes, jpeg.size(), expected.data(), 64, expected.data() + 64 * 48, 32,
                               expected.data() + 64 * 48 + 32 * 24, 32, 64, 48, 64, 48),
            0);
  EXPECT_EQ(out, expected);
  // Half of the file cannot be decoded in full; this is reported by returning false, not by an
  // exception.
  EXPECT_FALSE(
      Converter->Convert(bytes, out.data(), int32_t(jpeg.size() / 2), TQ3XImgFilterMode::None, false));
}

TEST(RectUtils, ScaleSizeToPixelCountKeepsTheRatio) {
  int32_t w = 1920, h = 1080;
  // Width and height are changed in place. 1920 x 1080 has 2073600 pixels, and 921600 is 4/9 of
  // that, so each side shrinks by its root, 2/3, to 1280 x 720.
  ScaleSizeToPixelCount(921600, w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  // A zero in the count or in either side makes both sides zero. The bindings are copies, so the
  // call can write to them.
  for (auto [count, cw, ch] : {std::tuple{0, 1920, 1080}, {921600, 0, 1080}, {921600, 1920, 0}}) {
    ScaleSizeToPixelCount(count, cw, ch);
    EXPECT_EQ(cw, 0);
    EXPECT_EQ(ch, 0);
  }
  // An empty source has no ratio to keep, so both sides come back as zero and the 480 is cleared
  // too.
  int32_t fw = 0, fh = 480;
  FitSizeKeepingAspectRatio(640, 480, fw, fh);
  EXPECT_EQ(fw, 0);
  EXPECT_EQ(fh, 0);
}

}  // namespace image_converter_test
}  // namespace q3x
