// The person-segmentation library through its C functions: the shipped
// library beside the program, and the tests' build of it whose face seam
// stands in for the cascades (which need real faces).
#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XSegmentationClip.h"
#include "Support/Q3XTempDir.h"

namespace q3x {
namespace segmentation_library_test {

using test::TSegmentationClip;
using test::TTempDir;

using TFaceCallback = int32_t (*)(void*, int64_t, float*);
using TSetFaceFinder = void (*)(TFaceCallback, void*);
using TSetCascadeFolder = void (*)(const char*);

// parent_path() drops the last folder of the program's directory, so a test program in /out/tests
// looks for the shipped library under /out. The seam build is looked for beside the test program
// itself.
std::string ShippedLibrary() {
  return (std::filesystem::path(GetProgramDir()).parent_path() / VEXLO_SEGMENTATION_LIBRARY).string();
}
std::string SeamLibrary() { return GetProgramDir() + "/libvexlo_segmentation_seam.so"; }

// The library's functions, opened by path.
struct TLibrary {
  // RTLD_NOW resolves the symbols at opening, so an unresolved one shows here as a null Handle and
  // not in the middle of a test. RTLD_LOCAL keeps the names out of the global lookup; the shipped
  // and the seam build export the same ones and must not bind to each other. Opening a path that
  // is already loaded gives the same library again, with its static state carried over from
  // earlier tests.
  explicit TLibrary(const std::string& APath) : Handle(::dlopen(APath.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    // Leaves the function pointers at their null defaults, which Complete() then reports.
    if (!Handle) return;
    Create = Symbol<VexloCreateGraph>("vexlo_create_graph");
    Release = Symbol<VexloReleaseGraph>("vexlo_release_graph");
    SetLog = Symbol<VexloSetLogCallback>("vexlo_setLogCallback");
    SetResult = Symbol<VexloSetResultCallback>("vexlo_setFluxCallback");
    Send = Symbol<VexloSendFrame>("vexlo_send_frame");
    Process = Symbol<VexloProcessFrame>("vexlo_process_frame");
    Info = Symbol<VexloGetGraphInformations>("vexlo_get_graph_informations");
    SetFaceFinder = Symbol<TSetFaceFinder>("vexlo_test_set_face_finder");
    SetCascadeFolder = Symbol<TSetCascadeFolder>("vexlo_test_set_cascade_folder");
  }
  // Never closed: the library stays loaded until the process ends, as the
  // program keeps it.
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
  template <typename T>
  T Symbol(const char* AName) {
    // dlsym gives null for a name the library does not export. The tests use this to tell the
    // builds apart: a build without the seam functions leaves SetFaceFinder and SetCascadeFolder
    // null.
    return reinterpret_cast<T>(::dlsym(Handle, AName));
  }
  // The two seam functions are left out on purpose, since the shipped library must pass without
  // them. Tests that need one check it in addition.
  bool Complete() const {
    return Handle && Create && Release && SetLog && SetResult && Send && Process && Info;
  }

  // A graph of AConfiguration, 0 when refused.
  uint64_t Graph(const std::string& AConfiguration, uint64_t AInstance = 7) const {
    // The length counts the terminating zero, so "abc" goes out with length 4. The record points
    // into AConfiguration and is good for the duration of the Create call.
    const VexloSegmentationString text{AConfiguration.c_str(), uint32_t(AConfiguration.size() + 1), 0};
    // The odd starting value keeps a Create that reports success without writing the id from
    // looking like a refusal: the caller then gets 99 and not 0.
    uint64_t id = 99;
    return Create(AInstance, &text, &id) == 0 ? id : 0;
  }

  void* Handle;
  VexloCreateGraph Create = nullptr;
  VexloReleaseGraph Release = nullptr;
  VexloSetLogCallback SetLog = nullptr;
  VexloSetResultCallback SetResult = nullptr;
  VexloSendFrame Send = nullptr;
  VexloProcessFrame Process = nullptr;
  VexloGetGraphInformations Info = nullptr;
  TSetFaceFinder SetFaceFinder = nullptr;
  TSetCascadeFolder SetCascadeFolder = nullptr;
};

// The log lines and results the library hands its callbacks.
struct TCallbacks {
  // The C callbacks carry an instance number but no user pointer, so the static Log and Result
  // need one process-wide object to write to. It is built on first use and shared by the tests,
  // hence the Reset() before a test counts lines.
  static TCallbacks& Get() {
    static TCallbacks c;
    return c;
  }
  static void Log(uint64_t AInstance, const VexloSegmentationString* AText) {
    std::lock_guard g(Get().Lock);
    // Copies the text, so the library's record need not outlive the call. The length includes the
    // zero: a record of length 4 gives three characters, and a length of 0 gives an empty string
    // without wrapping below zero.
    Get().Lines.push_back({AInstance, std::string(AText->strArray, AText->length ? AText->length - 1 : 0)});
  }
  static void Result(uint64_t AInstance, const VexloFrameData* AFrame) {
    std::lock_guard g(Get().Lock);
    // Keeps the numbers of the frame but neither its pointer nor its pixels, which would be tied
    // to the library's buffer after the callback returns. A test that looks at mask pixels has to
    // go through Process.
    Get().Results.push_back({AInstance, AFrame->FWidth, AFrame->FHeight, AFrame->FColorFormat,
                             AFrame->FLength, AFrame->FTimestamp});
  }
  // Counts lines, not occurrences: a line that holds APart twice adds one. The tests compare with
  // exactly 1, so a message logged twice fails as well as one that is missing.
  int Count(const std::string& APart) {
    std::lock_guard g(Lock);
    return int(std::count_if(Lines.begin(), Lines.end(),
                             [&](const auto& l) { return l.second.find(APart) != std::string::npos; }));
  }
  void Reset() {
    std::lock_guard g(Lock);
    Lines.clear();
    Results.clear();
  }
  std::mutex Lock;
  std::vector<std::pair<uint64_t, std::string>> Lines;
  struct TResult {
    uint64_t Instance;
    int32_t Width, Height, Format, Length;
    int64_t Time;
  };
  std::vector<TResult> Results;
};

// "<path>|<model>|0|<denoising>|9,75,75|1|<contrast>|100".
std::string Configuration(const std::string& APath, bool ALandscape = true, bool ADenoising = true,
                          bool AContrast = true, bool ABox = false) {
  // With the defaults and an empty path this gives "|1|0|1|9,75,75|1|1|100": eight fields, of
  // which the first is empty. ABox fills the third field.
  return APath + "|" + (ALandscape ? "1" : "0") + "|" + (ABox ? "1" : "0") + "|" + (ADenoising ? "1" : "0") +
         "|9,75,75|1|" + (AContrast ? "1" : "0") + "|100";
}

// The record borrows the vector's storage, so the vector must not reallocate while the record is
// in use. FLength comes from the real size of the vector and not from W, H and the format. The
// time 1234 is a fixed mark that a test looks for in the result.
VexloFrameData Frame(std::vector<uint8_t>& ABytes, int32_t W, int32_t H, int32_t AFormat) {
  return VexloFrameData{ABytes.data(), int32_t(ABytes.size()), 1, W, H, AFormat, 0, 1234};
}

// ---------------------------------------------------------------------------
// The C functions and their checks
// ---------------------------------------------------------------------------

struct SelfieSegmentationLibrary : ::testing::Test {
  // gtest builds a new fixture for each test, so the counts start from nothing although TCallbacks
  // lives as long as the process.
  SelfieSegmentationLibrary() { TCallbacks::Get().Reset(); }
  TLibrary Library{ShippedLibrary()};
};

TEST_F(SelfieSegmentationLibrary, CallbacksOfGraphZeroServeLaterGraphsWithTheirSizes) {
  ASSERT_TRUE(Library.Complete()) << ShippedLibrary() << ": " << ::dlerror();
  // The shipped library must not export the tests' seam; a null symbol shows that the normal build
  // was opened.
  EXPECT_EQ(Library.Symbol<void*>("vexlo_test_set_face_finder"), nullptr);
  // Set on graph 0 before a graph exists, because the cascade line checked below is logged while
  // the graph is being created.
  ASSERT_EQ(Library.SetLog(0, &TCallbacks::Log), 0);
  ASSERT_EQ(Library.SetResult(0, &TCallbacks::Result), 0);
  const uint64_t graph = Library.Graph(Configuration(""), 41);
  ASSERT_NE(graph, 0u);
  // The cascades of the system are found, and the line comes to the
  // instance given at creation.
  EXPECT_EQ(TCallbacks::Get().Count("with 3 cascades"), 1);
  EXPECT_EQ(TCallbacks::Get().Lines.front().first, 41u);
  VexloGraphInformations info{1, 1, 1, 1};
  ASSERT_EQ(Library.Info(graph, &info), 0);
  EXPECT_EQ(info.Width16x9, 256u);
  EXPECT_EQ(info.Height16x9, 144u);
  EXPECT_EQ(info.Width1x1, 256u);
  EXPECT_EQ(info.Height1x1, 256u);
  // An id that was not handed out. The record still holds 256 and 144 from the call before, so the
  // 0 that follows shows that a refused call clears it.
  EXPECT_NE(Library.Info(graph + 1000, &info), 0);
  EXPECT_EQ(info.Width16x9, 0u);

  // The asynchronous entry answers through the result callback: a Gray256
  // mask of the picture's size and time.
  std::vector<uint8_t> picture(size_t(320) * 180 * 3, 90);
  VexloFrameData in = Frame(picture, 320, 180, VEXLO_SEGMENTATION_RGB24);
  ASSERT_EQ(Library.Send(graph, &in), 0);
  // Read straight after Send without waiting: the test requires the callback to have run by the
  // time Send returns. A library that answered later would fail here.
  ASSERT_EQ(TCallbacks::Get().Results.size(), 1u);
  const auto& r = TCallbacks::Get().Results[0];
  EXPECT_EQ(r.Instance, 41u);
  EXPECT_EQ(r.Width, 320);
  EXPECT_EQ(r.Height, 180);
  EXPECT_EQ(r.Format, VEXLO_SEGMENTATION_GRAY256);
  // One byte per pixel: 320 x 180 = 57600, a third of the 172800 bytes that went in.
  EXPECT_EQ(r.Length, 320 * 180);
  EXPECT_EQ(r.Time, 1234);

  ASSERT_EQ(Library.Release(graph), 0);
  // The id is dead after the first release, so a second release and a frame sent to it must both
  // be refused.
  EXPECT_NE(Library.Release(graph), 0);
  EXPECT_NE(Library.Send(graph, &in), 0);
  // The library stays loaded after this fixture is gone, so the callbacks are set back to null for
  // the tests that follow.
  Library.SetLog(0, nullptr);
  Library.SetResult(0, nullptr);
}

TEST_F(SelfieSegmentationLibrary, AConfigurationOutOfShapeMakesNoGraph) {
  ASSERT_TRUE(Library.Complete());
  Library.SetLog(0, &TCallbacks::Log);
  // "abc" comes with its terminating zero: length 4.
  const VexloSegmentationString abc{"abc", 4, 0};
  // Starts at a value other than 0, so the 0 expected below can only come from the refused call
  // writing it.
  uint64_t id = 5;
  EXPECT_NE(Library.Create(1, &abc, &id), 0);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(TCallbacks::Get().Count("configuration refused"), 1);
  // Nothing was left behind: the next graph is the only one to release.
  const uint64_t next = Library.Graph(Configuration(""));
  ASSERT_NE(next, 0u);
  // A graph left over from the refused call would be expected under the id just before this one,
  // and releasing it would then succeed.
  EXPECT_NE(Library.Release(next - 1), 0);
  EXPECT_EQ(Library.Release(next), 0);

  // The path may itself hold "|", so the fields have to be counted from the end: in
  // "a|b|1|0|1|9,75,75|1|1|100" the last seven are settings and what remains in front, "a|b", is
  // the path. Counting from the front would take "b" for the model.
  struct TCase {
    const char* Text;
    bool Made;
  } cases[] = {
      {"|1|0|0|9,75,75|1|1", false},          // seven fields
      {"|2|0|0|9,75,75|1|1|100", false},      // no such model
      {"|1|yes|0|9,75,75|1|1|100", false},    // a switch that is not 0 or 1
      {"|1|0|1|9,75|1|1|100", false},         // two denoising numbers
      {"|1|0|1|9,x,75|1|1|100", false},       // a denoising number that is none
      {"a|b|1|0|1|9,75,75|1|1|100", true},    // a path holding "|"
      {"|0|1|1|400,75,75|0|1|strong", true},  // numbers brought into range
  };
  for (const TCase& c : cases) {
    const uint64_t graph = Library.Graph(c.Text);
    EXPECT_EQ(graph != 0, c.Made) << c.Text;
    if (graph) Library.Release(graph);
  }
  // Only the last row carries 400, so one line is expected. The same row shows that the last field
  // need not be a number: "strong" there does not stop the graph from being made.
  EXPECT_EQ(TCallbacks::Get().Count("diameter 400 taken as 25"), 1);
  // A record without its zero, or without text, is refused unread.
  const char unterminated[3] = {'a', 'b', 'c'};
  // The length of 3 ends on 'c', where a well-formed record has its zero. Reading on in search of
  // one would run past the array.
  const VexloSegmentationString cut{unterminated, 3, 0};
  EXPECT_NE(Library.Create(1, &cut, &id), 0);
  const VexloSegmentationString empty{nullptr, 0, 0};
  EXPECT_NE(Library.Create(1, &empty, &id), 0);
  EXPECT_NE(Library.Create(1, nullptr, &id), 0);
  EXPECT_NE(Library.Create(1, &abc, nullptr), 0);
  Library.SetLog(0, nullptr);
}

TEST_F(SelfieSegmentationLibrary, FramesThatDisagreeWithTheirRecordAreRefusedUnread) {
  ASSERT_TRUE(Library.Complete());
  const uint64_t graph = Library.Graph(Configuration(""));
  ASSERT_NE(graph, 0u);
  const int32_t W = 256, H = 144;
  std::vector<uint8_t> rgb(size_t(W) * H * 3, 100), gray(size_t(W) * H, 0), colour(size_t(W) * H * 3, 0);
  struct TCase {
    const char* Name;
    // A lambda without captures converts to this plain function pointer. Where a row changes a
    // side in both records, it does so to keep them in agreement, so that the side itself is at
    // issue and not a mismatch between input and mask.
    void (*Spoil)(VexloFrameData& AIn, VexloFrameData& AOut);
  } cases[] = {
      {"input one byte short", [](VexloFrameData& i, VexloFrameData&) { --i.FLength; }},
      {"mask one byte short", [](VexloFrameData&, VexloFrameData& o) { --o.FLength; }},
      {"no input bytes", [](VexloFrameData& i, VexloFrameData&) { i.FData = nullptr; }},
      {"no width", [](VexloFrameData& i, VexloFrameData& o) { i.FWidth = o.FWidth = 0; }},
      {"negative height", [](VexloFrameData& i, VexloFrameData& o) { i.FHeight = o.FHeight = -144; }},
      {"side above 8192",
       [](VexloFrameData& i, VexloFrameData& o) {
         i.FWidth = o.FWidth = 8193;
         i.FHeight = o.FHeight = 1;
       }},
      {"input not RGB24",
       [](VexloFrameData& i, VexloFrameData&) { i.FColorFormat = VEXLO_SEGMENTATION_I420; }},
      {"mask RGB32", [](VexloFrameData&, VexloFrameData& o) { o.FColorFormat = VEXLO_SEGMENTATION_RGB32; }},
      {"mask of another size", [](VexloFrameData&, VexloFrameData& o) { o.FHeight = 100; }},
  };
  for (const TCase& c : cases) {
    // Built anew in each round, so what one row spoils does not reach the next. The buffers behind
    // the records keep their full size throughout.
    VexloFrameData in = Frame(rgb, W, H, VEXLO_SEGMENTATION_RGB24),
                   out = Frame(gray, W, H, VEXLO_SEGMENTATION_GRAY256);
    c.Spoil(in, out);
    EXPECT_NE(Library.Process(graph, &in, &out), 0) << c.Name;
  }
  VexloFrameData in = Frame(rgb, W, H, VEXLO_SEGMENTATION_RGB24);
  EXPECT_NE(Library.Process(graph, nullptr, &in), 0);
  EXPECT_NE(Library.Process(graph, &in, nullptr), 0);
  // The frames as they should be: a Gray256 and an RGB24 mask, the second
  // with one level in the three bytes of each pixel.
  VexloFrameData out = Frame(gray, W, H, VEXLO_SEGMENTATION_GRAY256);
  EXPECT_EQ(Library.Process(graph, &in, &out), 0);
  out = Frame(colour, W, H, VEXLO_SEGMENTATION_RGB24);
  // Assigning as many bytes as the vector already holds does not reallocate, so the pointer taken
  // into out one line earlier stays valid.
  colour.assign(colour.size(), 77);
  EXPECT_EQ(Library.Process(graph, &in, &out), 0);
  bool same = true;
  for (size_t i = 0; i < colour.size(); i += 3)
    same = same && colour[i] == colour[i + 1] && colour[i] == colour[i + 2];
  EXPECT_TRUE(same);
  EXPECT_NE(Library.Process(graph + 1000, &in, &out), 0);
  EXPECT_EQ(Library.Release(graph), 0);
}

// ---------------------------------------------------------------------------
// Measures of the masks against the truth (loops over every pixel of every
// frame, uninstrumented: see VEXLO_TEST_PIXEL_LOOP)
// ---------------------------------------------------------------------------

VEXLO_TEST_PIXEL_LOOP double Iou(const std::vector<uint8_t>& AMask, const std::vector<uint8_t>& ATruth) {
  // A mask pixel counts as person from 128 up, a truth pixel when it is not zero. The result is
  // the overlap divided by the union: 80 shared pixels out of 100 set in either give 0.8. Two
  // empty pictures agree fully and give 1.0, which also avoids dividing by zero. AMask must be at
  // least as long as ATruth.
  const uint8_t *mask = AMask.data(), *truth = ATruth.data();
  const size_t n = ATruth.size();
  int64_t both = 0, either = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool m = mask[i] >= 128, t = truth[i] != 0;
    both += m && t;
    either += m || t;
  }
  return either ? double(both) / double(either) : 1.0;
}

// The share of the whole picture at 128 or above, not of the person. In a 1280 x 720 mask the 2 %
// limit used below is 18432 pixels. AMask must not be empty, as its size is the divisor.
VEXLO_TEST_PIXEL_LOOP double Area(const std::vector<uint8_t>& AMask) {
  const uint8_t* mask = AMask.data();
  const size_t n = AMask.size();
  size_t set = 0;
  for (size_t i = 0; i < n; ++i) set += mask[i] >= 128;
  return double(set) / double(n);
}

// The boundary pixels of a binary picture (1 where a 4-neighbour differs).
VEXLO_TEST_PIXEL_LOOP std::vector<uint8_t> Boundary(const std::vector<uint8_t>& ABinary, int32_t W,
                                                    int32_t H) {
  // Both sides of an edge are marked, so a row 0 0 1 1 gives 0 1 1 0. The picture's own border is
  // no edge, since neighbours outside it are not looked at. Raw values are compared, so set pixels
  // need one common value.
  std::vector<uint8_t> b(ABinary.size(), 0);
  const uint8_t* in = ABinary.data();
  uint8_t* out = b.data();
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const size_t i = size_t(y) * size_t(W) + size_t(x);
      const uint8_t v = in[i];
      out[i] = (x > 0 && in[i - 1] != v) || (x + 1 < W && in[i + 1] != v) ||
               (y > 0 && in[i - size_t(W)] != v) || (y + 1 < H && in[i + size_t(W)] != v);
    }
  return b;
}

// Every pixel within AReach (chessboard distance) of a set pixel.
VEXLO_TEST_PIXEL_LOOP std::vector<uint8_t> Grow(const std::vector<uint8_t>& A, int32_t W, int32_t H,
                                                int32_t AReach) {
  // Works in two passes, first along the rows and then down the columns, which together give a
  // square: with AReach 2 a single pixel becomes 5 x 5. The passes write to separate buffers,
  // because a pixel set in the picture being read would be grown again.
  std::vector<uint8_t> rowsBuffer(A.size(), 0), outBuffer(A.size(), 0);
  const uint8_t* in = A.data();
  uint8_t *rows = rowsBuffer.data(), *out = outBuffer.data();
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      if (!in[size_t(y) * size_t(W) + size_t(x)]) continue;
      // The span is cut at the picture's sides: x = 1 with a reach of 2 covers 0 to 3.
      const int32_t from = x - AReach < 0 ? 0 : x - AReach, to = x + AReach > W - 1 ? W - 1 : x + AReach;
      for (int32_t k = from; k <= to; ++k) rows[size_t(y) * size_t(W) + size_t(k)] = 1;
    }
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      if (!rows[size_t(y) * size_t(W) + size_t(x)]) continue;
      const int32_t from = y - AReach < 0 ? 0 : y - AReach, to = y + AReach > H - 1 ? H - 1 : y + AReach;
      for (int32_t k = from; k <= to; ++k) out[size_t(k) * size_t(W) + size_t(x)] = 1;
    }
  return outBuffer;
}

// The boundary F-measure: precision and recall of the two boundaries,
// each within AReach pixels of the other.
VEXLO_TEST_PIXEL_LOOP double BoundaryF(const std::vector<uint8_t>& AMask, const std::vector<uint8_t>& ATruth,
                                       int32_t W, int32_t H, int32_t AReach) {
  std::vector<uint8_t> binaryBuffer(AMask.size());
  const uint8_t* mask = AMask.data();
  uint8_t* binary = binaryBuffer.data();
  const size_t n = AMask.size();
  // Boundary compares raw values, so a soft mask has to be cut to 0 and 1 first; otherwise its
  // gradual levels would count as edges.
  for (size_t i = 0; i < n; ++i) binary[i] = mask[i] >= 128;
  const auto bmBuffer = Boundary(binaryBuffer, W, H), btBuffer = Boundary(ATruth, W, H);
  // Each boundary is grown and then compared with the other one ungrown, which is how the
  // tolerance of AReach pixels comes in for both precision and recall.
  const auto gmBuffer = Grow(bmBuffer, W, H, AReach), gtBuffer = Grow(btBuffer, W, H, AReach);
  const uint8_t *bm = bmBuffer.data(), *bt = btBuffer.data(), *gm = gmBuffer.data(), *gt = gtBuffer.data();
  int64_t m = 0, t = 0, mHit = 0, tHit = 0;
  for (size_t i = 0; i < n; ++i) {
    m += bm[i];
    t += bt[i];
    mHit += bm[i] && gt[i];
    tHit += bt[i] && gm[i];
  }
  // Without a boundary on one side the divisions below have no divisor. Two missing boundaries
  // count as agreement, a single missing one as a full miss.
  if (m == 0 || t == 0) return m == t ? 1.0 : 0.0;
  // If 90 of 100 mask boundary pixels lie near the truth and 60 of 80 truth pixels lie near the
  // mask, precision is 0.9, recall 0.75 and the result about 0.82.
  const double precision = double(mHit) / double(m), recall = double(tHit) / double(t);
  return precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0.0;
}

// The share of mask pixels that changed from one frame to the next.
VEXLO_TEST_PIXEL_LOOP double Flicker(const std::vector<uint8_t>& APrevious,
                                     const std::vector<uint8_t>& AMask) {
  // Counts changes in both directions and divides by the set pixels of the current mask, so the
  // figure relates to the person's size and not to the picture's. 200 changed pixels at 20000 set
  // ones give 0.01. An empty current mask gives 0, whatever the previous one held.
  const uint8_t *previous = APrevious.data(), *mask = AMask.data();
  const size_t n = AMask.size();
  int64_t changed = 0, set = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool now = mask[i] >= 128;
    changed += now != (previous[i] >= 128);
    set += now;
  }
  return set ? double(changed) / double(set) : 0.0;
}

// The IoU figures start at 0, the recoveries at -1 and the area at 1, values that fail the limits
// in the tests, so a run that MeasureClip gives up early does not pass for a good one.
struct TClipFigures {
  double EnterIou = 0, MoveIou = 0, StillIou = 0, LastStillIou = 0, BoundaryF = 0, Flicker = 0;
  // Frames after the light's step until IoU is back to 0.8 for good, and
  // after the person left until the area stays under 2 %.
  int32_t StepRecovery = -1, LeaveRecovery = -1;
  double AreaAtEnd = 1;
};

// Matches TFaceCallback: AClip is the pointer given to SetFaceFinder. A return of 0 means no face
// in that frame, and ABox is then left unwritten.
int32_t Face(void* AClip, int64_t AFrame, float* ABox) {
  const auto box = static_cast<const TSegmentationClip*>(AClip)->FaceBox(int32_t(AFrame));
  if (!box) return 0;
  std::copy(box->begin(), box->end(), ABox);
  return 1;
}

// Runs the clip through the seam build of the library, its prior from the
// clip's face boxes, and measures every phase.
TClipFigures MeasureClip(const TSegmentationClip& AClip) {
  TLibrary library(SeamLibrary());
  EXPECT_TRUE(library.Complete() && library.SetFaceFinder) << SeamLibrary();
  TClipFigures f;
  // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned, so
  // this leaves before a null function pointer is called.
  if (!library.Complete() || !library.SetFaceFinder) return f;
  // Set just before the graph is made and cleared right after, so that graphs made later do not
  // inherit this clip. The clip must live until the graph is released. The const_cast only fits
  // the C signature; Face turns the pointer back to const.
  library.SetFaceFinder(&Face, const_cast<TSegmentationClip*>(&AClip));
  const uint64_t graph = library.Graph(Configuration(""));
  library.SetFaceFinder(nullptr, nullptr);
  EXPECT_NE(graph, 0u);
  const int32_t W = AClip.W, H = AClip.H;
  std::vector<uint8_t> rgb, truth, mask(size_t(W) * size_t(H)), previous;
  std::vector<double> iou(size_t(AClip.FrameCount()), 0), area(size_t(AClip.FrameCount()), 0);
  double enter = 0, move = 0, still = 0, boundary = 0, flicker = 0;
  int32_t enterN = 0, moveN = 0, stillN = 0, boundaryN = 0, flickerN = 0;
  for (int32_t i = 0; i < AClip.FrameCount(); ++i) {
    AClip.Render(i, rgb, truth);
    VexloFrameData in = Frame(rgb, W, H, VEXLO_SEGMENTATION_RGB24),
                   out = Frame(mask, W, H, VEXLO_SEGMENTATION_GRAY256);
    // Replaces the fixed time of Frame by one that rises evenly from frame to frame.
    in.FTimestamp = int64_t(i) * 333333;
    EXPECT_EQ(library.Process(graph, &in, &out), 0) << i;
    const auto phase = AClip.PhaseOf(i);
    iou[size_t(i)] = Iou(mask, truth);
    area[size_t(i)] = Area(mask);
    if (phase == TSegmentationClip::cpEnter) enter += iou[size_t(i)], ++enterN;
    if (phase == TSegmentationClip::cpMove) move += iou[size_t(i)], ++moveN;
    if (phase == TSegmentationClip::cpStill) still += iou[size_t(i)], ++stillN;
    if (phase == TSegmentationClip::cpMove || phase == TSegmentationClip::cpStill) {
      // The reach scales with the width: 2 pixels at 1280, 1 at 640. Integer division makes it 0
      // for clips narrower than 640.
      boundary += BoundaryF(mask, truth, W, H, 2 * W / 1280);
      ++boundaryN;
    }
    // Flicker while the person stands, away from the light's step.
    const bool steady = phase == TSegmentationClip::cpStill && i > AClip.PhaseStart(phase) &&
                        (i < AClip.StepFrame() || i > AClip.StepFrame() + 15);
    // The first still frame is left out because previous then holds the last mask of the movement.
    // With the light's step at frame 100, frames 100 to 115 are left out too, so the mask's
    // adjustment is measured by StepRecovery and not as flicker.
    if (steady) flicker += Flicker(previous, mask), ++flickerN;
    previous = mask;
  }
  library.Release(graph);
  // A phase without frames gives 0 here and not a division by zero.
  f.EnterIou = enter / std::max(1, enterN);
  f.MoveIou = move / std::max(1, moveN);
  f.StillIou = still / std::max(1, stillN);
  f.LastStillIou = iou[size_t(AClip.PhaseStart(TSegmentationClip::cpLeave) - 1)];
  f.BoundaryF = boundary / std::max(1, boundaryN);
  f.Flicker = flicker / std::max(1, flickerN);
  const int32_t stillEnd = AClip.PhaseStart(TSegmentationClip::cpLeave);
  // Looks for the smallest k from which IoU stays at 0.8 or more to the end of the still phase.
  // The values 0.7, 0.85, 0.75, 0.9 after the step give 3 and not 1, because the dip to 0.75
  // cancels the first return. If the last still frame is below 0.8, the result stays -1.
  for (int32_t k = 0; AClip.StepFrame() + k < stillEnd && f.StepRecovery < 0; ++k) {
    bool held = true;
    for (int32_t i = AClip.StepFrame() + k; i < stillEnd; ++i) held = held && iou[size_t(i)] >= 0.8;
    if (held) f.StepRecovery = k;
  }
  const int32_t left = AClip.PhaseStart(TSegmentationClip::cpAfter);
  // The same search on the area, from the first frame after the person left to the end of the
  // clip. A mask that lights up again late pushes the figure back to after that moment.
  for (int32_t k = 0; left + k < AClip.FrameCount() && f.LeaveRecovery < 0; ++k) {
    bool held = true;
    for (int32_t i = left + k; i < AClip.FrameCount(); ++i) held = held && area[size_t(i)] < 0.02;
    if (held) f.LeaveRecovery = k;
  }
  f.AreaAtEnd = area.back();
  return f;
}

// RecordProperty attaches the figures to the running test in gtest's report, so this has to be
// called from within a test.
void Report(const char* AName, const TClipFigures& f) {
  std::printf(
      "%s: IoU entering %.3f, moving %.3f, still %.3f, last still %.3f; boundary F(2 px) %.3f; flicker %.4f; "
      "IoU back to 0.8 after the light step in %d frames; area under 2 %% after leaving in %d frames (%.4f "
      "at "
      "the end)\n",
      AName, f.EnterIou, f.MoveIou, f.StillIou, f.LastStillIou, f.BoundaryF, f.Flicker, f.StepRecovery,
      f.LeaveRecovery, f.AreaAtEnd);
  ::testing::Test::RecordProperty("moving_iou", std::to_string(f.MoveIou));
  ::testing::Test::RecordProperty("still_iou", std::to_string(f.StillIou));
  ::testing::Test::RecordProperty("boundary_f", std::to_string(f.BoundaryF));
  ::testing::Test::RecordProperty("flicker", std::to_string(f.Flicker));
}

TEST(SegmentationClip, APersonIsFollowedThroughEveryPhaseAndForgottenWhenGone) {
  const TSegmentationClip clip(1280, 720, 20261220, false);
  const TClipFigures f = MeasureClip(clip);
  Report("clip", f);
  EXPECT_GE(f.MoveIou, 0.85);
  EXPECT_GE(f.StillIou, 0.85);
  EXPECT_GE(f.LastStillIou, 0.8);
  EXPECT_GE(f.BoundaryF, 0.7);
  EXPECT_LT(f.Flicker, 0.02);
  // The lower limit is needed beside the upper one: a recovery that never came is -1 and would
  // pass the check for at most 15.
  EXPECT_GE(f.StepRecovery, 0);
  EXPECT_LE(f.StepRecovery, 15);
  EXPECT_GE(f.LeaveRecovery, 0);
  EXPECT_LE(f.LeaveRecovery, 30);
}

// A person in the background's own colours: measured and reported only.
TEST(SegmentationCamouflageClip, IsMeasured) {
  const TSegmentationClip clip(1280, 720, 20261221, true);
  const TClipFigures f = MeasureClip(clip);
  Report("camouflage clip", f);
  // The one limit set on this clip's figures: the area has to fall under 2 % and stay there to the
  // last frame. How well the person is matched carries no limit.
  EXPECT_GE(f.LeaveRecovery, 0);
}

// ---------------------------------------------------------------------------
// Without cascades
// ---------------------------------------------------------------------------

TEST(SegmentationWithoutCascades, AMissingCascadeIsLoggedAndMotionAloneFindsTheMover) {
  TTempDir empty;
  TLibrary library(SeamLibrary());
  ASSERT_TRUE(library.Complete() && library.SetCascadeFolder);
  // This test has no fixture to clear the lines, and lines from earlier tests would spoil the
  // exact counts below.
  TCallbacks::Get().Reset();
  library.SetLog(0, &TCallbacks::Log);
  // The empty folder is given both here and as the path of the configuration, so neither place can
  // supply a cascade.
  library.SetCascadeFolder(empty.Path().c_str());
  const uint64_t graph = library.Graph(Configuration(empty.Path().string()));
  // Put back as soon as the graph is made, and ahead of the ASSERT, which would leave the test:
  // the seam library stays loaded, and later graphs would otherwise look in the empty folder too.
  library.SetCascadeFolder("/usr/share/opencv4");
  ASSERT_NE(graph, 0u);
  for (const char* name :
       {"lbpcascade_frontalface_improved.xml", "haarcascade_profileface.xml", "haarcascade_upperbody.xml"})
    EXPECT_EQ(TCallbacks::Get().Count(std::string("cascade ") + name + " not found"), 1) << name;
  EXPECT_EQ(TCallbacks::Get().Count("segmentation by motion alone"), 1);
  // A small clip at the working size; the person moves all the time.
  const TSegmentationClip clip(256, 144, 5, false);
  std::vector<uint8_t> rgb, truth, mask(size_t(256) * 144);
  double moving = 0;
  int32_t n = 0;
  // Stops where the person comes to a standstill, since motion is the only cue left to this graph.
  // The entering frames are processed as well but do not count towards the IoU.
  for (int32_t i = 0; i < clip.PhaseStart(TSegmentationClip::cpStill); ++i) {
    clip.Render(i, rgb, truth);
    VexloFrameData in = Frame(rgb, 256, 144, VEXLO_SEGMENTATION_RGB24),
                   out = Frame(mask, 256, 144, VEXLO_SEGMENTATION_GRAY256);
    ASSERT_EQ(library.Process(graph, &in, &out), 0);
    if (clip.PhaseOf(i) == TSegmentationClip::cpMove) moving += Iou(mask, truth), ++n;
  }
  std::printf("motion alone: IoU moving %.3f\n", moving / n);
  // Without a moving frame this would be 0 / 0, and the comparison with NaN fails, so an empty
  // measurement does not pass.
  EXPECT_GE(moving / n, 0.8);
  library.Release(graph);
  library.SetLog(0, nullptr);
}

// ---------------------------------------------------------------------------
// Through the background engine
// ---------------------------------------------------------------------------

// BT.601 studio range, chroma averaged over each 2 x 2 block.
std::vector<uint8_t> ToI420(const std::vector<uint8_t>& ARgb, int32_t W, int32_t H) {
  // One full plane of luma, then U and V at a quarter of its size each: 1280 x 720 takes 921600 +
  // 230400 + 230400 bytes. W and H must be even.
  std::vector<uint8_t> f(size_t(W) * size_t(H) * 3 / 2);
  uint8_t *u = f.data() + size_t(W) * size_t(H), *v = u + size_t(W / 2) * size_t(H / 2);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      const uint8_t* p = &ARgb[(size_t(y) * size_t(W) + size_t(x)) * 3];
      // White gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235; black gives 16.
      f[size_t(y) * size_t(W) + size_t(x)] = uint8_t(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
    }
  for (int32_t y = 0; y < H / 2; ++y)
    for (int32_t x = 0; x < W / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (int32_t k = 0; k < 4; ++k) {
        // k runs through the block's four pixels: k / 2 is the row and k % 2 the column.
        const uint8_t* p = &ARgb[(size_t(2 * y + k / 2) * size_t(W) + size_t(2 * x + k % 2)) * 3];
        r += p[0], g += p[1], b += p[2];
      }
      r /= 4, g /= 4, b /= 4;
      // Equal r, g and b cancel out and leave 128. Pure blue gives (112 * 255 + 128) >> 8 = 112,
      // plus 128 = 240, well over the 200 that the replacement test asks for.
      u[size_t(y) * size_t(W / 2) + size_t(x)] = uint8_t(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
      v[size_t(y) * size_t(W / 2) + size_t(x)] = uint8_t(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
    }
  return f;
}

// The face of the person standing, whatever the frame.
int32_t StandingFace(void* AClip, int64_t, float* ABox) {
  // The engine tests feed one still picture again and again, so the box is taken from the start of
  // the still phase and the frame number is ignored.
  const auto* clip = static_cast<const TSegmentationClip*>(AClip);
  return Face(AClip, clip->PhaseStart(TSegmentationClip::cpStill), ABox);
}

// Prepares one still picture as I420 input together with two pixel maps, Far and Core, that tell
// the tests where to expect background and where the untouched person. The tests choose the
// background mode, call Run() and compare its output with Input.
struct SegmentationEngine : ::testing::Test {
  static constexpr int32_t W = 1280, H = 720;
  SegmentationEngine() {
    // The person stands from the first frame; its face comes through the
    // seam, and the engine makes its graph over that build.
    EXPECT_TRUE(Seam.Complete() && Seam.SetFaceFinder);
    Seam.SetFaceFinder(&StandingFace, &Clip);
    // A resource folder without the learned models: the classical method,
    // whose person prior the seam gives.
    TMediaPipeConfig config = TMediaPipeConfig::Create();
    config.ResourcePath = NoModels.Path().string();
    Engine = std::make_unique<TMediapipe>(config, &Library);
    // The finder is set only while the engine is being constructed, so the engine has to make its
    // graph there to receive it.
    Seam.SetFaceFinder(nullptr, nullptr);
    Engine->SetSize(W, H);
    Clip.Render(Clip.PhaseStart(TSegmentationClip::cpStill), Rgb, Truth);
    Input = ToI420(Rgb, W, H);
    // Set within 24 pixels of the person, so it is the zeros that mark the distant background; the
    // tests skip or invert it accordingly.
    Far = Grow(Truth, W, H, 24);
    // The person without its edge, where blending may mix.
    std::vector<uint8_t> outside(Truth.size());
    for (size_t i = 0; i < Truth.size(); ++i) outside[i] = !Truth[i];
    // Growing the outside by 6 pixels eats into the person from its edge; Core keeps what lies
    // deeper than that. The picture's border does not count as outside.
    const auto edge = Grow(outside, W, H, 6);
    Core.resize(Truth.size());
    for (size_t i = 0; i < Truth.size(); ++i) Core[i] = Truth[i] && !edge[i];
  }
  // The output of the person's still frame after ten of them.
  std::vector<uint8_t> Run() {
    // The same picture goes in ten times with rising times, and out is written over in each round,
    // so the last answer is returned.
    std::vector<uint8_t> out(Input.size());
    for (int32_t i = 0; i < 10; ++i)
      Engine->Process(Input.data(), out.data(), int32_t(Input.size()), int32_t(out.size()),
                      int64_t(i) * 333333);
    return out;
  }
  // Peak signal-to-noise ratio of the person's core against the input.
  double PersonPsnr(const std::vector<uint8_t>& AOut) const {
    // Core has one entry per pixel, so its index reaches just the luma plane at the front of the
    // I420 buffers; chroma does not enter the figure.
    double squares = 0;
    int64_t n = 0;
    for (size_t i = 0; i < Core.size(); ++i)
      if (Core[i]) {
        const double d = double(AOut[i]) - double(Input[i]);
        squares += d * d, ++n;
      }
    // Identical pixels would divide by zero and give 99 instead. A mean squared difference of 16
    // gives about 36 dB; the 35 dB asked for below allow about 20.6.
    return squares == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / (squares / double(n)));
  }
  // Variance of the luma Laplacian well away from the person.
  double BackgroundLaplacianVariance(const std::vector<uint8_t>& F) const {
    double sum = 0, squares = 0;
    int64_t n = 0;
    for (int32_t y = 1; y < H - 1; ++y)
      for (int32_t x = 1; x < W - 1; ++x) {
        const size_t i = size_t(y) * size_t(W) + size_t(x);
        if (Far[i]) continue;
        // The Laplacian is 0 on flat or evenly sloping areas and large on fine detail, so blurring
        // lowers its variance. The loops leave out a border of one pixel because the four
        // neighbours are read unchecked.
        const double l = 4.0 * F[i] - F[i - 1] - F[i + 1] - F[i - size_t(W)] - F[i + size_t(W)];
        sum += l, squares += l * l, ++n;
      }
    const double mean = sum / double(n);
    return squares / double(n) - mean * mean;
  }

  // The order of the members matters: they are destroyed from the last to the first, so Engine
  // goes before Library, and before Clip, whose address was given to the face finder.
  TSegmentationClip Clip{W, H, 99, false};
  TTempDir NoModels;
  TLibrary Seam{SeamLibrary()};
  // Opened from the same path as Seam, so a finder set through Seam reaches the graph that the
  // engine makes through this one.
  TSelfieSegmentationLibrary Library{SeamLibrary()};
  std::unique_ptr<TMediapipe> Engine;
  std::vector<uint8_t> Rgb, Truth, Input, Far, Core;
};

TEST_F(SegmentationEngine, BlurKeepsThePersonAndSmoothsTheBackground) {
  ASSERT_TRUE(Engine->BlurringFilterIsReady());
  Engine->SetBlurringMode(true);
  const auto out = Run();
  EXPECT_EQ(Engine->NumberOfErrors(), 0);
  const double psnr = PersonPsnr(out);
  const double before = BackgroundLaplacianVariance(Input), after = BackgroundLaplacianVariance(out);
  std::printf("engine blur: person PSNR %.1f dB, background Laplacian variance %.1f -> %.1f (cut %.0f %%)\n",
              psnr, before, after, 100 * (1 - after / before));
  EXPECT_GE(psnr, 35.0);
  // At least 70 % of the fine detail has to go. Both variances are taken over the same pixels,
  // since Far does not change between the two calls.
  EXPECT_LE(after, 0.3 * before);
}

TEST_F(SegmentationEngine, ReplacementShowsThePictureBehindTheShape) {
  TTempDir dir;
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, W, H);
  gdk_pixbuf_fill(p, 0x0000ffff);  // blue
  const std::string file = dir.File("blue.png");
  ASSERT_TRUE(gdk_pixbuf_save(p, file.c_str(), "png", nullptr, nullptr));
  g_object_unref(p);
  Engine->SetBlurringMode(false);
  Engine->SetBackgroundImage(file);
  ASSERT_EQ(Engine->GetBackgroundImageFile(), file);
  const auto out = Run();
  // Away from the person the chroma is the picture's blue; the person is
  // the input.
  const uint8_t* u = out.data() + size_t(W) * size_t(H);
  int64_t far = 0, blue = 0;
  for (int32_t y = 0; y < H / 2; ++y)
    for (int32_t x = 0; x < W / 2; ++x)
      if (!Far[size_t(2 * y) * size_t(W) + size_t(2 * x)]) {
        ++far;
        // Sample x, y of the plane stands for the 2 x 2 block at 2x, 2y, whose first pixel is
        // looked up in Far. Grey has 128 here and the picture's blue about 240, so 200 separates
        // them clearly.
        blue += u[size_t(y) * size_t(W / 2) + size_t(x)] > 200;
      }
  EXPECT_GE(double(blue) / double(far), 0.97);
  // A sliver at the person's edge may show the picture; the rest of it is
  // the input.
  int64_t core = 0, kept = 0;
  // Compares luma with a tolerance of 3 levels, so small rounding in the blending does not count
  // as a change.
  for (size_t i = 0; i < Core.size(); ++i)
    if (Core[i]) ++core, kept += std::abs(int(out[i]) - int(Input[i])) <= 3;
  std::printf("engine replacement: person PSNR %.1f dB, %.2f %% of it kept\n", PersonPsnr(out),
              100.0 * double(kept) / double(core));
  EXPECT_GE(double(kept) / double(core), 0.99);
}

}  // namespace segmentation_library_test
}  // namespace q3x
