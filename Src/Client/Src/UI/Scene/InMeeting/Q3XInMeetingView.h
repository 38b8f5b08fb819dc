// The meeting window's view as its controller drives it: every change of
// meeting state comes back to the window as one of these calls. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Media/Device/Q3XDeviceIntf.h"
#include "Common/Q3XEnum.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/MediaGraph/Q3XFFmpegControllerState.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "UI/Q3XPassiveRemoteRoom.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

// Where the recorder's start process stands.
enum class TQ3XRecordProcessState : uint8_t {
  rpsNone = 0,
  rpsStarting = 1,
  rpsRunning = 2,
  rpsTerminating = 3
};
using enum TQ3XRecordProcessState;

// Asked when the user opens the device drop-down of the audio button (the
// speakers and the microphones) or of the video button (the cameras); the
// owner answers with SetItemDevicePopup.
using TQ3XOnClickDropDownDevice = std::function<void(const std::vector<TQ3XDeviceType>& ADeviceTypes)>;
// A device the user chose in the drop-down.
using TQ3XOnClickDevice = std::function<void(TQ3XDeviceType ADeviceType, const std::string& ADeviceName)>;

struct IQ3XInMeetingView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XInMeetingView, IQ3XSceneView, "{A4D17E3B-6C28-4F95-8B0E-2D9C5A1F7E36}")
  // First activation and each return to the meeting window.
  virtual void Activate() = 0;
  virtual void UpdateAudioVideo(bool AAudioStarted, bool AVideoStarted) = 0;
  virtual void UpdateRights(TQ3XInMeetingRights ARights) = 0;
  // Lays the toolbar out again; the argument has no further effect.
  virtual void SetRightOffset(bool AApplyMargin) = 0;
  virtual void IsOrganizer(bool AValue) = 0;
  virtual void ShowChatScene() = 0;
  virtual void ShowInfosScene() = 0;
  virtual void ShowAttendeesScene() = 0;
  virtual void ShowSharingScene() = 0;
  // The scene shown in the side panel; empty while it is closed.
  virtual std::string GetSecondStageCurrentScene() = 0;
  virtual void CloseSecondStage() = 0;
  // Asks the user whether to leave the meeting.
  virtual void DialogClose() = 0;
  virtual void ShowMonitoringAlert(bool AEnable) = 0;
  virtual void UpdateAttendees(const TQ3XAttendees& AAttendees) = 0;
  virtual void UpdatePassiveRemoteRoom(const Ptr<IQ3XPassiveRemoteRoom>& Sender, int32_t AIndex) = 0;
  virtual void RecorderStateHasChanged(TQ3XFFmpegControllerState ARecorderState) = 0;
  virtual void IsRecorderGatewayDefined(bool AValue) = 0;
  virtual void HasRecordingFeature(bool AValue) = 0;
  virtual void RecordProcessHasChanged(TQ3XRecordProcessState AValue) = 0;
  virtual void NotifyRecordProcessError(const std::string& AErrorMessage) = 0;
  virtual void WatermarkSetup(const std::string& AWatermarkPath) = 0;
  virtual void RefreshToolbar() = 0;
  virtual void SetOnClickDropDownDevice(TQ3XOnClickDropDownDevice AProc) = 0;
  virtual void SetOnClickDevice(TQ3XOnClickDevice AProc) = 0;
  // Fills the drop-down with one list of device names per kind (the three
  // arrays of equal length; the current device of each list by its exact
  // name) and opens it; arrays of different lengths are ignored.
  virtual void SetItemDevicePopup(const std::vector<TQ3XDeviceType>& ADeviceType,
                                  const std::vector<Ptr<IQztList<std::string>>>& ADeviceList,
                                  const std::vector<std::string>& ADefault) = 0;
  virtual void ShowSpeaker(bool Value) = 0;
  // Guests wait in the waiting room: the attendee button is highlighted.
  virtual void SetAttendeesWaiting(bool AAttendeesWaiting) = 0;
  // The hand was lowered elsewhere.
  virtual void ResetReactionTag() = 0;
};

}  // namespace q3x
