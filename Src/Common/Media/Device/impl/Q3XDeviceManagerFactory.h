// Makes the device manager over an audio enumerator: a new camera list, the
// audio factories (no objects) and the camera device factory.
#pragma once

#include "Common/Media/Device/Q3XDeviceManagerIntf.h"
#include "Common/Q3XApplicationContext.h"

namespace q3x {

class TQ3XDeviceManagerFactory : public TInterfacedObject, public IQ3XDeviceManagerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceManagerFactory)
  // The context of the camera previews.
  explicit TQ3XDeviceManagerFactory(Ptr<IQ3XApplicationContext> AAppCtx) : FAppCtx(std::move(AAppCtx)) {}
  Ptr<IQ3XDeviceManager> CreateDeviceManager(
      const Ptr<IQ3XAudioDeviceEnumerator>& ADeviceEnumerator) override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
