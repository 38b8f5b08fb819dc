// The local user's audio/video server controller during a meeting, as the
// device cadencer and the meeting's scenes see it: the user's wish to send
// audio and video (setting a different value applies it at once), the
// sending switches, the podium and the meeting kind. Implemented by the
// meeting scene's controller of the local user.
#pragma once

#include <string>

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

struct IQ3XAudioVideoServerController : virtual IQ3XObserversNotifier {
  Q3X_INTERFACE(IQ3XAudioVideoServerController, IQ3XObserversNotifier,
                "{7CDF0AC1-8D82-431B-ACCB-2A546FC2E189}")
  virtual bool WaitingCanTalk() = 0;
  virtual bool IsVideoDeviceSelected() = 0;
  virtual TNotifyEvent GetOnAskTalk() = 0;
  virtual void SetOnAskTalk(TNotifyEvent AValue) = 0;
  virtual bool GetWantToSendAudio() = 0;
  virtual void SetWantToSendAudio(bool AValue) = 0;
  virtual bool GetWantToSendVideo() = 0;
  virtual void SetWantToSendVideo(bool AValue) = 0;
  virtual bool GetSettingAudioVideo() = 0;
  virtual void SetSettingAudioVideo(bool AValue) = 0;
  virtual bool PlayingAudio() = 0;
  virtual bool PlayingVideo() = 0;
  virtual IInterfacePtr GetAudioVideoServer() = 0;
  virtual void SetNickName(const std::string& ANickName) = 0;
  virtual void SendOrStopAudio() = 0;
  virtual void SendOrStopVideo() = 0;
  virtual bool GetWantToBlurring() = 0;
  virtual void EnableOrDisableBlurring() = 0;
  virtual void SendAudio() = 0;
  // Want-to-send-audio := false.
  virtual void StopAudio() = 0;
  virtual void Sendvideo() = 0;
  // Want-to-send-video := false.
  virtual void Stopvideo() = 0;
  virtual void SwitchVideo() = 0;
  virtual void TogglePodium() = 0;
  virtual void ExclusivePodium() = 0;
  virtual void QuitApart() = 0;
  virtual void RequestHandRemoval() = 0;
  virtual void SetMeetingKind(TQ3XMeetingKind AMeetingKind) = 0;
};

}  // namespace q3x
