/*
 * Receives one participant's audio and video: a relay filter bound to the participant's site feeds
 * a receiver filter, whose renderer callers can fetch. Connect joins the published server output
 * to the relay and the relay to the receiver, then starts it; the ignore methods stop it or
 * restart it with other settings. FLock guards the filters and the finalized flag, FStateLock
 * serves the state queries, and the observer slot has its own lock for renderer events. After
 * Finalize, Start and Connect assert, while the audio switches do nothing.
 */
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientNextGenImpl.h"

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/impl/Q3XVideoRendererSizeChangeNotifierImpl.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XSingleton.h"

namespace q3x {

namespace {

// A singleton, so every client reads the same settings.
Ptr<IQ3XAudioVideoMeetingSettings> MeetingSettings() {
  return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
}

}  // namespace

TQ3XAudioVideoClientNextGen::TQ3XAudioVideoClientNextGen(
    const Ptr<IQ3XApplicationContext>& AApplicationContext, Ptr<IQ3XCommEndPoint> ACommEndPoint,
    Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
    Ptr<IQ3XPublishedOutPutNameManager> APublishedOutPutNameManager,
    const Ptr<IQ3XMulticastCadencer>& ACadencer, int32_t ARemoteSessionID)
    : FCommEndPoint(std::move(ACommEndPoint)),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FPublishedOutPutNameManager(std::move(APublishedOutPutNameManager)) {
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "namge");
  Q3X_ASSERT(FPublishedOutPutNameManager != nullptr, "navcre");
  // The relay passes on only what the participant's own site describes.
  auto relayBag = TQ3XPropertiesFactory().CreateProperties();
  relayBag->SetParam(RawByteString("SiteID"), TQ3XVariant(ARemoteSessionID));
  FVideoConferenceRelay = FMediaGraphEngine->CreateFilter("MfVideoConfRelay", relayBag);
  FVideoConferenceReceiver = As<IQ3XVideoConferenceReceiverMediaFilter>(
      FMediaGraphEngine->CreateFilter("MfVideoConfReceiver", TQ3XPropertiesFactory().CreateProperties()));
  // Settings already in force are selected before the first Start, which spares a restart. With
  // both off, the filter keeps its own defaults.
  const Ptr<IQ3XAudioVideoMeetingSettings> settings = MeetingSettings();
  if (settings->GetNoReceiveAudio() || settings->GetNoReceiveVideo())
    FVideoConferenceReceiver->SelectSettings(settings->GetNoReceiveAudio(), settings->GetNoReceiveVideo());

  // Kept in a field so that the frame size event can still be taken off after Finalize has dropped
  // the receiver.
  FRenderer = Query<IQ3XCrossVideoRenderer>(FVideoConferenceReceiver->GetVideoRenderer());
  Q3X_ASSERT(FRenderer != nullptr, "na");
  Ptr<IQ3XBus> bus;
  // The context is optional; without it the notifier below is given a null bus.
  if (AApplicationContext)
    bus = Query<IQ3XBus>(AApplicationContext->GetContextObjectIntf(cCtxInternalAppBus));
  FVideoRendererSizeChangeNotifier =
      IInterfacePtr(MakeAs<IQ3XFinalizable, TQ3XVideoRendererSizeChangeNotifier>(
          bus, ACadencer, Ptr<IQ3XCrossVideoRendererCallbackAdder>(FRenderer),
          As<IQ3XVideoRendererSizeChangeListener>(FVideoConferenceRelay)));
  // The event may come on a media thread after the receiver went: it holds
  // the slot only, which is empty once finalized.
  FObserverSlot->Subject = static_cast<IQ3XAudioVideoClient*>(this);
  FRenderer->SetOnInputFrameSizeEvent([slot = FObserverSlot](TObject*) { Notify(*slot); });
  // Registration comes last, so the settings object never holds a client that lacks its filters.
  // Finalize takes it back.
  settings->AddClient(IInterfacePtr(static_cast<IQ3XAudioVideoClient*>(this)));
}

TQ3XAudioVideoClientNextGen::~TQ3XAudioVideoClientNextGen() {
  // FRenderer is still set here only if Finalize did not run, since that clears it.
  if (FRenderer) FRenderer->SetOnInputFrameSizeEvent(nullptr);
  std::lock_guard g(FObserverSlot->Lock);
  FObserverSlot->Observer = nullptr;
  FObserverSlot->Subject = nullptr;
}

// Update runs with the slot's lock held, so replacing or clearing the observer from another thread
// waits until a running Update has returned.
void TQ3XAudioVideoClientNextGen::Notify(TObserverSlot& ASlot) {
  std::lock_guard g(ASlot.Lock);
  if (ASlot.Observer && ASlot.Subject) ASlot.Observer->Update(IInterfacePtr(ASlot.Subject));
}

void TQ3XAudioVideoClientNextGen::Start() {
  {
    std::lock_guard g(FLock);
    Q3X_ASSERT(!FFinalized, "f");
    FVideoConferenceReceiver->Start();
  }
  // Called after the block, so this method's own hold on FLock is gone before the observer hears
  // of the change.
  NotifyObserver();
}

// Finalize calls this while already holding FLock, so that lock must let the same thread enter
// again.
void TQ3XAudioVideoClientNextGen::IgnoreConference() {
  {
    std::lock_guard g(FLock);
    Q3X_ASSERT(!FFinalized, "f");
    FVideoConferenceReceiver->Stop();
  }
  NotifyObserver();
}

// Callers hold FLock. The settings change between Stop and Start, and the receiver ends up started
// whatever its state was before.
void TQ3XAudioVideoClientNextGen::Restart(bool AIgnoreAudio, bool AIgnoreVideo) {
  FVideoConferenceReceiver->Stop();
  FVideoConferenceReceiver->SelectSettings(AIgnoreAudio, AIgnoreVideo);
  FVideoConferenceReceiver->Start();
}

void TQ3XAudioVideoClientNextGen::IgnoreAudioOnly() {
  {
    std::lock_guard g(FLock);
    // Nothing changes in these cases, so the return skips the notification as well as the restart.
    if (FFinalized || FVideoConferenceReceiver->IsIgnoreAudio()) return;
    // SelectSettings sets both flags together, so the video flag is read again from the meeting
    // settings to keep it in line.
    Restart(true, MeetingSettings()->GetNoReceiveVideo());
  }
  NotifyObserver();
}

void TQ3XAudioVideoClientNextGen::DisableIgnoreAudioOnly() {
  {
    std::lock_guard g(FLock);
    if (FFinalized || !FVideoConferenceReceiver->IsIgnoreAudio()) return;
    Restart(false, MeetingSettings()->GetNoReceiveVideo());
  }
  NotifyObserver();
}

void TQ3XAudioVideoClientNextGen::ApplyMeetingSettings() {
  {
    std::lock_guard g(FLock);
    if (FFinalized) return;
    const Ptr<IQ3XAudioVideoMeetingSettings> settings = MeetingSettings();
    // Audio that is already ignored stays ignored: with IsIgnoreAudio true and GetNoReceiveAudio
    // false, the restart still gets true. Hearing it again takes DisableIgnoreAudioOnly. Video
    // simply follows the setting.
    Restart(FVideoConferenceReceiver->IsIgnoreAudio() || settings->GetNoReceiveAudio(),
            settings->GetNoReceiveVideo());
  }
  NotifyObserver();
}

// Takes FStateLock rather than FLock, so a state query does not wait for a Start or Restart in
// progress. Once finalized the receiver is null and the answer is false.
bool TQ3XAudioVideoClientNextGen::PlayingAudio() {
  std::lock_guard g(FStateLock);
  return FVideoConferenceReceiver && FVideoConferenceReceiver->IsPlayingAudio();
}

bool TQ3XAudioVideoClientNextGen::PlayingVideo() {
  std::lock_guard g(FStateLock);
  return FVideoConferenceReceiver && FVideoConferenceReceiver->IsPlayingVideo();
}

bool TQ3XAudioVideoClientNextGen::IsIgnoringConference() {
  std::lock_guard g(FStateLock);
  // A finalized client counts as ignoring, the reverse of the null answer in the two queries
  // above.
  return !FVideoConferenceReceiver || !FVideoConferenceReceiver->IsStarted();
}

// Asks the receiver rather than reading FRenderer, and asserts once Finalize has cleared the
// receiver.
Ptr<IQ3XCrossVideoRenderer> TQ3XAudioVideoClientNextGen::GetVideoRenderer() {
  std::lock_guard g(FLock);
  Q3X_ASSERT(FVideoConferenceReceiver != nullptr, "na");
  const auto renderer = Query<IQ3XCrossVideoRenderer>(FVideoConferenceReceiver->GetVideoRenderer());
  Q3X_ASSERT(renderer != nullptr, "na");
  return renderer;
}

void TQ3XAudioVideoClientNextGen::SetObserver(const Ptr<IQ3XObserver>& AObserver) {
  // The filter is read under FLock, which Finalize clears it under, and
  // called once both locks are left.
  Ptr<IQ3XVideoConferenceReceiverMediaFilter> receiver;
  {
    std::lock_guard g(FLock);
    receiver = FVideoConferenceReceiver;
    // The slot's lock is taken inside FLock; code needing both must keep this order to avoid a
    // deadlock.
    std::lock_guard o(FObserverSlot->Lock);
    FObserverSlot->Observer = AObserver;
  }
  if (receiver) receiver->SetObserver(AObserver);
}

Ptr<IQ3XCommEndPoint> TQ3XAudioVideoClientNextGen::GetCommEndPoint() {
  std::lock_guard g(FLock);
  return FCommEndPoint;
}

void TQ3XAudioVideoClientNextGen::Connect(TQ3XCommAddress AServerAddress) {
  {
    std::lock_guard g(FLock);
    Q3X_ASSERT(!FFinalized, "f");
    FServerAddress = AServerAddress;
    // The address is encoded into the published output's name, which is how the graph finds the
    // right server's stream.
    const std::string name = FPublishedOutPutNameManager->Encode(cVidConfSendBaseName, AServerAddress);
    FMediaGraphEngine->ConnectAsync(name, FVideoConferenceRelay, 0);
    FMediaGraphEngine->Connect(FVideoConferenceRelay, 0, IQ3XMediaFilterPtr(FVideoConferenceReceiver), 0);
  }
  // Start takes FLock itself and asserts again that the client is not finalized.
  Start();
}

TQ3XCommAddress TQ3XAudioVideoClientNextGen::GetAddressOfServer() {
  std::lock_guard g(FLock);
  return FServerAddress;
}

Ptr<IQ3XBitrateLimiter> TQ3XAudioVideoClientNextGen::GetBitrateLimiter() {
  std::lock_guard g(FLock);
  return Query<IQ3XBitrateLimiter>(FVideoConferenceRelay);
}

void TQ3XAudioVideoClientNextGen::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  {
    std::lock_guard g(FLock);
    // A second call skips this block, as the filters are already gone.
    if (!FFinalized) {
      MeetingSettings()->RemoveClient(IInterfacePtr(static_cast<IQ3XAudioVideoClient*>(this)));
      // Must come before FFinalized is set, because IgnoreConference asserts that it is not, and
      // before the receiver is cleared, because it stops it.
      IgnoreConference();
      FFinalized = true;
      FinalizeIntf(FVideoRendererSizeChangeNotifier);
      FVideoRendererSizeChangeNotifier = nullptr;
      {
        // The filters may be asked for their state until they go.
        std::lock_guard s(FStateLock);
        // Others may still hold the filter after this reference goes, so the observer is taken off
        // explicitly.
        FVideoConferenceReceiver->SetObserver(nullptr);
        FVideoConferenceReceiver = nullptr;
        FVideoConferenceRelay = nullptr;
      }
      FMediaGraphEngine = nullptr;
      FPublishedOutPutNameManager = nullptr;
      FinalizeIntf(FCommEndPoint);
      FCommEndPoint = nullptr;
    }
  }
  // The event is removed first, then the slot is emptied, so an event already under way finds no
  // observer once the slot's lock is released.
  if (FRenderer) FRenderer->SetOnInputFrameSizeEvent(nullptr);
  FRenderer = nullptr;
  std::lock_guard g(FObserverSlot->Lock);
  FObserverSlot->Observer = nullptr;
}

}  // namespace q3x
