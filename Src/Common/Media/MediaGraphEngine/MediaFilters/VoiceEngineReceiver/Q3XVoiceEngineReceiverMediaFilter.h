// "MfVoiceEngineReceiver": the media-graph sink that plays one remote site's
// voice. It opens one receive channel of the voice engine for the site (on
// the main thread, on every accepted "Format" 10 description), hands each
// sample's packet to it, tells the site's synchronizer which media time is
// being played, and shows the remote speaker's voice activity and level on
// "VoiceEngineReceiver.AudioInfoToShow.For_<site>".
#pragma once

#include <mutex>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoAudioSync/Q3XAudioVideoSynchronizer.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/MediaGraph/Q3XVoiceEngine.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XVoiceInputChannel : virtual IInterface {
  Q3X_INTERFACE(IQ3XVoiceInputChannel, IInterface, "{C7E2A594-3B1D-4F68-9E05-B8D14A6C2F37}")
  virtual int32_t Id() = 0;
};

// One receive channel of the engine, opened by the constructor (warning
// "%s failed to add input channel %d" when the engine refuses) and removed on
// the main thread by Finalize.
class TQ3XVoiceInputChannel : public TFinalizableInterfacedObject, public IQ3XVoiceInputChannel {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XVoiceInputChannel)
  // Assertion "voe" without an engine.
  explicit TQ3XVoiceInputChannel(Ptr<IQztVoiceEngine> AVoiceEngine);
  int32_t Id() override;
  void Finalize() override;

 private:
  void Remove();

  std::mutex FIdLock;
  int32_t FId = -1;
  Ptr<IQztVoiceEngine> FInternalVoiceEngine;
};

struct IQ3XVoiceEngineReceiverMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVoiceEngineReceiverMediaFilter, IInterface, "{4E8B1C73-D26A-4A95-8F3E-7B0C5D9A1E24}")
  // Sets or (nil) clears the synchronizer told about played audio.
  virtual void SetVideoAudioSync(const Ptr<IQ3XAudioVideoSynchronizer>& AAudioVideoSynchronizer) = 0;
};

class TQ3XVoiceEngineReceiverMediaFilter : public TQ3XWeakInterfacedObject,
                                           public IQ3XVoiceEngineReceiverMediaFilter,
                                           public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XVoiceEngineReceiverMediaFilter, IQ3XMediaStreamsReceiver)
  // Assertions "namd", "aei", "bus" without properties, engine or bus; the
  // properties hold "SiteID".
  TQ3XVoiceEngineReceiverMediaFilter(const Ptr<IQ3XProperties>& AFilterProperties,
                                     Ptr<IQztVoiceEngine> AAudioInstance, Ptr<IQ3XBus> ABus);
  ~TQ3XVoiceEngineReceiverMediaFilter() override;

  void InitInput(const Ptr<IQ3XStreamClient>& AInput);
  const std::string& BusChannelId() const { return FBusChannelId; }

  void SetVideoAudioSync(const Ptr<IQ3XAudioVideoSynchronizer>& AAudioVideoSynchronizer) override;
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // A sample shorter than 2 bytes (no level byte, or no packet after it)
  // is dropped before anything is read.
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

  // On the main thread: opens a new channel and makes it current.
  void Execute_AsyncAddInputChannel();

 private:
  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XVoiceInputChannel> FInputChannel;
  std::recursive_mutex FLock;
  Ptr<IQ3XAudioVideoSynchronizer> FAudioVideoSync;
  Ptr<IQztVoiceEngine> FInternalVoiceEngine;
  Ptr<IQ3XBus> FBus;
  std::string FBusChannelId;
  bool FLastVoiceActivity = false;
  int32_t FLastAudioLevel = 127;
};

// Takes the bus "InternalAppBus" of the context and the shared engine.
class TQ3XVoiceEngineReceiverMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Assertion "FAppCtx" without a context.
  explicit TQ3XVoiceEngineReceiverMediaFilterFactory(Ptr<IQ3XApplicationContext> AAppCtx);
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
