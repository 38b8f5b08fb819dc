// "MfVideoAudioSync": sits in a remote site's video path on encoded VP8
// samples, queues every sample and description in arrival order and
// releases them from the head, in order, as soon as the synchronizer lets
// the head's time play; it looks on every arrival and every 16 ms. The queue
// holds about 2 s of video at most: beyond that its head is relayed without
// waiting, so memory stays bounded and the decoder still gets every frame.
#pragma once

#include <deque>
#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoAudioSync/Q3XAudioVideoSynchronizer.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

inline constexpr int32_t cVideoAudioSyncInterval = 16;
// The waiting list's bounds: the time between its oldest and newest video
// sample, and its length.
inline constexpr int64_t cVideoAudioSyncMaxHeldMs = 2000;
inline constexpr size_t cVideoAudioSyncMaxItems = 128;

struct IQ3XVideoAudioSyncMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoAudioSyncMediaFilter, IInterface, "{A3C61F08-2B7D-4E95-9F4A-1D8E6B3C7052}")
  virtual Ptr<IQ3XAudioVideoSynchronizer> GetAudioVideoSynchronizer() = 0;
};

class TQ3XVideoAudioSyncMediaFilter : public TQ3XFinalizableWeakInterfacedObject,
                                      public IQ3XVideoAudioSyncMediaFilter,
                                      public IQ3XMediaStreamsReceiver,
                                      public IQ3XMediaStreamsSource,
                                      public IQ3XCadencerEvent {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XVideoAudioSyncMediaFilter, IQ3XMediaStreamsReceiver,
                 IQ3XMediaStreamSource, IQ3XMediaStreamsSource, IQ3XCadencerEvent)
  // Assertions "msf", "msqf", "avsync", "cad" without one of them; starts
  // the cadencer at once.
  TQ3XVideoAudioSyncMediaFilter(Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                                Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                Ptr<IQ3XAudioVideoSynchronizer> AAVSynchronizer, Ptr<IQ3XCadencer> ACadencer);
  ~TQ3XVideoAudioSyncMediaFilter() override;

  void InitInput(const Ptr<IQ3XStreamClient>& AInput);
  // Stops the ticks; what is held stays until the filter goes.
  void Finalize() override;
  size_t WaitingCount();

  Ptr<IQ3XAudioVideoSynchronizer> GetAudioVideoSynchronizer() override;
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;
  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;
  void CadencerEvent() override;

 private:
  // Under FLock.
  void ProcessWaitingQueue();
  bool RelayFirstWaitingItem(bool AForce);
  void Relay(const IInterfacePtr& AItem);
  bool OverCap() const;

  std::recursive_mutex FLock;
  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XStreamClient> FOutput;
  std::deque<IInterfacePtr> FWaitingVideoSampleQueue;
  Ptr<IQ3XCadencer> FCadencer;
  Ptr<IQ3XProperties> FInputMediaDescription;
  Ptr<IQ3XMediaSampleFactory> FMediaSampleFactory;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XAudioVideoSynchronizer> FAVSynchronizer;
  // The newest video time queued, in milliseconds.
  int64_t FNewestQueuedMs = 0;
};

class TQ3XVideoAudioSyncMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Assertion "ssf" without a stream server factory.
  explicit TQ3XVideoAudioSyncMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  // Reads no property.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

}  // namespace q3x
