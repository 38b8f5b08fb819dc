// The user, contact, meeting-user, editing and token value objects. Each
// class copies its own level in Assign, after its parent's; Clone makes an
// empty object of the same class and assigns this one to it.
#pragma once

#include <string>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// The e-mail as the six-value constructor stores it: characters below code
// 33 trimmed from both ends, then lower-cased with the full Unicode mapping,
// the same whatever the user's locale.
std::string NormalizeUserEmail(std::string_view AEmail);
// "First Last" when both are set, else whichever is set (or empty).
std::string UserFullName(const std::string& AFirstName, const std::string& ALastName);

class TQ3XUserBaseInfos : public TInterfacedObject, public virtual IQ3XUserBaseInfos, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserBaseInfos, IQ3XCloneable)

  TQ3XUserBaseInfos() = default;
  TQ3XUserBaseInfos(EQ3XUserType AUserType, std::string_view AEmail, std::string AFirstName,
                    std::string ALastName, std::string ALanguage, std::string ATimeZoneID);
  explicit TQ3XUserBaseInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos);

  // An empty object of this object's class, then Assign(this).
  IInterfacePtr Clone() override;
  void Assign(const IQ3XUserBaseInfosPtr& ASource) override;

  EQ3XUserType GetUserType() override { return FUserType; }
  void SetUserType(EQ3XUserType AValue) override { FUserType = AValue; }
  std::string GetEmail() override { return FEmail; }
  void SetEmail(const std::string& AEmail) override { FEmail = AEmail; }
  std::string GetFirstName() override { return FFirstName; }
  std::string GetLastName() override { return FLastName; }
  std::string GetLanguage() override { return FLanguage; }
  std::string GetTimeZoneID() override { return FTimeZoneID; }
  std::string GetFullName() override;

 protected:
  // A new object of the caller's class with every field empty.
  virtual IQ3XUserBaseInfosPtr NewEmpty() const;

 private:
  EQ3XUserType FUserType = EQ3XUserType::REGISTERED;
  std::string FEmail, FFirstName, FLastName, FLanguage, FTimeZoneID;
};

class TQ3XUserInfos : public TQ3XUserBaseInfos, public virtual IQ3XUserInfos {
 public:
  Q3X_IMPLEMENTS(TQ3XUserBaseInfos, IQ3XUserInfos)

  TQ3XUserInfos() = default;
  // The base values through ABaseUserInfos' getters, then the arguments (the
  // token and the dictionary by reference).
  TQ3XUserInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos, uint32_t AUserId,
                UserOnlineStatusType AOnlineStatus, IQ3XUserTokenPtr AUserToken, IQ3XFeaturesPtr AFeatures);

  // Also copies user id, status and the features and token references (not
  // the can-add-as-contact flag) from an IQ3XUserInfos.
  void Assign(const IQ3XUserBaseInfosPtr& ASource) override;

  uint32_t GetUserId() override { return FUserId; }
  void SetUserId(uint32_t AUserId) override { FUserId = AUserId; }
  UserOnlineStatusType GetOnlineStatus() override { return FOnlineStatus; }
  IQ3XFeaturesPtr GetFeatures() override { return FFeatures; }
  IQ3XUserTokenPtr GetUserToken() override { return FUserToken; }
  void SetUserToken(const IQ3XUserTokenPtr& AUserToken) override { FUserToken = AUserToken; }
  bool GetCanAddAsContact() override { return FCanAddAsContact; }
  void SetCanAddAsContact(bool AValue) override {
    if (FCanAddAsContact != AValue) FCanAddAsContact = AValue;
  }

 protected:
  IQ3XUserBaseInfosPtr NewEmpty() const override;

 private:
  uint32_t FUserId = 0;
  UserOnlineStatusType FOnlineStatus = UserOnlineStatusType::UNKNOWN;
  IQ3XFeaturesPtr FFeatures;
  IQ3XUserTokenPtr FUserToken;
  bool FCanAddAsContact = false;
};

class TQ3XUserEditingInfos : public TQ3XUserBaseInfos, public virtual IQ3XUserEditingInfos {
 public:
  Q3X_IMPLEMENTS(TQ3XUserBaseInfos, IQ3XUserEditingInfos)

  TQ3XUserEditingInfos() = default;
  TQ3XUserEditingInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos, TQ3XSecureString APassword);

  void Assign(const IQ3XUserBaseInfosPtr& ASource) override;
  TQ3XSecureString GetPassword() override { return FPassword; }

 protected:
  IQ3XUserBaseInfosPtr NewEmpty() const override;

 private:
  TQ3XSecureString FPassword;
};

class TQ3XMeetingUserInfos : public TQ3XUserInfos, public virtual IQ3XMeetingUserInfos {
 public:
  Q3X_IMPLEMENTS(TQ3XUserInfos, IQ3XMeetingUserInfos)

  TQ3XMeetingUserInfos() = default;
  // Everything the source offers: its user-infos and call-state levels when
  // it has them (else 0, UNKNOWN, no features, no token, CONNECTED).
  explicit TQ3XMeetingUserInfos(const IQ3XUserBaseInfosPtr& AUserBaseInfos);

  void Assign(const IQ3XUserBaseInfosPtr& ASource) override;
  MeetingUserCallState GetCallState() override { return FCallState; }
  void SetCallState(MeetingUserCallState AValue) override { FCallState = AValue; }

 protected:
  IQ3XUserBaseInfosPtr NewEmpty() const override;

 private:
  MeetingUserCallState FCallState = MeetingUserCallState::CONNECTED;
};

class TQ3XContactInfos : public TQ3XUserInfos, public virtual IQ3XContactInfos {
 public:
  Q3X_IMPLEMENTS(TQ3XUserInfos, IQ3XContactInfos)

  TQ3XContactInfos() = default;
  TQ3XContactInfos(const IQ3XUserBaseInfosPtr& ABaseUserInfos, uint32_t AUserId,
                   UserOnlineStatusType AOnlineStatus, IQ3XFeaturesPtr AFeatures, ContactInfosSource ASource,
                   bool ASourcePersonal, bool ASourceSubscription, bool ASourceSubscriptionLdap);

  void Assign(const IQ3XUserBaseInfosPtr& ASource) override;
  bool GetSourceSubscriptionLdap() override { return FSourceSubscriptionLdap; }
  bool GetSourceSubscription() override { return FSourceSubscription; }
  bool GetSourcePersonal() override { return FSourcePersonal; }
  ContactInfosSource GetSource() override { return FSource; }

 protected:
  IQ3XUserBaseInfosPtr NewEmpty() const override;

 private:
  ContactInfosSource FSource = ContactInfosSource::SUBSCRIPTION;
  bool FSourcePersonal = false, FSourceSubscription = false, FSourceSubscriptionLdap = false;
};

class TQ3XUserToken : public TInterfacedObject, public IQ3XUserToken, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserToken, IQ3XCloneable)

  TQ3XUserToken(std::string ARefreshToken, int32_t ARefreshTokenExpiryDelay, std::string ASessionToken,
                int32_t ASessionTokenExpiryDelay, std::string ARememberMeToken);

  IInterfacePtr Clone() override;
  std::string GetRefreshToken() override { return FRefreshToken; }
  void SetRefreshToken(const std::string& AValue) override { FRefreshToken = AValue; }
  int32_t GetRefreshTokenExpiryDelay() override { return FRefreshTokenExpiryDelay; }
  void SetRefreshTokenExpiryDelay(int32_t AValue) override { FRefreshTokenExpiryDelay = AValue; }
  std::string GetSessionToken() override { return FSessionToken; }
  void SetSessionToken(const std::string& AValue) override { FSessionToken = AValue; }
  int32_t GetSessionTokenExpiryDelay() override { return FSessionTokenExpiryDelay; }
  void SetSessionTokenExpiryDelay(int32_t AValue) override { FSessionTokenExpiryDelay = AValue; }
  std::string GetRememberMeToken() override { return FRememberMeToken; }
  void SetRememberMeToken(const std::string& AValue) override { FRememberMeToken = AValue; }
  void Clean() override;

 private:
  std::string FRefreshToken;
  int32_t FRefreshTokenExpiryDelay;
  std::string FSessionToken;
  int32_t FSessionTokenExpiryDelay;
  std::string FRememberMeToken;
};

}  // namespace q3x
