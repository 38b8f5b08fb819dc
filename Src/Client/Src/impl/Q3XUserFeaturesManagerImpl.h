// The user features manager: the server's feature map of the signed-in user.
// In the gateway mode (the headless participant of "/silent") audio and video
// are always on, up to 4K, whatever the server sends.
#pragma once

#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XFeatureSwitches.h"

namespace q3x {

// The resolutions a user may send, lowest first; a video quality is an index
// into it.
inline constexpr const char* kVideoResolutionLadder = "Standard Medium High HD_720p HD_1080p 4K";
inline constexpr const char* kFeatureAudioVideo = "AudioVideo";
inline constexpr const char* kFeatureMaxVideoSize = "AudioVideo_MaxVideoSize";

// Also the feature switches of the lower layers (IQ3XFeatureSwitches), with
// the same IsFeatureOn.
class TQ3XUserFeaturesManager : public TInterfacedObject,
                                public IQ3XUserFeaturesManager,
                                public IQ3XFeatureSwitches {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserFeaturesManager, IQ3XFeatureSwitches)
  explicit TQ3XUserFeaturesManager(bool AGatewayMode);

  // In the gateway mode the caller's map itself gets "AudioVideo" = "true"
  // and "AudioVideo_MaxVideoSize" = "4K" before it is copied. Logs the map.
  void SetFeatures(const IQ3XStrStrMapPtr& AUserFeatures) override;
  std::string GetFeatureOption(const std::string& AFeature) override;
  bool IsFeatureOn(const std::string& AFeature, bool ADefault) override;
  TQ3XStrList FeatureOptionsAsList(const std::string& AFeatureOptions) override;
  TQ3XStrList FeaturesOptionsUpTo(const TQ3XStrList& AFeatureOptions, const std::string& AMaxOption) override;
  std::string FeatureOptionDisplayName(const std::string& AFeatureOption) override;
  TQ3XStrList AllowedVideoResolutionList() override;
  int32_t CheckVideoQualityAllowed(int32_t AVideoQuality) override;

  bool GatewayMode() const { return FGatewayMode; }

 private:
  IQ3XStrStrMapPtr FFeatures;
  bool FGatewayMode;
};

}  // namespace q3x
