// The conference receiver's contract: plays one remote sender's audio and
// video as its relay describes them.
#pragma once

#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

struct IQ3XVideoConferenceReceiverMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XVideoConferenceReceiverMediaFilter, IInterface, "{A3C95E18-6B2D-4F71-8E04-D19B7C3A5F26}")
  // Only while stopped (assertion "Filter must be stopped to change settings").
  virtual void SelectSettings(bool AIgnoreAudio, bool AIgnoreVideo) = 0;
  virtual bool IsPlayingAudio() = 0;
  virtual bool IsIgnoreAudio() = 0;
  virtual bool IsIgnoreVideo() = 0;
  virtual bool IsPlayingVideo() = 0;
  virtual bool IsPlayingAudioFromSharingDoc() = 0;
  virtual bool IsStarted() = 0;
  // Told, under the receiver's lock, when a description rebuilt the graph
  // while started.
  virtual void SetObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // One renderer for the receiver's whole life.
  virtual IQ3XMediaFilterPtr GetVideoRenderer() = 0;
};

}  // namespace q3x
