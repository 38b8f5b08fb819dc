// The receiver of one remote user's audio and video. Each registers itself
// with the audio/video meeting settings (AddClient) and leaves with
// RemoveClient.
#pragma once

#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

struct IQ3XCrossVideoRenderer;
struct IQ3XBitrateLimiter;

struct IQ3XAudioVideoClient : virtual IQ3XCommReceiver {
  Q3X_INTERFACE(IQ3XAudioVideoClient, IQ3XCommReceiver, "{4E1C8B37-D62A-4F95-A0E3-7B9D5C2F1A06}")
  // Starts playing what arrives (the observer is told).
  virtual void Start() = 0;
  // Stops playing (the observer is told).
  virtual void IgnoreConference() = 0;
  // Plays on with the sound left out, or with it again; nothing when
  // already so.
  virtual void IgnoreAudioOnly() = 0;
  virtual void DisableIgnoreAudioOnly() = 0;
  // Reads the no-receive switches of the meeting settings again and applies
  // them to what arrives from that user.
  virtual void ApplyMeetingSettings() = 0;
  virtual bool PlayingAudio() = 0;
  virtual bool PlayingVideo() = 0;
  virtual bool IsIgnoringConference() = 0;
  virtual Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() = 0;
  // The one observer, told Update(receiver) whenever what plays may have
  // changed; nil clears it.
  virtual void SetObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual Ptr<IQ3XCommEndPoint> GetCommEndPoint() = 0;
  // Wires the receiver to the sender whose output filter has the address
  // and starts.
  virtual void Connect(TQ3XCommAddress AServerAddress) = 0;
  // Zero before Connect.
  virtual TQ3XCommAddress GetAddressOfServer() = 0;
  virtual Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() = 0;
};

}  // namespace q3x
