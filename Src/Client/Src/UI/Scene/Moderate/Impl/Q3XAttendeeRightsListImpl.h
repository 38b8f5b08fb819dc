// The attendee rights list over the meeting's rights manager, connected
// user list and local communication manager. Rows are keyed by session id:
// the same login may be connected twice (two devices, or guests without a
// login), and the server calls name people by their login. Main thread
// only.
#pragma once

#include <map>
#include <string>

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XRemoteListImpl.h"
#include "Client/Src/UI/Scene/Moderate/Q3XAttendeeRightsList.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "WebServices/Async/Q3XAsyncMeetingAttendeeService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

using TQ3XAttendeeRemoteList = TQ3XRemoteList<int32_t, Ptr<IQ3XAttendee>>;

class TQ3XAttendeeRightsList : public TQ3XAttendeeRemoteList,
                               public IQ3XAttendeeRightsList,
                               public IQ3XBusReceiver,
                               public IQ3EventsCommunicationManagerListener,
                               public IQ3XConnectedUserChangeAware,
                               public IQ3XInMeetingRightsChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XAttendeeRemoteList, IQ3XAttendeeRightsList, IQ3XBusReceiver,
                 IQ3EventsCommunicationManagerListener, IQ3XConnectedUserChangeAware,
                 IQ3XInMeetingRightsChangeAware)
  Q3X_CLASS_NAME(TQ3XAttendeeRightsList)
  // Registers with the rights manager, the connected user list and the
  // local communication manager (each when given) and refreshes. Without a
  // service factory or connect infos the server calls do nothing. AFailed
  // gets the translated message of a server call that failed.
  TQ3XAttendeeRightsList(const std::string& AMeetingUID, bool AIsOrganizer,
                         const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager,
                         const Ptr<IQ3XConnectedUserList>& AConnectedUserList,
                         const Ptr<IQ3XLocalCommunicationManager>& ALocalCommunicationManager,
                         const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory,
                         const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XBus>& ABus,
                         TQ3XRemoteListChangeProc AChangeProc, TQ3XRemoteListExceptProc AFailed = nullptr);

  // The remote list's item operations.
  int32_t GetKey(const Ptr<IQ3XAttendee>& AValue) override { return AValue->GetSessionID(); }
  // All five values equal, texts exactly.
  bool IsEqual(const Ptr<IQ3XAttendee>& AValue1, const Ptr<IQ3XAttendee>& AValue2) override;
  Ptr<IQ3XAttendee> Clone(const Ptr<IQ3XAttendee>& AValue) override;

  // IQ3XAttendeeRightsList
  int32_t GetMyID() override;
  TQ3XMeetingKind GetMeetingKind() override { return FMeetingKind; }
  bool GetIsOrganizer() override { return FIsOrganizer; }
  bool GetIsModerator() override { return FIsModerator; }
  bool GiveRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) override;
  void Disconnect(const Ptr<IQ3XAttendee>& AAttendee) override;
  void Exclude(const TQ3XAttendees& AAttendees) override;
  void ChangeStatus(UserMeetingStatus AStatus, const TQ3XAttendees& AAttendees) override;

  // Listeners: each change refreshes.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  void MeetingKindChanged(TQ3XMeetingKind AMeetingKind) override;
  void InComm() override {}
  void OutOfComm() override {}
  void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) override;
  void UserDisconnected(int32_t ASessionID) override;
  void OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) override;

  void Finalize() override;

  // The number of refreshes that changed the list (for the tests).
  int RefreshCount() const { return FRefreshCount; }

 private:
  // Reads the attendees again; AFill refills the views (the meeting kind
  // changed what their filters keep).
  void Refresh(bool AFill = false);
  // True when AAttendees are exactly the items held.
  bool HoldsExactly(const TQ3XAttendees& AAttendees);
  bool CanCallServer() const { return FConnectInfos && FMeetingAttendeeService && FPendingOperations; }
  // Starts AOperation; a failure's message reaches FFailed.
  void StartServerCall(const Ptr<IQ3XAsyncServiceOperation>& AOperation, const char* AName);

  std::string FMeetingUID;
  bool FIsOrganizer;
  Ptr<IQ3XInMeetingRightsManager> FInMeetingRightsManager;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  Ptr<IQ3XLocalCommunicationManager> FLocalCommunicationManager;
  bool FIsModerator = false;
  TQ3XMeetingKind FMeetingKind = cMkStandard;
  Ptr<IQ3XBus> FBus;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncMeetingAttendeeService> FMeetingAttendeeService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  TQ3XRemoteListExceptProc FFailed;
  int FRefreshCount = 0;
};

}  // namespace q3x
