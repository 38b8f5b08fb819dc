// The feature switches of the signed-in user: the server's map of feature
// names to option texts, kept by the one manager of the program
// ("FeaturesManager" of the application context), and the video resolutions
// the user may send.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

using IQ3XStrStrMapPtr = IQ3XDictionaryPtr<std::string, std::string>;
using TQ3XStrList = std::vector<std::string>;

struct IQ3XUserFeaturesManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserFeaturesManager, IInterface, "{0B6D3F28-71C4-4E5A-9B82-D4E1A7C53F96}")
  // Replaces the stored map with a copy of AUserFeatures (required).
  virtual void SetFeatures(const IQ3XStrStrMapPtr& AUserFeatures) = 0;
  // The option text of AFeature; empty when the user has no such feature.
  virtual std::string GetFeatureOption(const std::string& AFeature) = 0;
  // Whether the switch AFeature ("Messages" …) is on: its text is exactly
  // "true"; ADefault when the user has no such switch.
  virtual bool IsFeatureOn(const std::string& AFeature, bool ADefault) = 0;
  // The options of a text, split at blanks (a double-quoted part is one).
  virtual TQ3XStrList FeatureOptionsAsList(const std::string& AFeatureOptions) = 0;
  // The options from the first up to and including AMaxOption (exact
  // comparison); empty when AMaxOption is not among them.
  virtual TQ3XStrList FeaturesOptionsUpTo(const TQ3XStrList& AFeatureOptions,
                                          const std::string& AMaxOption) = 0;
  // The option as shown: every "_" as a blank.
  virtual std::string FeatureOptionDisplayName(const std::string& AFeatureOption) = 0;
  // The resolution ladder up to "AudioVideo_MaxVideoSize", or up to
  // "HD_1080p" when that names no step of the ladder.
  virtual TQ3XStrList AllowedVideoResolutionList() = 0;
  // The ladder index to send at instead of AVideoQuality: itself when
  // allowed, otherwise the index of the highest allowed step (-1 when
  // "AudioVideo_MaxVideoSize" names none).
  virtual int32_t CheckVideoQualityAllowed(int32_t AVideoQuality) = 0;
};
using IQ3XUserFeaturesManagerPtr = Ptr<IQ3XUserFeaturesManager>;

}  // namespace q3x
