// The data objects of the server's REST API: request bodies, answers and
// the objects nested in them. Each class's keys are listed once below, in
// the order the body writes them; Q3X_JX2_INTERFACE gives the interface
// I<name> (a Set/Get pair per key) and Q3X_JX2_CLASS in RESTQCLImpl.h the
// class T<name>. See Q3XJX2.h for the mapping rules.
#pragma once

#include "WebServices/Q3XJX2.h"

namespace q3x::rest {

// Key lists: X(kind, key, class of a nested object or list element).
#define Q3X_JX2_KEYS_TRestExceptionData(X) \
  X(BOX, code, )                           \
  X(BOX, message, )
#define Q3X_JX2_KEYS_TRestException(X) X(OBJ, exception, RestExceptionData)
#define Q3X_JX2_KEYS_TDeviceInfoDto(X) \
  X(BOX, installUid, )                 \
  X(BOX, type, )                       \
  X(BOX, protocolVersion, )            \
  X(DICT, metadata, )
#define Q3X_JX2_KEYS_TLoginWithPasswordAndCaptchaDto(X) \
  X(BOX, captcha, )                                     \
  X(BOX, password, )                                    \
  X(BOX, rememberMe, )                                  \
  X(BOX, challenge, )                                   \
  X(OBJ, deviceInfo, DeviceInfoDto)                     \
  X(BOX, username, )
#define Q3X_JX2_KEYS_TLoginWithOtpDto(X) \
  X(BOX, login, )                        \
  X(BOX, captcha, )                      \
  X(BOX, challenge, )                    \
  X(OBJ, deviceInfo, DeviceInfoDto)      \
  X(BOX, otp, )
#define Q3X_JX2_KEYS_TLoginWithAuthorizationCodeDto(X) \
  X(OBJ, deviceInfo, DeviceInfoDto)                    \
  X(BOX, code, )
#define Q3X_JX2_KEYS_TLoginWithRememberMeTokenDto(X) \
  X(OBJ, deviceInfo, DeviceInfoDto)                  \
  X(BOX, rememberMeToken, )
#define Q3X_JX2_KEYS_TLoginWithApiKeyDto(X) \
  X(BOX, apiKey, )                          \
  X(BOX, idToken, )
#define Q3X_JX2_KEYS_TLoginRequestOtpDto(X) X(BOX, login, )
#define Q3X_JX2_KEYS_TRefreshTokenDto(X) \
  X(BOX, refreshToken, )                 \
  X(BOX, username, )
#define Q3X_JX2_KEYS_TUserToken(X)  \
  X(BOX, sessionTokenExpiryDelay, ) \
  X(BOX, refreshToken, )            \
  X(BOX, rememberMeToken, )         \
  X(BOX, sessionToken, )            \
  X(BOX, refreshTokenExpiryDelay, )
#define Q3X_JX2_KEYS_TCaptchaDto(X) \
  X(BOX, challenge, )               \
  X(BOX, captchaImageBase64, )
#define Q3X_JX2_KEYS_TUserMeDto(X) \
  X(BOX, isManager, )              \
  X(BOX, isUserManager, )          \
  X(BOX, isSystemAdmin, )          \
  X(BOX, source, )                 \
  X(BOX, timeZoneID, )             \
  X(BOX, language, )               \
  X(BOX, lastName, )               \
  X(BOX, firstName, )              \
  X(DICT, features, )              \
  X(BOX, isOrganizer, )            \
  X(VLIST, customersManager, )     \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TUserDto(X) \
  X(BOX, firstName, )            \
  X(BOX, lastName, )             \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TFeatureDto(X) \
  X(BOX, value, )                   \
  X(BOX, key, )
#define Q3X_JX2_KEYS_TUserFeaturesDto(X) X(OLIST, features, FeatureDto)
#define Q3X_JX2_KEYS_TPrivacyDto(X) \
  X(BOX, gdprFullText, )            \
  X(BOX, gdprText, )                \
  X(BOX, privacyUrl, )
#define Q3X_JX2_KEYS_TFileSharingTokenDto(X) \
  X(BOX, token, )                            \
  X(BOX, clientId, )                         \
  X(BOX, expiresInSeconds, )                 \
  X(BOX, type, )                             \
  X(BOX, baseUrl, )
#define Q3X_JX2_KEYS_TAddUserDto(X) \
  X(BOX, language, )                \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TUserDeleteMyAccountDto(X) X(BOX, password, )
#define Q3X_JX2_KEYS_TPatchUserOnlineStatusDto(X) X(BOX, status, )
#define Q3X_JX2_KEYS_TUserEmailFullNameDto(X) \
  X(BOX, fullName, )                          \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TSignUpUserDto(X) \
  X(BOX, email, )                      \
  X(BOX, password, )                   \
  X(BOX, orBuildFirstname, )           \
  X(BOX, phoneNumber, )                \
  X(BOX, lastname, )                   \
  X(BOX, timezone, )                   \
  X(BOX, company, )                    \
  X(BOX, firstname, )                  \
  X(BOX, orBuildCompany, )             \
  X(BOX, language, )                   \
  X(BOX, orBuildLastname, )
#define Q3X_JX2_KEYS_TSignUpEmailDto(X) X(BOX, email, )
#define Q3X_JX2_KEYS_TSignUpValidationDto(X) \
  X(BOX, email, )                            \
  X(BOX, code, )
#define Q3X_JX2_KEYS_TSignUpPasswordConstraintsDto(X) \
  X(BOX, oneDigitRequired, )                          \
  X(BOX, enabled, )                                   \
  X(BOX, oneUppercaseRequired, )                      \
  X(BOX, minimumSize, )                               \
  X(BOX, oneLowercaseRequired, )                      \
  X(BOX, oneSpecialCharacterRequired, )
#define Q3X_JX2_KEYS_TSignUpFirstnameConstraintsDto(X) X(BOX, maxLength, )
#define Q3X_JX2_KEYS_TSignUpLastnameConstraintsDto(X) X(BOX, maxLength, )
#define Q3X_JX2_KEYS_TSignUpConstraintsDto(X)      \
  X(OBJ, password, SignUpPasswordConstraintsDto)   \
  X(OBJ, firstname, SignUpFirstnameConstraintsDto) \
  X(OBJ, lastname, SignUpLastnameConstraintsDto)

// The error body of a failed call: {"exception":{"code":..,"message":..}}.
Q3X_JX2_INTERFACE(RestExceptionData, "{14055F08-753D-48EB-8CF1-5743E5C59572}")
Q3X_JX2_INTERFACE(RestException, "{9CCAC562-BD76-43BA-A548-EB7AE3A00DC1}")
Q3X_JX2_INTERFACE(DeviceInfoDto, "{A419B1A5-7D85-404D-824D-4680BCDA6673}")
Q3X_JX2_INTERFACE(LoginWithPasswordAndCaptchaDto, "{D9163977-82AC-4A75-84B4-10473E076CB8}")
Q3X_JX2_INTERFACE(LoginWithOtpDto, "{12556172-AF44-44DA-B634-6E7C17D0E078}")
Q3X_JX2_INTERFACE(LoginWithAuthorizationCodeDto, "{F4575D8A-C2AB-4D67-B024-192A3F4A36D1}")
Q3X_JX2_INTERFACE(LoginWithRememberMeTokenDto, "{18649FA5-4E18-4C29-9C30-3F4E09794E1B}")
Q3X_JX2_INTERFACE(LoginWithApiKeyDto, "{94415DBB-ED4D-4BBC-81E8-CC19D3D6ED2A}")
Q3X_JX2_INTERFACE(LoginRequestOtpDto, "{A0F50B60-8A52-4A7A-A42C-33B1AAC9E943}")
Q3X_JX2_INTERFACE(RefreshTokenDto, "{07DE7772-768D-4C2C-96F5-E92ACD90C5FB}")
Q3X_JX2_INTERFACE(UserToken, "{7B9CE44F-E07A-4990-9A06-57805BFA017E}")
Q3X_JX2_INTERFACE(CaptchaDto, "{116A5622-8FEC-4041-8E69-98BF5DAAA4EB}")
Q3X_JX2_INTERFACE(UserMeDto, "{5F0BC923-CCA3-42C0-AB0C-8CF64D80F157}")
Q3X_JX2_INTERFACE(UserDto, "{E8E94789-F689-45C8-A2B3-6701C04215C2}")
Q3X_JX2_INTERFACE(FeatureDto, "{7E0DCD2A-FE66-4DED-9AFA-D89574D1BF76}")
Q3X_JX2_INTERFACE(UserFeaturesDto, "{616DEBD3-2B08-4DC8-9B14-D2721CB17DB8}")
Q3X_JX2_INTERFACE(PrivacyDto, "{019DAC85-450D-4206-826C-A5561549B896}")
Q3X_JX2_INTERFACE(FileSharingTokenDto, "{5A48556B-4AD9-43A1-B481-CFAB5184A332}")
Q3X_JX2_INTERFACE(AddUserDto, "{EC22A746-230D-4886-BB32-3CAD8E476559}")
Q3X_JX2_INTERFACE(UserDeleteMyAccountDto, "{D01223D8-77E4-441F-94E2-9CC1C7F31699}")
Q3X_JX2_INTERFACE(PatchUserOnlineStatusDto, "{97498FC3-5032-4599-88C3-BD87866398E8}")
Q3X_JX2_INTERFACE(UserEmailFullNameDto, "{E7667FE2-9E8B-47AF-995D-914ABD572B81}")
Q3X_JX2_INTERFACE(SignUpUserDto, "{97D9E0CD-8E21-4CD2-92B4-7D1D970B282A}")
Q3X_JX2_INTERFACE(SignUpEmailDto, "{8243F866-2D59-4B4F-8011-DB28A7611840}")
Q3X_JX2_INTERFACE(SignUpValidationDto, "{49DB7385-A023-4D24-AF4A-9570EED40888}")
Q3X_JX2_INTERFACE(SignUpPasswordConstraintsDto, "{BA8314CB-0727-4F16-AA81-105D833ED400}")
Q3X_JX2_INTERFACE(SignUpFirstnameConstraintsDto, "{1B92459B-7624-429B-BE10-847CED4BA14F}")
Q3X_JX2_INTERFACE(SignUpLastnameConstraintsDto, "{CF77168C-86B7-47F0-B9BB-C5F7E233EE72}")
Q3X_JX2_INTERFACE(SignUpConstraintsDto, "{A6E47703-3193-4CF4-B1C2-4D70E2EE9EE8}")

}  // namespace q3x::rest
