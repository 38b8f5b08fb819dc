// The classes of the REST data objects (interfaces and key lists in
// RESTQCL.h). Nested classes stand before the classes that hold them.
#pragma once

#include <span>

#include "WebServices/Q3XJX2.h"
#include "WebServices/RESTQCL.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"

namespace q3x::rest {

Q3X_JX2_CLASS(RestExceptionData, TIJX2)
Q3X_JX2_CLASS(RestException, TIJX2)
Q3X_JX2_CLASS(DeviceInfoDto, TIJX2)
Q3X_JX2_CLASS(LoginWithPasswordAndCaptchaDto, TQ3XJX2Request)
Q3X_JX2_CLASS(LoginWithOtpDto, TQ3XJX2Request)
Q3X_JX2_CLASS(LoginWithAuthorizationCodeDto, TQ3XJX2Request)
Q3X_JX2_CLASS(LoginWithRememberMeTokenDto, TQ3XJX2Request)
Q3X_JX2_CLASS(LoginWithApiKeyDto, TQ3XJX2Request)
Q3X_JX2_CLASS(LoginRequestOtpDto, TQ3XJX2Request)
Q3X_JX2_CLASS(RefreshTokenDto, TQ3XJX2Request)
Q3X_JX2_CLASS(UserToken, TQ3XJX2Response)
Q3X_JX2_CLASS(CaptchaDto, TQ3XJX2Response)
Q3X_JX2_CLASS(UserMeDto, TQ3XJX2Response)
Q3X_JX2_CLASS(UserDto, TQ3XJX2Response)
Q3X_JX2_CLASS(FeatureDto, TIJX2)
Q3X_JX2_CLASS(UserFeaturesDto, TQ3XJX2Response)
Q3X_JX2_CLASS(PrivacyDto, TQ3XJX2Response)
Q3X_JX2_CLASS(FileSharingTokenDto, TQ3XJX2Response)
Q3X_JX2_CLASS(AddUserDto, TQ3XJX2Request)
Q3X_JX2_CLASS(UserDeleteMyAccountDto, TQ3XJX2Request)
Q3X_JX2_CLASS(PatchUserOnlineStatusDto, TQ3XJX2Request)
Q3X_JX2_CLASS(UserEmailFullNameDto, TIJX2)
Q3X_JX2_CLASS(SignUpUserDto, TQ3XJX2Request)
Q3X_JX2_CLASS(SignUpEmailDto, TQ3XJX2Request)
Q3X_JX2_CLASS(SignUpValidationDto, TQ3XJX2Request)
Q3X_JX2_CLASS(SignUpPasswordConstraintsDto, TIJX2)
Q3X_JX2_CLASS(SignUpFirstnameConstraintsDto, TIJX2)
Q3X_JX2_CLASS(SignUpLastnameConstraintsDto, TIJX2)
Q3X_JX2_CLASS(SignUpConstraintsDto, TQ3XJX2Response)
Q3X_JX2_CLASS(CreateContactDto, TQ3XJX2Request)
Q3X_JX2_CLASS(PatchContactDto, TQ3XJX2Request)
Q3X_JX2_CLASS(ContactDto, TIJX2)
Q3X_JX2_CLASS(ListResponseDtoContactDto, TQ3XJX2Response)
Q3X_JX2_CLASS(SearchContactDto, TIJX2)
Q3X_JX2_CLASS(ListResponseDtoSearchContactDto, TQ3XJX2Response)
Q3X_JX2_CLASS(ActivityDto, TIJX2)
Q3X_JX2_CLASS(IndexedResponseDtoActivityDto, TQ3XJX2Response)
Q3X_JX2_CLASS(ActivityInfoDto, TQ3XJX2Response)
Q3X_JX2_CLASS(PatchActivitiesParamDto, TQ3XJX2Request)
Q3X_JX2_CLASS(EventDto, TIJX2)
Q3X_JX2_CLASS(ListResponseDtoEventDto, TQ3XJX2Response)
Q3X_JX2_CLASS(SettingsResponseDto, TQ3XJX2Response)
Q3X_JX2_CLASS(SettingsPrivateDto, TQ3XJX2Response)
Q3X_JX2_CLASS(IncomingPstnPhoneNumbersSettingsDto, TIJX2)
Q3X_JX2_CLASS(OutlookSettingsDto, TQ3XJX2Response)
Q3X_JX2_CLASS(PstnInSettingsPhoneNumber, TIJX2)
Q3X_JX2_CLASS(AddDeviceTokenDto, TQ3XJX2Request)
Q3X_JX2_CLASS(StatisticsDto, TIJX2)
Q3X_JX2_CLASS(UserQsvListDto, TQ3XJX2Response)
Q3X_JX2_CLASS(PingableServer, TIJX2)
Q3X_JX2_CLASS(UserQsvSetReachableDto, TQ3XJX2Request)

// Every data-object class, in declaration order.
std::span<const TJX2ClassRef> RESTDataObjectClasses();

}  // namespace q3x::rest
