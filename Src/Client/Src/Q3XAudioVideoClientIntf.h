// The receiver of one remote user's audio and video. Each registers itself
// with the audio/video meeting settings (AddClient) and leaves with
// RemoveClient.
#pragma once

#include "Packages/Comm/Q3XCommEndPoint.h"

namespace q3x {

struct IQ3XAudioVideoClient : virtual IQ3XCommReceiver {
  Q3X_INTERFACE(IQ3XAudioVideoClient, IQ3XCommReceiver, "{4E1C8B37-D62A-4F95-A0E3-7B9D5C2F1A06}")
  // Reads the no-receive switches of the meeting settings again and applies
  // them to what arrives from that user.
  virtual void ApplyMeetingSettings() = 0;
};

}  // namespace q3x
