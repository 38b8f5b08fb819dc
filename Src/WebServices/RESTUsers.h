// The JSON model of the users service: a user, the signed-in user with
// tokens and feature switches, the privacy texts and a file-sharing token.
// The classes are in impl/RESTUsersImpl.h. The namespace is their own: the
// REST API model has a user token of the same name that is another type.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "WebServices/RESTCommon.h"

namespace q3x::rest_users {

struct IUser : virtual IInterface {
  Q3X_INTERFACE(IUser, IInterface, "{04B79372-97EB-454A-B3C8-5491B1AA1250}")
  virtual std::string GetFirstName() = 0;
  virtual std::string GetLastName() = 0;
  virtual std::string GetEMail() = 0;
};

struct IUserToken : virtual IInterface {
  Q3X_INTERFACE(IUserToken, IInterface, "{311F2CAD-1E14-4874-B949-295E855F1896}")
  virtual std::string GetSessionToken() = 0;
  virtual int32_t GetSessionTokenExpiryDelay() = 0;
  virtual std::string GetRefreshToken() = 0;
  virtual int32_t GetRefreshTokenExpiryDelay() = 0;
};

struct IUserMe : virtual IUser {
  Q3X_INTERFACE(IUserMe, IUser, "{7AD71C51-0543-4DC6-9AFF-E36BB5179A8E}")
  virtual std::string GetLanguage() = 0;
  virtual std::string GetTimeZoneID() = 0;
  virtual Ptr<IUserToken> GetUserToken() = 0;
  // The feature switches by name, each value as the server's JSON text
  // ("true" for true); the object's own dictionary.
  virtual IQ3XDictionaryPtr<std::string, std::string> GetFeatures() = 0;
};

struct IPrivacy : virtual IInterface {
  Q3X_INTERFACE(IPrivacy, IInterface, "{6556A48D-279D-4F23-8334-9407D2B1512F}")
  virtual std::string GetGdprText() = 0;
  virtual std::string GetGdprFullText() = 0;
  virtual std::string GetPrivacyUrl() = 0;
};

struct IUserSharingToken : virtual IInterface {
  Q3X_INTERFACE(IUserSharingToken, IInterface, "{71F38F9E-3582-42DB-AF22-7EF3620FA1D8}")
  virtual std::string GetBaseUrl() = 0;
  virtual std::string GetToken() = 0;
  virtual std::string GetClientId() = 0;
  virtual int32_t GetExpiresInSeconds() = 0;
};

}  // namespace q3x::rest_users
