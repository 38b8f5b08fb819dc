// "MfVideoConfSender": a composite that, while started, owns the sub-graph
// of a participant's audio (voice engine sender → encryption, published as
// "voiceEngineSender") and video (source → blur and crop → scalable VP8
// encoder published as "SvcVp8Coder", beside a local preview), and
// describes the published names on its one output ("VidConfSVC"). It
// passes no samples itself.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XEngineFilterFactory.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineSender/Q3XVoiceEngineSenderMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XVideoConferenceSenderMediaFilter : public TQ3XStreamSource<TQ3XWeakInterfacedObject>,
                                             public IQ3XBitrateLimiter,
                                             public IQ3XVideoConferenceSenderMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamSource<TQ3XWeakInterfacedObject>, IQ3XBitrateLimiter,
                 IQ3XVideoConferenceSenderMediaFilter)
  // Assertions "msqf", "mgena", "acpm"; makes the preview renderer.
  TQ3XVideoConferenceSenderMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                       Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                       Ptr<IQ3XCPUUsageManager> ACpuUsageManager,
                                       Ptr<IQ3XApplicationContext> AAppCtx);
  // Stops (freeing the video source) and drops everything.
  ~TQ3XVideoConferenceSenderMediaFilter() override;

  void SelectSettings(bool AAudioEnabled, bool AVideoEnabled, const std::string& AVideoDeviceUniqueId,
                      int32_t AMaxWidth, int32_t AMaxHeight, int32_t AMaxFrameRate,
                      const std::string& AAudioCaptureDeviceUniqueId, int32_t AMaxBitrate,
                      TQ3XVideoConferenceUsage AUsage, const IQ3XMediaFilterPtr& AScreenCapture) override;
  void Start() override;
  void Stop(bool AFreeVideoCapturesFilters) override;
  IQ3XMediaFilterPtr GetLocalPreviewRenderer() override;
  IQ3XMediaFilterPtr GetVideoCapture() override { return FVideoCapture; }
  IQ3XMediaFilterPtr ExtractVideoCapture() override;
  IQ3XMediaFilterPtr GetBlurringFilter() override { return FImageBlurring; }
  bool GetWanttoBlurring() override { return true; }

  int32_t LimitBitrate(int32_t AMaxBitrate) override;

  // For tests: the inner filters while started.
  IQ3XMediaFilterPtr ImageCropper() const { return FImageCropper; }
  IQ3XMediaFilterPtr SvcVp8Coder() const { return FSvcVp8Coder; }
  IQ3XMediaFilterPtr PreviewAsyncFilter() const { return FPreviewAsyncFilter; }
  IQ3XMediaFilterPtr AudioEncryptionFilter() const { return FAudioEncryptionFilter; }

 private:
  // Under FLock.
  void setUpGraph();
  void SetUpAudio();
  void SetUpVideo();
  void CreateVideoSource();
  void LinkVideo();
  void TearDownGraph(bool AFree);
  // The published names of the current state ("VidConfSVC").
  void Announce() override;
  // The pairs of the video links of the current usage, in chain order.
  std::vector<std::pair<IQ3XMediaFilterPtr, IQ3XMediaFilterPtr>> VideoLinks() const;

  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IQ3XMediaFilterPtr FVideoCapture;
  IQ3XMediaFilterPtr FImageCropper;
  IQ3XMediaFilterPtr FImageBlurring;
  bool FBlurBeforeCrop = false;
  IQ3XMediaFilterPtr FSvcVp8Coder;
  std::string FPublishedOutputNameSvcVp8Coder;
  Ptr<IQ3XVoiceEngineSenderMediaFilter> FVoiceEngineSender;
  IQ3XMediaFilterPtr FAudioEncryptionFilter;
  std::string FPublishedOutputNameVoiceEngine;
  IQ3XMediaFilterPtr FPreviewAsyncFilter;
  IQ3XMediaFilterPtr FPreviewColorConverter;
  IQ3XMediaFilterPtr FPreviewVideoRenderer;
  IQ3XMediaFilterPtr FI420ColorConverter;
  int32_t FMaxBitrate = INT32_MAX;
  Ptr<IQ3XCPUUsageManager> FCpuUsageManager;
  bool FVideoEnabled = false;
  bool FAudioEnabled = false;
  bool FStarted = false;
  bool FReusingScreenCapture = false;
  std::string FVideoDeviceUniqueId;
  int32_t FMaxWidth = 0, FMaxHeight = 0;
  int32_t FMaxFrameRate = 0;
  std::string FAudioCaptureDeviceUniqueId;
  std::string FAudioForSharing;
  TQ3XVideoConferenceUsage FUsage = vcuWebConf;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

class TQ3XVideoConferenceSenderMediaFilterFactory : public TQ3XEngineFilterFactory {
 public:
  using TQ3XEngineFilterFactory::TQ3XEngineFilterFactory;
  // Nil once the engine is gone; the properties are not read. Takes the
  // context's "CPUUsageManager" (assertion "got CpuUsageManager").
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
