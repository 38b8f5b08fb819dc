#include "Common/Media/impl/Q3XVoiceEnginePlayDeviceSelectorImpl.h"

#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XVoiceEnginePlayDeviceSelector::TQ3XVoiceEnginePlayDeviceSelector(
    Ptr<IQ3XDeviceChooser> AAudioPlayDeviceChooser)
    : FAudioPlayDeviceChooser(std::move(AAudioPlayDeviceChooser)) {
  Q3X_ASSERT(FAudioPlayDeviceChooser != nullptr, "dc");
}

void TQ3XVoiceEnginePlayDeviceSelector::SpeakerDeviceChanged(const std::string&) {
  std::string id = FAudioPlayDeviceChooser->GetDeviceId();
  if (IsDefaultPrefixedDeviceName(id)) id = RemoveDefaultDevicePrefix(id);
  Ptr<IQztVoiceEngine> engine = GetVoiceEngine();
  (void)engine->StopAudio();
  const int32_t r = engine->SetPlayDevice(id.c_str());
  if (r < 0) LogHook()->LogWarning(this, "%s failed to set play device r=%d id=%s", {ClassName(), r, id});
}

}  // namespace q3x
