// The audio lists of a program that runs silent, driven by another process:
// each kind holds exactly the device named in the configuration, under its
// name as id, and that device is the kind's default.
#pragma once

#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorImpl.h"

namespace q3x {

class TQ3XGatewayAudioDeviceEnumerator : public TQ3XAudioDeviceEnumeratorBase {
 public:
  TQ3XGatewayAudioDeviceEnumerator(IInterfacePtr ADeviceManager, std::string ADeviceIn,
                                   std::string ADeviceOut);

  static bool GetLogDone(TDeviceType AType);
  static void SetLogDone(TDeviceType AType, bool AValue);

 protected:
  IQ3XDictionaryPtr<std::string, std::string> GetDeviceNames(TDeviceType AType) override;

 private:
  std::string FDeviceIn;
  std::string FDeviceOut;
};

}  // namespace q3x
