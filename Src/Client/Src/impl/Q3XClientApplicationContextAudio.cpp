// The start-up registration of the audio and device objects. It stands in
// a unit of its own: the voice engine's device kinds and the web services'
// device kinds share a name, so the two never meet in one unit.
#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/impl/Q3XAudioVideoConfigImpl.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceChooserImpl.h"
#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorFactoryImpl.h"
#include "Common/Media/Device/impl/Q3XDeviceManagerFactory.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Media/impl/Q3XVoiceEnginePlayDeviceSelectorImpl.h"
#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XDeviceCadencerImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"

namespace q3x {

void InitClientApplicationContextAudio(const Ptr<IQ3XApplicationContext>& AContext) {
  Q3X_ASSERT(AContext != nullptr, "ac");
  auto* parameters =
      dynamic_cast<TQ3XClientLaunchParameters*>(AContext->GetContextObject(cCtxLaunchParameters));
  Q3X_ASSERT(parameters != nullptr, cCtxLaunchParameters);
  const bool silent = parameters->SilentMode();
  Ptr<IQ3XClientConfig> config = ClientConfig();
  Q3X_ASSERT(config != nullptr, "cfg");
  Ptr<IQ3XAudioVideoSettings> settings = config->GetAudioVideoSettings();
  Q3X_ASSERT(settings != nullptr, "s");

  // The process-wide voice engine exists from here on; this reference is
  // held only while the objects over it are made. Without it the program
  // still runs (chat, sharing, the settings), so a failure is logged.
  Ptr<IQztVoiceEngine> engine;
  try {
    engine = GetVoiceEngine(AContext);
  } catch (const std::exception& e) {
    LogHook()->LogError(nullptr, &e, "The voice engine could not be created");
  }

  // The device lists and the manager over them; the enumerator keeps the
  // manager.
  Ptr<IQ3XDeviceEnumeratorFactory> enumeratorFactory =
      MakeAs<IQ3XDeviceEnumeratorFactory, TQ3XAudioDeviceEnumeratorFactory>(
          silent, settings->GetAudioDevice(), settings->GetSpeakerDevice());
  Ptr<IQ3XAudioDeviceEnumerator> enumerator = enumeratorFactory->CreateDeviceEnumerator(nullptr);
  Ptr<IQ3XDeviceManager> manager = Make<TQ3XDeviceManagerFactory>(AContext)->CreateDeviceManager(enumerator);
  enumerator->SetDeviceManager(IInterfacePtr(manager));
  AContext->AddContextObject(cCtxDeviceManager, IInterfacePtr(manager));
  AContext->AddContextObject(cCtxAudioDeviceManagerNameEnumerator, IInterfacePtr(enumerator));

  // The voice engine's speaker follows the speaker of the settings.
  Ptr<TQ3XVoiceEnginePlayDeviceSelector> selector = Make<TQ3XVoiceEnginePlayDeviceSelector>(
      CreateAudioOutputDeviceChooser(IInterfacePtr(manager), silent, settings));
  AContext->AddContextObject(cCtxVoEPlayDeviceSelector, IInterfacePtr(selector));
  manager->Refresh();
  if (!silent) {
    settings->SetOnSpeakerDeviceChanged(
        [selector](const std::string& ADeviceName) { selector->SpeakerDeviceChanged(ADeviceName); });
    selector->SpeakerDeviceChanged(settings->GetSpeakerDevice());
  }

  // A missing features manager or OS tools object is passed as none; the
  // controller decides what it needs.
  AContext->AddContextObject(cCtxAudioVideoConfig,
                             IInterfacePtr(MakeAs<IQ3XAudioVideoConfig, TQ3XAudioVideoConfig>(
                                 GetProgramDir(), config, manager,
                                 ContextObjectAs<IQ3XUserFeaturesManager>(AContext, cCtxFeaturesManager),
                                 ContextObjectAs<IQ3XOSTools>(AContext, cCtxOSTools))));
  Ptr<TQ3XDeviceCadencer> cadencer = Make<TQ3XDeviceCadencer>(AContext, MakeAs<IQ3XCadencer, TQ3XCadencer>());
  if (!silent) cadencer->Start(1000);
  AContext->AddContextObject(cCtxDeviceCadencer,
                             IInterfacePtr(static_cast<IQ3XDeviceCadencer*>(cadencer.get())));
}

void ReleaseClientApplicationContextAudio(const Ptr<IQ3XApplicationContext>& AContext) {
  if (!AContext) return;
  FinalizeIntf(AContext->GetContextObjectIntf(cCtxDeviceCadencer));
  // The settings hold the speaker handler, which holds the settings through
  // the selector's chooser.
  if (Ptr<IQ3XClientConfig> config = ClientConfig())
    if (Ptr<IQ3XAudioVideoSettings> settings = config->GetAudioVideoSettings())
      settings->SetOnSpeakerDeviceChanged(nullptr);
  // The enumerator and the manager hold each other.
  if (Ptr<IQ3XAudioDeviceEnumerator> enumerator = Query<IQ3XAudioDeviceEnumerator>(
          AContext->GetContextObjectIntf(cCtxAudioDeviceManagerNameEnumerator)))
    enumerator->SetDeviceManager(nullptr);
}

}  // namespace q3x
