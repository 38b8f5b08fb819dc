// The learned person-segmentation models beside the program: the normal
// (256 x 256) and the landscape (256 x 144) model, installed under
// "<resource path>/Res/Models" by the build's dependency script, never
// fetched by the program. Each file is taken only when its SHA-256 is the
// one kept with the sources and the engine reads it whole; otherwise the
// segmenter falls back to the classical method.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloInference.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloPersonSegmenter.h"

namespace vexlo_segmentation {

inline constexpr const char* NormalModelFile = "selfie_segmentation.tflite";
inline constexpr const char* LandscapeModelFile = "selfie_segmentation_landscape.tflite";

// The model file of the configuration's orientation; empty without a
// resource path.
std::string ModelPath(const TSegmenterConfig& AConfig);

// Reads a model file whose SHA-256 (lower-case hex) is AExpectedSha256 and
// whose input is AWidth x AHeight RGB and output a mask of that size; on a
// fault, nothing and AError says why.
std::shared_ptr<const inference::TModel> ReadModelFile(const std::string& APath,
                                                       const std::string& AExpectedSha256, int32_t AWidth,
                                                       int32_t AHeight, std::string& AError);

// The model of the configuration, read once per process and file; a file
// that is missing or refused is logged once through ALog, and gives nothing.
std::shared_ptr<const inference::TModel> LoadSegmentationModel(
    const TSegmenterConfig& AConfig, const std::function<void(const std::string&)>& ALog);

}  // namespace vexlo_segmentation
