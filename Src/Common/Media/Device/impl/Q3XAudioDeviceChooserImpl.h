// The microphone and speaker choosers: the device of the A/V settings looked
// up in a fresh list of the chooser's own enumerator.
#pragma once

#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Common/Media/impl/Q3XBaseDeviceChooserImpl.h"

namespace q3x {

class TQ3XBaseAudioDeviceChooser : public TQ3XBaseDeviceChooser {
 public:
  // Assertion "de" without an enumerator.
  TQ3XBaseAudioDeviceChooser(Ptr<IQ3XAudioVideoSettings> AAudioVideoSettings,
                             Ptr<IQ3XDeviceChooserStrategy> ADeviceChooserStrategy,
                             Ptr<IQ3XAudioDeviceEnumerator> AAudioDeviceEnumerator);

 protected:
  Ptr<IQ3XAudioDeviceEnumerator> FAudioDeviceEnumerator;
};

class TQ3XAudioInputDeviceChooser : public TQ3XBaseAudioDeviceChooser {
 public:
  using TQ3XBaseAudioDeviceChooser::TQ3XBaseAudioDeviceChooser;
  std::string GetDeviceId() override;
};

class TQ3XAudioOutputDeviceChooser : public TQ3XBaseAudioDeviceChooser {
 public:
  using TQ3XBaseAudioDeviceChooser::TQ3XBaseAudioDeviceChooser;
  std::string GetDeviceId() override;
};

enum class TQ3XAudioDeviceChooserKind { Input, Output };

// A chooser of that kind over the settings, a new strategy and an enumerator
// of its own (the configured devices only in silent mode). Assertion "cfg"
// without settings.
Ptr<IQ3XDeviceChooser> CreateAudioDeviceChooser(TQ3XAudioDeviceChooserKind AChooserClass,
                                                const IInterfacePtr& ADeviceManager, bool ASilentMode,
                                                const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings);
Ptr<IQ3XDeviceChooser> CreateAudioInputDeviceChooser(const IInterfacePtr& ADeviceManager, bool ASilentMode,
                                                     const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings);
Ptr<IQ3XDeviceChooser> CreateAudioOutputDeviceChooser(const IInterfacePtr& ADeviceManager, bool ASilentMode,
                                                      const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings);

}  // namespace q3x
