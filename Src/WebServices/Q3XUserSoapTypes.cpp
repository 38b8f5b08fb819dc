#include "WebServices/Q3XUserSoapTypes.h"

#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace user_soap_types_detail {
template <class T>
const T* ValueOf(const soap::TOpt<T>& AOpt) {
  return AOpt.Value ? &*AOpt.Value : nullptr;
}
}  // namespace user_soap_types_detail

IQ3XUserTokenPtr UserTokenFromSOAP(const TUserToken* ASoap) {
  if (!ASoap) return nullptr;
  return MakeAs<IQ3XUserToken, TQ3XUserToken>(ASoap->refreshToken.Get(), ASoap->refreshTokenExpiryDelay.Get(),
                                              ASoap->sessionToken.Get(), ASoap->sessionTokenExpiryDelay.Get(),
                                              ASoap->rememberMeToken.Get());
}

IQ3XUserBaseInfosPtr UserBaseInfosFromSOAP(const UserBaseInfos& ASoap) {
  return MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(ASoap.userType.Get(), ASoap.email.Get(),
                                                      ASoap.firstName.Get(), ASoap.lastName.Get(),
                                                      ASoap.language.Get(), ASoap.timeZoneID.Get());
}

IQ3XFeaturesPtr FeaturesFromSOAP(const string2stringMap* AMap) {
  IQ3XFeaturesPtr result = NewUStrUStrMap();
  if (AMap && AMap->entries.Value)
    for (const entry& e : *AMap->entries.Value) result->AddOrSetValue(e.key.Get(), e.value.Get());
  return result;
}

IQ3XUserInfosPtr UserInfosFromSOAP(const TUserInfos& ASoap) {
  using user_soap_types_detail::ValueOf;
  return MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      UserBaseInfosFromSOAP(ASoap), static_cast<uint32_t>(ASoap.userId.Get()), ASoap.onlineStatus.Get(),
      UserTokenFromSOAP(ValueOf(ASoap.userToken)), FeaturesFromSOAP(ValueOf(ASoap.features)));
}

IQ3XMeetingUserInfosPtr MeetingUserInfosFromSOAP(const TMeetingUserInfos& ASoap) {
  IQ3XMeetingUserInfosPtr result =
      MakeAs<IQ3XMeetingUserInfos, TQ3XMeetingUserInfos>(UserInfosFromSOAP(ASoap));
  result->SetCallState(ASoap.callState.Get());
  return result;
}

IQ3XContactInfosPtr ContactInfosFromSOAP(const ContactInfos& ASoap) {
  return MakeAs<IQ3XContactInfos, TQ3XContactInfos>(
      UserBaseInfosFromSOAP(ASoap), static_cast<uint32_t>(ASoap.userId.Get()), ASoap.onlineStatus.Get(),
      FeaturesFromSOAP(user_soap_types_detail::ValueOf(ASoap.features)), ASoap.source.Get(),
      ASoap.sourcePersonal.Get(), ASoap.sourceSubscription.Get(), ASoap.sourceSubscriptionLdap.Get());
}

void FillSOAPUserBaseInfos(const IQ3XUserBaseInfosPtr& AInfos, UserBaseInfos& ADest) {
  ADest.email.Set(AInfos->GetEmail());
  ADest.firstName.Set(AInfos->GetFirstName());
  ADest.lastName.Set(AInfos->GetLastName());
  ADest.language.Set(AInfos->GetLanguage());
  ADest.timeZoneID.Set(AInfos->GetTimeZoneID());
}

void FillSOAPUserEditingInfos(const IQ3XUserEditingInfosPtr& AInfos, UserEditingInfos& ADest) {
  FillSOAPUserBaseInfos(AInfos, ADest);
  ADest.password.Set(AInfos->GetPassword());
}

UserBaseInfos UserBaseInfosToSOAP(const IQ3XUserBaseInfosPtr& AInfos) {
  UserBaseInfos result;
  FillSOAPUserBaseInfos(AInfos, result);
  return result;
}

UserEditingInfos UserEditingInfosToSOAP(const IQ3XUserEditingInfosPtr& AInfos) {
  UserEditingInfos result;
  FillSOAPUserEditingInfos(AInfos, result);
  return result;
}

}  // namespace q3x
