// The waiting room of one meeting over the meeting-attendee service and the
// push events of the in-process bus (delivered on the main thread).
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XRemoteListImpl.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingWaitingList.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

// The meeting event of a push message APayLoad received on AChannel, when
// the channel is "QMDSComMgr.Websocket.UPDATE_ACTIVITY", the activity is a
// meeting's and the meeting is AMeetingUID (exact text); nil otherwise.
Ptr<rest_activities::IMeetingActivityData> MeetingActivityFor(const IInterfacePtr& APayLoad,
                                                              const std::string& AChannel,
                                                              const std::string& AMeetingUID);

using TQ3XMeetingWaitingRemoteList = TQ3XRemoteList<std::string, IQ3XMeetingUserPtr>;

class TQ3XMeetingWaitingList : public TQ3XMeetingWaitingRemoteList,
                               public IQ3XMeetingWaitingList,
                               public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XMeetingWaitingRemoteList, IQ3XMeetingWaitingList, IQ3XBusReceiver)
  Q3X_CLASS_NAME(TQ3XMeetingWaitingList)
  // Creates and sets up an attendee service of its own; subscribes to the
  // activity events when ABus is set.
  TQ3XMeetingWaitingList(const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeServiceFactory,
                         const Ptr<IQ3XConnectInfos>& AConnectInfos, const std::string& AMeetingUID,
                         const Ptr<IQ3XBus>& ABus, TQ3XRemoteListChangeProc AChangeProc);

  std::string GetKey(const IQ3XMeetingUserPtr& AValue) override { return AValue->GetUserKey(); }
  // All five values equal, texts exactly.
  bool IsEqual(const IQ3XMeetingUserPtr& AValue1, const IQ3XMeetingUserPtr& AValue2) override;
  IQ3XMeetingUserPtr Clone(const IQ3XMeetingUserPtr& AValue) override;

  void RequestItems(TQ3XRemoteListExceptProc AExceptProc) override;
  void Accept(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc AExceptProc) override;
  void Refuse(const IQ3XMeetingUserPtr& AItem, TQ3XRemoteListExceptProc AExceptProc) override;

  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  void Finalize() override;

  const std::string& GetMeetingUID() const { return FMeetingUID; }

 private:
  bool Usable() const { return FConnectInfos && FMeetingAttendeeService && FPendingOperations; }
  void Answer(const IQ3XMeetingUserPtr& AItem, WaitingUserStatus AStatus,
              TQ3XRemoteListExceptProc AExceptProc);

  Ptr<IQ3XConnectInfos> FConnectInfos;
  std::string FMeetingUID;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
};

}  // namespace q3x
