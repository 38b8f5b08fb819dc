// "MfVideoConfRelay": on a receiving site, stands between one remote
// conference sender and the local conference receiver. For the sender's
// scalable video it makes a bitrate adjuster, connects it to the sender's
// output by name and publishes it; it describes the adjuster's output,
// the sender's encrypted audio and the sender's site to its own output
// ("VidConfVP8"). The site is the one the owner names in the filter
// properties ("SiteID"): a description whose published names belong to
// another site is refused, so a participant cannot make its tile play
// someone else's media. It never touches samples.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XEngineFilterFactory.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XStreamFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/MediaGraph/Q3XVideoRendererSizeChangeListener.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XVideoConferenceRelayMediaFilter : public TQ3XStreamFilter<TQ3XWeakInterfacedObject>,
                                            public IQ3XVideoRendererSizeChangeListener,
                                            public IQ3XBitrateLimiter {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamFilter<TQ3XWeakInterfacedObject>, IQ3XVideoRendererSizeChangeListener,
                 IQ3XBitrateLimiter)
  // Assertions "msqf", "mge", "acpm"; ASiteID is the sender's site.
  TQ3XVideoConferenceRelayMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                                      Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                      Ptr<IQ3XCPUUsageManager> ACpuUsageManager, int32_t ASiteID);
  // Takes the adjuster out of the CPU-usage manager.
  ~TQ3XVideoConferenceRelayMediaFilter() override;

  void VideoRendererSizeChanged(int32_t AWidth, int32_t AHeight) override;
  int32_t LimitBitrate(int32_t AMaxBitrate) override;

  // A "VidConfSVC" description of the sender; false (with a warning) for
  // another format or names of another site.
  bool ChangeMedia(int32_t InputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t, const Ptr<IQ3XMediaSample>&) override {}

  // For tests.
  IQ3XMediaFilterPtr BitrateAdjuster();

 private:
  // Under FLock. A new output learns no site yet.
  void Announce() override { NotifyOutputMedia(-1); }
  bool ChangeInputMedia(const Ptr<IQ3XProperties>& AMediaDescription);
  void NotifyOutputMedia(int32_t ASiteID);
  // The site of a published name (its address's high half); false, with
  // a warning, when the name has no valid address.
  bool SiteOfName(const std::string& APublishedName, int32_t& ASite);

  std::string FPublishedSVCVideoOutput;
  std::string FPublishedVP8VideoOutput;
  std::string FPublishedAudioOutput;
  bool FAudioEnabled = false;
  bool FVideoEnabled = false;
  IQ3XMediaFilterPtr FSvcVp8BitrateAdjuster;
  std::string FAudioForSharingRelayed;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XCPUUsageManager> FCpuUsageManager;
  int32_t FMaxBitrate = INT32_MAX;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  int32_t FSiteID;
  // Guards only the adjuster field against the size listener's reads.
  std::mutex FAdjusterLock;
};

class TQ3XVideoConferenceRelayMediaFilterFactory : public TQ3XEngineFilterFactory {
 public:
  using TQ3XEngineFilterFactory::TQ3XEngineFilterFactory;
  // Requires "SiteID" (the participant whose sender the relay follows;
  // assertion "SiteID"); takes the context's "CPUUsageManager" (assertion
  // "Relay got CpuUsageManager"). Nil once the engine is gone.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
