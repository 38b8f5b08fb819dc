// Runs the screen-cast library's DMA-BUF importer in a process of its own,
// so that a test can choose its environment (compositor socket, library
// path) and the process-wide EGL state starts fresh. Prints one line per
// log message ("log <kind> <text>") and per result ("<name> <value>").
//
//   load          LoadEGL and LoadGL
//   init          InitEgl; then the modifiers of BGRA and the import of a
//                 memory file (not a DMA-BUF)
//   render-node   GetRenderNode
//   rounds N      N rounds of InitEgl and destruction; the open descriptors
//                 after one round and after all, and whether the display
//                 was terminated
//   gbm-import    a GBM buffer of the first render node imported and read
//                 back, compared with what was written
#include <dirent.h>
#include <fcntl.h>
#include <gbm.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "QztPWCast/Q3XEGLDMABuffer.h"
#include "QztPWCast/Q3XEGLLoader.h"

using namespace qztpwcast;

namespace {

void PrintLog(void*, const void*, TLogKind AKind, std::string_view AMessage) {
  std::printf("log %d %.*s\n", int(AKind), int(AMessage.size()), AMessage.data());
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++count;
    closedir(dir);
  }
  return count - 1;  // the folder's own descriptor
}

void Init(TEGLDMABuffer& AImporter) {
  AImporter.OnLog = {PrintLog, nullptr};
  const bool ok = AImporter.InitEgl();
  std::printf("init %d\n", ok);
  std::printf("dmabuf-import %d\n", AImporter.HasDmaBufImport);
}

int RunInit() {
  TEGLDMABuffer importer;
  Init(importer);
  std::string modifiers;
  for (uint64_t m : importer.QueryDmaBufModifiers(kSpaVideoFormatBGRA)) {
    char text[32];
    std::snprintf(text, sizeof text, "%s0x%016llX", modifiers.empty() ? "" : ",", (unsigned long long)m);
    modifiers += text;
  }
  std::printf("modifiers %s\n", modifiers.c_str());
  // A memory file holding a 64 x 64 picture: not something EGL imports.
  const int fd = memfd_create("vexlo-probe-frame", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 64 * 64 * 4) != 0) return 1;
  TImagePixelData picture{1, 2, 3};
  importer.ImageFromDmaBuf(picture, {64, 64}, kSpaVideoFormatBGRA, {{fd, 256, 0}}, kDrmFormatModInvalid);
  std::printf("import-bytes %zu\n", picture.size());
  close(fd);
  return 0;
}

int RunRounds(int ARounds) {
  {
    TEGLDMABuffer warmUp;
    if (!warmUp.InitEgl()) return 1;
  }
  std::printf("fds-before %d\n", OpenDescriptors());
  int ok = 0;
  void* display = nullptr;
  for (int i = 0; i < ARounds; ++i) {
    TEGLDMABuffer importer;
    ok += importer.InitEgl();
    display = importer.EGLState().Display;
  }
  std::printf("fds-after %d\n", OpenDescriptors());
  std::printf("rounds-ok %d\n", ok);
  // The last importer terminated the display it held alone.
  std::printf("display-terminated %d\n", display && !EGLProcs().eglQueryString(display, EGL_VENDOR));
  return 0;
}

int RunGbmImport() {
  const char* node = "/dev/dri/renderD128";
  const int fd = open(node, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::printf("skip no render node %s\n", node);
    return 0;
  }
  gbm_device* device = gbm_create_device(fd);
  constexpr uint32_t kWidth = 64, kHeight = 32;
  gbm_bo* bo = device ? gbm_bo_create(device, kWidth, kHeight, GBM_FORMAT_ARGB8888,
                                      GBM_BO_USE_LINEAR | GBM_BO_USE_RENDERING)
                      : nullptr;
  if (!bo) {
    std::printf("skip no linear ARGB8888 GBM buffer on %s\n", node);
    return 0;
  }
  uint32_t mapStride = 0;
  void* mapData = nullptr;
  auto* pixels = static_cast<uint8_t*>(
      gbm_bo_map(bo, 0, 0, kWidth, kHeight, GBM_BO_TRANSFER_WRITE, &mapStride, &mapData));
  if (!pixels) {
    std::printf("skip GBM buffer cannot be mapped\n");
    return 0;
  }
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = pixels + y * mapStride + x * 4;
      p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 8), p[2] = uint8_t(x + y), p[3] = 0xFF;
    }
  gbm_bo_unmap(bo, mapData);

  TEGLDMABuffer importer;
  Init(importer);
  if (!importer.Initialized() || !importer.HasDmaBufImport) {
    std::printf("skip EGL_EXT_image_dma_buf_import not offered\n");
    return 0;
  }
  const int planeFd = gbm_bo_get_fd(bo);
  const TPlaneDataArray planes{{planeFd, gbm_bo_get_stride(bo), gbm_bo_get_offset(bo, 0)}};
  TImagePixelData picture;
  importer.ImageFromDmaBuf(picture, {kWidth, kHeight}, kSpaVideoFormatBGRA, planes, gbm_bo_get_modifier(bo));
  bool match = picture.size() >= size_t(kWidth) * 4 * kHeight;
  for (uint32_t y = 0; match && y < kHeight; ++y)
    for (uint32_t x = 0; match && x < kWidth; ++x) {
      const uint8_t* p = picture.data() + (y * kWidth + x) * 4;
      match = p[0] == uint8_t(x * 4) && p[1] == uint8_t(y * 8) && p[2] == uint8_t(x + y) && p[3] == 0xFF;
    }
  std::printf("match %d\n", match);
  close(planeFd);
  gbm_bo_destroy(bo);
  gbm_device_destroy(device);
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "load") {
    std::printf("load-egl %d\n", LoadEGL());
    std::printf("load-gl %d\n", LoadGL());
    return 0;
  }
  if (command == "init") return RunInit();
  if (command == "render-node") {
    TEGLDMABuffer importer;
    importer.OnLog = {PrintLog, nullptr};
    std::printf("render-node %s\n", importer.GetRenderNode().c_str());
    return 0;
  }
  if (command == "rounds" && argc > 2) return RunRounds(std::atoi(argv[2]));
  if (command == "gbm-import") return RunGbmImport();
  std::fprintf(stderr, "usage: %s load|init|render-node|rounds N|gbm-import\n", argv[0]);
  return 2;
}
