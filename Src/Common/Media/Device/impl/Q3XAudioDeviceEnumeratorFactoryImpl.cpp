/*
 * One free function picks the enumerator class, and the factory object only forwards the mode and
 * names it was built with, so both ways give the same result.
 */
#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorFactoryImpl.h"

#include "Common/Media/Device/impl/Q3XGatewayAudioDeviceEnumeratorImpl.h"

namespace q3x {

Ptr<IQ3XAudioDeviceEnumerator> CreateAudioDeviceEnumerator(const IInterfacePtr& ADeviceManager,
                                                           bool ASilentMode, const std::string& ADeviceIn,
                                                           const std::string& ADeviceOut) {
  if (ASilentMode)
    return MakeAs<IQ3XAudioDeviceEnumerator, TQ3XGatewayAudioDeviceEnumerator>(ADeviceManager, ADeviceIn,
                                                                               ADeviceOut);
  // The configured names are ignored on this path; each enumerator gets a newly created voice
  // engine thread object.
  return MakeAs<IQ3XAudioDeviceEnumerator, TQ3XAudioDeviceEnumerator>(
      Make<TQztVoiceEngineThreadFactory>()->CreateQztVoiceEngineThread(), ADeviceManager);
}

Ptr<IQ3XAudioDeviceEnumerator> TQ3XAudioDeviceEnumeratorFactory::CreateDeviceEnumerator(
    const IInterfacePtr& ADeviceManager) {
  return CreateAudioDeviceEnumerator(ADeviceManager, FSilentMode, FDeviceIn, FDeviceOut);
}

}  // namespace q3x
