#include "Common/Q3XDeviceCadencerImpl.h"

#include <vector>

#include "Common/Media/Device/impl/Q3XAudioDeviceEnumeratorImpl.h"
#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

TQ3XDeviceCadencer::TQ3XDeviceCadencer(Ptr<IQ3XApplicationContext> AAppContext, Ptr<IQ3XCadencer> ACadencer)
    : FCadencer(std::move(ACadencer)), FAppContext(std::move(AAppContext)) {
  Q3X_ASSERT(FAppContext != nullptr, "a");
  Q3X_ASSERT(FCadencer != nullptr, "c");
  const IInterfacePtr config = FAppContext->GetContextObjectIntf(cCtxAudioVideoConfig);
  FAudioVideoConfig = Query<IQ3XAudioVideoConfig>(config);
  Q3X_ASSERT(FAudioVideoConfig != nullptr, "avc");
  FPlaybackController = Query<IQ3XSoundPlaybackConfigController>(config);
  Q3X_ASSERT(FPlaybackController != nullptr, "p");
  FRecordingController = Query<IQ3XSoundRecordingConfigController>(config);
  Q3X_ASSERT(FRecordingController != nullptr, "r");
  FDeviceManager = Query<IQ3XDeviceManager>(FAppContext->GetContextObjectIntf(cCtxDeviceManager));
  Q3X_ASSERT(FDeviceManager != nullptr, "dm");
  FListeners = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
}

Ptr<IQ3XCadencer> TQ3XDeviceCadencer::Cadencer() {
  std::lock_guard g(FLock);
  return FCadencer;
}

void TQ3XDeviceCadencer::Start(int32_t AInterval) {
  if (Ptr<IQ3XCadencer> cadencer = Cadencer())
    cadencer->Start(Ptr<IQ3XCadencerEvent>(static_cast<IQ3XCadencerEvent*>(this)), AInterval);
}

void TQ3XDeviceCadencer::AskToTerminate() {
  // The driver drops a waiting tick and lets a running one finish by itself:
  // on the main thread this never waits for a check in progress.
  if (Ptr<IQ3XCadencer> cadencer = Cadencer()) cadencer->AskToTerminate();
}

void TQ3XDeviceCadencer::Finalize() {
  FFinalized.store(true);
  Ptr<IQ3XCadencer> cadencer;
  Ptr<IQ3XApplicationContext> context;
  {
    std::lock_guard g(FLock);
    cadencer = std::move(FCadencer);
    context = std::move(FAppContext);
    FCadencer = nullptr;
    FAppContext = nullptr;
  }
  if (cadencer) cadencer->AskToTerminate();
}

void TQ3XDeviceCadencer::SetAudioVideoServerController(
    const Ptr<IQ3XAudioVideoServerController>& AAudioVideoServerController) {
  Ptr<IQ3XAudioVideoServerController> previous = AAudioVideoServerController;  // released after the lock
  std::lock_guard g(FLock);
  FAudioVideoServerController.Swap(previous);
}

void TQ3XDeviceCadencer::AddListener(const Ptr<IQ3XDeviceCadencerListener>& AListener) {
  if (AListener) FListeners->Add(IInterfacePtr(AListener));
}

void TQ3XDeviceCadencer::RemoveListener(const Ptr<IQ3XDeviceCadencerListener>& AListener) {
  if (AListener) FListeners->Remove(IInterfacePtr(AListener));
}

void TQ3XDeviceCadencer::CadencerEvent() {
  if (FFinalized.load() || FListeners->GetCount() == 0) return;
  // No lock is held while the tick waits: the main thread may add or remove
  // listeners, set the meeting's controller or stop the cadencer meanwhile.
  // The entry keeps the cadencer alive until it ran or was dropped.
  Ptr<TQ3XDeviceCadencer> self(this);
  try {
    Synchronize([self] {
      if (!self->FFinalized.load()) self->CheckDevices();
    });
  } catch (const EAbort&) {
    // the main-thread queue was shut down with the check in it
  } catch (const std::exception& e) {
    // A failed check is logged here rather than by the driver, which would
    // stop repeating: the next tick checks again.
    LogHook()->LogError(this, &e, "Device check failed");
  }
}

void TQ3XDeviceCadencer::CheckDevices() {
  const bool speakers = FDeviceManager->CheckAudioOutputList();
  const bool microphones = FDeviceManager->CheckAudioInputList();
  if (!speakers && !microphones) return;
  // The next enumeration of a changed kind logs its list again.
  if (speakers) {
    TQ3XAudioDeviceEnumerator::SetLogDone(dtPlay, false);
    TQ3XAudioDeviceEnumerator::SetDefaultLogDone(dtPlay, false);
  }
  if (microphones) {
    TQ3XAudioDeviceEnumerator::SetLogDone(dtRecord, false);
    TQ3XAudioDeviceEnumerator::SetDefaultLogDone(dtRecord, false);
  }
  Ptr<IQ3XAudioVideoServerController> controller;
  {
    std::lock_guard g(FLock);
    controller = FAudioVideoServerController;
  }
  bool sendVideo = false;
  bool sendAudio = false;
  if (controller) {
    sendVideo = controller->GetWantToSendVideo();
    sendAudio = controller->GetWantToSendAudio();
  }
  const auto notify = [this](bool APlayback) {
    std::vector<Ptr<IQ3XDeviceCadencerListener>> listeners;
    FListeners->Lock();
    try {
      for (int32_t i = 0; i < FListeners->GetCount(); ++i)
        if (Ptr<IQ3XDeviceCadencerListener> l = Query<IQ3XDeviceCadencerListener>(FListeners->Get(i)))
          listeners.push_back(std::move(l));
    } catch (...) {
      FListeners->UnLock();
      throw;
    }
    FListeners->UnLock();
    for (const auto& l : listeners) APlayback ? l->PlaybackAudioChange() : l->RecordAudioChange();
  };
  // Whatever fails once sending was stopped, the meeting's wishes are
  // restored before the failure goes on to the tick.
  const auto restore = [&] {
    if (!controller) return;
    controller->SetWantToSendVideo(sendVideo);
    controller->SetWantToSendAudio(sendAudio);
  };
  try {
    if (controller) {
      controller->Stopvideo();
      controller->StopAudio();
    }
    if (speakers) {
      FAudioVideoConfig->UpdateAudioPlaybackView();
      FPlaybackController->SelectPlaybackDevice(FAudioVideoConfig->GetSpeakerDeviceName(), true);
      notify(true);
    }
    if (microphones) {
      FAudioVideoConfig->UpdateAudioRecordView();
      FRecordingController->SelectRecordingDevice(FAudioVideoConfig->GetAudioDeviceName(), true);
      notify(false);
    }
  } catch (...) {
    try {
      restore();
    } catch (const std::exception& e) {
      LogHook()->LogError(this, &e, "Restoring audio/video sending failed");
    } catch (...) {
      LogHook()->LogError(this, "Restoring audio/video sending failed");
    }
    throw;
  }
  restore();
}

}  // namespace q3x
