/*
 * Sends the SOAP requests for user accounts, token refresh, PIN-code sign-in and device tokens,
 * and turns the answers into the client's own objects. The calls share one path: Prepare fills a
 * guard and yields a port, Invoke writes the arguments under the port's namespace, and AnswerOf
 * reads the record where a result is expected. Without a port nothing is sent, and the calls
 * return nil or just return, except the PIN-code request, which asserts. The factories at the end
 * hand the clients out as interfaces.
 */
#include "WebServices/impl/Q3XUserWebServicesImpl.h"

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XDeviceInfos.h"
#include "WebServices/Q3XSoapNamespaces.h"

namespace q3x {

// The cast goes by position and checks no range, so TDeviceType must keep its values in the order
// of DeviceType. A value inserted in only one of the two enums would still compile and send the
// wrong device type.
DeviceType DeviceTypeToSOAP(TDeviceType AValue) { return static_cast<DeviceType>(static_cast<int>(AValue)); }

TQ3XPinCodeAuth::TQ3XPinCodeAuth(const IQ3XUserInfosPtr& UserInfo,
                                 const IQ3XMeetingListingInfosPtr& MeetingInfo)
    : FGetUserInfos(UserInfo), FGetMeetingInfos(MeetingInfo) {
  // Both halves are required: a user without a meeting, or the reverse, is no valid result.
  Q3X_ASSERT(UserInfo, "pu");
  Q3X_ASSERT(MeetingInfo, "pm");
}

IInterfacePtr TQ3XPinCodeAuth::Clone() {
  // The class has several interface bases, so the new object is first held as IQ3XCloneable, which
  // settles the base the IInterfacePtr is made from.
  return Ptr<IQ3XCloneable>(Make<TQ3XPinCodeAuth>(FGetUserInfos, FGetMeetingInfos));
}

// ---------------------------------------------------------------------------

TQ3XUserWebService::TQ3XUserWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
    : TQ3XSoapClientBase(AWebServiceHelper) {
  // A constructor body runs after its bases, so TQ3XSoapClientBase has already received the helper
  // when this is checked.
  Q3X_ASSERT(AWebServiceHelper, "h");
}

IQ3XUserInfosPtr TQ3XUserWebService::GetMyUserInfos() {
  // Declared before the port, so that it is released after it and is held for the whole call.
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return nullptr;
  // The device description travels as one JSON string in arg0, not as a SOAP record.
  const std::string device = GetDeviceInfos()->AsJSON();
  const soap::TSoapNode answer = port->RIO().Invoke(
      port->Namespace(), "getMyUserInfos", [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", device); });
  const soap::TOpt<TUserInfos> user = AnswerOf<TUserInfos>(answer);
  // An answer without a user gives nil, as a missing port does; the caller cannot tell the two
  // apart.
  return user.Value ? UserInfosFromSOAP(*user.Value) : nullptr;
}

void TQ3XUserWebService::AddUser(const IQ3XUserBaseInfosPtr& AUserInfos) {
  Q3X_ASSERT(AUserInfos, "i");
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  // Converted only once there is a port. The record must stay alive until Invoke returns, because
  // the writer callback captures it by reference.
  const UserBaseInfos request = UserBaseInfosToSOAP(AUserInfos);
  port->RIO().Invoke(port->Namespace(), "addUser", [&](soap::TQ3XSoapWriter& W) {
    soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, request);
  });
}

IQ3XUserInfosPtr TQ3XUserWebService::GetUserInfosIfExists(const std::string& AEmail) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return nullptr;
  const soap::TSoapNode answer = port->RIO().Invoke(
      port->Namespace(), "getUserInfosIfExists", [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", AEmail); });
  const soap::TOpt<TUserInfos> user = AnswerOf<TUserInfos>(answer);
  // Nil has two meanings here: the answer held no user for this address, or nothing was sent.
  return user.Value ? UserInfosFromSOAP(*user.Value) : nullptr;
}

void TQ3XUserWebService::UpdateMyOnlineStatus(UserOnlineStatusType AOnlineStatus) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  // The answer is not read. A normal return therefore means only that Invoke did not raise, or
  // that there was no port.
  port->RIO().Invoke(port->Namespace(), "updateMyOnlineStatus",
                     [&](soap::TQ3XSoapWriter& W) { soap::WriteValue(W, "arg0", AOnlineStatus); });
}

void TQ3XUserWebService::UpdateUser(const IQ3XUserEditingInfosPtr& AUserEditingInfos) {
  Q3X_ASSERT(AUserEditingInfos, "i");
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  const UserEditingInfos request = UserEditingInfosToSOAP(AUserEditingInfos);
  port->RIO().Invoke(port->Namespace(), "updateUser", [&](soap::TQ3XSoapWriter& W) {
    soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, request);
  });
}

// ---------------------------------------------------------------------------

TQ3XTokenWebService::TQ3XTokenWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
    : TQ3XSoapClientBase(AWebServiceHelper) {
  Q3X_ASSERT(AWebServiceHelper, "h");
}

IQ3XUserTokenPtr TQ3XTokenWebService::refreshMyToken(const std::string& refreshToken,
                                                     const std::string& username) {
  Ptr<IInterface> guard;
  // Passes false where the user calls pass true; the refresh token and the name travel as ordinary
  // arguments instead.
  const Ptr<IInvokable> port = Prepare(guard, false);
  if (!port) return nullptr;
  const soap::TSoapNode answer =
      port->RIO().Invoke(port->Namespace(), "refreshMyToken", [&](soap::TQ3XSoapWriter& W) {
        // Both arguments are strings and are told apart only by arg0 and arg1, so swapping them
        // would compile and send the name as the token.
        W.Element("arg0", refreshToken);
        W.Element("arg1", username);
      });
  const soap::TOpt<TUserToken> token = AnswerOf<TUserToken>(answer);
  // A missing token goes on as a null pointer, which leaves the result for that case to
  // UserTokenFromSOAP. The pointer refers to the local optional and is valid only during this
  // call.
  return UserTokenFromSOAP(token.Value ? &*token.Value : nullptr);
}

// ---------------------------------------------------------------------------

TQ3XPinCodeWebService::TQ3XPinCodeWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
    : TQ3XSoapClientBase(AWebServiceHelper) {
  Q3X_ASSERT(AWebServiceHelper, "web service helper");
}

IQ3XPinCodeAuthPtr TQ3XPinCodeWebService::RequestAuth(const std::string& AMeetingID,
                                                      const std::string& APinCode) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, false);
  // Stays nil unless a complete answer arrives; the assertion at the end relies on that.
  IQ3XPinCodeAuthPtr result;
  if (port) {
    const soap::TSoapNode answer = port->RIO().Invoke(port->Namespace(), "authenticateOnMeetingWithPinCode",
                                                      [&](soap::TQ3XSoapWriter& W) {
                                                        W.Element("arg0", AMeetingID);
                                                        W.Element("arg1", APinCode);
                                                      });
    const soap::TOpt<PinCodeAuthInfos> auth = AnswerOf<PinCodeAuthInfos>(answer);
    if (auth.Value) {
      // Both members are optional in the record, so they are checked before the date check and the
      // conversions below dereference them.
      Q3X_ASSERT(auth.Value->userInfos.Value.has_value(), "pu");
      Q3X_ASSERT(auth.Value->meetingInfos.Value.has_value(), "pm");
      // A meeting without its start date fails the conversion.
      RequiredAnswerDate(auth.Value->meetingInfos.Value->startDate, "startDate", "MeetingListingInfos");
      result = MakeAs<IQ3XPinCodeAuth, TQ3XPinCodeAuth>(
          UserInfosFromSOAP(*auth.Value->userInfos.Value),
          TQ3XMeetingListingInfosImpl::ListingInfosFromSOAP(*auth.Value->meetingInfos.Value));
    }
  }
  // Catches both ways to end without a result: no port, and an answer without the record.
  Q3X_ASSERT(result, "pca");
  return result;
}

// ---------------------------------------------------------------------------

void TQ3XDeviceTokenWebService::SendToken(TDeviceType ADeviceType, const std::string& AToken) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  // Only the type and the token are set; deviceInformation stays unset in the request.
  DeviceTokenInformation request;
  request.deviceType.Set(DeviceTypeToSOAP(ADeviceType));
  request.token.Set(AToken);
  port->RIO().Invoke(port->Namespace(), "addDeviceToken", [&](soap::TQ3XSoapWriter& W) {
    soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, request);
  });
}

IQ3XUserWebServicePtr CreateUserWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  // The caller gets the interface only; the constructor asserts that the helper is there.
  return MakeAs<IQ3XUserWebService, TQ3XUserWebService>(AWebServiceHelper);
}

IQ3XTokenWebServicePtr CreateTokenWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XTokenWebService, TQ3XTokenWebService>(AWebServiceHelper);
}

IQ3XPinCodeWebServicePtr CreatePinCodeWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XPinCodeWebService, TQ3XPinCodeWebService>(AWebServiceHelper);
}

IQ3XDeviceTokenWebServicePtr CreateDeviceTokenWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XDeviceTokenWebService, TQ3XDeviceTokenWebService>(AWebServiceHelper);
}

}  // namespace q3x
