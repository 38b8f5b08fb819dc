// The meeting information panel "inmeetingInfosScene": the meeting's name,
// organizer, server and network layer; the collaboration mode for
// moderators; the audio-only switch; the network quality panel in a
// sub-stage; and the end-to-end key transformation code. Main thread only.
#pragma once

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kInMeetingInfosSceneName = "inmeetingInfosScene";
inline constexpr const char* kInMeetingInfosQosStageName = "inmeetingInfosScene > QoS";
// Above this many attendees the standard mode is asked for with a warning.
inline constexpr size_t kInMeetingRecommendedMaxUsers = 20;

struct IQ3XInMeetingInfosController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XInMeetingInfosController, IQ3XSceneController, "{B4D2E7A1-5C39-4F86-8E1B-7A3C9D0F2E65}")
  virtual void Back() = 0;
  virtual void ChangeMeetingKind(TQ3XMeetingKind AMeetingKind) = 0;
  virtual void ChangeAudioOnly(bool AValue) = 0;
  virtual bool IsOrganizer() = 0;
  // The code as typed, kept secret from the edit to the keys provider; the
  // empty code clears the transformation.
  virtual void SetEncryptionKey(const TQ3XSecureString& AEncryptionKey) = 0;
};

}  // namespace q3x
