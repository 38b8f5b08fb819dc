// The client of the management server's meeting service: meetings to
// attend, the meeting history, full and default infos, and the calls that
// validate, create, change, stop, delete, join and record meetings. Every
// operation blocks until the answer is decoded; whatever the SOAP runtime
// raises reaches the caller.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

struct IQ3XMeetingWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XMeetingWebService, IQ3XWebService, "{6F0B2C8E-3A71-4D5E-9B42-8C1D7E6F5A30}")
  // Of IQ3XMeetingListingInfos; the items that do not validate are left out.
  virtual Ptr<IQ3XInterfaceList> GetMyMeetingsToAttend() = 0;
  // Items of IQ3XMeetingHistoryInfos.
  virtual IQ3XPaginedListPtr GetMyMeetingsHistory(int64_t AStartIndex, int64_t ACount) = 0;
  // Nil when the answer does not validate.
  virtual IQ3XMeetingFullInfosPtr GetMeetingFullInfos(int64_t AMeetingId) = 0;
  virtual void StopMeeting(int64_t AMeetingId) = 0;
  virtual void DeleteMeeting(int64_t AMeetingId) = 0;
  virtual void DeleteMeetingWithoutSendingEmails(int64_t AMeetingId) = 0;
  virtual void UpdateMeeting(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) = 0;
  // The new meeting's id; an id that does not fit 32 bits raises
  // EConvertError.
  virtual Ptr<IQ3XInteger> CreateMeeting(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) = 0;
  // The server's infos for a new meeting (or call) of the user AEmail, with
  // that user as its one attendee.
  virtual IQ3XMeetingEditingInfosPtr GetMyDefaultMeetingInfos(const std::string& AEmail,
                                                              const std::string& AFirstName,
                                                              const std::string& ALastName, bool AIsCall) = 0;
  // The server's answer (the number of seats still free).
  virtual Ptr<IQ3XInteger> ValidateMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) = 0;
  // The ordinal of the user's MeetingUserStatusType.
  virtual Ptr<IQ3XInteger> ConnectToMeeting(const std::string& AUniqueMeetingId) = 0;
  virtual void DisconnectFromMeeting(const std::string& AUniqueMeetingId, const std::string& AEmail) = 0;
  // The call's meeting id; like CreateMeeting.
  virtual Ptr<IQ3XInteger> MakeCall(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) = 0;
  virtual void RejectCall(int64_t AMeetingId, const std::string& AUserEmail) = 0;
  virtual void startRecordingMeeting(int64_t AMeetingId) = 0;
  virtual void stopRecordingMeeting(int64_t AMeetingId) = 0;
};
using IQ3XMeetingWebServicePtr = Ptr<IQ3XMeetingWebService>;

// The meeting service over AWebServiceHelper (asserted, tag "web service
// helper").
IQ3XMeetingWebServicePtr CreateMeetingWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
