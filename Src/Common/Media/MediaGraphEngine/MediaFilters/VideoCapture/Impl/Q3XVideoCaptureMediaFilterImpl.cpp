#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Impl/Q3XVideoCaptureMediaFilterImpl.h"

#include <cstdlib>
#include <cstring>

#include "Common/Media/Q3XConferenceException.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

constexpr const char* cCameraUnavailable =
    "Please make sure the camera is plugged in and not already in use by another software.";

// One picture of the camera library, on its thread: nothing thrown here
// may reach the library.
void VideoCaptureFrameCallback(int32_t width, int32_t height, const uint8_t* YBuffer, const uint8_t* UBuffer,
                               const uint8_t* VBuffer, int32_t YLen, int32_t ULen, int32_t VLen,
                               int64_t timeStamp, void* data) {
  if (!data) return;
  try {
    static_cast<TQ3XVideoCaptureMediaFilter*>(data)->OnFrame(width, height, YBuffer, UBuffer, VBuffer, YLen,
                                                             ULen, VLen, timeStamp);
  } catch (const EAbort&) {
    // Logged where the check failed; the picture is dropped.
  } catch (const std::exception& e) {
    LogHook()->LogError(nullptr, &e, "VideoCaptureFrameCallback");
  } catch (...) {
  }
}

// Cameras that start only in the format they choose themselves.
bool IsDefaultFormatCamera(const std::string& AName) {
  return AName == "Cyt-FX3" || AName == "Unite 100" || SameTextAscii(AName, "Minrray");
}

// Cameras that deliver their wide picture only at 960 x 540.
bool IsPanaCastCamera(const std::string& AName) {
  return AsciiLowerCopy(AName).find("panacast") != std::string::npos;
}

}  // namespace

TQ3XVideoCaptureMediaFilter::TQ3XVideoCaptureMediaFilter(
    int32_t AOutputWidth, int32_t AOutputHeight, Ptr<IQztVideoCapture> AQztVideoCapture,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
    Ptr<IQ3XVideoDeviceEnumerator> ADeviceEnumerator)
    : FQztVideoCapture(std::move(AQztVideoCapture)),
      FOutputWidth(AOutputWidth),
      FOutputHeight(AOutputHeight),
      FVideoDeviceEnumerator(std::move(ADeviceEnumerator)),
      FLock(Make<TQ3XLockable>()),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)) {
  Q3X_ASSERT(FQztVideoCapture != nullptr, "ts");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "namsqf");
  const char* debug = std::getenv("VEXLO_VIDEO_CAPTURE_DEBUG");
  if (debug && SameTextAscii(debug, "on")) FQztVideoCapture->SetLogLevel(0);
}

TQ3XVideoCaptureMediaFilter::~TQ3XVideoCaptureMediaFilter() {
  try {
    Stop();
  } catch (...) {
  }
  FQztVideoCapture = nullptr;
  FMediaSampleQueueFactory = nullptr;
  FOutput = nullptr;
  FVideoDeviceEnumerator = nullptr;
}

void TQ3XVideoCaptureMediaFilter::AnnounceLocked() {
  if (!FOutput) return;
  Ptr<IQ3XProperties> description(Make<TQ3XProperties>());
  description->SetParam(RawByteString("Format"), int8_t(TQ3XColorFormat::I420));
  description->SetParam(RawByteString("Width"), FOutputWidth);
  description->SetParam(RawByteString("Height"), FOutputHeight);
  FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

void TQ3XVideoCaptureMediaFilter::SelectSettings(const std::string& AVideoDeviceUniqueId,
                                                 int32_t ADesiredWidth, int32_t ADesiredHeight,
                                                 int32_t ADesiredFrameRate, int32_t& AWidth, int32_t& AHeight,
                                                 int32_t& AFrameRate, bool& AIsInterlaced) {
  TQ3XLockGuard g(FLock.get());
  FDesiredWidth = ADesiredWidth;
  FDesiredHeight = ADesiredHeight;
  FDesiredFrameRate = ADesiredFrameRate;
  int32_t width = 0, height = 0, rate = 0;
  uint8_t interlaced = 0;
  const int32_t r =
      FQztVideoCapture->GetBestMatchedCapability(AVideoDeviceUniqueId.c_str(), ADesiredWidth, ADesiredHeight,
                                                 ADesiredFrameRate, width, height, rate, interlaced);
  if (r < 0) {
    LogHook()->LogWarning(this, "GetBestCap failed result=%d", {r});
    throw EQ3XConferenceException(cCameraUnavailable);
  }
  FVideoDeviceUniqueId = AVideoDeviceUniqueId;
  FOutputWidth = width;
  FOutputHeight = height;
  if (rate < 1) {
    LogHook()->LogWarning(this, "%s Frame rate %d <= 0 deviceId=%s",
                          {ClassName(), rate, AVideoDeviceUniqueId});
    rate = 30;
  }
  FFrameRate = rate;
  AWidth = FOutputWidth;
  AHeight = FOutputHeight;
  AFrameRate = FFrameRate;
  AIsInterlaced = interlaced != 0;
  AnnounceLocked();
}

void TQ3XVideoCaptureMediaFilter::Start() {
  TQ3XLockGuard g(FLock.get());
  if (FStarted) return;
  if (FVideoDeviceUniqueId.empty()) throw EQ3XConferenceException("There is no selected camera");
  LogHook()->LogDebug(this, "%s StartCapture requested=%dx%d @ %dfps device=%s",
                      {ClassName(), FOutputWidth, FOutputHeight, FFrameRate, FVideoDeviceUniqueId});
  FStarted = true;
  FLastSampleTime = 0;
  const int32_t r = StartCaptureWithFallback();
  if (r != 0) {
    LogHook()->LogWarning(this, "StartCapture failed result=%d", {r});
    FStarted = false;
    throw EQ3XConferenceException(cCameraUnavailable);
  }
}

std::string TQ3XVideoCaptureMediaFilter::CameraName() {
  Q3X_ASSERT(FVideoDeviceEnumerator != nullptr, "vdl");
  const IQ3XDictionaryPtr<std::string, std::string> list = FVideoDeviceEnumerator->GetVideoInputDeviceNames();
  Q3X_ASSERT(list != nullptr, "vdl");
  std::string name;
  list->TryGetValue(FVideoDeviceUniqueId, name);
  return name;
}

int32_t TQ3XVideoCaptureMediaFilter::StartCaptureWithFallback() {
  int32_t width = FOutputWidth, height = FOutputHeight, rate = FFrameRate;
  const std::string name = CameraName();
  const bool defaultFormat = !(FOutputWidth == 1920 && FOutputHeight == 1080) && IsDefaultFormatCamera(name);
  if (defaultFormat) width = height = rate = 0;
  if (IsPanaCastCamera(name)) {
    LogHook()->LogWarning(this, "Detected Jabra Panacast webcam, forcing 960x540");
    width = 960;
    height = 540;
  }
  int32_t r = FQztVideoCapture->StartCapture(FVideoDeviceUniqueId.c_str(), width, height, rate,
                                             &VideoCaptureFrameCallback, this);
  if (r == 0 || defaultFormat) return r;
  int32_t desired = -1;
  for (size_t i = 0; i < CaptureResolutions.size(); ++i)
    if (CaptureResolutions[i] == std::pair{FDesiredWidth, FDesiredHeight}) desired = int32_t(i);
  std::vector<int32_t> ladder = {desired - 1, desired + 1};
  for (int32_t i = 0; i < int32_t(CaptureResolutions.size()); ++i)
    if (i < desired - 1 || i > desired + 1) ladder.push_back(i);
  for (const int32_t index : ladder) {
    r = TryResolution(index);
    if (r == 0) break;
  }
  return r;
}

int32_t TQ3XVideoCaptureMediaFilter::TryResolution(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= int32_t(CaptureResolutions.size())) return -1;
  int32_t width = 0, height = 0, rate = 0;
  uint8_t interlaced = 0;
  const auto [w, h] = CaptureResolutions[size_t(AIndex)];
  if (FQztVideoCapture->GetBestMatchedCapability(FVideoDeviceUniqueId.c_str(), w, h, FDesiredFrameRate, width,
                                                 height, rate, interlaced) < 0)
    return -1;
  FFrameRate = rate < 1 ? 30 : rate;
  const bool changed = width != FOutputWidth || height != FOutputHeight;
  FOutputWidth = width;
  FOutputHeight = height;
  if (changed) AnnounceLocked();
  return FQztVideoCapture->StartCapture(FVideoDeviceUniqueId.c_str(), FOutputWidth, FOutputHeight, FFrameRate,
                                        &VideoCaptureFrameCallback, this);
}

void TQ3XVideoCaptureMediaFilter::Stop() {
  {
    TQ3XLockGuard g(FLock.get());
    FStarted = false;
  }
  // Outside the lock: a picture waiting for it can end while the camera
  // stops; once StopCapture returns none comes any more.
  if (FQztVideoCapture) FQztVideoCapture->StopCapture();
}

std::string TQ3XVideoCaptureMediaFilter::GetVideoDeviceUniqueIdFromFriendlyName(
    const std::string& AVideoDeviceFriendlyName) {
  if (!FVideoDeviceEnumerator) return "";
  for (const auto& [id, name] : FVideoDeviceEnumerator->GetVideoInputDeviceNames()->ToArray())
    if (name == AVideoDeviceFriendlyName) return id;
  return "";
}

void TQ3XVideoCaptureMediaFilter::SetAudioClock(const Ptr<IQ3XChronometer>& AAudioClock) {
  TQ3XLockGuard g(FLock.get());
  if (AAudioClock) FLastSampleTime = 0;
  FAudioClock = AAudioClock;
}

Ptr<IQ3XStreamClient> TQ3XVideoCaptureMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "0");
  TQ3XLockGuard g(FLock.get());
  return FOutput;
}

void TQ3XVideoCaptureMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "id");
  TQ3XLockGuard g(FLock.get());
  FOutput = AOutput;
  AnnounceLocked();
}

void TQ3XVideoCaptureMediaFilter::OnFrame(int32_t AWidth, int32_t AHeight, const uint8_t* AY,
                                          const uint8_t* AU, const uint8_t* AV, int32_t AYLen, int32_t AULen,
                                          int32_t AVLen, int64_t ATimeStamp) {
  Q3X_ASSERT(AWidth >= 1 && AHeight >= 1 && AY && AU && AV && AYLen >= 1 && AULen >= 1 && AVLen >= 1);
  TQ3XLockGuard g(FLock.get());
  if (!FStarted) return;
  if (AWidth != FOutputWidth || AHeight != FOutputHeight) {
    LogHook()->LogWarning(nullptr, "%s Camera selected a different resolution: requested=%dx%d actual=%dx%d",
                          {ClassName(), FOutputWidth, FOutputHeight, AWidth, AHeight});
    FOutputWidth = AWidth;
    FOutputHeight = AHeight;
    AnnounceLocked();
  }
  int64_t time;
  if (FAudioClock)
    time = FAudioClock->IsStopped() ? 0 : int64_t(FAudioClock->GetElapsedTime()) * 10000;
  else
    time = ATimeStamp * 10000;
  const int64_t duration = int64_t(1000 / FFrameRate) * 10000;
  if (time <= FLastSampleTime) time = FLastSampleTime + duration / 4;
  FLastSampleTime = time;
  const int64_t length = int64_t(AYLen) + AULen + AVLen;
  if (length > INT32_MAX) return;
  auto sample = Make<TQ3XMediaSampleObj>(int32_t(length), time, time + duration, uint8_t(msfSyncPoint));
  uint8_t* out = sample->Buffer();
  std::memcpy(out, AY, size_t(AYLen));
  std::memcpy(out + AYLen, AU, size_t(AULen));
  std::memcpy(out + AYLen + AULen, AV, size_t(AVLen));
  if (FOutput) FOutput->Receive(Ptr<IQ3XMediaSample>(sample));
}

}  // namespace q3x
