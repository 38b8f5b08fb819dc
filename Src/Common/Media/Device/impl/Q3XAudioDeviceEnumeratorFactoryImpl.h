// Makes the audio enumerator of the program's mode: the configured devices
// only when it runs silent, the voice engine's devices otherwise.
#pragma once

#include "Common/Media/Device/Q3XDeviceEnumerator.h"

namespace q3x {

class TQ3XAudioDeviceEnumeratorFactory : public TInterfacedObject, public IQ3XDeviceEnumeratorFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceEnumeratorFactory)
  TQ3XAudioDeviceEnumeratorFactory(bool ASilentMode, std::string ADeviceIn, std::string ADeviceOut)
      : FSilentMode(ASilentMode), FDeviceIn(std::move(ADeviceIn)), FDeviceOut(std::move(ADeviceOut)) {}
  Ptr<IQ3XAudioDeviceEnumerator> CreateDeviceEnumerator(const IInterfacePtr& ADeviceManager) override;

 private:
  bool FSilentMode;
  std::string FDeviceIn;
  std::string FDeviceOut;
};

}  // namespace q3x
