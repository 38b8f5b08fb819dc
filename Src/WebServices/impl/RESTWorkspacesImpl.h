// The classes of the workspace model. Each lists its JSON keys once
// (JsonFields); Deserialize reads an answer text, Clone writes the object
// and reads it back (so a cloned member has no features and no token), but
// the messages holder, whose clone shares its list.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XAttendeeInfos.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

// Holds a single counter, which has no setter and so gets its value through JsonFields.
class TWorkspacesInformations : public TInterfacedObject,
                                public IWorkspacesInformations,
                                public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IWorkspacesInformations, IQ3XCloneable)
  static Ptr<IWorkspacesInformations> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  int64_t GetTotalUnreadMessages() override { return FTotalUnreadMessages; }
  // Being a member of the class, this function may name the private field; the JSON code needs no
  // other access to it.
  static auto JsonFields() {
    return std::tuple{JsonKey("totalUnreadMessages", &TWorkspacesInformations::FTotalUnreadMessages)};
  }

 private:
  int64_t FTotalUnreadMessages = 0;
};

// One workspace, either read from JSON or made new by the client. Name and topic can be changed
// through the interface and the id only on the class itself; the counts, the meeting id and the
// conversation id have no setter and come in through JsonFields.
class TWorkspace : public TInterfacedObject, public IWorkspace, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IWorkspace, IQ3XCloneable)
  // A new workspace: id "-1", every other field empty or 0.
  TWorkspace() = default;
  static Ptr<IWorkspace> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;

  std::string GetWorkspaceUID() override { return FWorkspaceUID; }
  // The id the server gave the workspace once it was created.
  void SetWorkspaceUID(const std::string& AValue) { FWorkspaceUID = AValue; }
  std::string GetName() override { return FName; }
  void SetName(const std::string& AValue) override { FName = AValue; }
  int32_t GetConnectedMembersCount() override { return FConnectedMembersCount; }
  int32_t GetMembersCount() override { return FMembersCount; }
  std::string GetTopic() override { return FTopic; }
  void SetTopic(const std::string& AValue) override { FTopic = AValue; }
  std::string GetMeetingUID() override { return FMeetingUID; }
  int64_t GetUnreadMessagesCount() override { return FUnreadMessagesCount; }
  int64_t GetConversationID() override { return FConversationID; }

  // The strings are the names used in the JSON text and some differ from the fields:
  // "countUnreadMessages" fills FUnreadMessagesCount and "uniqueMeetingId" fills FMeetingUID. A
  // field can be renamed freely, but a changed string changes what is read and written. Of these
  // keys, only "uid" is listed without jnOptional.
  static auto JsonFields() {
    using T = TWorkspace;
    return std::tuple{JsonKey("name", &T::FName, jnOptional),
                      JsonKey("topic", &T::FTopic, jnOptional),
                      JsonKey("membersCount", &T::FMembersCount, jnOptional),
                      JsonKey("connectedMembersCount", &T::FConnectedMembersCount, jnOptional),
                      JsonKey("uniqueMeetingId", &T::FMeetingUID, jnOptional),
                      JsonKey("countUnreadMessages", &T::FUnreadMessagesCount, jnOptional),
                      JsonKey("conversationId", &T::FConversationID, jnOptional),
                      JsonKey("uid", &T::FWorkspaceUID)};
  }

 private:
  std::string FName;
  std::string FTopic;
  int32_t FMembersCount = 0;
  int32_t FConnectedMembersCount = 0;
  std::string FMeetingUID;
  int64_t FUnreadMessagesCount = 0;
  int64_t FConversationID = 0;
  // The value a new workspace carries until SetWorkspaceUID or the JSON replaces it, so "-1" must
  // not be taken for the id of an existing workspace.
  std::string FWorkspaceUID = "-1";
};

// The meeting of a workspace as the server describes it. It has no setters: after Deserialize the
// values stay as they were read.
class TWorkspaceMeeting : public TInterfacedObject, public IWorkspaceMeeting, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IWorkspaceMeeting, IQ3XCloneable)
  static Ptr<IWorkspaceMeeting> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;

  std::string GetUniqueMeetingID() override { return FUniqueMeetingID; }
  std::string GetServerAddress() override { return FServerAddress; }
  std::string GetServerRelayAddress() override { return FServerRelayAddress; }
  // A number, beside the textual id of GetUniqueMeetingID; the two come from separate keys,
  // "meetingId" and "uniqueMeetingId", and neither is derived from the other.
  int64_t GetMeetingID() override { return FMeetingID; }
  std::string GetMeetingCreator() override { return FMeetingCreator; }
  bool GetLoggedUserIsOrganizer() override { return FLoggedUserIsOrganizer; }
  bool GetIsCall() override { return FIsCall; }
  bool GetAudioOnly() override { return FAudioOnly; }
  std::string GetName() override { return FName; }

  // Only the two server addresses are marked jnOptional. The short keys "creator", "isOrganizer"
  // and "serverRelay" fill FMeetingCreator, FLoggedUserIsOrganizer and FServerRelayAddress. Clone
  // goes through this list too, so a field added to the class without a key here would be missing
  // from clones.
  static auto JsonFields() {
    using T = TWorkspaceMeeting;
    return std::tuple{JsonKey("uniqueMeetingId", &T::FUniqueMeetingID),
                      JsonKey("serverAddress", &T::FServerAddress, jnOptional),
                      JsonKey("serverRelay", &T::FServerRelayAddress, jnOptional),
                      JsonKey("meetingId", &T::FMeetingID),
                      JsonKey("creator", &T::FMeetingCreator),
                      JsonKey("isOrganizer", &T::FLoggedUserIsOrganizer),
                      JsonKey("isCall", &T::FIsCall),
                      JsonKey("audioOnly", &T::FAudioOnly),
                      JsonKey("name", &T::FName)};
  }

 private:
  std::string FUniqueMeetingID;
  std::string FServerAddress;
  std::string FServerRelayAddress;
  int64_t FMeetingID = 0;
  std::string FMeetingCreator;
  bool FLoggedUserIsOrganizer = false;
  bool FIsCall = false;
  bool FAudioOnly = false;
  std::string FName;
};

// A member of a workspace that serves as user infos and as contact infos at once, so that
// TWorkspaceMembers::GetItems can hand it on as the user of an attendee. The virtual bases make
// the two interfaces share any base they have in common, and one set of overrides answers for
// both.
class TWorkspaceMember : public TInterfacedObject,
                         public IQ3XCloneable,
                         public virtual IWorkspaceMember,
                         public virtual IQ3XContactInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IWorkspaceMember, IQ3XContactInfos)
  using TUserTypeConv = TEnumConv<EQ3XUserType>;
  using TUserOnlineStatusTypeConv = TEnumConv<UserOnlineStatusType>;
  using TContactInfosSourceConv = TEnumConv<ContactInfosSource>;

  TWorkspaceMember() = default;
  // A member to send to the server for an attendee: the attendee's names,
  // e-mail and moderator role, an empty user token (delays 0) and an empty
  // features dictionary; every other field at its initial value.
  explicit TWorkspaceMember(const IQ3XAttendeeInfosPtr& AAttendeeInfos);
  static Ptr<IWorkspaceMember> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;

  // The login is the e-mail, with no field of its own, so SetEmail changes both.
  std::string GetLogin() override { return FEmail; }
  bool GetIsModerator() override { return FIsModerator; }
  bool GetIsConnected() override { return FIsConnected; }

  // Copies type, e-mail, names, language and time zone; from a user infos
  // also id, status and the features and token objects (shared); from a
  // contact infos also the source. The moderator, connected and
  // can-add-as-contact flags are never copied.
  void Assign(const IQ3XUserBaseInfosPtr& ASource) override;
  // The enum fields are kept in TEnumValue wrappers, which the JSON converters work on; the
  // getters unwrap them through Value.
  EQ3XUserType GetUserType() override { return FUserType.Value; }
  void SetUserType(EQ3XUserType AValue) override { FUserType = AValue; }
  std::string GetEmail() override { return FEmail; }
  void SetEmail(const std::string& AEmail) override { FEmail = AEmail; }
  std::string GetFirstName() override { return FFirstName; }
  std::string GetLastName() override { return FLastName; }
  std::string GetLanguage() override { return FLanguage; }
  std::string GetTimeZoneID() override { return FTimeZoneID; }
  std::string GetFullName() override;
  uint32_t GetUserId() override { return FUserId; }
  void SetUserId(uint32_t AUserId) override { FUserId = AUserId; }
  UserOnlineStatusType GetOnlineStatus() override { return FOnlineStatus.Value; }
  // Hands out the member's own object, not a copy, and null when there is none. After Assign it is
  // the same object the source returned, so a change made through one is seen through the other.
  IQ3XFeaturesPtr GetFeatures() override { return FFeatures; }
  IQ3XUserTokenPtr GetUserToken() override { return FUserToken; }
  void SetUserToken(const IQ3XUserTokenPtr& AUserToken) override { FUserToken = AUserToken; }
  bool GetCanAddAsContact() override { return FCanAddAsContact; }
  void SetCanAddAsContact(bool AValue) override {
    if (FCanAddAsContact != AValue) FCanAddAsContact = AValue;
  }
  // These three compare the one FSource field, so they cannot disagree with GetSource. A member
  // whose source was never set answers true to GetSourceSubscription, because that is the initial
  // value; a source outside the three makes them all false.
  bool GetSourceSubscriptionLdap() override { return FSource == ContactInfosSource::SUBSCRIPTION_LDAP; }
  bool GetSourceSubscription() override { return FSource == ContactInfosSource::SUBSCRIPTION; }
  bool GetSourcePersonal() override { return FSource == ContactInfosSource::PERSONAL; }
  ContactInfosSource GetSource() override { return FSource.Value; }

  // Features and token have no key, so they are neither written nor read. The enum fields name a
  // converter each, as their JSON form is not that of the plain fields. The spelling of the keys
  // is mixed ("firstName" but "usertype" and "onlinestatus") and must be kept exactly, since it is
  // the form used in the JSON text.
  static auto JsonFields() {
    using T = TWorkspaceMember;
    return std::tuple{JsonKey("isModerator", &T::FIsModerator),
                      JsonKey("isConnected", &T::FIsConnected),
                      JsonKey<TUserTypeConv>("usertype", &T::FUserType, jnOptional),
                      JsonKey("firstName", &T::FFirstName),
                      JsonKey("lastName", &T::FLastName),
                      JsonKey("email", &T::FEmail),
                      JsonKey("language", &T::FLanguage, jnOptional),
                      JsonKey("timezone", &T::FTimeZoneID, jnOptional),
                      JsonKey("userid", &T::FUserId, jnOptional),
                      JsonKey<TUserOnlineStatusTypeConv>("onlinestatus", &T::FOnlineStatus),
                      JsonKey("canaddascontact", &T::FCanAddAsContact, jnOptional),
                      JsonKey<TContactInfosSourceConv>("contactInfosSource", &T::FSource)};
  }

 private:
  // No setter exists for this flag: it comes from the JSON or from the attendee's role in the
  // constructor.
  bool FIsModerator = false;
  // Comes from the JSON alone. A member built from an attendee stays false here, whatever the
  // attendee's own state.
  bool FIsConnected = false;
  // The attendee constructor does not read the user type, so a member made that way is REGISTERED
  // until SetUserType or Assign changes it.
  TEnumValue<EQ3XUserType> FUserType{EQ3XUserType::REGISTERED};
  std::string FFirstName;
  std::string FLastName;
  std::string FEmail;
  std::string FLanguage;
  std::string FTimeZoneID;
  // 0 until the JSON, SetUserId or Assign from a user infos gives an id; the attendee constructor
  // leaves it at 0.
  uint32_t FUserId = 0;
  TEnumValue<UserOnlineStatusType> FOnlineStatus{UserOnlineStatusType::UNKNOWN};
  // Null in a default-made member and in one read from JSON. The attendee constructor and Assign
  // fill it, and Assign may also set it to null if the source has none.
  IQ3XFeaturesPtr FFeatures;
  // Null under the same conditions as the features, except that SetUserToken can fill it alone.
  IQ3XUserTokenPtr FUserToken;
  bool FCanAddAsContact = false;
  TEnumValue<ContactInfosSource> FSource{ContactInfosSource::SUBSCRIPTION};
};

// A page of workspaces. Further pages are joined to it with Append, which changes this object in
// place.
class TWorkspaceList : public TCursorList, public virtual IWorkspaceList, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TCursorList, IWorkspaceList, IQ3XCloneable)
  using TWorkspacesGenericConv = TGQ3XListConverter<IWorkspace, TWorkspace>;
  // The result is seen through the interface, but the object is a TWorkspaceList, which is what
  // Append insists on: it throws EInvalidCast for another implementation of IWorkspaceList.
  static Ptr<IWorkspaceList> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  int32_t GetCount() override;
  // A new clone-items list of the workspaces.
  Ptr<IQ3XInterfaceList> GetItems() override;
  void Append(const Ptr<IWorkspaceList>& AList) override;
  // The page's own list, possibly null, for Append to read. Adding to it or removing from it
  // changes the page; callers that want a separate list use GetItems.
  Ptr<IQ3XInterfaceList> GetItemsList() const { return FItems; }

  static auto JsonFields() {
    // The base class's keys are joined with "items" into one flat tuple, so both are read from and
    // written to the same JSON object. Leaving out the base part would lose its fields in
    // Deserialize and Clone alike.
    return std::tuple_cat(TCursorList::JsonFields(),
                          std::tuple{JsonKey<TWorkspacesGenericConv>("items", &TWorkspaceList::FItems)});
  }

 private:
  // Null in a page that was just made. GetCount and GetItems treat that as empty, and Append
  // creates the list when it first needs one.
  Ptr<IQ3XInterfaceList> FItems;
};

// A page of members, built like TWorkspaceList, but with stored items that differ in type from
// those GetItems returns.
class TWorkspaceMembers : public TCursorList, public virtual IWorkspaceMembers, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TCursorList, IWorkspaceMembers, IQ3XCloneable)
  using TWorkspaceMembersGenericConv = TGQ3XListConverter<IWorkspaceMember, TWorkspaceMember>;
  static Ptr<IWorkspaceMembers> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  int32_t GetCount() override;
  // A new clone-items list with one attendee infos per member: the member
  // as its user infos, already in the attendees, connected as the member
  // is, with the role MODERATOR when the member moderates.
  Ptr<IQ3XInterfaceList> GetItems() override;
  void Append(const Ptr<IWorkspaceMembers>& AList) override;
  // Gives the IWorkspaceMember objects themselves, where GetItems gives attendee infos around
  // them. Append depends on this difference.
  Ptr<IQ3XInterfaceList> GetItemsList() const { return FItems; }

  static auto JsonFields() {
    return std::tuple_cat(TCursorList::JsonFields(), std::tuple{JsonKey<TWorkspaceMembersGenericConv>(
                                                         "items", &TWorkspaceMembers::FItems)});
  }

 private:
  // Must hold only objects that support IWorkspaceMember, since GetItems converts each one to it.
  // Null counts as empty.
  Ptr<IQ3XInterfaceList> FItems;
};

// Carries a list of messages together with the id it belongs to. The list is supplied through
// SetMessages, not by JSON.
class TWorkspaceMessages : public TInterfacedObject, public IWorkspaceMessages, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IWorkspaceMessages, IQ3XCloneable)
  explicit TWorkspaceMessages(int64_t AConvId = 0) : FWorkspaceId(AConvId) {}
  // No key is read: any object gives no list and id 0.
  static Ptr<IWorkspaceMessages> Deserialize(std::string_view AJSON);
  // A new holder with the same id and the very same list object.
  IInterfacePtr Clone() override;
  // The shared list itself, or null while SetMessages has not been called with one.
  Ptr<IQ3XInterfaceList> GetMessages() override { return FMessages; }
  void SetMessages(const Ptr<IQ3XInterfaceList>& AValue) override { FMessages = AValue; }
  // Reachable only through the class, as it overrides no interface method.
  int64_t GetWorkspaceId() const { return FWorkspaceId; }
  // With an empty tuple there is nothing to write either, which is why Clone copies the two fields
  // directly.
  static auto JsonFields() { return std::tuple<>{}; }

 private:
  // Fixed by the constructor; there is no setter, so Clone has to pass it on when it makes the new
  // holder.
  int64_t FWorkspaceId = 0;
  Ptr<IQ3XInterfaceList> FMessages;
};

}  // namespace q3x
