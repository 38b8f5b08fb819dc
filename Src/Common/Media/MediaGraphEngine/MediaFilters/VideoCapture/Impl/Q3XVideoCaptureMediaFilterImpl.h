// The camera source filter over one camera object of the camera library:
// capability choice, start with a ladder of fall-back sizes and the camera
// quirks, picture times from an audio clock or the camera, and the output's
// description announced whenever the picture size changes. One re-entrant
// lock serialises the calls and each picture's delivery; Stop stops the
// camera outside it, so a picture waiting on the lock can finish.
#pragma once

#include <array>
#include <utility>

#include "Common/Media/Device/Q3XDeviceEnumerator.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoCapture/Q3XVideoCaptureMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVideoCapture.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The fall-back sizes, tried around the desired one.
inline constexpr std::array<std::pair<int32_t, int32_t>, 6> CaptureResolutions = {
    {{160, 120}, {320, 180}, {640, 360}, {1280, 720}, {1920, 1080}, {4096, 2160}}};

class TQ3XVideoCaptureMediaFilter : public TQ3XWeakInterfacedObject,
                                    public IQ3XVideoCaptureMediaFilter,
                                    public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XVideoCaptureMediaFilter, IQ3XMediaStreamsSource)
  // Assertions "ts" and "namsqf" without a camera object or a queue
  // factory. VEXLO_VIDEO_CAPTURE_DEBUG equal to "on" (any case) sets the
  // camera's log level to 0.
  TQ3XVideoCaptureMediaFilter(int32_t AOutputWidth, int32_t AOutputHeight,
                              Ptr<IQztVideoCapture> AQztVideoCapture,
                              Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                              Ptr<IQ3XVideoDeviceEnumerator> ADeviceEnumerator);
  ~TQ3XVideoCaptureMediaFilter() override;

  void SelectSettings(const std::string& AVideoDeviceUniqueId, int32_t ADesiredWidth, int32_t ADesiredHeight,
                      int32_t ADesiredFrameRate, int32_t& AWidth, int32_t& AHeight, int32_t& AFrameRate,
                      bool& AIsInterlaced) override;
  void Start() override;
  void Stop() override;
  std::string GetVideoDeviceUniqueIdFromFriendlyName(const std::string& AVideoDeviceFriendlyName) override;
  void SetAudioClock(const Ptr<IQ3XChronometer>& AAudioClock) override;

  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

  // One picture of the camera, on its thread.
  void OnFrame(int32_t AWidth, int32_t AHeight, const uint8_t* AY, const uint8_t* AU, const uint8_t* AV,
               int32_t AYLen, int32_t AULen, int32_t AVLen, int64_t ATimeStamp);

 private:
  int32_t StartCaptureWithFallback();
  int32_t TryResolution(int32_t AIndex);
  std::string CameraName();
  void AnnounceLocked();

  Ptr<IQztVideoCapture> FQztVideoCapture;
  Ptr<IQ3XStreamClient> FOutput;
  int32_t FDesiredWidth = 0;
  int32_t FDesiredHeight = 0;
  int32_t FDesiredFrameRate = 0;
  int32_t FOutputWidth;
  int32_t FOutputHeight;
  int32_t FFrameRate = 30;
  std::string FVideoDeviceUniqueId;
  Ptr<IQ3XChronometer> FAudioClock;
  int64_t FLastSampleTime = 0;
  bool FStarted = false;
  Ptr<IQ3XVideoDeviceEnumerator> FVideoDeviceEnumerator;
  Ptr<TQ3XLockable> FLock;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
};

// "MfVideoCapture": the required "Width" and "Height" give the first output
// size; the filter gets a camera object and a camera list of its own and
// its output from the stream server factory. Assertion "nassf" without one.
class TQ3XVideoCaptureMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  explicit TQ3XVideoCaptureMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

}  // namespace q3x
