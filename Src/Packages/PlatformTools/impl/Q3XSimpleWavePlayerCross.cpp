/*
 * Repeats a sound a fixed number of times by restarting a play-once player from a timer. Play
 * starts the first playback and arms the timer; each tick uses up one replay, and the last one
 * switches the timer off.
 */
#include <filesystem>
#include <system_error>

#include "Packages/PlatformTools/impl/Q3XExternalAppControllerFactoryImpl.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerCrossImpl.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerLinuxImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUITimer.h"

namespace q3x::media_player {

TQ3XSimpleWavePlayer::TQ3XSimpleWavePlayer(Ptr<IQ3XSimpleWavePlayer> AMediaPlayer)
    : FWavePlayer(std::move(AMediaPlayer)), FTimer(std::make_unique<TQ3XUITimer>()) {
  Q3X_ASSERT(FWavePlayer != nullptr, "mp");
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject*) { ReplayTimer(); });
}

// The timer goes first because its handler uses this object.
TQ3XSimpleWavePlayer::~TQ3XSimpleWavePlayer() { FTimer.reset(); }

void TQ3XSimpleWavePlayer::StartMediaPlayer() {
  std::error_code ec;
  // With the error code, a failed lookup counts as a missing file instead of throwing.
  if (std::filesystem::exists(FFileName, ec)) FWavePlayer->Play(FFileName, false, 0);
}

void TQ3XSimpleWavePlayer::Play(const std::string& AFileName, bool ALoop, int32_t ALoopDuration) {
  FReplayTodo = 0;
  FTimer->SetEnabled(false);
  FWavePlayer->Stop();
  FFileName = AFileName;
  StartMediaPlayer();
  if (ALoop && ALoopDuration > 0) {
    FTimer->SetInterval(static_cast<uint32_t>(ALoopDuration));
    // Two replays follow the first playback: ticks take the count 2, 1, 0, giving three in all.
    FReplayTodo = 2;
    FTimer->SetEnabled(true);
  }
}

void TQ3XSimpleWavePlayer::ReplayTimer() {
  if (FReplayTodo > 0) {
    --FReplayTodo;
    FWavePlayer->Stop();
    StartMediaPlayer();
  }
  if (FReplayTodo <= 0) FTimer->SetEnabled(false);
}

void TQ3XSimpleWavePlayer::Stop() {
  // The replays still to come are cancelled also when the last playback has
  // already ended by itself.
  FReplayTodo = 0;
  FTimer->SetEnabled(false);
  FWavePlayer->Stop();
}

}  // namespace q3x::media_player

namespace q3x {

Ptr<IQ3XSimpleWavePlayer> CreateMediaWavePlayer() {
  // Two classes share this name: the outer counts replays, the inner, from q3x, runs paplay.
  return MakeAs<IQ3XSimpleWavePlayer, media_player::TQ3XSimpleWavePlayer>(
      MakeAs<IQ3XSimpleWavePlayer, TQ3XSimpleWavePlayer>(&NewExternalAppController));
}

}  // namespace q3x
