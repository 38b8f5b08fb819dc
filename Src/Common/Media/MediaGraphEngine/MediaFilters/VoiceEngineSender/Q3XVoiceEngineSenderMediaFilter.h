// The voice sender: the media-graph source of the local user's voice. The
// voice engine hands every encoded packet to it on the engine's thread; it
// wraps each into one audio sample ("Format" 10: byte 0 the engine's level,
// then the packet; time = media milliseconds x 10000, end + 40 ms) for its
// single output, keeps an audio clock that follows the packets' media
// times, and tells the local participant's tile the voice activity and
// level on "VoiceEngineSender.AudioInfoToShow".
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVoiceEngine.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The format code of the voice stream.
inline constexpr int32_t cVoiceEngineAudioFormat = 10;

// A stopwatch that reads the media time of the last packet, run on since:
// it never goes backwards, even when a new anchor is earlier.
struct IQ3XVoiceEngineAudioClock : virtual IQ3XChronometer {
  Q3X_INTERFACE(IQ3XVoiceEngineAudioClock, IQ3XChronometer, "{2E6B9D41-7A3C-4F85-B0D2-5C8E1A4F6B37}")
  virtual void SetAudioTime(int64_t AAudioTime) = 0;
  // The full 64-bit time that GetElapsedTime gives modulo 2^32.
  virtual int64_t GetAudioTime() = 0;
};

class TQ3XVoiceEngineAudioClock : public TInterfacedObject, public IQ3XVoiceEngineAudioClock {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVoiceEngineAudioClock)
  // Assertion "c" without a stopwatch.
  explicit TQ3XVoiceEngineAudioClock(Ptr<IQ3XChronometer> AClock);
  void Start() override;
  uint32_t GetElapsedTime() override { return uint32_t(GetAudioTime()); }
  uint32_t Stop() override;
  bool IsStopped() override;
  void SetAudioTime(int64_t AAudioTime) override;
  int64_t GetAudioTime() override;

 private:
  std::mutex FLock;
  Ptr<IQ3XChronometer> FClock;
  int64_t FClockToAudioDiff = 0;
  int64_t FLastReturnedTime = 0;
};

struct IQ3XVoiceEngineSenderMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVoiceEngineSenderMediaFilter, IInterface, "{8B4F2D63-1E9A-4C70-A5B8-3D6F0C2E9A14}")
  virtual void Configure(const std::string& AAudioCaptureDeviceId) = 0;
  virtual void Start() = 0;
  virtual Ptr<IQ3XChronometer> GetAudioClock() = 0;
};

class TQ3XVoiceEngineSenderMediaFilter : public TQ3XWeakInterfacedObject,
                                         public IQ3XVoiceEngineSenderMediaFilter,
                                         public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XVoiceEngineSenderMediaFilter, IQ3XMediaStreamsSource)
  // Assertions "md", "aei", "namsqf" without properties, engine or queue
  // factory, "f" when "Format" is not 10. ABus may be nil.
  TQ3XVoiceEngineSenderMediaFilter(const Ptr<IQ3XProperties>& AFilterProperties,
                                   Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                   Ptr<IQztVoiceEngine> AAudioInstance, Ptr<IQ3XBus> ABus);
  // Stops the engine's sending first, so that no packet reaches a filter
  // being taken apart.
  ~TQ3XVoiceEngineSenderMediaFilter() override;

  void Configure(const std::string& AAudioCaptureDeviceId) override;
  void Start() override;
  Ptr<IQ3XChronometer> GetAudioClock() override;

  void AskSyncPoint(int32_t AOutputId) override;
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

  // On the main thread: starts the engine's sending.
  void Execute_AsyncAskSyncPoint();
  // One packet of the engine, on its thread.
  void SendData(bool ARtpPacket, const void* ABuffer, int32_t ALength, int64_t ATimestampMs,
                bool AVoiceActivity, uint8_t AAudioLevel);

 private:
  Ptr<IQ3XVoiceEngineAudioClock> FAudioClock;
  std::recursive_mutex FLock;
  Ptr<IQ3XStreamClient> FOutput;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  bool FStarted = false;
  bool FSyncPointAsked = false;
  Ptr<IQztVoiceEngine> FinternalVoiceEngine;
  int64_t FLastRtpTimestamp = 0;
  Ptr<IQ3XBus> FBus;
  bool FLastVoiceActivity = false;
  int32_t FLastAudioLevel = 127;
};

// "MfVoiceEngineSender": with "SharingDoc_AudioNewInstance" not 0 the
// filter gets an engine of its own (all processing off) and no bus;
// otherwise the shared engine and "InternalAppBus". Assertions "nassf" and
// "FAppCtx" without a stream server factory or a context.
class TQ3XVoiceEngineSenderMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  TQ3XVoiceEngineSenderMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                                          Ptr<IQ3XApplicationContext> AAppCtx);
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

// Enters the audio clock's interface in the invoke registry.
void RegisterVoiceEngineSenderInterfaces();

}  // namespace q3x
