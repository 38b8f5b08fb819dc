// The device cadencer: polls the speaker and microphone lists once a period
// while someone listens, and when a list changed re-applies the user's
// choice, refreshes the settings views, tells the listeners and, during a
// meeting, restarts the sending of audio and video on the new devices.
// Published as "DeviceCadencer".
#pragma once

#include <cstdint>

#include "Common/Q3XAudioVideoServerController.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// The identity under which the cadencer is published.
struct IQ3XDeviceCadencer : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceCadencer, IInterface, "{8DA0FADF-045C-4FC5-A78D-86A87CE31289}")
};

// Told on the main thread after the speakers or the microphones changed.
struct IQ3XDeviceCadencerListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceCadencerListener, IInterface, "{8DBB92C0-1268-4485-8E49-405785CC4393}")
  virtual void PlaybackAudioChange() = 0;
  virtual void RecordAudioChange() = 0;
};

struct IQ3XDeviceCadencerController : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceCadencerController, IInterface, "{4E50692E-4A86-4414-B239-3432B3544D7C}")
  // AInterval in milliseconds.
  virtual void Start(int32_t AInterval) = 0;
  // Stops the ticks; does not wait for a tick in progress.
  virtual void AskToTerminate() = 0;
  // The meeting's controller while a meeting runs; nil ends its part.
  virtual void SetAudioVideoServerController(
      const Ptr<IQ3XAudioVideoServerController>& AAudioVideoServerController) = 0;
  // Listeners may come and go from any thread; one listed twice is kept once.
  virtual void AddListener(const Ptr<IQ3XDeviceCadencerListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XDeviceCadencerListener>& AListener) = 0;
};

}  // namespace q3x
