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

// Contacts, activities and events.
#define Q3X_JX2_KEYS_TCreateContactDto(X) X(BOX, recipientEmail, )
#define Q3X_JX2_KEYS_TPatchContactDto(X) \
  X(BOX, initiatorEmail, )               \
  X(BOX, action, )
#define Q3X_JX2_KEYS_TContactDto(X) \
  X(BOX, email, )                   \
  X(BOX, firstName, )               \
  X(BOX, sourcePersonal, )          \
  X(BOX, userId, )                  \
  X(BOX, lastName, )                \
  X(BOX, onlineStatus, )
#define Q3X_JX2_KEYS_TListResponseDtoContactDto(X) X(OLIST, items, ContactDto)
#define Q3X_JX2_KEYS_TSearchContactDto(X) \
  X(BOX, firstName, )                     \
  X(BOX, lastName, )                      \
  X(BOX, email, )
#define Q3X_JX2_KEYS_TListResponseDtoSearchContactDto(X) X(OLIST, items, SearchContactDto)
#define Q3X_JX2_KEYS_TActivityDto(X) \
  X(BOX, entityUID, )                \
  X(BOX, data, )                     \
  X(BOX, dataType, )                 \
  X(BOX, type, )                     \
  X(BOX, readDatetime, )             \
  X(BOX, creationDatetime, )         \
  X(BOX, activityUID, )
#define Q3X_JX2_KEYS_TIndexedResponseDtoActivityDto(X) \
  X(BOX, requestDate, )                                \
  X(BOX, count, )                                      \
  X(OLIST, items, ActivityDto)
#define Q3X_JX2_KEYS_TActivityInfoDto(X) \
  X(BOX, nbActivities, )                 \
  X(BOX, nbActivitiesNotRead, )
#define Q3X_JX2_KEYS_TPatchActivitiesParamDto(X) \
  X(VLIST, entitiesUID, )                        \
  X(BOX, action, )
#define Q3X_JX2_KEYS_TEventDto(X) \
  X(BOX, uid, )                   \
  X(BOX, event, )                 \
  X(BOX, timestamp, )
#define Q3X_JX2_KEYS_TListResponseDtoEventDto(X) X(OLIST, items, EventDto)

// Settings, devices, statistics and media servers.
#define Q3X_JX2_KEYS_TSettingsResponseDto(X) \
  X(BOX, applicationVersion, )               \
  X(BOX, outlookPluginUrl, )                 \
  X(BOX, totpLength, )                       \
  X(BOX, ldapDelegate, )                     \
  X(BOX, customThemeUrl, )                   \
  X(BOX, installerUrl, )                     \
  X(BOX, clientSetupAppStoreURL, )           \
  X(BOX, ssoUrl, )                           \
  X(BOX, ssoCustomText, )                    \
  X(BOX, otp, )                              \
  X(BOX, customThemeSig, )                   \
  X(BOX, freeRegistration, )                 \
  X(BOX, protocol, )                         \
  X(BOX, ssoDelegate, )                      \
  X(BOX, installRelativePath, )              \
  X(BOX, updPath, )                          \
  X(BOX, supportPath, )                      \
  X(BOX, serverName, )                       \
  X(BOX, updateRelativePath, )               \
  X(BOX, clientSetupGooglePlayURL, )         \
  X(BOX, pinCode, )                          \
  X(BOX, defaultLanguage, )                  \
  X(BOX, helpPath, )
#define Q3X_JX2_KEYS_TSettingsPrivateDto(X) \
  X(VLIST, forbiddenDomains, )              \
  X(VLIST, authorizedDomains, )
#define Q3X_JX2_KEYS_TIncomingPstnPhoneNumbersSettingsDto(X) \
  X(BOX, phoneId, )                                          \
  X(BOX, description, )                                      \
  X(BOX, phoneNumber, )                                      \
  X(BOX, language, )
#define Q3X_JX2_KEYS_TOutlookSettingsDto(X) X(OLIST, phoneNumbers, IncomingPstnPhoneNumbersSettingsDto)
#define Q3X_JX2_KEYS_TPstnInSettingsPhoneNumber(X) \
  X(BOX, description, )                            \
  X(BOX, language, )                               \
  X(BOX, phoneNumber, )
#define Q3X_JX2_KEYS_TAddDeviceTokenDto(X) \
  X(BOX, deviceType, )                     \
  X(BOX, deviceInformation, )              \
  X(BOX, token, )
#define Q3X_JX2_KEYS_TStatisticsDto(X) \
  X(BOX, sessionId, )                  \
  X(BOX, meetingId, )                  \
  X(BOX, timestamp, )                  \
  X(BOX, userEmail, )                  \
  X(DICT, values, )                    \
  X(BOX, qsvFqdn, )
#define Q3X_JX2_KEYS_TUserQsvListDto(X) X(VLIST, servers, )
#define Q3X_JX2_KEYS_TPingableServer(X) \
  X(BOX, pingValue, )                   \
  X(BOX, name, )
#define Q3X_JX2_KEYS_TUserQsvSetReachableDto(X) X(OLIST, pingableQSV, PingableServer)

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

Q3X_JX2_INTERFACE(CreateContactDto, "{F9863633-8FED-4010-AC2B-AEC53EB91245}")
Q3X_JX2_INTERFACE(PatchContactDto, "{4865D81A-4D6B-4DC2-9754-728305D49C17}")
Q3X_JX2_INTERFACE(ContactDto, "{CCFC5E54-3006-4ADD-8613-DD20819E2A8A}")
Q3X_JX2_INTERFACE(ListResponseDtoContactDto, "{237A94FA-18A3-4D5B-9B9A-0807E7AFB782}")
Q3X_JX2_INTERFACE(SearchContactDto, "{B8680C16-6798-4EAE-8B22-55FC2F842762}")
Q3X_JX2_INTERFACE(ListResponseDtoSearchContactDto, "{A9B5532A-D063-4887-B283-E0A4C53F9FA9}")
Q3X_JX2_INTERFACE(ActivityDto, "{4F58775A-186A-483B-99FA-55C88CB68520}")
Q3X_JX2_INTERFACE(IndexedResponseDtoActivityDto, "{C4614B5D-4A40-4693-810F-280A6217D740}")
Q3X_JX2_INTERFACE(ActivityInfoDto, "{6DED041C-0B4C-43DD-9714-385C2677D2AB}")
Q3X_JX2_INTERFACE(PatchActivitiesParamDto, "{B51BFB2B-5707-45E9-B5A7-F26A1ADF28F2}")
Q3X_JX2_INTERFACE(EventDto, "{2A86B980-339A-48C1-BE4A-8F22920009D9}")
Q3X_JX2_INTERFACE(ListResponseDtoEventDto, "{D8FE0FA6-D262-4952-8D35-581F7499AFDB}")
Q3X_JX2_INTERFACE(SettingsResponseDto, "{360C1A66-D8F8-4648-B9D8-D58D7B541176}")
Q3X_JX2_INTERFACE(SettingsPrivateDto, "{B6E8E06B-2391-44F1-9D5B-B05B97F067E1}")
Q3X_JX2_INTERFACE(IncomingPstnPhoneNumbersSettingsDto, "{B91360DC-9CDF-49B3-845E-547AEB70196A}")
Q3X_JX2_INTERFACE(OutlookSettingsDto, "{0675A737-35D9-4713-AFAE-25C5BCEA57E4}")
Q3X_JX2_INTERFACE(PstnInSettingsPhoneNumber, "{42552B87-5A80-4B5E-A2D7-B2EA591C99D5}")
Q3X_JX2_INTERFACE(AddDeviceTokenDto, "{288623EF-8878-4576-8AE3-FC6D8BE11A55}")
Q3X_JX2_INTERFACE(StatisticsDto, "{81857740-C471-4A11-AB73-44E045FBE741}")
Q3X_JX2_INTERFACE(UserQsvListDto, "{38678CC4-3413-4866-A7B8-C8B552797625}")
Q3X_JX2_INTERFACE(PingableServer, "{84BDDC6C-7533-410B-AE5B-0521C9270CC7}")
Q3X_JX2_INTERFACE(UserQsvSetReachableDto, "{C25935B1-3168-40CB-A3AA-2E39F14AA5AB}")

}  // namespace q3x::rest
