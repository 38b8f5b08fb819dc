// The person-segmentation library as the tests build it: the library's own
// code with two more C functions, which put a face finder of the test in
// place of the cascades and move the cascades' system folder, for the
// graphs made afterwards.
#include <cstdint>

#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloPersonSegmenter.h"

extern "C" {

// Fills ABox (x, y, width, height in fractions of the picture) with the
// face of frame AFrame and answers 1, or answers 0 when it has none.
typedef int32_t (*VexloTestFaceCallback)(void* AContext, int64_t AFrame, float* ABox);

__attribute__((visibility("default"))) void vexlo_test_set_face_finder(VexloTestFaceCallback ACallback,
                                                                       void* AContext) {
  if (!ACallback) {
    vexlo_segmentation::SetFaceFinderForNewGraphs(nullptr);
    return;
  }
  vexlo_segmentation::SetFaceFinderForNewGraphs(
      [ACallback, AContext](int64_t AFrame, const uint8_t*, int32_t,
                            int32_t) -> std::optional<vexlo_segmentation::TFaceBox> {
        float box[4] = {0, 0, 0, 0};
        if (!ACallback(AContext, AFrame, box)) return std::nullopt;
        return vexlo_segmentation::TFaceBox{box[0], box[1], box[2], box[3]};
      });
}

__attribute__((visibility("default"))) void vexlo_test_set_cascade_folder(const char* AFolder) {
  vexlo_segmentation::SetSystemCascadeFolder(AFolder ? AFolder : "");
}
}
