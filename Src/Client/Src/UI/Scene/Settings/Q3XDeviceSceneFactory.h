// What the factories of the scenes with device panels (settings, meeting
// setup, video background) share.
#pragma once

#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

// The context's audio and video configuration (asserted, "AudioVideoConfig nil").
inline Ptr<IQ3XAudioVideoConfig> ContextAudioVideoConfig(const Ptr<IQ3XApplicationContext>& AContext) {
  const Ptr<IQ3XAudioVideoConfig> devices =
      Query<IQ3XAudioVideoConfig>(AContext->GetContextObjectIntf(cCtxAudioVideoConfig));
  Q3X_ASSERT(devices != nullptr, "AudioVideoConfig nil");
  return devices;
}

// The scene controller AMake makes; when AMake throws, AView is finalized
// before the exception goes on, so a scene that is not made leaves no view
// behind unfinalized.
template <class TView, class TMake>
Ptr<IQ3XSceneController> MakeSceneOrFinalizeView(const Ptr<TView>& AView, TMake&& AMake) {
  try {
    return AMake();
  } catch (...) {
    FinalizeIntf(AView);
    throw;
  }
}

}  // namespace q3x
