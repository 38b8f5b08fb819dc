// The local participant's audio/video sender for one meeting: one
// conference sender filter ("MfVideoConfSender") made in the meeting's
// media graph engine and published as "VidConfSend"; it decides from the
// user's wishes, the meeting-wide no-send switches and the capture devices
// found whether audio, video or both go, and starts and stops the filter.
// Every state change is told to its one observer (the tile's main-thread
// adapter), always outside the sender's lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XAudioVideoServerIntf.h"
#include "Common/Media/Device/Q3XDeviceChooser.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLockable.h"

namespace q3x {

// The largest picture sent for a video quality index of the settings:
// 0 160 x 120, 1 320 x 180, 2 640 x 360, 3 1280 x 720, 4 1920 x 1080,
// 5 4096 x 2160, any other 320 x 180.
void ConferenceVideoSizeOfQuality(int32_t AQuality, int32_t& AWidth, int32_t& AHeight);

class TQ3XAudioVideoServerNextGen : public TQ3XFinalizableWeakInterfacedObject, public IQ3XAudioVideoServer {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XAudioVideoServer)
  // Assertions "st", "aic", "vic", "ponm", "mge"; makes and publishes the
  // filter and registers with the meeting-wide switches.
  TQ3XAudioVideoServerNextGen(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                              Ptr<IQ3XPublishedOutPutNameManager> APublishedOutPutNameManager,
                              Ptr<IQ3XDeviceChooser> AAudioInputDeviceChooser,
                              Ptr<IQ3XDeviceChooser> AVideoInputDeviceChooser,
                              Ptr<IQ3XAudioVideoSettings> ASettings);
  ~TQ3XAudioVideoServerNextGen() override;

  void Stop(bool AFastRestart) override;
  // Never raises: a failed start is shown to the user ("RSCantStartConference").
  // Start and Stop come from one thread (the tile's).
  void Start(bool AFastRestart) override;
  bool ConferencePlaying() override;
  bool PlayingAudio() override;
  bool PlayingVideo() override;
  bool IsVideoDeviceSelected() override;
  bool GetWantToSendVideo() override;
  void EnableOrDisableBlurring() override;
  bool GetWantToBlurring() override;
  void SetWantToSendVideo(bool AValue) override;
  bool GetWantToSendAudio() override;
  void SetWantToSendAudio(bool AValue) override;
  Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() override;
  void SetObserver(const Ptr<IQ3XObserver>& AObserver) override;
  TQ3XCommAddress GetCommAddress() override;
  Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() override;

  // Leaves the switches, stops (freeing the capture) and drops the filter.
  void Finalize() override;

  // The published output name ("VidConfSend_" + address).
  std::string PublishedName() const { return FPublishedVideoConferenceSenderName; }
  // For tests: the filter.
  Ptr<IQ3XVideoConferenceSenderMediaFilter> SenderFilter();

 protected:
  void AfterConstruction() override;

 private:
  // What to send and with which devices; neither medium when none can go
  // (the filter is then left as it is). The keys of the missing devices'
  // texts go to AToasts. Outside FLock.
  struct TSendPlan {
    bool Audio = false, Video = false;
    std::string Microphone, Camera;
    int32_t Width = 0, Height = 0;
  };
  TSendPlan PlanSending(bool AWantAudio, bool AWantVideo, std::vector<std::string>& AToasts);
  void ReportStartError(const std::exception& AError);
  void NotifyObserver();
  void OnInputFrameSize();

  Ptr<IQ3XLockable> FLock;
  // The observer has a lock of its own, never held while calling out: the
  // renderer's frame-size report (on a streaming thread) must not wait for
  // FLock, which a start holds while it stops and rebuilds the filter's
  // graph.
  std::mutex FObserverLock;
  Ptr<IQ3XObserver> FObserver;
  Ptr<IQ3XVideoConferenceSenderMediaFilter> FVideoConferenceSender;
  std::string FPublishedVideoConferenceSenderName;
  Ptr<IQ3XPublishedOutPutNameManager> FPublishedOutPutNameManager;
  bool FStarted = false;
  // How the filter was stopped since it last ran (a start after a stop of
  // that kind does not stop it again); running until the first stop, as
  // nothing says what the filter holds before.
  enum TFilterStop { fsRunning, fsKeptCapture, fsFreed };
  TFilterStop FFilterStop = fsRunning;
  bool FSendingVideo = false;
  bool FSendingAudio = false;
  bool FWantToSendAudio = false;
  bool FWantToSendVideo = false;
  Ptr<IQ3XDeviceChooser> FAudioInputDeviceChooser;
  Ptr<IQ3XDeviceChooser> FVideoInputDeviceChooser;
  Ptr<IQ3XAudioVideoSettings> FSettings;
};

}  // namespace q3x
