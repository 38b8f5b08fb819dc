// The device cadencer over a periodic driver: each tick with at least one
// listener runs the device check on the main thread and waits for it; with
// no listener a tick queries no device.
#pragma once

#include <atomic>
#include <mutex>

#include "Common/Media/Device/Q3XDeviceManagerIntf.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XDeviceCadencer.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

class TQ3XDeviceCadencer : public TInterfacedObject,
                           public IQ3XFinalizable,
                           public IQ3XCadencerEvent,
                           public IQ3XDeviceCadencer,
                           public IQ3XDeviceCadencerController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFinalizable, IQ3XCadencerEvent, IQ3XDeviceCadencer,
                 IQ3XDeviceCadencerController)
  Q3X_CLASS_NAME(TQ3XDeviceCadencer)

  // Both required (assertions "a" and "c"); takes "AudioVideoConfig" ("avc",
  // "p", "r") and "DeviceManager" ("dm") from the context.
  TQ3XDeviceCadencer(Ptr<IQ3XApplicationContext> AAppContext, Ptr<IQ3XCadencer> ACadencer);

  void Start(int32_t AInterval) override;
  void AskToTerminate() override;
  void SetAudioVideoServerController(
      const Ptr<IQ3XAudioVideoServerController>& AAudioVideoServerController) override;
  void AddListener(const Ptr<IQ3XDeviceCadencerListener>& AListener) override;
  void RemoveListener(const Ptr<IQ3XDeviceCadencerListener>& AListener) override;
  // Stops the ticks and drops the driver and the context; a check still
  // waiting for the main thread then does nothing.
  void Finalize() override;
  // The tick, on the driver's thread.
  void CadencerEvent() override;

  // The check itself, on the main thread.
  void CheckDevices();

 private:
  Ptr<IQ3XCadencer> Cadencer();

  std::mutex FLock;  // guards the driver, the context and the meeting's controller
  Ptr<IQ3XCadencer> FCadencer;
  Ptr<IQ3XApplicationContext> FAppContext;
  Ptr<IQ3XDeviceManager> FDeviceManager;
  Ptr<IQ3XAudioVideoConfig> FAudioVideoConfig;
  Ptr<IQ3XSoundPlaybackConfigController> FPlaybackController;
  Ptr<IQ3XSoundRecordingConfigController> FRecordingController;
  Ptr<IQ3XInterfaceList> FListeners;
  Ptr<IQ3XAudioVideoServerController> FAudioVideoServerController;
  std::atomic<bool> FFinalized{false};
};

}  // namespace q3x
