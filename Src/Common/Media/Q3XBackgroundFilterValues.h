// The eight background-filter values of the audio/video settings, as the
// camera previews and the conference sender hand them to their blur
// filters; the defaults stand when the context has no settings.
#pragma once

#include <cstdint>
#include <string>

#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"

namespace q3x {

struct TQ3XBackgroundFilterValues {
  bool Active = false;
  bool BlurringMode = false;
  int32_t Radius = 3;
  std::string Background;
  int32_t MinUser = 150;
  int32_t MaxBackground = 17;
  int32_t MinUserLight = 150;
  int32_t MaxBackgroundLight = 17;
};

// From the context's "AudioVideoConfig" settings, or the defaults.
inline TQ3XBackgroundFilterValues BackgroundFilterValuesOf(const Ptr<IQ3XApplicationContext>& AAppCtx) {
  TQ3XBackgroundFilterValues b;
  if (!AAppCtx) return b;
  const Ptr<IQ3XAudioVideoConfig> config =
      Query<IQ3XAudioVideoConfig>(AAppCtx->GetContextObjectIntf(cCtxAudioVideoConfig));
  const Ptr<IQ3XAudioVideoSettings> s = config ? config->GetSettings() : nullptr;
  if (!s) return b;
  b.Active = s->GetBFilterActif();
  b.BlurringMode = s->GetBFilterBlurringMode();
  b.Radius = s->GetBFilterRadius();
  b.Background = s->GetBFilterBackground();
  b.MinUser = s->GetBFilterMinUserValue();
  b.MaxBackground = s->GetBFilterMAxBackgroundValue();
  b.MinUserLight = s->GetBFilterMinUserValueLightBlurring();
  b.MaxBackgroundLight = s->GetBFilterMAxBackgroundValueLightBlurring();
  return b;
}

}  // namespace q3x
