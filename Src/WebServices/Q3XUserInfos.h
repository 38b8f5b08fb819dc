// The value objects that describe a person to the web services: the
// signed-in user, users found by e-mail, meeting participants, contacts, the
// profile editing record and the tokens handed out at sign-in. The
// enumerations are shared with the SOAP records, their value names being the
// wire texts.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x {

#define Q3X_USER_TYPE_VALUES(X) X(REGISTERED) X(UNAUTHENTICATED) X(DIRECTORY)
Q3X_SOAP_ENUM(EQ3XUserType, Q3X_USER_TYPE_VALUES)
#undef Q3X_USER_TYPE_VALUES

#define Q3X_ONLINE_STATUS_VALUES(X) \
  X(UNKNOWN) X(OFFLINE) X(AWAY) X(ONLINE) X(BUSY) X(FORCE_AWAY) X(FORCE_OFFLINE)
Q3X_SOAP_ENUM(UserOnlineStatusType, Q3X_ONLINE_STATUS_VALUES)
#undef Q3X_ONLINE_STATUS_VALUES

#define Q3X_CALL_STATE_VALUES(X) \
  X(CONNECTED) X(WAITING_FOR_ATTENDEES_TO_JOIN) X(REJECTED) X(DISCONNECTED) X(RINGING)
Q3X_SOAP_ENUM(MeetingUserCallState, Q3X_CALL_STATE_VALUES)
#undef Q3X_CALL_STATE_VALUES

#define Q3X_CONTACT_SOURCE_VALUES(X) X(SUBSCRIPTION) X(SUBSCRIPTION_LDAP) X(PERSONAL)
Q3X_SOAP_ENUM(ContactInfosSource, Q3X_CONTACT_SOURCE_VALUES)
#undef Q3X_CONTACT_SOURCE_VALUES

using IQ3XFeatures = IQ3XDictionary<std::string, std::string>;
using IQ3XFeaturesPtr = Ptr<IQ3XFeatures>;

struct IQ3XUserToken : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserToken, IInterface, "{ABB97D4F-FF75-4651-A08D-9FFEA2404B59}")
  virtual std::string GetRefreshToken() = 0;
  virtual void SetRefreshToken(const std::string& ARefreshToken) = 0;
  virtual int32_t GetRefreshTokenExpiryDelay() = 0;
  virtual void SetRefreshTokenExpiryDelay(int32_t ARefreshTokenExpiryDelay) = 0;
  virtual std::string GetSessionToken() = 0;
  virtual void SetSessionToken(const std::string& ASessionToken) = 0;
  virtual int32_t GetSessionTokenExpiryDelay() = 0;
  virtual void SetSessionTokenExpiryDelay(int32_t ASessionTokenExpiryDelay) = 0;
  virtual std::string GetRememberMeToken() = 0;
  virtual void SetRememberMeToken(const std::string& ARememberMeToken) = 0;
  // The three tokens become empty and both delays -1.
  virtual void Clean() = 0;
};
using IQ3XUserTokenPtr = Ptr<IQ3XUserToken>;

struct IQ3XUserBaseInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserBaseInfos, IInterface, "{52762F3F-24AB-4708-8938-EF3788E83EDB}")
  // Copies what ASource offers, level by level; nothing for an empty source.
  virtual void Assign(const Ptr<IQ3XUserBaseInfos>& ASource) = 0;
  virtual EQ3XUserType GetUserType() = 0;
  virtual void SetUserType(EQ3XUserType AValue) = 0;
  virtual std::string GetEmail() = 0;
  // Stores the text as given (no trimming, no lower-casing).
  virtual void SetEmail(const std::string& AEmail) = 0;
  virtual std::string GetFirstName() = 0;
  virtual std::string GetLastName() = 0;
  virtual std::string GetLanguage() = 0;
  virtual std::string GetTimeZoneID() = 0;
  // "First Last", or whichever of the two is set.
  virtual std::string GetFullName() = 0;
};
using IQ3XUserBaseInfosPtr = Ptr<IQ3XUserBaseInfos>;

struct IQ3XUserInfos : virtual IQ3XUserBaseInfos {
  Q3X_INTERFACE(IQ3XUserInfos, IQ3XUserBaseInfos, "{340BCCDC-3AA9-4C4E-9B1F-2135E4F2438B}")
  virtual uint32_t GetUserId() = 0;
  virtual void SetUserId(uint32_t AUserId) = 0;
  virtual UserOnlineStatusType GetOnlineStatus() = 0;
  // The stored reference, shared with the copies of this object.
  virtual IQ3XFeaturesPtr GetFeatures() = 0;
  virtual IQ3XUserTokenPtr GetUserToken() = 0;
  virtual void SetUserToken(const IQ3XUserTokenPtr& AUserToken) = 0;
  virtual bool GetCanAddAsContact() = 0;
  virtual void SetCanAddAsContact(bool AValue) = 0;
};
using IQ3XUserInfosPtr = Ptr<IQ3XUserInfos>;

struct IQ3XUserEditingInfos : virtual IQ3XUserBaseInfos {
  Q3X_INTERFACE(IQ3XUserEditingInfos, IQ3XUserBaseInfos, "{F680625E-DF28-478D-9525-182FF58B2B2D}")
  virtual TQ3XSecureString GetPassword() = 0;
};
using IQ3XUserEditingInfosPtr = Ptr<IQ3XUserEditingInfos>;

struct IQ3XMeetingUserInfos : virtual IQ3XUserInfos {
  Q3X_INTERFACE(IQ3XMeetingUserInfos, IQ3XUserInfos, "{CE481D16-B5DB-4848-8352-45A547C46F1A}")
  virtual MeetingUserCallState GetCallState() = 0;
  virtual void SetCallState(MeetingUserCallState AValue) = 0;
};
using IQ3XMeetingUserInfosPtr = Ptr<IQ3XMeetingUserInfos>;

struct IQ3XContactInfos : virtual IQ3XUserInfos {
  Q3X_INTERFACE(IQ3XContactInfos, IQ3XUserInfos, "{DD6D3C39-9247-439E-A1D8-F954006736F4}")
  virtual bool GetSourceSubscriptionLdap() = 0;
  virtual bool GetSourceSubscription() = 0;
  virtual bool GetSourcePersonal() = 0;
  virtual ContactInfosSource GetSource() = 0;
};
using IQ3XContactInfosPtr = Ptr<IQ3XContactInfos>;

}  // namespace q3x
