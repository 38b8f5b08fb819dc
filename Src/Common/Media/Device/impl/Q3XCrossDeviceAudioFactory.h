// The audio device factories: audio devices have no objects, so the audio
// entries of the device manager hold names only.
#pragma once

#include "Common/Media/Device/Q3XDeviceIntf.h"

namespace q3x {

class TQ3XDeviceAudioInputFactory : public TInterfacedObject, public IQ3XDeviceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceFactory)
  Ptr<IQ3XDevice> CreateDevice(const std::string&, const std::string&) override { return nullptr; }
};

class TQ3XDeviceAudioOutputFactory : public TInterfacedObject, public IQ3XDeviceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceFactory)
  Ptr<IQ3XDevice> CreateDevice(const std::string&, const std::string&) override { return nullptr; }
};

}  // namespace q3x
