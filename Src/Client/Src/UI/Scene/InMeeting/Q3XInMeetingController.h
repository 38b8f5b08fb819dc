// The in-meeting controller as the meeting window's view and the other
// meeting scenes (information, attendees, chat) see it: the view forwards
// every user action through it. Its first seven operations are those of
// the scene controller. Main thread only.
#pragma once

#include <cstdint>

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XPassiveRemoteRoom.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

struct IQ3XInMeetingController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XInMeetingController, IQ3XSceneController, "{5C3E8A1F-92D4-4B6E-A7C1-3F8D2E9B4A60}")
  // Leaves the meeting, once.
  virtual void Disconnect() = 0;
  virtual void Share() = 0;
  virtual void SendOrStopAudio() = 0;
  virtual void SendOrStopVideo() = 0;
  virtual void SwitchVideo() = 0;
  virtual void ShowInfosScene() = 0;
  virtual void ShowAttendees() = 0;
  virtual void AskShare() = 0;
  virtual void AskSendAudioVideo() = 0;
  // Organizers only.
  virtual void InviteAttendee() = 0;
  virtual void ShowChatScene() = 0;
  virtual void ShowQosScene() = 0;
  virtual void ShowSettingsScene() = 0;
  virtual void CloseSecondStage() = 0;
  // Asks the user, through the view, whether to leave.
  virtual void DialogClose() = 0;
  // False without a content manager.
  virtual bool IsInComm() = 0;
  virtual bool IsOrganizer() = 0;
  virtual Ptr<IQ3XPassiveRemoteRoom> GetPassiveRemoteRoom() = 0;
  // Invites or removes the passive room at AIndex.
  virtual void PassiveRemoteRoomClick(int32_t AIndex) = 0;
  virtual void StartRecord() = 0;
  virtual void StopRecord() = 0;
  virtual void ResumeRecord() = 0;
  virtual void PauseRecord() = 0;
  virtual TQ3XUserConnectionType UserConnectionType() = 0;
  // Opens the video background scene.
  virtual void EnableOrDisableBlurring() = 0;
  virtual bool GetWantToBlurring() = 0;
  // Whether the user asked for the loudspeaker route.
  virtual bool GetSpeakerValue() = 0;
  virtual void SwitchSpeakerValue() = 0;
  // Raises (True) or lowers the hand.
  virtual void RaiseHand(bool AValue) = 0;
};

}  // namespace q3x
