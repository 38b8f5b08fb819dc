// The device lists: which cameras, microphones and speakers exist now, each
// under its unique id with its friendly name, and which audio device is the
// system default. Every call makes a fresh list.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "WebRTC/Impl/QztVoiceEngineThread.h"

namespace q3x {

struct IQ3XVideoDeviceEnumerator : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoDeviceEnumerator, IInterface, "{6A1C3E58-92B4-4D07-8F3A-C15E7B2D9046}")
  // Unique id to friendly name; names compare case-sensitively.
  virtual IQ3XDictionaryPtr<std::string, std::string> GetVideoInputDeviceNames() = 0;
  // A fresh list holds at least one camera.
  virtual bool HasInputDeviceID() = 0;
};

// Over a new camera object of the camera library.
Ptr<IQ3XVideoDeviceEnumerator> CreateVideoDeviceEnumerator();

struct IQ3XAudioDeviceEnumerator : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioDeviceEnumerator, IInterface, "{C2E5A7B1-4D39-4F68-9A0C-7B1E3D5F8A24}")
  // Unique id to friendly name; names compare ignoring case.
  virtual IQ3XDictionaryPtr<std::string, std::string> GetAudioInputDeviceNames() = 0;
  virtual IQ3XDictionaryPtr<std::string, std::string> GetAudioRenderersNames() = 0;
  // A fresh list of that kind holds the name (case ignored).
  virtual bool IsAudioInputDevicePresent(const std::string& AFriendlyName) = 0;
  virtual bool IsAudioRenderDevicePresent(const std::string& AFriendlyName) = 0;
  // Kept, never called.
  virtual void SetDeviceManager(const IInterfacePtr& ADeviceManager) = 0;
  // The default entry found by the last list of that kind; empty when that
  // list had none or no list was made yet. They do not enumerate.
  virtual std::string GetDefaultInputDeviceID() = 0;
  virtual std::string GetDefaultOutputDeviceID() = 0;
};

struct IQ3XDeviceEnumeratorFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceEnumeratorFactory, IInterface, "{5F81B3D6-2A4C-4E97-B0D3-6C9E2A7F1B58}")
  virtual Ptr<IQ3XAudioDeviceEnumerator> CreateDeviceEnumerator(const IInterfacePtr& ADeviceManager) = 0;
};

// Silent: the lists hold exactly the configured microphone and speaker;
// otherwise the voice engine's devices, queried on a device thread of its own.
Ptr<IQ3XAudioDeviceEnumerator> CreateAudioDeviceEnumerator(const IInterfacePtr& ADeviceManager,
                                                           bool ASilentMode, const std::string& ADeviceIn,
                                                           const std::string& ADeviceOut);

}  // namespace q3x
