// Feeds arbitrary bytes to the person-segmentation library: as the
// configuration text of a graph, and as the header of a frame record over
// the bytes themselves (the record's length is the true one). A text is
// taken or refused as a whole, numbers stay in their ranges, and a frame
// is processed or refused without a read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloPersonSegmenter.h"

extern "C" int32_t vexlo_create_graph(uint64_t, const VexloSegmentationString*, uint64_t*);
extern "C" int32_t vexlo_process_frame(uint64_t, VexloFrameData*, VexloFrameData*);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace vexlo_segmentation;
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  std::string error, warnings;
  if (const auto c = ParseSegmenterConfig(text, error, warnings)) {
    if (c->DenoisingDiameter < 1 || c->DenoisingDiameter > 25 || c->ContrastPercent < 0 ||
        c->ContrastPercent > 1000 || c->Width() <= 0 || c->Height() <= 0)
      std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  // One graph for every run, without cascades (they would cost a file
  // read each time).
  static const uint64_t graph = [] {
    SetSystemCascadeFolder("");
    static const char configuration[] = "|1|1|1|5,75,75|1|1|100";
    const VexloSegmentationString s{configuration, sizeof configuration, 0};
    uint64_t id = 0;
    return vexlo_create_graph(1, &s, &id) == 0 ? id : 0;
  }();
  if (!graph || ASize < 16) return 0;
  // The first 16 bytes give the two records' sizes and formats; the rest
  // is the picture, and the mask gets a buffer of its own of the same size.
  int32_t header[4];
  std::memcpy(header, AData, sizeof header);
  std::vector<uint8_t> picture(AData + 16, AData + ASize), mask(picture.size() + 1);
  const int32_t w = header[0] % 64, h = header[1] % 64;
  VexloFrameData in{picture.data(), int32_t(picture.size()), 1, w, h, header[2] & 15, 0, 0};
  VexloFrameData out{mask.data(),         int32_t(mask.size()),  1, w,
                     h + (header[3] & 1), (header[3] >> 1) & 15, 0, 0};
  vexlo_process_frame(graph, &in, &out);
  return 0;
}
