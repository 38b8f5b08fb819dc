// The DMA-BUF importer: its golden tables in this process, and its EGL and
// GL paths in a probe process of their own (vexlo_pwcast_probe) under a
// private headless weston, without a compositor, and in library-path
// sandboxes.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "QztPWCast/Q3XEGLDMABuffer.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XWeston.h"

namespace {

using namespace qztpwcast;
using q3x::test::RunCommand;
using q3x::test::ShellQuote;
using q3x::test::TTempDir;
using q3x::test::TWeston;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int32_t kEglNone = 0x3038;

TEST(PWCastEGL, AttributeLists) {
  const TRectSize size{1920, 1080};
  const TPlaneDataArray four{{10, 7680, 0}, {11, 3840, 100}, {12, 1920, 200}, {13, 960, 300}};
  const uint64_t modifier = 0x0100000000000002ull;
  const TAttribs withModifier = BuildAttributes(size, kSpaVideoFormatBGRA, four, modifier);
  const TAttribs golden = {0x3057,  1920, 0x3056, 1080, 0x3271, 0x34325241,                                 //
                           0x3272,  10,   0x3273, 0,    0x3274, 7680,       0x3443, 2, 0x3444, 0x01000000,  //
                           0x3275,  11,   0x3276, 100,  0x3277, 3840,       0x3445, 2, 0x3446, 0x01000000,  //
                           0x3278,  12,   0x3279, 200,  0x327A, 1920,       0x3447, 2, 0x3448, 0x01000000,  //
                           0x3440,  13,   0x3441, 300,  0x3442, 960,        0x3449, 2, 0x344A, 0x01000000,  //
                           kEglNone};
  EXPECT_EQ(withModifier, golden);

  // Without a modifier: no modifier pairs, the rest zero after EGL_NONE.
  const TAttribs none = BuildAttributes(size, kSpaVideoFormatRGBx, four, kDrmFormatModInvalid);
  const TAttribs goldenNone = {0x3057, 1920, 0x3056, 1080, 0x3271, 0x34324258,  //
                               0x3272, 10,   0x3273, 0,    0x3274, 7680,        //
                               0x3275, 11,   0x3276, 100,  0x3277, 3840,        //
                               0x3278, 12,   0x3279, 200,  0x327A, 1920,        //
                               0x3440, 13,   0x3441, 300,  0x3442, 960,        kEglNone};
  EXPECT_EQ(none, goldenNone);

  // A fifth plane is not described.
  TPlaneDataArray five = four;
  five.push_back({14, 480, 400});
  EXPECT_EQ(BuildAttributes(size, kSpaVideoFormatBGRA, five, modifier), golden);

  // One plane with a modifier.
  const TAttribs one = BuildAttributes({64, 32}, kSpaVideoFormatBGRx, {{3, 256, 0}}, 0x00000000000000FFull);
  const TAttribs goldenOne = {0x3057, 64,     0x3056, 32,     0x3271, 0x34325258, 0x3272, 3,       0x3273,
                              0,      0x3274, 256,    0x3443, 0xFF,   0x3444,     0,      kEglNone};
  EXPECT_EQ(one, goldenOne);
}

TEST(PWCastEGL, FormatTables) {
  struct {
    uint32_t Video, Drm, GL;
  } const rows[] = {
      {7, 0x34324258, 0x1908},   // RGBx: XB24, read back as GL_RGBA
      {8, 0x34325258, 0x80E1},   // BGRx: XR24, GL_BGRA
      {11, 0x34324241, 0x1908},  // RGBA: AB24
      {12, 875713089, 0x80E1},   // BGRA: AR24
      {2, 0, 0x80E1},           {0, 0, 0x80E1}, {15, 0, 0x80E1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SpaFormatToDrmFormat(row.Video), row.Drm) << row.Video;
    EXPECT_EQ(SpaFormatToGLFormat(row.Video), row.GL) << row.Video;
  }
}

TEST(PWCastEGL, ErrorNames) {
  const char* names[] = {"EGL_NOT_INITIALIZED",     "EGL_BAD_ACCESS",        "EGL_BAD_ALLOC",
                         "EGL_BAD_ATTRIBUTE",       "EGL_BAD_CONFIG",        "EGL_BAD_CONTEXT",
                         "EGL_BAD_CURRENT_SURFACE", "EGL_BAD_DISPLAY",       "EGL_BAD_MATCH",
                         "EGL_BAD_NATIVE_PIXMAP",   "EGL_BAD_NATIVE_WINDOW", "EGL_BAD_PARAMETER",
                         "EGL_BAD_SURFACE",         "EGL_CONTEXT_LOST"};
  for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(EGLErrorName(0x3001 + i), names[i]);
  EXPECT_EQ(EGLErrorName(0x3000), "EGL error code: 12288");
  EXPECT_EQ(EGLErrorName(0x3009), "EGL_BAD_MATCH");
  EXPECT_EQ(EGLErrorName(0x300F), "EGL error code: 12303");
  EXPECT_EQ(EGLErrorName(-1), "EGL error code: -1");
}

struct TLogged {
  std::vector<std::pair<TLogKind, std::string>> Lines;
  static void Add(void* AContext, const void*, TLogKind AKind, std::string_view AMessage) {
    static_cast<TLogged*>(AContext)->Lines.emplace_back(AKind, std::string(AMessage));
  }
};

TEST(PWCastEGL, UninitializedImporterAnswersNothing) {
  TEGLDMABuffer importer;
  TLogged logged;
  importer.OnLog = {TLogged::Add, &logged};
  EXPECT_TRUE(importer.QueryDmaBufModifiers(kSpaVideoFormatBGRA).empty());
  TImagePixelData picture{1, 2, 3};
  importer.ImageFromDmaBuf(picture, {4, 4}, kSpaVideoFormatBGRA, {{0, 16, 0}}, kDrmFormatModInvalid);
  EXPECT_TRUE(picture.empty());
  EXPECT_TRUE(logged.Lines.empty());
}

TEST(PWCastEGL, RenderNodeWithoutDrmDevice) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "this machine has DRM devices (/dev/dri)";
  TEGLDMABuffer importer;
  TLogged logged;
  importer.OnLog = {TLogged::Add, &logged};
  EXPECT_EQ(importer.GetRenderNode(), "");
  EXPECT_THAT(
      logged.Lines,
      ElementsAre(std::pair(lkError, std::string("drmGetDevices2() has not found any devices (errno=-2)"))));
}

// The probe's output as lines, run with AEnv (words for env(1): "-u NAME"
// first, then "NAME=value") and stderr passed through.
std::vector<std::string> RunProbe(const std::string& AEnv, const std::string& AArgs) {
  const std::string out = RunCommand("env " + AEnv + " " + ShellQuote(VEXLO_PWCAST_PROBE) + " " + AArgs);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> LogLines(const std::vector<std::string>& ALines) {
  std::vector<std::string> logs;
  for (const std::string& l : ALines)
    if (l.rfind("log ", 0) == 0) logs.push_back(l);
  return logs;
}

// Mesa's drivers keep allocations for the life of the process.
const std::string kProbeSanitizer = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";

// The probe as a client of the compositor.
std::vector<std::string> RunProbeUnder(const TWeston& AWeston, const std::string& AArgs) {
  return RunProbe(kProbeSanitizer + " XDG_RUNTIME_DIR=" + ShellQuote(AWeston.RuntimeDir()) +
                      " WAYLAND_DISPLAY=" + TWeston::kSocket,
                  AArgs);
}

TEST(PWCastEGLRuntime, UnderHeadlessWeston) {
  TWeston weston;
  ASSERT_TRUE(weston.Ready()) << weston.Log();
  const auto lines = RunProbeUnder(weston, "init");
  EXPECT_THAT(lines, Contains("init 1"));
  EXPECT_THAT(lines, Contains("dmabuf-import 0"));
  EXPECT_THAT(lines, Contains("log 3 Egl initialization succeeded"));
  // Modifiers: the query of formats fails, so only "no modifier".
  EXPECT_THAT(lines, Contains("log 3 Requested format: 875713089"));
  EXPECT_THAT(lines, Contains("log 1 Cannot query the number of formats."));
  EXPECT_THAT(lines, Contains("modifiers 0x00FFFFFFFFFFFFFF"));
  // A memory file is not a DMA-BUF: no image, an empty result.
  EXPECT_THAT(lines, Contains("log 1 Failed to record frame: Error creating EGLImage - EGL_BAD_PARAMETER"));
  EXPECT_THAT(lines, Contains("import-bytes 0"));
  EXPECT_THAT(LogLines(lines), Not(Contains(HasSubstr("Failed to obtain default EGL display"))));
}

TEST(PWCastEGLRuntime, WithoutCompositor) {
  TTempDir runtime;
  chmod(runtime.Path().c_str(), 0700);
  const auto lines = RunProbe(
      "-u WAYLAND_DISPLAY " + kProbeSanitizer + " XDG_RUNTIME_DIR=" + ShellQuote(runtime.Path().string()),
      "init");
  EXPECT_THAT(lines, Contains("init 0"));
  // The Wayland platform gives a display, so there is no GBM fallback.
  EXPECT_THAT(LogLines(lines), ElementsAre("log 1 Error during eglInitialize: EGL_NOT_INITIALIZED"));
  EXPECT_THAT(lines, Contains("modifiers "));
}

// 200 rounds of initialization and destruction: the importer gives back its
// context and display (and, on the GBM path, its device and render node).
TEST(PWCastEGLRuntime, InitDestroyRoundsKeepDescriptors) {
  TWeston weston;
  ASSERT_TRUE(weston.Ready()) << weston.Log();
  const auto lines = RunProbeUnder(weston, "rounds 200");
  ASSERT_THAT(lines, Contains("rounds-ok 200"));
  EXPECT_THAT(lines, Contains("display-terminated 1"));
  std::string before, after;
  for (const std::string& l : lines) {
    if (l.rfind("fds-before ", 0) == 0) before = l.substr(11);
    if (l.rfind("fds-after ", 0) == 0) after = l.substr(10);
  }
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(after, before);
}

// The path of a library as the loader finds it.
std::string LoadedPath(const char* AName) {
  void* handle = dlopen(AName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {};
  link_map* map = nullptr;
  std::string path;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map) path = map->l_name;
  dlclose(handle);
  return path;
}

// Library-path sandboxes: a folder first on LD_LIBRARY_PATH whose entries
// hide (an empty file stops the search for its name) or replace the
// system's libraries.
TEST(PWCastEGLRuntime, LoaderInLibraryPathSandboxes) {
  const std::string realGL = LoadedPath("libGL.so.1");
  ASSERT_FALSE(realGL.empty());
  struct TCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Entries;  // name, link target ("" = empty file)
    std::vector<std::string> Load;                             // the "load" lines expected
  } const cases[] = {
      {"no libEGL.so.1", {{"libEGL.so.1", ""}}, {"load-egl 0", "load-gl 1"}},
      {"only libGL.so", {{"libGL.so.1", ""}, {"libGL.so", realGL}}, {"load-egl 1", "load-gl 1"}},
      {"neither GL library", {{"libGL.so.1", ""}, {"libGL.so", ""}}, {"load-egl 1", "load-gl 0"}},
      {"an EGL without eglQueryDmaBufModifiersEXT",
       {{"libEGL.so.1", VEXLO_TEST_EGL_SHIM}},
       {"load-egl 0", "load-gl 1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir sandbox;
    for (const auto& [name, target] : c.Entries) {
      if (target.empty())
        sandbox.Write(name, "");
      else
        std::filesystem::create_symlink(target, sandbox.File(name));
    }
    const std::string env = kProbeSanitizer + " LD_LIBRARY_PATH=" + ShellQuote(sandbox.Path().string());
    EXPECT_EQ(RunProbe(env, "load"), c.Load);
    // A missing library or entry point fails the initialization silently.
    if (c.Load != std::vector<std::string>{"load-egl 1", "load-gl 1"}) {
      const auto lines = RunProbe(env, "init");
      EXPECT_THAT(lines, Contains("init 0"));
      EXPECT_THAT(LogLines(lines), ElementsAre());
    }
  }
}

// A real import: a GBM buffer of the first render node, filled, imported
// and read back. It needs a render node and a driver that imports DMA-BUFs.
TEST(PWCastEGLRuntime, GbmBufferImportedAndReadBack) {
  if (!std::filesystem::exists("/dev/dri/renderD128")) GTEST_SKIP() << "no render node /dev/dri/renderD128";
  TWeston weston;
  ASSERT_TRUE(weston.Ready()) << weston.Log();
  const auto lines = RunProbeUnder(weston, "gbm-import");
  for (const std::string& l : lines)
    if (l.rfind("skip ", 0) == 0) GTEST_SKIP() << l.substr(5);
  EXPECT_THAT(lines, Contains("match 1"));
}

TEST(PWCastLibrary, DynamicSymbolsOnlyFromTheVersionScript) {
  int status = -1;
  const std::string symbols =
      RunCommand("nm -D --defined-only " + ShellQuote(VEXLO_PWCAST_LIBRARY) + " | awk '{print $3}'", &status);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> exports = {
      "StartScreenCast",        "StopScreenCast", "GetScreenCastState", "GetNextFrame",
      "GetNextFrameSize",       "SetLogCallBack", "SetLoopCallBack",    "SetImageNotifyCallBack",
      "SetStateChangeCallBack", "SetLogLevel",    "GetLastPWCastError"};
  std::istringstream in(symbols);
  for (std::string name; in >> name;) EXPECT_THAT(exports, Contains(name));
  // The version script names exactly the eleven exports.
  const std::string script =
      RunCommand("sed -n '/global:/,/local:/p' " +
                 ShellQuote(std::string(VEXLO_SOURCE_DIR) + "/Src/QztPWCast/QztPWCast.map") +
                 " | tr -d ' ;' | grep -v ':'");
  std::vector<std::string> listed;
  std::istringstream names(script);
  for (std::string name; names >> name;) listed.push_back(name);
  EXPECT_EQ(listed, exports);
  EXPECT_THAT(RunCommand("readelf -d " + ShellQuote(VEXLO_PWCAST_LIBRARY)),
              HasSubstr("Library soname: [libqztpwcast.so]"));
}

}  // namespace
