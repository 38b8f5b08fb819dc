#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceRelay/Q3XVideoConferenceRelayMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// What a sender's description asks for, read before anything changes.
struct TRelayInput {
  bool AudioEnabled = false;
  bool VideoEnabled = false;
  std::string Audio, Video;
  bool HasAudioForSharing = false;
  std::string AudioForSharing;
};

// The description's values as the relay reads them; false when one of
// them is missing or not of its kind.
bool ReadRelayInput(const Ptr<IQ3XProperties>& AMediaDescription, TRelayInput& AInput) {
  try {
    AInput.AudioEnabled =
        AMediaDescription->GetOptionalParam(RawByteString("AudioEnabled"), false).ToBoolean();
    AInput.VideoEnabled =
        AMediaDescription->GetOptionalParam(RawByteString("VideoEnabled"), false).ToBoolean();
    if (AInput.AudioEnabled)
      AInput.Audio = AMediaDescription->GetParam(RawByteString("outputAudio")).ToString();
    if (AInput.VideoEnabled)
      AInput.Video = AMediaDescription->GetParam(RawByteString("outputVideo")).ToString();
    AInput.HasAudioForSharing = AMediaDescription->ContainsParam(RawByteString("audioForSharing"));
    if (AInput.HasAudioForSharing)
      AInput.AudioForSharing = AMediaDescription->GetParam(RawByteString("audioForSharing")).ToString();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

TQ3XVideoConferenceRelayMediaFilter::TQ3XVideoConferenceRelayMediaFilter(
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
    Ptr<IQ3XCPUUsageManager> ACpuUsageManager, int32_t ASiteID)
    : TQ3XStreamFilter<TQ3XWeakInterfacedObject>({"id", "id", "id"}),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FCpuUsageManager(std::move(ACpuUsageManager)),
      FMediaGraphEngine(std::move(AMediaGraphEngine)),
      FSiteID(ASiteID) {
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "msqf");
  Q3X_ASSERT(FMediaGraphEngine != nullptr, "mge");
  Q3X_ASSERT(FCpuUsageManager != nullptr, "acpm");
}

TQ3XVideoConferenceRelayMediaFilter::~TQ3XVideoConferenceRelayMediaFilter() {
  if (const auto limiter = Query<IQ3XCPUUsageLimiter>(FSvcVp8BitrateAdjuster))
    FCpuUsageManager->Remove(limiter);
}

void TQ3XVideoConferenceRelayMediaFilter::VideoRendererSizeChanged(int32_t AWidth, int32_t AHeight) {
  // Not under FLock: the renderer notifier calls from a thread that a
  // receiver's teardown, run under FLock, may wait for. A copy of the
  // adjuster keeps it alive for the call.
  IQ3XMediaFilterPtr adjuster;
  {
    std::lock_guard g(FAdjusterLock);
    adjuster = FSvcVp8BitrateAdjuster;
  }
  if (const auto listener = Query<IQ3XVideoRendererSizeChangeListener>(adjuster))
    listener->VideoRendererSizeChanged(AWidth, AHeight);
}

int32_t TQ3XVideoConferenceRelayMediaFilter::LimitBitrate(int32_t AMaxBitrate) {
  std::lock_guard g(FLock);
  FMaxBitrate = AMaxBitrate;
  return ConferenceBitrate(AMaxBitrate, FAudioEnabled, FVideoEnabled,
                           Query<IQ3XBitrateLimiter>(FSvcVp8BitrateAdjuster));
}

IQ3XMediaFilterPtr TQ3XVideoConferenceRelayMediaFilter::BitrateAdjuster() {
  std::lock_guard g(FLock);
  return FSvcVp8BitrateAdjuster;
}

bool TQ3XVideoConferenceRelayMediaFilter::ChangeMedia(int32_t InputID,
                                                      const Ptr<IQ3XProperties>& AMediaDescription,
                                                      const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(InputID == 0, "id");
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  std::lock_guard g(FLock);
  return ChangeInputMedia(AMediaDescription);
}

bool TQ3XVideoConferenceRelayMediaFilter::SiteOfName(const std::string& APublishedName, int32_t& ASite) {
  std::string base;
  TQ3XCommAddress address;
  try {
    TQ3XPublishedOutputNameManager().Decode(APublishedName, base, address);
  } catch (const std::exception&) {
    LogHook()->LogWarning(this, "%s.ChangeInputMedia() refused %s: no address in the name",
                          {ClassName(), APublishedName});
    return false;
  }
  ASite = address.SiteId();
  return true;
}

bool TQ3XVideoConferenceRelayMediaFilter::ChangeInputMedia(const Ptr<IQ3XProperties>& AMediaDescription) {
  Q3X_ASSERT(AMediaDescription != nullptr, "md");
  if (AMediaDescription->GetOptionalParam(RawByteString("Format"), std::string()).ToString() !=
      "VidConfSVC") {
    LogHook()->LogWarning(this, "%s input must be VidConfSVC", {ClassName()});
    return false;
  }
  TRelayInput in;
  if (!ReadRelayInput(AMediaDescription, in)) {
    LogHook()->LogWarning(this, "%s.ChangeInputMedia() refused a description with a missing or bad value",
                          {ClassName()});
    return false;
  }
  // Every published name must belong to the participant this relay
  // follows; otherwise it would play someone else's camera or voice.
  for (const std::string* name :
       {in.AudioEnabled ? &in.Audio : nullptr, in.VideoEnabled ? &in.Video : nullptr}) {
    if (!name) continue;
    int32_t site = -1;
    if (!SiteOfName(*name, site)) return false;
    if (site != FSiteID) {
      LogHook()->LogWarning(this, "%s.ChangeInputMedia() refused %s: of site %d, not of site %d",
                            {ClassName(), *name, site, FSiteID});
      return false;
    }
  }
  int32_t site = -1;
  FAudioEnabled = in.AudioEnabled;
  if (FAudioEnabled) {
    FPublishedAudioOutput = in.Audio;
    site = FSiteID;
  }
  if (in.HasAudioForSharing) FAudioForSharingRelayed = in.AudioForSharing;
  FVideoEnabled = in.VideoEnabled;
  if (FVideoEnabled) {
    FPublishedSVCVideoOutput = in.Video;
    // The adjuster of the last description goes: left connected, it would
    // go on following a layer of the sender beside the new one.
    if (FSvcVp8BitrateAdjuster) {
      if (const auto limiter = Query<IQ3XCPUUsageLimiter>(FSvcVp8BitrateAdjuster))
        FCpuUsageManager->Remove(limiter);
      FinalizeIntf(FSvcVp8BitrateAdjuster);
    }
    // The adjuster follows only layers of this relay's participant.
    auto properties = MakeAs<IQ3XProperties, TQ3XProperties>();
    properties->SetParam(RawByteString("SiteID"), FSiteID);
    IQ3XMediaFilterPtr adjuster =
        FMediaGraphEngine->CreateRemoteFilter("MfSvcVp8BitrateAdjuster", properties, mpHigh);
    {
      std::lock_guard g(FAdjusterLock);
      FSvcVp8BitrateAdjuster = std::move(adjuster);
    }
    FPublishedVP8VideoOutput =
        FMediaGraphEngine->PublishRemote(FSvcVp8BitrateAdjuster, 0, "SvcVp8BrAdjuster");
    LogHook()->LogInfo(this, "%s.ChangeInputMedia() connect to %s", {ClassName(), FPublishedSVCVideoOutput});
    // Now or once this site has learnt of the name: the description may
    // come before the publication.
    FMediaGraphEngine->ConnectAsync(FPublishedSVCVideoOutput, FSvcVp8BitrateAdjuster, 0);
    if (!FAudioEnabled) site = FSiteID;
    if (const auto limiter = Query<IQ3XCPUUsageLimiter>(FSvcVp8BitrateAdjuster))
      FCpuUsageManager->Add(limiter);
  }
  NotifyOutputMedia(site);
  return true;
}

void TQ3XVideoConferenceRelayMediaFilter::NotifyOutputMedia(int32_t ASiteID) {
  if (!FOutputs[0]) return;
  auto d = MakeAs<IQ3XProperties, TQ3XProperties>();
  d->SetParam(RawByteString("Format"), "VidConfVP8");
  d->SetParam(RawByteString("AudioEnabled"), FAudioEnabled);
  d->SetParam(RawByteString("VideoEnabled"), FVideoEnabled);
  d->SetParam(RawByteString("SiteID"), ASiteID);
  if (FAudioEnabled) d->SetParam(RawByteString("outputAudio"), FPublishedAudioOutput);
  if (FVideoEnabled) d->SetParam(RawByteString("outputVideo"), FPublishedVP8VideoOutput);
  if (!FAudioForSharingRelayed.empty())
    d->SetParam(RawByteString("audioForSharing"), FAudioForSharingRelayed);
  FOutputs[0]->ChangeMedia(d, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

IQ3XMediaFilterPtr TQ3XVideoConferenceRelayMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  const Ptr<IQ3XMediaGraphEngine> engine = Engine();
  if (!engine) return nullptr;
  Q3X_ASSERT(AFilterProperties != nullptr && AFilterProperties->ContainsParam(RawByteString("SiteID")),
             "SiteID");
  const int32_t site = AFilterProperties->GetParam(RawByteString("SiteID")).ToInteger();
  const auto cpu = Query<IQ3XCPUUsageManager>(FAppCtx->GetContextObjectIntf(cCtxCPUUsageManager));
  Q3X_ASSERT(cpu != nullptr, "Relay got CpuUsageManager");
  auto relay = Make<TQ3XVideoConferenceRelayMediaFilter>(
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(), engine, cpu, site);
  BindInput(relay);
  return WithOutput(relay);
}

}  // namespace q3x
