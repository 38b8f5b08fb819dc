// The classes of the users model. Each lists its JSON keys once
// (JsonFields); Deserialize reads an answer text and Clone writes the object
// and reads it back, so a clone owns its token and its feature dictionary.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "WebServices/RESTUsers.h"

namespace q3x::rest_users {

class TUser : public TInterfacedObject, public virtual IUser, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IUser, IQ3XCloneable)
  static Ptr<IUser> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetFirstName() override { return FFirstName; }
  std::string GetLastName() override { return FLastName; }
  std::string GetEMail() override { return FEMail; }
  static auto JsonFields() {
    return std::tuple{JsonKey("firstName", &TUser::FFirstName, jnOptional),
                      JsonKey("lastName", &TUser::FLastName, jnOptional), JsonKey("email", &TUser::FEMail)};
  }

 protected:
  std::string FFirstName;
  std::string FLastName;
  std::string FEMail;
};

// The session and refresh tokens of a login answer with their expiry
// delays, read from "sessionToken", "sessionTokenExpiryDelay",
// "refreshToken" and "refreshTokenExpiryDelay": the four getters of the
// token interface I (IUserToken, and the attendee service's
// IQ3XUserTokenResult, which carries the same values).
template <class I>
class TSessionTokens : public TInterfacedObject, public I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, I)
  std::string GetSessionToken() override { return FSessionToken; }
  int32_t GetSessionTokenExpiryDelay() override { return FSessionTokenExpiryDelay; }
  std::string GetRefreshToken() override { return FRefreshToken; }
  int32_t GetRefreshTokenExpiryDelay() override { return FRefreshTokenExpiryDelay; }
  static auto JsonFields() {
    using T = TSessionTokens;
    return std::tuple{JsonKey("sessionToken", &T::FSessionToken),
                      JsonKey("sessionTokenExpiryDelay", &T::FSessionTokenExpiryDelay),
                      JsonKey("refreshToken", &T::FRefreshToken),
                      JsonKey("refreshTokenExpiryDelay", &T::FRefreshTokenExpiryDelay)};
  }

 private:
  std::string FSessionToken;
  int32_t FSessionTokenExpiryDelay = 0;
  std::string FRefreshToken;
  int32_t FRefreshTokenExpiryDelay = 0;
};

class TUserToken : public TSessionTokens<IUserToken> {};

class TUserMe : public TUser, public virtual IUserMe {
 public:
  Q3X_IMPLEMENTS(TUser, IUserMe)
  using TFeaturesType = TQztUStrUStrMap;
  using TUserTokenConv = TInterfaceConv<IUserToken, TUserToken>;
  using TFeaturesConv = TQ3XDictionnaryConv<TFeaturesType>;
  static Ptr<IUserMe> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetLanguage() override { return FLanguage; }
  std::string GetTimeZoneID() override { return FTimeZoneID; }
  Ptr<IUserToken> GetUserToken() override { return FUserToken; }
  IQ3XDictionaryPtr<std::string, std::string> GetFeatures() override { return FFeatures; }
  static auto JsonFields() {
    using T = TUserMe;
    return std::tuple_cat(
        TUser::JsonFields(),
        std::tuple{JsonKey("language", &T::FLanguage), JsonKey("timeZoneID", &T::FTimeZoneID),
                   JsonKey<TUserTokenConv>("userToken", &T::FUserToken),
                   JsonKey<TFeaturesConv>("features", &T::FFeatures)});
  }

 private:
  std::string FLanguage;
  std::string FTimeZoneID;
  Ptr<IUserToken> FUserToken;
  IQ3XDictionaryPtr<std::string, std::string> FFeatures;
};

// The privacy texts travel as Base64 and are held decoded.
class TPrivacy : public TInterfacedObject, public IPrivacy, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IPrivacy, IQ3XCloneable)
  static Ptr<IPrivacy> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetGdprText() override { return FGdprText; }
  std::string GetGdprFullText() override { return FGdprFullText; }
  std::string GetPrivacyUrl() override { return FPrivacyUrl; }
  static auto JsonFields() {
    using T = TPrivacy;
    return std::tuple{JsonKey<TBase64Conv>("gdprText", &T::FGdprText),
                      JsonKey<TBase64Conv>("gdprFullText", &T::FGdprFullText),
                      JsonKey<TBase64Conv>("privacyUrl", &T::FPrivacyUrl)};
  }

 private:
  std::string FGdprText;
  std::string FGdprFullText;
  std::string FPrivacyUrl;
};

class TUserSharingToken : public TInterfacedObject, public IUserSharingToken, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IUserSharingToken, IQ3XCloneable)
  static Ptr<IUserSharingToken> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetBaseUrl() override { return FBaseUrl; }
  std::string GetToken() override { return FToken; }
  std::string GetClientId() override { return FClientId; }
  int32_t GetExpiresInSeconds() override { return FexpiresInSeconds; }
  static auto JsonFields() {
    using T = TUserSharingToken;
    return std::tuple{JsonKey("baseUrl", &T::FBaseUrl), JsonKey("token", &T::FToken),
                      JsonKey("clientId", &T::FClientId), JsonKey("expiresInSeconds", &T::FexpiresInSeconds)};
  }

 private:
  std::string FBaseUrl;
  std::string FToken;
  std::string FClientId;
  int32_t FexpiresInSeconds = 0;
};

}  // namespace q3x::rest_users
