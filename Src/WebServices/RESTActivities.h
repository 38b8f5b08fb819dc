// The JSON model of the signed-in user's activity feed: one page of the feed,
// one activity with its typed payload (a meeting, a contact request, a new
// message, a new recording or transcription), the server's notice that
// entities were read and the feed counters. The classes are in
// impl/RESTActivitiesImpl.h, in a namespace of their own (the REST API
// model has activity classes of its own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XMeetingUser.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x {
struct IQ3XConnectInfos;
}

namespace q3x::rest_activities {

// Enumerations travel as the names of their values. A value read from a
// text that names none lies outside its enumeration ("unlisted") and
// matches no rule below.
#define Q3X_ACTIVITY_TYPE_VALUES(X) X(MEETING) X(CONTACT) X(MESSAGE) X(RECORDING) X(TRANSCRIPTION)
Q3X_SOAP_ENUM(TActivityType, Q3X_ACTIVITY_TYPE_VALUES)
#undef Q3X_ACTIVITY_TYPE_VALUES

enum class TMeetingActivityType {
  INVITATION,
  CANCELLATION,
  UPDATE,
  END,
  STOP_RINGING,
  ATTENDEE_REQUEST,
  ATTENDEE_REQUEST_APPROVED,
  ATTENDEE_REQUEST_REJECTED
};
inline std::span<const std::string_view> SoapEnumNames(TMeetingActivityType) {
  static constexpr std::string_view Names[] = {"INVITATION",
                                               "CANCELLATION",
                                               "UPDATE",
                                               "END",
                                               "STOP_RINGING",
                                               "ATTENDEE_REQUEST",
                                               "ATTENDEE_REQUEST_APPROVED",
                                               "ATTENDEE_REQUEST_REJECTED"};
  return Names;
}

#define Q3X_MEETING_ACTIVITY_STATE_VALUES(X) X(SCHEDULED) X(STARTED) X(WAITING_TO_END) X(STOPPED)
Q3X_SOAP_ENUM(TMeetingActivityState, Q3X_MEETING_ACTIVITY_STATE_VALUES)
#undef Q3X_MEETING_ACTIVITY_STATE_VALUES

// NONE travels as "NULL" (the server's name for "no reason"); an absent key
// leaves it.
enum class TMeetingActivityCancellationReason { NONE, DELETE_MEETING, REMOVE_ATTENDEE };
inline std::span<const std::string_view> SoapEnumNames(TMeetingActivityCancellationReason) {
  static constexpr std::string_view Names[] = {"NULL", "DELETE_MEETING", "REMOVE_ATTENDEE"};
  return Names;
}

// NONE travels as "NULL": the meeting or call has not ended for the user.
enum class TMeetingActivityEndStatus { NONE, REJECTED, MISSED, SUCCESS };
inline std::span<const std::string_view> SoapEnumNames(TMeetingActivityEndStatus) {
  static constexpr std::string_view Names[] = {"NULL", "REJECTED", "MISSED", "SUCCESS"};
  return Names;
}

#define Q3X_MEETING_ACTIVITY_TARGET_VALUES(X) X(USER) X(ORGANIZER)
Q3X_SOAP_ENUM(TMeetingActivityWaitingRoomTarget, Q3X_MEETING_ACTIVITY_TARGET_VALUES)
#undef Q3X_MEETING_ACTIVITY_TARGET_VALUES

#define Q3X_CONTACT_ACTIVITY_TYPE_VALUES(X) \
  X(REQUEST) X(ANSWER_ACCEPTED) X(ANSWER_DENIED) X(REQUEST_ACCEPTED) X(REQUEST_DENIED)
Q3X_SOAP_ENUM(TContactActivityType, Q3X_CONTACT_ACTIVITY_TYPE_VALUES)
#undef Q3X_CONTACT_ACTIVITY_TYPE_VALUES

#define Q3X_NEW_ACTIVITY_TYPE_VALUES(X) X(NEW)
Q3X_SOAP_ENUM(TMessageActivityType, Q3X_NEW_ACTIVITY_TYPE_VALUES)
Q3X_SOAP_ENUM(TRecordingActivityType, Q3X_NEW_ACTIVITY_TYPE_VALUES)
Q3X_SOAP_ENUM(TTranscriptionActivityType, Q3X_NEW_ACTIVITY_TYPE_VALUES)
#undef Q3X_NEW_ACTIVITY_TYPE_VALUES

// How a meeting activity is shown; computed, never on the wire.
enum class TMeetingActivityDisplayState {
  SCHEDULED,
  STARTED,
  CANCELLED,
  UNSUBSCRIBED,
  REJECTED,
  MISSED,
  STOPPED
};

// A person named in a payload.
struct IActivityUser : virtual IInterface {
  Q3X_INTERFACE(IActivityUser, IInterface, "{8F3A61C2-4D7B-4E95-A0C8-2B6E9D1F7A34}")
  virtual std::string GetEmail() = 0;
  virtual std::string GetFullName() = 0;
};
using TActivityUsers = std::vector<Ptr<IActivityUser>>;

// The payload of an activity; query it for the interface of its kind.
struct IActivityData : virtual IInterface {
  Q3X_INTERFACE(IActivityData, IInterface, "{2C7E94B1-5A38-4F06-9D1E-7B4A0C3E8F25}")
};

struct IMeetingActivityData : virtual IActivityData {
  Q3X_INTERFACE(IMeetingActivityData, IActivityData, "{A61D3F87-2B9C-4E40-8F15-C3D7E0A9B426}")
  virtual TMeetingActivityType GetType() = 0;
  virtual int32_t GetId() = 0;
  virtual std::string GetUniqueId() = 0;
  virtual bool IsCall() = 0;
  // The flag, or else "(audio only)" anywhere in the subject.
  virtual bool IsAudioOnly() = 0;
  virtual std::string GetSubject() = 0;
  virtual Ptr<IActivityUser> GetCreator() = 0;
  virtual TActivityUsers GetCallees() = 0;
  virtual int32_t GetAttendeesCount() = 0;
  virtual TDateTime GetStartDate() = 0;
  // Minutes.
  virtual int64_t GetDuration() = 0;
  virtual TMeetingActivityState GetState() = 0;
  // STARTED only (WAITING_TO_END is not).
  virtual bool IsStarted() = 0;
  virtual TMeetingActivityCancellationReason GetCancellationReason() = 0;
  virtual int32_t GetUpdateMask() = 0;
  virtual TMeetingActivityEndStatus GetEndStatus() = 0;
  // The end date, or when there is none the start plus the duration.
  virtual TDateTime GetEndDate() = 0;
  // From the end status, then the cancellation reason and the state.
  virtual TMeetingActivityDisplayState GetDisplayState() = 0;
  // Whether the signed-in user created the meeting (e-mails compared
  // without regard to letter case); false without creator.
  virtual bool IsCreator(const Ptr<IQ3XConnectInfos>& AConnectInfos) = 0;
  // Whether the signed-in user placed the call; the same test.
  virtual bool IsCaller(const Ptr<IQ3XConnectInfos>& AConnectInfos) = 0;
  // The full names of the callees other than the signed-in user and the
  // excluded (lower-case) e-mails, joined by " ; ", with " ..." when the
  // attendees count says there are more.
  virtual std::string GetCalleeNames(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                     const std::vector<std::string>& AExcludedEmails) = 0;
  virtual TMeetingActivityWaitingRoomTarget GetWaitingRoomTarget() = 0;
  virtual Ptr<IQ3XMeetingUser> GetWaitingUser() = 0;
  virtual Ptr<IQ3XMeetingUser> GetAnswerMaker() = 0;
};

struct IContactActivityData : virtual IActivityData {
  Q3X_INTERFACE(IContactActivityData, IActivityData, "{4E0B7A92-C615-4D38-B2F9-8A1C5E7D3064}")
  virtual TContactActivityType GetType() = 0;
  virtual Ptr<IActivityUser> GetSender() = 0;
  virtual Ptr<IActivityUser> GetRecipient() = 0;
};

struct IMessageActivityData : virtual IActivityData {
  Q3X_INTERFACE(IMessageActivityData, IActivityData, "{D93C25E1-7F4A-4B86-A0D3-1E6B8C9F2A57}")
  virtual TMessageActivityType GetType() = 0;
  virtual int64_t GetConversationId() = 0;
  virtual int64_t GetMessageId() = 0;
  virtual std::string GetConversationName() = 0;
  virtual Ptr<IActivityUser> GetSender() = 0;
  virtual std::string GetMessage() = 0;
};

struct IRecordingActivityData : virtual IActivityData {
  Q3X_INTERFACE(IRecordingActivityData, IActivityData, "{1B8F4D63-9E2A-4C70-85B1-F7A3D0C6E914}")
  virtual TRecordingActivityType GetType() = 0;
  virtual Ptr<IActivityUser> GetMeetingCreator() = 0;
  virtual std::string GetMeetingSubject() = 0;
  virtual std::string GetMeetingLink() = 0;
  // The link after its first "=", or the whole link without one.
  virtual std::string GetMeetingLinkValue() = 0;
};

struct ITranscriptionActivityData : virtual IActivityData {
  Q3X_INTERFACE(ITranscriptionActivityData, IActivityData, "{7C2E9A04-B5D1-4F83-9A6E-3D0F8B1C5E72}")
  virtual TTranscriptionActivityType GetType() = 0;
  virtual Ptr<IActivityUser> GetMeetingCreator() = 0;
  virtual std::string GetMeetingSubject() = 0;
  virtual std::string GetMeetingLink() = 0;
  virtual std::string GetMeetingLinkValue() = 0;
};

// One activity. It is read exactly when its read date is not zero.
struct IActivity : virtual IInterface {
  Q3X_INTERFACE(IActivity, IInterface, "{5F1A8C37-D24E-4B09-A6F3-0E9C7B2D4A81}")
  virtual std::string GetActivityUID() = 0;
  // The meeting, contact request, conversation or recording concerned;
  // several activities may share one.
  virtual std::string GetEntityUID() = 0;
  virtual TActivityType GetType() = 0;
  virtual TDateTime GetCreationDatetime() = 0;
  virtual TDateTime GetReadDatetime() = 0;
  virtual bool IsRead() = 0;
  // Nil for a type that names no kind.
  virtual Ptr<IActivityData> GetData() = 0;
  // True: read now. False: unread; no popup is asked for again when it
  // was read.
  virtual void SetRead(bool AValue) = 0;
  // The popup is disabled when the activity was read before the change.
  virtual void SetReadDatetime(TDateTime AValue) = 0;
  virtual bool GetPopupDisabled() = 0;
};
using TActivities = std::vector<Ptr<IActivity>>;

// One page of the feed as the server answers it.
struct IActivityFeed : virtual IInterface {
  Q3X_INTERFACE(IActivityFeed, IInterface, "{C48D2B15-6A9E-4F71-B3C0-8E5D1A7F9B26}")
  virtual TDateTime GetRequestDate() = 0;
  virtual int32_t GetCount() = 0;
  // In the server's order.
  virtual TActivities GetItems() = 0;
};

// The server's notice that the activities of these entities were read.
struct IReadActivity : virtual IInterface {
  Q3X_INTERFACE(IReadActivity, IInterface, "{9A3E7F21-0C5B-4D68-8B4A-D2F1E6C3A097}")
  virtual std::vector<std::string> GetEntitiesUID() = 0;
  virtual TDateTime GetReadDatetime() = 0;
  virtual bool IsRead() = 0;
};

// The feed counters.
struct IActivitiesInfo : virtual IInterface {
  Q3X_INTERFACE(IActivitiesInfo, IInterface, "{E25B0C94-3F7D-4A16-9C8E-5B1A7D4F0E63}")
  virtual int32_t GetNbActivities() = 0;
  virtual int32_t GetNbActivitiesNotRead() = 0;
};

// A new list of the activities, in order, that AFilter holds (all of them
// for a nil filter).
Ptr<IQ3XInterfaceList> ActivitiesToList(const TActivities& AActivities,
                                        const Ptr<IQ3XInterfaceList>& AFilter);
// A new list holding the activity when AFilter is nil or holds it, else
// empty.
Ptr<IQ3XInterfaceList> ActivityToList(const Ptr<IActivity>& AActivity, const Ptr<IQ3XInterfaceList>& AFilter);

}  // namespace q3x::rest_activities
