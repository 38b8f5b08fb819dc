#include "Common/Media/Device/impl/Q3XDeviceManagerFactory.h"

#include "Common/Media/Device/impl/Q3XCrossDeviceAudioFactory.h"
#include "Common/Media/Device/impl/Q3XDeviceManager.h"
#include "Common/Media/Device/impl/Q3XDeviceVideo.h"

namespace q3x {

Ptr<IQ3XDeviceManager> TQ3XDeviceManagerFactory::CreateDeviceManager(
    const Ptr<IQ3XAudioDeviceEnumerator>& ADeviceEnumerator) {
  return MakeAs<IQ3XDeviceManager, TQ3XDeviceManager>(
      ADeviceEnumerator, CreateVideoDeviceEnumerator(),
      MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioInputFactory>(),
      MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioOutputFactory>(),
      MakeAs<IQ3XDeviceFactory, TQ3XDeviceVideoFactory>(FAppCtx));
}

}  // namespace q3x
