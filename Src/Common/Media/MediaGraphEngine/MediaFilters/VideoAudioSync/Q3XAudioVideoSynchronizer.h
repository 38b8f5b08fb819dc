// Holds a remote site's video against its voice: the voice receiver tells
// the synchronizer which media time is being played (HasSentAudio), and the
// site's video path asks whether a video time may be shown (CanPlayVideo).
// Both times are milliseconds of the sender's audio clock.
#pragma once

#include <cstdint>
#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineSender/Q3XVoiceEngineSenderMediaFilter.h"

namespace q3x {

struct IQ3XAudioVideoSynchronizer : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoSynchronizer, IInterface, "{5D2B7E14-9A6C-4F03-8B1E-C47A3D9F2E61}")
  virtual bool CanPlayVideo(int64_t AVideoTimeMs) = 0;
  virtual void HasSentAudio(int64_t AAudioTimeMs) = 0;
};

// Until the first report every video time may play. Afterwards a video time
// plays once the played audio, run on with real time since the last report
// but never more than 80 ms past it, has reached it.
class TQ3XAudioVideoSynchronizer : public TInterfacedObject, public IQ3XAudioVideoSynchronizer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoSynchronizer)
  TQ3XAudioVideoSynchronizer();
  bool CanPlayVideo(int64_t AVideoTimeMs) override;
  void HasSentAudio(int64_t AAudioTimeMs) override;

 private:
  std::mutex FLock;
  int64_t FLastAudioEndTime = -1;
  Ptr<IQ3XVoiceEngineAudioClock> FClock;
};

// How far the played audio may be run on past the last report.
inline constexpr int64_t cAudioVideoMaxExtrapolationMs = 80;

}  // namespace q3x
