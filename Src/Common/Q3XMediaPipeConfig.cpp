#include "Common/Q3XMediaPipeConfig.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

namespace media_pipe_config_detail {

constexpr TMediapipeModel KModels[] = {mmAuto, mmNormal, mmLandscape};

const char* BoolText(bool AValue) { return AValue ? "True" : "False"; }
const char* BoolDigit(bool AValue) { return AValue ? "1" : "0"; }

}  // namespace media_pipe_config_detail

std::string MediapipeModelName(TMediapipeModel AModel) {
  switch (AModel) {
    case mmAuto:
      return "mmAuto";
    case mmNormal:
      return "mmNormal";
    case mmLandscape:
      return "mmLandscape";
  }
  return {};
}

std::string TMediapipeModelHelper::ToString(TMediapipeModel AModel) {
  switch (AModel) {
    case mmAuto:
      return "Auto";
    case mmNormal:
      return "Normal";
    case mmLandscape:
      return "Landscape";
  }
  return Format("Unknown model (%d)", static_cast<int>(static_cast<uint8_t>(AModel)));
}

TMediaPipeConfig TMediaPipeConfig::Create() {
  TMediaPipeConfig c;
  c.BlurringNoiseKiller = true;
  c.BlurringMultiMerge = true;
  c.BlurringMask = true;
  c.BlurBeforeCrop = true;
  c.Model = mmAuto;
  c.MaskDenoisingDiameter = 9;
  c.MaskDenoisingSigmaColor = 75;
  c.MaskDenoisingSigmaSpace = 75;
  c.MaskContrastEnabled = true;
  c.MaskContrastParams = "100";
  c.MaskGrayScaleEnabled = true;
  c.ActualModel = mmAuto;
  c.ModelToggleTreshold = 1.4;
  c.PersonTreshold = 220;
  return c;
}

void TMediaPipeConfig::LoadFromConfig(IQ3XIniConfig* AIniConfig) {
  const TQ3XIniConfigMediaPipe& m = *AIniConfig->MediaPipe();
  ResourcePath = m.ResourcePath;
  // The model is named with or without its "mm" prefix, in any letter case.
  std::string model = m.Model;
  if (!model.starts_with("mm")) model = "mm" + model;
  if (model.size() < 256)
    for (TMediapipeModel candidate : media_pipe_config_detail::KModels)
      if (SameTextAscii(model, MediapipeModelName(candidate))) Model = candidate;
  BoundingBoxEnabled = m.BoundingBox;
  BilinearBlurring = m.BilinearBlurring;
  AdaptiveBlurring = m.AdaptiveBlurring;
  BlurringNoiseKiller = m.BlurringNoiseKiller;
  BlurringMultiMerge = m.BlurringMultiMerge;
  BlurringMask = m.BlurringMask;
  MaskDenoisingEnabled = m.MaskDenoising;
  MaskDenoisingDiameter = m.MaskDenoisingDiameter;
  MaskDenoisingSigmaColor = m.MaskDenoisingSigmaColor;
  MaskDenoisingSigmaSpace = m.MaskDenoisingSigmaSpace;
  MaskGrayScaleEnabled = m.MaskGrayScale;
  MaskContrastEnabled = m.MaskContrast;
  MaskContrastParams = m.MaskContrastParams;
  ModelToggleTreshold = m.ModelToggleTreshold;
  BlurBeforeCrop = m.BlurBeforeCrop;
  DirectBlend = m.DirectBlend;
  SmoothBlend = m.SmoothBlend;
  ThreadedBlurring = m.ThreadedBlurring;
  PersonTreshold = m.PersonTreshold;
}

void TMediaPipeConfig::SaveToConfig(IQ3XIniConfig* AIniConfig) const { CopyTo(*AIniConfig->MediaPipe()); }

void TMediaPipeConfig::CopyTo(TQ3XIniConfigMediaPipe& m) const {
  m.Model = TMediapipeModelHelper::ToString(Model);
  m.BoundingBox = BoundingBoxEnabled;
  m.BilinearBlurring = BilinearBlurring;
  m.AdaptiveBlurring = AdaptiveBlurring;
  m.BlurringNoiseKiller = BlurringNoiseKiller;
  m.BlurringMultiMerge = BlurringMultiMerge;
  m.BlurringMask = BlurringMask;
  m.MaskDenoising = MaskDenoisingEnabled;
  m.MaskDenoisingDiameter = MaskDenoisingDiameter;
  m.MaskDenoisingSigmaColor = MaskDenoisingSigmaColor;
  m.MaskDenoisingSigmaSpace = MaskDenoisingSigmaSpace;
  m.MaskGrayScale = MaskGrayScaleEnabled;
  m.MaskContrast = MaskContrastEnabled;
  m.MaskContrastParams = MaskContrastParams;
  m.ModelToggleTreshold = ModelToggleTreshold;
  m.BlurBeforeCrop = BlurBeforeCrop;
  m.DirectBlend = DirectBlend;
  m.SmoothBlend = SmoothBlend;
  m.ThreadedBlurring = ThreadedBlurring;
  m.PersonTreshold = PersonTreshold;
}

std::string TMediaPipeConfig::ToMediaPipeConfig() const {
  using namespace media_pipe_config_detail;
  const TMediapipeModel model = ActualModel == mmAuto ? mmLandscape : ActualModel;
  return ResourcePath + "|" + std::to_string(static_cast<int>(model) - 1) + "|" +
         BoolDigit(BoundingBoxEnabled) + "|" + BoolDigit(MaskDenoisingEnabled) + "|" +
         Format("%d,%d,%d", MaskDenoisingDiameter, MaskDenoisingSigmaColor, MaskDenoisingSigmaSpace) + "|" +
         BoolDigit(MaskGrayScaleEnabled) + "|" + BoolDigit(MaskContrastEnabled) + "|" + MaskContrastParams;
}

std::string TMediaPipeConfig::ToString() const {
  using namespace media_pipe_config_detail;
  const std::pair<const char*, std::string> lines[] = {
      {"BlurBeforeCrop", BoolText(BlurBeforeCrop)},
      {"BlurringNoiseKiller", BoolText(BlurringNoiseKiller)},
      {"BlurringMultiMerge", BoolText(BlurringMultiMerge)},
      {"BlurringMask", BoolText(BlurringMask)},
      {"BilinearBlurring", BoolText(BilinearBlurring)},
      {"AdaptiveBlurring", BoolText(AdaptiveBlurring)},
      {"ResourcePath", ResourcePath},
      {"Model", TMediapipeModelHelper::ToString(Model)},
      {"ActualModel", TMediapipeModelHelper::ToString(ActualModel)},
      {"BoundingBoxEnabled", BoolText(BoundingBoxEnabled)},
      {"MaskDenoisingEnabled", BoolText(MaskDenoisingEnabled)},
      {"MaskDenoisingDiameter", std::to_string(MaskDenoisingDiameter)},
      {"MaskDenoisingSigmaColor", std::to_string(MaskDenoisingSigmaColor)},
      {"MaskDenoisingSigmaSpace", std::to_string(MaskDenoisingSigmaSpace)},
      {"MaskGrayscaleEnabled", BoolText(MaskGrayScaleEnabled)},
      {"MaskContrastEnabled", BoolText(MaskContrastEnabled)},
      {"MaskContrastParams", MaskContrastParams},
      {"DirectBlend", BoolText(DirectBlend)},
      {"SmoothBlend", BoolText(SmoothBlend)},
      {"ThreadedBlurring", BoolText(ThreadedBlurring)},
  };
  std::string out;
  for (const auto& [name, value] : lines) {
    if (!out.empty()) out += '\n';
    out += name;
    out += ": ";
    out += value;
  }
  return out;
}

}  // namespace q3x
