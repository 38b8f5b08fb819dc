#include "WebServices/impl/RESTQCLImpl.h"

#include "WebServices/impl/RESTNimbrelImpl.h"

namespace q3x {

const TJX2ClassInfo& RestExceptionDataClassInfo() { return rest::TRestExceptionData::JX2ClassInfo(); }

namespace rest {

std::span<const TJX2ClassRef> RESTDataObjectClasses() {
  static constexpr TJX2ClassRef Classes[] = {
      &TRestExceptionData::JX2ClassInfo, &TRestException::JX2ClassInfo, &TDeviceInfoDto::JX2ClassInfo,
      &TLoginWithPasswordAndCaptchaDto::JX2ClassInfo, &TLoginWithOtpDto::JX2ClassInfo,
      &TLoginWithAuthorizationCodeDto::JX2ClassInfo, &TLoginWithRememberMeTokenDto::JX2ClassInfo,
      &TLoginWithApiKeyDto::JX2ClassInfo, &TLoginRequestOtpDto::JX2ClassInfo, &TRefreshTokenDto::JX2ClassInfo,
      &TUserToken::JX2ClassInfo, &TCaptchaDto::JX2ClassInfo, &TUserMeDto::JX2ClassInfo,
      &TUserDto::JX2ClassInfo, &TFeatureDto::JX2ClassInfo, &TUserFeaturesDto::JX2ClassInfo,
      &TPrivacyDto::JX2ClassInfo, &TFileSharingTokenDto::JX2ClassInfo, &TAddUserDto::JX2ClassInfo,
      &TUserDeleteMyAccountDto::JX2ClassInfo, &TPatchUserOnlineStatusDto::JX2ClassInfo,
      &TUserEmailFullNameDto::JX2ClassInfo, &TSignUpUserDto::JX2ClassInfo, &TSignUpEmailDto::JX2ClassInfo,
      &TSignUpValidationDto::JX2ClassInfo, &TSignUpPasswordConstraintsDto::JX2ClassInfo,
      &TSignUpFirstnameConstraintsDto::JX2ClassInfo, &TSignUpLastnameConstraintsDto::JX2ClassInfo,
      &TSignUpConstraintsDto::JX2ClassInfo, &TCreateContactDto::JX2ClassInfo, &TPatchContactDto::JX2ClassInfo,
      &TContactDto::JX2ClassInfo, &TListResponseDtoContactDto::JX2ClassInfo, &TSearchContactDto::JX2ClassInfo,
      &TListResponseDtoSearchContactDto::JX2ClassInfo, &TActivityDto::JX2ClassInfo,
      &TIndexedResponseDtoActivityDto::JX2ClassInfo, &TActivityInfoDto::JX2ClassInfo,
      &TPatchActivitiesParamDto::JX2ClassInfo, &TEventDto::JX2ClassInfo,
      &TListResponseDtoEventDto::JX2ClassInfo, &TSettingsResponseDto::JX2ClassInfo,
      &TSettingsPrivateDto::JX2ClassInfo, &TIncomingPstnPhoneNumbersSettingsDto::JX2ClassInfo,
      &TOutlookSettingsDto::JX2ClassInfo, &TPstnInSettingsPhoneNumber::JX2ClassInfo,
      &TAddDeviceTokenDto::JX2ClassInfo, &TStatisticsDto::JX2ClassInfo, &TUserQsvListDto::JX2ClassInfo,
      &TPingableServer::JX2ClassInfo, &TUserQsvSetReachableDto::JX2ClassInfo,
      // The outside cloud-storage service's objects.
      &TNBItems::JX2ClassInfo, &TNBItem::JX2ClassInfo, &TNBItemCreator::JX2ClassInfo,
      &TNBCreateShareReq::JX2ClassInfo, &TNBCreateShareOptions::JX2ClassInfo,
      &TNBCreateShareRes::JX2ClassInfo, &TNBCreateShareOptionsReq::JX2ClassInfo,
      &TNBCreateShareItems::JX2ClassInfo, &TNBCreateShareCreator::JX2ClassInfo,
      &TNBGetUserToken::JX2ClassInfo, &TNBGetItems::JX2ClassInfo, &TNBGetGFoldersTree::JX2ClassInfo,
      &TNBGetFolderChildren::JX2ClassInfo};
  return Classes;
}

}  // namespace rest
}  // namespace q3x
