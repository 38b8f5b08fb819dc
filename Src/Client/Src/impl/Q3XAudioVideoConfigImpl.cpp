#include "Client/Src/impl/Q3XAudioVideoConfigImpl.h"

#include <filesystem>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDeviceTools.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

namespace avc_impl {

// The message key of a device error on the selected speaker or microphone
// ("" clears the message).
std::string AudioErrorKey(TQ3XDeviceError AError, bool AOutput) {
  switch (AError) {
    case deNoError:
    case deVideoCannotStart:
      return "";
    case deCantRefreshDeviceInfos:
    case deNoDeviceIDForProductName:
    case deNoMixerIDForProductName:
      return AOutput ? "RSSpeakersUnplugged" : "RSMicUnplugged";
    case deAlreadyInUse:
      return "RSAlreadyInUse";
    case deAudioOutputCantPlay:
      return AOutput ? "RSSpeakersUnplugged" : "RSSpeakersUnpluggedDuringRecord";
    case deAudioOutputNoSample:
      return AOutput ? "RSNoSampleToPlay" : "";
    case deAudioInputCantStart:
    case deAudioInputCantRecord:
      return AOutput ? "" : "RSMicUnplugged";
  }
  return "";
}

std::string TextOf(const std::string& AKey) { return AKey.empty() ? std::string() : GetRSText(AKey); }

// Runs AProc over the names of AList under the list's lock.
template <class F>
void ForEachName(const TQ3XDeviceNameList& AList, F&& AProc) {
  std::vector<std::string>& names = AList->LockList();
  struct TUnlock {
    const TQ3XDeviceNameList& List;
    ~TUnlock() { List->UnlockList(); }
  } unlock{AList};
  for (const std::string& name : names)
    if (AProc(name)) break;
}

}  // namespace avc_impl

TQ3XAudioVideoConfig::TQ3XAudioVideoConfig(const std::string& AProgramPath,
                                           Ptr<IQ3XClientConfig> AClientConfig,
                                           Ptr<IQ3XDeviceManager> ADeviceManager,
                                           Ptr<IQ3XUserFeaturesManager> AUserFeaturesManager,
                                           Ptr<IQ3XOSTools> AOSTools)
    : FClientConfig(std::move(AClientConfig)),
      FDeviceManager(std::move(ADeviceManager)),
      FUserFeaturesManager(std::move(AUserFeaturesManager)),
      FOSTools(std::move(AOSTools)) {
  Q3X_ASSERT(FClientConfig != nullptr, "c");
  Q3X_ASSERT(FDeviceManager != nullptr, "f");
  Q3X_ASSERT(FUserFeaturesManager != nullptr, "snufm");
  Q3X_ASSERT(FOSTools != nullptr, "ost");
  FSettings = FClientConfig->GetAudioVideoSettings();
  Q3X_ASSERT(FSettings != nullptr, "s");
  FTestSoundFilePath = (std::filesystem::path(AProgramPath) / cSpeakersTestFileName).string();
  const auto makeTimer = [](uint32_t AInterval, std::function<void()> ATick) {
    auto timer = std::make_unique<TQ3XUITimer>();
    timer->SetEnabled(false);
    timer->SetInterval(AInterval);
    timer->SetOnTimer([tick = std::move(ATick)](TObject*) { tick(); });
    return timer;
  };
  FPlayingTimer = makeTimer(1000, [this] { PlayingTick(); });
  FRecordingTimer = makeTimer(1000, [this] { RecordingTick(); });
  FPlaybackTimer = makeTimer(5200, [this] { PlaybackTick(); });
  FObserverList = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
}

TQ3XAudioVideoConfig::~TQ3XAudioVideoConfig() {
  FPlayingTimer.reset();
  FRecordingTimer.reset();
  FPlaybackTimer.reset();
}

Ptr<IQ3XDeviceObserver> TQ3XAudioVideoConfig::AsObserver() {
  return Ptr<IQ3XDeviceObserver>(static_cast<IQ3XDeviceObserver*>(this));
}

// -- observers -------------------------------------------------------------------

void TQ3XAudioVideoConfig::Notify(TNotice ANotice) {
  ForEachInterface<IQ3XAudioVideoSettingChangeAware>(
      FObserverList, [ANotice](const Ptr<IQ3XAudioVideoSettingChangeAware>& AObserver) {
        switch (ANotice) {
          case TNotice::Begin:
            AObserver->BeginSetup();
            break;
          case TNotice::Change:
            AObserver->OnChange();
            break;
          case TNotice::End:
            AObserver->EndSetup();
            break;
        }
      });
}

void TQ3XAudioVideoConfig::AddObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& AObserver) {
  FObserverList->Add(IInterfacePtr(AObserver));
}

void TQ3XAudioVideoConfig::RemoveObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>& AObserver) {
  FObserverList->Remove(IInterfacePtr(AObserver));
}

bool TQ3XAudioVideoConfig::HasAudioVideoFeature() {
  return FUserFeaturesManager->GetFeatureOption("AudioVideo") == "true";
}

// -- devices ---------------------------------------------------------------------

Ptr<IQ3XDevice> TQ3XAudioVideoConfig::DeviceOf(TQ3XDeviceType ADeviceType, const std::string& ADeviceName) {
  switch (ADeviceType) {
    case dtAudioOutputDevice:
      return Query<IQ3XDevice>(IInterfacePtr(FDeviceManager->GetAudioOutputDevice(ADeviceName)));
    case dtAudioInputDevice:
      return Query<IQ3XDevice>(IInterfacePtr(FDeviceManager->GetAudioInputDevice(ADeviceName)));
    case dtVideoDevice:
      return Query<IQ3XDevice>(IInterfacePtr(FDeviceManager->GetVideoDevice(ADeviceName)));
  }
  return nullptr;
}

void TQ3XAudioVideoConfig::RemoveAsObserver(TQ3XDeviceType ADeviceType, const std::string& ADeviceName) {
  if (ADeviceName.empty()) return;
  if (Ptr<IQ3XDevice> device = DeviceOf(ADeviceType, ADeviceName)) device->RemoveDeviceObserver(AsObserver());
}

// -- views -----------------------------------------------------------------------

void TQ3XAudioVideoConfig::AttachViews(const Ptr<IQ3XSoundPlaybackConfigView>& ASoundPlaybackConfigView,
                                       const Ptr<IQ3XSoundRecordingConfigView>& ASoundRecordingConfigView,
                                       const Ptr<IQ3XWebcamConfigView>& AWebcamConfigView) {
  Notify(TNotice::Begin);
  FDeviceManager->Refresh();
  Q3X_ASSERT(ASoundPlaybackConfigView != nullptr);
  AttachPlaybackConfigView(ASoundPlaybackConfigView);
  Q3X_ASSERT(ASoundRecordingConfigView != nullptr);
  AttachRecordingConfigView(ASoundRecordingConfigView);
  Q3X_ASSERT(AWebcamConfigView != nullptr);
  AttachWebcamConfigView(AWebcamConfigView);
}

void TQ3XAudioVideoConfig::ReleaseViews() {
  StopPreview();
  RemoveAsObserver(dtAudioOutputDevice, FSettings->GetSpeakerDevice());
  RemoveAsObserver(dtAudioInputDevice, FSettings->GetAudioDevice());
  RemoveAsObserver(dtVideoDevice, FSettings->GetVideoDevice());
  FSoundPlaybackConfigView = nullptr;
  FSoundRecordingConfigView = nullptr;
  FWebcamConfigView = nullptr;
  Notify(TNotice::End);
}

void TQ3XAudioVideoConfig::AttachPlaybackConfigView(const Ptr<IQ3XSoundPlaybackConfigView>& AView) {
  Q3X_ASSERT(AView != nullptr);
  FSoundPlaybackConfigView = AView;
  AView->SetSoundPlaybackController(
      Ptr<IQ3XSoundPlaybackConfigController>(static_cast<IQ3XSoundPlaybackConfigController*>(this)));
  FillPlaybackView();
}

void TQ3XAudioVideoConfig::AttachRecordingConfigView(const Ptr<IQ3XSoundRecordingConfigView>& AView) {
  Q3X_ASSERT(AView != nullptr);
  FSoundRecordingConfigView = AView;
  AView->SetSoundRecordingController(
      Ptr<IQ3XSoundRecordingConfigController>(static_cast<IQ3XSoundRecordingConfigController*>(this)));
  AView->SetWantToSendAudio(FSettings->GetConfSendAudio());
  FDeviceManager->Refresh();
  FillRecordingView();
}

void TQ3XAudioVideoConfig::AttachWebcamConfigView(const Ptr<IQ3XWebcamConfigView>& AView) {
  Q3X_ASSERT(AView != nullptr);
  FWebcamConfigView = AView;
  AView->SetWebcamController(Ptr<IQ3XWebcamConfigController>(static_cast<IQ3XWebcamConfigController*>(this)));
  AView->SetWantToSendVideo(FSettings->GetConfSendVideo());
  const TQ3XDeviceNameList cameras = FDeviceManager->GetVideoDevices();
  if (!cameras || cameras->Size() == 0) {
    AView->DisplayWebcamMsg(GetRSText("RSNoCameraDetected"), elError);
    return;
  }
  AView->AddWebcams(cameras);
  CheckCamera();
  const std::string camera = FSettings->GetVideoDevice();
  if (camera.empty()) return;
  AView->SelectWebcam(camera);
  AView->SetWebcamQuality(QualityNames());
  AView->SelectWebcamQuality(FSettings->GetVideoQuality());
  if (Ptr<IQ3XDevice> device = DeviceOf(dtVideoDevice, camera)) device->AddDeviceObserver(AsObserver());
  StartPreview();
}

void TQ3XAudioVideoConfig::UpdateAudioPlaybackView() {
  FDeviceManager->Refresh();
  FillPlaybackView();
}

void TQ3XAudioVideoConfig::UpdateAudioRecordView() {
  FDeviceManager->Refresh();
  FillRecordingView();
}

void TQ3XAudioVideoConfig::FillPlaybackView() {
  RemoveAsObserver(dtAudioOutputDevice, FSettings->GetSpeakerDevice());
  const TQ3XDeviceNameList speakers = FDeviceManager->GetAudioOutputDevices();
  if (!speakers || speakers->Size() == 0) {
    if (FSoundPlaybackConfigView)
      FSoundPlaybackConfigView->DisplaySoundPlaybackMsg(GetRSText("RSNoSpeakersDetected"), elError);
    return;
  }
  if (FSoundPlaybackConfigView) FSoundPlaybackConfigView->AddSoundPlaybackDevices(speakers);
  CheckSpeaker();
  const std::string speaker = FSettings->GetSpeakerDevice();
  if (FSoundPlaybackConfigView) FSoundPlaybackConfigView->SelectPlaybackDevice(speaker);
  if (speaker.empty()) return;
  if (Ptr<IQ3XDeviceAudioOutput> device = FDeviceManager->GetAudioOutputDevice(speaker)) {
    const float volume = device->GetVolume();
    if (FSoundPlaybackConfigView)
      FSoundPlaybackConfigView->SetPlaybackVolume(device->GetFriendlyName(), volume);
    device->AddDeviceObserver(AsObserver());
  }
}

void TQ3XAudioVideoConfig::FillRecordingView() {
  RemoveAsObserver(dtAudioInputDevice, FSettings->GetAudioDevice());
  const TQ3XDeviceNameList microphones = FDeviceManager->GetAudioInputDevices();
  if (!microphones || microphones->Size() == 0) {
    if (FSoundRecordingConfigView)
      FSoundRecordingConfigView->DisplaySoundRecordingMsg(GetRSText("RSNoMicDetected"), elError);
    return;
  }
  if (FSoundRecordingConfigView) FSoundRecordingConfigView->AddSoundRecordingDevices(microphones);
  CheckMicrophone();
  const std::string microphone = FSettings->GetAudioDevice();
  if (microphone.empty()) return;
  if (FSoundRecordingConfigView) FSoundRecordingConfigView->SelectRecordingDevice(microphone);
  if (Ptr<IQ3XDeviceAudioInput> device = FDeviceManager->GetAudioInputDevice(microphone)) {
    const float volume = device->GetVolume();
    if (FSoundRecordingConfigView)
      FSoundRecordingConfigView->SetRecordingVolume(device->GetFriendlyName(), volume);
    device->AddDeviceObserver(AsObserver());
  }
}

TQ3XDeviceNameList TQ3XAudioVideoConfig::QualityNames() {
  TQ3XDeviceNameList names = NewThreadSafeStringList();
  for (const std::string& quality : FUserFeaturesManager->AllowedVideoResolutionList())
    names->Add(FUserFeaturesManager->FeatureOptionDisplayName(quality));
  return names;
}

// -- stored choices --------------------------------------------------------------

std::string TQ3XAudioVideoConfig::DefaultChoice(TQ3XDeviceType ADeviceType, const TQ3XDeviceNameList& AList) {
  std::string choice;
  bool found = false;
  avc_impl::ForEachName(AList, [&](const std::string& AName) {
    if (choice.empty()) choice = AName;
    if (ADeviceType == dtVideoDevice) return true;
    if (IsDefaultDeviceName(AName)) {
      choice = AName;
      found = true;
      return true;
    }
    return false;
  });
  if (found || ADeviceType == dtVideoDevice) return choice;
  avc_impl::ForEachName(AList, [&](const std::string& AName) {
    Ptr<IQ3XDeviceAudio> device = ADeviceType == dtAudioOutputDevice
                                      ? Ptr<IQ3XDeviceAudio>(FDeviceManager->GetAudioOutputDevice(AName))
                                      : Ptr<IQ3XDeviceAudio>(FDeviceManager->GetAudioInputDevice(AName));
    if (device && device->IsDefaultDevice()) {
      choice = AName;
      return true;
    }
    return false;
  });
  return choice;
}

bool TQ3XAudioVideoConfig::CheckChoice(TQ3XDeviceType ADeviceType) {
  const auto get = [&]() {
    switch (ADeviceType) {
      case dtAudioOutputDevice:
        return FSettings->GetSpeakerDevice();
      case dtAudioInputDevice:
        return FSettings->GetAudioDevice();
      case dtVideoDevice:
        break;
    }
    return FSettings->GetVideoDevice();
  };
  const auto set = [&](const std::string& AValue) {
    switch (ADeviceType) {
      case dtAudioOutputDevice:
        FSettings->SetSpeakerDevice(AValue);
        return;
      case dtAudioInputDevice:
        FSettings->SetAudioDevice(AValue);
        return;
      case dtVideoDevice:
        FSettings->SetVideoDevice(AValue);
        return;
    }
  };
  const std::string before = get();
  if (!before.empty() && !FDeviceManager->Exists(ADeviceType, before)) set("");
  if (get().empty()) {
    const TQ3XDeviceNameList list =
        ADeviceType == dtAudioOutputDevice  ? FDeviceManager->GetAudioOutputDevices()
        : ADeviceType == dtAudioInputDevice ? FDeviceManager->GetAudioInputDevices()
                                            : FDeviceManager->GetVideoDevices();
    if (list && list->Size() > 0) set(DefaultChoice(ADeviceType, list));
  }
  return get() != before;
}

bool TQ3XAudioVideoConfig::CheckSpeaker() { return CheckChoice(dtAudioOutputDevice); }
bool TQ3XAudioVideoConfig::CheckMicrophone() { return CheckChoice(dtAudioInputDevice); }
bool TQ3XAudioVideoConfig::CheckCamera() { return CheckChoice(dtVideoDevice); }

bool TQ3XAudioVideoConfig::CheckQuality() {
  const int32_t before = FSettings->GetVideoQuality();
  FSettings->SetVideoQuality(FUserFeaturesManager->CheckVideoQualityAllowed(before));
  return FSettings->GetVideoQuality() != before;
}

bool TQ3XAudioVideoConfig::UpdateSettings() {
  FDeviceManager->Refresh();
  // Every check runs, also after one that changed something.
  bool changed = CheckSpeaker();
  changed = CheckMicrophone() || changed;
  changed = CheckCamera() || changed;
  changed = CheckQuality() || changed;
  return changed ? FClientConfig->TrySave() : false;
}

// -- selections and writes -------------------------------------------------------

void TQ3XAudioVideoConfig::SelectPlaybackDevice(const std::string& ADeviceName, bool AForce) {
  if (!AForce && FSettings->GetSpeakerDevice() == ADeviceName) return;
  if (AForce)
    FSettings->ForceSpeakerDevice(ADeviceName);
  else
    FSettings->SetSpeakerDevice(ADeviceName);
  FClientConfig->TrySave();
  Notify(TNotice::Change);
}

void TQ3XAudioVideoConfig::SelectRecordingDevice(const std::string& ADeviceName, bool AForce) {
  if (!AForce && FSettings->GetAudioDevice() == ADeviceName) return;
  FSettings->SetAudioDevice(ADeviceName);
  FClientConfig->TrySave();
  Notify(TNotice::Change);
}

void TQ3XAudioVideoConfig::SelectWebcamDevice(const std::string& ADeviceName) {
  const std::string old = FSettings->GetVideoDevice();
  if (old == ADeviceName) return;
  Ptr<IQ3XDevice> camera = DeviceOf(dtVideoDevice, ADeviceName);
  if (!camera) return;
  if (FWebcamConfigView) FWebcamConfigView->DisplayWebcamMsg("", elError);
  RemoveAsObserver(dtVideoDevice, old);
  camera->AddDeviceObserver(AsObserver());
  StopPreview();
  FSettings->SetVideoDevice(ADeviceName);
  FClientConfig->TrySave();
  StartPreview();
  Notify(TNotice::Change);
}

void TQ3XAudioVideoConfig::WebcamQualityChanged(int32_t AValue) {
  FSettings->SetVideoQuality(AValue);
  FClientConfig->TrySave();
  Notify(TNotice::Change);
}

void TQ3XAudioVideoConfig::SetWantToSendVideo(bool AValue) {
  FSettings->SetConfSendVideo(AValue);
  FClientConfig->TrySave();
}

void TQ3XAudioVideoConfig::SetWantToSendAudio(bool AValue) {
  FSettings->SetConfSendAudio(AValue);
  FClientConfig->TrySave();
}

void TQ3XAudioVideoConfig::RecordingVolumeChanged(const std::string& ADeviceName, float AValue) {
  if (Ptr<IQ3XDeviceAudioInput> device = FDeviceManager->GetAudioInputDevice(ADeviceName))
    device->SetVolume(AValue);
}

void TQ3XAudioVideoConfig::PlaybackVolumeChanged(const std::string& ADeviceName, float AValue) {
  if (Ptr<IQ3XDeviceAudioOutput> device = FDeviceManager->GetAudioOutputDevice(ADeviceName))
    device->SetVolume(AValue);
}

void TQ3XAudioVideoConfig::OpenRecordingProperties(const std::string& ADeviceName) {
  if (Ptr<IQ3XDevice> device = DeviceOf(dtAudioInputDevice, ADeviceName)) device->OpenOSProperties();
}

void TQ3XAudioVideoConfig::OpenPlaybackProperties(const std::string& ADeviceName) {
  if (Ptr<IQ3XDevice> device = DeviceOf(dtAudioOutputDevice, ADeviceName)) device->OpenOSProperties();
}

void TQ3XAudioVideoConfig::OpenWebcamProperties(const std::string& ADeviceName) {
  if (Ptr<IQ3XDevice> device = DeviceOf(dtVideoDevice, ADeviceName)) device->OpenOSProperties();
}

// -- camera preview --------------------------------------------------------------

void TQ3XAudioVideoConfig::StartPreview() {
  const std::string camera = FSettings->GetVideoDevice();
  if (!FWebcamConfigView || camera.empty()) return;
  FWebcamConfigView->DisplayWebcamMsg("", elError);
  if (Ptr<IQ3XDeviceVideo> device = FDeviceManager->GetVideoDevice(camera)) {
    device->StartVideo();
    FPreviewShown = true;
    FWebcamConfigView->SetVideoRenderer(device->GetVideoRenderer());
  }
}

void TQ3XAudioVideoConfig::StopPreview() {
  FPreviewShown = false;
  if (Ptr<IQ3XDeviceVideo> device = FDeviceManager->GetVideoDevice(FSettings->GetVideoDevice()))
    device->StopVideo();
}

void TQ3XAudioVideoConfig::ShowWebcamPreview(bool AValue) {
  if (AValue)
    StartPreview();
  else
    StopPreview();
}

// -- device notifications --------------------------------------------------------

void TQ3XAudioVideoConfig::OnError(const Ptr<IQ3XDevice>& Sender, TQ3XDeviceError AError) {
  if (!Sender) return;
  const std::string name = Sender->GetFriendlyName();
  const std::string key = avc_impl::AudioErrorKey(AError, true);
  if (Query<IQ3XDeviceAudioOutput>(IInterfacePtr(Sender))) {
    if (!FSoundPlaybackConfigView) return;
    if (AError != deAudioOutputNoSample && AError != deAlreadyInUse)
      FSoundPlaybackConfigView->SetPlaybackDeviceEnabled(name, false);
    if (name == FSettings->GetSpeakerDevice())
      FSoundPlaybackConfigView->DisplaySoundPlaybackMsg(avc_impl::TextOf(key),
                                                        AError == deAlreadyInUse ? elWarning : elError);
  } else if (Query<IQ3XDeviceAudioInput>(IInterfacePtr(Sender))) {
    if (!FSoundRecordingConfigView) return;
    if (AError != deAudioOutputCantPlay && AError != deAlreadyInUse)
      FSoundRecordingConfigView->SetRecordingDeviceEnabled(name, false);
    if (name == FSettings->GetAudioDevice())
      FSoundRecordingConfigView->DisplaySoundRecordingMsg(
          avc_impl::TextOf(avc_impl::AudioErrorKey(AError, false)),
          AError == deAlreadyInUse ? elWarning : elError);
  } else if (FWebcamConfigView && name == FSettings->GetVideoDevice()) {
    FWebcamConfigView->DisplayWebcamMsg(AError == deVideoCannotStart ? GetRSText("RSCameraError") : "",
                                        elError);
  }
}

void TQ3XAudioVideoConfig::OnReactivated(const Ptr<IQ3XDevice>& Sender) {
  if (Ptr<IQ3XDeviceAudioOutput> output = Query<IQ3XDeviceAudioOutput>(IInterfacePtr(Sender))) {
    output->Reinitialize();
    if (output->GetError() != deNoError || !FSoundPlaybackConfigView) return;
    FSoundPlaybackConfigView->DisplaySoundPlaybackMsg("", elError);
    FSoundPlaybackConfigView->SetPlaybackDeviceEnabled(FSettings->GetSpeakerDevice(), true);
    FSoundPlaybackConfigView->SetPlaybackVolume(output->GetFriendlyName(), output->GetVolume());
  } else if (Ptr<IQ3XDeviceAudioInput> input = Query<IQ3XDeviceAudioInput>(IInterfacePtr(Sender))) {
    input->Reinitialize();
    if (input->GetError() != deNoError || !FSoundRecordingConfigView) return;
    FSoundRecordingConfigView->DisplaySoundRecordingMsg("", elError);
    FSoundRecordingConfigView->SetRecordingDeviceEnabled(FSettings->GetAudioDevice(), true);
    FSoundRecordingConfigView->SetRecordingVolume(input->GetFriendlyName(), input->GetVolume());
  }
}

void TQ3XAudioVideoConfig::OnVolumeChanges(const Ptr<IQ3XDeviceAudio>& Sender, float AValue) {
  if (!Sender) return;
  if (Query<IQ3XDeviceAudioOutput>(IInterfacePtr(Sender))) {
    if (FSoundPlaybackConfigView)
      FSoundPlaybackConfigView->SetPlaybackVolume(Sender->GetFriendlyName(), AValue);
  } else if (Query<IQ3XDeviceAudioInput>(IInterfacePtr(Sender))) {
    if (FSoundRecordingConfigView)
      FSoundRecordingConfigView->SetRecordingVolume(Sender->GetFriendlyName(), AValue);
  }
}

void TQ3XAudioVideoConfig::OnLevelChanges(const Ptr<IQ3XDeviceAudio>& Sender, float AValue) {
  if (!Sender) return;
  if (Query<IQ3XDeviceAudioOutput>(IInterfacePtr(Sender))) {
    if (FSoundPlaybackConfigView)
      FSoundPlaybackConfigView->SetPlaybackVolumeMeter(Sender->GetFriendlyName(), AValue);
  } else if (Query<IQ3XDeviceAudioInput>(IInterfacePtr(Sender))) {
    if (FSoundRecordingConfigView)
      FSoundRecordingConfigView->SetRecordingVolumeMeter(Sender->GetFriendlyName(), AValue);
  }
}

// -- microphone test and speaker sample ------------------------------------------

void TQ3XAudioVideoConfig::StartRecordingTest(const std::string& ADeviceName) {
  const TQ3XDeviceNameList speakers = FDeviceManager->GetAudioOutputDevices();
  if (!speakers || speakers->Size() == 0 || FSettings->GetSpeakerDevice().empty()) {
    if (FSoundRecordingConfigView)
      FSoundRecordingConfigView->DisplaySoundRecordingMsg(GetRSText("RSNoSpeakersDetected"), elWarning);
    return;
  }
  FDeviceInputTested = FDeviceManager->GetAudioInputDevice(ADeviceName);
  if (!FDeviceInputTested) {
    if (FSoundRecordingConfigView)
      FSoundRecordingConfigView->DisplaySoundRecordingMsg(GetRSText("RSNoMicDetected"), elWarning);
    return;
  }
  FDeviceInputTested->StartTestRecording(false);
  FRecordingTimerIterations = 5;
  FRecordingTimer->SetEnabled(true);
  RecordingTick();
}

void TQ3XAudioVideoConfig::RecordingTick() {
  if (FRecordingTimerIterations > 0) {
    --FRecordingTimerIterations;
    if (FSoundRecordingConfigView) FSoundRecordingConfigView->TestRecording(FRecordingTimerIterations);
  } else {
    StopRecordingTest();
  }
}

void TQ3XAudioVideoConfig::StopRecordingTest() {
  FRecordingTimer->SetEnabled(false);
  if (!FDeviceInputTested) return;
  try {
    FDeviceInputTested->PlayTestRecording(FSettings->GetSpeakerDevice());
    FRecordingTimerIterations = 5 - FRecordingTimerIterations;
    FPlayingTimer->SetEnabled(true);
    PlayingTick();
  } catch (const std::exception& e) {
    FRecordingTimerIterations = 0;
    PlayingTick();
    LogHook()->LogWarning(this, "StopRecordingTest %s: %s", {ExceptionClassName(e), std::string(e.what())});
  }
}

void TQ3XAudioVideoConfig::PlayingTick() {
  if (FRecordingTimerIterations > 0) {
    --FRecordingTimerIterations;
    if (FSoundRecordingConfigView) FSoundRecordingConfigView->TestPlaying(FRecordingTimerIterations);
    return;
  }
  FPlayingTimer->SetEnabled(false);
  if (FSoundRecordingConfigView) FSoundRecordingConfigView->TestEnd();
  FDeviceInputTested = nullptr;
}

void TQ3XAudioVideoConfig::StopRecordingPlaybackTest() {
  try {
    if (FDeviceInputTested) FDeviceInputTested->StopTestPlaying();
  } catch (...) {
    FRecordingTimerIterations = 0;
    PlayingTick();
    throw;
  }
  FRecordingTimerIterations = 0;
  PlayingTick();
}

void TQ3XAudioVideoConfig::ShowRecordingDeviceMeters(bool AValue) {
  const TQ3XDeviceNameList microphones = FDeviceManager->GetAudioInputDevices();
  Q3X_ASSERT(microphones != nullptr, "d");
  const Ptr<IQ3XDeviceAudioObserver> observer(static_cast<IQ3XDeviceAudioObserver*>(this));
  avc_impl::ForEachName(microphones, [&](const std::string& AName) {
    if (Ptr<IQ3XDeviceAudioInput> device = FDeviceManager->GetAudioInputDevice(AName)) {
      if (AValue)
        device->AddLevelObserver(observer);
      else
        device->RemoveLevelObserver(observer);
    }
    return false;
  });
}

void TQ3XAudioVideoConfig::PlaySample(const std::string& ADeviceName) {
  Ptr<IQ3XDeviceAudioOutput> device = FDeviceManager->GetAudioOutputDevice(ADeviceName);
  if (!device) return;
  device->PlaySoundFile(FTestSoundFilePath);
  if (!FSoundPlaybackConfigView) return;
  FSoundPlaybackConfigView->TestPlaybackPlaying();
  FPlaybackTimer->SetEnabled(true);
}

void TQ3XAudioVideoConfig::PlaybackTick() {
  FPlaybackTimer->SetEnabled(false);
  if (FSoundPlaybackConfigView) FSoundPlaybackConfigView->TestPlaybackEnd();
}

void TQ3XAudioVideoConfig::StopSample(const std::string& ADeviceName) {
  Ptr<IQ3XDeviceAudioOutput> device = FDeviceManager->GetAudioOutputDevice(ADeviceName);
  if (!device) return;
  device->StopSoundFile();
  if (!FSoundPlaybackConfigView) return;
  FPlaybackTimer->SetEnabled(false);
  FSoundPlaybackConfigView->TestPlaybackEnd();
}

}  // namespace q3x
