// The local audio/video sender as the meeting settings see it: it registers
// itself with the audio/video meeting settings (AddServer) when created and
// leaves (RemoveServer) when finalized; Stop then Start restarts its sending,
// which reads the no-send switches again.
#pragma once

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

struct IQ3XCrossVideoRenderer;
struct IQ3XBitrateLimiter;

struct IQ3XAudioVideoServer : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoServer, IInterface, "{B6F3A0D2-8C47-4E19-9D5B-3E7A1C2F6B84}")
  virtual void Stop(bool AFastRestart) = 0;
  virtual void Start(bool AFastRestart) = 0;
  virtual bool ConferencePlaying() = 0;
  virtual bool PlayingAudio() = 0;
  virtual bool PlayingVideo() = 0;
  virtual bool IsVideoDeviceSelected() = 0;
  virtual bool GetWantToSendVideo() = 0;
  virtual void EnableOrDisableBlurring() = 0;
  virtual bool GetWantToBlurring() = 0;
  virtual void SetWantToSendVideo(bool AValue) = 0;
  virtual bool GetWantToSendAudio() = 0;
  virtual void SetWantToSendAudio(bool AValue) = 0;
  virtual Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() = 0;
  virtual void SetObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual TQ3XCommAddress GetCommAddress() = 0;
  virtual Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() = 0;
};

}  // namespace q3x
