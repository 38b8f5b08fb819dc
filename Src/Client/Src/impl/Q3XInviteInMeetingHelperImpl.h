// The in-meeting invitation: the running meeting's full description, turned
// into an editable record and validated by the server, opens the meeting
// edition's invite page on the host stage. Main thread only.
#pragma once

#include <cstdint>

#include "Client/Src/Q3XInviteInMeetingHelper.h"
#include "Client/Src/UI/Scene/Q3XMeetingInfosConverter.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

inline constexpr char cMeetingEditionInviteSceneName[] = "meetingEditionInviteScene";

class TQ3XInviteInMeetingHelper : public TFinalizableInterfacedObject, public IQ3XInviteInMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XInviteInMeetingHelper)
  Q3X_CLASS_NAME(TQ3XInviteInMeetingHelper)
  // The four interfaces are required ("ci", "ms", "po", "mic").
  TQ3XInviteInMeetingHelper(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                            const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                            const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                            const Ptr<IQ3XMeetingInfosConverter>& AMeetingInfosConverter, int64_t AMeetingID,
                            bool AIsOrganizer);

  void ShowMeetingAttendeesSelection(const Ptr<IQ3XStageController>& AHostStageController) override;
  void SetIsOrganizer(bool AValue) override { FIsOrganizer = AValue; }
  bool IsOrganizer() override { return FIsOrganizer; }
  // Answers still running push nothing afterwards.
  void Finalize() override;

  // The answers, on the main thread.
  void Update_GetMeetingFullInfos(const IInterfacePtr& AObservable);
  void Update_ValidateMeetingInfos(const IInterfacePtr& AObservable);

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XMeetingInfosConverter> FMeetingInfosConverter;
  int64_t FMeetingID = 0;
  bool FIsOrganizer = false;
  Ptr<IQ3XWeakRef> FHostStageController;
};

}  // namespace q3x
