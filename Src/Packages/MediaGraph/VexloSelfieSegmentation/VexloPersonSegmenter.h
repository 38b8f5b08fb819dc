// The person segmentation behind libvexlo_selfie_segmentation_api.so: a
// small learned model where its file is installed beside the program (see
// VexloSegmentationModels.h), else a classical method over OpenCV with no
// learned weights. At the model's
// working size it fuses a person prior (a face found by cascades, grown into
// a head and a torso), a background model of the still camera and the
// picture's colours (grabCut), then refines the mask along the picture's
// edges and over time. OpenCV stays inside the library's own sources.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vexlo_segmentation {

// Statuses of the library's functions (0 is success).
inline constexpr int32_t StatusOk = 0;
inline constexpr int32_t StatusBadArgument = -1;
inline constexpr int32_t StatusUnknownGraph = -2;
inline constexpr int32_t StatusBadFrame = -3;
inline constexpr int32_t StatusBadConfiguration = -4;
inline constexpr int32_t StatusFailure = -5;

// The largest side of a picture taken, and the longest configuration text.
inline constexpr int32_t MaxSide = 8192;
inline constexpr uint32_t MaxConfigurationLength = 64 * 1024;

// The working sizes: landscape model, then normal model.
inline constexpr int32_t LandscapeWidth = 256, LandscapeHeight = 144;
inline constexpr int32_t NormalWidth = 256, NormalHeight = 256;

// The graph's configuration text: "<resource path>|<model>|<bounding box>|
// <denoising>|<diameter>,<sigma colour>,<sigma space>|<grey scale>|
// <contrast>|<contrast parameters>" (Booleans "0" or "1"; model 0 normal,
// 1 landscape). The path is everything before the last seven fields, so it
// may hold "|" itself.
struct TSegmenterConfig {
  std::string ResourcePath;
  bool Landscape = true;
  bool BoundingBox = false;
  bool Denoising = false;
  int32_t DenoisingDiameter = 9;
  double DenoisingSigmaColor = 75, DenoisingSigmaSpace = 75;
  bool GreyScale = true;
  bool Contrast = false;
  // The contrast gain in percent around mid-grey (100 doubles the slope).
  int32_t ContrastPercent = 100;

  int32_t Width() const { return Landscape ? LandscapeWidth : NormalWidth; }
  int32_t Height() const { return Landscape ? LandscapeHeight : NormalHeight; }
};

// Parses the text; on a fault, nothing and AError says what is wrong.
// Numbers out of their range are brought into it (AWarnings says which).
std::optional<TSegmenterConfig> ParseSegmenterConfig(const std::string& AText, std::string& AError,
                                                     std::string& AWarnings);

// A face box in fractions of the picture's width and height.
struct TFaceBox {
  float X = 0, Y = 0, W = 0, H = 0;
};

// Finds the face in the frame of the given index (a working-size RGB24
// picture); replaces the cascades where set.
using TFaceFinder = std::function<std::optional<TFaceBox>(int64_t AFrame, const uint8_t* ARgb, int32_t AWidth,
                                                          int32_t AHeight)>;

class TPersonSegmenter {
 public:
  using TLog = std::function<void(const std::string&)>;
  // Loads the cascades (from the resource path, then ASystemCascades);
  // each one missing is logged and left out.
  TPersonSegmenter(const TSegmenterConfig& AConfig, TLog ALog, const std::string& ASystemCascades);
  ~TPersonSegmenter();
  TPersonSegmenter(const TPersonSegmenter&) = delete;
  TPersonSegmenter& operator=(const TPersonSegmenter&) = delete;

  void SetFaceFinder(TFaceFinder AFinder);
  // The mask (one byte a pixel, 255 = person) of one RGB24 picture of
  // AWidth x AHeight (rows of AStride bytes) into AMask (AWidth x AHeight,
  // no padding). Any size is taken; the work happens at the working size.
  void Process(const uint8_t* ARgb, int32_t AWidth, int32_t AHeight, int32_t AStride, uint8_t* AMask);
  const TSegmenterConfig& Config() const;
  // How many cascades were loaded.
  int32_t CascadeCount() const;
  // Whether the learned model segments (else the classical method).
  bool Learned() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace vexlo_segmentation

namespace vexlo_segmentation {

// Library-wide settings for the graphs made afterwards: a face finder in
// place of the cascades (nil: the cascades), and the system folder of the
// cascades ("/usr/share/opencv4" unless set).
void SetFaceFinderForNewGraphs(TFaceFinder AFinder);
void SetSystemCascadeFolder(const std::string& AFolder);

}  // namespace vexlo_segmentation
