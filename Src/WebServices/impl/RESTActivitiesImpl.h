// The activity classes: the payloads of the five kinds with the person they
// name, the activity, the feed page, the read notice and the counters, and
// the converter of an array of activities, which picks each payload's class
// from the activity's type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/RESTActivities.h"
#include "WebServices/RESTCommon.h"
#include "WebServices/impl/RESTMeetingUserImpl.h"

namespace q3x::rest_activities {

// A person as e-mail and full name. There is no setter, so an object shared by several holders
// keeps its values once built or decoded.
class TActivityUser : public TInterfacedObject, public IActivityUser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IActivityUser)
  TActivityUser() = default;
  // Takes the texts by value and moves them in, so temporaries are handed over without a copy.
  TActivityUser(std::string AEmail, std::string AFullName)
      : FEmail(std::move(AEmail)), FFullName(std::move(AFullName)) {}
  static Ptr<IActivityUser> Deserialize(std::string_view AJSON);
  std::string GetEmail() override { return FEmail; }
  std::string GetFullName() override { return FFullName; }
  // These pairs serve reading and writing alike; a member left out of such a list is neither
  // decoded nor written, and a clone made through JSON loses it.
  static auto JsonFields() {
    return std::tuple{JsonKey("email", &TActivityUser::FEmail),
                      JsonKey("fullName", &TActivityUser::FFullName)};
  }

 private:
  std::string FEmail;
  std::string FFullName;
};

// One person: a TActivityUser as its object, anything else as null; a JSON
// object read as a new person, anything else as none.
using TActivityUserConv = TInterfaceConv<IActivityUser, TActivityUser>;

// Persons as a JSON array; reading keeps the elements that are objects, in
// order, and gives none for a value that is not an array.
struct TActivityUsersConv {
  static TJson ToJSON(const TActivityUsers& AValue);
  static TActivityUsers FromJSON(const TJson& AJson);
};

// The payload of a meeting activity. Plain getters hand out decoded fields, while the end date,
// the display state, the creator test and the callee names are worked out at each call, so they
// cannot go stale.
class TMeetingActivityData : public TInterfacedObject, public IMeetingActivityData {
 public:
  // IActivityData is named beside the meeting interface because TActivity holds its payload
  // through that common base.
  Q3X_IMPLEMENTS(TInterfacedObject, IMeetingActivityData, IActivityData)
  using TTypeConv = TEnumConv<TMeetingActivityType>;
  using TStateConv = TEnumConv<TMeetingActivityState>;
  using TCancellationReasonConv = TEnumConv<TMeetingActivityCancellationReason>;
  using TEndStatusConv = TEnumConv<TMeetingActivityEndStatus>;
  using TTargetConv = TEnumConv<TMeetingActivityWaitingRoomTarget>;

  // Hands out the enumerator alone; whether the text read was a listed one stays inside FType.
  TMeetingActivityType GetType() override { return FType; }
  int32_t GetId() override { return FId; }
  std::string GetUniqueId() override { return FUniqueId; }
  bool IsCall() override { return FCall; }
  // True by the flag or by a marker in the subject, so testing FAudioOnly alone is not enough.
  bool IsAudioOnly() override;
  std::string GetSubject() override { return FSubject; }
  Ptr<IActivityUser> GetCreator() override { return FCreator; }
  // The list is a copy, but the persons in it are the same objects the payload holds.
  TActivityUsers GetCallees() override { return FCallees; }
  int32_t GetAttendeesCount() override { return FAttendeesCount; }
  TDateTime GetStartDate() override { return FStartDate; }
  // In minutes, which is how GetEndDate() reads it.
  int64_t GetDuration() override { return FDuration; }
  TMeetingActivityState GetState() override { return FState; }
  // Looks at the state alone. A meeting with end status SUCCESS whose state is still STARTED
  // answers true here, while GetDisplayState() gives STOPPED.
  bool IsStarted() override { return FState == TMeetingActivityState::STARTED; }
  TMeetingActivityCancellationReason GetCancellationReason() override { return FReason; }
  int32_t GetUpdateMask() override { return FMask; }
  TMeetingActivityEndStatus GetEndStatus() override { return FStatus; }
  // Falls back to start plus duration when no end date was read, so it gives a date in either
  // case.
  TDateTime GetEndDate() override;
  TMeetingActivityDisplayState GetDisplayState() override;
  // False when the creator or the connect infos are missing, so callers need no null test of their
  // own.
  bool IsCreator(const Ptr<IQ3XConnectInfos>& AConnectInfos) override;
  // The creator counts as the caller, so both questions get the same answer.
  bool IsCaller(const Ptr<IQ3XConnectInfos>& AConnectInfos) override { return IsCreator(AConnectInfos); }
  // Full names joined by " ; ", with " ..." at the end while attendees remain unnamed; the
  // signed-in user and the excluded addresses are left out.
  std::string GetCalleeNames(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                             const std::vector<std::string>& AExcludedEmails) override;
  TMeetingActivityWaitingRoomTarget GetWaitingRoomTarget() override { return FTarget; }
  Ptr<IQ3XMeetingUser> GetWaitingUser() override { return FWaitingUser; }
  Ptr<IQ3XMeetingUser> GetAnswerMaker() override { return FAnswerMaker; }

  static auto JsonFields() {
    using T = TMeetingActivityData;
    // The keys not marked optional are type, id, uniqueId, creator and startDate. The creator can
    // be null all the same, since its converter reads anything but an object as none; IsCreator()
    // tests for that.
    return std::tuple{JsonKey<TTypeConv>("type", &T::FType),
                      JsonKey("id", &T::FId),
                      JsonKey("uniqueId", &T::FUniqueId),
                      JsonKey("call", &T::FCall, jnOptional),
                      JsonKey("audioOnly", &T::FAudioOnly, jnOptional),
                      JsonKey("subject", &T::FSubject, jnOptional),
                      JsonKey<TActivityUserConv>("creator", &T::FCreator),
                      JsonKey("nbAttendees", &T::FAttendeesCount, jnOptional),
                      JsonKey<TActivityUsersConv>("callees", &T::FCallees, jnOptional),
                      JsonKey<TDateTimeConv>("startDate", &T::FStartDate),
                      JsonKey("duration", &T::FDuration, jnOptional),
                      JsonKey<TStateConv>("state", &T::FState, jnOptional),
                      JsonKey<TCancellationReasonConv>("reason", &T::FReason, jnOptional),
                      JsonKey("mask", &T::FMask, jnOptional),
                      JsonKey<TEndStatusConv>("status", &T::FStatus, jnOptional),
                      JsonKey<TDateTimeConv>("endDate", &T::FEndDate, jnOptional),
                      JsonKey("userFullName", &T::FUserFullName, jnOptional),
                      JsonKey("requestId", &T::FRequestId, jnOptional),
                      JsonKey("answer", &T::FAnswer, jnOptional),
                      JsonKey<TTargetConv>("target", &T::FTarget, jnOptional),
                      JsonKey<TQ3XMeetingUserConv>("waitingUser", &T::FWaitingUser, jnOptional),
                      JsonKey<TQ3XMeetingUserConv>("answerMaker", &T::FAnswerMaker, jnOptional)};
  }

 private:
  TEnumValue<TMeetingActivityType> FType;
  int32_t FId = 0;
  std::string FUniqueId;
  bool FCall = false;
  bool FAudioOnly = false;
  std::string FSubject;
  Ptr<IActivityUser> FCreator;
  // Decoded from its own key and not counted from FCallees, which may hold fewer persons;
  // GetCalleeNames() needs this number to decide on the dots.
  int32_t FAttendeesCount = 0;
  TActivityUsers FCallees;
  TDateTime FStartDate;
  // The 64-bit type gives the product with 60000 in GetEndDate() its room: in int32_t it would
  // overflow from 35,792 minutes on.
  int64_t FDuration = 0;
  TEnumValue<TMeetingActivityState> FState;
  // Like FStatus, also tells whether the text read is a listed enumerator; GetDisplayState() asks
  // that before it switches on the value.
  TEnumValue<TMeetingActivityCancellationReason> FReason;
  int32_t FMask = 0;
  TEnumValue<TMeetingActivityEndStatus> FStatus;
  // Zero stands for "not given" and makes GetEndDate() compute the end.
  TDateTime FEndDate;
  // This and the next two fields have no getter here; they keep their keys through decoding,
  // writing and TActivity::Clone().
  std::string FUserFullName;
  std::string FRequestId;
  bool FAnswer = false;
  TEnumValue<TMeetingActivityWaitingRoomTarget> FTarget;
  // Both users come from optional keys, so callers of the two getters must expect null.
  Ptr<IQ3XMeetingUser> FWaitingUser;
  Ptr<IQ3XMeetingUser> FAnswerMaker;
};

// The payload of a contact activity: the two persons concerned, either of whom may be null.
class TContactActivityData : public TInterfacedObject, public IContactActivityData {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IContactActivityData, IActivityData)
  using TTypeConv = TEnumConv<TContactActivityType>;
  TContactActivityType GetType() override { return FType; }
  Ptr<IActivityUser> GetSender() override { return FSender; }
  Ptr<IActivityUser> GetRecipient() override { return FRecipient; }
  static auto JsonFields() {
    using T = TContactActivityData;
    // Only the type is not marked optional. A sender or recipient that is present but not an
    // object also reads as none.
    return std::tuple{JsonKey<TTypeConv>("type", &T::FType),
                      JsonKey<TActivityUserConv>("sender", &T::FSender, jnOptional),
                      JsonKey<TActivityUserConv>("recipient", &T::FRecipient, jnOptional)};
  }

 private:
  TEnumValue<TContactActivityType> FType;
  Ptr<IActivityUser> FSender;
  Ptr<IActivityUser> FRecipient;
};

// The payload of a message activity. The conversation's name and the message text travel with the
// two ids, so showing them takes no lookup by id.
class TMessageActivityData : public TInterfacedObject, public IMessageActivityData {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IMessageActivityData, IActivityData)
  using TTypeConv = TEnumConv<TMessageActivityType>;
  TMessageActivityType GetType() override { return FType; }
  int64_t GetConversationId() override { return FConversationId; }
  int64_t GetMessageId() override { return FMessageId; }
  std::string GetConversationName() override { return FConversationName; }
  Ptr<IActivityUser> GetSender() override { return FSender; }
  std::string GetMessage() override { return FMessage; }
  static auto JsonFields() {
    using T = TMessageActivityData;
    // Here the type is the one optional key, the reverse of the contact payload.
    return std::tuple{JsonKey<TTypeConv>("type", &T::FType, jnOptional),
                      JsonKey("conversationId", &T::FConversationId),
                      JsonKey("messageId", &T::FMessageId),
                      JsonKey("conversationName", &T::FConversationName),
                      JsonKey<TActivityUserConv>("sender", &T::FSender),
                      JsonKey("message", &T::FMessage)};
  }

 private:
  TEnumValue<TMessageActivityType> FType;
  int64_t FConversationId = 0;
  int64_t FMessageId = 0;
  std::string FConversationName;
  // Null when "sender" holds anything but an object, although the key is not marked optional.
  Ptr<IActivityUser> FSender;
  std::string FMessage;
};

// The fields of a new recording or transcription; I is the kind's
// interface and E its type enumeration.
template <class I, class E>
class TMeetingFileActivityData : public TInterfacedObject, public I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, I, IActivityData)
  using TTypeConv = TEnumConv<E>;
  E GetType() override { return FType; }
  Ptr<IActivityUser> GetMeetingCreator() override { return FMeetingCreator; }
  std::string GetMeetingSubject() override { return FMeetingSubject; }
  std::string GetMeetingLink() override { return FMeetingLink; }
  std::string GetMeetingLinkValue() override {
    // Keeps what follows the first '=': "id=42" gives "42", "a=b=c" gives "b=c", "id=" gives an
    // empty text, and a link without '=' comes back whole.
    const size_t eq = FMeetingLink.find('=');
    return eq == std::string::npos ? FMeetingLink : FMeetingLink.substr(eq + 1);
  }
  static auto JsonFields() {
    using T = TMeetingFileActivityData;
    // Both kinds use the same keys, so the payload does not show which one it is; the activity's
    // type picks the instantiation.
    return std::tuple{JsonKey<TTypeConv>("type", &T::FType, jnOptional),
                      JsonKey<TActivityUserConv>("meetingCreator", &T::FMeetingCreator),
                      JsonKey("meetingSubject", &T::FMeetingSubject),
                      JsonKey("meetingLink", &T::FMeetingLink)};
  }

 private:
  TEnumValue<E> FType;
  Ptr<IActivityUser> FMeetingCreator;
  std::string FMeetingSubject;
  std::string FMeetingLink;
};

using TRecordingActivityData = TMeetingFileActivityData<IRecordingActivityData, TRecordingActivityType>;
using TTranscriptionActivityData =
    TMeetingFileActivityData<ITranscriptionActivityData, TTranscriptionActivityType>;

// An activity and its payload, which can also be cloned and act as a comparator. Compare() looks
// at its two arguments and not at the object it is called on, so any activity can order a list.
// The read state is derived from the read date, which changes after decoding only through
// SetRead() and SetReadDatetime().
class TActivity : public TInterfacedObject,
                  public IActivity,
                  public IQ3XIntfComparator,
                  public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IActivity, IQ3XIntfComparator, IQ3XCloneable)
  using TTypeConv = TEnumConv<TActivityType>;
  // One activity decoded as an element of a feed page, with its payload; a
  // value that is not an object fails.
  static Ptr<IActivity> Deserialize(std::string_view AJSON);
  // The result is independent: marking the copy as read leaves the original as it was.
  IInterfacePtr Clone() override;
  // Newest first: negative when Left was created after Right, 0 within one
  // millisecond.
  int32_t Compare(const IInterfacePtr& Left, const IInterfacePtr& Right) override;

  std::string GetActivityUID() override { return FActivityUID; }
  std::string GetEntityUID() override { return FEntityUID; }
  TActivityType GetType() override { return FType; }
  TDateTime GetCreationDatetime() override { return FCreationDatetime; }
  TDateTime GetReadDatetime() override { return FReadDatetime; }
  // There is no separate flag: a zero read date is what unread means.
  bool IsRead() override { return FReadDatetime.Value != 0; }
  // Null for an activity whose type names no kind, so test it before use.
  Ptr<IActivityData> GetData() override { return FData; }
  // True stamps the current time and leaves the popup flag alone. False clears the date and sets
  // the flag to whether the activity had been read: true after a read, false if it never was.
  void SetRead(bool AValue) override;
  // Zero is accepted too and makes the activity unread; the popup flag is rewritten on each call,
  // whatever the date.
  void SetReadDatetime(TDateTime AValue) override;
  bool GetPopupDisabled() override { return FPopupDisabled; }

  // The payload is read and written by TActivitiesConv, beside these keys.
  static auto JsonFields() {
    using T = TActivity;
    return std::tuple{JsonKey("activityUID", &T::FActivityUID),
                      JsonKey("entityUID", &T::FEntityUID),
                      JsonKey<TTypeConv>("type", &T::FType),
                      JsonKey<TDateTimeConv>("creationDatetime", &T::FCreationDatetime),
                      JsonKey<TDateTimeConv>("readDatetime", &T::FReadDatetime),
                      JsonKey("popupDisabled", &T::FPopupDisabled, jnOptional)};
  }

 private:
  // Read() and Write() reach FType and FData directly: the payload has no setter, and GetType()
  // does not tell whether the type is listed.
  friend struct TActivitiesConv;
  std::string FActivityUID;
  std::string FEntityUID;
  TEnumValue<TActivityType> FType;
  TDateTime FCreationDatetime;
  TDateTime FReadDatetime;
  // Has a JSON key of its own, so the flag survives Clone().
  bool FPopupDisabled = false;
  // Its class has to match FType: Write() chooses the class by the type and would not write the
  // content of any other payload.
  Ptr<IActivityData> FData;
};

// Activities as a JSON array, each object followed by its "data". Reading
// skips the elements that are not objects and fails on an activity of a
// known kind whose "data" is missing or not an object; the "data" of a type
// that names no kind is not read.
struct TActivitiesConv {
  static TJson ToJSON(const TActivities& AValue);
  static TActivities FromJSON(const TJson& AJson);
  // Write and Read handle a single activity. Deserialize() and Clone() use them as the arrays do,
  // so an activity has the same JSON form alone and in a feed.
  static TJson Write(const TActivity& AActivity);
  static Ptr<TActivity> Read(const TJson& AObject);
};

// One page of the feed: the activities with the request date and count sent beside them.
class TActivityFeed : public TInterfacedObject, public IActivityFeed, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IActivityFeed, IQ3XCloneable)
  static Ptr<IActivityFeed> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  TDateTime GetRequestDate() override { return FRequestDate; }
  int32_t GetCount() override { return FCount; }
  // The vector is a copy but the activities are shared: SetRead() on one of them changes the
  // feed's own.
  TActivities GetItems() override { return FItems; }
  static auto JsonFields() {
    using T = TActivityFeed;
    return std::tuple{JsonKey<TDateTimeConv>("requestDate", &T::FRequestDate), JsonKey("count", &T::FCount),
                      JsonKey<TActivitiesConv>("items", &T::FItems)};
  }

 private:
  TDateTime FRequestDate;
  // Taken from "count" and not from the size of FItems; the two differ, for instance, when an item
  // that is not an object was skipped.
  int32_t FCount = 0;
  TActivities FItems;
};

// An array of texts; null reads as none.
struct TActivityTextsConv {
  // Null elements were read as empty texts, so they are written back as "" and not as null.
  static TJson ToJSON(const std::vector<std::string>& AValue) { return TJson(AValue); }
  static std::vector<std::string> FromJSON(const TJson& AJson);
};

// A notice that a set of entities was read, with one date for all of them. As in TActivity,
// Compare() uses its arguments only, so any notice can order a list.
class TReadActivity : public TInterfacedObject,
                      public IReadActivity,
                      public IQ3XIntfComparator,
                      public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IReadActivity, IQ3XIntfComparator, IQ3XCloneable)
  static Ptr<IReadActivity> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  // Newest read date first, as TActivity orders creation dates.
  int32_t Compare(const IInterfacePtr& Left, const IInterfacePtr& Right) override;
  std::vector<std::string> GetEntitiesUID() override { return FEntitiesUID; }
  TDateTime GetReadDatetime() override { return FReadDatetime; }
  // Zero again stands for unread.
  bool IsRead() override { return FReadDatetime.Value != 0; }
  static auto JsonFields() {
    using T = TReadActivity;
    // Neither key is marked optional, yet "entitiesUID" may be null, which its converter turns
    // into an empty list.
    return std::tuple{JsonKey<TActivityTextsConv>("entitiesUID", &T::FEntitiesUID),
                      JsonKey<TDateTimeConv>("readDatetime", &T::FReadDatetime)};
  }

 private:
  std::vector<std::string> FEntitiesUID;
  TDateTime FReadDatetime;
};

// The total and the unread count, each as sent: neither is computed from the other or checked
// against it, and marking an activity as read does not change them.
class TActivitiesInfo : public TInterfacedObject, public IActivitiesInfo, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IActivitiesInfo, IQ3XCloneable)
  static Ptr<IActivitiesInfo> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  int32_t GetNbActivities() override { return FNbActivities; }
  int32_t GetNbActivitiesNotRead() override { return FNbActivitiesNotRead; }
  static auto JsonFields() {
    using T = TActivitiesInfo;
    return std::tuple{JsonKey("nbActivities", &T::FNbActivities),
                      JsonKey("nbActivitiesNotRead", &T::FNbActivitiesNotRead)};
  }

 private:
  int32_t FNbActivities = 0;
  int32_t FNbActivitiesNotRead = 0;
};

}  // namespace q3x::rest_activities
