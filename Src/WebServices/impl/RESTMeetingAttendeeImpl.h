// The classes of the meeting-attendee answers. Each lists its JSON keys once
// (JsonFields); Deserialize reads an answer text and Clone writes the object
// and reads it back, so a clone owns its lists, token and features. Dates
// are held in UTC.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"
#include "WebServices/impl/RESTMeetingUserImpl.h"
#include "WebServices/impl/RESTUsersImpl.h"

namespace q3x {

class TQ3XJSonStrStrValue : public TInterfacedObject, public IQ3XStrStrValue, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStrStrValue, IQ3XCloneable)
  static Ptr<IQ3XStrStrValue> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetKey() override { return FKey; }
  std::string GetValue() override { return FValue; }
  static auto JsonFields() {
    return std::tuple{JsonKey("key", &TQ3XJSonStrStrValue::FKey, jnOptional),
                      JsonKey("value", &TQ3XJSonStrStrValue::FValue, jnOptional)};
  }

 private:
  std::string FKey;
  std::string FValue;
};

using TQ3XJSonStrStrValueConv = TInterfaceConv<IQ3XStrStrValue, TQ3XJSonStrStrValue>;
using TQ3XJSonStrStrValuesConv = TQ3XObjectListConv<IQ3XStrStrValue, TQ3XJSonStrStrValue>;

class TQ3XJSonUserTokenResult : public rest_users::TSessionTokens<IQ3XUserTokenResult>, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(rest_users::TSessionTokens<IQ3XUserTokenResult>, IQ3XCloneable)
  static Ptr<IQ3XUserTokenResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
};

using TQ3XUserTokenResultConv = TInterfaceConv<IQ3XUserTokenResult, TQ3XJSonUserTokenResult>;

class TQ3XJSonMeetingAttendeeInfosResult : public TInterfacedObject,
                                           public IQ3XMeetingAttendeeInfos,
                                           public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingAttendeeInfos, IQ3XCloneable)
  using TMeetingStateConv = TEnumConv<MeetingState>;
  // The creator as a nested user object: none for null, a decoding error
  // for any other value that is not an object.
  struct TCreatorConv {
    static TJson ToJSON(const Ptr<rest_users::IUser>& AValue);
    static Ptr<rest_users::IUser> FromJSON(const TJson& AJson);
  };

  static IQ3XMeetingAttendeeInfosPtr Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;

  std::string GetUID() override { return FUID; }
  void SetUID(const std::string& AValue) override { FUID = AValue; }
  int64_t GetMeetingShortID() override;
  void SetMeetingShortID(int64_t AValue) override { FMeetingShortID = AValue; }
  std::string GetSubject() override { return FSubject; }
  void SetSubject(const std::string& AValue) override { FSubject = AValue; }
  int32_t GetDuration() override { return FDuration; }
  void SetDuration(int32_t AValue) override { FDuration = AValue; }
  TDateTime GetStartDate() override { return FStartDate; }
  void SetStartDate(TDateTime AValue) override { FStartDate = AValue; }
  Ptr<rest_users::IUser> GetCreator() override { return FCreator; }
  void SetCreator(const Ptr<rest_users::IUser>& AValue) override { FCreator = AValue; }
  bool GetCall() override { return FCall; }
  void SetCall(bool AValue) override { FCall = AValue; }
  bool GetAudioOnly() override { return FAudioOnly; }
  void SetAudioOnly(bool AValue) override { FAudioOnly = AValue; }
  MeetingState GetState() override { return FState.Value; }
  void SetState(MeetingState AValue) override { FState = AValue; }
  Ptr<IQ3XInterfaceList> GetAttendees() override;
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AValue) override;
  Ptr<IQ3XInterfaceList> GetWaitingList() override;
  void SetWaitingList(const Ptr<IQ3XInterfaceList>& AValue) override;
  std::string GetServerAddress() override { return FServerAddress; }
  void SetServerAddress(const std::string& AValue) override { FServerAddress = AValue; }
  std::string GetServerRelayAddress() override { return FServerRelayAddress; }
  void SetServerRelayAddress(const std::string& AValue) override { FServerRelayAddress = AValue; }
  std::vector<std::string> GetOrganizerUserKeys() override;
  bool IsAttendee(const std::string& AUserKey) override;
  bool IsInWaitingList(const std::string& AUserKey) override;
  std::string GetCreatorEmail() override { return FcreatorEmail; }

  static auto JsonFields() {
    using T = TQ3XJSonMeetingAttendeeInfosResult;
    return std::tuple{JsonKey("id", &T::FUID, jnOptional),
                      JsonKey("uid", &T::F_UID, jnOptional),
                      JsonKey("meetingId", &T::FMeetingShortID, jnOptional),
                      JsonKey("subject", &T::FSubject),
                      JsonKey("duration", &T::FDuration),
                      JsonKey("startDate", &T::FStartDate, jnOptional),
                      JsonKey("startDateTime", &T::FStartDateTime, jnOptional),
                      JsonKey("call", &T::FCall, jnOptional),
                      JsonKey("audioOnly", &T::FAudioOnly, jnOptional),
                      JsonKey<TMeetingStateConv>("state", &T::FState),
                      JsonKey<TQ3XMeetingUsersConv>("attendees", &T::FAttendees, jnOptional),
                      JsonKey<TQ3XMeetingUsersConv>("waitingList", &T::FWaitinglist, jnOptional),
                      JsonKey("serverAddress", &T::FServerAddress),
                      JsonKey("serverRelay", &T::FServerRelayAddress, jnOptional),
                      JsonKey<TCreatorConv>("creator", &T::FCreator, jnOptional),
                      JsonKey("creatorEmail", &T::FcreatorEmail, jnOptional)};
  }

 private:
  std::string FUID;
  std::string F_UID;
  int64_t FMeetingShortID = 0;
  std::string FSubject;
  int32_t FDuration = 0;
  TDateTime FStartDate{};
  TDateTime FStartDateTime{};
  bool FCall = false;
  bool FAudioOnly = false;
  TEnumValue<MeetingState> FState;
  Ptr<IQ3XInterfaceList> FAttendees = NewRESTInterfaceList();
  Ptr<IQ3XInterfaceList> FWaitinglist = NewRESTInterfaceList();
  std::string FServerAddress;
  std::string FServerRelayAddress;
  Ptr<rest_users::IUser> FCreator;
  std::string FcreatorEmail;
};

// What the two user answers share: the feature pairs.
class TQ3XJSonUserFeatures {
 public:
  IQ3XDictionaryPtr<std::string, std::string> NewFeatures() const;

 protected:
  Ptr<IQ3XInterfaceList> FFeatures = NewRESTInterfaceList();
};

class TQ3XJSonUserMeResult : public TInterfacedObject,
                             public TQ3XJSonUserFeatures,
                             public IQ3XUserMeResult,
                             public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserMeResult, IQ3XCloneable)
  TQ3XJSonUserMeResult() = default;
  static Ptr<IQ3XUserMeResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string getFirstname() override { return FFirstname; }
  std::string getLastname() override { return FLastname; }
  std::string getEmail() override { return FEmail; }
  std::string getLanguage() override { return FLanguage; }
  std::string getTimezoneID() override { return FTimezoneID; }
  Ptr<IQ3XUserTokenResult> GetUserToken() override { return FUserToken; }
  IQ3XDictionaryPtr<std::string, std::string> GetFeatures() override { return NewFeatures(); }
  static auto JsonFields() {
    using T = TQ3XJSonUserMeResult;
    return std::tuple{JsonKey("firstName", &T::FFirstname),
                      JsonKey("lastName", &T::FLastname),
                      JsonKey("email", &T::FEmail),
                      JsonKey("language", &T::FLanguage),
                      JsonKey("timeZoneID", &T::FTimezoneID),
                      JsonKey<TQ3XUserTokenResultConv>("userToken", &T::FUserToken, jnOptional),
                      JsonKey<TQ3XJSonStrStrValuesConv>("features", &T::FFeatures, jnOptional)};
  }

 private:
  std::string FFirstname;
  std::string FLastname;
  std::string FEmail;
  std::string FLanguage;
  std::string FTimezoneID;
  Ptr<IQ3XUserTokenResult> FUserToken;
};

class TQ3XJSonUserMeFeaturesResult : public TInterfacedObject,
                                     public TQ3XJSonUserFeatures,
                                     public IQ3XUserMeFeaturesResult,
                                     public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserMeFeaturesResult, IQ3XCloneable)
  TQ3XJSonUserMeFeaturesResult() = default;
  static Ptr<IQ3XUserMeFeaturesResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  IQ3XDictionaryPtr<std::string, std::string> GetFeatures() override { return NewFeatures(); }
  static auto JsonFields() {
    return std::tuple{
        JsonKey<TQ3XJSonStrStrValuesConv>("features", &TQ3XJSonUserMeFeaturesResult::FFeatures, jnOptional)};
  }
};

class TQ3XJSonMeetingUIDResult : public TInterfacedObject,
                                 public virtual IQ3XMeetingUIDResult,
                                 public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingUIDResult, IQ3XCloneable)
  static Ptr<IQ3XMeetingUIDResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetUID() override { return FUID; }
  static auto JsonFields() { return std::tuple{JsonKey("uid", &TQ3XJSonMeetingUIDResult::FUID)}; }

 protected:
  std::string FUID;
};

class TQ3XJSonExtendedMeetingUIDResult : public TQ3XJSonMeetingUIDResult,
                                         public IQ3XExtendedMeetingUIDResult {
 public:
  Q3X_IMPLEMENTS(TQ3XJSonMeetingUIDResult, IQ3XExtendedMeetingUIDResult)
  static Ptr<IQ3XExtendedMeetingUIDResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetSubject() override { return FSubject; }
  TDateTime GetStartDateTime() override { return UTCToLocal(FStartDateTime); }
  std::string GetCreatorEmail() override { return FCreatorEmail; }
  MeetingState GetState() override;
  static auto JsonFields() {
    using T = TQ3XJSonExtendedMeetingUIDResult;
    return std::tuple_cat(
        TQ3XJSonMeetingUIDResult::JsonFields(),
        std::tuple{JsonKey("subject", &T::FSubject), JsonKey("startDateTime", &T::FStartDateTime),
                   JsonKey("creatorEmail", &T::FCreatorEmail),
                   JsonKey("state", &T::FState, jnOptional, "STARTED")});
  }

 private:
  std::string FSubject;
  TDateTime FStartDateTime{};
  std::string FCreatorEmail;
  std::string FState;
};

class TQ3XJSonAnonymousJoinMeetingResult : public TInterfacedObject,
                                           public IQ3XAnonymousJoinMeetingResult,
                                           public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAnonymousJoinMeetingResult, IQ3XCloneable)
  static Ptr<IQ3XAnonymousJoinMeetingResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetRequestUID() override { return FRequestUID; }
  Ptr<IQ3XUserTokenResult> GetUserToken() override { return FUserToken; }
  static auto JsonFields() {
    using T = TQ3XJSonAnonymousJoinMeetingResult;
    return std::tuple{JsonKey("uniqueRequestId", &T::FRequestUID),
                      JsonKey<TQ3XUserTokenResultConv>("userToken", &T::FUserToken)};
  }

 private:
  std::string FRequestUID;
  Ptr<IQ3XUserTokenResult> FUserToken;
};

class TQ3XJSonWaitingListResult : public TInterfacedObject,
                                  public IQ3XWaitingListResult,
                                  public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWaitingListResult, IQ3XCloneable)
  // The server's bare array, read as the "items" of an object.
  static Ptr<IQ3XWaitingListResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  Ptr<IQ3XInterfaceList> GetItems() override;
  static auto JsonFields() {
    return std::tuple{JsonKey<TQ3XMeetingUsersConv>("items", &TQ3XJSonWaitingListResult::FItems)};
  }

 private:
  Ptr<IQ3XInterfaceList> FItems = NewRESTInterfaceList();
};

class TQ3XJSonMyStatusResult : public TInterfacedObject, public IQ3XMyStatusResult, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMyStatusResult, IQ3XCloneable)
  using TUserMeetingStatusConv = TEnumConv<UserMeetingStatus>;
  static Ptr<IQ3XMyStatusResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  UserMeetingStatus GetStatus() override { return FStatus.Value; }
  static auto JsonFields() {
    return std::tuple{JsonKey<TUserMeetingStatusConv>("status", &TQ3XJSonMyStatusResult::FStatus)};
  }

 private:
  TEnumValue<UserMeetingStatus> FStatus;
};

class TQ3XJSonWaitingRequestStatusResult : public TInterfacedObject,
                                           public IQ3XWaitingRequestStatusResult,
                                           public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWaitingRequestStatusResult, IQ3XCloneable)
  using TWaitingUserStatusConv = TEnumConv<WaitingUserStatus>;
  static Ptr<IQ3XWaitingRequestStatusResult> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  WaitingUserStatus GetStatus() override { return FStatus.Value; }
  static auto JsonFields() {
    return std::tuple{
        JsonKey<TWaitingUserStatusConv>("status", &TQ3XJSonWaitingRequestStatusResult::FStatus)};
  }

 private:
  TEnumValue<WaitingUserStatus> FStatus;
};

}  // namespace q3x
