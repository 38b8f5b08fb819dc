// The device manager over the sound server's speakers and microphones (the
// voice engine's device lists) and no camera, as the program builds it; for
// the tests and benchmarks of what follows the devices.
#pragma once

#include <string>

#include "Common/Media/Device/impl/Q3XCrossDeviceAudioFactory.h"
#include "Common/Media/Device/impl/Q3XDeviceManager.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x::test {

class TNoCameras : public TInterfacedObject, public IQ3XVideoDeviceEnumerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoDeviceEnumerator)
  IQ3XDictionaryPtr<std::string, std::string> GetVideoInputDeviceNames() override {
    return NewUStrUStrMap(true);
  }
  bool HasInputDeviceID() override { return false; }
};

inline Ptr<IQ3XDeviceManager> NewSystemAudioDeviceManager() {
  return MakeAs<IQ3XDeviceManager, TQ3XDeviceManager>(
      CreateAudioDeviceEnumerator(nullptr, false, "", ""), Ptr<IQ3XVideoDeviceEnumerator>(Make<TNoCameras>()),
      MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioInputFactory>(),
      MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioOutputFactory>(),
      MakeAs<IQ3XDeviceFactory, TQ3XDeviceAudioOutputFactory>());
}

}  // namespace q3x::test
