// The instant-meeting helper: a new call through the outgoing-call scene,
// or an invitation into the meeting the signed-in user organizes.
// Every request gets a number; an answer that belongs to an older request
// is dropped, so a late answer never acts on the data of a newer one.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Q3XInstantMeetingHelper.h"
#include "Client/Src/UI/Scene/Q3XMeetingInfosConverter.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XUINotificationManager.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

inline constexpr const char* kInstantCallSceneName = "waitingForCalleesScene";
inline constexpr const char* kInstantInviteToastScene = "informationNotificationScene";
inline constexpr int32_t kInstantInviteToastLifeTime = 7000;

// Appends to AAttendees each user of AUsers (IQ3XUserInfos) whose e-mail,
// letter case ignored, is not there yet; true when one was appended.
bool AppendMissingAttendees(const Ptr<IQ3XInterfaceList>& AAttendees, const Ptr<IQ3XInterfaceList>& AUsers);

class TQ3XInstantMeetingHelper : public TFinalizableInterfacedObject, public IQ3XInstantMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XInstantMeetingHelper)
  Q3X_CLASS_NAME(TQ3XInstantMeetingHelper)
  // Every argument is asserted ("ci", "ms", "po", "c", "wn", "uin", "cs",
  // "mm", "p", "uiu", then the stage); the stage is kept weakly.
  TQ3XInstantMeetingHelper(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                           const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                           const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                           const Ptr<IQ3XMeetingInfosConverter>& AConverter,
                           const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
                           const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                           const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                           const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings,
                           const Ptr<IQ3XProperties>& AProperties,
                           const Ptr<IQ3XUserInfosUtil>& AUserInfosUtil,
                           const Ptr<IQ3XStageController>& AStageController);

  void Initialize() override;
  void InviteToAnInstantMeeting(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers,
                                bool AAddToCurrentMeeting) override;
  void VideoCall(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers) override;
  void SetInstantMeetingProcessListener(const Ptr<IQ3XInstantMeetingProcessListener>& AListener) override;

 private:
  // The common start of both requests; false when there is no user.
  bool BeginRequest(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers);
  bool IsOrganizingCurrentMeeting();
  void StartNewCall();
  // Starts AOperation; AHandler runs with the answer only while the
  // request that started it is the newest.
  void Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
           void (TQ3XInstantMeetingHelper::*AHandler)(const IInterfacePtr&));
  void Update_GetMyDefaultMeetingInfos(const IInterfacePtr& AObservable);
  void Update_CreateMeeting(const IInterfacePtr& AObservable);
  void Update_GetMeetingFullInfos(const IInterfacePtr& AObservable);
  void Update_UpdateMeeting(const IInterfacePtr& AObservable);
  bool AddMissingAttendees(const IQ3XMeetingEditingInfosPtr& AEditing);
  void FinishInvitation();
  // An error answer goes to the listener; true when AObservable was one.
  bool ReportError(const IInterfacePtr& AObservable);
  Ptr<IQ3XInstantMeetingProcessListener> Listener();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XMeetingInfosConverter> FConverter;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  Ptr<IQ3XAsyncServicePeriodicOperation> FMyMeetings;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XInterfaceList> FUsers;
  Ptr<IQ3XUserInfosUtil> FUserInfosUtil;
  std::string FUniqueMeetingId;
  Ptr<IQ3XProperties> FProperties;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  Ptr<IQ3XWeakRef> FInstantMeetingProcessListener;
  bool FAudioOnly = false;
  // The number of the newest request; answers carry the number of theirs.
  uint64_t FRequest = 0;
};

}  // namespace q3x
