// The user, token, PIN-code and device-token clients, the PIN-code answer,
// and the two records of their own these services exchange.
#pragma once

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XMeetingSoapTypes.h"
#include "WebServices/Q3XUserSoapTypes.h"
#include "WebServices/Q3XUserWebServices.h"
#include "WebServices/impl/Q3XSoapClientBase.h"

namespace q3x {

// The order counts, because DeviceTypeToSOAP casts by ordinal: the first TDeviceType value becomes
// ANDROID, the second IOS and the third IOS_VOIP. New values belong at the same position in both
// enums.
#define Q3X_DEVICE_TYPE_VALUES(X) X(ANDROID) X(IOS) X(IOS_VOIP)
Q3X_SOAP_ENUM(DeviceType, Q3X_DEVICE_TYPE_VALUES)
#undef Q3X_DEVICE_TYPE_VALUES

// The answer of authenticateOnMeetingWithPinCode.
struct PinCodeAuthInfos {
  // May be unset after parsing; RequestAuth asserts that it is there and then requires its
  // startDate before converting it.
  soap::TOpt<MeetingListingInfos> meetingInfos;
  soap::TOpt<TUserInfos> userInfos;
  // Ties each element name to its member. The names are written down nowhere else in the struct,
  // so a new member needs a row here too.
  static constexpr auto Fields =
      std::make_tuple(soap::Field("meetingInfos", &PinCodeAuthInfos::meetingInfos, true),
                      soap::Field("userInfos", &PinCodeAuthInfos::userInfos, true));
};

// The one argument of addDeviceToken, built by SendToken for each call.
struct DeviceTokenInformation {
  // SendToken does not fill this one.
  soap::TOpt<std::string> deviceInformation;
  soap::TOpt<DeviceType> deviceType;
  soap::TOpt<std::string> token;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("deviceInformation", &DeviceTokenInformation::deviceInformation, true),
                      soap::Field("deviceType", &DeviceTokenInformation::deviceType, true),
                      soap::Field("token", &DeviceTokenInformation::token, true));
};

// The wire value of the same ordinal.
DeviceType DeviceTypeToSOAP(TDeviceType AValue);

// Pairs the user and the meeting of a successful PIN-code request. It has no setters, so the pair
// stays as the constructor received it.
class TQ3XPinCodeAuth final : public TInterfacedObject, public IQ3XPinCodeAuth, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPinCodeAuth, IQ3XCloneable)
  // Asserts both (tags "pu", "pm").
  TQ3XPinCodeAuth(const IQ3XUserInfosPtr& UserInfo, const IQ3XMeetingListingInfosPtr& MeetingInfo);
  // Hands out the held object itself, not a copy, so a change made through it is seen by the other
  // holders, clones included.
  IQ3XUserInfosPtr GetUserInfos() override { return FGetUserInfos; }
  IQ3XMeetingListingInfosPtr GetMeetingInfos() override { return FGetMeetingInfos; }
  // The same two objects, shared.
  IInterfacePtr Clone() override;

 private:
  IQ3XUserInfosPtr FGetUserInfos;
  IQ3XMeetingListingInfosPtr FGetMeetingInfos;
};

// Joins the SOAP base, typed by the port it calls, with the interface the application uses. It
// adds no fields, so what is kept between calls lives in the base.
class TQ3XUserWebService final : public TQ3XSoapClientBase<UserServicePortType>, public IQ3XUserWebService {
 public:
  // TInterfacedObject is not a direct base here; it comes in through TQ3XSoapClientBase.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserWebService)
  explicit TQ3XUserWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  // Nil when there is no port or the answer holds no user.
  IQ3XUserInfosPtr GetMyUserInfos() override;
  void AddUser(const IQ3XUserBaseInfosPtr& AUserInfos) override;
  IQ3XUserInfosPtr GetUserInfosIfExists(const std::string& AEmail) override;
  void UpdateMyOnlineStatus(UserOnlineStatusType AOnlineStatus) override;
  void UpdateUser(const IQ3XUserEditingInfosPtr& AUserEditingInfos) override;
};

class TQ3XTokenWebService final : public TQ3XSoapClientBase<TokenServicePortType>,
                                  public IQ3XTokenWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTokenWebService)
  explicit TQ3XTokenWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  // The result for an answer without a token is decided by UserTokenFromSOAP, which is then given
  // a null pointer.
  IQ3XUserTokenPtr refreshMyToken(const std::string& refreshToken, const std::string& username) override;
};

class TQ3XPinCodeWebService final : public TQ3XSoapClientBase<PinCodeServicePortType>,
                                    public IQ3XPinCodeWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPinCodeWebService)
  explicit TQ3XPinCodeWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  // Does not return nil quietly: a missing port or an incomplete answer ends in an assertion.
  IQ3XPinCodeAuthPtr RequestAuth(const std::string& AMeetingID, const std::string& APinCode) override;
};

class TQ3XDeviceTokenWebService final : public TQ3XSoapClientBase<DeviceTokenServicePortType>,
                                        public IQ3XDeviceTokenWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceTokenWebService)
  explicit TQ3XDeviceTokenWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : TQ3XSoapClientBase(AWebServiceHelper) {}
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  // Converts the device type by ordinal and sends it with the token as one record; without a port
  // nothing is sent.
  void SendToken(TDeviceType ADeviceType, const std::string& AToken) override;
};

}  // namespace q3x
