/*
 * Answers which microphone or speaker id applies at this moment. Each GetDeviceId call goes
 * through the same steps: read the configured device, make a list, take the default which that
 * list recorded, and pass all three to SelectDeviceId. The choosers here keep no result between
 * calls, so a caller that wants the current device has to ask again. The factory functions at the
 * end wire a chooser to its strategy and enumerator.
 */
#include "Common/Media/Device/impl/Q3XAudioDeviceChooserImpl.h"

#include "Common/Media/Device/impl/Q3XDeviceChooserStrategyImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XBaseAudioDeviceChooser::TQ3XBaseAudioDeviceChooser(Ptr<IQ3XAudioVideoSettings> AAudioVideoSettings,
                                                       Ptr<IQ3XDeviceChooserStrategy> ADeviceChooserStrategy,
                                                       Ptr<IQ3XAudioDeviceEnumerator> AAudioDeviceEnumerator)
    : TQ3XBaseDeviceChooser(std::move(AAudioVideoSettings), std::move(ADeviceChooserStrategy)),
      FAudioDeviceEnumerator(std::move(AAudioDeviceEnumerator)) {
  // Checks the member because the parameter has already been moved from and would be null here.
  Q3X_ASSERT(FAudioDeviceEnumerator != nullptr, "de");
}

std::string TQ3XAudioInputDeviceChooser::GetDeviceId() {
  // The default is read after the list was made: it belongs to that list.
  const std::string wanted = FAudioVideoSettings->GetAudioDevice();
  const Ptr<IQztUStrUStrMap> list = FAudioDeviceEnumerator->GetAudioInputDeviceNames();
  const std::string def = FAudioDeviceEnumerator->GetDefaultInputDeviceID();
  return SelectDeviceId(wanted, list, def);
}

std::string TQ3XAudioOutputDeviceChooser::GetDeviceId() {
  const std::string wanted = FAudioVideoSettings->GetSpeakerDevice();
  // Making the list also replaces the enumerator's default speaker, so reading the default first
  // would give the one left by an earlier list, or an empty id on a new enumerator.
  const Ptr<IQztUStrUStrMap> list = FAudioDeviceEnumerator->GetAudioRenderersNames();
  const std::string def = FAudioDeviceEnumerator->GetDefaultOutputDeviceID();
  return SelectDeviceId(wanted, list, def);
}

Ptr<IQ3XDeviceChooser> CreateAudioDeviceChooser(TQ3XAudioDeviceChooserKind AChooserClass,
                                                const IInterfacePtr& ADeviceManager, bool ASilentMode,
                                                const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings) {
  // Has to come before the enumerator is made, since that step already reads both device names
  // from the settings.
  Q3X_ASSERT(AAudioVideoSettings != nullptr, "cfg");
  Ptr<IQ3XDeviceChooserStrategy> strategy = MakeAs<IQ3XDeviceChooserStrategy, TQ3XDeviceChooserStrategy>();
  Ptr<IQ3XAudioDeviceEnumerator> enumerator =
      CreateAudioDeviceEnumerator(ADeviceManager, ASilentMode, AAudioVideoSettings->GetAudioDevice(),
                                  AAudioVideoSettings->GetSpeakerDevice());
  // Every kind other than Input ends as a speaker chooser.
  if (AChooserClass == TQ3XAudioDeviceChooserKind::Input)
    return MakeAs<IQ3XDeviceChooser, TQ3XAudioInputDeviceChooser>(AAudioVideoSettings, strategy, enumerator);
  return MakeAs<IQ3XDeviceChooser, TQ3XAudioOutputDeviceChooser>(AAudioVideoSettings, strategy, enumerator);
}

Ptr<IQ3XDeviceChooser> CreateAudioInputDeviceChooser(const IInterfacePtr& ADeviceManager, bool ASilentMode,
                                                     const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings) {
  return CreateAudioDeviceChooser(TQ3XAudioDeviceChooserKind::Input, ADeviceManager, ASilentMode,
                                  AAudioVideoSettings);
}

Ptr<IQ3XDeviceChooser> CreateAudioOutputDeviceChooser(
    const IInterfacePtr& ADeviceManager, bool ASilentMode,
    const Ptr<IQ3XAudioVideoSettings>& AAudioVideoSettings) {
  return CreateAudioDeviceChooser(TQ3XAudioDeviceChooserKind::Output, ADeviceManager, ASilentMode,
                                  AAudioVideoSettings);
}

}  // namespace q3x
