// The wave player of the toasts and call scenes: one media player (the
// sound server's player, each playback played once) and one timer that
// plays the same file again a fixed number of times. Play with ALoop and
// ALoopDuration above 0 plays the file three times, ALoopDuration ms apart;
// every other Play plays it once. A file that does not exist is not played.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"

namespace q3x {

class TQ3XUITimer;

namespace media_player {

class TQ3XSimpleWavePlayer : public TInterfacedObject, public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayer)
  // AMediaPlayer plays one file once per Play (required, assertion "mp").
  explicit TQ3XSimpleWavePlayer(Ptr<IQ3XSimpleWavePlayer> AMediaPlayer);
  ~TQ3XSimpleWavePlayer() override;
  void Play(const std::string& AFileName, bool ALoop, int32_t ALoopDuration) override;
  // Stops the sound and cancels the replays still to come.
  void Stop() override;

  int32_t ReplayTodo() const { return FReplayTodo; }

 private:
  void ReplayTimer();
  void StartMediaPlayer();

  Ptr<IQ3XSimpleWavePlayer> FWavePlayer;
  std::unique_ptr<TQ3XUITimer> FTimer;
  int32_t FReplayTodo = 0;
  std::string FFileName;
};

}  // namespace media_player

// The toasts' player over a new sound-server player.
Ptr<IQ3XSimpleWavePlayer> CreateMediaWavePlayer();

}  // namespace q3x
