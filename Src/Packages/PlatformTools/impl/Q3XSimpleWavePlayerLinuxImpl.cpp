#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerLinuxImpl.h"

#include <charconv>
#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPosixUtils.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

// The callback of one playback's controller. It holds the player only by
// address (the player clears it when it goes), so that a controller and
// its player never keep each other alive, and it hands the end of the
// playback to the main thread.
class TQ3XWavePlayerCallback final : public TInterfacedObject, public IQ3XExternalAppControllerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExternalAppControllerCallback)
  explicit TQ3XWavePlayerCallback(TQ3XSimpleWavePlayer* APlayer) : FPlayer(APlayer) {}

  // Main thread only.
  void Detach() { FPlayer = nullptr; }

  void StateChanged(TQ3XExternalAppControllerState AState, const RawByteString& AMessage) override {
    if (AState != tsTerminated) return;
    if (IsMainThread()) {
      Ended(AMessage);
      return;
    }
    ForceQueue([self = Ptr<TQ3XWavePlayerCallback>(this), AMessage] { self->Ended(AMessage); });
  }
  void OutputLineRead(const RawByteString&) override {}
  void ErrorLineRead(const RawByteString&) override {}

 private:
  void Ended(const RawByteString& AMessage) {
    if (FPlayer) FPlayer->PlaybackEnded(this, AMessage);
  }

  TQ3XSimpleWavePlayer* FPlayer;
};

namespace {

// The exit code in an end report "result of <program>: <code> (...)"; 0
// when the report carries none.
int ExitCodeOfReport(const RawByteString& AMessage, const RawByteString& AProgram) {
  const std::string prefix = "result of " + AProgram.str() + ": ";
  const std::string_view text = AMessage.view();
  if (!text.starts_with(prefix)) return 0;
  int code = 0;
  std::from_chars(text.data() + prefix.size(), text.data() + text.size(), code);
  return code;
}

// AText in single quotes for the controller's command line, each quote
// inside written as '\'' (close, an escaped quote, open again).
std::string SingleQuoted(const std::string& AText) {
  std::string r = "'";
  for (char c : AText) {
    if (c == '\'')
      r += "'\\''";
    else
      r += c;
  }
  return r + "'";
}

int32_t SinkIndexOf(const std::string& AText) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
  if (ec != std::errc() || end != AText.data() + AText.size() || AText.empty())
    throw EConvertError("'" + AText + "' is not a valid integer value");
  return value;
}

}  // namespace

TQ3XSimpleWavePlayer::TQ3XSimpleWavePlayer(TQ3XNewExternalAppController ANewController)
    : FNewController(std::move(ANewController)), FLoopDurationTimer(std::make_unique<TQ3XUITimer>()) {
  FLoopDurationTimer->SetEnabled(false);
  FLoopDurationTimer->SetInterval(0);
  FLoopDurationTimer->SetOnTimer([this](TObject*) { LoopDurationElapsed(); });
  int exitCode = 0;
  std::vector<std::string> lines = TPosixUtils::Run("which", {"paplay"}, exitCode);
  for (size_t i = 0; i < lines.size(); ++i) FPaplayPath += (i ? "\n" : "") + lines[i];
}

TQ3XSimpleWavePlayer::~TQ3XSimpleWavePlayer() {
  FLoopDurationTimer.reset();
  FLoop = false;
  if (FCallback) FCallback->Detach();
  if (FExternalAppController) FExternalAppController->Stop();
}

std::string TQ3XSimpleWavePlayer::PlaybackParams(const std::string& AFileName) const {
  std::string params;
  if (FSelectedDevice) params = "-d " + std::to_string(*FSelectedDevice) + " ";
  return params + SingleQuoted(AFileName);
}

void TQ3XSimpleWavePlayer::StartPlayback() {
  // The previous playback's end is no longer ours to act on.
  if (FCallback) FCallback->Detach();
  FCallback = Make<TQ3XWavePlayerCallback>(this);
  Ptr<IQ3XExternalAppController> previous = std::move(FExternalAppController);
  FExternalAppController = FNewController(RawByteString(), RawByteString(FPaplayPath),
                                          RawByteString(PlaybackParams(FFileName)), false, RawByteString());
  previous = nullptr;
  FExternalAppController->Start(Ptr<IQ3XExternalAppControllerCallback>(FCallback));
}

void TQ3XSimpleWavePlayer::Play(const std::string& AFileName, bool ALoop, int32_t ALoopDuration) {
  FLoopDurationTimer->SetEnabled(false);
  if (FPaplayPath.empty()) return;
  FFileName = AFileName;
  // The end of the playback this one replaces restarts nothing.
  FLoop = false;
  StartPlayback();
  FLoop = ALoop;
  FLoopDurationTimer->SetInterval(ALoopDuration > 0 ? uint32_t(ALoopDuration) : 0);
  FLoopDurationTimer->SetEnabled(FLoop);
}

void TQ3XSimpleWavePlayer::Stop() {
  FLoopDurationTimer->SetEnabled(false);
  FLoop = false;
  if (FExternalAppController) FExternalAppController->Stop();
}

void TQ3XSimpleWavePlayer::PlaybackEnded(const TQ3XWavePlayerCallback* AFrom, const RawByteString& AMessage) {
  if (AFrom != FCallback.get() || !FLoop || !FExternalAppController) return;
  // A playback cut by the loop timer is restarted whatever its status; one
  // that failed by itself would only fail again.
  if (!FCuttingLoop && ExitCodeOfReport(AMessage, FExternalAppController->ApplicationName()) != 0) {
    LogHook()->LogWarning(this, "Looping playback not restarted: " + AMessage.str());
    FLoop = false;
    FLoopDurationTimer->SetEnabled(false);
    return;
  }
  StartPlayback();
  FLoopDurationTimer->SetEnabled(true);
}

void TQ3XSimpleWavePlayer::LoopDurationElapsed() {
  FLoopDurationTimer->SetEnabled(false);
  Ptr<IQ3XExternalAppController> current = FExternalAppController;
  if (!current) return;
  FCuttingLoop = true;
  try {
    current->Stop();
  } catch (...) {
    FCuttingLoop = false;
    throw;
  }
  FCuttingLoop = false;
}

bool TQ3XSimpleWavePlayer::SetOutputDevice(const std::string& AOutputDevice) {
  int exitCode = 0;
  const std::vector<std::string> lines =
      TPosixUtils::Run("bash", {"-c", "LC_ALL=C pactl list sinks"}, exitCode);
  static constexpr std::string_view kDescription = "\tDescription: ";
  static constexpr std::string_view kSink = "Sink #";
  std::vector<std::string> descriptions, sinks;
  for (const std::string& line : lines) {
    if (line.starts_with(kDescription))
      descriptions.push_back(line.substr(kDescription.size()));
    else if (line.starts_with(kSink))
      sinks.push_back(line.substr(kSink.size()));
  }
  if (descriptions.size() != sinks.size()) {
    LogHook()->LogError(this, "Devices count and sinks count is not equal");
    return false;
  }
  for (size_t i = 0; i < descriptions.size(); ++i) {
    if (!SameTextAscii(descriptions[i], AOutputDevice)) continue;
    FSelectedDevice = SinkIndexOf(sinks[i]);
    return true;
  }
  return false;
}

}  // namespace q3x
