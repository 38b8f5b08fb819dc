#include "Common/Media/Device/impl/Q3XVideoInputDeviceChooserImpl.h"

#include "Common/Media/Device/impl/Q3XDeviceChooserStrategyImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XVideoInputDeviceChooser::TQ3XVideoInputDeviceChooser(
    Ptr<IQ3XAudioVideoSettings> AAudioVideoSettings, Ptr<IQ3XDeviceChooserStrategy> ADeviceChooserStrategy,
    Ptr<IQ3XVideoDeviceEnumerator> AVideoDeviceEnumerator)
    : TQ3XBaseDeviceChooser(std::move(AAudioVideoSettings), std::move(ADeviceChooserStrategy)),
      FVideoDeviceEnumerator(std::move(AVideoDeviceEnumerator)) {
  Q3X_ASSERT(FVideoDeviceEnumerator != nullptr, "vde");
}

std::string TQ3XVideoInputDeviceChooser::GetDeviceId() {
  std::string wanted;
  FAudioVideoSettings->Lock();
  try {
    wanted = FAudioVideoSettings->GetVideoDevice();
  } catch (...) {
    FAudioVideoSettings->Unlock();
    throw;
  }
  FAudioVideoSettings->Unlock();
  return SelectDeviceId(wanted, FVideoDeviceEnumerator->GetVideoInputDeviceNames(), "");
}

Ptr<IQ3XDeviceChooser> CreateVideoInputDeviceChooser(const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings) {
  Q3X_ASSERT(AAudioVideoSettings != nullptr, "cfg");
  return MakeAs<IQ3XDeviceChooser, TQ3XVideoInputDeviceChooser>(
      AAudioVideoSettings, MakeAs<IQ3XDeviceChooserStrategy, TQ3XDeviceChooserStrategy>(),
      CreateVideoDeviceEnumerator());
}

}  // namespace q3x
