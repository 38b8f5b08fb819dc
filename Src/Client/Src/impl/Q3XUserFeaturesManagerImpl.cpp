#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XUserFeaturesManager::TQ3XUserFeaturesManager(bool AGatewayMode)
    : FFeatures(NewUStrUStrMap()), FGatewayMode(AGatewayMode) {}

void TQ3XUserFeaturesManager::SetFeatures(const IQ3XStrStrMapPtr& AUserFeatures) {
  Q3X_ASSERT(AUserFeatures != nullptr, "uf");
  std::string text = "[FEATURES]";
  if (FGatewayMode) {
    text += " (Gateway mode)";
    AUserFeatures->AddOrSetValue(kFeatureAudioVideo, "true");
    AUserFeatures->AddOrSetValue(kFeatureMaxVideoSize, "4K");
  }
  FFeatures->Clear();
  AUserFeatures->ReadLock();
  try {
    for (const auto& [key, value] : AUserFeatures->GetDictionnary()) FFeatures->AddOrSetValue(key, value);
  } catch (...) {
    AUserFeatures->ReadUnlock();
    throw;
  }
  AUserFeatures->ReadUnlock();
  LogHook()->LogInfo(this, text + "\n" + AUserFeatures->ToString());
}

std::string TQ3XUserFeaturesManager::GetFeatureOption(const std::string& AFeature) {
  std::string value;
  FFeatures->TryGetValue(AFeature, value);
  return value;
}

bool TQ3XUserFeaturesManager::IsFeatureOn(const std::string& AFeature, bool ADefault) {
  std::string value;
  if (!FFeatures->TryGetValue(AFeature, value)) return ADefault;
  return value == "true";
}

TQ3XStrList TQ3XUserFeaturesManager::FeatureOptionsAsList(const std::string& AFeatureOptions) {
  // Blanks separate the options and runs of them make no empty option; a
  // part in double quotes is one option ("" inside standing for a quote).
  TQ3XStrList options;
  size_t i = 0;
  const size_t n = AFeatureOptions.size();
  while (i < n) {
    while (i < n && AFeatureOptions[i] == ' ') ++i;
    if (i >= n) break;
    std::string option;
    if (AFeatureOptions[i] == '"') {
      ++i;
      while (i < n) {
        if (AFeatureOptions[i] == '"') {
          if (i + 1 < n && AFeatureOptions[i + 1] == '"') {
            option += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        option += AFeatureOptions[i++];
      }
    }
    while (i < n && AFeatureOptions[i] != ' ') option += AFeatureOptions[i++];
    options.push_back(std::move(option));
  }
  return options;
}

TQ3XStrList TQ3XUserFeaturesManager::FeaturesOptionsUpTo(const TQ3XStrList& AFeatureOptions,
                                                         const std::string& AMaxOption) {
  const auto last = std::find(AFeatureOptions.begin(), AFeatureOptions.end(), AMaxOption);
  if (last == AFeatureOptions.end()) return {};
  return TQ3XStrList(AFeatureOptions.begin(), last + 1);
}

std::string TQ3XUserFeaturesManager::FeatureOptionDisplayName(const std::string& AFeatureOption) {
  std::string shown = AFeatureOption;
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

TQ3XStrList TQ3XUserFeaturesManager::AllowedVideoResolutionList() {
  const TQ3XStrList ladder = FeatureOptionsAsList(kVideoResolutionLadder);
  TQ3XStrList allowed = FeaturesOptionsUpTo(ladder, GetFeatureOption(kFeatureMaxVideoSize));
  if (allowed.empty()) allowed = FeaturesOptionsUpTo(ladder, "HD_1080p");
  return allowed;
}

int32_t TQ3XUserFeaturesManager::CheckVideoQualityAllowed(int32_t AVideoQuality) {
  const TQ3XStrList ladder = FeatureOptionsAsList(kVideoResolutionLadder);
  // Only the steps below 4K are looked up by index: 4K itself is allowed
  // only through the maximum below.
  const std::string name = AVideoQuality >= 0 && AVideoQuality <= 4 ? ladder[AVideoQuality] : std::string();
  const TQ3XStrList allowed = AllowedVideoResolutionList();
  if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) return AVideoQuality;
  const auto max = std::find(allowed.begin(), allowed.end(), GetFeatureOption(kFeatureMaxVideoSize));
  return max == allowed.end() ? -1 : static_cast<int32_t>(max - allowed.begin());
}

}  // namespace q3x
