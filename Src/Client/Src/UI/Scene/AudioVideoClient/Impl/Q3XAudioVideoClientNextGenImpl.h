// The receiver of one remote participant's audio and video: a conference
// relay ("MfVideoConfRelay") that follows the participant's published
// "VidConfSend" output and adapts its layer and bitrate to the size the
// video is shown at, and a conference receiver ("MfVideoConfReceiver")
// behind it that decrypts, decodes, plays the sound and renders the
// pictures. It starts and stops reception, leaves the sound out while the
// tile is a bubble, applies the meeting's no-receive switches and tells its
// one observer whenever what plays may have changed.
//
// Three locks, taken in this order only: FLock (reception: the filters, the
// address, the finalized flag; re-entrant), then the observer's lock; the
// state lock is taken alone around the state queries. The observer is
// called under its lock, so it must only post (the tile gives a main-thread
// adapter); the renderer's frame-size event reaches it from a media thread.
#pragma once

#include <memory>
#include <mutex>

#include "Client/Src/Q3XAudioVideoClientIntf.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceReceiver/Q3XVideoConferenceReceiverMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

struct IQ3XApplicationContext;

inline constexpr char cVidConfSendBaseName[] = "VidConfSend";

class TQ3XAudioVideoClientNextGen : public TQ3XFinalizableWeakInterfacedObject, public IQ3XAudioVideoClient {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XCommReceiver, IQ3XAudioVideoClient)
  // The engine and the name manager are required ("namge", "navcre").
  // ARemoteSessionID is the participant's site: its relay takes media
  // described as that site's only.
  TQ3XAudioVideoClientNextGen(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                              Ptr<IQ3XCommEndPoint> ACommEndPoint,
                              Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                              Ptr<IQ3XPublishedOutPutNameManager> APublishedOutPutNameManager,
                              const Ptr<IQ3XMulticastCadencer>& ACadencer, int32_t ARemoteSessionID);
  ~TQ3XAudioVideoClientNextGen() override;

  // No framework message is addressed to the receiver itself.
  void Receive(const Ptr<IQ3XCommReceivedMsg>&) override {}
  // Assertion "f" once finalized.
  void Start() override;
  void IgnoreConference() override;
  void IgnoreAudioOnly() override;
  void DisableIgnoreAudioOnly() override;
  // Restarts with the meeting's switches (audio left out stays so), also
  // when stopped before.
  void ApplyMeetingSettings() override;
  bool PlayingAudio() override;
  bool PlayingVideo() override;
  bool IsIgnoringConference() override;
  Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() override;
  void SetObserver(const Ptr<IQ3XObserver>& AObserver) override;
  Ptr<IQ3XCommEndPoint> GetCommEndPoint() override;
  void Connect(TQ3XCommAddress AServerAddress) override;
  TQ3XCommAddress GetAddressOfServer() override;
  Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() override;

  // Stops reception (the observer is told a last time), leaves the meeting
  // settings and lets go of the filters, the end point and the observer.
  void Finalize() override;

  // The conference receiver filter (nil once finalized).
  Ptr<IQ3XVideoConferenceReceiverMediaFilter> ReceiverFilter() {
    std::lock_guard g(FLock);
    return FVideoConferenceReceiver;
  }

 private:
  // What the renderer's frame-size event shares with the receiver: it may
  // outlive the receiver.
  struct TObserverSlot {
    std::mutex Lock;
    Ptr<IQ3XObserver> Observer;
    IInterface* Subject = nullptr;
  };
  static void Notify(TObserverSlot& ASlot);
  void NotifyObserver() { Notify(*FObserverSlot); }
  // Restarts the receiver filter with the switches given; under FLock.
  void Restart(bool AIgnoreAudio, bool AIgnoreVideo);

  std::recursive_mutex FLock;
  std::mutex FStateLock;
  std::shared_ptr<TObserverSlot> FObserverSlot = std::make_shared<TObserverSlot>();
  bool FFinalized = false;
  Ptr<IQ3XCommEndPoint> FCommEndPoint;
  TQ3XCommAddress FServerAddress;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IQ3XMediaFilterPtr FVideoConferenceRelay;
  Ptr<IQ3XVideoConferenceReceiverMediaFilter> FVideoConferenceReceiver;
  Ptr<IQ3XPublishedOutPutNameManager> FPublishedOutPutNameManager;
  IInterfacePtr FVideoRendererSizeChangeNotifier;
  Ptr<IQ3XCrossVideoRenderer> FRenderer;
};

}  // namespace q3x
