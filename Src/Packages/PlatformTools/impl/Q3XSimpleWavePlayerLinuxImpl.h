// The wave player over the sound server's command-line player paplay: each
// playback is one paplay child supervised by an external application
// controller, on the chosen sink (pactl's index) or the server's default.
//
// When looping, a playback that ends by itself starts again, and one loop
// duration after a start the playback is cut and started again; a paplay
// that ends with a non-zero status (a missing or unreadable file) is not
// started again. The player is a main-thread object: ends reported on
// another thread are handled on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Packages/PlatformTools/Q3XExternalAppController.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"

namespace q3x {

class TQ3XUITimer;
class TQ3XWavePlayerCallback;

class TQ3XSimpleWavePlayer : public TInterfacedObject,
                             public IQ3XSimpleWavePlayerDevice,
                             public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayerDevice, IQ3XSimpleWavePlayer)
  // ANewController makes the controller of each playback.
  explicit TQ3XSimpleWavePlayer(TQ3XNewExternalAppController ANewController);
  ~TQ3XSimpleWavePlayer() override;

  void Play(const std::string& AFileName, bool ALoop, int32_t ALoopDuration) override;
  void Stop() override;
  bool SetOutputDevice(const std::string& AOutputDevice) override;

  // The full path of paplay; empty when it is not installed.
  const std::string& PaplayPath() const { return FPaplayPath; }
  // The chosen sink's index; none for the server's default sink.
  std::optional<int32_t> SelectedDevice() const { return FSelectedDevice; }
  // The argument text of a playback of AFileName on the chosen sink.
  std::string PlaybackParams(const std::string& AFileName) const;

 private:
  friend class TQ3XWavePlayerCallback;
  // What the controller of the current playback reports (main thread).
  void PlaybackEnded(const TQ3XWavePlayerCallback* AFrom, const RawByteString& AMessage);
  void StartPlayback();
  void LoopDurationElapsed();

  TQ3XNewExternalAppController FNewController;
  std::string FPaplayPath;
  std::optional<int32_t> FSelectedDevice;
  bool FLoop = false;
  bool FCuttingLoop = false;  // the loop timer is stopping the playback
  std::string FFileName;
  Ptr<IQ3XExternalAppController> FExternalAppController;
  Ptr<TQ3XWavePlayerCallback> FCallback;  // the current playback's
  std::unique_ptr<TQ3XUITimer> FLoopDurationTimer;
};

}  // namespace q3x
