// A meeting as its attendees and its waiting room see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/RESTUsers.h"

namespace q3x {

struct IQ3XMeetingAttendeeInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingAttendeeInfos, IInterface, "{DA9E0B75-6C5C-474B-A859-5CEF71CADFBE}")
  // The meeting's id as text ("id").
  virtual std::string GetUID() = 0;
  virtual void SetUID(const std::string& AValue) = 0;
  // "meetingId" when the answer has a "uid", else "id" read as a decimal
  // integer (0 when it is not one).
  virtual int64_t GetMeetingShortID() = 0;
  virtual void SetMeetingShortID(int64_t AValue) = 0;
  virtual std::string GetSubject() = 0;
  virtual void SetSubject(const std::string& AValue) = 0;
  // In the server's unit.
  virtual int32_t GetDuration() = 0;
  virtual void SetDuration(int32_t AValue) = 0;
  // In UTC, as read.
  virtual TDateTime GetStartDate() = 0;
  virtual void SetStartDate(TDateTime AValue) = 0;
  virtual Ptr<rest_users::IUser> GetCreator() = 0;
  virtual void SetCreator(const Ptr<rest_users::IUser>& AValue) = 0;
  virtual bool GetCall() = 0;
  virtual void SetCall(bool AValue) = 0;
  virtual bool GetAudioOnly() = 0;
  virtual void SetAudioOnly(bool AValue) = 0;
  // A state text that names no value gives a value outside the enumeration.
  virtual MeetingState GetState() = 0;
  virtual void SetState(MeetingState AValue) = 0;
  // Copies of the lists of IQ3XMeetingUser (the items are shared).
  virtual Ptr<IQ3XInterfaceList> GetAttendees() = 0;
  virtual void SetAttendees(const Ptr<IQ3XInterfaceList>& AValue) = 0;
  virtual Ptr<IQ3XInterfaceList> GetWaitingList() = 0;
  virtual void SetWaitingList(const Ptr<IQ3XInterfaceList>& AValue) = 0;
  virtual std::string GetServerAddress() = 0;
  virtual void SetServerAddress(const std::string& AValue) = 0;
  virtual std::string GetServerRelayAddress() = 0;
  virtual void SetServerRelayAddress(const std::string& AValue) = 0;
  // The user keys of the attendees flagged organizer, in list order,
  // repeated keys kept.
  virtual std::vector<std::string> GetOrganizerUserKeys() = 0;
  // Whether a person of the list has that user key, the letters a to z
  // compared without regard to case and every other character exactly.
  virtual bool IsAttendee(const std::string& AUserKey) = 0;
  virtual bool IsInWaitingList(const std::string& AUserKey) = 0;
  virtual std::string GetCreatorEmail() = 0;
};
using IQ3XMeetingAttendeeInfosPtr = Ptr<IQ3XMeetingAttendeeInfos>;

}  // namespace q3x
