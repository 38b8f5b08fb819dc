// The records of the user service as they travel (elements in table order,
// the base record's first) and their conversions to and from the value
// objects. An absent element reads as the empty value of its type.
#pragma once

#include <string>
#include <vector>

#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

struct TUserToken {
  soap::TOpt<std::string> refreshToken;
  soap::TOpt<int32_t> refreshTokenExpiryDelay;
  soap::TOpt<std::string> sessionToken;
  soap::TOpt<int32_t> sessionTokenExpiryDelay;
  soap::TOpt<std::string> rememberMeToken;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("refreshToken", &TUserToken::refreshToken, true),
                      soap::Field("refreshTokenExpiryDelay", &TUserToken::refreshTokenExpiryDelay),
                      soap::Field("sessionToken", &TUserToken::sessionToken, true),
                      soap::Field("sessionTokenExpiryDelay", &TUserToken::sessionTokenExpiryDelay),
                      soap::Field("rememberMeToken", &TUserToken::rememberMeToken, true));
};

// One pair of a features map.
struct entry {
  soap::TOpt<std::string> key;
  soap::TOpt<std::string> value;
  static entry CreateWithValues(std::string AKey, std::string AValue) {
    entry e;
    e.key.Set(std::move(AKey));
    e.value.Set(std::move(AValue));
    return e;
  }
  static constexpr auto Fields =
      std::make_tuple(soap::Field("key", &entry::key), soap::Field("value", &entry::value));
};

// The features map: one "entry" element per pair.
struct string2stringMap {
  soap::TOpt<std::vector<entry>> entries;
  static constexpr auto Fields = std::make_tuple(soap::Field("entry", &string2stringMap::entries));
};

struct UserBaseInfos {
  soap::TOpt<EQ3XUserType> userType;
  soap::TOpt<std::string> email;
  soap::TOpt<std::string> firstName;
  soap::TOpt<std::string> lastName;
  soap::TOpt<std::string> language;
  soap::TOpt<std::string> timeZoneID;
  static constexpr auto Fields = std::make_tuple(soap::Field("userType", &UserBaseInfos::userType, true),
                                                 soap::Field("email", &UserBaseInfos::email, true),
                                                 soap::Field("firstName", &UserBaseInfos::firstName, true),
                                                 soap::Field("lastName", &UserBaseInfos::lastName, true),
                                                 soap::Field("language", &UserBaseInfos::language, true),
                                                 soap::Field("timeZoneID", &UserBaseInfos::timeZoneID, true));
};

struct TUserInfos : UserBaseInfos {
  soap::TOpt<string2stringMap> features;
  soap::TOpt<UserOnlineStatusType> onlineStatus;
  soap::TOpt<int64_t> userId;
  soap::TOpt<TUserToken> userToken;
  static constexpr auto Fields = std::tuple_cat(
      UserBaseInfos::Fields, std::make_tuple(soap::Field("features", &TUserInfos::features, true),
                                             soap::Field("onlineStatus", &TUserInfos::onlineStatus, true),
                                             soap::Field("userId", &TUserInfos::userId),
                                             soap::Field("userToken", &TUserInfos::userToken, true)));
};

struct UserEditingInfos : UserBaseInfos {
  soap::TOpt<TQ3XSecureString> password;
  static constexpr auto Fields = std::tuple_cat(
      UserBaseInfos::Fields, std::make_tuple(soap::Field("password", &UserEditingInfos::password, true)));
};

// A meeting participant; the meeting service's attendee arrays name their
// items "MeetingUserInfos".
struct TMeetingUserInfos : TUserInfos {
  soap::TOpt<MeetingUserCallState> callState;
  static constexpr auto Fields = std::tuple_cat(
      TUserInfos::Fields, std::make_tuple(soap::Field("callState", &TMeetingUserInfos::callState, true)));
};

struct ContactInfos : TUserInfos {
  soap::TOpt<ContactInfosSource> source;
  soap::TOpt<bool> sourcePersonal;
  soap::TOpt<bool> sourceSubscription;
  soap::TOpt<bool> sourceSubscriptionLdap;
  static constexpr auto Fields = std::tuple_cat(
      TUserInfos::Fields,
      std::make_tuple(soap::Field("source", &ContactInfos::source, true),
                      soap::Field("sourcePersonal", &ContactInfos::sourcePersonal),
                      soap::Field("sourceSubscription", &ContactInfos::sourceSubscription),
                      soap::Field("sourceSubscriptionLdap", &ContactInfos::sourceSubscriptionLdap)));
};

using ArrayOfContactInfos = std::vector<ContactInfos>;
using ArrayOfMeetingUserInfos = std::vector<TMeetingUserInfos>;

// An empty reference for a missing token.
IQ3XUserTokenPtr UserTokenFromSOAP(const TUserToken* ASoap);
// Through the six-value constructor (e-mail trimmed and lower-cased); an
// absent user type reads as REGISTERED.
IQ3XUserBaseInfosPtr UserBaseInfosFromSOAP(const UserBaseInfos& ASoap);
// A new dictionary; of two equal keys the last wins; no map: empty.
IQ3XFeaturesPtr FeaturesFromSOAP(const string2stringMap* AMap);
// The user id keeps its low 32 bits.
IQ3XUserInfosPtr UserInfosFromSOAP(const TUserInfos& ASoap);
IQ3XMeetingUserInfosPtr MeetingUserInfosFromSOAP(const TMeetingUserInfos& ASoap);
// No token.
IQ3XContactInfosPtr ContactInfosFromSOAP(const ContactInfos& ASoap);

UserBaseInfos UserBaseInfosToSOAP(const IQ3XUserBaseInfosPtr& AInfos);
UserEditingInfos UserEditingInfosToSOAP(const IQ3XUserEditingInfosPtr& AInfos);
// E-mail, names, language and time-zone id, each specified even when empty;
// the user type is not sent.
void FillSOAPUserBaseInfos(const IQ3XUserBaseInfosPtr& AInfos, UserBaseInfos& ADest);
// The base values, then the password (specified even when empty).
void FillSOAPUserEditingInfos(const IQ3XUserEditingInfosPtr& AInfos, UserEditingInfos& ADest);

}  // namespace q3x
