// The meeting window's view: the meeting toolbar, the area the video stage
// is laid out in, the strip of bubble tiles, the side panel (second stage)
// and the small overlays (key-exchange message, waiting animation). The
// view never talks to the meeting: every user action goes to the in-meeting
// controller (held weakly), every change of meeting state comes back as a
// call of IQ3XInMeetingView. It follows the bus messages of detached tiles
// and of the connection animation, and leaves the meeting when the computer
// goes to sleep or locks. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingView.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XResponsiveToolbar.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingWindowGeometry.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XVisualNotification.h"
#include "Packages/UI/Q3XFullScreenMultipleMonitorManager.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XDragDropBlackHole.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

namespace ui {
class AniIndicator;
class Form;
class ScrollBox;
class Timer;
}  // namespace ui

// The toolbar's auto-hide intervals (milliseconds): outside and in full
// screen, and the pointer poll.
inline constexpr uint32_t kToolbarHideInterval = 1800000;
inline constexpr uint32_t kToolbarHideIntervalFullScreen = 3000;
inline constexpr uint32_t kToolbarMousePollInterval = 500;

// A check box of the toolbar: a styled button with a check state; onChange
// runs after each change of the state, by a click or by code.
class TQ3XToolbarCheckBox : public ui::StyledButton {
 public:
  explicit TQ3XToolbarCheckBox(ui::Object* AOwner = nullptr) : ui::StyledButton(AOwner) {}
  bool isChecked() const { return FChecked; }
  void setChecked(bool AChecked);
  void doClick() override;
  ui::NotifyHandler onChange;

 private:
  bool FChecked = false;
};

enum class TQ3XDetachedWindowUpdate : uint8_t { dwAttach, dwDetach, dwReset };

class TQ3XInMeetingView : public TFinalizableInterfacedFrame,
                          public IQ3XBusReceiver,
                          public IQ3XDragDropBlackHole,
                          public IQ3EventsCommunicationManagerListener,
                          public IQ3XObserver,
                          public IQ3XInMeetingView,
                          public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XBusReceiver, IQ3XDragDropBlackHole,
                 IQ3EventsCommunicationManagerListener, IQ3XObserver, IQ3XInMeetingView, IQ3XSceneView,
                 IQ3XFmxSceneView)
  // Asserts the bus ("nab"), the language dispatcher ("gld"), the
  // multi-monitor manager ("nafsm"), the visual notifier ("svn"), the side
  // menu manager ("nammm") and the dialog manager ("dm").
  TQ3XInMeetingView(ui::Object* AOwner, const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
                    const Ptr<IQ3XFullScreenMultipleMonitorManager>& AFullScreenMultipleMonitorManager,
                    const Ptr<IQ3XOSTools>& AOSTools, bool ASilentMode, bool AForceFullScreen,
                    const Ptr<IQ3XVisualNotification>& AVisualNotifier,
                    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                    bool AInMeetingToolbarAlwaysVisible, bool AAllowScreenSharing, bool AAllowDesktopSharing,
                    const Ptr<IQ3XBus>& ABus, bool ALogMeetingActivity);
  ~TQ3XInMeetingView() override;

  // Called by the scene factory, in this order.
  Ptr<IQ3XFmxStageView> GetSubStageView() { return FSubStageMain; }
  Ptr<IQ3XFmxStageView> GetBubbleStageView() { return FBubbleStage; }
  Ptr<IQ3XFmxStageView> GetSecondSubStageView() { return FSecondSubStageMain; }
  Ptr<IQ3XFmxStageView> GetReactionSubStageView();
  // Held weakly; asserted ("c").
  void SetController(const Ptr<IQ3XInMeetingController>& AInMeetingController);

  // -- IQ3XBusReceiver
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // -- IQ3EventsCommunicationManagerListener
  void MeetingKindChanged(TQ3XMeetingKind AMeetingKind) override;
  void InComm() override;
  void OutOfComm() override;
  // -- IQ3XObserver: system events
  void Update(const IInterfacePtr& AObservable) override;
  // -- IQ3XInMeetingView
  void Activate() override;
  void UpdateAudioVideo(bool AAudioStarted, bool AVideoStarted) override;
  void UpdateRights(TQ3XInMeetingRights ARights) override;
  void SetRightOffset(bool AApplyMargin) override;
  void IsOrganizer(bool AValue) override;
  void ShowChatScene() override;
  void ShowInfosScene() override;
  void ShowAttendeesScene() override;
  void ShowSharingScene() override;
  std::string GetSecondStageCurrentScene() override { return FSecondStageControllerCurrentScene; }
  void CloseSecondStage() override;
  void DialogClose() override;
  void ShowMonitoringAlert(bool AEnable) override;
  void UpdateAttendees(const TQ3XAttendees& AAttendees) override;
  void UpdatePassiveRemoteRoom(const Ptr<IQ3XPassiveRemoteRoom>& Sender, int32_t AIndex) override;
  void RecorderStateHasChanged(TQ3XFFmpegControllerState ARecorderState) override;
  void IsRecorderGatewayDefined(bool AValue) override;
  void HasRecordingFeature(bool AValue) override;
  void RecordProcessHasChanged(TQ3XRecordProcessState AValue) override;
  void NotifyRecordProcessError(const std::string& AErrorMessage) override;
  void WatermarkSetup(const std::string& AWatermarkPath) override;
  void RefreshToolbar() override;
  void SetOnClickDropDownDevice(TQ3XOnClickDropDownDevice AProc) override { FOnClickDropDownDevice = AProc; }
  void SetOnClickDevice(TQ3XOnClickDevice AProc) override { FOnClickDevice = AProc; }
  void SetItemDevicePopup(const std::vector<TQ3XDeviceType>& ADeviceType,
                          const std::vector<Ptr<IQztList<std::string>>>& ADeviceList,
                          const std::vector<std::string>& ADefault) override;
  void ShowSpeaker(bool Value) override;
  void SetAttendeesWaiting(bool AAttendeesWaiting) override;
  void ResetReactionTag() override;
  // -- IQ3XFmxSceneView
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  void Finalize() override;

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene = nullptr;
  ui::Layout* Main = nullptr;
  ui::Panel* ToolbarPanel = nullptr;
  ui::Panel* MainSubStagePanel = nullptr;
  ui::AniIndicator* waitingAnimation = nullptr;
  ui::StyledControl* keyExchange = nullptr;
  ui::Layout* MainSubStage = nullptr;
  ui::Layout* MainSubStageView = nullptr;
  ui::ScrollBox* BubbleView = nullptr;
  ui::Panel* SecondSubStageView = nullptr;
  ui::StyledButton* CloseButton = nullptr;
  ui::StyledControl* FakeBkgColorRectangle = nullptr;
  ui::StyledControl* FakeBubbleBkgColorRectangle = nullptr;
  ui::Timer* TimerMenu = nullptr;
  ui::Timer* TimerMouse = nullptr;
  // The toolbar's buttons.
  ui::StyledButton* ButtonQuit = nullptr;
  ui::StyledButton* ButtonShare = nullptr;
  ui::StyledButton* ButtonAudio = nullptr;
  ui::StyledButton* ButtonVideo = nullptr;
  ui::StyledButton* ButtonSpeaker = nullptr;
  ui::StyledButton* ButtonInfos = nullptr;
  ui::StyledButton* ButtonFullScreen = nullptr;
  ui::StyledButton* ButtonAttendees = nullptr;
  ui::StyledButton* ButtonStartRecord = nullptr;
  ui::StyledButton* ButtonWaitingRecord = nullptr;
  ui::StyledButton* ButtonPauseRecord = nullptr;
  ui::StyledButton* ButtonResumeRecord = nullptr;
  ui::StyledButton* ButtonStopRecord = nullptr;
  ui::StyledButton* ButtonRecordIndicator = nullptr;
  ui::StyledButton* ButtonAskShare = nullptr;
  ui::StyledButton* ButtonAskSendAV = nullptr;
  ui::StyledButton* ButtonChat = nullptr;
  TQ3XToolbarCheckBox* ButtonPassiveRemoteRoom1 = nullptr;
  TQ3XToolbarCheckBox* ButtonPassiveRemoteRoom2 = nullptr;
  ui::StyledButton* ButtonBlurring = nullptr;
  ui::StyledButton* ButtonSettings = nullptr;
  ui::StyledButton* ButtonGatherWindows = nullptr;
  ui::StyledButton* ButtonReaction = nullptr;
  ui::StyledButton* ButtonSwitchCamera = nullptr;

  // For the tests.
  const Ptr<IQ3XResponsiveToolbar>& ResponsiveToolBar() const { return FResponsiveToolBar; }
  int32_t DetachedWindowNumber() const { return FDetachedWindowNumber; }
  ui::Align AlignToolbar() const { return FAlignToolbar; }
  bool ToolbarShown() const;

 private:
  void BuildForm();
  void RegisterButtons();
  Ptr<IQ3XInMeetingController> Controller();
  void MainResize();
  void MainSubStageResize();
  void keyExchangeApplyStyleLookup();
  void LanguageChanged();
  void SetSpeakerStyle();
  void SetAttendeeCount();
  void ButtonAttendeesApplyStyleLookup();
  std::string GetInfosButtonStyle(bool ASqueezed) const;
  void UpdateDetachedWindowCount(TQ3XDetachedWindowUpdate AMode);
  void UpdatePassiveRemoteRoomButtons();
  void ButtonPassiveRemoteRoomApplyStyleLookup(TQ3XToolbarCheckBox* ABox);
  void SetRoomButtonState(const Ptr<IQ3XPassiveRemoteRoom>& Sender, int32_t AIndex,
                          TQ3XToolbarCheckBox* ABox);
  void ButtonPassiveRemoteRoomClick();
  void ButtonPassiveRemoteRoomChange(TQ3XToolbarCheckBox* ABox);
  // The record controls: every refresh derives them from the recorder's
  // inputs; each control refreshes them when it receives a style.
  void SetUpRecordControls();
  void RecordApplyStyleLookup();
  void UpdateRecordButtons();
  void HideToolbar();
  void ShowToolbar();
  void TimerMouseTimer();
  void TimerMenuTimer();
  void ButtonQuitClick();
  void ButtonReactionClick();
  void ButtonSpeakerClick();
  void ButtonGatherWindowsClick();
  void CloseDialogResult(TModalResult AResult);
  void Disconnect();

  Ptr<IQ3XWeakRef> FInMeetingController;
  Ptr<IQ3XFmxStageView> FSubStageMain;
  Ptr<IQ3XFmxStageView> FSecondSubStageMain;
  Ptr<IQ3XFmxStageView> FBubbleStage;
  std::string FSecondStageControllerCurrentScene;
  ui::PointF FLastMousePos{};
  ui::Form* FMainForm = nullptr;
  Ptr<IQ3XMainMenuManager> FSecondStageSubViewManager;
  Ptr<IQ3XFullScreenMultipleMonitorManager> FFullScreenMultipleMonitorManager;
  Ptr<IQ3XOSTools> FOSTools;
  Ptr<IQ3XResponsiveToolbar> FResponsiveToolBar;
  bool FSilentMode = false;
  bool FInMeetingToolbarAlwaysVisible = false;
  bool FMonitoringAlert = false;
  bool FForceFullScreen = false;
  int32_t FAttendeesCount = 0;
  bool FStartRecordAvailable = false, FPauseRecordAvailable = false, FResumeRecordAvailable = false,
       FStopRecordAvailable = false, FRecordIndicatorAvailable = false;
  bool FRecorderGatewayDefined = false;
  bool FCanControlRecorder = false;
  bool FIsOrganizer = false;
  TQ3XRecordProcessState FRecordProcessState = rpsNone;
  bool FIsRecording = false;
  int32_t FPassiveRemoteRoomClicked = 0;
  Ptr<IQ3XVisualNotification> FVisualNotifier;
  bool FIsRecordingOld = false;
  Ptr<IQ3XObserver> FWeakObserver;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  Ptr<IQ3XBus> FBus;
  int32_t FDetachedWindowNumber = 0;
  bool FActivated = false;
  bool FAllowScreenSharing = false;
  bool FAllowDesktopSharing = false;
  ui::Panel* FSubmenuPanel = nullptr;
  ui::Panel* FReactionSubmenuPanel = nullptr;
  Ptr<IQ3XFMXPopupMenu> FPopupMenu;
  Ptr<IQ3XFMXPopupMenuStageView> FPopupMenuStageView;
  ui::Align FAlignToolbar = ui::Align::MostTop;
  TQ3XOnClickDropDownDevice FOnClickDropDownDevice;
  TQ3XOnClickDevice FOnClickDevice;
  bool FAttendeesWaiting = false;
  bool FLogMeetingActivity = false;
  bool FSysEventsRegistered = false;
  bool FKeepScreenOn = false;
  Ptr<IQ3XObserver> FLanguageObserver;
  // The pop-ups' panels go with the pop-ups' backgrounds in the window.
  ui::WeakRef<ui::Control> FSubmenuPanelRef, FReactionSubmenuPanelRef;
  // Cleared by Finalize: what was queued before does nothing after it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

  // -- the side panel, the stage areas, the watermark, the device drop-down
  // and full screen (Q3XInMeetingViewAreas.cpp)
 public:
  // For the tests.
  ui::Panel* DevicePopupPanel() const { return FSubmenuPanel; }
  const Ptr<IQ3XFMXPopupMenu>& DevicePopup() const { return FPopupMenu; }
  ui::Panel* FullScreenSubPanel() const;
  // The watermark layouts added so far (those still there).
  std::vector<ui::Control*> Watermarks() const;

 private:
  // The handlers of these parts, set before the toolbar wraps them.
  void WireWindowParts();
  void SecondStageMenuChanged(const IInterfacePtr& AObservable);
  void ShowSideScene(const char* AScene);
  void ButtonChatClick();
  void ButtonInfosClick();
  void ButtonAttendeesClick();
  void ButtonShareClick();
  void CloseButtonClick() { CloseSecondStage(); }
  // The watermarks keep their distance to the stage area's right and
  // bottom edges.
  void KeepWatermarksInCorner();
  void ButtonDropDownApplyStyleLookup(ui::Control* ASender);
  void DropDownArrowClick(ui::Control* ASender);
  void DeviceItemClick(ui::Control* ASender);
  void ButtonFullScreenClick(ui::Control* ASender);
  void SetFullScreenGlyph(bool AFullScreen);
  void ToggleFullScreenSubPanel(ui::Control* ASender);
  void BuildFullScreenSubPanel(ui::Control* ASender);
  void ButtonOtherMonitorFullScreenClick(ui::Control* ASender);
  void HideFullScreenSubPanel();

  struct TWatermark {
    ui::WeakRef<ui::Control> Layout;
    float Right = 0, Bottom = 0;
  };
  std::vector<TWatermark> FWatermarks;
  bool FInStageAreas = false;
  // The monitor chooser lives in its parent's tree; read through this.
  ui::WeakRef<ui::Control> FFullScreenSubPanelRef;
};

// The activity name of a meeting kind: "meeting", "fusion", "conference".
std::string MeetingKindActivityName(TQ3XMeetingKind AMeetingKind);

}  // namespace q3x
