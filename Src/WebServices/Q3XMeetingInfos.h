// The meeting value objects: the base infos every meeting kind shares, the
// listing kind (a meeting to attend, with what joining it needs), one past
// meeting and a page of a longer list. The enumerations are shared with the
// SOAP records, their value names being the wire texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// Gives the rest of the program one abstract view of a meeting, apart from the records that
// travel. Listing infos and editing infos both extend the base infos, and full infos extend
// editing infos, so code written against the base works on each of these three. History infos
// stand outside that family and travel as the items of a page. The meeting web service hands these
// interfaces out: listings to pick from, full infos by numeric id, history by page. Lists here are
// untyped interface lists, so a reader must know which interface the items have.
#define Q3X_MEETING_STATE_VALUES(X) X(SCHEDULED) X(STARTED) X(WAITING_TO_END) X(STOPPED)
// The value list is expanded here and undefined right after, as with the lists below. Because a
// value's name is also its wire text, renaming one changes what is sent and understood. Order
// counts too where ordinals are handed out, as ConnectToMeeting does with MeetingUserStatusType.
Q3X_SOAP_ENUM(MeetingState, Q3X_MEETING_STATE_VALUES)
#undef Q3X_MEETING_STATE_VALUES

#define Q3X_MEETING_MODE_VALUES(X) X(MEETING) X(FUSION) X(CONFERENCE)
Q3X_SOAP_ENUM(MeetingMode, Q3X_MEETING_MODE_VALUES)
#undef Q3X_MEETING_MODE_VALUES

#define Q3X_MEETING_TYPE_VALUES(X) X(OPENED) X(SECURED)
Q3X_SOAP_ENUM(MeetingType, Q3X_MEETING_TYPE_VALUES)
#undef Q3X_MEETING_TYPE_VALUES

#define Q3X_MEETING_OPTION_VALUES(X) X(PIN_CODE) X(WEB_RTC) X(PSTN) X(SIP_H323)
Q3X_SOAP_ENUM(MeetingOption, Q3X_MEETING_OPTION_VALUES)
#undef Q3X_MEETING_OPTION_VALUES

#define Q3X_MEETING_USER_STATUS_VALUES(X) X(ORGANIZER) X(ATTENDEE)
Q3X_SOAP_ENUM(MeetingUserStatusType, Q3X_MEETING_USER_STATUS_VALUES)
#undef Q3X_MEETING_USER_STATUS_VALUES

#define Q3X_MEETING_SECURITY_VALUES(X) X(LOW_LVL) X(MEDIUM_LVL) X(HIGH_LVL)
Q3X_SOAP_ENUM(MeetingSecurityLevel, Q3X_MEETING_SECURITY_VALUES)
#undef Q3X_MEETING_SECURITY_VALUES

using ArrayOfMeetingOption = std::vector<MeetingOption>;

// The listing and editing interfaces derive from this one virtually, so an object that combines
// several of them still has a single base part, and a base pointer to it is never ambiguous.
struct IQ3XMeetingBaseInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingBaseInfos, IInterface, "{2316B5C9-AEED-4107-9EC2-34BF5FC4E7FF}")
  virtual int32_t GetDuration() = 0;  // minutes
  virtual void SetDuration(int32_t AValue) = 0;
  // The id has 64 bits here, but CreateMeeting and MakeCall return it as a 32-bit integer object.
  // An id of 5000000000 can be held here, yet raises EConvertError there.
  virtual int64_t GetMeetingId() = 0;
  virtual void SetMeetingId(int64_t AValue) = 0;
  virtual bool GetMustSendEmails() = 0;
  virtual void SetMustSendEmails(bool AValue) = 0;
  virtual std::string GetCreatorEmail() = 0;
  // Stores the address trimmed (codes 32 and below) with A to Z lowered.
  virtual void SetCreatorEmail(const std::string& AValue) = 0;
  virtual TDateTime GetStartDate() = 0;  // local clock
  virtual void SetStartDate(TDateTime AValue) = 0;
  virtual std::string GetTimeZone() = 0;
  // Since Equals skips the zone, a change of this text alone does not show up as a changed
  // meeting.
  virtual void SetTimeZone(const std::string& AValue) = 0;
  // Started and State are separate values with their own setters, and the SOAP record has an
  // element for each, so do not count on one following the other.
  virtual bool GetStarted() = 0;
  virtual void SetStarted(bool AValue) = 0;
  virtual bool GetStrictDuration() = 0;
  virtual void SetStrictDuration(bool AValue) = 0;
  virtual std::string GetSubject() = 0;
  virtual void SetSubject(const std::string& AValue) = 0;
  virtual void SetOrganizersEmails(const std::vector<std::string>& AValue) = 0;
  // Returns the list by value: adding an address to the result leaves the meeting as it was until
  // the whole list is passed to SetOrganizersEmails.
  virtual std::vector<std::string> GetOrganizersEmails() = 0;
  virtual bool GetCall() = 0;
  virtual void SetCall(bool AValue) = 0;
  virtual bool GetAudioOnly() = 0;
  virtual void SetAudioOnly(bool AValue) = 0;
  virtual MeetingState GetState() = 0;
  virtual void SetState(MeetingState AValue) = 0;
  virtual void SetMeetingMode(MeetingMode AValue) = 0;
  virtual MeetingMode GetMeetingMode() = 0;
  virtual void SetMeetingType(MeetingType AValue) = 0;
  virtual MeetingType GetMeetingType() = 0;
  virtual void SetMeetingOptions(const ArrayOfMeetingOption& AValue) = 0;
  virtual ArrayOfMeetingOption GetMeetingOptions() = 0;
  // The SOAP record has a member for the options but none for the four Allow flags, so in that
  // record such a permission can only travel as an option.
  virtual void SetAllowPINCode(bool AValue) = 0;
  virtual bool GetAllowPINCode() = 0;
  virtual void SetAllowWebRTC(bool AValue) = 0;
  virtual bool GetAllowWebRTC() = 0;
  virtual void SetAllowPhone(bool AValue) = 0;
  virtual bool GetAllowPhone() = 0;
  virtual void SetAllowMeetingRoom(bool AValue) = 0;
  virtual bool GetAllowMeetingRoom() = 0;
  // The web service filters on validation: an invalid listing is dropped, so five received items
  // with two invalid ones give a list of three, and invalid full infos become nil.
  virtual bool Validate() = 0;
  virtual std::string ToString() = 0;
  // Compares the meeting's own values; the time zone, the options and the
  // Allow flags take no part. False for nil.
  virtual bool Equals(const Ptr<IQ3XMeetingBaseInfos>& AValue) = 0;
};
using IQ3XMeetingBaseInfosPtr = Ptr<IQ3XMeetingBaseInfos>;

// Holds no attendees. To get them, pass the listing's MeetingId to GetMeetingFullInfos.
struct IQ3XMeetingListingInfos : virtual IQ3XMeetingBaseInfos {
  Q3X_INTERFACE(IQ3XMeetingListingInfos, IQ3XMeetingBaseInfos, "{C0E603E8-BE1E-4BBC-A080-D2A75091598A}")
  virtual std::string GetServerAddress() = 0;
  virtual void SetServerAddress(const std::string& AValue) = 0;
  virtual std::string GetServerRelayAddress() = 0;
  virtual void SetServerRelayAddress(const std::string& AValue) = 0;
  // The SOAP listing record has no member for this name, so decoding that record alone cannot fill
  // it.
  virtual std::string GetPresenterName() = 0;
  virtual void SetPresenterName(const std::string& AValue) = 0;
  virtual int64_t GetRemainingTime() = 0;
  virtual void SetRemainingTime(int64_t AValue) = 0;
  // This text is the id that ConnectToMeeting and DisconnectFromMeeting take, while StopMeeting
  // and DeleteMeeting take the numeric MeetingId. The two are not interchangeable.
  virtual std::string GetUniqueMeetingId() = 0;
  virtual void SetUniqueMeetingId(const std::string& AValue) = 0;
};
using IQ3XMeetingListingInfosPtr = Ptr<IQ3XMeetingListingInfos>;

// Offers no setters, so through this interface a provider is read-only and an implementation must
// get its values in another way, such as at creation.
struct IQ3XSipProviderInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XSipProviderInfos, IInterface, "{E5D57440-1AD2-408B-9F60-7767C1E751FE}")
  virtual std::string GetCallNumber() = 0;
  virtual std::string GetCountryCode() = 0;
  virtual std::string GetName_() = 0;
  virtual std::string GetPrice() = 0;
  virtual int64_t GetSipProviderId() = 0;
  virtual bool Validate() = 0;
};
using IQ3XSipProviderInfosPtr = Ptr<IQ3XSipProviderInfos>;

struct IQ3XConfCallInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XConfCallInfos, IInterface, "{9A342ECA-BF0F-4439-A47F-A0B57A4A1AC4}")
  virtual int32_t GetAccessCode() = 0;
  virtual int64_t GetConfCallId() = 0;
  // Of IQ3XSipProviderInfos.
  virtual Ptr<IQ3XInterfaceList> GetSipProviders() = 0;
  // Belongs to the conference call and is read apart from the Started value of the meeting that
  // holds it.
  virtual bool GetStarted() = 0;
  virtual bool Validate() = 0;
};
using IQ3XConfCallInfosPtr = Ptr<IQ3XConfCallInfos>;

// A meeting with its attendees, as the wizard edits it and the meeting
// service sends it.
struct IQ3XMeetingEditingInfos : virtual IQ3XMeetingBaseInfos {
  Q3X_INTERFACE(IQ3XMeetingEditingInfos, IQ3XMeetingBaseInfos, "{D67FC5B7-41A2-4FD8-9C71-5D3B2232C4A2}")
  // Of IQ3XUserInfos; nil when none was set.
  virtual Ptr<IQ3XInterfaceList> GetAttendees() = 0;
  virtual void SetAttendees(const Ptr<IQ3XInterfaceList>& AValue) = 0;
  virtual std::string GetiCalendarUid() = 0;
  virtual void SetiCalendarUid(const std::string& AValue) = 0;
  virtual std::string GetRecurrence() = 0;
  virtual void SetRecurrence(const std::string& AValue) = 0;
  // Deletes the first attendee whose e-mail is AEmail (case-sensitive);
  // false when there is none or no list.
  virtual bool RemoveAttendeeByEmail(const std::string& AEmail) = 0;
};
using IQ3XMeetingEditingInfosPtr = Ptr<IQ3XMeetingEditingInfos>;

// The unique id is declared here and again in the listing interface, but not in their common base,
// so code that holds only base infos cannot read it.
struct IQ3XMeetingFullInfos : virtual IQ3XMeetingEditingInfos {
  Q3X_INTERFACE(IQ3XMeetingFullInfos, IQ3XMeetingEditingInfos, "{CDE21967-9AF7-41A8-B0A3-C9D1797BDCCF}")
  virtual IQ3XConfCallInfosPtr GetConfCall() = 0;
  virtual void SetConfCall(const IQ3XConfCallInfosPtr& AValue) = 0;
  virtual std::string GetUniqueMeetingId() = 0;
  virtual void SetUniqueMeetingId(const std::string& AValue) = 0;
};
using IQ3XMeetingFullInfosPtr = Ptr<IQ3XMeetingFullInfos>;

// Repeats some base accessors without deriving from the base, so a past meeting cannot be passed
// where base infos are expected, and it has no Validate. Some names differ as well: StartDateTime
// and UniqueId here, StartDate and UniqueMeetingId elsewhere.
struct IQ3XMeetingHistoryInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingHistoryInfos, IInterface, "{9BA63180-851B-4750-9A22-921912117CA0}")
  virtual int32_t GetcountAttachments() = 0;
  // Takes 32 bits, while the SOAP record holds this count in 64, so filling it from the record
  // narrows the value.
  virtual void SetCountAttachments(int32_t AValue) = 0;
  virtual std::string GetCreatorEmail() = 0;
  virtual void SetCreatorEmail(const std::string& AValue) = 0;
  virtual int32_t GetDuration() = 0;
  virtual void SetDuration(int32_t AValue) = 0;
  virtual int64_t GetMeetingId() = 0;
  virtual void SetMeetingId(int64_t AValue) = 0;
  virtual std::string GetUniqueId() = 0;
  virtual void SetUniqueId(const std::string& AValue) = 0;
  virtual TDateTime GetStartDateTime() = 0;
  virtual void SetStartDateTime(TDateTime AValue) = 0;
  virtual std::string GetSubject() = 0;
  virtual void SetSubject(const std::string& AValue) = 0;
};
using IQ3XMeetingHistoryInfosPtr = Ptr<IQ3XMeetingHistoryInfos>;

// Does not name its item type; for GetMyMeetingsHistory the items are IQ3XMeetingHistoryInfos.
struct IQ3XPaginedList : virtual IInterface {
  Q3X_INTERFACE(IQ3XPaginedList, IInterface, "{8D52B5A4-A23C-4FCE-9525-F7A90914AF71}")
  virtual int32_t GetFirstIndex() = 0;
  virtual void SetFirstIndex(int32_t AValue) = 0;
  virtual int32_t GetCount() = 0;
  // Count has its own setter, apart from SetItems, so take the bounds of a loop over the items
  // from the list itself and not from this number.
  virtual void SetCount(int32_t AValue) = 0;
  virtual Ptr<IQ3XInterfaceList> GetItems() = 0;
  virtual void SetItems(const Ptr<IQ3XInterfaceList>& AValue) = 0;
};
using IQ3XPaginedListPtr = Ptr<IQ3XPaginedList>;

}  // namespace q3x
