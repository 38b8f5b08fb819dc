// The contracts of the in-app notifications: the toast entries and their
// waiting queue, the store of the newest activity shown, the sound owner of
// the toast stages, the visual notification service, the notifiers, the
// activity controller the toast stack drives, the side menu's state and the
// bubble group colours.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Q3XVisualNotification.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

namespace ui {
class Control;
}

struct IQ3XWebServiceError;

// One text notification: the scene shown, its model and its lifetime (ms).
struct IQ3XUINotification : virtual IInterface {
  Q3X_INTERFACE(IQ3XUINotification, IInterface, "{52AFBEB9-7633-46F5-ACCF-230674A73A56}")
  virtual std::string GetNotificationScene() = 0;
  virtual IInterfacePtr GetSceneModel() = 0;
  virtual int32_t GetLifeTime() = 0;
};

struct IQ3XUINotificationFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XUINotificationFactory, IInterface, "{4F51E9DE-DE13-4257-AB44-CB352F07118D}")
  virtual Ptr<IQ3XUINotification> CreateUINotification(const std::string& ANotificationScene,
                                                       const IInterfacePtr& ASceneModel,
                                                       int32_t ALifeTime) = 0;
};

// One waiting entry: a notification or an activity, with its lifetime (ms).
struct IQ3XInterfaceQueueItem : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceQueueItem, IInterface, "{6EBDF03E-1A90-4259-AA6D-109A1A710C8A}")
  virtual IInterfacePtr GetInterface() = 0;
  virtual int32_t GetLifeTime() = 0;
};

// First in, first out; safe from any thread.
struct IQ3XUIInterfaceQueue : virtual IInterface {
  Q3X_INTERFACE(IQ3XUIInterfaceQueue, IInterface, "{3B87EE04-6097-45BF-8CC3-6697E51C2030}")
  virtual void Add(const IInterfacePtr& AnInterface) = 0;
  // The oldest entry, taken out; nil when empty.
  virtual IInterfacePtr Next() = 0;
  virtual int32_t Count() = 0;
  virtual void Clear() = 0;
};

// The creation date of the newest activity shown, per server and user.
struct IQ3XNotificationStore : virtual IInterface {
  Q3X_INTERFACE(IQ3XNotificationStore, IInterface, "{6F90FA02-8D5B-4C30-9E16-E5FC93B4A721}")
  // Local date and time; 0 when nothing is stored for the current server
  // and user.
  virtual TDateTime ReadLastDate() = 0;
  virtual void WriteLastDate(TDateTime ADate) = 0;
};

// Only one toast stage's sound plays at a time: the stage that started it
// owns it and only that stage stops it.
struct IQ3XStagePlaySound : virtual IInterface {
  Q3X_INTERFACE(IQ3XStagePlaySound, IInterface, "{90C60167-FCDB-4276-AAA6-195DB62FC2BD}")
  virtual void PlaySound(const Ptr<IQ3XStageController>& AStageController,
                         const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer, const std::string& AFullSoundPathName,
                         bool AInMeeting, bool ASoundLoop, int32_t ASoundLoopDuration) = 0;
  virtual void PlayStop(const Ptr<IQ3XStageController>& AStageController,
                        const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer) = 0;
};

// Shows the few web-service errors that are only warnings.
struct IQ3XWebServiceWarningNotifier : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebServiceWarningNotifier, IInterface, "{A3618FF4-8EBD-4BA9-894B-409747F26DBE}")
  // True when the error was shown here.
  virtual bool HandleError(const Ptr<IQ3XWebServiceError>& AWSError) = 0;
};

struct IQ3XNotifier : virtual IQ3XObserver {
  Q3X_INTERFACE(IQ3XNotifier, IQ3XObserver, "{DD622C6F-8C64-4ECD-B8EC-A931D92F60A8}")
  virtual void FlushAllNotifications() = 0;
};

struct IQ3XNotifierFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XNotifierFactory, IInterface, "{FF658A62-902E-42B4-BCCE-3B30FA4199F7}")
  virtual Ptr<IQ3XNotifier> CreateNotifier() = 0;
};

// Makes the task that opens the message list of a conversation in the main
// window.
struct IQ3XMessageListDisplayerCallFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XMessageListDisplayerCallFactory, IInterface, "{7E41C2D9-35A8-4F0B-9C6E-2B8D1F4A7E53}")
  virtual Ptr<IQ3XThreadPoolTask> CreateTask(int64_t AConversationId) = 0;
};

// Where an activity is shown: the home notification list, the activity
// feed, the notification popups.
enum class TQ3XActivityUse : uint8_t { NotificationList, ActivityList, NotificationPopup };

// The activity controller shared by the activity scenes and the toasts.
struct IQ3XActivityCommonController : virtual IInterface {
  Q3X_INTERFACE(IQ3XActivityCommonController, IInterface, "{C5E2A7B1-6D93-4F08-A1C4-8B3E9D2F7A60}")
  // A prepared fetch of at most ACount activities (only unread ones with
  // AOnlyNotRead), created before ABefore and after AAfter (0: no limit).
  virtual Ptr<IQ3XAsyncServiceOperation> GetActivities(int32_t ACount, bool AOnlyNotRead, TDateTime ABefore,
                                                       TDateTime AAfter) = 0;
  // Force-reads an unread meeting activity made obsolete by its display
  // state and answers true; false otherwise, changing nothing.
  virtual bool ReadActivityIfNeeded(const IInterfacePtr& AActivity) = 0;
  // ACallback gets the success on the main thread.
  virtual void SetRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                       std::function<void(bool)> ACallback) = 0;
  virtual void ForceRead(const std::vector<IInterfacePtr>& AActivities, bool AValue,
                         std::function<void(bool)> ACallback) = 0;
  // The action of a clicked control of an activity item.
  virtual void ClickOnItem(const IInterfacePtr& AData, int32_t AClickedControl,
                           const IInterfacePtr& AExtra) = 0;
  // Binds the services to the signed-in server.
  virtual void SetUp(const Ptr<IQ3XConnectInfos>& AConnectInfos) = 0;
  // Deletes one activity; on success "Activity.Delete" carries it on the
  // bus. ACallback (may be empty) gets the success on the main thread.
  virtual void Delete(const IInterfacePtr& AActivity, std::function<void(bool)> ACallback) = 0;
  // Deletes every activity; on success "Activity.ResetCount" is sent.
  virtual void Delete(std::function<void(bool)> ACallback) = 0;
  // Marks every activity read; on success "Activity.ResetCount" is sent.
  virtual void SetRead(std::function<void(bool)> ACallback) = 0;
  // Accepts (AValue) or denies the contact request of a contact activity;
  // ACallback gets true only when the server answered true.
  virtual void RespondToContactRequest(const IInterfacePtr& AActivity, bool AValue,
                                       std::function<void(bool)> ACallback) = 0;
  // Opens what the activity points to through the main scene, then brings
  // the main window up; nothing when the main scene is gone.
  virtual void ShowConversation(const IInterfacePtr& AActivity) = 0;
  virtual void ShowMeetingInfos(const IInterfacePtr& AActivity) = 0;
  virtual void ConnectToMeeting(const IInterfacePtr& AActivity) = 0;
  // Calls the callees of a call activity again.
  virtual void MakeCall(const IInterfacePtr& AActivity) = 0;
  // The meeting's attachments page in the desktop browser.
  virtual void ViewRecording(const IInterfacePtr& AActivity) = 0;
  virtual void ViewRecordingInWebView(const IInterfacePtr& AActivity) = 0;
  virtual void RejectCall(const IInterfacePtr& AActivity) = 0;
};

struct IQ3XActivityCommonControllerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XActivityCommonControllerFactory, IInterface, "{BDBDB8F7-1A4A-4144-B739-3A5786F7A286}")
  virtual Ptr<IQ3XActivityCommonController> CreateController(
      const Ptr<IQ3XUINotificationManager>& ANotificationManager) = 0;
};

struct IQ3XMainSceneController;

// Told of every change of the user's own online status.
struct IQ3XOnlineStatusListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XOnlineStatusListener, IInterface, "{7A3C1F52-E8B4-4D09-A6C2-5F1E9B3D7A84}")
  virtual void OnlineStatusChanged(const Ptr<IQ3XMainSceneController>& Sender,
                                   UserOnlineStatusType AOnlineStatus) = 0;
};

// The signed-in main scene's controller: its services to the other scenes.
struct IQ3XMainSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XMainSceneController, IQ3XSceneController, "{0D6B3F85-94A2-4C17-B8E1-5A27C9E4D3F2}")
  virtual void ConnectToMeeting(const std::string& AUniqueMeetingId) = 0;
  virtual void AsyncConnectToMeeting(const std::string& AUniqueMeetingId) = 0;
  // The meeting id as its low 32 bits, unsigned: ids from 2^31 on stay
  // positive when widened for the server.
  virtual void RejectCall(uint32_t AMeetingId) = 0;
  virtual void LogOut() = 0;
  virtual void ShowSettings() = 0;
  virtual void ShowMyMeetings() = 0;
  virtual void ShowMeetingInfos(uint32_t Id) = 0;
  virtual void ShowMeetingInfosInStage(uint32_t Id,
                                       const Ptr<IQ3XStageController>& ASubStageMainController) = 0;
  virtual void ShowMyContacts() = 0;
  virtual void ShowOrHideMyContacts() = 0;
  virtual void ShowMyMessages() = 0;
  virtual void ShowConversation(int64_t Id) = 0;
  virtual void ShowConversationInStage(uint32_t Id,
                                       const Ptr<IQ3XStageController>& ASubStageMainController) = 0;
  virtual void ShowMyWorkspaces() = 0;
  virtual void ShowMyOnlineStatus() = 0;
  virtual void ShowMyActivity() = 0;
  virtual Ptr<IQ3XConnectInfos> GetMyConnectInfos() = 0;
  virtual UserOnlineStatusType GetMyOnlineStatus() = 0;
  virtual void SetMyOnlineStatus(UserOnlineStatusType AStatus) = 0;
  virtual void ShowRecording(const std::string& AMeetingUid) = 0;
  virtual void ShowRecordingInWebView(const std::string& AMeetingUid) = 0;
  virtual void ReadTranscription(const std::string& AMeetingUid) = 0;
  virtual void ReadTranscriptionInWebView(const std::string& AMeetingUid) = 0;
  virtual bool ExecuteAction(const std::string& AAction) = 0;
  virtual void InsertListener(int32_t AIndex, const Ptr<IQ3XOnlineStatusListener>& AListener) = 0;
  virtual void AddListener(const Ptr<IQ3XOnlineStatusListener>& AListener) = 0;
  virtual void FreeListener(int32_t AIndex) = 0;
  virtual void RemoveListener(const Ptr<IQ3XOnlineStatusListener>& AListener) = 0;
};

// The signed-in main scene's controller; nil before sign-in and after
// sign-out. The main scene sets it.
Ptr<IQ3XMainSceneController> GetMainSceneController();
void SetMainSceneController(const Ptr<IQ3XMainSceneController>& AController);

enum class TQ3XMainMenuState : uint8_t { mOpen, mClose, mOpening, mClosing };

// The main window's side menu.
// It moves the menu panel in beside the main panel, or over it in overlay
// mode; its observers hear each change of state, with the manager as the
// subject.
struct IQ3XMainMenuManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XMainMenuManager, IInterface, "{B8EE2A9C-C884-41B2-891B-8ADC24EA0A81}")
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void ShowHide() = 0;
  // The panels are kept unowned; they outlive the manager's use of them.
  virtual void SetPanels(ui::Control* AMainPanel, ui::Control* AMenuPanel) = 0;
  virtual TQ3XMainMenuState GetMenuState() = 0;
  virtual void SetOverlayMode(bool AValue) = 0;
  virtual bool GetOverlayMode() = 0;
  virtual float GetWidth() = 0;
  virtual void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
};

// Group ids of the meeting's communication groups; -1 is no group.
using IQ3XGroupIds = std::vector<int32_t>;

struct IQ3XBubbleGroupColors : virtual IInterface {
  Q3X_INTERFACE(IQ3XBubbleGroupColors, IInterface, "{93AE31E2-4C06-4DF0-86C7-E94895D2365A}")
  virtual void UpdateGroupsId(const IQ3XGroupIds& AGroupIds) = 0;
  virtual std::string GetGroupColor(int32_t AGroupId) = 0;
};

}  // namespace q3x
