// The tuning of the background-blur filter: a value record created with
// built-in defaults, filled from the [MediaPipe] section of config.ini,
// described for the filter's log and turned into the one-line configuration
// text the segmentation library takes when it builds its processing graph.
#pragma once

#include <cstdint>
#include <string>

namespace q3x {

struct IQ3XIniConfig;
struct TQ3XIniConfigMediaPipe;

// The segmentation model.
enum TMediapipeModel : uint8_t { mmAuto = 0, mmNormal = 1, mmLandscape = 2 };

// The enumeration's own names: "mmAuto", "mmNormal", "mmLandscape" (empty
// for another value).
std::string MediapipeModelName(TMediapipeModel AModel);

struct TMediapipeModelHelper {
  // "Auto", "Normal", "Landscape"; "Unknown model (%d)" with the byte value
  // for any other.
  static std::string ToString(TMediapipeModel AModel);
};

struct TMediaPipeConfig {
  bool BlurringNoiseKiller = false;
  bool BlurringMultiMerge = false;
  bool BlurringMask = false;
  bool DirectBlend = false;
  bool SmoothBlend = false;
  bool BilinearBlurring = false;
  bool AdaptiveBlurring = false;
  bool ThreadedBlurring = false;
  bool BlurBeforeCrop = false;
  std::string ResourcePath;        // handed to the segmentation library
  TMediapipeModel Model = mmAuto;  // the model asked for
  bool BoundingBoxEnabled = false;
  bool MaskDenoisingEnabled = false;
  int32_t MaskDenoisingDiameter = 0;
  int32_t MaskDenoisingSigmaColor = 0;
  int32_t MaskDenoisingSigmaSpace = 0;
  bool MaskContrastEnabled = false;
  std::string MaskContrastParams;
  bool MaskGrayScaleEnabled = false;
  TMediapipeModel ActualModel = mmAuto;  // the model in use, chosen by the filter
  double ModelToggleTreshold = 0.0;
  int32_t PersonTreshold = 0;

  // A record with the built-in defaults.
  static TMediaPipeConfig Create();
  // Copies the engine's [MediaPipe] record in; ActualModel is not touched,
  // and a "Model" text that names no model keeps the model.
  void LoadFromConfig(IQ3XIniConfig* AIniConfig);
  // Writes the record into the engine's [MediaPipe] record (not the file);
  // "ResourcePath" keeps its value there.
  void SaveToConfig(IQ3XIniConfig* AIniConfig) const;
  // The same into a [MediaPipe] record of one's own: "Model" as the
  // section spells it ("Auto"), "ResourcePath" untouched.
  void CopyTo(TQ3XIniConfigMediaPipe& m) const;
  // "<resource path>|<model number>|<bounding box>|<mask denoising>|
  // <diameter>,<sigma colour>,<sigma space>|<grey scale>|<contrast>|
  // <contrast parameters>".
  std::string ToMediaPipeConfig() const;
  // Twenty "name: value" lines for the filter's log.
  std::string ToString() const;
};

}  // namespace q3x
