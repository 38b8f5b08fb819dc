// Stand-ins of the person-segmentation library for the blur tests, built
// from its shared header: the person is an ellipse centred in the picture
// (half the width, four fifths of the height). VEXLO_FAKE_NOSEND leaves out
// "vexlo_send_frame"; VEXLO_FAKE_FAILING answers every picture with a
// failing status. "vexlo_fake_last_configuration" hands the tests the
// configuration record of the last graph made.
#include <cstring>
#include <mutex>
#include <string>

#include "Packages/MediaGraph/VexloSelfieSegmentation.h"

namespace {

constexpr uint32_t cLandscapeWidth = 256, cLandscapeHeight = 144, cNormalWidth = 160, cNormalHeight = 160;

std::mutex GLock;
VexloSegmentationLogCallback GLog = nullptr;
VexloSegmentationResultCallback GResult = nullptr;
uint64_t GNextGraph = 1;
uint64_t GInstance = 0;
std::string GConfiguration;
uint32_t GConfigurationLength = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t vexlo_create_graph(
    uint64_t InstanceId, const VexloSegmentationString* configuration, uint64_t* GraphID) {
  if (!configuration || !configuration->strArray || configuration->length == 0 || !GraphID) return -1;
  VexloSegmentationLogCallback log;
  {
    std::lock_guard g(GLock);
    GConfiguration.assign(configuration->strArray, configuration->length);
    GConfigurationLength = configuration->length;
    GInstance = InstanceId;
    *GraphID = GNextGraph++;
    log = GLog;
  }
  if (log) {
    static const char text[] = "graph created";
    VexloSegmentationString line{text, sizeof text, 0};
    log(InstanceId, &line);
  }
  return 0;
}

__attribute__((visibility("default"))) int32_t vexlo_release_graph(uint64_t GraphID) {
  return GraphID ? 0 : -1;
}

__attribute__((visibility("default"))) int32_t vexlo_setLogCallback(uint64_t,
                                                                    VexloSegmentationLogCallback doLog) {
  std::lock_guard g(GLock);
  GLog = doLog;
  return 0;
}

__attribute__((visibility("default"))) int32_t vexlo_setFluxCallback(uint64_t,
                                                                     VexloSegmentationResultCallback doFlux) {
  std::lock_guard g(GLock);
  GResult = doFlux;
  return 0;
}

#ifndef VEXLO_FAKE_NOSEND
__attribute__((visibility("default"))) int32_t vexlo_send_frame(uint64_t, VexloFrameData*) { return 0; }
#endif

__attribute__((visibility("default"))) int32_t vexlo_process_frame(uint64_t GraphID, VexloFrameData* imageIn,
                                                                   VexloFrameData* ImageOut) {
#ifdef VEXLO_FAKE_FAILING
  (void)GraphID;
  (void)imageIn;
  (void)ImageOut;
  return -3;
#else
  if (GraphID == 0 || !imageIn || !ImageOut || !ImageOut->FData) return -1;
  const int32_t w = ImageOut->FWidth, h = ImageOut->FHeight;
  if (imageIn->FWidth != w || imageIn->FHeight != h || imageIn->FColorFormat != VEXLO_SEGMENTATION_RGB24)
    return -2;
  const int32_t bytes = ImageOut->FColorFormat == VEXLO_SEGMENTATION_GRAY256 ? 1 : 3;
  if (ImageOut->FLength < w * h * bytes) return -2;
  const double cx = w / 2.0, cy = h / 2.0, rx = w / 4.0, ry = h * 0.4;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const uint8_t v = dx * dx + dy * dy <= 1.0 ? 255 : 0;
      std::memset(ImageOut->FData + size_t(y * w + x) * size_t(bytes), v, size_t(bytes));
    }
  return 0;
#endif
}

__attribute__((visibility("default"))) int32_t vexlo_get_graph_informations(uint64_t GraphID,
                                                                            VexloGraphInformations* info) {
  if (!info || GraphID == 0) return -1;
  *info = {cLandscapeWidth, cLandscapeHeight, cNormalWidth, cNormalHeight};
  return 0;
}

// The bytes and length of the last configuration record (up to ASize
// bytes copied).
__attribute__((visibility("default"))) uint32_t vexlo_fake_last_configuration(char* ABuffer, uint32_t ASize,
                                                                              uint64_t* AInstance) {
  std::lock_guard g(GLock);
  std::memcpy(ABuffer, GConfiguration.data(), std::min<size_t>(ASize, GConfiguration.size()));
  if (AInstance) *AInstance = GInstance;
  return GConfigurationLength;
}
}
